/*
 * Formats the report of the decoded Aztec symbol and fills the GUI results record, reading
 * everything from the global AztecSymbol record. aztec_general_chars and aztec_iso_params each
 * format one line per index into display_string and return null past the last one, so callers loop
 * on the index until null. print_aztec_report drives both loops and the other report sections in a
 * fixed order, with print_flag set at its start and cleared at its end.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Settings.h"
#include "engine/aztec/AztecGrading.h"
#include "engine/aztec/AztecReportServices.h"
#include "engine/aztec/AztecSymbol.h"
#include "engine/datamatrix/DmxAccessors.h"
#include "engine/datamatrix/DmxReportLines.h"
#include "engine/datamatrix/DmxReportServices.h"
#include "engine/datamatrix/DmxResults.h"
#include "engine/datamatrix/GradeLetters.h"
#include "engine/report/AppStdReport.h"
#include "engine/report/GuiResults.h"
#include "engine/report/LineFormat.h"
#include "engine/report/LinearReport.h"
#include "engine/report/OutputSink.h"
#include "engine/report/Report2D.h"
#include "engine/report/ReportText.h"
#include "engine/xmlreport/ReportStrings.h"

namespace {

// Phrases of the general characteristics' report-phrase form.
constexpr int kPhraseAt = 131;
// The decodeState value for which structured_append_lines prints the position and message
// identifier.
constexpr int kStructuredAppend = 3;
constexpr int kFixedByCorrection = 3;
// Indexes of the decode and minimum-reflectance lines in aztec_iso_params; the minimum-reflectance
// line is the last one and appears only under new grading.
constexpr int kDecodeLine = 9;
constexpr int kMinimumReflectanceLine = 10;

const AZTEC_SYMBOL &symbol() { return AztecSymbol; }

const char *name(bool gs1)
{
    if (gs1) return symbol().compact ? "GS1 Aztec Compact Code" : "GS1 Aztec Code";
    return symbol().compact ? "Aztec Compact Code" : "Aztec Code";
}

const char *codeword_heading()
{
    return symbol().compact ? "Aztec Compact Code Codewords:" : "Aztec Code Codewords:";
}

// A structured-append position letter as a number: A and a are 1.
int append_number(int letter) { return letter > 96 ? letter - 96 : letter - 64; }

// Prints nothing unless decodeState marks structured append. Example: appendPosition 'B' and
// appendTotal 'D' give "Structure Append Symbol 2 of 4"; a zero position skips that line and a
// zero ID length skips the ID.
void structured_append_lines()
{
    const AZTEC_SYMBOL &s = symbol();
    if (s.decodeState != kStructuredAppend) return;
    char line[64];
    if (s.appendPosition != 0) {
        std::snprintf(line, sizeof line, "Structure Append Symbol %d of %d", append_number(s.appendPosition),
                      append_number(s.appendTotal));
        print_buffer(line);
    }
    if (s.appendMsgLen != 0) {
        print_buffer("Structure Append Message ID:");
        wrap_print(s.appendMsgBuff, s.appendMsgLen);
    }
}

void quality_parameters()
{
    printer_emphasized_type(1);
    print_buffer("Print Quality Parameters:");
    printer_emphasized_type(0);
    for (int k = 0; char *line = aztec_iso_params(static_cast<unsigned>(k)); ++k) {
        if (k == 1)
            put_contrast_verdict(line);
        else if (std::strstr(line, "N/A") == nullptr)
            put_verdict_words(line);
        print_buffer(line);
    }
    print_buffer(" ");
}

}  // namespace

char *aztec_general_chars(unsigned index, int, int fixed)
{
    const AZTEC_SYMBOL &s = symbol();
    auto label = [fixed](int phrase, const char *words) { return general_label(fixed, phrase, words); };
    char *out = display_string;
    const size_t size = DISPLAY_STRING_SIZE;
    AZTEC_SYMBOL *record = &AztecSymbol;
    switch (index) {
    case 0: std::snprintf(out, size, "%s: %dx%d", label(66, "Matrix Size"), s.size, s.size); break;
    case 1:
    case 2: return growth_line(index == 1, fixed);
    case 3: {
        // Structured-append data count as encoded characters: the ID length, plus 2 when a
        // position is set. Example: 20 message characters, a 5-character ID and a position give
        // 27.
        long count = s.msgLen;
        if (s.appendMsgLen != 0 || s.appendPosition != 0)
            count += s.appendMsgLen + (s.appendPosition != 0 ? 2 : 0);
        std::snprintf(out, size, "%s: %ld", label(151, "Encoded characters"), count);
        break;
    }
    case 4: std::snprintf(out, size, "%s: %d", label(141, "Data Total Codewords"), int(s.aztecCwds)); break;
    case 5: std::snprintf(out, size, "%s: %d", label(38, "Data Codewords"), int(s.aztecDataCwds)); break;
    case 6: std::snprintf(out, size, "%s: %d", label(135, "Data Error Correction Budget"), int(s.aztecEccCwds)); break;
    case 7: {
        // Three check codewords are not budget; a symbol with fewer has none.
        const int percent =
            s.aztecCwds == 0 ? 0
                             : static_cast<int>(static_cast<float>(int(s.aztecEccCwds) - kFixedByCorrection) /
                                                static_cast<float>(s.aztecCwds) * 100.0f);
        // Example: 40 codewords with 13 check codewords give (13 - 3) / 40 * 100 = 25%; the cast
        // truncates, and max keeps a symbol with fewer than three check codewords at 0%.
        std::snprintf(out, size, "%s: %d%%", label(136, "Data Error Correction Percent Budget"), std::max(percent, 0));
        break;
    }
    case 8:
        std::snprintf(out, size, "%s: %d", label(137, "Data Errors Corrected"),
                      s.errorsCorrected + int(s.erasuresCorrected));
        break;
    // Capacity used counts each corrected error twice and each erasure once: 3 errors and 2
    // erasures give 8.
    case 9:
        std::snprintf(out, size, "%s: %d", label(134, "Data Error Capacity Used"),
                      int(s.erasuresCorrected) + 2 * s.errorsCorrected);
        break;
    case 10: {
        const int uec = AztecDataUEC(record);
        std::snprintf(out, size, "%s: %d%%(%c)", label(142, "Data UEC"), uec, dmx_letter_grade(DMX_PARAM_UEC, uec));
        break;
    }
    case 11: std::snprintf(out, size, "%s: %d", label(182, "Mode Error Correction Budget"), int(s.modeEccCwds)); break;
    case 12: std::snprintf(out, size, "%s: %d", label(183, "Mode Errors Corrected"), s.modeErrorsCorrected); break;
    case 13:
        std::snprintf(out, size, "%s: %d", label(181, "Mode Error Capacity Used"), 2 * s.modeErrorsCorrected);
        break;
    case 14: {
        const int uec = AztecModeUEC(record);
        std::snprintf(out, size, "%s: %d%%(%c)", label(184, "Mode UEC"), uec, dmx_letter_grade(DMX_PARAM_UEC, uec));
        break;
    }
    case 15:
        std::snprintf(out, size, "Image: %s",
                      s.inverted != 0 ? label(248, "White on Black") : label(29, "Black on white"));
        break;
    // Nominal X from hundredths to tenths with rounding: 1236 gives 124.
    case 16: format_x_dimension(out, size, label(74, "Nominal X Dim"), " : ", (aztec_nominal_x() + 5) / 10); break;
    // Compact symbols print contrast uniformity without its row and column; otherwise the pair is
    // joined by a hyphen when send_flag is set and by a comma when it is not.
    case 17:
        if (s.compact != 0)
            std::snprintf(out, size, "%s:%d", label(130, "Contrast Uniformity"), GetCU());
        else
            std::snprintf(out, size, send_flag != 0 ? "%s:%d %s (%d-%d)" : "%s:%d %s (%d,%d)",
                          label(130, "Contrast Uniformity"), GetCU(), label(kPhraseAt, "at"), GetCUrow(), GetCUcol());
        break;
    case 18:
        std::snprintf(out, size, "MRD: %d%% (%d%% - %d%%)", calc_mrd(), get_light_mrd(), get_dark_mrd());
        break;
    default: return nullptr;
    }
    return out;
}

// Index 0 to 10 selects one parameter line. UEC (0) and GNU (5) also store their letter and value
// in guiResults.primary. Index 10 returns null when new grading is off, which makes index 9 the
// last line.
char *aztec_iso_params(unsigned index)
{
    const Settings &s = *currentSystemSetup;
    const AZTEC_SYMBOL &a = symbol();
    const char pass = quality_pass_letter();
    switch (index) {
    case 0: {
        const int uec = AztecUEC(&AztecSymbol);
        const char letter = dmx_letter_grade(DMX_PARAM_UEC, uec);
        percent_param_line(1, "", "UEC:", uec, letter, pass);
        set_slot(guiResults.primary.uec, letter, uec);
        break;
    }
    case 1: symbol_contrast_line(2); break;
    case 2:
    case 3: modulation_margin_line(3, index == 2); break;
    case 4: anu_param_line(4, pass); break;
    case 5: {
        const int gnu = dmx_gnu();
        const char letter = dmx_letter_grade(DMX_PARAM_GN, gnu);
        percent_param_line(5, "", "GNU:", gnu, letter, pass);
        set_slot(guiResults.primary.gnu, letter, gnu);
        break;
    }
    case 6: fpd_param_line(6, a.fpdGrade, pass); break;
    case 7: print_letter_param(7, "SEG A:", a.segmentAGrade, s.PassGrade()); break;
    case 8:
        if (a.compact != 0)
            std::snprintf(display_string, DISPLAY_STRING_SIZE, "%s", "8.SEG B:     N/A");
        else
            print_letter_param(8, "SEG B:", a.segmentBGrade, s.PassGrade());
        break;
    case kDecodeLine: decode_grade_line(kDecodeLine); break;
    case kMinimumReflectanceLine:
        if (s.NewGrade() == 0) return nullptr;
        mr_grade_line(kMinimumReflectanceLine, pass);
        break;
    default: return nullptr;
    }
    return display_string;
}

void print_aztec_report()
{
    const Settings &s = *currentSystemSetup;
    const AZTEC_SYMBOL &a = symbol();
    const char *message = AztecMsg();
    const int length = std::max(AztecMsgLen(), 0);
    const char *symbology = name((gs1FuncFlag & 1) != 0);
    char line[192];

    send_flag = 0;
    print_flag = 1;
    print_buffer(" ");
    printer_emphasized_type(1);
    // The symbology line is printed further down, after the GUI record is filled, still under the
    // emphasis set above.
    std::snprintf(line, sizeof line, "Symbology: %s", symbology);

    GuiComponentResult &primary = guiResults.primary;
    // The GUI copy of the data is cut to GUI_DATA_SIZE - 1 bytes and terminated, so a long message
    // is truncated there but printed in full below.
    const int kept = std::min(length, GUI_DATA_SIZE - 1);
    CopyString(primary.data, message, kept);
    primary.data[kept] = '\0';
    primary.dataLen = kept;
    put_text(primary.symbology, sizeof primary.symbology, symbology);
    const char letter = aztec_iso_overall_letter();
    const int g = letter_to_value(letter);
    std::snprintf(guiResults.iso15415Grade, sizeof guiResults.iso15415Grade, "%c(%d.0)", letter, g);
    std::snprintf(guiResults.iso16022Grade, sizeof guiResults.iso16022Grade, "N/A");
    std::snprintf(guiResults.as9132Grade, sizeof guiResults.as9132Grade, "N/A");
    // The decoded aperture divided by 10 with rounding, modulo 1000: 12345 gives 235.
    std::snprintf(guiResults.spot, sizeof guiResults.spot, "%u",
                  static_cast<unsigned>((GetDecodedAperture() + 5) / 10) % 1000u);

    print_buffer(line);
    print_buffer(" ");
    if (a.readerInit != 0) {
        print_buffer("Reader Initialization Symbol");
        print_buffer(" ");
    }
    print_buffer("Data:");
    printer_emphasized_type(0);
    wrap_print(message, length);
    print_buffer(" ");
    print_buffer(" ");

    if (s.PrintAve() != 0) print_overall_iso_grade(letter, g);
    print_aperture_and_x_notes((aztec_nominal_x() + 5) / 10);
    // Under new grading, a symbol not decoded at the reduced apertures gets a two-line note.
    if (s.NewGrade() != 0 && DPM_Decode() == 0) {
        print_buffer("Symbol NOT decoded with aperture");
        print_buffer("equal to 50% or 80% of X dimension.");
    }
    // The grade section ends with its blank line.
    if (s.PrintAve() == 0) print_buffer(" ");
    // The pass line states the comparison of the grade with the pass grade.
    const int pass = s.PassGrade() >= 1 && s.PassGrade() <= 4 ? s.PassGrade() : 0;
    // A pass grade outside 1 to 4 prints no pass line; otherwise the verdict is whether the
    // overall grade value reaches it.
    if (pass != 0) print_pass_criterion(pass, g >= pass, true);

    CreateApplicationStandardReport();
    print_buffer(" ");
    printer_emphasized_type(1);
    print_buffer("General Characteristics:");
    printer_emphasized_type(0);
    structured_append_lines();
    for (unsigned k = 0; const char *text = aztec_general_chars(k, 0, 1); ++k)
        if (k != 18 || s.PrintTrad() != 0) print_buffer(text);
    print_buffer(" ");

    if (s.PrintAve() != 0) quality_parameters();

    // The codeword pages and listing cover data plus check codewords, showing the corrected cwds
    // against readCwds as read.
    const int count = AztecTotalCW();
    fill_detail_pages(codeword_heading(), count, a.cwds, a.readCwds, true);
    if (s.PrintAscii() != 0) print_ascii_values();
    if (s.PrintCodewords() != 0) print_codeword_listing(codeword_heading(), count, a.cwds, a.readCwds, true);

    printer_pitch(12);
    if (s.PrintElements() != 0)
        for (int k = 0; const char *text = modValueTextLines(k); ++k) print_buffer(text);
    printer_pitch(16);
    for (int i = 0; i < 4; ++i) print_buffer(" ");
    print_flag = 0;
}
