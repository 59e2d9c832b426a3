/*
 * Decodes DataBar-14 from the element widths of one scan and feeds the verifier. read_line finds
 * every finder-shaped window, decodes its finder and the two characters beside it, and groups the
 * finders into symbols. dcd14 then votes the characters of each kept finder into one vote per
 * character position. Once all four positions have a best value and the finder pairs agree, dcd14
 * checks the modulo-79 checksum and writes the GTIN text. The votes, decodeFlg, fSpread and
 * cSpread persist across scans, so init14 must clear them before a new symbol.
 */
#include "engine/linear/DataBar.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "QuilmarkCore/Settings.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/CharacterFramework.h"
#include "engine/linear/CurrentScan.h"
#include "engine/linear/DataBarEdges.h"
#include "engine/linear/DataBarExpanded.h"
#include "engine/linear/DataBarLimited.h"
#include "engine/linear/RowTilt.h"
#include "engine/linear/ScanMemory.h"
#include "engine/linear/SymbologyTable.h"
#include "engine/linear/TraditionalMeasures.h"
#include "engine/stacked/DataBarFlows.h"

// Set to 1 when the combined value passes thirteen digits; dcd14 then subtracts 10^13 and returns
// 2.
int supplementFlag = 0;
// Per slot, the verified decode, -1 for none: slots 0, 2, 3 and 5 hold the characters through
// segment_to_type, and slots 1 and 4 hold the left and right finder values.
int rss_good_decode[RSS_GOOD_DECODE_LEN] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                             -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                             -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
char rss_decode_data[RSS_DECODE_DATA_LEN];
char decoded_rss = 0;
// Reading direction of the finder dcd14 handled last, -1 before any.
char rss_reverse_decode = -1;
// -1 until a guard check or the stacked neighbour test sets it; the value 0 gives edge value 40
// and grade 0.
int rss14_edge_count = -1;
int linType = 0;
// Element span widened by linRange as characters are read.
int linStart = -1;
int linEnd = -1;
int decodedCharNum = -1;
int decodedCharVal = -1;
// Half (fSpread) or a quarter (cSpread) of the nominal minus the measured modules of the first and
// third finder elements, or of a character's odd elements, in thousandths of a module.
int fSpread = 0;
int cSpread = 0;
// Parity of the finder's element index.
int finderColor = 0;

namespace {

// Four character positions, two beside each finder.
constexpr int kPositions = 4;
// Largest module sum nkVal answers for.
constexpr int kMaxCombination = 18;

// The nine finder patterns, module widths in reading order.
constexpr int finders[9][5] = {
    {3, 8, 2, 1, 1}, {3, 5, 5, 1, 1}, {3, 3, 7, 1, 1}, {3, 1, 9, 1, 1}, {2, 7, 4, 1, 1},
    {2, 5, 6, 1, 1}, {2, 3, 8, 1, 1}, {1, 5, 7, 1, 1}, {1, 3, 9, 1, 1},
};
// Finder value by (first element - 1, second element - 1).
constexpr signed char finder14[3][8] = {
    {-1, -1, 8, -1, 7, -1, -1, -1},
    {-1, -1, 6, -1, 5, -1, 4, -1},
    {3, -1, 2, -1, 1, -1, -1, 0},
};
// First element width of each finder value, equal to finders[v][0].
constexpr int fndrElm1[9] = {3, 3, 3, 3, 2, 2, 2, 1, 1};

// Outside characters: odd modules, widest odd, even modules, widest even,
// T even, G sum.
constexpr int tbl164[5][6] = {
    {12, 8, 4, 1, 1, 0}, {10, 6, 6, 3, 10, 161}, {8, 4, 8, 5, 34, 961}, {6, 3, 10, 6, 70, 2015}, {4, 1, 12, 8, 126, 2715},
};
// Inside characters: even modules, widest even, odd modules, widest odd,
// T odd, G sum.
constexpr int tbl154[4][6] = {
    {10, 7, 5, 2, 4, 0}, {8, 5, 7, 4, 20, 336}, {6, 3, 9, 6, 48, 1036}, {4, 1, 11, 8, 81, 1516},
};

// The checksum weight of element j (from the outer end) of position p is
// 3^(8p + j) modulo 79.
constexpr auto parWeights = [] {
    // Example: position 0 gets weights 1, 3, 9, 27, 2 (81 mod 79), 6, 18, 54, and position 1
    // continues with 4 (162 mod 79).
    std::array<std::array<int, 8>, kPositions> w{};
    int v = 1;
    for (int p = 0; p < kPositions; ++p) {
        for (int j = 0; j < 8; ++j) {
            w[p][j] = v;
            v = v * 3 % 79;
        }
    }
    return w;
}();

// Binomial coefficients (n over k) for n = 1 .. 18 and k = 1 .. ceil(n / 2),
// row after row; ntbl[n - 1] is where row n begins in nktbl. The rest of a
// row follows by symmetry.
constexpr auto ntbl = [] {
    // Example: t = 0, 1, 2, 4 for n = 1 to 4, so row 4 holds the coefficients 4 and 6 at entries 4
    // and 5.
    std::array<int, kMaxCombination> t{};
    // Row n - 1 holds ceil((n - 1) / 2) = n / 2 entries.
    for (int n = 2; n <= kMaxCombination; ++n)
        t[n - 1] = t[n - 2] + n / 2;
    return t;
}();
// Start of row 18 plus its nine entries.
constexpr int kPackedBinomials = ntbl[kMaxCombination - 1] + (kMaxCombination + 1) / 2;
constexpr auto nktbl = [] {
    std::array<int, kPackedBinomials> c{};
    for (int n = 1; n <= kMaxCombination; ++n) {
        long long v = 1;
        for (int k = 1; k <= (n + 1) / 2; ++k) {
            // Exact: C(n, k-1) times (n-k+1) equals k times C(n, k).
            v = v * (n - k + 1) / k;
            c[ntbl[n - 1] + k - 1] = static_cast<int>(v);
        }
    }
    return c;
}();

// Slot of rss_good_decode by character position.
constexpr int segment_to_type[kPositions] = {2, 0, 3, 5};

// The vote, one entry per character position.
RssVote votes[kPositions];
// 1 only after an accepted vote leaves all four positions with a positive best count and both
// finder pairs agreeing.
int decodeFlg = 0;
int currentFinder = -1;

// The finder value of five widths in reading order, -1 when they are none;
// sets fSpread once the first two elements are in range.
int finderDcd(const int *f)
{
    // m is the module width in thousandths of a width unit, and r holds the rounded modules of
    // adjacent element pairs.
    long long m;
    int r[4];
    if (!finder_pairs(f, false, m, r))
        return -1;
    const int r1 = r[0];
    const int r2 = r[1];
    const int r3 = r[2];
    // The last two elements must be one module each, and the first three must total 13 modules.
    // Example: finder 0 read as 3, 8, 2, 1, 1 gives r = 11, 10, 3, 2, so e2 = 10 + 1 - 3 = 8, e1 =
    // 3 and finder14[2][7] = 0.
    if (r[3] != 2 || r1 + r3 != 14)
        return -1;
    const int e2 = r2 + 1 - r3;
    const int e1 = r1 - e2;
    if (e1 < 1 || e1 > 3 || e2 < 1 || e2 > 8)
        return -1;
    // d/32 is about m/100, and the check keeps the divisor below positive.
    const long long d = static_cast<long long>(static_cast<double>(m) * 0.32);
    if (d / 32 <= 0)
        return -1;
    const int v = finder14[e1 - 1][e2 - 1];
    // e3 falls back to the measured width so that fSpread is set even before the value check
    // rejects the window.
    const int e3 = v >= 0 ? finders[v][2] : r3 - 1;
    // Measured modules of the first and third elements, in thousandths.
    const long long q = (static_cast<long long>(f[0] + f[2]) * 10000 + d / 64) / (d / 32);
    fSpread = static_cast<int>(round_half_away(1000LL * (e1 + e3) - q, 2));
    if (v < 0 || finders[v][0] != e1 || finders[v][1] != e2 || finders[v][2] + 1 != r3)
        return -1;
    return v;
}

int widest(const int *v, int n)
{
    int w = 0;
    for (int i = 0; i < n; ++i)
        if (v[i] > w)
            w = v[i];
    return w;
}

bool has_narrow(const int *v, int n)
{
    for (int i = 0; i < n; ++i)
        if (v[i] == 1)
            return true;
    return false;
}

// The value of the character at position whose widths run from its outer end
// towards the finder (w[8] the finder element touching it, k modules wide);
// -1 when it is none. e receives the module widths, parity the checksum
// contribution.
int nkDecode(int position, const int *w, int k, int *e, int &parity)
{
    // Outside characters (positions 0 and 2) span 16 modules and inside characters span 15.
    const bool outside = position == 0 || position == 2;
    const int n = outside ? 16 : 15;
    long long sum = 0;
    for (int j = 0; j < 8; ++j)
        sum += w[j];
    // b is the module width in thousandths.
    const long long b = 1000 * sum / n;
    if (b <= 0)
        return -1;
    int t[8];
    // Each t is the rounded module sum of two adjacent elements; t[7] includes the finder element
    // w[8].
    for (int j = 0; j < 8; ++j)
        t[j] = static_cast<int>((1000LL * (w[j] + w[j + 1]) + b / 2) / b);
    // Subtracting the finder element's known k modules and working outwards turns the eight pair
    // sums into the eight element widths, so uniform bar growth cancels out.
    e[7] = t[7] - k;
    for (int j = 6; j >= 0; --j)
        e[j] = t[j] - e[j + 1];
    for (int j = 0; j < 8; ++j)
        if (e[j] <= 0)
            return -1;
    int odd[4];
    int even[4];
    int oddSum = 0;
    int evenSum = 0;
    // Odd elements are the even indices counted from the outer end.
    for (int j = 0; j < 4; ++j) {
        odd[j] = e[2 * j];
        even[j] = e[2 * j + 1];
        oddSum += odd[j];
        evenSum += even[j];
    }
    int value;
    // The odd module count picks the table row. Example: 10 odd modules pick row 1, so the even
    // elements must total 6 modules with none wider than 3, and value = vOdd * 10 + vEven + 161.
    if (outside) {
        if (oddSum < 4 || oddSum > 12 || (oddSum & 1) != 0)
            return -1;
        const int *g = tbl164[(12 - oddSum) / 2];
        if (widest(odd, 4) > g[1])
            return -1;
        const int vOdd = nkDcd(odd, 4, g[1], 1);
        if (evenSum != g[2] || !has_narrow(even, 4) || widest(even, 4) > g[3])
            return -1;
        const int vEven = nkDcd(even, 4, g[3], 0);
        value = vOdd * g[4] + vEven + g[5];
    } else {
        if (evenSum < 4 || evenSum > 10 || (evenSum & 1) != 0)
            return -1;
        const int *g = tbl154[(10 - evenSum) / 2];
        if (widest(even, 4) > g[1])
            return -1;
        const int vEven = nkDcd(even, 4, g[1], 1);
        if (e[0] > 4 || oddSum != g[2] || !has_narrow(odd, 4) || widest(odd, 4) > g[3])
            return -1;
        const int vOdd = nkDcd(odd, 4, g[3], 0);
        value = vEven * g[4] + vOdd + g[5];
    }
    // Checksum contribution: the widths weighted by the position's powers of 3, modulo 79.
    parity = 0;
    for (int j = 0; j < 8; ++j)
        parity += e[j] * parWeights[position][j];
    parity %= 79;
    // Measured odd modules in thousandths, used for cSpread.
    const long long measuredOdd = 1000LL * (w[0] + w[2] + w[4] + w[6]) * 1000 / b;
    cSpread = static_cast<int>(round_half_away(1000LL * oddSum - measuredOdd, 4));
    return value;
}

void voteSegment(int position, int value, int parity, int finder)
{
    // A character whose width deviation is more than 0.6 module away from its finder's deviation
    // is not voted.
    const int spread = fSpread - cSpread;
    if (spread > 600 || spread < -600)
        return;
    // Cleared on every accepted character and set again only when the vote completes.
    decodeFlg = 0;
    if (rss_known_item(segment_to_type[position], value)) {
        rss_register_item(segment_to_type[position]);
        if (verify_switch == 2)
            update_decodability(position);
    }
    rss_vote(votes[position], value, finder, parity);
    // Any position still without a best value, or with its count at zero, leaves decodeFlg at 0.
    for (const RssVote &v : votes)
        if (v.bestChr == -1 || v.bestCnt <= 0)
            return;
    // Each pair's two characters must have been voted under the same finder.
    if (votes[0].bestFinder == votes[1].bestFinder && votes[2].bestFinder == votes[3].bestFinder)
        decodeFlg = 1;
}

// Per scan: the elements bounding each pair whose two characters matched
// their known items, and where each pair was read.
struct PairRead {
    // Index 0 is the outer character of the pair and index 1 the inner one.
    bool read[2];         // the pair's outer and inner characters were read
    // Set when the character equals its verified item.
    bool matched[2];
    // Element index of the finder that read the pair.
    int finderIndex;
    // Element bounds of the matched characters, -1 until set.
    int left;
    int right;
};

int position_of(int direction, int i, bool before)
{
    // Even indices are left finders and odd indices are right finders. Example: when reading
    // backwards, the character before an even finder is position 1.
    const bool odd = (i & 1) != 0;
    if (direction == 0)
        return odd ? (before ? 2 : 3) : (before ? 0 : 1);
    return odd ? (before ? 3 : 2) : (before ? 1 : 0);
}

// The character beside the finder at i read into c.
void character_value(const uint32_t *lb, int count, int i, int direction, bool before, int finderValue, int f14,
                     RssCharacterRead &c)
{
    const int position = position_of(direction, i, before);
    c.segment = position;
    c.value = -1;
    if (!character_widths(lb, count, i, before, c.w, c.sum))
        return;
    const long long p = c.sum;
    const long long f = f14;
    const bool outside = position == 0 || position == 2;
    // The character's width p is compared with the finder's first four elements, f, which span 14
    // modules. Outside characters must fall within about 1.07 to 1.22 f and inside ones within f
    // to 1.15 f. Position 0 read forwards only needs to fall between f and 1.5 f.
    bool sized;
    if (direction == 0 && position == 0)
        sized = 24 * p <= 36 * f && p >= f;
    else if (outside)
        sized = 31 * f <= 29 * p && 27 * p <= 33 * f;
    else
        sized = f <= p && 27 * p <= 31 * f;
    if (!sized)
        return;
    // The element touching the finder's first element takes its width.
    const bool touchesFirst = (direction == 0) == before;
    const int k = touchesFirst ? fndrElm1[finderValue] : 1;
    c.value = nkDecode(position, c.w, k, c.e, c.parity);
    c.spread = cSpread;
}

// Votes the character c read beside the finder at i; true when there was
// one.
bool read_character(const uint32_t *lb, int count, int i, bool before, int finderValue, const RssCharacterRead &c,
                    PairRead *pairs)
{
    if (c.value < 0)
        return false;
    // Index of the first of the character's eight elements in the width buffer.
    const int first = before ? i - 8 : i + 5;
    const int position = c.segment;
    const int value = c.value;
    const bool outside = position == 0 || position == 2;
    cSpread = c.spread;
    // Grades the character's elements against its decoded module widths; positions 2 and 3 use the
    // other colour.
    vfyChar(c.w, outside ? 16 : 15, 8, c.e, position >= 2 ? 1 : 0);
    voteSegment(position, value, c.parity, finderValue);
    decodedCharNum = position;
    decodedCharVal = value;
    if (before)
        linRange(static_cast<int>(run_count[i - 9]), static_cast<int>(run_count[i + 4]));
    else
        linRange(static_cast<int>(run_count[i - 1]), static_cast<int>(run_count[i + 12]));

    // Pair 0 holds positions 0 and 1 and pair 1 holds positions 2 and 3.
    PairRead &pair = pairs[position >= 2 ? 1 : 0];
    const int inner = (position & 1) != 0 ? 1 : 0;
    pair.read[inner] = true;
    pair.finderIndex = i;
    if (!rss_known_item(segment_to_type[position], value))
        return true;
    pair.matched[inner] = true;
    if (before) {
        update_bounds(first, -1);
        pair.left = first;
    } else {
        update_bounds(-1, first + 8);
        pair.right = first + 8;
    }
    // Taken once per scan, from the element just outside an outside character.
    if (verify_switch == 2 && rss14_edge_count == -1 && compute_process == 0 && outside) {
        const int guard = before ? first - 1 : first + 8;
        if (guard >= 1 && guard < count)
            rss14_edge_count = ChechGuardBars(static_cast<int>(lb[guard]));
    }
    // On a stacked row, an element beyond position 3 that is wider than 2/15 of the character
    // (about two modules) sets the edge count to 0 and moves the bound one element inwards.
    if (stacked != 0 && position == 3) {
        const int neighbour = before ? first - 1 : first + 8;
        if (neighbour >= 1 && neighbour < count && 2 * c.sum < 15LL * lb[neighbour]) {
            rss14_edge_count = 0;
            if (before)
                update_bounds(first + 1, -1);
            else
                update_bounds(-1, first + 6);
        }
    }
    return true;
}

// Every element of the scan that takes a finder's shape, in order, whether
// or not its widths are a finder: each sets the reading direction, and the
// scan's bounds take the last one's.
RssFinderRead lineFinders[MAX_ELEMENTS];

// Reads the scan's finders and the characters beside them into
// lineFinders, and tells its symbols from the finders with the characters
// that read and agree with what the symbol read so far; returns the count
// read.
int read_line(const uint32_t *lb, int count, LineSymbols &symbols)
{
    int n = 0;
    bool grouping = true;
    // The bound i < count - 4 keeps all five finder elements inside the buffer.
    for (int i = 1; i < count - 4 && n < MAX_ELEMENTS; ++i) {
        const int direction = finder_direction(lb, i);
        if (direction < 0)
            continue;
        RssFinderRead &r = lineFinders[n++];
        r.at = i;
        r.direction = direction;
        finder_widths(lb, i, direction, r.f);
        r.value = finderDcd(r.f);
        r.spread = fSpread;
        if (r.value < 0)
            continue;
        const int f14 = r.f[0] + r.f[1] + r.f[2] + r.f[3];
        int read = 0;
        int agree = 0;
        for (int side = 0; side < 2; ++side) {
            RssCharacterRead &c = r.beside[side];
            character_value(lb, count, i, direction, side == 0, r.value, f14, c);
            if (c.value < 0)
                continue;
            ++read;
            if (c.value == rss_expected_item(segment_to_type[c.segment], votes[c.segment]))
                ++agree;
        }
        // Once add returns false, the short-circuit stops adding. add has then reset the list, so
        // choose picks nothing and every finder is kept.
        grouping = grouping && symbols.add(i, read, agree);
    }
    symbols.choose();
    return n;
}

// Pair bounds of the scan through update_bounds: the smallest left bound
// and the right bound of the pair with the largest left bound.
void settle_pair_bounds(const PairRead *pairs)
{
    const PairRead *lowest = nullptr;
    const PairRead *highest = nullptr;
    for (int k = 0; k < 2; ++k) {
        const PairRead &p = pairs[k];
        if (!p.matched[0] || !p.matched[1] || p.left < 0 || p.right < 0)
            continue;
        if (lowest == nullptr || p.left < lowest->left)
            lowest = &p;
        if (highest == nullptr || p.left > highest->left)
            highest = &p;
    }
    if (lowest == nullptr)
        return;
    // Pair bounds replace the bounds that the finders and single characters set earlier.
    qmglobal_left = nullptr;
    qmglobal_right = nullptr;
    update_bounds(lowest->left, highest->right);
    // Takes the direction of the finder handled last.
    direct = rss_reverse_decode;
}

}  // namespace

int nkVal(int n, int r)
{
    // Returns 0 out of range; the other half of a row comes from symmetry. Example: nkVal(4, 3)
    // reads entry ntbl[3] = 4 of nktbl, which is 4.
    if (n < 0 || n > kMaxCombination || r < 0 || r > n)
        return 0;
    if (r == 0 || r == n)
        return 1;
    const int k = r <= n - r ? r : n - r;
    return nktbl[ntbl[n - 1] + k - 1];
}

// Value of a width pattern. For each element except the last, it adds the patterns that have a
// smaller width at that element, less those with no narrow element (when noNarrow is 0 and none
// was narrow so far) and those with an element wider than maxWidth.
int nkDcd(const int *widths, int n, int maxWidth, int noNarrow)
{
    int modules = 0;
    for (int i = 0; i < n; ++i)
        modules += widths[i];
    int value = 0;
    unsigned narrowMask = 0;
    for (int bar = 0; bar < n - 1; ++bar) {
        int elmWidth = 1;
        narrowMask |= 1u << bar;
        for (; elmWidth < widths[bar]; ++elmWidth, narrowMask &= ~(1u << bar)) {
            int subVal = nkVal(modules - elmWidth - 1, n - bar - 2);
            if (noNarrow == 0 && narrowMask == 0 && modules - elmWidth - (n - bar - 1) >= n - bar - 1)
                subVal -= nkVal(modules - elmWidth - (n - bar), n - bar - 2);
            if (n - bar - 1 > 1) {
                int lessVal = 0;
                for (int mxw = modules - elmWidth - (n - bar - 2); mxw > maxWidth; --mxw)
                    lessVal += nkVal(modules - elmWidth - mxw - 1, n - bar - 3);
                subVal -= lessVal * (n - 1 - bar);
            } else if (modules - elmWidth > maxWidth) {
                --subVal;
            }
            value += subVal;
        }
        modules -= elmWidth;
    }
    return value;
}

// Weights the thirteen digits 3, 1, 3 and so on from the first. Example: a sum of 57 gives (10 -
// 7) % 10 = 3 as the fourteenth digit.
void itemParity(char *text)
{
    int sum = 0;
    for (int i = 0; i < 13; ++i)
        sum += (text[i] - '0') * ((i & 1) == 0 ? 3 : 1);
    text[13] = static_cast<char>('0' + (10 - sum % 10) % 10);
    text[14] = '\0';
}

void keep_rss_decode_data(const unsigned char *text)
{
    // The record holds one symbol's decode: a decode of another DataBar
    // kept before in the same image no longer stands, or the verification
    // would grade one symbol's items under the other's code and data.
    decoded_rss = 0;
    decoded_rssl = 0;
    decoded_rsse = 0;
    size_t n = 0;
    // Copies at most one byte less than the buffer and always terminates it.
    while (n + 1 < sizeof rss_decode_data && text[n] != 0) {
        rss_decode_data[n] = static_cast<char>(text[n]);
        ++n;
    }
    rss_decode_data[n] = '\0';
}

// Writes "01", the value as thirteen zero-padded digits and its check digit, so out needs
// seventeen bytes.
void gtin_text(double value, char *out)
{
    char digits[32];
    std::snprintf(digits, sizeof digits, "%013.0f", value);
    out[0] = '0';
    out[1] = '1';
    std::memcpy(out + 2, digits, 13);
    itemParity(out + 2);
}

void linRange(int start, int end)
{
    // Keeps the smallest start and the largest end; both begin at -1.
    if (linStart == -1 || start < linStart)
        linStart = start;
    if (end > linEnd)
        linEnd = end;
}

// -1 skips a side. The left bound sits two elements before left, and the outermost bounds win.
void update_bounds(int left, int right)
{
    if (left != -1 && left - 2 >= 0) {
        uint32_t *candidate = load_buf + (left - 2);
        if (qmglobal_left == nullptr || candidate < qmglobal_left)
            qmglobal_left = candidate;
    }
    if (right != -1) {
        uint32_t *candidate = load_buf + right;
        if (qmglobal_right == nullptr || candidate > qmglobal_right)
            qmglobal_right = candidate;
    }
}

// A bound at an odd offset moves one element outwards onto an even offset, if that stays inside
// the line.
void bounds_on_spaces()
{
    if (qmglobal_left != nullptr && ((qmglobal_left - load_buf) & 1) != 0 && qmglobal_left > load_buf + 1)
        --qmglobal_left;
    if (qmglobal_right != nullptr && ((qmglobal_right - load_buf) & 1) != 0 && qmglobal_right - load_buf + 1 < data_len)
        ++qmglobal_right;
}

void finder_widths(const uint32_t *widths, int i, int direction, int *f)
{
    for (int j = 0; j < 5; ++j)
        f[j] = static_cast<int>(direction == 0 ? widths[i + j] : widths[i + 4 - j]);
}

// Forward when the second and third elements make up 0.79 to 0.89 of elements two to five; the
// nominal ratios of the nine finders are 10/12, 11/13 and 12/14. The second test is its mirror.
int finder_direction(const uint32_t *w, int i)
{
    long long a = static_cast<long long>(w[i + 1]) + w[i + 2];
    long long s = a + w[i + 3] + w[i + 4];
    if (19 * s <= 24 * a && 28 * a <= 25 * s)
        return 0;
    a = static_cast<long long>(w[i + 2]) + w[i + 3];
    s = a + w[i] + w[i + 1];
    if (19 * s <= 24 * a && 28 * a <= 25 * s)
        return 1;
    return -1;
}

int dcd14(const uint32_t *positions, int count, char *out)
{
    (void)positions;
    const uint32_t *lb = load_buf;
    // Bounds, edge count, direction and the last decoded character are reset for every scan, while
    // the votes carry over.
    qmglobal_left = nullptr;
    qmglobal_right = nullptr;
    rss14_edge_count = -1;
    rss_reverse_decode = -1;
    decodedCharVal = -1;
    PairRead pairs[2] = {{{false, false}, {false, false}, -1, -1, -1}, {{false, false}, {false, false}, -1, -1, -1}};
    LineSymbols symbols;
    const int found = read_line(lb, count, symbols);
    for (int n = 0; n < found; ++n) {
        const RssFinderRead &r = lineFinders[n];
        const int i = r.at;
        const int direction = r.direction;
        rss_reverse_decode = static_cast<char>(direction);
        finderColor = i & 1;
        fSpread = r.spread;
        const int value = r.value;
        if (value < 0 || !symbols.kept(i))
            continue;
        currentFinder = value;
        vfyChar(r.f, 15, 5, finders[value], finderColor);
        // Slot 1 is the left finder (even index) and slot 4 the right finder.
        const int slot = (i & 1) != 0 ? 4 : 1;
        if (rss_known_item(slot, value)) {
            rss_register_item(slot);
            if (verify_switch == 2)
                update_bounds(i + 2, i + 5);
            // The tilt follows the leading edge of the left finder read
            // forward: on a tilted stacked row a straight line crosses the
            // finder far more often than the finder and the character
            // beside it together.
            if (verify_switch == 2 && compute_process == 1 && direction == 0 && slot == 1)
                add_edge_point(0, rss_reverse_decode, curscan, run_count[i]);
        }
        read_character(lb, count, i, true, value, r.beside[0], pairs);
        read_character(lb, count, i, false, value, r.beside[1], pairs);
    }
    if (rss_verifying()) {
        settle_pair_bounds(pairs);
        bounds_on_spaces();
    }

    if (decodeFlg == 0 || decodedCharVal == -1)
        return 0;
    // With all four characters read, the order of the two finders in the buffer votes the scan
    // direction; the step flips when the scan ran against the forward setting and the camera
    // setting is 0.
    if (pairs[0].read[0] && pairs[0].read[1] && pairs[1].read[0] && pairs[1].read[1] && this_accum != nullptr) {
        int step = pairs[0].finderIndex < pairs[1].finderIndex ? 1 : -1;
        const Settings &s = *currentSystemSetup;
        if (s.Camera() == 0 && show_this_scan_dir() != s.ForwardSos())
            step = -step;
        this_accum->rss_direction_count += step;
    }

    // Combines the two finder values. The combinations 8 and 72 are rejected, and the values above
    // them shift down, so k covers 0 to 78. Example: left finder 1 and right finder 0 give 9, then
    // 8.
    int k = 9 * votes[0].bestFinder + votes[2].bestFinder;
    if (k == 8 || k == 72)
        return 0;
    if (k > 72)
        k -= 2;
    else if (k > 8)
        k -= 1;
    if ((votes[0].bestParity + votes[1].bestParity + votes[2].bestParity + votes[3].bestParity) % 79 != k)
        return 0;

    // Example: the pair values 1 and 0 in each pair give 1597 * 4537077 + 1597.
    double x = (1597.0 * votes[0].bestChr + votes[1].bestChr) * 4537077.0 + 1597.0 * votes[2].bestChr +
               votes[3].bestChr;
    int result = 1;
    if (x > 9999999999999.0) {
        supplementFlag = 1;
        x -= 10000000000000.0;
        result = 2;
    }
    gtin_text(x, out);
    // Only a decode outside verification becomes the verified record.
    if (verify_switch == 0) {
        save_good_rss_decode();
        linType = 1;
    }
    return result;
}

int rss14_main(uint32_t *)
{
    return rss_main(dcd14);
}

int rss_main(int (*decoder)(const uint32_t *, int, char *))
{
    // The decoder writes the text into decode_data; the result is its length, or 0 on failure.
    if (decoder(run_count, data_len, reinterpret_cast<char *>(decode_data)) == 0)
        return 0;
    num_chars = static_cast<uint16_t>(std::strlen(reinterpret_cast<const char *>(decode_data)));
    return num_chars;
}

int rss14_decodability()
{
    return rss_decodability();
}

int rss14_decodability_char()
{
    // The worst character counted from 1.
    return sim_worst_char + 1;
}

int rss14_bwg(int)
{
    return rss_bwg();
}

// DataBar quiet zones are judged by the guard checks of the decoders.
int rss14_qz(int)
{
    return 1;
}

int rss14_install()
{
    return install_symbology(SYMBOLOGY_RSS14, rss14_main, rss14_decodability, rss14_decodability_char, rss14_bwg,
                             rss14_qz, nullptr, nullptr, 0, 0, 0, 0, nullptr, nullptr);
}

// Must run before a new symbol's scans, since votes and decodeFlg persist across scans.
void init14()
{
    for (RssVote &v : votes)
        rss_vote_clear(v);
    decodeFlg = 0;
}

void rss_vote_clear(RssVote &v)
{
    v = RssVote{-1, 0, 0, 0, -1, 0, 0};
}

// Keeps a best value with a count and one runner-up. Example: reads A, B, B give A a count of 1,
// then 0 with B as runner-up, then B as best with count 1 and A as runner-up.
void rss_vote(RssVote &v, int value, int finder, int parity)
{
    if (v.bestChr == -1) {
        v.bestChr = value;
        v.bestFinder = finder;
        v.bestParity = parity;
        v.bestCnt = 1;
    } else if (v.bestChr == value && v.bestFinder == finder) {
        ++v.bestCnt;
    } else if (v.nextChr == -1) {
        if (v.bestCnt > 0)
            --v.bestCnt;
        v.nextChr = value;
        v.nextFinder = finder;
        v.nextParity = parity;
    } else if (v.nextChr == value && v.nextFinder == finder) {
        if (v.bestCnt <= 0) {
            v.nextChr = v.bestChr;
            v.nextFinder = v.bestFinder;
            v.nextParity = v.bestParity;
            v.bestChr = value;
            v.bestFinder = finder;
            v.bestParity = parity;
            v.bestCnt = 1;
        } else {
            --v.bestCnt;
        }
    } else {
        v.nextChr = value;
        v.nextFinder = finder;
        v.nextParity = parity;
    }
}

bool rss_verifying()
{
    return verify_switch == 1 || verify_switch == 2;
}

// Items match only while verifying.
bool rss_known_item(int item, int value)
{
    return rss_verifying() && value == rss_good_decode[item];
}

bool rss_measured_item(int item, int value)
{
    return verify_switch == 2 && rss_known_item(item, value);
}

// During verification the stored item, otherwise the current best vote.
int rss_expected_item(int item, const RssVote &vote)
{
    return rss_verifying() ? rss_good_decode[item] : vote.bestChr;
}

long long round_half_away(long long value, long long divisor)
{
    // Example: 5 / 2 gives 3 and -5 / 2 gives -3.
    return value >= 0 ? (value + divisor / 2) / divisor : -((-value + divisor / 2) / divisor);
}

bool finder_pairs(const int *f, bool expandedHalf, long long &module, int *pairs)
{
    // The first four elements span 14 modules, so module is about 1000 * width / 14.
    const long long g = (1000LL * (f[0] + f[1] + f[2] + f[3]) + 7) / 2;
    module = g / 7;
    if (module <= 0)
        return false;
    const long long half = expandedHalf ? g / 14 : module / 2;
    for (int k = 0; k < 4; ++k)
        pairs[k] = static_cast<int>((half + 1000LL * (f[k] + f[k + 1])) / module);
    return true;
}

bool character_widths(const uint32_t *widths, int count, int i, bool before, int *w, long long &sum)
{
    // Characters before the finder take its eight preceding elements; those after it are read from
    // i + 12 down to i + 5, so both start at the outer end.
    const int first = before ? i - 8 : i + 5;
    if (first < 1 || first + 7 >= count)
        return false;
    sum = 0;
    for (int j = 0; j < 8; ++j) {
        w[j] = static_cast<int>(before ? widths[i - 8 + j] : widths[i + 12 - j]);
        sum += w[j];
    }
    // The finder element touching the character.
    w[8] = static_cast<int>(before ? widths[i] : widths[i + 4]);
    return true;
}

void init_rss_scan_decode(int)
{
    init_scan_bwg(0);
}

void save_good_rss_decode()
{
    for (int p = 0; p < kPositions; ++p)
        rss_good_decode[segment_to_type[p]] = votes[p].bestChr;
    // The finders go to slots 1 and 4.
    rss_good_decode[1] = votes[0].bestFinder;
    rss_good_decode[4] = votes[2].bestFinder;
    // keep_rss_decode_data clears decoded_rss, so the flag must be set after it.
    keep_rss_decode_data(decode_data);
    decoded_rss = 1;
}

void clear_decoded_rss()
{
    // Clears only the first six slots.
    for (int slot = 0; slot < 6; ++slot)
        rss_good_decode[slot] = -1;
    decoded_rss = 0;
}

int rss14_edge_value()
{
    return rss14_edge_count == 0 ? 40 : 42;
}

int rss14_edge_grade()
{
    return rss14_edge_count == 0 ? 0 : 4;
}

bool LineSymbols::add(int element, int read, int agree)
{
    // On overflow the list empties and chosen is -1, so kept accepts every finder.
    if (count == LINE_SYMBOL_FINDERS) {
        chosen = -1;
        count = 0;
        return false;
    }
    finder[count] = element;
    symbol[count] = -1;
    characters[count] = read;
    agreeing[count] = agree;
    ++count;
    return true;
}

void LineSymbols::choose()
{
    chosen = -1;
    int symbols = 0;
    // Chains finders spaced FINDER_STEP_ELEMENTS apart, each unassigned finder starting a new
    // symbol.
    for (int a = 0; a < count; ++a) {
        if (symbol[a] >= 0)
            continue;
        symbol[a] = symbols;
        int last = finder[a];
        for (int b = a + 1; b < count; ++b) {
            if (symbol[b] < 0 && finder[b] - last == FINDER_STEP_ELEMENTS) {
                symbol[b] = symbols;
                last = finder[b];
            }
        }
        ++symbols;
    }
    // With fewer than two symbols nothing is chosen and every finder is kept.
    if (symbols < 2)
        return;
    int bestAgree = -1;
    int bestRead = -1;
    for (int s = 0; s < symbols; ++s) {
        int agree = 0;
        int read = 0;
        for (int k = 0; k < count; ++k) {
            if (symbol[k] == s) {
                agree += agreeing[k];
                read += characters[k];
            }
        }
        // Most agreeing characters first, then most read characters; on a tie the earlier symbol
        // stays.
        if (agree > bestAgree || (agree == bestAgree && read > bestRead)) {
            chosen = s;
            bestAgree = agree;
            bestRead = read;
        }
    }
}

bool LineSymbols::kept(int element) const
{
    // An element not in the list is dropped once a symbol is chosen.
    if (chosen < 0)
        return true;
    for (int k = 0; k < count; ++k)
        if (finder[k] == element)
            return symbol[k] == chosen;
    return false;
}
