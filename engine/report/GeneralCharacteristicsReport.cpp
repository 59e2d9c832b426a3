/*
 * Prints the general characteristics and traditional parameters of the current symbol and draws
 * its scan reflectance profile. print_general_info_report first adds the UPC/EAN tolerance for
 * codes 1 to 4 and runs the element tables unprinted with doTradParams set, so the statistics in
 * trad_profile are filled before any value is read from them. PCS, nominal X, ratio, aspect ratio
 * and tolerance are then derived on demand from trad_profile and the accumulator's average
 * profile. general_info_text_lines and trad_text_lines give the same values one line type at a
 * time, with null past the last. traditional_verdict holds the pass rule, and print_srp renders
 * the plot into a bit-image frame.
 */
#include "engine/report/GeneralCharacteristicsReport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "QuilmarkCore/CalibrationMeasures.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/Settings.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/Gs1BitFields.h"
#include "engine/linear/Digitiser.h"
#include "engine/linear/LinearReportServices.h"
#include "engine/linear/NumericHelpers.h"
#include "engine/linear/SymbologyTable.h"
#include "engine/linear/TraditionalMeasures.h"
#include "engine/report/BitImage.h"
#include "engine/report/ElementWidthReport.h"
#include "engine/report/LineFormat.h"
#include "engine/report/OutputSink.h"
#include "engine/report/ReportText.h"
#include "engine/linear/DataBar.h"
#include "engine/linear/DataBarExpanded.h"
#include "engine/stacked/DataBarFlows.h"
#include "engine/stacked/Pdf417Decoder.h"
#include "engine/stacked/StackedPasses.h"
#include "engine/stacked/StackedReportServices.h"

namespace {

// PCS in tenths of a percent; a value at or below this fails the contrast.
constexpr int kPcsPassLimit = 750;

bool metric()
{
    return currentSystemSetup->MetricSystem() != 0;
}

// Codes whose tolerance average traditional_verdict converts with count_to_mil. trad_text_lines
// prints a zero tolerance for every other code.
bool trad_codes(int symbology)
{
    return symbology >= 5 && symbology <= 9;
}

bool ratio_codes(int symbology)
{
    return symbology == 5 || symbology == 7 || symbology == 8;
}

// Nominal X of a symbology in tenths of a mil; -1 when it has none.
int nominal_x(int symbology)
{
    // DataBar codes 12, 14 and 13 have their own nominals, and codes 5-10 and 15-17 use the
    // traditional module average. Codes 1-4, 11 and 0 have none.
    if (symbology == 12 || symbology == 14)
        return rss_nominal();
    if (symbology == 13)
        return rss14L_nominal();
    if ((symbology >= 5 && symbology <= 10) || (symbology >= 15 && symbology <= 17))
        return trad_module_width();
    return -1;
}

// "%s = %ld.%ld" of a value in tenths.
void tenths_line(char *line, const char *label, long tenths)
{
    // The remainder is taken as absolute, so -15 prints as -1.5 and 25 as 2.5.
    std::snprintf(line, DISPLAY_STRING_SIZE, "%s = %ld.%ld", label, tenths / 10, std::labs(tenths % 10));
}

void print_decodable_height(const char *label, int first, int last)
{
    // Either end at -1 means no decodable scan range, so the line is left out.
    if (first == -1 || last == -1)
        return;
    std::snprintf(display_string, DISPLAY_STRING_SIZE, "%s: %.1f %s", label,
                  static_cast<double>(GetDecodableSymbolHeight(first, last)), metric() ? "um" : "MILS");
    print_buffer(display_string);
}

// Draws one sample step as two vertical half runs, so the trace stays
// continuous.
void srp_step(unsigned x, int from, int to, int pen)
{
    // From 10 to 20 the midpoint is 15: column x gets rows 10-15 and column x + 1 gets rows 15-20.
    const int low = from < to ? from : to;
    const int high = from < to ? to : from;
    const int middle = (low + high) / 2;
    for (int y = low; y <= middle; ++y)
        image_bit(x, static_cast<unsigned>(y), 1, pen, 0);
    for (int y = middle; y <= high; ++y)
        image_bit(x + 1, static_cast<unsigned>(y), 1, pen, 0);
}

// Code whose compression mode line is printed.
constexpr int kSymbologyComponent = 17;

}  // namespace

int print_contrast_signal(const ANSI_Accum *accum)
{
    if (accum == nullptr)
        return 0;
    // Light (max) and dark (min) reflectance percentages. PCS is (rl - rd) / rl in tenths of a
    // percent, rounded: 80 and 10 give (70000 + 40) / 80 = 875, read as 87.5 %.
    const int rl = accum->average_profile.rmax_percent;
    const int rd = accum->average_profile.rmin_percent;
    // A zero light reflectance gives a PCS of 0 instead of a division by zero.
    if (rl == 0)
        return 0;
    return ((rl - rd) * 1000 + rl / 2) / rl;
}

int trad_module_width()
{
    if (trad_profile == nullptr || trad_profile->nominal_count <= 0)
        return 0;
    const int count = trad_profile->nominal_count;
    // Rounded average of the nominal counts, converted with count_to_mil and made positive; 0
    // without samples.
    return std::abs(count_to_mil((trad_profile->nominal_sum + count / 2) / count));
}

int pdf_aspect_ratio()
{
    // The aspect ratio applies only to a decoded PDF417 with c_detected clear. -1 tells callers to
    // print not applicable.
    if (p_decoded == 0 || c_detected != 0 || trad_profile == nullptr)
        return -1;
    const int x = trad_module_width();
    if (x == 0 || numrows <= 0)
        return -1;
    // Total height over rows times module width, which callers read in tenths.
    return lint_div(pdf_total_height, x * numrows);
}

int trad_average_ratio()
{
    if (trad_profile == nullptr || trad_profile->ratio_count <= 0)
        return 0;
    const int count = trad_profile->ratio_count;
    // Rounded average ratio in tenths: a sum of 75 over 3 samples gives (75 + 1) / 3 = 25, printed
    // as 2.5.
    return (trad_profile->ratio_sum + count / 2) / count;
}

int trad_tolerance_mils()
{
    if (trad_profile == nullptr)
        return count_to_mil(0);
    return count_to_mil(lint_div(trad_profile->tolerance_sum, trad_profile->tolerance_count) / 100);
}

void format_nominal_x(char *line, const char *label, int tenthsOfMil)
{
    if (metric()) {
        // Tenths of a mil times 25.4 give hundredths of a micrometre: 130 becomes 33020, printed
        // as 330.20 um. Imperial units print 130 as 13.0 mil.
        const long hundredths = static_cast<long>(tenthsOfMil) * 254;
        std::snprintf(line, DISPLAY_STRING_SIZE, "%s = %ld.%02ld um", label, hundredths / 100, hundredths % 100);
    } else {
        std::snprintf(line, DISPLAY_STRING_SIZE, "%s = %d.%d mil", label, tenthsOfMil / 10, tenthsOfMil % 10);
    }
}

bool traditional_verdict(const ANSI_Accum *accum, int symbology, TradVerdict *v)
{
    // No tolerance samples, or a code outside 1 to 9, give no verdict; the traditional report then
    // prints only its blank lines.
    if (trad_profile == nullptr || trad_profile->tolerance_count <= 0 || symbology < 1 || symbology > 9)
        return false;
    // Codes 5-9 keep the averaged tolerance in counts and convert it here. Codes 1-4 use the
    // average as it stands.
    int t = lint_div(trad_profile->tolerance_sum, trad_profile->tolerance_count) / 100;
    if (trad_codes(symbology))
        t = count_to_mil(t);
    v->tolerance = t;
    // A zero tolerance or an empty statistic reads 0 rather than dividing.
    v->growth = t != 0 ? static_cast<double>(trad_profile->max_positive_deviation) / t : 0.0;
    // With tolerance 40, a largest growth of 20 gives 0.5, printed as 50 %. A largest reduction of
    // -40 gives -1.0, which fails.
    v->reduction = t != 0 ? static_cast<double>(trad_profile->max_negative_deviation) / t : 0.0;
    const int moduleCount = trad_profile->nominal_count;
    // Module from the truncated average nominal count. Without samples it is 0, which also zeroes
    // the deviation percentage.
    const int module = moduleCount > 0 ? count_to_mil(trad_profile->nominal_sum / moduleCount) : 0;
    const int deviations = trad_profile->deviation_count;
    // Average deviation as a truncated percentage of the module.
    v->deviationPercent =
        deviations > 0 && module != 0
            ? static_cast<long>(static_cast<double>(trad_profile->deviation_sum) / deviations / module * 100.0)
            : 0;
    v->pcs = print_contrast_signal(accum);
    // One rule for the printed and the XML report: an element that grew or
    // shrank by the whole tolerance fails, and so does a PCS of 75.0 %.
    v->widthFailure = v->growth >= 1.0 || v->reduction <= -1.0;
    v->pcsFailure = v->pcs <= kPcsPassLimit;
    v->pass = !v->widthFailure && !v->pcsFailure;
    return true;
}

char *general_info_text_lines(int type, int magnificationArg)
{
    // Line types 0 to 5; any other type returns null.
    const ANSI_Accum *a = qm.current_accum;
    const int symbology = a != nullptr ? a->symbology : 0;
    switch (type) {
    case 0: {
        // The text of bwg_string(1) is kept before bwg_string(0) runs. display_string is then
        // padded to nine columns, and the kept text, minus its first five characters, goes in from
        // column 9: a 12-character text adds its last 7.
        char kept[DISPLAY_STRING_SIZE];
        std::snprintf(kept, sizeof kept, "%s", bwg_string(1));
        bwg_string(0);
        pad_line(display_string, 9);
        const size_t keptLength = std::strlen(kept);
        const size_t tail = keptLength > 5 ? keptLength - 5 : 0;
        // room leaves space for the terminator after column 9.
        const size_t room = DISPLAY_STRING_SIZE - 10;
        const size_t copied = tail < room ? tail : room;
        std::memcpy(display_string + 9, kept + keptLength - tail, copied);
        display_string[9 + copied] = '\0';
        break;
    }
    case 1: {
        const int pcs = print_contrast_signal(a);
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "PCS = %d.%d%%", pcs / 10, pcs % 10);
        break;
    }
    case 2: {
        const int dark = a != nullptr ? a->average_profile.max_bar_percent : 0;
        const int light = a != nullptr ? a->average_profile.min_space_percent : 0;
        // MRD is the lowest space reflectance minus the highest bar reflectance, cut at 20
        // characters. When the bars are not darker than the spaces, the line reads zero.
        if (dark < light) {
            std::snprintf(display_string, DISPLAY_STRING_SIZE, "MRD = %d%% (%d-%d)", light - dark, light, dark);
            display_string[20] = '\0';
        } else {
            std::snprintf(display_string, DISPLAY_STRING_SIZE, "MRD = 0%% (0-0)");
        }
        break;
    }
    case 3: {
        // For codes 1 to 4, mag_string fills the line with the magnification in place of an X
        // dimension.
        if (symbology >= 1 && symbology <= 4) {
            mag_string(magnificationArg);
            break;
        }
        const int x = nominal_x(symbology);
        if (x < 0)
            na_string("X Dim:", 1);
        else
            format_nominal_x(display_string, "Nominal X Dim", x);
        break;
    }
    case 4:
        if (ratio_codes(symbology)) {
            const int ratio = trad_average_ratio();
            std::snprintf(display_string, DISPLAY_STRING_SIZE, "Ratio: %d.%d", ratio / 10, ratio % 10);
        } else if (symbology == 15 && pdf_aspect_ratio() >= 0) {
            const int ratio = pdf_aspect_ratio();
            std::snprintf(display_string, DISPLAY_STRING_SIZE, "Aspect Ratio = %d.%d", ratio / 10, ratio % 10);
        } else if (symbology == 15) {
            na_string("Aspect Ratio:", 2);
        } else {
            na_string("Ratio:", 2);
        }
        break;
    case 5: {
        const Settings &s = *currentSystemSetup;
        // The line shows only when either mode is on. With both off and send_flag set, it reads
        // not applicable.
        if (s.NegativeMode() != 0 || s.InvertImage() != 0)
            std::snprintf(display_string, DISPLAY_STRING_SIZE, "Negative:%d, Invert:%d", s.NegativeMode(),
                          s.InvertImage());
        else if (send_flag != 0)
            std::snprintf(display_string, DISPLAY_STRING_SIZE, "Negative/Invert: Not Applicable");
        break;
    }
    default:
        return nullptr;
    }
    return display_string;
}

const char *section_grade_text(char *out, size_t size, int section)
{
    const int g = show_section_grade(section);
    // g is the grade in tenths, and the letter comes from the rounded grade: 35 gives the letter
    // for 4 with the text (3.5).
    std::snprintf(out, size, "%c(%d.%d)", grade_letter((g + 5) / 10), g / 10, g % 10);
    return out;
}

void print_general_info_report(ANSI_Accum *accum, int magnificationArg)
{
    if (accum == nullptr)
        return;
    const Settings &s = *currentSystemSetup;
    const int code = accum->symbology;
    // The element lines run with print 0 and doTradParams at 1, so their deviations fill the
    // traditional statistics after the UPC/EAN tolerance goes in. doTradParams is cleared before
    // any printing starts.
    doTradParams = 1;
    if (code >= 1 && code <= 4)
        CalculateUPCTols(0, magnificationArg);
    print_report_elements(&qm, 0, magnificationArg, 0);
    doTradParams = 0;

    printer_emphasized_type(1);
    if (s.PrintTrad() != 0) {
        print_buffer("General Characteristics");
        print_buffer("and Traditional Parameters:");
    } else {
        print_buffer("General Characteristics:");
    }
    printer_emphasized_type(0);

    // RssEnabled bit 0 selects the RSS names over the GS1 DataBar ones.
    const bool oldNames = (s.RssEnabled() & 1) != 0;
    if (code == 12 || code == 13 || code == 14) {
        char grade[32];
        if (code == 12 && stacked != 0) {
            print_buffer(oldNames ? "RSS14 is STACKED" : "GS1 DataBar is STACKED");
            std::snprintf(display_string, DISPLAY_STRING_SIZE, "   Top Row Grade: %s",
                          section_grade_text(grade, sizeof grade, 0));
            print_buffer(display_string);
            std::snprintf(display_string, DISPLAY_STRING_SIZE, "   Bottom Row Grade: %s",
                          section_grade_text(grade, sizeof grade, 1));
            print_buffer(display_string);
        } else if (code == 12) {
            print_buffer(oldNames ? "RSS14 is NOT STACKED\n" : "GS1 DataBar is NOT STACKED\n");
        }
        if (code == 14 && stacked != 0) {
            print_buffer(oldNames ? "RSSE is STACKED" : "GS1 DataBar Expanded is STACKED");
            // Expanded rows print 1-based and grade sections 0 to NumERows() - 1.
            for (int row = 1; row <= NumERows(); ++row) {
                std::snprintf(display_string, DISPLAY_STRING_SIZE, "   Row %d Grade: %s", row,
                              section_grade_text(grade, sizeof grade, row - 1));
                print_buffer(display_string);
            }
        } else if (code == 14) {
            print_buffer(oldNames ? "RSSE is NOT STACKED\n" : "GS1 DataBar Expanded is NOT STACKED\n");
        }
        const char *flag = supplementFlag != 0 ? "ON" : "OFF";
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "%s Link Flag is %s", oldNames ? "RSS" : "GS1 DataBar",
                      flag);
        print_buffer(display_string);
    }
    if (code == kSymbologyComponent) {
        const int mode = u2d_compression_mode;
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "Compression Mode=%d (%s)", mode,
                      compression_mode_name(mode));
        print_buffer(display_string);
    }
    // The truncated PDF417 note prints at pitch 12, then pitch goes back to 16.
    if (p_detected != 0 && truncated != 0) {
        print_buffer("PDF is Truncated.");
        print_buffer("(no Right Stop Character)");
        printer_pitch(12);
        print_buffer("Note: Grade assumes no stop char printed");
        print_buffer("      and if not, grade should be F");
        printer_pitch(16);
    }
    if (p_decoded != 0 && c_detected == 0) {
        if (macroPDFControlBlock != 0) {
            print_buffer("Macro PDF417 Ctrl Blk Detected");
            std::snprintf(display_string, DISPLAY_STRING_SIZE, "Segment Index:%s",
                          segmentIndex != nullptr ? segmentIndex : "");
            print_buffer(display_string);
            std::snprintf(display_string, DISPLAY_STRING_SIZE, "File ID:%s", fileID != nullptr ? fileID : "");
            print_buffer(display_string);
        }
        if (trad_profile != nullptr) {
            const int ratio = pdf_aspect_ratio();
            if (ratio >= 0)
                std::snprintf(display_string, DISPLAY_STRING_SIZE, "Aspect Ratio = %d.%d", ratio / 10, ratio % 10);
            else
                std::snprintf(display_string, DISPLAY_STRING_SIZE, "Aspect Ratio: not applicable.");
            print_buffer(display_string);
        }
    }

    char line[DISPLAY_STRING_SIZE];
    std::snprintf(line, sizeof line, "%s", bwg_string(0));
    print_buffer(line);
    std::snprintf(line, sizeof line, "%s", bwg_string(1));
    print_buffer(line);

    if (code >= 1 && code <= 4) {
        const int m = mag_string(magnificationArg);
        print_buffer(display_string);
        // Codes 1 and 2 use 130 and codes 3 and 4 use 132, scaled by m / 100: m 100 with code 3
        // gives 132, printed as 13.2 mil.
        const int x = m * (code <= 2 ? 130 : 132) / 100;
        format_nominal_x(display_string, "Nominal X Dim", x);
        print_buffer(display_string);
    } else if (code != 0 && code != 11) {
        const int x = nominal_x(code);
        if (x >= 0) {
            format_nominal_x(display_string, "Nominal X Dim", x);
            print_buffer(display_string);
        }
    }
    // PCS and MRD lines print only when traditional parameters are printed.
    if (s.PrintTrad() != 0) {
        print_buffer(general_info_text_lines(1, magnificationArg));
        print_buffer(general_info_text_lines(2, magnificationArg));
    }
    if (ratio_codes(code)) {
        tenths_line(display_string, "Ratio", trad_average_ratio());
        print_buffer(display_string);
    }
    if (s.InvertImage() != 0)
        print_buffer("Bars & Spaces are Inverted");
    // Inspection zone height for linear codes 1-9 and DataBar codes 12-14.
    if ((code >= 1 && code <= 9) || (code >= 12 && code <= 14)) {
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "Inspection Zone Height: %d %s", GetIspectionZone(),
                      metric() ? "um" : "MILS");
        print_buffer(display_string);
    }
    // Decodable heights print only with linear auto-detect on, and each one skips itself without a
    // scan range.
    if (s.LinearAutoDetect() != 0 && code >= 1 && code <= 9) {
        print_decodable_height("Decodable Symbol Height", accum->first_decode_scan, accum->last_decode_scan);
        print_decodable_height("Decodable Supplement Symbol Height", accum->addon_first_decode_scan,
                               accum->addon_last_decode_scan);
    }
    print_buffer(" ");
}

char *trad_text_lines(int type)
{
    // Reads the decoded symbology, not the accumulator's.
    const int code = symbology_decoded;
    if (type == 0) {
        const char *unit = metric() ? "um" : "mil";
        if (!trad_codes(code)) {
            std::snprintf(display_string, DISPLAY_STRING_SIZE, "Traditional Tol: 0.0 %s", unit);
        } else if (metric()) {
            const long t = static_cast<long>(trad_tolerance_mils()) * 254;
            std::snprintf(display_string, DISPLAY_STRING_SIZE, "Traditional Tol: %ld.%02ld um", t / 100,
                          std::labs(t % 100));
        } else {
            const int t = trad_tolerance_mils();
            std::snprintf(display_string, DISPLAY_STRING_SIZE, "Traditional Tol: %d.%d mil", t / 10, std::abs(t % 10));
        }
        return display_string;
    }
    if (type == 1) {
        // 0 when nothing is decoded or no profile exists.
        const int out = code != 0 && trad_profile != nullptr ? trad_profile->els_out_of_tolerance : 0;
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "#Els Out of Traditional Tols: %d", out);
        return display_string;
    }
    return nullptr;
}

void print_traditional_report(ANSI_Accum *accum)
{
    TradVerdict v{};
    if (accum != nullptr && traditional_verdict(accum, accum->symbology, &v)) {
        const int passGrade = static_cast<int>(currentSystemSetup->NumericPassGrade());
        // In spec needs the traditional pass and an average scan grade of at least the numeric
        // pass grade.
        const bool inSpec = v.pass && accum->average_profile.scan_grade >= passGrade;
        print_buffer(v.pass ? "Traditional Params: Pass" : "Traditional Params: Fail");
        if (metric()) {
            const long t = static_cast<long>(v.tolerance) * 254;
            std::snprintf(display_string, DISPLAY_STRING_SIZE, "Traditional Tol = %ld.%02ld um", t / 100,
                          std::labs(t % 100));
        } else {
            std::snprintf(display_string, DISPLAY_STRING_SIZE, "Traditional Tol = %d.%d mil", v.tolerance / 10,
                          std::abs(v.tolerance % 10));
        }
        print_buffer(display_string);
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "Avg Bar/Space Deviation = %ld%%", v.deviationPercent);
        print_buffer(display_string);
        // Growth and reduction print as truncated percentages of the tolerance.
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "Max Bar/Space Growth = %ld%%",
                      static_cast<long>(v.growth * 100));
        print_buffer(display_string);
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "Max Bar/Space Reduction = %ld%%",
                      static_cast<long>(v.reduction * 100));
        print_buffer(display_string);
        const int out = trad_profile->els_out_of_tolerance;
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "#Els Out of Traditional Tols: %d", out);
        print_buffer(display_string);
        if (out != 0)
            print_buffer("TOLERANCE ERROR!");
        print_buffer(inSpec ? "SYMBOL IN SPEC" : "SYMBOL OUT OF SPEC");
    }
    // Two blank lines end the section whether or not a verdict printed.
    print_buffer("");
    print_buffer("");
}

void print_srp(const ANSI_Profile *profile)
{
    const Settings &s = *currentSystemSetup;
    // With SRP printing off, or without a plot, nothing is drawn.
    if (s.PrintReportSrp() == 0 || profile == nullptr || profile->plot == nullptr)
        return;
    const ScanPlot &plot = *profile->plot;
    const int first = plot.first_element;
    const int last = plot.last_element;
    // The edge range must lie inside the plot's edge arrays and hold at least one element.
    if (first < 0 || last < first || last >= ANSI_PLOT_EDGES || last < 1)
        return;
    const bool quimaster = s.QuiMaster() != 0;
    // QuiMaster mode leaves 600 samples before the first edge and 850 after the last; otherwise it
    // is 100 and 100.
    const int lead = quimaster ? 600 : 100;
    // Edge positions are fixed point; shifting by precision_bits gives the sample index.
    auto end_of = [&](int element) { return plot.edge_positions[element] >> precision_bits; };
    int start = end_of(first) - lead;
    if (start < 0)
        start = 0;
    const int width = end_of(last - 1) - start + (quimaster ? 850 : 100);
    if (width <= 0)
        return;
    const bool receipt = s.PrinterType() == PRINTER_TYPE_RECEIPT;
    // The logical frame is width by 512. A receipt printer gets a fifth of the width at 200 rows
    // and draws with pen 0; other printers get full size and pen 1. A failed frame_set prints
    // nothing.
    frame_logical(static_cast<unsigned>(width), 512);
    if (!(receipt ? frame_set(width / 5, 200) : frame_set(width, 512)))
        return;
    const int pen = receipt ? 0 : 1;
    // The motorised scanner placed every edge at the line's own threshold,
    // which its first edge carries.
    const int threshold = plot.edge_thresholds[0] * 2;
    int x = 0;
    // The trace starts from the sample at start, clamped to the last sample.
    int previous = plot.samples[start < ANSI_PLOT_SAMPLES ? start : ANSI_PLOT_SAMPLES - 1];
    int from = start;
    for (int i = 0; i <= last - first; ++i) {
        // Samples are drawn from the previous edge up to this element's edge. The final element is
        // cut to lead samples when it spans more than 99.
        int to = end_of(first + i);
        if (i == last - first && to - from > 99)
            to = from + lead;
        // Odd elements get a solid band on rows 0-24.
        const bool band = (i & 1) != 0;
        const int elementStart = x;
        for (int sample = from; sample < to && sample < ANSI_PLOT_SAMPLES; ++sample, ++x) {
            const int value = plot.samples[sample] * 2;
            srp_step(static_cast<unsigned>(x), previous, value, pen);
            previous = value;
            // QuiMaster dashes the threshold line, drawing 20 of every 50 columns.
            if (quimaster && x % 50 < 20)
                image_bit(static_cast<unsigned>(x), static_cast<unsigned>(threshold), 1, pen, 0);
            if (band)
                for (int y = 0; y < 25; ++y)
                    image_bit(static_cast<unsigned>(x), static_cast<unsigned>(y), 1, pen, 0);
        }
        const int element = first + i;
        // The worst defect element, the worst_ec_element and the element before it are bracketed
        // by ticks on rows 256-274 at both ends and joined on row 275.
        const bool marked = element == plot.worst_defect_element || element == plot.worst_ec_element ||
                            element + 1 == plot.worst_ec_element;
        if (marked) {
            for (int y = 256; y <= 274; ++y) {
                image_bit(static_cast<unsigned>(elementStart), static_cast<unsigned>(y), 1, pen, 0);
                image_bit(static_cast<unsigned>(x), static_cast<unsigned>(y), 1, pen, 0);
            }
            for (int at = elementStart; at <= x; ++at)
                image_bit(static_cast<unsigned>(at), 275, 1, pen, 0);
        }
        // QuiMaster marks the next edge's threshold with a short line from 10 columns before x to
        // 8 after it.
        if (quimaster && element + 1 < ANSI_PLOT_EDGES) {
            const int level = plot.edge_thresholds[element + 1] * 2;
            for (int at = x > 10 ? x - 10 : 0; at <= x + 8; ++at)
                image_bit(static_cast<unsigned>(at), static_cast<unsigned>(level), 1, pen, 0);
        }
        // The next element starts at this element's unclipped edge.
        from = end_of(first + i);
    }
    printer_emphasized_type(1);
    print_buffer("Scan Reflectance Profile");
    printer_emphasized_type(0);
    // The scan number prints 1-based and is left out when valid or scan_number is -1.
    if (profile->valid != -1 && profile->scan_number != -1) {
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "Scan %d", profile->scan_number + 1);
        print_buffer(display_string);
    }
    print_buffer("");
    // The drawing above only fills the frame; here it is printed, then released.
    frame_print();
    frame_free();
}

const char *compression_mode_name(int mode)
{
    static const char *const kNames[] = {"General Purpose", "", "Lot/Exp", "AI90"};
    // Modes 0 to 3 have entries, and mode 1's is empty; any other mode gives empty text.
    return mode >= 0 && mode < 4 ? kNames[mode] : "";
}
