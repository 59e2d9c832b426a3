/*
 * Gives the report writers read access to the global AztecSymbol record, and derives from it the
 * nominal X dimension and the overall ISO/IEC 15415 grade letter.
 */
#include "engine/aztec/AztecReportServices.h"

#include <algorithm>

#include "QuilmarkCore/Settings.h"
#include "engine/aztec/AztecGrading.h"
#include "engine/aztec/AztecModuleValues.h"
#include "engine/aztec/AztecSymbol.h"
#include "engine/datamatrix/DmxAccessors.h"
#include "engine/datamatrix/DmxReportServices.h"
#include "engine/datamatrix/DmxResults.h"
#include "engine/datamatrix/GradeLetters.h"
#include "engine/linear/ScanGrading.h"
#include "engine/report/LinearReport.h"
#include "engine/report/ReportText.h"

namespace {

// Pixels per module to hundredths of a mil without a pixel calibration.
constexpr float kDefaultMilFactor = 915.0f;
constexpr float kMilFactorScale = 52.0f;

}  // namespace

char *AztecMsg()
{
    return AztecSymbol.msgBuff;
}

int AztecMsgLen()
{
    return AztecSymbol.msgLen;
}

char *AztecAppendMsg()
{
    return AztecSymbol.appendMsgBuff;
}

int AztecAppendMsgLen()
{
    return AztecSymbol.appendMsgLen;
}

int IsCompactAztec()
{
    return AztecSymbol.compact;
}

int AztecSize()
{
    return AztecSymbol.size;
}

int IsReaderInitSymbol()
{
    return AztecSymbol.readerInit;
}

int nominal_x()
{
    const Settings *s = currentSystemSetup;
    // Takes the configured mil factor when pixel-to-mil calibration is on, else the default.
    // Example: module size 4.0 with the default gives 4 * 915 / 52 * 10 = 703 after truncation.
    const float F = s->PixelMil() != 0 ? static_cast<float>(s->MilFactor()) : kDefaultMilFactor;
    return static_cast<int>(AztecSymbol.moduleSize * F / kMilFactorScale * 10.0f);
}

int aztec_nominal_x()
{
    const int a = nominal_x(), b = nominal_x();
    return (a + b + 1) / 2;
}

char aztec_iso_overall_letter()
{
    const Settings *s = currentSystemSetup;
    const auto grade = [](unsigned type, int value) { return letter_to_value(dmx_letter_grade(type, value)); };
    // The overall grade is the lowest of the parameter grades, with UEC capped at 4 before it
    // enters the minimum.
    const int uec = std::min(4, grade(DMX_PARAM_UEC, AztecUEC(&AztecSymbol)));
    set_ansi_calibration(s->V0(), s->V1());
    int g = std::min({uec, dmx_mod_letter_value(), dmx_refl_marg_letter_value(), grade(DMX_PARAM_SC, dmx_sc_value()),
                      grade(DMX_PARAM_AN, dmx_anu()), grade(DMX_PARAM_GN, dmx_gnu())});
    // New grading adds the decode grade and, outside specular mode, the minimum-reflectance grade
    // to the minimum.
    if (s->NewGrade() != 0) {
        if (s->SpecularMode() == 0) g = std::min(g, grade(DMX_PARAM_MIN_REFLECTANCE, min_refl_value()));
        g = std::min(g, grade(DMX_PARAM_DECODE, DPM_Decode()));
    }
    // In auto mode an undecoded symbol gets grade 0 whatever its parameters.
    if (GetInAutoMode() != 0 && GetAutoModeDecoded() == 0) g = 0;
    // Fixed-pattern damage joins last, and the clamp keeps the index into letter_grades within 0
    // to 4.
    g = std::clamp(std::min(g, static_cast<int>(AztecSymbol.fpdGrade)), 0, 4);
    return letter_grades[g];
}

char aztec_overall_grade() { return aztec_iso_overall_letter(); }

float PrintAztecModValue(int row, int col, unsigned char *colour)
{
    return AztecModValue(&AztecSymbol, row, col, colour);
}

int AztecTotalCW()
{
    // Check codewords plus data codewords; this count sizes the report's codeword pages.
    return AztecSymbol.aztecEccCwds + static_cast<int>(AztecSymbol.aztecDataCwds);
}

int AztecBudget()
{
    return AztecSymbol.aztecEccCwds;
}

int AztecErrors()
{
    return AztecSymbol.errorsCorrected;
}

int32_t *AztecCorrectedCWs()
{
    return AztecSymbol.cwds;
}

int32_t *AztecCWs()
{
    return AztecSymbol.readCwds;
}

int AztecFPDGrade()
{
    return AztecSymbol.fpdGrade;
}
