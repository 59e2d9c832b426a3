/*
 * Answers the report writers' questions about the last two-dimensional verification by checking
 * which decode result pointer is set (d_decoded, q_decoded, az_decoded, maxi_decoded) and reading
 * the shared verification record dvi. It also owns the flag array that the Data Matrix, QR Code
 * and Aztec decoders write. Set2DAutoAperture rewrites dvi->aperture from the nominal X dimension
 * and the application standard in the settings. Functions that read dvi return 0, or change
 * nothing, when no record exists.
 */
#include "engine/datamatrix/DmxReportServices.h"

#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/Settings.h"
#include "engine/aztec/AztecDriver.h"
#include "engine/aztec/AztecModuleValues.h"
#include "engine/aztec/AztecReportServices.h"
#include "engine/datamatrix/DmxAccessors.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/datamatrix/GradeLetters.h"
#include "engine/datamatrix/TdmFinder.h"
#include "engine/qr/MaxiReport.h"
#include "engine/qr/MaxiRun.h"
#include "engine/qr/QrDriver.h"
#include "engine/qr/QrOverlays.h"
#include "engine/report/LinearReport.h"
#include "engine/report/ReportText.h"

namespace {

// The symbology code of Aztec Code in results and application standards.
constexpr int AZTEC_SYMBOLOGY = 21;

// Written by the Data Matrix, QR Code and Aztec decoders alike.
unsigned char strFlags[DM_OUT_FLAGS_SIZE];

}  // namespace

// Always the start of the shared array of DM_OUT_FLAGS_SIZE bytes; the Data Matrix run clears it
// before each decode.
unsigned char *dm_outFlags()
{
    return strFlags;
}

int GetInAutoMode()
{
    return inAutoMode;
}

int GetAutoModeDecoded()
{
    return autoModeDecoded;
}

// Tries Data Matrix first, and only when a finder exists, then QR Code, then Aztec Code; 0 when
// none is decoded. The finder and the QR lookup take the row first, so x is passed second.
int dmx_new_color_of_module(int x, int y)
{
    if (d_decoded != nullptr && tdm != nullptr)
        return tdm->GetBitSea(y, x);
    if (q_decoded != nullptr)
        return IsBitPrintable(y, x);
    if (az_decoded != nullptr) {
        // Addressed from the symbol's top-left module, as the other symbologies.
        const int h = AztecSize() / 2;
        return AztecIsBitPrintable(y - h, x - h);
    }
    return 0;
}

// Checked in the order Aztec, QR, Data Matrix, MaxiCode; the first result pointer that is set
// decides.
int Get2DOverallNumericGrade()
{
    if (az_decoded != nullptr)
        return letter_to_value(aztec_overall_grade());
    if (q_decoded != nullptr)
        return letter_to_value(qr_iso_overall_letter());
    if (d_decoded != nullptr) {
        const char overall = dmx_overall_letter();
        // An acceptance PASS has no grade letter, so it is mapped to the top grade directly.
        return overall == DMX_PASS_CODE ? 4 : letter_to_value(overall);
    }
    if (maxi_decoded != nullptr && maxiDecoder != nullptr)
        return maxiReportedGrade(*maxiDecoder);
    return 0;
}

int dmx_inverted()
{
    return dvi != nullptr ? dvi->light_module_flag : 0;
}

int dmx_module_error(int column, int row)
{
    return module_error(column, row);
}

int GetDecodedAperture()
{
    return dvi != nullptr ? dvi->aperture : 0;
}

// Leaves the aperture untouched without a record, for symbology 22 without HIBC, and for any
// symbology other than 21, 22 and DMX_SYMBOLOGY.
void Set2DAutoAperture(int symbology)
{
    if (dvi == nullptr)
        return;
    const Settings *s = currentSystemSetup;
    if (symbology == 22) {
        if (s->CheckHIBC() != 0)
            dvi->aperture = 60;
        return;
    }
    if (symbology == AZTEC_SYMBOLOGY) {
        if (s->CheckHIBC() != 0) {
            dvi->aperture = 60;
            return;
        }
        // Nominal X in mils; apertures by X: upper bounds in mils.
        const float mils = float((aztec_nominal_x() + 5) / 10) / 10.0f;
        static const struct {
            float below;
            int aperture;
        } aztecLadder[] = {{6.0f, 20}, {7.51f, 30}, {10.0f, 50}, {20.0f, 80}, {30.0f, 160}};
        // An X of 30 mils or more matches no rung and keeps 200.
        dvi->aperture = 200;
        for (const auto &step : aztecLadder)
            if (mils < step.below) {
                dvi->aperture = step.aperture;
                break;
            }
        return;
    }
    if (symbology != DMX_SYMBOLOGY)
        return;
    // HIBC sets 60 only when no GS1 function character was decoded; with one, the GS1 rule below
    // applies instead.
    if (s->CheckHIBC() != 0 && gs1FuncFlag == 0) {
        dvi->aperture = 60;
        return;
    }
    // Nominal X in micrometres: hundredths of a mil to mils, then metric.
    const float micrometres = ConvertToMetricFloat(float((dmx_nominal_x() + 5) / 100) + 0.09f);
    if (s->CheckUCC() == 2 || s->CheckUCC() == 3 || gs1FuncFlag != 0) {
        dvi->aperture = micrometres < 625.0f ? 80 : 200;
        return;
    }
    // Checked after the GS1 and UCC rule, so that rule wins when both apply.
    if (s->GrMil130m() != 0) {
        dvi->aperture = 50;
        return;
    }
    // Apertures by X: upper bounds in micrometres.
    static const struct {
        float below;
        int aperture;
    } ladder[] = {{150.0f, 20}, {190.0f, 30}, {250.0f, 50}, {500.0f, 80}, {750.0f, 160}};
    // The first bound above X decides: 200 µm is not below 150 or 190 but is below 250, so it
    // takes 50; 750 µm or more falls through to 200.
    for (const auto &step : ladder)
        if (micrometres < step.below) {
            dvi->aperture = step.aperture;
            return;
        }
    dvi->aperture = 200;
}
