/*
 * Turns one line of grey samples into element widths and per-element grey measurements.
 * initial_range fixes the middle zone, its grey extremes, a global threshold and a bright start
 * point. find_joined_edges then runs find_edges leftward and rightward from that point; each pass
 * places interpolated edges through place_edge and closes at the guard band with pseudo-edges, and
 * the two passes are joined into one table in line order. correctMod rescales the samples of
 * narrow elements, form_widths turns the edges into load_buf widths, and find_defect records the
 * peaks and defect positions that calculate_modified_defect grades. The steps must run in this
 * order, since each reads the edge table and sample buffer left by the one before.
 */
#include "engine/linear/Digitiser.h"

#include <algorithm>
#include <cstring>

#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/Settings.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/ScanMemory.h"

int num_edges;
uint32_t lthreshes[MAX_ELEMENTS];
int max_left_index;
unsigned char mid_max;
unsigned char mid_min;
unsigned char *startpoint;
int scan_modified_ern;
double scan_modified_defect;
int flip_scan_dir;

namespace {

// Samples left out at each end of the line: a pass visits only samples strictly between the guard
// and the length less the guard.
constexpr int kCameraGuard = 32;
constexpr int kScannerGuard = 25;
// Distance of the end pseudo-edges from the range end, in samples.
constexpr int kPseudoStep = 10;
// Window of the symbol in the accumulator while it is unset.
constexpr int kUnsetLeftmost = 11000;

// The line was cut at the edge limit: its last width has no closing edge.
bool edge_limit_reached;
// An edge pass met two extremes without a threshold crossing between them.
bool pass_failed;

// State of one edge pass: the samples and their count, the exclusive bounds lo and hi of the
// visited range, the step d of -1 or +1, and the global threshold used for runs and pseudo-edges.
struct Pass {
    const unsigned char *s;
    int length;
    int lo;
    int hi;
    int d;
    int thresh;
};

bool inside(const Pass &p, int i)
{
    return i > p.lo && i < p.hi;
}

// Appends an edge; false when the count passed the limit and the pass ends.
bool append_edge(uint32_t position, int threshold)
{
    edges[num_edges] = position;
    lthreshes[num_edges] = uint32_t(threshold);
    ++num_edges;
    // The entry at the old count is written even when it overflows; the count is then pulled back,
    // so that entry stays in the table uncounted, as the closing edge.
    if (num_edges > MAX_COUNTED_EDGES) {
        num_edges = MAX_COUNTED_EDGES;
        edge_limit_reached = true;
        return false;
    }
    return true;
}

uint32_t to_position(int sample)
{
    // Sample index to position in sixteenths: sample 100 gives 1600, and a negative index clamps
    // to 0.
    return sample < 0 ? 0u : uint32_t(sample) << precision_bits;
}

// Local threshold between a dark and a bright grey value.
int local_threshold(int dark, int bright)
{
    const int mean = (dark + bright) / 2;
    const int mode = currentSystemSetup->NegativeMode();
    if (mode != 1 && mode != 2)
        return mean;
    // The difference is taken modulo 256, so when bright lies below dark the weighted value can
    // fall outside the pair, and the mean is used instead. Example for dark 40 and bright 200:
    // mode 1 gives 140, mode 2 gives 100, and other modes give the mean 120.
    const int difference = static_cast<uint8_t>(bright - dark);
    const int t = dark + difference * (mode == 1 ? 5 : 3) / 8;
    return (t >= dark && t <= bright) ? t : mean;
}

// Places the edge between the earlier extreme a and the later extreme b at
// the interpolated crossing of their local threshold. False when the pass
// must end: no crossing (the pass fails and num_edges is 0) or the edge limit.
bool place_edge(const Pass &p, int a, int b, bool bBright)
{
    const int va = p.s[a];
    const int vb = p.s[b];
    const int t = bBright ? local_threshold(va, vb) : local_threshold(vb, va);
    auto beyond = [&](int v) { return bBright ? v > t : v < t; };
    // Walks from a towards b until a sample lies past the threshold. Covering the whole distance
    // without one fails the pass; leaving the pass range stops the walk at the first sample
    // outside it.
    const int step = b >= a ? 1 : -1;
    const int limit = b >= a ? b - a : a - b;
    int c = a;
    int steps = 0;
    while (!beyond(p.s[c])) {
        if (steps >= limit) {
            num_edges = 0;
            pass_failed = true;
            return false;
        }
        c += step;
        ++steps;
        if (!inside(p, c))
            break;
    }
    // Linear interpolation between the last sample short of the threshold and the first one past
    // it. Example, rightward: 100 at sample 49 and 160 at sample 50 with threshold 140 give f =
    // 1/3 and position 49 * 16 + 11 = 795, about 49.7 samples.
    const int vc = p.s[c];
    const int vp = p.s[c - step];
    float f = 0.0f;
    if (vc != t && vc != vp)
        f = float(vc - t) / float(vc - vp);
    const uint32_t position = step > 0 ? uint32_t((c - 1) * 16 + static_cast<int>((1.0f - f) * 16.0f + 0.5f))
                                       : uint32_t(c * 16 + static_cast<int>(f * 16.0f + 0.5f));
    return append_edge(position, t);
}

// A space run cut by the range end: the end, and pseudo-edges 10 and 20
// samples further out that close the line with a light pseudo-element.
void close_on_space(const Pass &p, int end)
{
    if (!append_edge(to_position(end), p.thresh))
        return;
    if (num_edges >= MAX_COUNTED_EDGES) {
        edge_limit_reached = true;
        return;
    }
    if (end <= kPseudoStep || end >= p.length)
        return;
    // The first pseudo-edge is counted only when 10 < next < length. The second is written at the
    // next index uncounted, as the closing entry, and overwrites the first when that one was not
    // counted.
    const int next = end + kPseudoStep * p.d;
    edges[num_edges] = to_position(next);
    lthreshes[num_edges] = uint32_t(p.thresh);
    if (next > kPseudoStep && next < p.length)
        ++num_edges;
    edges[num_edges] = to_position(end + 2 * kPseudoStep * p.d);
}

// A bar run cut by the range end: the end and one pseudo-edge 10 samples out.
void close_on_bar(const Pass &p, int end)
{
    // The end is written uncounted and becomes counted only when the pseudo-edge 10 samples out is
    // added; that pseudo-edge is then the uncounted closing entry.
    edges[num_edges] = to_position(end);
    if (num_edges >= MAX_COUNTED_EDGES) {
        edge_limit_reached = true;
        return;
    }
    if (end <= kPseudoStep || end >= p.length)
        return;
    lthreshes[num_edges] = uint32_t(p.thresh);
    ++num_edges;
    edges[num_edges] = to_position(end + kPseudoStep * p.d);
}

// The brightest sample of the above-threshold run that holds the start point.
int brightest_of_start_run(const unsigned char *s, int start, int hi, int thresh)
{
    // A start at or below the threshold is kept as it is, and so is a start whose run reaches
    // sample 0. A run that reaches hi is searched only from its left end up to the start. Of equal
    // maxima the leftmost wins.
    if (s[start] <= thresh)
        return start;
    int left = start;
    while (left > 0 && s[left - 1] > thresh)
        --left;
    if (left == 0)
        return start;
    int right = start;
    while (right + 1 < hi && s[right + 1] > thresh)
        ++right;
    if (right + 1 >= hi)
        right = start;
    int best = left;
    for (int i = left + 1; i <= right; ++i)
        if (s[i] > s[best])
            best = i;
    return best;
}

// Per element of the line whether the modulation correction moved its
// samples, and then its extreme as sampled (a light element's highest, a dark
// element's lowest sample).
bool plain_moved[MAX_ELEMENTS + 1];
unsigned char plain_extremes[MAX_ELEMENTS + 1];

// Gain that brings the samples of element k towards the middle-zone extremes;
// a gain other than 1 keeps the element's plain extreme in plain_extremes.
double element_gain(const unsigned char *samples, unsigned length, int k)
{
    // Element k lies between edges[k] and edges[k + 1]. A zero closing edge, as in the cleared
    // table past its end, leaves the middle-zone extremes in place, which gives a gain of 1.
    const uint32_t from = edges[k];
    const uint32_t to = edges[k + 1];
    int plainMax = mid_max;
    int plainMin = mid_min;
    int blendedMax = mid_max;
    int blendedMin = mid_min;
    if (to != 0) {
        const unsigned first = from >> precision_bits;
        unsigned end = to >> precision_bits;
        if (end > length)
            end = length;
        if (first >= end)
            return 1.0;
        // (to - from) / 64 turns sixteenths of a sample into pixels of four samples, so f = 0.571
        // - 0.051 * pixels, clamped to 0..1; it reaches 0 from about 11.2 pixels on. Example: 8
        // samples (2 pixels) give f = 0.469.
        double f = 0.571 - 0.051 * double(to - from) * 0.015625;
        if (f < 0.0)
            f = 0.0;
        else if (f > 1.0)
            f = 1.0;
        // Without blending every sample is its own blend: the gain is 1.
        if (f == 0.0)
            return 1.0;
        plainMax = 0;
        plainMin = 255;
        for (unsigned i = first; i < end; ++i) {
            plainMax = samples[i] > plainMax ? samples[i] : plainMax;
            plainMin = samples[i] < plainMin ? samples[i] : plainMin;
        }
        // Each rounding step of the blend keeps the order of the samples, so
        // the extremes of the blended samples are the blends of the extremes.
        const auto blend = [f](int x, int towards) {
            return static_cast<int>(double(x) * (1.0 - f) + f * towards + 0.5);
        };
        const int up = blend(plainMax, mid_max);
        const int down = blend(plainMin, mid_min);
        blendedMax = up > 0 ? up : 0;
        blendedMin = down < 255 ? down : 255;
    }
    // Even elements are light: the gain lifts the highest sample towards mid_max and is kept only
    // above 1. Example: highest 150, mid_max 200 and f 0.469 blend to 173, a gain of about 1.153.
    // Odd elements are dark: they use the lowest sample towards mid_min, kept only below 1.
    if ((k & 1) == 0) {
        if (plainMax == 0)
            return 1.0;
        const double g = double(blendedMax) / double(plainMax);
        if (g <= 1.0)
            return 1.0;
        plain_moved[k] = true;
        plain_extremes[k] = static_cast<unsigned char>(plainMax);
        return g;
    }
    if (plainMin == 0)
        return 1.0;
    const double g = double(blendedMin) / double(plainMin);
    if (g >= 1.0)
        return 1.0;
    plain_moved[k] = true;
    plain_extremes[k] = static_cast<unsigned char>(plainMin);
    return g;
}

void clear_line_tables()
{
    std::memset(def_location_col, 0, sizeof def_location_col);
    std::memset(def_location_row, 0, sizeof def_location_row);
}

}  // namespace

int initial_range(unsigned char *samples, unsigned length, int symbolBounds)
{
    Settings *s = currentSystemSetup;
    startpoint = nullptr;
    mid_max = 0;
    mid_min = 255;
    // Zeroes the entry at the current count, the closing entry of the table, when that count lies
    // in range.
    if (num_edges >= 0 && num_edges < MAX_ELEMENTS)
        edges[num_edges] = 0;

    if (s->Camera() != 0) {
        const ANSI_Accum *accum = qm.current_accum;
        if (symbolBounds != 0 && symbolLeftPos >= 0 && symbolRightPos >= 0) {
            if (symbolLeftPos > symbolRightPos) {
                const int t = symbolLeftPos;
                symbolLeftPos = symbolRightPos;
                symbolRightPos = t;
            }
            // Camera lines centre the middle zone on the symbol found earlier, with half its span
            // as the half-width; the two sides are put in order first.
            midpoint = unsigned(symbolLeftPos + symbolRightPos) / 2;
            s->SetMid_Zone(static_cast<uint16_t>((symbolRightPos - symbolLeftPos) / 2));
        } else if (accum != nullptr && accum->window_lock != 0 && accum->window_left <= kUnsetLeftmost - 1 &&
                   accum->window_right >= 0) {
            // Otherwise a locked accumulator window with a set left side (below kUnsetLeftmost)
            // gives the centre and half-width.
            midpoint = unsigned(accum->window_left + accum->window_right) / 2;
            const int span = accum->window_right - accum->window_left;
            s->SetMid_Zone(static_cast<uint16_t>((span < 0 ? -span : span) / 2));
        } else {
            // With neither, the half-width is a third of midpoint. With midpoint at half the line,
            // as prepare_camera_scan sets it, a 1200-sample line gets midpoint 600 and half-width
            // 200.
            s->SetMid_Zone(static_cast<uint16_t>(midpoint / 3));
        }
    }

    const unsigned zone = s->Mid_Zone();
    int mid = 127;
    if (s->QuiMaster() != 0) {
        if (quimaster_sample_len >= 2) {
            // Sample 0 of the QuiMaster samples is skipped, and startpoint is left unset in this
            // branch.
            for (int i = 1; i < quimaster_sample_len; ++i) {
                const int v = quimaster_sample(i);
                if (v > mid_max)
                    mid_max = static_cast<unsigned char>(v);
                if (v < mid_min)
                    mid_min = static_cast<unsigned char>(v);
            }
            mid = (mid_max + mid_min) / 2;
        }
    } else {
        // The middle zone must end before the line does.
        if (zone + midpoint >= length)
            return 0;
        if (symbolBounds != 0 && symbolMax != 0) {
            mid_max = static_cast<unsigned char>(symbolMax);
            mid_min = static_cast<unsigned char>(symbolMin);
            mid = (mid_max + mid_min) / 2;
        } else {
            // Scans samples midpoint - zone + 1 to midpoint + zone - 1. startpoint takes the first
            // brightest of them, and it stays as the fallback when the search below finds no
            // sample above the threshold.
            const long from = long(midpoint) - long(zone) + 1;
            const unsigned first = from < 0 ? 0u : unsigned(from);
            const unsigned end = midpoint + zone;
            for (unsigned i = first; i < end; ++i) {
                if (samples[i] > mid_max) {
                    mid_max = samples[i];
                    startpoint = samples + i;
                }
                if (samples[i] < mid_min)
                    mid_min = samples[i];
            }
            if (first < end)
                mid = (mid_max + mid_min) / 2;
        }
    }

    const int v0 = s->V0();
    // Rejects a line whose bright side, measured above V0, is under 4/3 of its dark side: with V0
    // 20 and darkest 80, the brightest must reach 100.
    if ((mid_max - v0) * 3 < (mid_min - v0) * 4)
        return 0;
    const int range = mid_max - mid_min;
    int t;
    // Example for brightest 200 and darkest 40 (range 160, mid 120): mode 1 gives 166 and mode 2
    // gives 70. Mode 0 gives 118 without aggressive digitizing, 88 at level 2 and 104 at any other
    // level.
    switch (s->NegativeMode()) {
    case 1:
        t = mid_max - range / 5 - 2;
        break;
    case 2:
        t = mid_min + range / 5 - 2;
        break;
    case 0:
        if (s->AggressiveDigitizing() == 0)
            t = mid - 2;
        else if (s->AggressiveDigitizing() == 2)
            t = mid_min + (3 * range + 5) / 10;
        else
            t = mid_min + (4 * range + 5) / 10;
        break;
    default:
        t = mid - 2;
        break;
    }
    const int noise = s->NoiseThresh();
    // The threshold must lie strictly between the noise threshold and the byte value of -noise:
    // noise 10 allows 11 to 245.
    const int upper = static_cast<uint8_t>(-noise);
    if (!(noise < t && t < upper))
        return 0;
    global_thresh = static_cast<unsigned char>(t);

    if (s->QuiMaster() == 0 && zone != 0) {
        // Starts at the middle sample when it is above the threshold; otherwise at the nearest
        // such sample outward, right before left at each distance, up to zone - 2 samples out,
        // with the left side stopping at sample 0.
        if (samples[midpoint] > t) {
            startpoint = samples + midpoint;
        } else {
            for (unsigned k = 1; midpoint + k < midpoint + zone - 1; ++k) {
                if (samples[midpoint + k] > t) {
                    startpoint = samples + midpoint + k;
                    break;
                }
                if (k <= midpoint && samples[midpoint - k] > t) {
                    startpoint = samples + midpoint - k;
                    break;
                }
            }
        }
    }
    return startpoint != nullptr ? 1 : 0;
}

void find_edges(unsigned char *samples, unsigned length, int direction)
{
    const int guard = currentSystemSetup->Camera() != 0 ? kCameraGuard : kScannerGuard;
    Pass p{samples, int(length), guard, int(length) - guard, direction < 0 ? -1 : 1, global_thresh};
    if (startpoint == nullptr || startpoint < samples || startpoint >= samples + length)
        return;
    // The pass starts from the brightest sample of the space holding the start point. That sample
    // is written back, so the second pass starts from the same one.
    const int start = brightest_of_start_run(samples, int(startpoint - samples), p.hi, p.thresh);
    startpoint = samples + start;

    if (num_edges >= MAX_ELEMENTS) {
        num_edges = MAX_COUNTED_EDGES;
        edge_limit_reached = true;
        return;
    }
    if (!inside(p, start))
        return;

    // Each round reads a space, then a bar, and places the edge between the brightest sample of
    // the space and the darkest of the bar. The margin of one grey level keeps a sample at the
    // threshold from ending a run. No edge is placed before the first bar, since the other pass
    // places the start space's other edge.
    int pos = start;
    int dark = 0;
    bool haveDark = false;
    for (;;) {
        // Space: up to the first sample below the threshold less one.
        int bright = pos;
        bool rangeEnd = false;
        for (;;) {
            const int next = pos + p.d;
            pos = next;
            if (!inside(p, next)) {
                rangeEnd = true;
                break;
            }
            if (samples[next] < p.thresh - 1)
                break;
            if (samples[next] > samples[bright])
                bright = next;
        }
        if (rangeEnd && !haveDark)
            bright = pos - p.d;
        if (haveDark && !place_edge(p, dark, bright, true))
            return;
        // pos is then the first sample outside the range, where the closing functions put the end
        // edge.
        if (rangeEnd) {
            close_on_space(p, pos);
            return;
        }

        // Bar: up to the first sample above the threshold plus one.
        dark = pos;
        for (;;) {
            const int next = pos + p.d;
            pos = next;
            if (!inside(p, next)) {
                rangeEnd = true;
                break;
            }
            if (samples[next] > p.thresh + 1)
                break;
            if (samples[next] < samples[dark])
                dark = next;
        }
        if (!place_edge(p, bright, dark, false))
            return;
        if (rangeEnd) {
            close_on_bar(p, pos);
            return;
        }
        haveDark = true;
    }
}

void correctMod(unsigned char *samples, unsigned length)
{
    if (length == 0)
        return;
    const unsigned char directionBit = samples[length - 1] & 1u;
    std::fill(plain_moved, plain_moved + MAX_ELEMENTS + 1, false);
    int k = 0;
    double g = 1.0;
    for (unsigned i = 0; i < length; ++i) {
        // Element k starts at sample edges[k] >> 4. When i reaches that sample the gain is
        // recomputed, running on through elements that begin within the same sample, so the last
        // of them sets the gain. Samples before edges[0] take element 0's gain. Past the closing
        // entry the cleared table satisfies the loop test up to the limit and gives gain 1, so
        // those samples stay unscaled.
        if (i == 0 || (k < MAX_COUNTED_EDGES && i >= (edges[k] >> precision_bits))) {
            do {
                g = element_gain(samples, length, k);
                ++k;
            } while (k < MAX_COUNTED_EDGES && (edges[k] >> precision_bits) <= i);
        }
        // A gain of 1 gives every sample back unchanged.
        if (g == 1.0)
            continue;
        // Rounded and clipped at 255: a sample of 230 with gain 1.153 becomes 255.
        const unsigned v = static_cast<unsigned>(double(samples[i]) * g + 0.5);
        samples[i] = static_cast<unsigned char>(v > 255u ? 255u : v);
    }
    samples[length - 1] = static_cast<unsigned char>((samples[length - 1] & ~1u) | directionBit);
}

void find_defect(unsigned char *samples)
{
    pos_peaks = max_peaks;
    neg_peaks = min_peaks;
    const int hysteresis = currentSystemSetup->ElementNoiseThresh();
    const unsigned length = sample_len;
    int stored = 0;
    auto keep = [&](int v) {
        if (stored < ELEMENT_PEAKS_LEN)
            element_peaks[stored++] = static_cast<int16_t>(v);
    };

    const int elements = num_edges < MAX_ELEMENTS ? num_edges : MAX_ELEMENTS;
    for (int j = 0; j < elements; ++j) {
        const bool light = (j & 1) == 0;
        unsigned first = edges[j] >> precision_bits;
        unsigned end = edges[j + 1] >> precision_bits;
        if (end > length)
            end = length;
        int highest = -1;
        int lowest = 256;
        int deepest = -1;
        unsigned deepestAt = 0;
        auto accept_max = [&](int v, unsigned at) {
            keep(v);
            highest = v > highest ? v : highest;
            if (!light && (deepest < 0 || v > deepest)) {
                deepest = v;
                deepestAt = at;
            }
        };
        auto accept_min = [&](int v, unsigned at) {
            keep(v);
            lowest = v < lowest ? v : lowest;
            if (light && (deepest < 0 || v < deepest)) {
                deepest = v;
                deepestAt = at;
            }
        };
        if (first >= end) {
            // Both edges in one sample: that sample is the element's extreme.
            const int v = first < length ? samples[first] : (length > 0 ? samples[length - 1] : 0);
            keep(v);
            if (light)
                highest = v;
            else
                lowest = v;
        } else {
            // Light elements first look for a maximum and dark ones for a minimum, and turns are
            // appended alternately to element_peaks. The deepest opposite turn (a light element's
            // lowest minimum, a dark one's highest maximum) gives the defect position, at the
            // sample that confirmed the turn. Example, hysteresis 20 and a space of 100, 180, 120,
            // 175, 170: maximum 180, then minimum 120 at the sample holding 175.
            bool rising = light;
            int run = samples[first];
            for (unsigned i = first; i < end; ++i) {
                const int x = samples[i];
                if (rising) {
                    if (x > run) {
                        run = x;
                    } else if (run - x > hysteresis) {
                        accept_max(run, i);
                        rising = false;
                        run = x;
                    }
                } else {
                    if (x < run) {
                        run = x;
                    } else if (x - run > hysteresis) {
                        accept_min(run, i);
                        rising = true;
                        run = x;
                    }
                }
            }
            // The open run at the element's end counts only when it beats the element's own
            // extreme.
            if (light && run > highest) {
                keep(run);
                highest = run;
            } else if (!light && run < lowest) {
                keep(run);
                lowest = run;
            }
        }
        // An extreme never found is stored as 0 for the highest and 255 for the lowest.
        max_peaks[j] = static_cast<unsigned char>(highest < 0 ? 0 : highest);
        min_peaks[j] = static_cast<unsigned char>(lowest > 255 ? 255 : lowest);
        // The grey extreme from before correctMod, taken from plain_extremes where the element was
        // rescaled; the flag is cleared once read.
        uncorrected_peaks[j] = plain_moved[j] ? plain_extremes[j] : (light ? max_peaks[j] : min_peaks[j]);
        plain_moved[j] = false;
        // Running total: element j's peaks run from element_peaks[num_element_peaks[j - 1]] up to,
        // but not including, num_element_peaks[j].
        num_element_peaks[j] = static_cast<int16_t>(stored);
        // 0 marks an element without an inner turn; prepare_camera_scan skips such entries.
        def_location_col[j] = deepest < 0 ? 0.0f : float(deepestAt);
        def_location_row[j] = def_location_col[j];
    }
}

int calculate_modified_defect(int firstElement, int elementCount, int low, int high)
{
    scan_modified_ern = 0;
    scan_modified_defect = 0.0;
    const int range = high - low;
    if (range <= 0 || elementCount == 2)
        return 0;
    // The knee is 7.5% of the range, for example 15 for a range of 200.
    const double knee = double(range) * 0.075;
    int best = 0;
    const int last = firstElement + elementCount - 2;
    // Only the inner elements are graded, and indices outside the table are skipped.
    for (int i = firstElement + 1; i <= last; ++i) {
        if (i < 0 || i >= MAX_ELEMENTS)
            continue;
        const bool light = (i & 1) == 0;
        const int begin = i > 0 ? num_element_peaks[i - 1] : 0;
        const int end = num_element_peaks[i];
        // Odd offsets from an element's first peak are its opposite turns: minima in a space,
        // maxima in a bar. Each is measured against the element's own extreme before it and after
        // it, and a turn with no such peak after it scores 0. The shallower depth over the knee,
        // capped at 1, scales the deeper one. For a range of 200, depths 60 and 55 give 60, and
        // depths 10 and 6 give 10 * 0.4 = 4.
        for (int m = begin + 1; m < end; m += 2) {
            const int v = element_peaks[m];
            int before = element_peaks[begin];
            for (int q = begin; q < m; ++q)
                before = light ? (element_peaks[q] > before ? element_peaks[q] : before)
                               : (element_peaks[q] < before ? element_peaks[q] : before);
            int after = v;
            for (int q = m + 1; q < end; ++q)
                after = light ? (element_peaks[q] > after ? element_peaks[q] : after)
                              : (element_peaks[q] < after ? element_peaks[q] : after);
            const int d1 = before > v ? before - v : v - before;
            const int d2 = after > v ? after - v : v - after;
            double u = double(d1 < d2 ? d1 : d2) / knee;
            if (u > 1.0)
                u = 1.0;
            const int e = static_cast<int>(double(d1 > d2 ? d1 : d2) * u);
            if (e > best)
                best = e;
        }
    }
    scan_modified_ern = best;
    // As a share of the range: 60 of 200 gives 0.3.
    scan_modified_defect = double(best) / double(range);
    return best;
}

int find_joined_edges(unsigned char *samples, unsigned length)
{
    std::memset(edges, 0, sizeof edges);
    num_edges = 0;
    edge_limit_reached = false;
    pass_failed = false;
    // A pass that found no crossing between two extremes leaves no edges; the
    // line then has no widths at all, not those of an earlier line.
    find_edges(samples, length, -1);
    if (num_edges == 0 || pass_failed)
        return 0;
    // The leftward pass listed its edges from the start point outward and left its closing
    // pseudo-edge uncounted at index num_edges. Counting that entry makes it the outermost left
    // edge, and the rightward pass appends after it.
    max_left_index = num_edges;
    ++num_edges;
    find_edges(samples, length, 1);
    if (pass_failed)
        return 0;

    // Reverses indices 0 through max_left_index inclusive, so the table runs left to right; the
    // increment then points at the first rightward edge.
    for (int i = 0, j = max_left_index; i < j; ++i, --j) {
        const uint32_t e = edges[i];
        edges[i] = edges[j];
        edges[j] = e;
        const uint32_t t = lthreshes[i];
        lthreshes[i] = lthreshes[j];
        lthreshes[j] = t;
    }
    ++max_left_index;
    return 1;
}

void form_widths()
{
    // load_buf[0] is edges[1] as it stands, measured from position 0. Each later width is edges[k]
    // - edges[k - 1], up to the uncounted closing entry at num_edges. At least two widths are
    // formed, even for a table of fewer than three edges.
    deltarray[1] = edges[1];
    const int last = num_edges < 3 ? 2 : num_edges;
    for (int k = 2; k <= last; ++k)
        deltarray[k] = edges[k] - edges[k - 1];
    clear_line_tables();
}

unsigned counted_elements()
{
    // A line cut at the edge limit has no closing edge for its last element:
    // that width is not a measurement and is left out.
    return unsigned(edge_limit_reached ? num_edges - 1 : num_edges);
}

unsigned prepare_camera_scan(int mode, int scanLeftColumn, int scanRightColumn, int symbolBounds)
{
    // load_buf[j] is deltarray[j + 1]. The default midpoint is the middle sample, which
    // initial_range can move.
    load_buf = deltarray + 1;
    midpoint = sample_len / 2;
    std::memset(edges, 0, sizeof edges);
    num_edges = 0;
    if (sample_len == 0 || sample_len > unsigned(REAL_SAMPLES_LEN))
        return 0;
    if (!initial_range(real_samples, sample_len, symbolBounds))
        return 0;
    if (!find_joined_edges(real_samples, sample_len))
        return 0;
    // find_defect reads the rescaled samples and the plain_moved flags that correctMod leaves
    // behind.
    correctMod(real_samples, sample_len);
    form_widths();

    if (mode == 1) {
        find_defect(real_samples);
        const bool ladder = currentSystemSetup->LadderOrientation();
        for (int j = 0; j < num_edges; ++j) {
            if (def_location_col[j] <= 0.0f)
                continue;
            // Defect sample index to pixels along the line: sample 233 gives (233 - 33) / 4 = 50.
            // The result is counted from the first pixel's column, or back from the last pixel's
            // row on ladder lines, with curscan as the other coordinate.
            const float offset = (def_location_col[j] - 32.0f - 1.0f) / enhancedSampleRate;
            if (ladder) {
                def_location_row[j] = float(scanRightColumn) - offset;
                def_location_col[j] = float(curscan);
            } else {
                def_location_col[j] = float(scanLeftColumn) + offset;
                def_location_row[j] = float(curscan);
            }
        }
    }
    return counted_elements();
}

void flip_scan_direction()
{
    // run_count takes the running sums of the widths in reverse order, and their differences write
    // the reversed list back. Widths 3, 5, 7 give sums 7, 12, 15, then 7, 5, 3; the sums stay in
    // run_count.
    const int n = data_len < MAX_ELEMENTS ? data_len : MAX_ELEMENTS;
    uint32_t sum = 0;
    for (int j = 0; j < n; ++j) {
        sum += load_buf[n - 1 - j];
        run_count[j] = sum;
    }
    if (n > 0)
        load_buf[0] = run_count[0];
    for (int j = 1; j < n; ++j)
        load_buf[j] = run_count[j] - run_count[j - 1];
}
