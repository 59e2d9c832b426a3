#include "engine/linear/Pharmacode.h"

#include <algorithm>
#include <cstdio>

#include "QuilmarkCore/Settings.h"
#include "engine/linear/CharacterFramework.h"
#include "engine/linear/CurrentScan.h"
#include "engine/linear/Digitiser.h"
#include "engine/linear/LinearReportServices.h"
#include "engine/linear/NumericHelpers.h"
#include "engine/linear/ScanMemory.h"
#include "engine/linear/SymbologyTable.h"
#include "engine/linear/TraditionalMeasures.h"
#include "engine/stacked/MultiScanStore.h"

int PHARMA_bwg_total;
int PHARMA_bwg_num_chars;
long forward_value;
long reverse_value;

namespace {

constexpr int kMaxBars = 16;
constexpr int kMarginMultiple = 3;
// Half-width of the search window and the limits of the spaces, in mils.
constexpr float kWindowMils = 1254.0f;
constexpr int kMinSpaceMils = 12;
constexpr int kMaxSpaceMils = 85;
// The narrowest space a camera reads, in pixels: its narrow bars, half a
// space, are still two and a half pixels wide. Below that, the bars of
// another symbol drawn at under two pixels a module blur into look-alikes
// of a short Pharmacode.
constexpr long kMinSpacePixels = 5;
// Quiet zone in spaces: the search's margins and the quiet-zone grade.
constexpr int kQuietSpaces = 4;
// Height of the bars the linear search asks, in spaces.
constexpr long kBarHeightSpaces = 3;

int pharma_mult;
long pharma_thresh;
long pharma_min_bar;
long pharma_max_bar;

bool in_buffer(const uint32_t *p)
{
    return p >= load_buf && p < load_buf + data_len;
}

long element_start(long i)
{
    return i == 0 ? 0 : long(run_count[i - 1]);
}

// Run-count units of a width in mils on the current scan.
long mils_to_run(int mils)
{
    if (currentSystemSetup->Camera() != 0)
        return long(ConvertMilsToPixs(float(mils))) << precision_bits;
    return mil_to_count(mils);
}

// The narrowest space of the search, in run-count units. Printed Pharmacode
// keeps spaces of 12 mils and more; a camera whose pixels make that more
// than kMinSpacePixels still reads a symbol drawn smaller down to there, as
// it reads the other linear symbols at their pixels.
long least_space()
{
    const long printed = mils_to_run(kMinSpaceMils);
    if (currentSystemSetup->Camera() == 0)
        return printed;
    return std::min(printed, kMinSpacePixels << precision_bits);
}

int bars_found()
{
    return required_num_chars;
}

// Rounded percentage position of a bar between the threshold and an extreme.
long bar_decodability(long distance, long span)
{
    if (span == 0)
        return 0;
    return (100 * distance + span / 2) / span;
}

// The bars keep the Pharmacode proportions against the mean space between
// them (narrow bar half a space, wide bar one and a half): every narrow bar
// from a quarter to three quarters and every wide bar from five quarters to
// five halves of that space (print growth of a fifth of a narrow bar either
// way stays inside), the bars of each class alike, and wide bars at most
// four and a half narrow ones (three nominal). Bars of any other make, such as stray stripes between two
// light areas, are no Pharmacode.
bool pharma_proportions(const uint32_t *p, int bars)
{
    long spaces = 0;
    for (int b = 0; b + 1 < bars; ++b)
        spaces += long(p[2 * b + 1]);
    const long meanSpace = spaces / (bars - 1);
    const bool mixed = pharma_min_bar <= pharma_thresh && pharma_max_bar > pharma_thresh;
    if (mixed && 2 * pharma_max_bar > 9 * pharma_min_bar)
        return false;
    for (int b = 0; b < bars; ++b) {
        const long bar = long(p[2 * b]);
        const bool wide = bar > pharma_thresh;
        const bool proportioned = wide ? 4 * bar >= 5 * meanSpace && 2 * bar <= 5 * meanSpace
                                       : 4 * bar >= meanSpace && 4 * bar <= 3 * meanSpace;
        if (!proportioned || !similar_size(bar, wide ? pharma_max_bar : pharma_min_bar))
            return false;
    }
    return true;
}

}  // namespace

int PHARMA_install()
{
    PHARMA_activate();
    return install_symbology(SYMBOLOGY_PHARMA, simple_main, simple_decodability, simple_decodability_char,
                             PHARMA_bwg, pharma_qz, pharma_qz_size, nullptr, 0, 0, 0, 0, nullptr, nullptr);
}

void PHARMA_activate()
{
    sim_main = simple_main;
    sim_char = char_PHARMA;
    sim_start = PHARMA_start;
    sim_stop = PHARMA_stop;
    sim_check = nullptr;
    sim_init_scan = PHARMA_init_scan;
    sim_find_margins = PHARMA_margins;
    sim_post_margins = PHARMA_post_margins;
    sim_marg_mult = kMarginMultiple;
    sim_must_save_start = 0;
    sim_must_save_stop = 0;
}

void PHARMA_init_scan()
{
    PHARMA_bwg_total = 0;
    PHARMA_bwg_num_chars = 0;
}

int PHARMA_margins(uint32_t *, unsigned)
{
    if (data_len < 8)
        return 0;
    qmglobal_left = load_buf + 2;
    qmglobal_right = load_buf + (data_len & ~1) - 2;
    return 1;
}

int PHARMA_post_margins(int)
{
    // Three bars at least: two bars between light areas stand in text,
    // in matrix symbols and in most other print.
    bound_len = static_cast<int16_t>((qmglobal_right - qmglobal_left) - 1);
    if (bound_len <= 4)
        return 0;
    required_num_chars = static_cast<int16_t>((bound_len + 1) / 2);
    return 1;
}

bool similar_size(long a, long b)
{
    const long small = std::min(a, b);
    const long large = std::max(a, b);
    return large < small + 3 * small / 4;
}

int pharma_search()
{
    const Settings *s = currentSystemSetup;
    long centreSample = long(sample_len / 2);
    long halfWidth;
    if (s->Camera() != 0) {
        halfWidth = long(ConvertMilsToPixs(kWindowMils)) * 16;
    } else {
        if (the_image != nullptr && curscan >= 0 && curscan < MAX_STORED_LINES)
            centreSample = the_image->line_midpoint[curscan];
        halfWidth = show_this_scan_dir() != 0 ? long(s->LmagFactor()) : long(s->RevLMagFactor());
    }
    const long centre = centreSample << precision_bits;
    const long from = centre > halfWidth ? centre - halfWidth : 0;
    const long n = std::min<long>(data_len, MAX_ELEMENTS);
    // The line's first and last elements run to its ends: a light area there
    // may be the inside of a symbol the frame cuts, and is no quiet zone.
    long first = 2;
    while (first < n && long(run_count[first]) <= from)
        first += 2;
    const long low = least_space();
    const long high = mils_to_run(kMaxSpaceMils);
    // Spaces narrower than printed ones are read, margins narrower than a
    // printed symbol's are not: between the bars of another symbol drawn
    // small, a few of its bars look like a Pharmacode with margins of four
    // of its own spaces.
    const long printedQuiet = kQuietSpaces * mils_to_run(kMinSpaceMils);

    for (long i = first; i + 4 < n && element_start(i) <= centre; i += 2) {
        // Quiet zones of at least the four spaces their grade asks for: a
        // light area of three, as inside matrix symbols, is no margin.
        const long quiet = long(load_buf[i]);
        long previous = long(load_buf[i + 2]);
        if (kQuietSpaces * previous > quiet || printedQuiet > quiet || previous < low || previous > high)
            continue;
        long right = -1;
        for (long j = i + 4; j < n - 1 && j <= i + 2 * kMaxBars; j += 2) {
            const long space = long(load_buf[j]);
            if (space >= kQuietSpaces * previous) {
                if (space >= printedQuiet)
                    right = j;
                break;
            }
            if (space < low || space > high || !similar_size(previous, space))
                break;
            previous = space;
        }
        if (right < 0)
            continue;
        qmglobal_left = load_buf + i;
        qmglobal_right = load_buf + right;
        return PHARMA_post_margins(1);
    }
    return 0;
}

int PHARMA_start(uint32_t *)
{
    if (currentSystemSetup->EnablePharma() == 0)
        return 0;
    pharma_thresh = 0;
    pharma_max_bar = 0;
    pharma_min_bar = 0x7fff;
    direct = 0;
    if (pharma_search() == 0)
        return 0;
    const int bars = bars_found();
    if (bars > kMaxBars)
        return 0;
    // The bars are read from the first bar of the symbol found.
    uint32_t *p = qmglobal_left + 1;
    if (bars > 2) {
        const long reference = long(p[1]);
        int irregular = 0;
        for (int b = 0; b + 1 < bars; ++b) {
            const long space = long(p[2 * b + 1]);
            const long small = std::min(space, reference);
            const long large = std::max(space, reference);
            if (3 * small / 2 < large)
                ++irregular;
        }
        if (irregular > bars / 2)
            return 0;
    }
    for (int b = 0; b < bars; ++b) {
        pharma_min_bar = std::min(pharma_min_bar, long(p[2 * b]));
        pharma_max_bar = std::max(pharma_max_bar, long(p[2 * b]));
    }
    pharma_thresh = 7 * pharma_min_bar / 4;
    if (pharma_thresh < pharma_max_bar)
        pharma_thresh = (pharma_min_bar + pharma_max_bar) / 2;
    else
        pharma_thresh = long(p[2 * (bars / 2 - 1) + 1]);
    if (!pharma_proportions(p, bars))
        return 0;
    forward_value = 0;
    reverse_value = 0;
    pharma_mult = 1;
    sim_ptr = p;
    return 1;
}

int char_PHARMA(uint32_t *p)
{
    const bool firstBar = p == qmglobal_left + 1;
    const uint32_t *mirror = qmglobal_right - (p - qmglobal_left);
    if (!in_buffer(p) || !in_buffer(p + 1) || p >= qmglobal_right || !in_buffer(mirror))
        return 255;
    if (firstBar)
        pharma_mult = 1;
    const long bar = long(*p);
    const long space = long(firstBar ? p[1] : p[-1]);
    const bool wide = bar > pharma_thresh;
    long decodability;
    long gain = 0;
    if (wide) {
        decodability = bar_decodability(bar - pharma_thresh, pharma_max_bar - pharma_thresh);
        if (space != 0)
            gain = (33 * bar - 50 * space) / space;
    } else {
        decodability = bar_decodability(pharma_thresh - bar, pharma_thresh - pharma_min_bar);
        if (space != 0)
            gain = (100 * bar - 50 * space) / space;
    }
    PHARMA_bwg_total += int(gain);
    ++PHARMA_bwg_num_chars;
    sim_char_decodability = static_cast<uint16_t>(std::clamp(decodability, 0L, 100L));
    sim_char_sum = int(bar);
    forward_value += long(pharma_mult) * (wide ? 2 : 1);
    const int mirrored = long(*mirror) > pharma_thresh ? 2 : 1;
    reverse_value += long(pharma_mult) * mirrored;
    pharma_mult *= 2;
    sim_ptr = p + 2;
    return mirrored;
}

int PHARMA_stop(uint32_t *, int)
{
    if (scanned_fwd() != 0)
        std::swap(forward_value, reverse_value);
    const int written =
        std::snprintf(reinterpret_cast<char *>(decode_data), DECODE_DATA_LEN, "F:%ld R:%ld", forward_value,
                      reverse_value);
    num_chars = uint16_t(written > 0 ? written : 0);
    for (int b = 0; b + 1 < required_num_chars; ++b) {
        const uint32_t *space = qmglobal_left + 2 + 2 * b;
        if (in_buffer(space))
            add_trad_nominal(int(5 * *space));
    }
    set_trad_valid(1);
    return 1;
}

uint32_t pharma_least_bar_height()
{
    // Pharmacode bars stand many times taller than the spaces between them.
    long spaces = 0;
    long count = 0;
    for (const uint32_t *space = qmglobal_left + 2; space < qmglobal_right && in_buffer(space); space += 2) {
        spaces += long(*space);
        ++count;
    }
    return count != 0 ? uint32_t(kBarHeightSpaces * spaces / count) : 0;
}

int PHARMA_bwg(int)
{
    return PHARMA_bwg_num_chars != 0 ? PHARMA_bwg_total / PHARMA_bwg_num_chars : 0;
}

int pharma_qz(int side)
{
    auto width = [](const uint32_t *p) -> long {
        return p > qmglobal_left && p < qmglobal_right && in_buffer(p) ? long(*p) : 0x7fffffffL;
    };
    const long l = kQuietSpaces * std::min(width(qmglobal_left + 2), width(qmglobal_left + 4));
    const long r = kQuietSpaces * std::min(width(qmglobal_right - 4), width(qmglobal_right - 6));
    const int firstBar = symbol_first_bar_sample();
    const int lastBar = symbol_last_bar_sample();
    measure_symbol_extremes(firstBar - l / 16, lastBar + r / 16);
    widen_symbol_window(firstBar - l / 16, lastBar + r / 16);
    bool leftPass = in_buffer(qmglobal_left) && left_margin_width() >= l;
    bool rightPass = in_buffer(qmglobal_right) && right_margin_width() >= r;
    if (currentSystemSetup->Camera() != 0 && !(leftPass && rightPass))
        camera_edge_allowance(leftPass, rightPass, l, r);
    return qz_side_grade(side, leftPass, rightPass);
}

int pharma_qz_size(int side)
{
    auto size = [](const uint32_t *quiet, long width, const uint32_t *next) -> long {
        if (!in_buffer(quiet) || !in_buffer(next))
            return 16;
        const long narrower = std::min(width, long(*next));
        if (narrower == 0)
            return 16;
        return (2 * width + narrower) / (2 * narrower);
    };
    const int left = int(size(qmglobal_left, long(left_margin_width()), qmglobal_left + 2));
    const int right = int(size(qmglobal_right, long(right_margin_width()), qmglobal_right - 2));
    return graded_qz_size_of_side(side, pharma_qz, left, right, kQuietSpaces, kQuietSpaces);
}

const char *format_PHARMA_char_info()
{
    return nullptr;
}
