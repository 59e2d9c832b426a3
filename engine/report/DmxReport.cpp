/*
 * Prints the Data Matrix verification report and fills guiResults with the same symbology, data
 * and grades. print_dmx_report runs a fixed order of sections: headers, the grade sections chosen
 * by a step number, MIL-STD-130 acceptance, general characteristics, parameter lists and detail
 * pages. Parameter rows come from the QualityRow tables that quality_row picks by symbol layout.
 * dmx_grade_lines, dmx_aim_lines and dmx_general_info_lines each format one numbered line into the
 * shared display_string and return null to end the caller's loop. The suffix buffer and the two
 * MIL-STD-130 flags are shared state: choose_mil130_suffix runs first, earlier sections set the
 * flags and later warnings read them.
 */
#include "engine/report/DmxReport.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "QuilmarkCore/CalibrationMeasures.h"
#include "QuilmarkCore/EngineStartup.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Settings.h"
#include "engine/appstd/ApplicationStdMain.h"
#include "engine/datamatrix/ClockTrackFit.h"
#include "engine/datamatrix/DecodeAngles.h"
#include "engine/datamatrix/DmxAccessors.h"
#include "engine/datamatrix/DmxReportLines.h"
#include "engine/datamatrix/DmxReportServices.h"
#include "engine/datamatrix/DmxResults.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/datamatrix/GradeLetters.h"
#include "engine/qr/QrDriver.h"
#include "engine/report/AppStdReport.h"
#include "engine/report/GuiResults.h"
#include "engine/report/LineFormat.h"
#include "engine/report/LinearReport.h"
#include "engine/report/OutputSink.h"
#include "engine/report/QrReport.h"
#include "engine/report/Report2D.h"
#include "engine/report/ReportText.h"

// Set to 1 by note_aperture_out_of_mil_range; this file clears it only in choose_mil130_suffix
// while mil130_grading() holds, so without MIL grading a value from an earlier report stays.
short mil130AperOutOfRange = 0;
short mil130XdimOutOfRange = 0;

namespace {

// Five characters at most plus the terminator; "L-ch1" fills it exactly. It is pasted into each
// MIL-STD-130 heading and warning.
char mil130Suffix[6] = "";

const Settings &setup()
{
    // Every caller needs currentSystemSetup to be set; it is dereferenced as it stands.
    return *currentSystemSetup;
}

// Grade value numeric pass test: against the pass grade when one is set,
// else C.
bool passes(int grade)
{
    const int pass = setup().PassGrade();
    // A pass grade of 0 means none is set, and 2 is the threshold: grade 2 passes and 1 fails.
    // With pass grade 3, grade 2 fails.
    return pass != 0 ? grade >= pass : grade >= 2;
}

bool as9132_reported()
{
    // Both the AIQG print option and a valid AS9132 result are needed before any AS9132 text is
    // printed.
    return setup().PrintAiqg() != 0 && as9132valid != 0;
}

// The codewords as the report lists them: the uncorrected ones after an
// error-correction failure, else the corrected ones with their marks.
struct Codewords {
    std::vector<int> words, read;
    bool marks = false;
};

// words and read come from two buffers; marks records that error correction succeeded, which is
// the case where the two sets can differ.
Codewords listed_codewords()
{
    Codewords c;
    const int count = dmx_num_cws();
    const unsigned char *uncorrected = dmx_uncorrected_cws();
    const unsigned char *corrected = dm_cws();
    c.marks = CheckECCFail() == 0;
    const unsigned char *words = c.marks ? corrected : uncorrected;
    // If either buffer is absent, both vectors stay empty and callers receive a count of 0.
    if (words == nullptr || uncorrected == nullptr)
        return c;
    // A negative codeword count is treated as 0.
    c.words.assign(words, words + (count > 0 ? count : 0));
    c.read.assign(uncorrected, uncorrected + (count > 0 ? count : 0));
    return c;
}

const char *codeword_heading()
{
    // This tests CheckECCFail just as listed_codewords does, so the heading always matches the
    // words listed.
    return CheckECCFail() != 0 ? "Data Matrix Uncorrected Codewords:" : "Data Matrix Codewords:";
}

// The MIL-STD-130 letters of SC, MOD and RM against a pass value.
bool mil_three_reach(int pass)
{
    // SC's letter is graded here from its raw value, while MOD and RM arrive as letter values; all
    // three must reach pass.
    return letter_to_value(dmx_letter_grade(DMX_PARAM_SC, dmx_sc_value())) >= pass &&
           dmx_mod_letter_value() >= pass && dmx_refl_marg_letter_value() >= pass;
}

void note_aperture_out_of_mil_range()
{
    // The aperture is rounded to the nearest tenth of its unit, so 48 gives 5 and 44 gives 4. Any
    // mismatch with the minimum sets the flag, and nothing here clears it.
    if ((GetDecodedAperture() + 5) / 10 != GetMinMil130Aper())
        mil130AperOutOfRange = 1;
}

void mil_aperture_warning()
{
    char line[64];
    print_buffer("Warning:Aperture must be 5mil");
    // mil130Suffix must already hold the suffix chosen by choose_mil130_suffix.
    std::snprintf(line, sizeof line, "per MIL-STD-130%s.", mil130Suffix);
    print_buffer(line);
}

// Step 8: the ISO/IEC 15415 (or 29158) grade, its formal line and notes.
bool iso_grade_section()
{
    const Settings &s = setup();
    const char letter = dmx_iso_overall_letter();
    const int g = letter_to_value(letter);
    char line[160];
    const bool dpm = s.NewGrade() != 0;
    // NewGrade selects the ISO29158 (DPM) wording. The [Warning] tag needs both DPM grading and
    // the tiltDegrees value that print_dmx_report set before this section runs.
    std::snprintf(line, sizeof line, "Overall %s Grade: %c(%d.0)%s", dpm ? "ISO29158" : "ISO15415", letter, g,
                  dpm && tiltDegrees != 0 ? " [Warning]" : "");
    print_bold_tall(1);
    // Each line goes first to the quality file and then to the printer; the double CRLF after the
    // formal line closes the section in the file.
    file_print_quality_line(line, "\r\n");
    print_buffer(line);
    print_bold_tall(0);
    // In DPM mode the aperture is not checked here and the MIL warning below is suppressed as
    // well.
    if (s.GrMil130m() != 0 && !dpm)
        note_aperture_out_of_mil_range();
    // formal_grade_line overwrites line with the formal wording of the numeric grade.
    formal_grade_line(line, sizeof line, g, dpm, true);
    file_print_quality_line(line, "\r\n\r\n");
    print_buffer(line);
    const int x = dmx_x_tenths();
    print_aperture_and_x_notes(x);
    if (dpm) {
        if (DPM_Decode() == 0) {
            print_buffer(" ");
            print_buffer("Symbol NOT decoded with aperture");
            print_buffer("equal to 50% or 80% of X dimension.");
        }
        // The rounded X dimension is compared with the setup limits. Values equal to a limit are
        // in range.
        if (x < s.XDimMin() || x > s.XDimMax()) {
            print_buffer(" ");
            print_buffer("[Warning]Symbol X-Dimension");
            print_buffer("out of range.");
        }
        if (tiltDegrees != 0) {
            print_buffer(" ");
            printer_emphasized_type(1);
            std::snprintf(line, sizeof line, "[Warning] Symbol tilted %d degrees", dmx_tilt_degrees());
            print_buffer(line);
            printer_emphasized_type(0);
            print_buffer("Symbol must be oriented within");
            print_buffer("5 degrees of the image axis");
        }
    }
    if (s.GrMil130m() != 0 && mil130AperOutOfRange != 0 && !dpm)
        mil_aperture_warning();
    print_buffer(" ");
    // Gives only the numeric pass result; print_dmx_report passes it to print_pass_criterion
    // together with the AIM result.
    return passes(g);
}

// Step 9: the AIM (ISO/IEC 16022) grade.
bool aim_grade_section()
{
    const Settings &s = setup();
    const char letter = dmx_aim_overall_letter();
    const int a = letter_to_value(letter);
    char line[160];
    std::snprintf(line, sizeof line, "AIM USS Data Matrix  (ISO/IEC 16022:2000) Grade: %c(%d.0)", letter, a);
    print_bold_tall(1);
    file_print_quality_line(line, "\r\n");
    print_buffer(line);
    print_bold_tall(0);
    // Unlike the ISO section, this checks the aperture without a DPM test; print_dmx_report calls
    // this section only when NewGrade is 0.
    if (s.GrMil130m() != 0)
        note_aperture_out_of_mil_range();
    formal_grade_line(line, sizeof line, a, false, false);
    file_print_quality_line(line, "\r\n\r\n");
    print_buffer(line);
    if (s.GrMil130m() != 0 && mil130AperOutOfRange != 0)
        mil_aperture_warning();
    print_buffer(" ");
    return passes(a);
}

// Step 13: the MIL-STD-130 acceptance and its grade text.
void mil130_acceptance()
{
    const Settings &s = setup();
    // Spec 1 passes on the selected standard when the application-standard checks pass. Spec 2
    // lets AS9132 decide when it is reported. Every other case fails. For example, spec 2 without
    // AS9132 and without a data failure yields "FAIL (QUALITY)".
    const int spec = GetSpecforMIL130();
    const bool appFailed = app_std_failed();
    const bool dpm = s.NewGrade() != 0;
    const char *verdict;
    if (spec == 1 && !appFailed)
        verdict = dpm ? "PASS (AIM DPM)" : s.GrMil130m() == 1 ? "PASS (ISO16022)" : "PASS (ISO15415)";
    else if (spec == 1)
        verdict = "FAIL (DATA FORMAT)";
    else if (spec == 2 && as9132_reported())
        verdict = appFailed ? "FAIL (DATA FORMAT)"
                            : iaqg_overall_letter() == 'F' ? "FAIL (QUALITY)" : "PASS (AS9132)";
    else
        verdict = appFailed ? "FAIL (DATA/QUALITY)" : "FAIL (QUALITY)";
    // The verdict goes into the GUI field first; the letter detail and the criteria text are
    // appended after it by AppendToPage, bounded by the field's size.
    char *grade = guiResults.mil130QualityGrade;
    const size_t room = sizeof guiResults.mil130QualityGrade;
    std::snprintf(grade, room, "%s", verdict);
    char line[192];
    printer_pitch(14);
    print_bold_tall(1);
    std::snprintf(line, sizeof line, "MIL-STD-130%s Acceptance: %s", mil130Suffix, verdict);
    print_buffer(line);
    // When AS9132 decides the verdict, no letter breakdown follows it.
    const bool asDecides = spec == 2 && as9132_reported();
    if ((s.PrintAim() != 0 || s.PrintAve() != 0 || dpm) && !asDecides) {
        const char mil = dmx_mil130m_overall_letter();
        const int others = letter_to_value(mil);
        // GrMil130m values above 2 are the ones choose_mil130_suffix maps to M, M-ch1, N-ch1 or N;
        // DPM grading never shows letters.
        const bool letters = !dpm && s.GrMil130m() > 2;
        if (spec == 1 && letters) {
            const char sc = dmx_letter_grade(DMX_PARAM_SC, dmx_sc_value());
            const int mod = dmx_mod_letter_value();
            const int rm = dmx_refl_marg_letter_value();
            char three[96];
            std::snprintf(three, sizeof three, "SC=%c(%d.0),MOD=%c(%d.0),RM=%c(%d.0)", sc, letter_to_value(sc),
                          grade_letter(mod), mod, grade_letter(rm), rm);
            char all[160];
            std::snprintf(all, sizeof all, "%s,Others=%c(%d.0)", three, mil, others);
            // In the GUI text a newline separates the verdict from the breakdown. On paper the
            // breakdown is split into the three-parameter line and the Others line.
            AppendToPage(grade, static_cast<int>(room), "\n");
            AppendToPage(grade, static_cast<int>(room), all);
            print_buffer(three);
            std::snprintf(line, sizeof line, "Others=%c(%d.0)", mil, others);
            print_buffer(line);
        }
        printer_double_height(0);
        // The exception text appears when the other parameters reach the threshold derived from
        // Mil130PassGrade, and SC, MOD and RM together miss it but reach the looser one derived
        // from Mil130ExceptPassGrade.
        if (letters && others >= 69 - s.Mil130PassGrade() && !mil_three_reach(69 - s.Mil130PassGrade()) &&
            mil_three_reach(69 - s.Mil130ExceptPassGrade())) {
            std::snprintf(line, sizeof line, "MIL-STD-130%s Quality Criteria Passed:", mil130Suffix);
            const char *const rest[] = {"Grade of 3.0 or higher except ", "SC,MOD and RM. They are 2.0 or ",
                                        "higher."};
            print_buffer(line);
            AppendToPage(grade, static_cast<int>(room), "\n");
            AppendToPage(grade, static_cast<int>(room), line);
            // The fragments are printed as separate lines but appended to the GUI text with no
            // separator. Their trailing spaces make that text read "Grade of 3.0 or higher except
            // SC,MOD and RM. They are 2.0 or higher."
            for (const char *text : rest) {
                print_buffer(text);
                AppendToPage(grade, static_cast<int>(room), text);
            }
        }
    }
    print_bold_tall(0);
    print_buffer(" ");
}

// The grades of the symbol turned between captures and their mean; the
// orientations not graded yet are left out.
void print_average_results()
{
    printer_emphasized_type(1);
    printer_double_height(1);
    print_buffer("ISO15415 Average Results");
    printer_double_height(0);
    const char *const heading = "     Angle    Grade";
    file_print_quality_line("ISO15415 Average Results", "\r\n");
    file_print_quality_line(heading, "\r\n");
    print_buffer(heading);
    printer_emphasized_type(0);
    for (int n = 0; n < DECODE_ANGLE_COUNT; ++n) {
        // Orientations still holding DECODE_ANGLE_UNSET produce no row.
        if (decode_angle_grade(n) == DECODE_ANGLE_UNSET)
            continue;
        const char *line = AverageResults(n);
        file_print_quality_line(line, "\r\n");
        print_buffer(line);
    }
    // The mean row is printed even when no orientation has been graded. Its double CRLF ends the
    // section in the quality file.
    const char *average = AverageResults(DECODE_ANGLE_AVERAGE);
    file_print_quality_line(average, "\r\n\r\n");
    print_buffer(average);
    print_buffer(" ");
}

// Step 20: the data-detail and advanced-details pages.
void fill_dmx_detail_pages()
{
    // Uses the same codeword selection as the printed listing, so the pages and the printout
    // agree.
    const Codewords c = listed_codewords();
    fill_detail_pages(codeword_heading(), static_cast<int>(c.words.size()), c.words.data(), c.read.data(), c.marks);
}

// Step 17: the ISO quality parameters.
void quality_parameters()
{
    const Settings &s = setup();
    printer_emphasized_type(1);
    print_buffer("Print Quality Parameters:");
    printer_emphasized_type(0);
    // The loop stops at the first null line. MR, the last row of every table, returns null outside
    // DPM grading, so ending there skips nothing.
    for (int k = 0; char *line = dmx_grade_lines(k); ++k) {
        // For two-region symbols k 24 is the DECODE row (24 - 11 = 13 in kTwoRegionRows). That row
        // is still formatted but is printed only under DPM grading with SpecularMode 0.
        if (dmx_rectsym() != 0 && k == 24 && !(s.NewGrade() != 0 && s.SpecularMode() == 0))
            continue;
        if (k == 1)
            put_contrast_verdict(line);
        else
            put_verdict_words(line);
        print_buffer(line);
    }
    print_buffer(" ");
    // Bit 1 flags the left L side and bit 2 the right; both warnings can print.
    const int narrow = CheckLWidth();
    if ((narrow & 1) != 0) {
        print_buffer("Warning: The width of Left L ");
        print_buffer("side is significantly narrow.");
        print_buffer(" ");
    }
    if ((narrow & 2) != 0) {
        print_buffer("Warning: The width of Right L ");
        print_buffer("side is significantly narrow.");
        print_buffer(" ");
    }
}

// Data Matrix report lines: the subscripted and plain parameter rows of the
// quality list, by kind.
enum class Row { Uec, Sc, Mod, Rm, Anu, Gnu, Fpd, Finder, Ratio, Transition, Ag, Decode, Mr };

// number and subscript form the printed numbering, for example 13a. arg is the finder index for
// dmx_finder_grade, the slot for dmx_trans_ratio, or, for a ratio row, 0 for TTR and otherwise
// RTR. letter is the grading table passed to dmx_letter_grade.
struct QualityRow {
    Row kind;
    int number;
    const char *subscript;
    const char *label;
    int arg;     // finder define, or transition slot
    int letter;  // letter type of a transition slot
};

// Quality lines 0 to 10 of every list.
const QualityRow kCommonRows[] = {
    {Row::Uec, 1, "", "UEC:", 0, 0},     {Row::Sc, 2, "", "SC:", 0, 0},       {Row::Mod, 3, "a", "MOD:", 0, 0},
    {Row::Rm, 3, "b", "RM:", 0, 0},      {Row::Anu, 4, "", "ANU:", 0, 0},     {Row::Gnu, 5, "", "GNU:", 0, 0},
    {Row::Fpd, 6, "", "FPD:", 0, 0},     {Row::Finder, 7, "", "LLS:", 1, 0},  {Row::Finder, 8, "", "BLS:", 2, 0},
    {Row::Finder, 9, "", "LQZ:", 3, 0},  {Row::Finder, 10, "", "BQZ:", 4, 0},
};

// Types 11 to 19 of a single-region symbol, numbered 11 to 19 in order.
const QualityRow kSingleRegionRows[] = {
    {Row::Finder, 11, "", "TQZ:", 5, 0},  {Row::Finder, 12, "", "RQZ:", 6, 0}, {Row::Ratio, 13, "", "TTR:", 0, 13},
    {Row::Ratio, 14, "", "RTR:", 1, 14},  {Row::Finder, 15, "", "TCT:", 7, 0}, {Row::Finder, 16, "", "RCT:", 8, 0},
    {Row::Ag, 17, "", "AG:", 0, 0},       {Row::Decode, 18, "", "DECODE:", 0, 0}, {Row::Mr, 19, "", "MR:", 0, 0},
};

// Two-region symbols use only the lower transition slots 4 to 7, so types 11 to 25 map onto these
// fifteen rows.
const QualityRow kTwoRegionRows[] = {
    {Row::Finder, 11, "a", "ULQZ:", 10, 0},     {Row::Finder, 11, "b", "URQZ:", 11, 0},
    {Row::Finder, 12, "a", "RUQZ:", 12, 0},     {Row::Finder, 12, "b", "RLQZ:", 13, 0},
    {Row::Transition, 13, "a", "LQTTR:", 4, 20}, {Row::Transition, 13, "b", "RQTTR:", 6, 22},
    {Row::Transition, 14, "a", "LQRTR:", 5, 21}, {Row::Transition, 14, "b", "RQRTR:", 7, 23},
    {Row::Finder, 15, "a", "LQTCT:", 18, 0},    {Row::Finder, 15, "b", "RQTCT:", 20, 0},
    {Row::Finder, 16, "a", "LQRCT:", 19, 0},    {Row::Finder, 16, "b", "RQRCT:", 21, 0},
    {Row::Ag, 17, "", "AG:", 0, 0},             {Row::Decode, 18, "", "DECODE:", 0, 0},
    {Row::Mr, 19, "", "MR:", 0, 0},
};

// Four-region symbols use all eight transition slots and letter tables 16 to 23, covering types 11
// to 33.
const QualityRow kFourRegionRows[] = {
    {Row::Finder, 11, "a", "ULQZ:", 10, 0},      {Row::Finder, 11, "b", "URQZ:", 11, 0},
    {Row::Finder, 12, "a", "RUQZ:", 12, 0},      {Row::Finder, 12, "b", "RLQZ:", 13, 0},
    {Row::Transition, 13, "a", "ULQTTR:", 0, 16}, {Row::Transition, 13, "b", "URQTTR:", 2, 18},
    {Row::Transition, 13, "c", "LLQTTR:", 4, 20}, {Row::Transition, 13, "d", "LRQTTR:", 6, 22},
    {Row::Transition, 14, "a", "ULQRTR:", 1, 17}, {Row::Transition, 14, "b", "URQRTR:", 3, 19},
    {Row::Transition, 14, "c", "LLQRTR:", 5, 21}, {Row::Transition, 14, "d", "LRQRTR:", 7, 23},
    {Row::Finder, 15, "a", "ULQTCT:", 14, 0},    {Row::Finder, 15, "b", "URQTCT:", 16, 0},
    {Row::Finder, 15, "c", "LLQTCT:", 18, 0},    {Row::Finder, 15, "d", "LRQTCT:", 20, 0},
    {Row::Finder, 16, "a", "ULQRCT:", 15, 0},    {Row::Finder, 16, "b", "URQRCT:", 17, 0},
    {Row::Finder, 16, "c", "LLQRCT:", 19, 0},    {Row::Finder, 16, "d", "LRQRCT:", 21, 0},
    {Row::Ag, 17, "", "AG:", 0, 0},              {Row::Decode, 18, "", "DECODE:", 0, 0},
    {Row::Mr, 19, "", "MR:", 0, 0},
};

// In the simple report DECODE and MR are renumbered 7 and 8, directly after UEC to FPD.
const QualityRow kSimpleTail[] = {
    {Row::Decode, 7, "", "DECODE:", 0, 0},
    {Row::Mr, 8, "", "MR:", 0, 0},
};

template <size_t N>
const QualityRow *row_of(const QualityRow (&rows)[N], int index)
{
    // An index outside the table yields null, which is how the callers' loops end.
    return index >= 0 && index < static_cast<int>(N) ? &rows[index] : nullptr;
}

const QualityRow *quality_row(int type)
{
    if (type < 0)
        return nullptr;
    // In a simple report types 0 to 6 are common rows, 7 and 8 the tail, and 9 onward null. Type
    // 8, for example, is kSimpleTail[1], MR.
    if (setup().SimpleReport() != 0) {
        if (type <= 6)
            return &kCommonRows[type];
        return row_of(kSimpleTail, type - 7);
    }
    // In a full report types 0 to 10 are shared. From type 11 the layout table is used, so type 13
    // on a single-region symbol is kSingleRegionRows[2], TTR.
    if (type <= 10)
        return &kCommonRows[type];
    // dmx_4q() answers for any multi-region symbol, so the two-region layout
    // is told apart first.
    if (dmx_rectsym() != 0)
        return row_of(kTwoRegionRows, type - 11);
    if (dmx_4q() != 0)
        return row_of(kFourRegionRows, type - 11);
    return row_of(kSingleRegionRows, type - 11);
}

void percent_line(const QualityRow &r, int value, char letter, char pass)
{
    percent_param_line(r.number, r.subscript, r.label, value, letter, pass);
}

}  // namespace

const char *choose_mil130_suffix()
{
    const Settings &s = setup();
    const char *suffix = "";
    switch (s.GrMil130m()) {
    // Setting 0 gets the N suffix only when the pass grade is 5. Unlisted values such as 3 or 16
    // fall to the default N.
    case 0: suffix = s.PassGrade() == 5 ? "N" : ""; break;
    case 1: suffix = "L"; break;
    case 2: suffix = "L-ch1"; break;
    case 4: suffix = "M"; break;
    case 8: suffix = "M-ch1"; break;
    case 32: suffix = "N-ch1"; break;
    default: suffix = "N"; break;
    }
    // The out-of-range flags are reset only for MIL grading; otherwise they keep their earlier
    // values.
    if (mil130_grading()) {
        mil130AperOutOfRange = 0;
        mil130XdimOutOfRange = 0;
    }
    std::snprintf(mil130Suffix, sizeof mil130Suffix, "%s", suffix);
    return mil130Suffix;
}

int dmx_tilt_degrees()
{
    // Only the steeper clock-track slope counts. Negative slopes never pass the threshold, so they
    // give no tilt.
    const double slope = ctLeftSlope > ctRightSlope ? ctLeftSlope : ctRightSlope;
    if (slope > 0.0875 && setup().NewGrade() != 0)
        return static_cast<int>(1.0 + std::atan(slope) * 57.29577951308402);
    return 0;
}

int dmx_x_tenths()
{
    // Rounds to the nearest tenth of the nominal unit: 154 gives 15 and 155 gives 16.
    return (dmx_nominal_x() + 5) / 10;
}

// The result is the shared display_string, so each call overwrites the previous line. Callers
// print it before asking for the next line.
char *dmx_grade_lines(int type)
{
    const QualityRow *row = quality_row(type);
    if (row == nullptr)
        return nullptr;
    const Settings &s = setup();
    const QualityRow &r = *row;
    const char pass = quality_pass_letter();
    GuiComponentResult &slot = guiResults.primary;
    const bool dpm = s.NewGrade() != 0;
    switch (r.kind) {
    case Row::Uec: {
        const int u = dmx_uec_value();
        const char letter = dmx_letter_grade(DMX_PARAM_UEC, u);
        percent_line(r, u, letter, pass);
        // Besides the printed line, the value and letter are stored in the primary GUI slot.
        set_slot(slot.uec, letter, u);
        break;
    }
    case Row::Sc:
        symbol_contrast_line(r.number);
        break;
    case Row::Mod:
    case Row::Rm:
        modulation_margin_line(r.number, r.kind == Row::Mod);
        break;
    case Row::Anu: {
        const int anu = dmx_anu();
        // The printed and stored ANU is rounded to a tenth, 237 giving 24, while the letter is
        // graded from the raw value.
        const int whole = (anu + 5) / 10;
        const char letter = dmx_letter_grade(DMX_PARAM_AN, anu);
        percent_line(r, whole, letter, pass);
        set_slot(slot.anu, letter, whole);
        break;
    }
    case Row::Gnu: {
        const int gnu = dmx_gnu();
        const char letter = dmx_letter_grade(DMX_PARAM_GN, gnu);
        percent_line(r, gnu, letter, pass);
        set_slot(slot.gnu, letter, gnu);
        break;
    }
    case Row::Fpd: {
        const int g = fpd_calculate_grade();
        char value[24];
        std::snprintf(value, sizeof value, "%d.0", g);
        text_value_param_line(r.number, r.label, value, grade_letter(g), pass);
        // The GUI text takes the form letter, space, grade in parentheses, unlike the printed
        // "3.0" style value.
        std::snprintf(value, sizeof value, "%c (%d)", grade_letter(g), g);
        put_text(slot.fpd, sizeof slot.fpd, value);
        break;
    }
    case Row::Finder: {
        const int grade = dmx_finder_grade(static_cast<unsigned>(r.arg));
        // Subscripted finder rows go through a helper that takes no pass grade, while plain rows
        // are judged against PassGrade.
        if (r.subscript[0] != '\0')
            print_subscript_letter_param(r.number, r.subscript, r.label, grade);
        else
            print_letter_param(r.number, r.label, grade, s.PassGrade());
        break;
    }
    case Row::Ratio: {
        const int v = r.arg == 0 ? dmx_ltr() : dmx_btr();
        percent_line(r, v, dmx_letter_grade(static_cast<unsigned>(r.letter), v), pass);
        break;
    }
    case Row::Transition: {
        const int v = dmx_trans_ratio(static_cast<unsigned>(r.arg));
        // Transition ratios are judged against a fixed pass letter C, not the configured one.
        percent_line(r, v, dmx_letter_grade(static_cast<unsigned>(r.letter), v), 'C');
        break;
    }
    case Row::Ag: {
        const int ag = dmx_ag_value();
        char value[24];
        // The AG value is in tenths: 37 is printed as "3.7". Under DPM grading the same row is
        // labelled DDG.
        std::snprintf(value, sizeof value, "%d.%d", ag / 10, ag % 10);
        text_value_param_line(r.number, dpm ? "DDG:" : r.label, value,
                              dmx_letter_grade(DMX_PARAM_AVERAGE_PATTERN, ag), pass);
        break;
    }
    case Row::Decode:
        decode_grade_line(r.number);
        break;
    case Row::Mr:
        // Returning null here ends the caller's loop, so MR is printed only under DPM grading, and
        // for multi-region symbols only when SpecularMode is 0.
        if (!dpm || ((dmx_4q() != 0 || dmx_rectsym() != 0) && s.SpecularMode() != 0))
            return nullptr;
        mr_grade_line(r.number, pass);
        break;
    }
    return display_string;
}

char *dmx_aim_lines(int type)
{
    switch (type) {
    case 0:
        // DCD is printed with the fixed grade 4 and pass value 1.
        print_letter_param(1, "DCD:", 4, 1);
        return display_string;
    case 1: return dmx_grade_lines(1);
    case 2: {
        const int bwg = dmx_aimbwg();
        print_param(display_string, "BWG:", 3, bwg, dmx_letter_grade(DMX_PARAM_PRINT_GROWTH, bwg),
                    quality_pass_letter(), -1);
        put_percent_column(display_string);
        return display_string;
    }
    case 3:
    case 4: {
        // The ANU and UEC lines renumbered.
        char *line = dmx_grade_lines(type == 3 ? 4 : 0);
        if (line != nullptr)
            line[0] = type == 3 ? '4' : '5';
        return line;
    }
    default: return nullptr;
    }
}

char *dmx_general_info_lines(int type, int, int fixed_words)
{
    // With no Data Matrix result the QR lines are used; with neither, the list is empty.
    if (d_decoded == nullptr)
        return q_decoded != nullptr ? qr_general_info_line(type, fixed_words) : nullptr;
    const Settings &s = setup();
    // general_label decides from fixed_words whether the phrase number or the given words are
    // used.
    auto label = [fixed_words](int phrase, const char *words) { return general_label(fixed_words, phrase, words); };
    char *out = display_string;
    const size_t size = DISPLAY_STRING_SIZE;
    switch (type) {
    case 0:
        std::snprintf(out, size, "%s: %dx%d (Data: %dx%d)", label(66, "Matrix Size"), dmx_total_symbol_rows(0),
                      dmx_total_symbol_cols(0), dmx_rows(), dmx_cols());
        break;
    case 1:
    case 2: return growth_line(type == 1, fixed_words);
    case 3: std::snprintf(out, size, "%s: %d", label(151, "Encoded characters"), dm_len()); break;
    case 4: std::snprintf(out, size, "%s: %d", label(92, "Total Codewords"), dmx_num_cws()); break;
    case 5: std::snprintf(out, size, "%s: %d", label(38, "Data Codewords"), dmx_num_data_cws()); break;
    case 6: std::snprintf(out, size, "%s: %d", label(48, "Error Correction Budget"), dmx_budget()); break;
    case 7:
    case 8: {
        const char *name = type == 7 ? label(51, "Errors Corrected") : label(47, "Error Capacity Used");
        if (CheckECCFail() != 0)
            std::snprintf(out, size, "%s: N/A", name);
        else
            std::snprintf(out, size, "%s: %d", name, (type == 7 ? 1 : 2) * dmx_errorcount);
        break;
    }
    case 9: std::snprintf(out, size, "%s: ECC 200", label(153, "Error Correction Type")); break;
    case 10:
        std::snprintf(out, size, "Image: %s",
                      dmx_inverted() != 0 ? label(248, "White on Black") : label(29, "Black on white"));
        break;
    case 11: {
        const int x10 = dmx_x_tenths();
        format_x_dimension(out, size, label(74, "Nominal X Dim"), ": ", x10);
        if (s.GrMil130m() != 0) {
            const bool asRule = GetSpecforMIL130() == 2 && as9132_reported();
            // Under the AS9132 rule with GrMil130m 1, X values of 29 tenths or less are flagged,
            // matching the "CANNOT be less than 3 mil" warning. Otherwise values outside the MIL
            // minimum and maximum are flagged. The flag is set here and never cleared.
            if (asRule ? s.GrMil130m() == 1 && x10 <= 29 : x10 < GetMinMil130Xdim() || x10 > GetMaxMil130Xdim())
                mil130XdimOutOfRange = 1;
        }
        break;
    }
    case 12: {
        // send_flag switches the separator between the module row and column.
        const char *format = send_flag ? "%s:%d %s(%d-%d)" : "%s:%d %s(%d,%d)";
        std::snprintf(out, size, format, label(130, "Contrast Uniformity"), GetCU(), label(131, "at module"),
                      GetCUrow(), GetCUcol());
        break;
    }
    case 13: std::snprintf(out, size, "MRD: %d%% (%d%% - %d%%)", calc_mrd(), get_light_mrd(), get_dark_mrd()); break;
    case 14: std::snprintf(out, size, "Stability: %d%%", calc_confidence()); break;
    default: return nullptr;
    }
    return out;
}

void print_dmx_report(Quilmark *)
{
    const Settings &s = setup();
    // print_flag stays 1 for the whole report and is cleared on the last line.
    print_flag = 1;
    tiltDegrees = 0;
    // Must come first: it fixes the suffix used by later headings and resets the MIL flags.
    choose_mil130_suffix();
    printer_pitch(16);
    print_buffer(" ");
    print_buffer(" ");
    // Computed after the reset above; the ISO section's tilt warnings read this value.
    tiltDegrees = dmx_tilt_degrees();

    const bool gs1 = (gs1FuncFlag & 1) != 0;
    const char *name = gs1 ? "GS1 DataMatrix" : "Data Matrix";
    std::snprintf(guiResults.primary.symbology, sizeof guiResults.primary.symbology, "%s", name);

    const int length = dm_len() > 0 ? dm_len() : 0;
    // At most GUI_DATA_SIZE - 1 bytes are copied, leaving room for the terminator written below.
    const int kept = length < GUI_DATA_SIZE - 1 ? length : GUI_DATA_SIZE - 1;
    guiResults.primary.dataLen = kept;
    if (dm_out() != nullptr)
        std::memcpy(guiResults.primary.data, dm_out(), static_cast<size_t>(kept));
    guiResults.primary.data[kept] = '\0';
    const char iso = dmx_iso_overall_letter();
    std::snprintf(guiResults.iso15415Grade, sizeof guiResults.iso15415Grade, "%c(%d.0)", iso, letter_to_value(iso));
    std::snprintf(guiResults.iso16022Grade, sizeof guiResults.iso16022Grade, "%c", dmx_aim_overall_letter());
    std::snprintf(guiResults.as9132Grade, sizeof guiResults.as9132Grade, "%s",
                  iaqg_overall_letter() == 'A' ? "PASS" : "FAIL");
    std::snprintf(guiResults.spot, sizeof guiResults.spot, "%u",
                  static_cast<unsigned>((GetDecodedAperture() + 5) / 10) % 1000u);
    // The overall result is either a pass or fail code, or a grade letter shown with its numeric
    // value.
    const char overall = dmx_overall_letter();
    if (overall == DMX_PASS_CODE)
        std::snprintf(guiResults.overallGrade, sizeof guiResults.overallGrade, "PASS");
    else if (overall == DMX_FAIL_CODE)
        std::snprintf(guiResults.overallGrade, sizeof guiResults.overallGrade, "FAIL");
    else
        std::snprintf(guiResults.overallGrade, sizeof guiResults.overallGrade, "%c(%d.0)", overall,
                      letter_to_value(overall));

    char line[160];
    printer_emphasized_type(1);
    std::snprintf(line, sizeof line, "Symbology: %s", name);
    print_buffer(line);
    print_buffer("Data:");
    printer_emphasized_type(0);
    // The full decoded length is printed, not the shortened GUI copy.
    wrap_print(reinterpret_cast<const char *>(dm_out()), length);
    print_buffer(" ");
    print_buffer(" ");

    if (s.UseDecodeAngles() != 0)
        print_average_results();

    const int best = GetBestSpec();
    bool isoPass = true;
    bool aimPass = true;
    int step;
    // Sections whose step is at least this value are printed: 8 ISO, 9 AIM, 10 the pass criterion,
    // and 11 none. For example, best spec 2 starts at 9, which skips ISO. A skipped section leaves
    // its pass result true.
    if (best == 2)
        step = 9;
    else if (s.PrintAve() != 0 || s.NewGrade() != 0)
        step = 8;
    else if (s.PrintAim() != 0)
        step = 9;
    else if (s.PrintAiqg() != 0 || as9132valid != 0)
        step = 10;
    else
        step = s.GrMil130m() == 0 ? 8 : 11;
    if (step == 8)
        isoPass = iso_grade_section();
    if (step <= 9 && s.PrintAim() != 0 && s.NewGrade() == 0)
        aimPass = aim_grade_section();
    // The pass criterion is printed without MIL grading and only for pass grades 1 to 4.
    if (step <= 10 && s.GrMil130m() == 0 && s.PassGrade() >= 1 && s.PassGrade() <= 4)
        print_pass_criterion(s.PassGrade(), isoPass, aimPass);

    if (s.DataMatrixStabilityMode() != 0 && get_confidence_passed() == 0) {
        // Stability mode 2 turns low stability into a failure; any other non-zero mode only warns.
        print_buffer(s.DataMatrixStabilityMode() == 2 ? "FAIL (Stability low)" : "WARN (Stability low)");
        print_buffer(" ");
    }
    // Best spec 1 suppresses the AS9132 grade here and its parameter list below.
    if (best != 1 && as9132_reported()) {
        print_bold_tall(1);
        std::snprintf(line, sizeof line, "AS9132 Grade: %s", iaqg_overall_letter() == 'A' ? "PASS" : "FAIL");
        print_buffer(line);
        print_bold_tall(0);
        print_buffer(" ");
    }
    if (mil130_grading())
        mil130_acceptance();

    printer_pitch(14);
    CreateApplicationStandardReport();
    print_buffer(" ");
    print_buffer(" ");
    printer_pitch(14);
    printer_emphasized_type(1);
    if (CheckDecodeFail() == 0) {
        print_buffer("Note: Symbol NOT decoded per ISO15415");
        print_buffer(" ");
    }
    if (CheckECCFail() != 0) {
        print_buffer("Note: Symbol FAILED on ECC");
        print_buffer(" ");
    }

    print_buffer("General Characteristics:");
    printer_emphasized_type(0);
    for (int k = 0; const char *text = dmx_general_info_lines(k, 0, 1); ++k)
        if (k != 13 || s.PrintTrad() != 0)
            print_buffer(text);
    print_buffer(" ");

    if (s.GrMil130m() != 0 && mil130XdimOutOfRange != 0) {
        if (GetSpecforMIL130() == 2 && as9132_reported() && s.GrMil130m() == 1) {
            print_buffer("Warning: X-dimension CANNOT be less");
            std::snprintf(line, sizeof line, "than 3 mil per MIL-STD-130%s", mil130Suffix);
        } else {
            print_buffer("Warning: X-dimension is NOT within");
            std::snprintf(line, sizeof line, "%d.%dmil and %d.%dmil per MIL-STD-130%s", GetMinMil130Xdim() / 10,
                          GetMinMil130Xdim() % 10, GetMaxMil130Xdim() / 10, GetMaxMil130Xdim() % 10, mil130Suffix);
        }
        print_buffer(line);
        print_buffer(" ");
    }

    // Best spec 2 leaves out the ISO parameter list.
    if (best != 2 && s.PrintAve() != 0)
        quality_parameters();

    if (s.PrintAim() != 0) {
        printer_emphasized_type(1);
        print_buffer("AIM USS Data Matrix(ISO/IEC 16022:2000)  Quality Parameters:");
        printer_emphasized_type(0);
        for (int k = 0; char *text = dmx_aim_lines(k); ++k) {
            put_verdict_words(text);
            print_buffer(text);
        }
        print_buffer(" ");
    }
    if (best != 1 && as9132_reported()) {
        printer_emphasized_type(1);
        print_buffer("AS9132 Quality Parameters:");
        printer_emphasized_type(0);
        // Each call fills display_string for one AS9132 parameter: 1 to 6, or 1 to 9 with dot
        // peen.
        const unsigned last = s.DotPeen() != 0 ? 9 : 6;
        for (unsigned k = 1; k <= last; ++k) {
            dot_peen_params(k);
            print_buffer(display_string);
        }
        print_buffer(" ");
    }

    // The detail pages are filled whether or not the codewords are printed.
    fill_dmx_detail_pages();

    if (s.PrintAscii() != 0)
        print_ascii_values();
    if (s.PrintCodewords() != 0) {
        const Codewords c = listed_codewords();
        print_codeword_listing(codeword_heading(), static_cast<int>(c.words.size()), c.words.data(), c.read.data(),
                               c.marks);
    }

    printer_pitch(12);
    if (s.PrintElements() != 0) {
        // The first text line is the heading and is printed emphasized.
        for (int k = 0; const char *text = modValueTextLines(k); ++k) {
            if (k == 0)
                printer_emphasized_type(1);
            print_buffer(text);
            if (k == 0)
                printer_emphasized_type(0);
        }
        // Bit 2 of PrintElements adds the clock-track details when AS9132 is reported.
        if ((s.PrintElements() & 2) != 0 && as9132_reported()) {
            print_buffer(" ");
            printer_emphasized_type(1);
            print_buffer("AS9132 Clock Track Advanced Info");
            printer_emphasized_type(0);
            const char *const headings[] = {"HORZ CLOCK TRACK", "VERT CLOCK TRACK"};
            for (int side = 0; side < 2; ++side) {
                print_buffer(headings[side]);
                const char *const kinds[] = {"Bar Widths:", "Bar Heights:"};
                for (int kind = 0; kind < 2; ++kind) {
                    print_buffer(kinds[kind]);
                    // A null result leaves only the heading for that track and kind.
                    if (const char *dots = PrepareAS9132AdvancedInfo(side, kind))
                        print_buffer(dots);
                }
            }
        }
    }
    printer_pitch(16);
    for (int i = 0; i < 4; ++i)
        print_buffer(" ");
    print_flag = 0;
}
