/*
 * Produces the QR and Micro QR report and fills the QR fields of guiResults. print_qr_report
 * prints the heading and data, stores the start of the message, the symbology and the grades in
 * the record, then prints the overall grade, notes, pass line, application standard report,
 * general characteristics, quality parameters, codeword detail and further sections as the
 * settings choose. qr_grade_lines, qr_general_info_line and qr_general_char each return one
 * formatted line per index in display_string and null past the last, so callers loop until null
 * and must use each line before the next call.
 */
#include "engine/report/QrReport.h"

#include <cstdio>
#include <cstring>

#include "QuilmarkCore/EngineStartup.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Settings.h"
#include "engine/datamatrix/DmxAccessors.h"
#include "engine/datamatrix/DmxReportLines.h"
#include "engine/datamatrix/DmxReportServices.h"
#include "engine/datamatrix/DmxResults.h"
#include "engine/datamatrix/GradeLetters.h"
#include "engine/qr/QrDriver.h"
#include "engine/qr/QrReportServices.h"
#include "engine/report/AppStdReport.h"
#include "engine/report/GuiResults.h"
#include "engine/report/LineFormat.h"
#include "engine/report/LinearReport.h"
#include "engine/report/OutputSink.h"
#include "engine/report/Report2D.h"
#include "engine/report/ReportText.h"
#include "engine/xmlreport/ReportStrings.h"

namespace {

// Grade of a parameter that does not apply to the symbol.
constexpr int kNotApplicable = 6;
// The quality line that ends the list without NewGrade, and the MR line.
constexpr int kMinimumReflectanceLine = 16;

// currentSystemSetup must be non-null whenever any of these functions runs.
const Settings &setup()
{
    return *currentSystemSetup;
}

const char *symbology_name()
{
    return IsMicroQR() != 0 ? "uQR" : "QR";
}

// The fixed-pattern and information letter lines 7 to 14: label and grade.
struct PatternLine {
    const char *label;
    int (*grade)();
};

const PatternLine kPatternLines[] = {
    {"ULP:", qr_uplfp_grade},   {"URP:", qr_uprfp_grade},  {"LLP:", qr_lolfp_grade},
    {"HCT:", qr_hclktc_grade},  {"VCT:", qr_vclktc_grade}, {"ALP:", qr_alpattern_grade},
    {"VIB:", qr_vinfo_grade},   {"FIB:", qr_finfo_grade},
};
constexpr int kFirstPatternLine = 7;
constexpr int kDecodeLine = 15;

// The lines whose grade may be "not applicable": URP, LLP, ALP and VIB.
bool may_not_apply(int type)
{
    return type == 8 || type == 9 || type == 12 || type == 13;
}

// Step 9: the quality parameters with their verdicts.
void quality_parameters()
{
    printer_emphasized_type(1);
    print_buffer("Print Quality Parameters:");
    printer_emphasized_type(0);
    for (int k = 0; char *line = qr_grade_lines(k); ++k) {
        if (k == 1) {
            put_contrast_verdict(line);
        } else if (qr_line_not_applicable(k) != 0) {
            pad_line(line, 18);
            std::snprintf(line + 18, DISPLAY_STRING_SIZE - 18, "%s", "       N/A");
        } else {
            put_verdict_words(line);
        }
        print_buffer(line);
    }
    print_buffer(" ");
}

const char *codeword_heading()
{
    return IsMicroQR() != 0 ? "uQR Codewords:" : "QR Codewords:";
}

}  // namespace

int qr_line_not_applicable(int type)
{
    // The && stops types outside the four from indexing the table; e.g. type 12 yields 1 only when
    // qr_alpattern_grade returns 6.
    return may_not_apply(type) && kPatternLines[type - kFirstPatternLine].grade() == kNotApplicable ? 1 : 0;
}

int qr_pass_value()
{
    const Settings &s = setup();
    // PassGrade 5 takes the pass value from the Mil130PassGrade letter, 1 to 4 are used as they
    // are, and any other value gives 0, so no pass line is printed.
    if (s.PassGrade() == 5)
        return letter_to_value(static_cast<char>(s.Mil130PassGrade()));
    return s.PassGrade() >= 1 && s.PassGrade() <= 4 ? s.PassGrade() : 0;
}

int qr_x_tenths()
{
    // Division by 10 rounded to the nearest: 124 gives 12, 125 gives 13.
    return (qr_nominal_x() + 5) / 10;
}

char *qr_grade_lines(int type)
{
    const Settings &s = setup();
    const char pass = quality_pass_letter();
    GuiComponentResult &slot = guiResults.primary;
    switch (type) {
    case 0: {
        // Unused error correction is never reported below 0.
        const int uec = qr_overall_uec_value() > 0 ? qr_overall_uec_value() : 0;
        const char letter = dmx_letter_grade(DMX_PARAM_UEC, uec);
        percent_param_line(1, "", "UEC:", uec, letter, pass);
        set_slot(slot.uec, letter, uec);
        break;
    }
    case 1: symbol_contrast_line(2); break;
    case 2:
    case 3: modulation_margin_line(3, type == 2); break;
    case 4: anu_param_line(4, pass); break;
    case 5: {
        const int gnu = dmx_gnu();
        const char letter = dmx_letter_grade(DMX_PARAM_GN, gnu);
        percent_param_line(5, "", "GNU:", gnu, letter, pass);
        set_slot(slot.gnu, letter, gnu);
        break;
    }
    case 6: fpd_param_line(6, qr_fpd_grade(), pass); break;
    case kDecodeLine: decode_grade_line(kDecodeLine); break;
    case kMinimumReflectanceLine:
        if (s.NewGrade() == 0)
            return nullptr;
        mr_grade_line(kMinimumReflectanceLine, pass);
        break;
    default: {
        // Types 7 to 14 take the pattern table; negatives and types past 16 return null, ending
        // the callers' loops.
        if (type < kFirstPatternLine || type > kDecodeLine)
            return nullptr;
        const PatternLine &p = kPatternLines[type - kFirstPatternLine];
        print_letter_param(type, p.label, p.grade(), s.PassGrade());
        break;
    }
    }
    // Every builder writes display_string, so each result is overwritten by the next call.
    return display_string;
}

char *qr_general_info_line(int type, int fixed_words)
{
    auto label = [fixed_words](int phrase, const char *words) { return general_label(fixed_words, phrase, words); };
    char *out = display_string;
    const size_t size = DISPLAY_STRING_SIZE;
    switch (type) {
    case 0:
        std::snprintf(out, size, "%s: %dx%d", label(76, "QR Size"), dmx_total_symbol_rows(0),
                      dmx_total_symbol_cols(0));
        break;
    case 1:
    case 2: return growth_line(type == 1, fixed_words);
    case 3: std::snprintf(out, size, "%s: %d", label(151, "Encoded characters"), GetQRMessageLength()); break;
    case 4: std::snprintf(out, size, "%s: %d", label(92, "Total Codewords"), GetNumCWS()); break;
    case 5: std::snprintf(out, size, "%s: %d", label(38, "Data Codewords"), GetDataNumCWS()); break;
    case 6: std::snprintf(out, size, "%s: %d", label(48, "Error Correction Budget"), qr_budget()); break;
    case 7: std::snprintf(out, size, "%s: %d", label(51, "Errors Corrected"), GetWorstErrorBlock()); break;
    case 8: std::snprintf(out, size, "%s: %d", label(47, "Error Capacity Used"), 2 * GetWorstErrorBlock()); break;
    case 9: std::snprintf(out, size, "%s:%c", label(49, "Error Correction Level"), GetEccLevel()); break;
    case 10: std::snprintf(out, size, "%s:%d", label(39, "Data Mask Pattern"), GetDataMaskPattern()); break;
    case 11:
        std::snprintf(out, size, "Image: %s",
                      dmx_inverted() != 0 ? label(248, "White on Black") : label(29, "Black on white"));
        break;
    case 12: format_x_dimension(out, size, label(74, "Nominal X Dim"), " : ", qr_x_tenths()); break;
    // The ECI is printed as six zero-padded digits.
    case 13: std::snprintf(out, size, "ECI: %06u", static_cast<unsigned>(GetECI())); break;
    default: return nullptr;
    }
    return out;
}

char *qr_general_char(int type)
{
    char *out = display_string;
    const size_t size = DISPLAY_STRING_SIZE;
    switch (type) {
    case 0: std::snprintf(out, size, "Matrix Size: %dx%d", dmx_total_symbol_rows(0), dmx_total_symbol_cols(0)); break;
    case 1:
    // This shorter set always uses fixed words for the growth lines.
    case 2: return growth_line(type == 1, 1);
    case 3: std::snprintf(out, size, "Total Codewords: %d", GetNumCWS()); break;
    case 4: std::snprintf(out, size, "Error Correction Budget: %d", qr_budget()); break;
    case 5: std::snprintf(out, size, "Errors Corrected: %d", GetWorstErrorBlock()); break;
    case 6: format_x_dimension(out, size, "Nominal X Dim", " = ", qr_x_tenths()); break;
    default: return nullptr;
    }
    return out;
}

void print_qr_report(Quilmark *)
{
    const Settings &s = setup();
    const char *name = symbology_name();
    const char *message = GetQRMessage();
    const int length = GetQRMessageLength() > 0 ? GetQRMessageLength() : 0;
    char line[192];

    // print_flag stays set through the report and is cleared before the symbol printout.
    print_flag = 1;
    print_buffer(" ");
    printer_emphasized_type(1);
    std::snprintf(line, sizeof line, "Symbology: %s", name);
    print_buffer(line);
    print_buffer("Data:");
    wrap_print(message, length);
    print_buffer(" ");
    print_buffer(" ");
    printer_emphasized_type(0);

    // The message can be longer than the record's data field (7,089 numeric
    // characters in a version 40 symbol): the record keeps its beginning.
    GuiComponentResult &primary = guiResults.primary;
    // The record keeps at most GUI_DATA_SIZE - 1 characters plus the terminator; a negative
    // message length was already taken as 0.
    const int kept = length < GUI_DATA_SIZE - 1 ? length : GUI_DATA_SIZE - 1;
    CopyString(primary.data, message, kept);
    primary.data[kept] = '\0';
    primary.dataLen = kept;
    put_text(primary.symbology, sizeof primary.symbology, name);
    const char letter = qr_iso_overall_letter();
    const int g = letter_to_value(letter);
    std::snprintf(guiResults.iso15415Grade, sizeof guiResults.iso15415Grade, "%c", letter);
    // The ISO 16022 and AS9132 fields are set to "N/A"; only the ISO 15415 grade is filled.
    std::snprintf(guiResults.iso16022Grade, sizeof guiResults.iso16022Grade, "N/A");
    std::snprintf(guiResults.as9132Grade, sizeof guiResults.as9132Grade, "N/A");
    // The aperture is rounded to the nearest tenth and reduced modulo 1000, so at most three
    // digits are stored.
    std::snprintf(guiResults.spot, sizeof guiResults.spot, "%u",
                  static_cast<unsigned>((GetDecodedAperture() + 5) / 10) % 1000u);

    // The overall grade is skipped only when PrintAve is 0 while PrintAiqg or as9132valid is set.
    if (!(s.PrintAve() == 0 && (s.PrintAiqg() != 0 || as9132valid != 0)))
        print_overall_iso_grade(letter, g);
    if (IsModOutsideFOV() != 0) {
        print_buffer(" ");
        print_buffer("Modules outside the F.O.V are ");
        print_buffer("ignored for symbol grading.");
    }
    print_aperture_and_x_notes(qr_x_tenths());
    // The pass line states the comparison of the grade with the pass grade.
    const int pass = qr_pass_value();
    if (pass != 0)
        print_pass_criterion(pass, g >= pass, true);

    CreateApplicationStandardReport();
    print_buffer(" ");
    printer_emphasized_type(1);
    print_buffer("General Characteristics:");
    printer_emphasized_type(0);
    for (int k = 0; const char *text = qr_general_info_line(k, 1); ++k)
        print_buffer(text);
    print_buffer(" ");

    // Quality parameters print when PrintAve is set, or when neither PrintAim nor PrintAiqg is set
    // and as9132valid is.
    if (s.PrintAve() != 0 || (s.PrintAim() == 0 && s.PrintAiqg() == 0 && as9132valid != 0))
        quality_parameters();

    const int count = GetNumCWS();
    // The detail pages are filled whatever the settings; the printed listing depends on
    // PrintCodewords.
    fill_detail_pages(codeword_heading(), count, GetCorrectedCodeWords(), GetCodeWords(), true);
    if (s.PrintAscii() != 0)
        print_ascii_values();
    if (s.PrintCodewords() != 0)
        print_codeword_listing(codeword_heading(), count, GetCorrectedCodeWords(), GetCodeWords(), true);

    // Pitch 12 applies to the element value lines; pitch 16 is restored before the closing blank
    // lines.
    printer_pitch(12);
    if (s.PrintElements() != 0)
        for (int k = 0; const char *text = modValueTextLines(k); ++k)
            print_buffer(text);
    printer_pitch(16);
    for (int i = 0; i < 4; ++i)
        print_buffer(" ");
    print_flag = 0;
    if (s.PrintReportSrp() != 0)
        print_dmx_symbol();
}
