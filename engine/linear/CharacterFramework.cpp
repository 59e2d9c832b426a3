#include "engine/linear/CharacterFramework.h"

#include <cstdint>

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/Settings.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/CurrentScan.h"
#include "engine/linear/Digitiser.h"
#include "engine/linear/NumericHelpers.h"
#include "engine/linear/ScanLineCreator.h"
#include "engine/linear/ScanMemory.h"
#include "engine/linear/SymbologyTable.h"
#include "engine/linear/TraditionalMeasures.h"
#include "engine/stacked/MultiScanStore.h"

int (*sim_main)(uint32_t *buffer) = simple_main;
SimInitHook sim_init_scan;
SimMarginsHook sim_find_margins;
SimPostMarginsHook sim_post_margins;
SimPatternHook sim_start;
SimPatternHook sim_char;
SimStopHook sim_stop;
SimCheckHook sim_check;
uint16_t sim_marg_mult;
uint8_t sim_must_save_start;
uint8_t sim_must_save_stop;
uint8_t sim_brute_force;
uint8_t sim_stop_found;
uint32_t *sim_ptr;
int sim_char_sum;
uint32_t *center_el;
int symbolCloseToLeftImageEdge;
int symbolCloseToRightImageEdge;

namespace {

constexpr uint32_t kAllOnes = 0xFFFFFFFFu;
// Samples of a stored scan-sample file line whose aiming position is a sixth
// of the line in.
constexpr unsigned kFileScanLimit = 8499;
constexpr int kRetryReach = 8;

uint32_t *buffer_end()
{
    return load_buf + data_len;
}

bool in_buffer(const uint32_t *p)
{
    return p >= load_buf && p < buffer_end();
}

// multiple x the smallest space, kept inside 32 bits.
uint64_t margin_limit(uint32_t smallest, unsigned multiple)
{
    if (multiple == 0)
        return 0;
    const uint32_t clamp = kAllOnes / multiple;
    return uint64_t(multiple) * (smallest < clamp ? smallest : clamp);
}

// Walks left in steps of two from element index `from`; the first candidate
// is compared with the firstCount spaces after it, every later one with three.
uint32_t *search_left_margin(long from, int firstCount, unsigned multiple)
{
    int n = firstCount;
    for (long i = from; i >= 0; i -= 2) {
        uint32_t *c = load_buf + i;
        if (i < long(data_len) && uint64_t(*c) > margin_limit(min_spaces(c + 2, n), multiple))
            return c;
        n = 3;
    }
    return nullptr;
}

// Walks right in steps of two from six elements after left; the first
// candidate is compared with the two spaces before it and itself, every later
// one with the three spaces before it.
uint32_t *search_right_margin(uint32_t *left, unsigned multiple)
{
    const long lastEven = (long(data_len) - 1) & ~1L;
    long r = (left - load_buf) + 6;
    for (bool first = true; r <= lastEven; r += 2, first = false) {
        uint32_t *c = load_buf + r;
        const uint32_t smallest = min_spaces(first ? c - 4 : c - 6, 3);
        if (uint64_t(*c) > margin_limit(smallest, multiple))
            return c;
    }
    return nullptr;
}

}  // namespace

int symbol_first_bar_sample()
{
    const long left = qmglobal_left - load_buf;
    if (left < 0 || left >= MAX_ELEMENTS)
        return 0;
    return int(run_count[left] >> precision_bits);
}

int symbol_last_bar_sample()
{
    const long right = qmglobal_right - load_buf;
    if (right < 1 || right - 1 >= MAX_ELEMENTS)
        return 0;
    return int(run_count[right - 1] >> precision_bits);
}

namespace {

// Sixteenths of a sample between the end of the pixels the line runs over,
// on the side of its first sample (first) or of its last, and the frame's
// edge beyond: the window's inset on that side where the line runs over
// the whole window, 0 where the frame's top or bottom cut a tilted line
// short.
int64_t frame_beyond_line(bool first)
{
    const int64_t n = GetLastUsedSamplesPerPixel();
    const int64_t samples = int64_t(sample_len) - 2 * SCAN_GUARD_SAMPLES;
    if (samples != n * (scanRight - scanLeft))
        return 0;
    // A ladder head's lines run from the window's end back to its start.
    const bool ladder = currentSystemSetup->LadderOrientation();
    const int inset = first != ladder ? scanLeftInset : scanRightInset;
    return (inset * n) << precision_bits;
}

// Where the line's samples end, before the trailing guard band, in
// sixteenths of a sample; a line shorter than its guard bands ends before
// it starts.
int64_t samples_end()
{
    return (int64_t(sample_len) - SCAN_GUARD_SAMPLES) * (int64_t(1) << precision_bits);
}

}  // namespace

int64_t line_before_symbol()
{
    const long left = qmglobal_left - load_buf;
    if (left < 0 || left >= MAX_ELEMENTS)
        return INT64_MAX;
    return int64_t(run_count[left]) - (int64_t(SCAN_GUARD_SAMPLES) << precision_bits) - line_span_lead() +
           frame_beyond_line(true);
}

int64_t line_after_symbol()
{
    const long right = qmglobal_right - load_buf;
    if (right < 1 || right - 1 >= MAX_ELEMENTS)
        return INT64_MAX;
    return samples_end() + line_span_lead() - int64_t(run_count[right - 1]) + frame_beyond_line(false);
}

// The digitiser closes a space cut by the end of the line's samples on the
// guard band's edge.
bool left_margin_at_line_end()
{
    const long left = qmglobal_left - load_buf;
    return currentSystemSetup->Camera() != 0 && left >= 1 && left < MAX_ELEMENTS &&
           int64_t(run_count[left - 1]) == int64_t(SCAN_GUARD_SAMPLES) << precision_bits;
}

bool right_margin_at_line_end()
{
    const long right = qmglobal_right - load_buf;
    return currentSystemSetup->Camera() != 0 && right >= 0 && right < MAX_ELEMENTS &&
           int64_t(run_count[right]) == samples_end();
}

int64_t left_margin_width()
{
    if (!in_buffer(qmglobal_left))
        return 0;
    return left_margin_at_line_end() ? line_before_symbol() : int64_t(*qmglobal_left);
}

int64_t right_margin_width()
{
    if (!in_buffer(qmglobal_right))
        return 0;
    return right_margin_at_line_end() ? line_after_symbol() : int64_t(*qmglobal_right);
}

// Both sides are measured to where the line's view ends, in the margins'
// unit. Where the frame's edge cuts a margin short, the line stops an
// aperture's width inside the frame and its view runs on to the edge: a
// margin no wider than its zone is then all the frame holds of the zone,
// and passes, as one wider passes its own test.
void camera_edge_allowance(bool &leftPass, bool &rightPass, int64_t leftZone, int64_t rightZone)
{
    if (symbolCloseToLeftImageEdge != 0 || line_before_symbol() <= leftZone) {
        symbolCloseToLeftImageEdge = 1;
        leftPass = true;
    }
    if (symbolCloseToRightImageEdge != 0 || line_after_symbol() <= rightZone) {
        symbolCloseToRightImageEdge = 1;
        rightPass = true;
    }
}

int qz_side_grade(int side, bool leftPass, bool rightPass)
{
    if (side == 1)
        return leftPass ? 4 : 0;
    if (side == 2)
        return rightPass ? 4 : 0;
    return leftPass && rightPass ? 4 : 0;
}

void measure_symbol_extremes(long from, long to)
{
    symbolMax = 0;
    symbolMin = 255;
    if (from < 0)
        from = 0;
    if (to > long(sample_len))
        to = long(sample_len);
    for (long i = from; i < to && i < REAL_SAMPLES_LEN; ++i) {
        if (real_samples[i] > symbolMax)
            symbolMax = real_samples[i];
        if (real_samples[i] < symbolMin)
            symbolMin = real_samples[i];
    }
}

void widen_symbol_window(long from, long to)
{
    ANSI_Accum *accum = qm.current_accum;
    if (currentSystemSetup->Camera() == 0 || accum == nullptr || accum->window_lock != 0)
        return;
    if (from < 1)
        from = 1;
    if (to >= long(sample_len))
        to = long(sample_len) - 1;
    if (from < accum->window_left)
        accum->window_left = int(from);
    if (to > accum->window_right)
        accum->window_right = int(to);
}

namespace {

bool append_char(int value)
{
    if (num_chars >= DECODE_DATA_LEN - 1)
        return false;
    decode_data[num_chars] = static_cast<unsigned char>(value);
    char_sums[num_chars] = sim_char_sum;
    ++num_chars;
    return true;
}

// worst is the index of the character in reading order of the scan, so that
// simple_decodability_char can count it from either end.
void note_decodability(int worst)
{
    if (sim_char_decodability < sim_scan_decodability) {
        sim_scan_decodability = sim_char_decodability;
        sim_worst_char = static_cast<uint16_t>(worst);
    }
}

// One pass from qmglobal_left; true when it decoded.
bool run_pass()
{
    sim_ptr = qmglobal_left + 1;
    if (sim_start == nullptr || sim_char == nullptr || sim_stop == nullptr)
        return false;
    const int start = sim_start(sim_ptr);
    if (start == 0)
        return false;
    note_decodability(num_chars);
    if (sim_must_save_start != 0 && !append_char(start)) {
        num_chars = 0;
        return false;
    }
    sim_stop_found = 0;

    if (sim_brute_force != 0) {
        for (;;) {
            const int v = sim_char(sim_ptr);
            if (v == 255) {
                if (sim_stop_found == 0) {
                    num_chars = 0;
                    return false;
                }
                break;
            }
            if (!append_char(v)) {
                num_chars = 0;
                return false;
            }
            note_decodability(num_chars - 1);
            if (sim_stop_found != 0)
                break;
        }
        required_num_chars = static_cast<int16_t>(num_chars);
        if (current_symbology == SYMBOLOGY_C128)
            qmglobal_right = direct == 1 ? sim_ptr : sim_ptr + 1;
        else
            qmglobal_right = sim_ptr - 1;
        // The stop must be followed by its margin inside the scan.
        if (!in_buffer(qmglobal_right)) {
            num_chars = 0;
            return false;
        }
        bound_len = static_cast<int16_t>((qmglobal_right - qmglobal_left) - 1);
        sim_stop(nullptr, bound_len);
    } else {
        while (num_chars < required_num_chars) {
            const int v = sim_char(sim_ptr);
            if (v == 255) {
                if (num_chars == required_num_chars)
                    break;
                num_chars = 0;
                return false;
            }
            if (!append_char(v)) {
                num_chars = 0;
                return false;
            }
            note_decodability(num_chars - 1);
        }
        if (num_chars > required_num_chars) {
            num_chars = 0;
            return false;
        }
        const int stop = sim_stop(sim_ptr, num_chars);
        if (stop == 0) {
            num_chars = 0;
            return false;
        }
        if (sim_must_save_stop != 0 && !append_char(stop)) {
            num_chars = 0;
            return false;
        }
        note_decodability(num_chars - 1);
    }

    if (direct == 1)
        reverse_data(decode_data, num_chars);
    decode_data[num_chars] = 0;
    if (num_chars == 0)
        return false;
    if (sim_check == nullptr || sim_check(decode_data, num_chars) != 0)
        return num_chars > 0;
    num_chars = 0;
    return false;
}

}  // namespace

int simple_main(uint32_t *buffer)
{
    int offset = 0;
    for (;;) {
        num_chars = 0;
        sim_scan_decodability = 100;
        sim_char_decodability = 100;
        qmglobal_right = data_len > 0 ? load_buf + data_len - 1 : load_buf;
        sim_worst_char = 0;
        sim_brute_force = 0;
        if (sim_init_scan != nullptr)
            sim_init_scan();
        clear_trad_params(trad_profile);
        clear_trad_stats(trad_profile);

        if (sim_brute_force != 0) {
            qmglobal_left = load_buf + offset;
        } else {
            const int found = sim_find_margins != nullptr ? sim_find_margins(buffer, sim_marg_mult) : 0;
            if (found == 0)
                return num_chars;
            if (sim_post_margins != nullptr && sim_post_margins(found) == 0)
                return num_chars;
        }
        if (run_pass())
            return num_chars;
        if (sim_brute_force == 0)
            return num_chars;
        offset += 2;
        if (offset + int(min_data_len) + 2 >= int(data_len))
            return num_chars;
    }
}

int simple_decodability()
{
    return sim_scan_decodability;
}

int simple_decodability_char()
{
    return direct == 1 ? int(num_chars) - int(sim_worst_char) : int(sim_worst_char) + 1;
}

void update_decodability(int worst)
{
    if (sim_char_decodability < sim_scan_decodability) {
        sim_scan_decodability = sim_char_decodability;
        if (worst >= 0)
            sim_worst_char = static_cast<uint16_t>(worst);
    }
}

uint32_t min_spaces(const uint32_t *p, int n)
{
    uint32_t smallest = kAllOnes;
    bool read = false;
    for (int i = 0; i < n; ++i) {
        const uint32_t *q = p + 2 * i;
        if (!in_buffer(q))
            break;
        if (read && uint64_t(*q) > 10u * uint64_t(smallest))
            break;
        if (*q < smallest)
            smallest = *q;
        read = true;
    }
    return smallest;
}

uint32_t min_group_el(const uint32_t *p, int n)
{
    uint32_t smallest = kAllOnes;
    for (int i = 0; i < n; ++i) {
        const uint32_t *q = p + 2 * i;
        if (in_buffer(q) && *q < smallest)
            smallest = *q;
    }
    return smallest;
}

int sim_auto_margins(uint32_t *, unsigned multiple)
{
    if (data_len == 0)
        return 0;
    unsigned centreSample = sample_len / 2;
    if (currentSystemSetup->Camera() == 0 && the_image != nullptr && curscan >= 0 && curscan < MAX_STORED_LINES)
        centreSample = unsigned(the_image->line_midpoint[curscan]);
    const uint32_t centre = centreSample << precision_bits;
    long index = 0;
    const long n = data_len < MAX_ELEMENTS ? data_len : MAX_ELEMENTS;
    while (index < n - 1 && run_count[index] < centre)
        ++index;
    index &= ~1L;
    center_el = load_buf + index;

    uint32_t *left = search_left_margin(index, 3, multiple);
    if (left == nullptr)
        return 0;
    qmglobal_left = left;
    qmglobal_right = load_buf + ((long(data_len) - 1) & ~1L);
    uint32_t *right = search_right_margin(left, multiple);
    if (right == nullptr)
        return 0;
    qmglobal_right = right;
    return 1;
}

int sim_retry_margins(unsigned multiple)
{
    const Settings *s = currentSystemSetup;
    long anchor = show_this_scan_dir() != 0 ? long(s->Center()) : long(s->ReverseCenter());
    if (get_from_file != 0 && sample_len <= kFileScanLimit)
        anchor -= long(sample_len / 6);
    else
        anchor -= left_trim;
    // A trim past the anchor leaves it before the line (negative): no shift.
    anchor *= 1L << precision_bits;

    auto holds = [&](const uint32_t *element) {
        const long i = element - load_buf;
        if (i < 0 || i >= MAX_ELEMENTS)
            return false;
        const long from = i == 0 ? 0 : long(run_count[i - 1]);
        return anchor >= from && anchor <= long(run_count[i]);
    };

    const long left = qmglobal_left - load_buf;
    const long right = qmglobal_right - load_buf;
    if (left > kRetryReach && holds(qmglobal_left)) {
        uint32_t *margin = qmglobal_left;
        uint32_t *found = search_left_margin(left - 6, 2, multiple);
        if (found == nullptr)
            return 0;
        qmglobal_right = margin;
        qmglobal_left = found;
        return 1;
    }
    if (long(data_len) - 1 - right > kRetryReach && holds(qmglobal_right)) {
        qmglobal_left = qmglobal_right;
        qmglobal_right = load_buf + ((long(data_len) - 1) & ~1L);
        uint32_t *found = search_right_margin(qmglobal_left, multiple);
        if (found == nullptr)
            return 0;
        qmglobal_right = found;
        return 1;
    }
    return 0;
}

int simple_qz(int side)
{
    const int64_t l = 10 * int64_t(min_group_el(qmglobal_left + 2, 3));
    const int64_t r = 10 * int64_t(min_group_el(qmglobal_right - 6, 3));
    const int firstBar = symbol_first_bar_sample();
    const int lastBar = symbol_last_bar_sample();
    const long from = firstBar - long(l / 16);
    const long to = lastBar + long(r / 16);
    measure_symbol_extremes(from, to);
    widen_symbol_window(from, to);

    bool leftPass = in_buffer(qmglobal_left) && left_margin_width() >= l;
    bool rightPass = in_buffer(qmglobal_right) && right_margin_width() >= r;
    if (currentSystemSetup->Camera() != 0)
        camera_edge_allowance(leftPass, rightPass, l, r);
    return qz_side_grade(side, leftPass, rightPass);
}

int simple_qz_size(int side)
{
    auto size = [](const uint32_t *margin, int64_t width, uint32_t unit) -> int {
        if (unit == 0 || unit == kAllOnes || !in_buffer(margin))
            return 0;
        return int((uint64_t(width) * 2 + unit) / (2 * uint64_t(unit)));
    };
    const int left = size(qmglobal_left, left_margin_width(), min_group_el(qmglobal_left, 5));
    const int right = size(qmglobal_right, right_margin_width(), min_group_el(qmglobal_right - 12, 5));
    return qz_size_of_side(side, left, right);
}

int qz_size_of_side(int side, int left, int right)
{
    if (side == 1)
        return left;
    if (side == 2)
        return right;
    return left < right ? left : right;
}

int graded_zone_size(int measured, bool passes, int full)
{
    if (passes)
        return measured > full ? measured : full;
    return measured < full ? measured : full - 1;
}

int graded_qz_size_of_side(int side, SymbologySideHook grade, int left, int right, int leftFull, int rightFull)
{
    return qz_size_of_side(side, graded_zone_size(left, grade(1) != 0, leftFull),
                           graded_zone_size(right, grade(2) != 0, rightFull));
}

int simple_graded_qz_size(int side)
{
    return graded_qz_size_of_side(side, simple_qz, simple_qz_size(1), simple_qz_size(2), kTenModuleZone,
                                  kTenModuleZone);
}

int simple_nd_qz(int side)
{
    return simple_qz_size(side) > 10 ? 4 : 0;
}

int sim_qz()
{
    return 4;
}
