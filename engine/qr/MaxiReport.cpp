#include "engine/qr/MaxiReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Settings.h"
#include "engine/datamatrix/GradeLetters.h"
#include "engine/qr/MaxiVerify.h"
#include "engine/report/OutputSink.h"
#include "engine/report/LineFormat.h"
#include "engine/report/Report2D.h"
#include "engine/report/ReportText.h"

namespace {

// The report's ring-continuity line grades A only for an unbroken ring; its
// parameter letter compares below the bounds rather than at most.
int ringLineGrade(double r)
{
    return r <= 0.0000001 ? 4 : r <= 0.03 ? 3 : r <= 0.06 ? 2 : r <= 0.09 ? 1 : 0;
}

int ringParameterGrade(double r)
{
    return r < 0.00001 ? 4 : r < 0.03 ? 3 : r < 0.06 ? 2 : r < 0.09 ? 1 : 0;
}

}  // namespace

int maxiReportedGrade(const MaxiDecoder &d)
{
    const int *g = d.grades;
    const int referenceDecode = d.primaryErrors < 10 ? 4 : 0;
    return std::min({g[MAXI_OVERALL], g[MAXI_PRINT_GROWTH], referenceDecode, ringLineGrade(d.ringError),
                     ringParameterGrade(d.ringError)});
}

namespace {

const char *gradeText(int grade)
{
    static const char *const texts[5] = {"F(0.0)", "D(1.0)", "C(2.0)", "B(3.0)", "A(4.0)"};
    return texts[std::max(0, std::min(4, grade))];
}

// "<label> Grade: X(g.0)" and the report's grade lowered to it.
void gradeLine(const char *label, int grade, int &overall)
{
    char line[96];
    std::snprintf(line, sizeof line, "%s%s", label, gradeText(grade));
    print_buffer(line);
    overall = std::min(overall, grade);
}

char letterOf(int grade)
{
    return letterg(std::max(0, std::min(4, grade)));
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
    std::snprintf(display_string + 18, DISPLAY_STRING_SIZE - 18, "%s",
                  letter >= 'A' && letter <= 'C' ? "      Pass" : "      Fail");
    print_buffer(display_string);
}

void sizeLines(const MaxiDecoder &d)
{
    char line[128];
    if (d.sizeOutOfRange)
        print_buffer("Magnification/shrinkage outside of acceptable size established in technical specifications.");
    if (currentSystemSetup->MetricSystem() != 0) {
        std::snprintf(line, sizeof line, "Horizontal Size: %.1f mm, (24.0 mm to 27.0 mm allowable)", d.horizontalSize);
        print_buffer(line);
        std::snprintf(line, sizeof line, "Vertical Size: %.1f mm, (22.9 mm to 25.8 mm allowable)", d.verticalSize);
    } else {
        std::snprintf(line, sizeof line, "Horizontal Size: %.3f\", (.945\" to 1.063\" allowable)",
                      d.horizontalSize / 25.4);
        print_buffer(line);
        std::snprintf(line, sizeof line, "Vertical Size: %.3f\", (.903\" to 1.016\" allowable)", d.verticalSize / 25.4);
    }
    print_buffer(line);
    std::snprintf(line, sizeof line, "H:L Ratio: %.4f (.9556 Nominal)",
                  d.horizontalSize != 0 ? d.verticalSize / d.horizontalSize : 0.0);
    print_buffer(line);
}

}  // namespace

void print_maxi_report()
{
    if (maxiDecoder == nullptr)
        return;
    MaxiDecoder &d = *maxiDecoder;
    const Settings &s = *currentSystemSetup;
    const int *g = d.grades;
    int overall = 4;
    char line[160];

    print_buffer("Symbology: MaxiCode");
    print_buffer("Data:");
    wrap_print(d.messageText, d.messageLength);
    if (s.PrintTrad() != 0) {
        print_buffer("MaxiCode ASCII Values:");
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
        }
    }
    print_buffer(" ");
    print_buffer(" ");
    // pending: the data-detail page's ASCII values and codewords
    // (MaxiCode grading and reports).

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
    for (int a = 0; a < 3; ++a) {
        const double mm = d.axisCount[a] > 0 ? d.axisSum[a] / (8.0 * d.axisCount[a]) : 0.0;
        if (s.MetricSystem() != 0)
            std::snprintf(line, sizeof line, "Axis %d dimension: %.3f mm", a + 1, mm);
        else
            std::snprintf(line, sizeof line, "Axis %d dimension: %.1f mils", a + 1, mm * 39.3700787);
        print_buffer(line);
    }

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
    const int uecValue = std::max(0, int(100 * unused));
    parameterLine("UEC:", 1, uecValue, dmx_letter_grade(DMX_PARAM_UEC, uecValue));
    parameterLine("SC:", 2, g[MAXI_SC_VALUE], letterOf(g[MAXI_SC]));
    overall = std::min(overall, g[MAXI_SC]);
    parameterLine(" MOD:", 3, -1, letterOf(g[MAXI_MODULATION]), "a");
    parameterLine(" RM:", 3, -1, letterOf(g[MAXI_MARGIN]), "b");
    overall = std::min({overall, g[MAXI_MODULATION], g[MAXI_MARGIN]});
    // The letter of the grade's bands: a B deviation must not read F.
    parameterLine("ANU:", 4, int(100 * std::max(0.0, maxiAxialDeviation(d))), letterOf(g[MAXI_ANU]));
    parameterLine("GNU:", 5, g[MAXI_GNU_PERCENT], letterOf(g[MAXI_GNU]));
    overall = std::min({overall, g[MAXI_ANU], g[MAXI_GNU]});
    const int ringParameter = ringParameterGrade(r);
    const int fpd = std::min({g[MAXI_ORIENTATION], ringParameter, g[MAXI_RING_GROWTH]});
    parameterLine("FPD:", 6, -1, letterOf(fpd));
    overall = std::min(overall, fpd);
    parameterLine("OPG:", 7, -1, letterOf(g[MAXI_ORIENTATION]));
    parameterLine("RCG:", 8, int(100 * r), letterOf(ringParameter));
    parameterLine("RGG:", 9, int(100 * std::abs(d.ringGrowth)), letterOf(g[MAXI_RING_GROWTH]));
    parameterLine("PGG:", 10, -1, letterOf(g[MAXI_PRINT_GROWTH]));
    parameterLine("DCD:", 11, -1, d.primaryErrors < 11 ? 'A' : 'F');
    set_printer_special_chars();
    // pending: the GUI result pages and the modulation values (MaxiCode
    // grading and reports).
    d.grades[MAXI_OVERALL] = overall;
}

// pending: the MaxiCode serial record (MaxiCode grading and reports).
void send_maxi_results() {}

// pending: the MaxiCode XML entry (MaxiCode grading and reports): grades,
// quality parameters, general characteristics, ASCII values, codewords,
// modulation values.
BWXmlReport::ElementSymbolData *MaxiDecoder::XMLreport()
{
    return nullptr;
}
