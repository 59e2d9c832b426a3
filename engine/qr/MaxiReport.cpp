/*
 * Turns a finished MaxiDecoder into a printed report, GUI result pages and fields, and a serial
 * result record. Every path reads the global maxiDecoder and currentSystemSetup and does nothing
 * when there is no decoder. print_maxi_report takes the minimum over the grades it prints and
 * writes it back into grades[MAXI_OVERALL] and the ISO grade text. send_maxi_results and
 * maxiOverallLetter read that slot, so what they report depends on whether the printed report ran
 * first.
 */
#include "engine/qr/MaxiReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Settings.h"
#include "engine/datamatrix/GradeLetters.h"
#include "engine/device/SerialOutput.h"
#include "engine/qr/MaxiVerify.h"
#include "engine/report/OutputSink.h"
#include "engine/report/GuiResults.h"
#include "engine/report/LineFormat.h"
#include "engine/report/LinearReport.h"
#include "engine/report/Report2D.h"
#include "engine/report/ReportText.h"
#include "engine/report/SerialResultOutput.h"

namespace {

// The report's ring-continuity line grades A only for an unbroken ring; its
// parameter letter compares below the bounds rather than at most.
int ringLineGrade(double r)
{
    // A distinct threshold set is used for the line. Example: r = 0.03 grades 3 (B) here, since
    // the test is at most, but 2 (C) in ringParameterGrade, since its test is below. For an A, the
    // line needs r ≤ 1e-7 while the parameter needs r < 1e-5.
    return r <= 0.0000001 ? 4 : r <= 0.03 ? 3 : r <= 0.06 ? 2 : r <= 0.09 ? 1 : 0;
}

int ringParameterGrade(double r)
{
    return r < 0.00001 ? 4 : r < 0.03 ? 3 : r < 0.06 ? 2 : r < 0.09 ? 1 : 0;
}

}  // namespace

// Each axis figure is the mean centre distance divided by 8, shown as millimetres. It is
// multiplied by 39.37 for mils, and an axis with no samples shows 0. Inch sizes divide millimetres
// by 25.4.
MaxiTexts maxiTexts(const MaxiDecoder &d)
{
    const bool metric = currentSystemSetup->MetricSystem() != 0;
    MaxiTexts t;
    for (int a = 0; a < 3; ++a) {
        const double mm = d.axisCount[a] > 0 ? d.axisSum[a] / (8.0 * d.axisCount[a]) : 0.0;
        if (metric)
            std::snprintf(t.axis[a], sizeof t.axis[a], "%.3f mm", mm);
        else
            std::snprintf(t.axis[a], sizeof t.axis[a], "%.1f mils", mm * 39.3700787);
    }
    if (metric) {
        std::snprintf(t.horizontal, sizeof t.horizontal, "%.1f mm, (24.0 mm to 27.0 mm allowable)", d.horizontalSize);
        std::snprintf(t.vertical, sizeof t.vertical, "%.1f mm, (22.9 mm to 25.8 mm allowable)", d.verticalSize);
    } else {
        std::snprintf(t.horizontal, sizeof t.horizontal, "%.3f\", (.945\" to 1.063\" allowable)",
                      d.horizontalSize / 25.4);
        std::snprintf(t.vertical, sizeof t.vertical, "%.3f\", (.903\" to 1.016\" allowable)", d.verticalSize / 25.4);
    }
    std::snprintf(t.ratio, sizeof t.ratio, "%.4f (.9556 Nominal)",
                  d.horizontalSize != 0 ? d.verticalSize / d.horizontalSize : 0.0);
    return t;
}

// Fills one 3-character cell per module of the row and returns the count: 30 for even rows, 29 for
// odd ones. Each cell needs its fourth byte for snprintf's terminator.
int maxiModulationCells(const MaxiDecoder &d, int row, double centreScale, char (*cells)[4])
{
    const int last = (row & 1) != 0 ? 28 : 29;
    for (int column = 0; column <= last; ++column) {
        char *cell = cells[column];
        double v;
        if (row == 16 && column == 14) {
            // The centre is light: its share of the light range alone.
            const int range = d.rmax - d.threshold;
            // centreScale sets the full-light value. Example: threshold 100, rmax 200 and a grey
            // of 150 give half of centreScale.
            v = range != 0 ? centreScale * (d.moduleGrey[column][row] - d.threshold) / range : 0.0;
        } else if (maxiInBullseye(row, column)) {
            std::snprintf(cell, 4, "   ");
            continue;
        } else {
            v = 100 * maxiModuleModulation(d, row, column);
        }
        if (v >= 100) {
            // Any value of 100 or more prints as " **" instead of a three-digit number.
            std::snprintf(cell, 4, " **");
        } else {
            // Negatives print as 0, and a single digit gains a leading zero. For example, 7.8
            // gives "  7", which becomes " 07".
            std::snprintf(cell, 4, "%3i", v <= 0 ? 0 : int(v));
            if (cell[1] == ' ')
                cell[1] = '0';
        }
    }
    return last + 1;
}

char maxiLetter(int grade)
{
    // Grades are clamped to 0..4 first, so out-of-range values still map to F or A.
    return letterg(std::max(0, std::min(4, grade)));
}

char maxiOverallLetter(const MaxiDecoder &d)
{
    return maxiLetter(d.grades[MAXI_OVERALL]);
}

int maxiReportAperture()
{
    const Settings &s = *currentSystemSetup;
    // A MaxiAperture of -1 falls back to the general image aperture.
    return s.MaxiAperture() != -1 ? s.MaxiAperture() : s.ImageAperture();
}

int maxiReportedGrade(const MaxiDecoder &d)
{
    const int *g = d.grades;
    // The reference decode is all or nothing: A with fewer than 10 primary errors, otherwise F.
    const int referenceDecode = d.primaryErrors < 10 ? 4 : 0;
    // Unlike print_maxi_report, this takes the minimum without printing anything or storing into
    // grades.
    return std::min({g[MAXI_OVERALL], g[MAXI_PRINT_GROWTH], referenceDecode, ringLineGrade(d.ringError),
                     ringParameterGrade(d.ringError)});
}

namespace {

const char *gradeText(int grade)
{
    static const char *const texts[5] = {"F(0.0)", "D(1.0)", "C(2.0)", "B(3.0)", "A(4.0)"};
    // Clamped like maxiLetter, so the index stays within the five texts.
    return texts[std::max(0, std::min(4, grade))];
}

// "<label> Grade: X(g.0)" and the report's grade lowered to it.
void gradeLine(const char *label, int grade, int &overall)
{
    char line[96];
    std::snprintf(line, sizeof line, "%s%s", label, gradeText(grade));
    print_buffer(line);
    // Every grade line also caps the running overall grade.
    overall = std::min(overall, grade);
}

// A parameter line with its verdict; value -1 shows none, else a percent.
void parameterLine(const char *label, int number, int value, char letter, const char *sub = nullptr)
{
    print_param(display_string, label, number, value, letter, 'C', -1);
    if (sub != nullptr) {
        // "3. MOD:" reads "3a.MOD:".
        display_string[1] = *sub;
        display_string[2] = '.';
    }
    if (value >= 0)
        put_percent_column(display_string);
    // Two-digit numbers move the letter and its mark a column on.
    pad_line(display_string, 18);
    // A to C pass; D, F or any other letter prints Fail.
    std::snprintf(display_string + 18, DISPLAY_STRING_SIZE - 18, "%s",
                  letter >= 'A' && letter <= 'C' ? "      Pass" : "      Fail");
    print_buffer(display_string);
}

void sizeLines(const MaxiDecoder &d)
{
    char line[128];
    if (d.sizeOutOfRange)
        print_buffer("Magnification/shrinkage outside of acceptable size established in technical specifications.");
    const MaxiTexts t = maxiTexts(d);
    std::snprintf(line, sizeof line, "Horizontal Size: %s", t.horizontal);
    print_buffer(line);
    std::snprintf(line, sizeof line, "Vertical Size: %s", t.vertical);
    print_buffer(line);
    std::snprintf(line, sizeof line, "H:L Ratio: %s", t.ratio);
    print_buffer(line);
}

// A text and its CR LF on a result page.
void appendLine(char *page, int capacity, const char *text)
{
    AppendToPage(page, capacity, text);
    AppendToPage(page, capacity, "\r\n");
}

// A parameter field of the result record: "<percent>% <letter>".
void gradeField(char *field, int percent, char letter)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d%% %c", percent, letter);
    // The field is bounded by the size of guiResults.primary.uec whichever field is written.
    put_text(field, sizeof guiResults.primary.uec, text);
}

// The corrected codewords on the data-detail page, eight a line, two
// hexadecimal digits each, the error mark before those the correction
// changed.
void codewordPage(const MaxiDecoder &d)
{
    set_printer_special_chars();
    char *page = guiResults.dataDetail;
    AppendToPage(page, GUI_DATA_DETAIL_SIZE, "\r\n");
    AppendToPage(page, GUI_DATA_DETAIL_SIZE, "\r\nMaxiCode Codewords:\r\n");
    // Reads eight codewords per line, so the count is taken in steps of eight.
    for (int k = 0; k < MAXI_CODEWORDS; k += 8) {
        char line[40];
        for (int i = 0; i < 8; ++i) {
            char *cell = line + 4 * i;
            // Each "%4X" writes four characters plus a terminator. The next cell overwrites that
            // terminator, and the last one ends the line at byte 32.
            std::snprintf(cell, 5, "%4X", d.correctedCodewords[k + i]);
            // Codewords are six bits, so at most two hex digits appear. For example, 0x0A prints "
            // A", which becomes "  0A".
            if (cell[2] == ' ')
                cell[2] = '0';
            if (d.correctedCodewords[k + i] != d.rawCodewords[k + i])
                cell[1] = printer_err_char;
        }
        appendLine(page, GUI_DATA_DETAIL_SIZE, line);
    }
}

// The modulation values on the advanced-details page, a line per module
// row, the odd rows half a module in.
void modulationPage(const MaxiDecoder &d)
{
    char *page = guiResults.advDetails;
    AppendToPage(page, GUI_ADV_DETAILS_SIZE, "\r\nModulation Values:\r\n");
    for (int r = 0; r < MAXI_ROWS; ++r) {
        char cells[MAXI_COLUMNS][4];
        // With a centre scale of 99.9, the centre stays below the 100 that prints " **", as long
        // as its grey does not exceed rmax.
        const int count = maxiModulationCells(d, r, 99.9, cells);
        // At most 1 + 3 × 30 characters and a terminator are used, which fits in 4 × MAXI_COLUMNS.
        char line[4 * MAXI_COLUMNS] = "";
        size_t used = 0;
        if ((r & 1) != 0)
            line[used++] = ' ';
        for (int c = 0; c < count; ++c, used += 3)
            std::memcpy(line + used, cells[c], 3);
        line[used] = '\0';
        appendLine(page, GUI_ADV_DETAILS_SIZE, line);
    }
}

}  // namespace

void print_maxi_report()
{
    if (maxiDecoder == nullptr)
        return;
    MaxiDecoder &d = *maxiDecoder;
    const Settings &s = *currentSystemSetup;
    const int *g = d.grades;
    // Starts at A; each grade line and parameter below can only lower it.
    int overall = 4;
    char line[160];

    print_buffer("Symbology: MaxiCode");
    GuiComponentResult &block = guiResults.primary;
    put_text(block.symbology, sizeof block.symbology, "MaxiCode");
    put_text(block.data, sizeof block.data, d.messageText);
    block.dataLen = 0;
    print_buffer("Data:");
    wrap_print(d.messageText, d.messageLength);
    if (s.PrintTrad() != 0) {
        // The data's last line is left open for the blank line after it.
        print_nl();
        print_buffer("MaxiCode ASCII Values:");
        // Eight bytes per line, each in a four-character hex cell, padded to two digits by the
        // loop below.
        for (int k = 0; k < d.messageLength; k += 8) {
            line[0] = '\0';
            for (int i = k; i < std::min(k + 8, d.messageLength); ++i)
                std::snprintf(line + std::strlen(line), sizeof line - std::strlen(line), "%4X",
                              static_cast<unsigned char>(d.messageText[i]));
            // Every value shows two hexadecimal digits.
            for (int i = 0; line[i] != '\0'; i += 4)
                if (line[i + 2] == ' ')
                    line[i + 2] = '0';
            print_buffer(line);
            appendLine(guiResults.dataDetail, GUI_DATA_DETAIL_SIZE, line);
        }
    }
    print_buffer(" ");
    print_buffer(" ");
    if (s.PrintCodewords() != 0)
        codewordPage(d);

    gradeLine("Reference Decode Grade: ", d.primaryErrors < 10 ? 4 : 0, overall);
    std::snprintf(line, sizeof line, "Errors in orientation pattern: %d", d.orientationErrors);
    print_buffer(line);
    gradeLine("Orientation pattern error grade: ", g[MAXI_ORIENTATION], overall);
    std::snprintf(line, sizeof line, "Error percentage of the most damaged ring: %f", d.ringError);
    print_buffer(line);
    const double r = d.ringError;
    gradeLine("Ring Continuity Grade: ", ringLineGrade(r), overall);
    std::snprintf(line, sizeof line, "%s %f", "Ring growth: ", d.ringGrowth);
    print_buffer(line);
    gradeLine("Ring growth Grade: ", g[MAXI_RING_GROWTH], overall);
    // Without isolated modules, print growth grades A. A print-growth grade of 0 drops the overall
    // to F without printing a grade line.
    if (d.noIsolatedModules) {
        print_buffer("No isolated black modules found.");
        gradeLine("Print Growth Grade: ", 4, overall);
    } else {
        std::snprintf(line, sizeof line, "%s %f", "Print growth rating; percentage of maximum allowed: ",
                      d.printGrowth);
        print_buffer(line);
        if (g[MAXI_PRINT_GROWTH] > 0)
            gradeLine("Print Growth Grade: ", g[MAXI_PRINT_GROWTH], overall);
        else
            overall = 0;
    }

    print_buffer("General Characteristics:");
    print_buffer("Axial dimension");
    const MaxiTexts texts = maxiTexts(d);
    for (int a = 0; a < 3; ++a) {
        std::snprintf(line, sizeof line, "Axis %d dimension: %s", a + 1, texts.axis[a]);
        print_buffer(line);
    }

    // Same rule as makecharstreams: each secondary half corrects 14 codewords in mode 5 and 10
    // otherwise. The budgets print doubled. For example, 3 errors in mode 5 leave an unused budget
    // of 2 × (14 - 3) = 22.
    const int t = d.mode == 5 ? 14 : 10;
    const double unused = maxiUnusedCorrection(d);
    if (s.PrintSecurity() != 0) {
        print_buffer("---Unused Error Correction---");
        const int halves[2] = {d.evenErrors, d.oddErrors};
        std::snprintf(line, sizeof line, "Mode: %u", unsigned(d.mode));
        print_buffer(line);
        print_buffer("High priority EC budget: 10");
        std::snprintf(line, sizeof line, "High priority Errors: %u", unsigned(d.primaryErrors));
        print_buffer(line);
        // Example: 2 primary errors leave 2 × (5 - 2) = 6.
        std::snprintf(line, sizeof line, "Unused EC budget: %u", unsigned(2 * (5 - d.primaryErrors)));
        print_buffer(line);
        for (int h = 0; h < 2; ++h) {
            std::snprintf(line, sizeof line, "Low priority ch%d EC budget: %u", h + 1, unsigned(2 * t));
            print_buffer(line);
            std::snprintf(line, sizeof line, "Low priority ch%d Errors: %u", h + 1, unsigned(halves[h]));
            print_buffer(line);
            std::snprintf(line, sizeof line, "Unused ch%d EC budget: %u", h + 1, unsigned(2 * (t - halves[h])));
            print_buffer(line);
        }
    }
    std::snprintf(line, sizeof line, "Min overall UEC: %d%%", int(100 * unused));
    print_buffer(line);
    gradeLine("Unused Error Correction Grade: ", g[MAXI_UEC], overall);
    if (d.structuredAppend) {
        print_buffer("Symbol is part of a structured appended series.");
        std::snprintf(line, sizeof line, "Symbol number %i of %i.", d.appendPosition, d.appendTotal);
        print_buffer(line);
    } else {
        print_buffer("Symbol is not part of a structured appended series.");
    }
    sizeLines(d);

    print_buffer("Print Quality Parameters:");
    print_buffer("ISO15415 Quality parameters");
    // Negative fractions are clamped to 0. The field below rounds while the line truncates, so
    // 0.476 shows 47 on the line but 48% in the field, both with the letter of 47.
    const int uecValue = std::max(0, int(100 * unused));
    parameterLine("UEC:", 1, uecValue, dmx_letter_grade(DMX_PARAM_UEC, uecValue));
    gradeField(block.uec, std::max(0, int(std::lround(100 * unused))), dmx_letter_grade(DMX_PARAM_UEC, uecValue));
    parameterLine("SC:", 2, g[MAXI_SC_VALUE], maxiLetter(g[MAXI_SC]));
    gradeField(block.sc, g[MAXI_SC_VALUE], maxiLetter(g[MAXI_SC]));
    overall = std::min(overall, g[MAXI_SC]);
    parameterLine(" MOD:", 3, -1, maxiLetter(g[MAXI_MODULATION]), "a");
    parameterLine(" RM:", 3, -1, maxiLetter(g[MAXI_MARGIN]), "b");
    overall = std::min({overall, g[MAXI_MODULATION], g[MAXI_MARGIN]});
    // The letter of the grade's bands: a B deviation must not read F.
    parameterLine("ANU:", 4, int(100 * std::max(0.0, maxiAxialDeviation(d))), maxiLetter(g[MAXI_ANU]));
    gradeField(block.anu, g[MAXI_ANU_PERCENT], maxiLetter(g[MAXI_ANU]));
    parameterLine("GNU:", 5, g[MAXI_GNU_PERCENT], maxiLetter(g[MAXI_GNU]));
    gradeField(block.gnu, g[MAXI_GNU_PERCENT], maxiLetter(g[MAXI_GNU]));
    overall = std::min({overall, g[MAXI_ANU], g[MAXI_GNU]});
    const int ringParameter = ringParameterGrade(r);
    // Fixed pattern damage takes the lowest of orientation, ring continuity (parameter bands) and
    // ring growth.
    const int fpd = std::min({g[MAXI_ORIENTATION], ringParameter, g[MAXI_RING_GROWTH]});
    parameterLine("FPD:", 6, -1, maxiLetter(fpd));
    std::snprintf(block.fpd, sizeof block.fpd, "%c", maxiLetter(fpd));
    overall = std::min(overall, fpd);
    parameterLine("OPG:", 7, -1, maxiLetter(g[MAXI_ORIENTATION]));
    parameterLine("RCG:", 8, int(100 * r), maxiLetter(ringParameter));
    parameterLine("RGG:", 9, int(100 * std::abs(d.ringGrowth)), maxiLetter(g[MAXI_RING_GROWTH]));
    parameterLine("PGG:", 10, -1, maxiLetter(g[MAXI_PRINT_GROWTH]));
    // DCD passes with fewer than 11 primary errors.
    parameterLine("DCD:", 11, -1, d.primaryErrors < 11 ? 'A' : 'F');
    set_printer_special_chars();
    if (s.PrintElements() != 0)
        modulationPage(d);
    // Written back so that maxiOverallLetter, and any serial record sent afterwards, carry this
    // report's overall grade.
    d.grades[MAXI_OVERALL] = overall;
    std::snprintf(guiResults.iso15415Grade, sizeof guiResults.iso15415Grade, "%c(%d.%d)", maxiOverallLetter(d),
                  std::max(0, overall), 0);
}

void send_maxi_results()
{
    if (maxiDecoder == nullptr)
        return;
    using namespace serial_record;
    const MaxiDecoder &d = *maxiDecoder;
    const Settings &s = *currentSystemSetup;
    const int *g = d.grades;
    char field[160];
    send_field("Symbology: MaxiCode");
    // The length in brackets precedes the raw message bytes, so the receiver knows how many to
    // take even if they include separators.
    std::snprintf(field, sizeof field, "Data:[%d]", d.messageLength);
    send(field);
    if (d.messageLength > 0)
        rs232_send(d.messageText, d.messageLength);
    send(", ");
    if (s.PrintAve() != 0) {
        std::snprintf(field, sizeof field, "Overall %s Grade: %c", s.NewGrade() != 0 ? "ISO29158" : "ISO15415",
                      maxiOverallLetter(d));
        send(field);
        const int aperture = s.NewGrade() != 0 ? s.StickSize() : maxiReportAperture();
        // (aperture + 5) / 10 rounds to the nearest ten. For example, 127 prints as 13.
        std::snprintf(field, sizeof field, "(%d.%d/%02d/%d%s", std::max(0, g[MAXI_OVERALL]), 0, (aperture + 5) / 10,
                      s.Wavelength(), s.SpecularMode() != 0 ? "/90) " : ") ");
        send_field(field);
    }
    send(" Matrix Size: 33x30(hexagonal),");
    send(" Sec Level: Enhanced,");
    send(" Sec CWs: 10,");
    send(" Budget: 10,");
    send(" Data Error Correction Percent Budget: 50%,");
    std::snprintf(field, sizeof field, " Data Error Capacity Used: %i,", 2 * d.primaryErrors);
    send(field);
    // Example: 2 primary errors give 100 × 2 × 3 / 10 = 60%.
    std::snprintf(field, sizeof field, " Data UEC: %i%%(%c),", int(std::lround(100 * 2.0 * (5 - d.primaryErrors) / 10)),
                  maxiLetter(g[MAXI_UEC]));
    send(field);
    send(" Image: Black on white,");
    const struct {
        const char *label;
        int value;  // -1: none
        MaxiGrade grade;
    } lines[] = {{"1.UEC:", g[MAXI_UEC_PERCENT], MAXI_UEC},   {"2.SC: ", g[MAXI_SC_VALUE], MAXI_SC},
                 {"3a.MOD:", -1, MAXI_MODULATION},              {"3b.RM: ", -1, MAXI_MARGIN},
                 {"4.ANU:", g[MAXI_ANU_PERCENT], MAXI_ANU},     {"5.GNU:", g[MAXI_GNU_PERCENT], MAXI_GNU},
                 {"6.FPD:", -1, MAXI_FPD},                      {"7.OPD:", -1, MAXI_ORIENTATION},
                 {"8.RCG:", -1, MAXI_RING_CONTINUITY},          {"9.RGG:", -1, MAXI_RING_GROWTH},
                 {"10.DECODE:", -1, MAXI_DECODE}};
    for (const auto &l : lines) {
        const char letter = maxiLetter(g[l.grade]);
        // A value of -1 prints the letter alone, with narrower spacing for the longer DECODE
        // label.
        if (l.value >= 0)
            std::snprintf(field, sizeof field, "%s    %3i%% %c,", l.label, l.value, letter);
        else if (l.grade == MAXI_DECODE)
            std::snprintf(field, sizeof field, "%s      %c,", l.label, letter);
        else
            std::snprintf(field, sizeof field, "%s         %c,", l.label, letter);
        send(field);
    }
    send_date_time(", ");
    send_references();
    send_firmware(40);
}

