#include "engine/linear/DataBarLimited.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <cstring>

#include "QuilmarkCore/Settings.h"
#include "engine/linear/CharacterFramework.h"
#include "engine/linear/CurrentScan.h"
#include "engine/linear/DataBar.h"
#include "engine/linear/DataBarEdges.h"
#include "engine/linear/NumericHelpers.h"
#include "engine/linear/RowTilt.h"
#include "engine/linear/SymbologyTable.h"
#include "engine/linear/TraditionalMeasures.h"
#include "engine/linear/UpcEan.h"
#include "engine/stacked/DataBarFlows.h"

int rss14L_nominal_sum = 0;
int rssL_edge_count = -1;
char decoded_rssl = 0;

namespace {

constexpr int kElements = 14;
// A decoded value from this on carries the linkage flag.
constexpr double kLinkageOffset = 2015133531096.0;

// Checksum weights of the left and right data characters: 3^j and 3^(14+j)
// modulo 89.
constexpr int leftWeights[kElements] = {1, 3, 9, 27, 81, 65, 17, 51, 64, 14, 42, 37, 22, 66};
constexpr int rightWeights[kElements] = {20, 60, 2, 6, 18, 54, 73, 41, 34, 13, 39, 28, 84, 74};

// Data character groups, six ints each: odd modules, widest odd, even
// modules, widest even, T even, G sum.
constexpr int tbl26_7[7 * 6] = {
    17, 6, 9, 3, 28, 0,
    13, 5, 13, 4, 728, 183064,
    9, 3, 17, 6, 6454, 820064,
    15, 5, 11, 4, 203, 1000776,
    11, 4, 15, 5, 2408, 1491021,
    19, 8, 7, 1, 1, 1979845,
    7, 1, 19, 8, 16632, 1996939,
};
// Where the group of an odd-module sum s starts in tbl26_7, by (s - 7) / 2.
constexpr int ndx26_7[7] = {36, 12, 24, 6, 18, 0, 30};

// Check value by (odd value, even value) of the first twelve check elements.
struct CheckTable {
    signed char v[21][21];
    constexpr CheckTable() : v{}
    {
        for (auto &row : v)
            for (signed char &cell : row)
                cell = -1;
        int n = 0;
        for (int c = 0; c <= 20; ++c)
            v[0][c] = static_cast<signed char>(n++);
        for (int c = 0; c <= 20; ++c)
            v[1][c] = static_cast<signed char>(n++);
        for (int c : {0, 1, 3, 10, 15})
            v[2][c] = static_cast<signed char>(n++);
        for (int c : {0, 1, 2, 3, 10, 11, 12, 13, 14, 15, 16, 19})
            v[3][c] = static_cast<signed char>(n++);
        for (int c : {0, 1, 2, 3, 4, 6, 15, 16, 17, 18, 19, 20})
            v[6][c] = static_cast<signed char>(n++);
        for (int c : {0, 1, 2, 3, 4, 5, 6, 7, 10})
            v[10][c] = static_cast<signed char>(n++);
        for (int c : {1, 2, 3, 4, 5, 7, 8, 11})
            v[15][c] = static_cast<signed char>(n++);
        v[16][1] = static_cast<signed char>(n);
    }
};
constexpr CheckTable kCheck;

// Window boundaries of the last decode.
uint32_t *left_boundary_space = nullptr;
uint32_t *right_boundary_space = nullptr;
int firstSpaceNominalSize = 0;

long long rounded(long long pair, long long module)
{
    return (1000 * pair + module / 2) / module;
}

// Value of a 26-module data character, the checksum advanced; -1 when the
// modules are none.
int dcdDataChar(const int *e, int &checksum, const int *weights)
{
    int sum = 0;
    for (int j = 0; j < kElements; ++j)
        sum += e[j] * weights[j];
    checksum = (checksum + sum) % 89;
    int odd[7];
    int even[7];
    int oddSum = 0;
    int evenSum = 0;
    for (int j = 0; j < 7; ++j) {
        odd[j] = e[2 * j];
        even[j] = e[2 * j + 1];
        oddSum += odd[j];
        evenSum += even[j];
    }
    if (oddSum < 7 || oddSum > 19 || (oddSum & 1) == 0)
        return -1;
    const int *g = tbl26_7 + ndx26_7[(oddSum - 7) / 2];
    if (g[0] != oddSum)
        return -1;
    for (int j = 0; j < 7; ++j)
        if (odd[j] > g[1])
            return -1;
    const int vOdd = nkDcd(odd, 7, g[1], 1);
    bool narrow = false;
    for (int j = 0; j < 7; ++j) {
        if (even[j] > g[3])
            return -1;
        narrow = narrow || even[j] == 1;
    }
    if (evenSum != g[2] || !narrow)
        return -1;
    const int vEven = nkDcd(even, 7, g[3], 0);
    return vOdd * g[4] + vEven + g[5];
}

// Module widths e[0..13] from the pair sums w[j] + w[j + 1] (w[14] the
// element after the character) rounded with module, leftwards from the last
// element, which is last modules wide; false when one comes out at 0 or
// below.
bool normalize(const int *w, long long module, int last, int *e)
{
    e[13] = last;
    if (last <= 0)
        return false;
    for (int j = 12; j >= 0; --j) {
        e[j] = static_cast<int>(rounded(w[j] + w[j + 1], module)) - e[j + 1];
        if (e[j] <= 0)
            return false;
    }
    return true;
}

// The check value of the check character's module widths, -1 when its first
// twelve elements are none.
int decodeCheck(const int *check)
{
    int odd[6];
    int even[6];
    int oddSum = 0;
    int evenSum = 0;
    for (int j = 0; j < 6; ++j) {
        odd[j] = check[2 * j];
        even[j] = check[2 * j + 1];
        oddSum += odd[j];
        evenSum += even[j];
    }
    if (oddSum != 8 || evenSum != 8)
        return -1;
    for (int j = 0; j < 6; ++j)
        if (odd[j] > 3 || even[j] > 3)
            return -1;
    const int vOdd = nkDcd(odd, 6, 3, 1);
    const int vEven = nkDcd(even, 6, 3, 0);
    if (vOdd < 0 || vOdd > 20 || vEven < 0 || vEven > 20)
        return -1;
    return kCheck.v[vOdd][vEven];
}

long long width_at(int k)
{
    return k >= 1 && k < data_len ? load_buf[k] : 0;
}

// The ends of a reading whose window lies between the boundary elements
// left and right (indexes into load_buf): the outer element of the left
// data character, the step outwards from it, the outer element of the right
// data character, and the spans of the two data characters (26 modules
// each).
struct LimitedEnds {
    int outer;
    int out;
    int otherOuter;
    long long b;
    long long f;
};

LimitedEnds limited_ends(int left, int right)
{
    LimitedEnds e{};
    e.outer = direct == 1 ? right : left;
    e.out = direct == 1 ? 1 : -1;
    e.otherOuter = direct == 1 ? left + 1 : right - 1;
    for (int k = 0; k < kElements; ++k) {
        e.b += width_at(e.outer - e.out * k);
        e.f += width_at(e.otherOuter + e.out * k);
    }
    return e;
}

// The guard bar beside the left data character: that character's outer
// element and the bar together measure its first module count n and one
// more, within slack half modules.
bool leading_guard_holds(const LimitedEnds &e, long long n, int slack)
{
    const long long withNext = width_at(e.outer) + width_at(e.outer + e.out);
    return e.b * (2 * n + 2 - slack) <= 52 * withNext && 52 * withNext <= e.b * (2 * n + 2 + slack);
}

// The guard space and bar beside the right data character measure two
// modules, within slack half modules.
bool trailing_guard_holds(const LimitedEnds &e, int slack)
{
    const long long guard = width_at(e.otherOuter - e.out) + width_at(e.otherOuter - 2 * e.out);
    return e.f * (4 - slack) <= 52 * guard && 52 * guard <= e.f * (4 + slack);
}

// Light of at least two modules of a character of span s.
bool light_zone(int k, long long s)
{
    return 13 * width_at(k) >= s;
}

// What a reading needs around its characters to be a symbol on one line:
// the guard bar beside the left data character with light beyond it, and
// beside the right data character its guard with light beyond, or the
// light alone where the guard is lost. A texture of even stripes holds
// characters and a check that agree now and then, but seldom these. The
// guards are held to a module either way here, as a small symbol seen
// through a wide aperture measures them, and to half a module in the
// quiet-zone grade.
bool bounded(int left, int right, long long n)
{
    const LimitedEnds e = limited_ends(left, right);
    const bool leading = leading_guard_holds(e, n, 2) && light_zone(e.outer + 2 * e.out, e.b);
    const bool trailing = (trailing_guard_holds(e, 2) && light_zone(e.otherOuter - 3 * e.out, e.f)) ||
                          light_zone(e.otherOuter - e.out, e.f);
    return leading && trailing;
}

// Readings not bounded on their line, each with the last line it was read
// on. Fine rings on the larger frame hold such a reading on one line now
// and then; a symbol printed beside something dark, its guard lost in it or
// little light between, holds its own on line after line, and the
// quiet-zone grade judges its ends.
struct HeldReading {
    int left;
    int check;
    int right;
    int line;
};
constexpr int kHeldReadings = 8;
// How far apart two lines of one symbol that agree may lie: lines in
// between can miss it.
constexpr int kAgreeingLines = 16;
HeldReading held[kHeldReadings];
int heldCount = 0;
int heldNext = 0;

// Whether a reading not bounded on its line is a symbol's: the symbol
// already decoded, or the same reading on another line near this one.
bool agreed(int left, int check, int right)
{
    if (rss_known_item(6, left) && rss_known_item(7, check) && rss_known_item(8, right))
        return true;
    for (int k = 0; k < heldCount; ++k) {
        HeldReading &h = held[k];
        if (h.left != left || h.check != check || h.right != right)
            continue;
        const bool near = h.line != curscan && std::abs(h.line - curscan) <= kAgreeingLines;
        h.line = curscan;
        return near;
    }
    held[heldNext] = HeldReading{left, check, right, curscan};
    heldNext = (heldNext + 1) % kHeldReadings;
    heldCount = std::min(heldCount + 1, kHeldReadings);
    return false;
}

// A known item read in the measuring pass can be the scan's worst character.
void note_known(int value, int slot, int worst)
{
    if (rss_measured_item(slot, value))
        update_decodability(worst);
}

// The symbol in reading order: widths w[0..41] and the spans of the left,
// check and right characters; the value (right + 2013571 x left), or a
// negative number when the window holds no symbol.
double dcdForward(const int *w, long long d, long long e, long long c, int boundary, int i)
{
    const long long x = 1000 * e / 18;
    if (x <= 0 || d <= 0 || c <= 0)
        return -1;
    const long long last = 1000LL * (w[26] + w[27]);
    if (2 * last < 3 * x || 2 * last > 5 * x || 2000LL * (w[24] + w[25]) < 5 * x)
        return -2;
    int check[kElements];
    if (!normalize(w + 14, x, 1, check))
        return -3;
    const int checkValue = decodeCheck(check);
    if (checkValue < 0)
        return -4;
    vfyOffset = boundary + 14;
    vfyChar(w + 14, 18, kElements, check, vfyOffset);
    note_known(checkValue, 7, 1);

    const long long xl = 1000 * d / 26;
    int left[kElements];
    if (!normalize(w, xl, static_cast<int>(rounded(w[13] + w[14], x)) - check[0], left))
        return -5;
    int checksum = 0;
    const int leftValue = dcdDataChar(left, checksum, leftWeights);
    if (leftValue < 0)
        return -6;
    firstSpaceNominalSize = left[0];
    vfyOffset = boundary;
    vfyChar(w, 26, kElements, left, vfyOffset);
    note_known(leftValue, 6, 0);

    const long long xr = 1000 * c / 26;
    int right[kElements];
    right[0] = static_cast<int>(rounded(w[27] + w[28], x)) - 1;
    if (right[0] <= 0)
        return -7;
    for (int j = 1; j < kElements; ++j) {
        right[j] = static_cast<int>(rounded(w[27 + j] + w[28 + j], xr)) - right[j - 1];
        if (right[j] <= 0)
            return -7;
    }
    const int rightValue = dcdDataChar(right, checksum, rightWeights);
    if (rightValue < 0)
        return -7;
    vfyOffset = boundary + 28;
    vfyChar(w + 28, 26, kElements, right, vfyOffset);
    note_known(rightValue, 8, 2);
    if (checksum != checkValue)
        return -8;
    if (!bounded(static_cast<int>(left_boundary_space - load_buf), static_cast<int>(right_boundary_space - load_buf),
                 firstSpaceNominalSize) &&
        !agreed(leftValue, checkValue, rightValue))
        return -9;

    save_good_rssl_decode(leftValue, checkValue, rightValue);
    rss_register_item(6);
    rss_register_item(7);
    rss_register_item(8);
    if (compute_process != 0 && rss_measured_item(7, checkValue))
        add_edge_point(0, direct, curscan, run_count[i + 18]);
    return rightValue + 2013571.0 * leftValue;
}

// Speed test: the middle span measured with the module density interpolated
// from the outer spans lies strictly between 16.5 and 19.5 modules.
bool accChk(const uint32_t *p, int i)
{
    const double p0 = p[i - 1];
    const double p14 = p[i + 13];
    const double p28 = p[i + 27];
    const double p42 = p[i + 41];
    if (p14 <= p0 || p42 <= p28 || p28 <= p14)
        return false;
    const double d1 = 26.0 / (p14 - p0);
    const double d2 = 26.0 / (p42 - p28);
    const double c1 = (p0 + p14) / 2;
    const double c2 = (p28 + p42) / 2;
    const double cm = (p14 + p28) / 2;
    const double density = d1 + (d2 - d1) * (cm - c1) / (c2 - c1);
    const double modules = (p28 - p14) * density;
    return modules > 16.5 && modules < 19.5;
}

// The window at i as it lies: its widths w[0..41] and the spans d and c of
// its first and last 26-module characters.
void accAdj1(const uint32_t *positions, int i, int *w, long long &d, long long &c)
{
    for (int k = 0; k < 42; ++k)
        w[k] = static_cast<int>(load_buf[i + k]);
    d = positions[i + 13] - positions[i - 1];
    c = positions[i + 41] - positions[i + 27];
}

// The window at i read from its right end.
void accAdj2(const uint32_t *positions, int i, int *w, long long &d, long long &c)
{
    accAdj1(positions, i, w, c, d);
    std::reverse(w, w + 42);
}

}  // namespace

int dcd14L(const uint32_t *positions, int count, char *out)
{
    qmglobal_left = nullptr;
    qmglobal_right = nullptr;
    rssL_edge_count = -1;
    if (count <= 42)
        return 0;
    for (int i = 1; i + 41 < count; ++i) {
        if (!accChk(positions, i))
            continue;
        int w[42];
        long long d;
        long long c;
        int boundary;
        if ((i & 1) != 0) {
            direct = 1;
            accAdj2(positions, i, w, d, c);
            left_boundary_space = load_buf + (i - 1);
            right_boundary_space = load_buf + (i + 41);
            boundary = i - 1;
        } else {
            direct = 0;
            accAdj1(positions, i, w, d, c);
            left_boundary_space = load_buf + i;
            right_boundary_space = load_buf + (i + 42);
            boundary = i;
        }
        const long long e = positions[i + 27] - positions[i + 13];
        double x = dcdForward(w, d, e, c, boundary, i);
        if (x < 0)
            continue;

        rss14L_nominal_sum = static_cast<int>(((positions[i + 27] - positions[i + 13]) * 10 + 9) / 18);
        add_trad_nominal(rss14L_nominal_sum);
        linRange(static_cast<int>(positions[i - 1]), static_cast<int>(positions[i + 41]));
        const int leading = direct == 1 ? i - 1 : i + 42;
        const int trailing = direct == 1 ? i + 42 : i - 1;
        const bool leadingGuard =
            leading >= 1 && leading < count && 10LL * load_buf[leading] <= 3LL * rss14L_nominal_sum;
        rssL_edge_count = leadingGuard ? 43 : 42;
        if (trailing < 1 || trailing >= count || 10LL * load_buf[trailing] > 3LL * rss14L_nominal_sum)
            --rssL_edge_count;

        supplementFlag = 0;
        if (x >= kLinkageOffset) {
            supplementFlag = 1;
            x -= kLinkageOffset;
        }
        gtin_text(x, out);
        save_good_rssl_decode(-1, -1, -1);
        linType = 2;
        return 1 + supplementFlag;
    }
    return 0;
}

int rssL_extra_decode_check()
{
    if (currentSystemSetup->LegacyRSSLguardBarChecking() != 0)
        return 4;
    if (qmglobal_left == nullptr || qmglobal_right == nullptr)
        return 0;
    const LimitedEnds e = limited_ends(static_cast<int>(qmglobal_left - load_buf),
                                       static_cast<int>(qmglobal_right - load_buf));
    int result = 4;
    const long long beyond = width_at(e.outer + e.out) + width_at(e.outer + 2 * e.out);
    if (!(3 * e.b < 52 * beyond) || !leading_guard_holds(e, firstSpaceNominalSize, 1))
        result = 0;
    const long long further = width_at(e.otherOuter - 2 * e.out) + width_at(e.otherOuter - 3 * e.out);
    if (!trailing_guard_holds(e, 1) || !(5 * e.f < 26 * further))
        result = 0;
    // A Limited reading made inside a UPC/EAN symbol: two UPC/EAN
    // characters lie beyond the leading end.
    const int first = e.outer + e.out;
    if (first + 10 * e.out < 1 || first + 10 * e.out >= data_len)
        return result;
    int digits = 0;
    for (int g = 0; g < 2; ++g) {
        const int start = first + 4 * g * e.out;
        const int low = e.out > 0 ? start : start - 3;
        const long long groupWidth = width_at(low) + width_at(low + 1) + width_at(low + 2) + width_at(low + 3);
        if (!(104 * groupWidth > 21 * e.f && 104 * groupWidth < 35 * e.f))
            return result;
        pair_sum(load_buf + low, 3);
        const int ch = RSS_upc_char_check(pairs, load_buf + low, e.out > 0 ? 0 : 1);
        if (ch != 255 && (ch & 0x80) == 0)
            ++digits;
    }
    return digits == 2 ? 0 : result;
}

int rss14L_main(uint32_t *)
{
    return rss_main(dcd14L);
}

int rss14L_install()
{
    return install_symbology(SYMBOLOGY_RSSL, rss14L_main, rss14L_decodability, rss14L_decodability_char, rss14L_bwg,
                             rss14L_qz, nullptr, nullptr, 0, 0, 0, 0, nullptr, nullptr);
}

void save_good_rssl_decode(int left, int check, int right)
{
    if (left != -1)
        rss_good_decode[6] = left;
    if (check != -1)
        rss_good_decode[7] = check;
    if (right != -1)
        rss_good_decode[8] = right;
    qmglobal_left = left_boundary_space;
    qmglobal_right = right_boundary_space;
    keep_rss_decode_data(decode_data);
    decoded_rssl = 1;
}

void clear_decoded_rssl()
{
    rss_good_decode[6] = -1;
    rss_good_decode[7] = -1;
    rss_good_decode[8] = -1;
    decoded_rssl = 0;
    heldCount = 0;
    heldNext = 0;
}

int rssL_edge_value()
{
    return rssL_edge_count;
}

int rssL_edge_grade()
{
    return rssL_edge_count == 43 ? rssL_extra_decode_check() : 0;
}
