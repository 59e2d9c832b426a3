#include "engine/linear/Msi.h"

#include <cstdlib>

#include "QuilmarkCore/Settings.h"
#include "engine/linear/CharacterFramework.h"
#include "engine/linear/CurrentScan.h"
#include "engine/linear/LinearReportServices.h"
#include "engine/linear/NumericHelpers.h"
#include "engine/linear/SymbologyTable.h"
#include "engine/linear/TraditionalMeasures.h"

int MSI_bwg_total;
int MSI_bwg_num_chars;
int MSI_bwg_mil_total;

namespace {

constexpr int kInvalid = 255;
constexpr int kDigitElements = 8;
constexpr int kStartElements = 2;
constexpr int kStopElements = 3;
constexpr int kMarginMultiple = 6;

bool fits(const uint32_t *p, int n)
{
    return p >= load_buf && p + n <= load_buf + data_len && p + n - 1 < qmglobal_right;
}

// Width of the first digit of the pass: every digit of the symbol is twelve
// modules.
long first_digit_width;

// Every bit of an MSI digit is three modules, a bar and a space whatever its
// value (edge to similar edge, so bar growth does not change it): a digit
// whose bits, or whose width against the first digit, are more than a quarter
// off is no digit. Elements of any other make, such as noise, fail here.
bool even_pitch(const uint32_t *p)
{
    long width = 0;
    for (int i = 0; i < kDigitElements; ++i)
        width += p[i];
    for (int i = 0; i < 4; ++i) {
        const long bit = 4 * (long(p[2 * i]) + long(p[2 * i + 1]));
        if (4 * std::labs(bit - width) > width)
            return false;
    }
    if (num_chars == 0)
        first_digit_width = width;
    return 4 * std::labs(width - first_digit_width) <= first_digit_width;
}

// Width sums and counts of the symbol's elements by kind, for the ratio of
// its wide elements to its narrow ones.
enum ElementKind { kWideBar, kWideSpace, kNarrowBar, kNarrowSpace, kKinds };
long kind_sum[kKinds];
int kind_count[kKinds];

void tally(ElementKind kind, uint32_t width)
{
    kind_sum[kind] += long(width);
    ++kind_count[kind];
}

double kind_mean(ElementKind kind)
{
    return kind_count[kind] == 0 ? 0.0 : double(kind_sum[kind]) / kind_count[kind];
}

// Wide elements are twice the narrow ones. A bar grows as much as the
// spaces beside it shrink, so a wide bar and a wide space together measure
// twice a narrow bar and a narrow space together whatever the growth; blur
// draws the two nearer, to about one and a quarter on small blurred symbols
// seen through a wide aperture. Below nine eighths the widths were never of
// two kinds, as in a run of even bars and spaces whose bits all fall to 0.
bool two_widths()
{
    return 8 * (kind_mean(kWideBar) + kind_mean(kWideSpace)) >=
           9 * (kind_mean(kNarrowBar) + kind_mean(kNarrowSpace));
}

}  // namespace

int MSI_install()
{
    MSI_activate();
    return install_symbology(SYMBOLOGY_MSI, simple_main, simple_decodability, simple_decodability_char, MSI_bwg,
                             simple_qz, simple_graded_qz_size, nullptr, 0, 0, 0, 0, nullptr, nullptr);
}

void MSI_activate()
{
    sim_main = simple_main;
    sim_char = char_MSI;
    sim_start = MSI_start;
    sim_stop = MSI_stop;
    sim_check = MSI_check;
    sim_init_scan = MSI_init_scan;
    sim_find_margins = sim_auto_margins;
    sim_marg_mult = kMarginMultiple;
    sim_post_margins = MSI_post_margins;
    sim_must_save_start = 0;
    sim_must_save_stop = 0;
}

void MSI_init_scan()
{
    MSI_bwg_total = 0;
    MSI_bwg_num_chars = 0;
    MSI_bwg_mil_total = 0;
    for (int k = 0; k < kKinds; ++k) {
        kind_sum[k] = 0;
        kind_count[k] = 0;
    }
}

int MSI_post_margins(int)
{
    bound_len = static_cast<int16_t>((qmglobal_right - qmglobal_left) - 1);
    if (bound_len <= 44 || (bound_len - 5) % kDigitElements != 0)
        return 0;
    required_num_chars = static_cast<int16_t>((bound_len - 5) / kDigitElements);
    return 1;
}

int MSI_start(uint32_t *p)
{
    if (currentSystemSetup->MsiEnable() == 0 || !fits(p, 2))
        return 0;
    const uint32_t *end = p + bound_len;  // the right margin
    // The start pattern's wide bar and narrow space.
    const uint32_t *start = p;
    if (p[1] >= p[0]) {
        // The stop pattern leads: the digits begin after its three elements.
        direct = 1;
        sim_ptr = p + kStopElements;
        start = end - kStartElements;
        if (end[-2] >= end[-1])
            return 0;
    } else {
        direct = 0;
        sim_ptr = p + kStartElements;
        if (end[-2] < end[-1])
            return 0;
    }
    const int bar = direct == 1 ? 1 : 0;
    tally(kWideBar, start[bar]);
    tally(kNarrowSpace, start[1 - bar]);
    return '*';
}

int char_MSI(uint32_t *p)
{
    if (!fits(p, kDigitElements) || !even_pitch(p))
        return kInvalid;
    int value = 0;
    int ones = 0;
    long narrowBars = 0;
    long narrowSpaces = 0;
    for (int i = 0; i < 4; ++i) {
        // Bit i in reading order: its bar and the space after it.
        const uint32_t bar = direct == 1 ? p[kDigitElements - 1 - 2 * i] : p[2 * i];
        const uint32_t space = direct == 1 ? p[kDigitElements - 2 - 2 * i] : p[2 * i + 1];
        const bool one = space < bar;
        value = (value << 1) | (one ? 1 : 0);
        tally(one ? kWideBar : kNarrowBar, bar);
        tally(one ? kNarrowSpace : kWideSpace, space);
        if (one) {
            ++ones;
            narrowSpaces += space;
        } else {
            narrowBars += bar;
        }
    }
    const int r = lint_div(int(narrowBars), 4 - ones);
    const int t = lint_div(int(narrowSpaces), ones);
    MSI_bwg_mil_total += sint_div(count_to_mil(r - t), 10);
    add_trad_nominal((r + t + 20) / 40);
    MSI_bwg_total += lint_div(lint_div(5 * r + (r + t) / 20 - 5 * t, r + t), 1000);
    ++MSI_bwg_num_chars;
    sim_ptr = p + kDigitElements;
    // Only 0-9 are digits: the patterns of 10-15 are no character.
    return value <= 9 ? '0' + value : kInvalid;
}

int MSI_stop(uint32_t *p, int)
{
    // Narrow bar, wide space, narrow bar: after the digits, or read
    // backwards first after the left margin.
    const uint32_t *stop = direct == 1 ? qmglobal_left + 1 : p;
    if (!fits(stop, kStopElements) || stop[1] <= stop[0] || stop[1] <= stop[2])
        return 0;
    tally(kNarrowBar, stop[0]);
    tally(kWideSpace, stop[1]);
    tally(kNarrowBar, stop[2]);
    return two_widths() ? 1 : 0;
}

int MSI_check(unsigned char *data, int count)
{
    // The doubled digits are counted from the check digit leftwards, the
    // digit next to it first, whatever the length: counted from the left an
    // even-length symbol never checks and a damaged one may.
    int a = 0;
    for (int i = 0; i < count; ++i) {
        const int d = data[i] - '0';
        if (((count - 1 - i) & 1) != 0)
            a += d <= 4 ? 2 * d : 2 * d - 9;
        else
            a += d;
        if (a > 230)
            a -= 230;
    }
    if (a % 10 != 0)
        return 0;
    set_trad_valid(1);
    return 1;
}

int MSI_bwg(int kind)
{
    if (MSI_bwg_num_chars == 0)
        return 0;
    return sint_div(kind == 0 ? MSI_bwg_total : MSI_bwg_mil_total, MSI_bwg_num_chars);
}
