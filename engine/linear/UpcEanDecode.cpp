#include <cstdint>
#include <cstdlib>

#include "QuilmarkCore/Settings.h"
#include "engine/device/Clock.h"
#include "engine/linear/CurrentScan.h"
#include "engine/linear/NearTies.h"
#include "engine/linear/NumericHelpers.h"
#include "engine/linear/SymbologyTable.h"
#include "engine/linear/TraditionalMeasures.h"
#include "engine/linear/UpcEan.h"

uint32_t last_sum;
uint32_t decodability;
uint32_t ambig_decodability;
uint16_t scan_decodability;
int8_t ean_parity;
uint32_t dec_values[20];
int dec_values_valid;
char expanded[15];

namespace {

constexpr int kInvalid = 255;
constexpr int kFlag = 0x80;
constexpr uint8_t X = 'X';
// Digit by the module classes of m1 + 4 x m2; X marks the 1/7 and 2/8
// entries the bar total settles.
constexpr uint8_t upc_lookup_table[16] = {
    '6', '9' | kFlag, '9', '6' | kFlag,  //
    '0' | kFlag, X, X, '0',              //
    '4', X, X, '4' | kFlag,              //
    '3' | kFlag, '5', '5' | kFlag, '3',
};
// Leading EAN-13 digit by the parity pattern of the first five left-half
// digits (0: none).
constexpr char ean_parity_lookup[32] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   0,   0,   0,
    0, '6', '9', '5', '8', '7', '4', 0, '3', '2', '1', 0, 0, 0, 0, 0,
};
// The whole parity pattern of each leading digit, first left-half digit in
// bit 5 (1 = odd).
constexpr uint8_t kEan13Parity[10] = {63, 52, 50, 49, 44, 38, 35, 42, 41, 37};
constexpr int upce_try_direction[2] = {0, 1};
constexpr int upce_start_offset[2] = {3, 6};
// Parity bytes of the number-system-0 UPC-E symbols by check digit.
constexpr int kUpceParity[10] = {112, 104, 88, 56, 100, 76, 28, 84, 52, 44};

constexpr int kUpcElements = 59;
constexpr int kEan8Elements = 43;
constexpr int kUpceElements = 33;
constexpr int kUpcStage = 1;

uint32_t one_and_a_half(uint32_t t)
{
    return uint32_t((uint64_t(3) * t * 32768 + 32768) >> 16);
}

// Two-module test of a pair sum m against a character width t: the margin
// (0 when outside).
bool two_modules(uint32_t m, uint32_t t, uint32_t &margin)
{
    const uint64_t h = one_and_a_half(t);
    const uint64_t m7 = 7ull * m;
    if (!(h < m7 && m7 < h + t)) {
        margin = 0;
        return false;
    }
    const uint64_t a = h + t - m7;
    const uint64_t b = m7 - h;
    margin = uint32_t(a < b ? a : b);
    return true;
}

uint32_t percent_of(uint32_t margin, uint32_t t)
{
    return t == 0 ? 0 : uint32_t((t / 2 + 200ull * margin) / t);
}

// Lowers the pass's decodability; position -1 keeps the worst position.
void lower(uint32_t d, int position)
{
    if (d < scan_decodability) {
        scan_decodability = uint16_t(d);
        if (position >= 0)
            decodability_loc = int16_t(position);
    }
}

int set_bar_correction(int value)
{
    bar_correction = currentSystemSetup->NegativeMode() != 0 ? value : 0;
    return bar_correction;
}

void begin_search()
{
    if (decodability_loc != -1)
        last_dec_char = decodability_loc;
    scan_addon_elements = 0;
}

// A margin element wide enough beside a character of width t.
bool margin_ok(uint32_t margin, uint32_t t)
{
    return 3ull * margin >= t;
}

int digit_of(int c)
{
    return c & ~kFlag;
}

void finish_decode(int started)
{
    runtimes[kUpcStage] = rtimer_elapsed_time(started);
    if (num_chars != 0)
        set_trad_valid(1);
}

// Margins and pair sums of a candidate of the given elements at w.
void begin_candidate(uint32_t *w, int elements)
{
    qmglobal_left = w;
    qmglobal_right = w + elements + 1;
    pair_sum(w + 1, elements);
    scan_decodability = 100;
}

unsigned parity_flag(int c)
{
    return (c & kFlag) != 0 ? 1u : 0u;
}

// What upc_char_decode measured of the character it read last, in
// hundredths of a module: its two edge distances, read as modules, and its
// bar total; index is its table entry.
struct CharacterMeasure {
    int index;
    int modules[2];
    int distance[2];
    int bars;
};
CharacterMeasure lastMeasure;

// The characters of the pass in the order the scan met them, what was
// measured of each, and their alternatives (near ties), judged once the
// pass is read.
constexpr int kMaxCharacters = 12;
int passCharacters[kMaxCharacters];
CharacterMeasure passMeasures[kMaxCharacters];
NearTieAlternatives passAlternatives[kMaxCharacters];

void keep_character(int k, int c)
{
    passCharacters[k] = c;
    passMeasures[k] = lastMeasure;
}

void judge_pass(int n);

// A read is no decode where another reading of near-tied characters meets
// the checks as well, its edge distances within this many hundredths of a
// module of the bounds they cross in all (each within a quarter module).
// The retail checks are weaker than Code 128's: one reading in ten passes
// the check digit, and blur at two pixels a module moves the distances of
// three characters at once a quarter module, the same way on every line.
constexpr int kOtherReading = 3 * NEAR_TIE_HUNDREDTHS;

// Readings of other digits change the checks in the group of digit sums
// modulo 10 with the parity bits of up to six digits: an element is the
// sum's change plus 10 times the bits that flip; this sums two.
constexpr int kSumsAndPatterns = 640;
int sum_and_pattern(int g, int h)
{
    return (g % 10 + h % 10) % 10 + 10 * ((g / 10) ^ (h / 10));
}

// Weight of digit i of the n a check digit closes (the last, weight 1).
int check_weight(int i, int n)
{
    return (n - 1 - i) % 2 == 0 ? 1 : 3;
}

// What alternative a of the character read k-th changes the weighted digit
// sum by, modulo 10.
int sum_change(int k, int a, int weight)
{
    const int change = digit_of(passAlternatives[k].value[a]) - digit_of(passCharacters[k]);
    return ((weight * change) % 10 + 10) % 10;
}

// Whether alternative a of the character read k-th has the other parity.
bool parity_changes(int k, int a)
{
    return parity_flag(passAlternatives[k].value[a]) != parity_flag(passCharacters[k]);
}

// The least cost of another reading of the twelve UPC-A/EAN-13 digits, in
// the scan's order, that passes the check as well: its left half's parity
// pattern gives a leading digit (pattern the one read), its right half
// stays number set C.
int upc_other_reading_cost(unsigned pattern)
{
    judge_pass(12);
    int best[kSumsAndPatterns];
    least_reading_costs(
        passAlternatives, 12,
        [](int k, int a) {
            const int i = direct == 1 ? 11 - k : k;
            const int flip = parity_changes(k, a) ? 1 : 0;
            if (i >= 6 && flip != 0)
                return -1;
            return sum_change(k, a, check_weight(i, 12)) + 10 * (i < 6 ? flip << (5 - i) : 0);
        },
        sum_and_pattern, best);
    int leading = 0;
    while (leading < 9 && kEan13Parity[leading] != pattern) ++leading;
    int cost = NEAR_TIE_NONE;
    for (int g = 0; g < kSumsAndPatterns; ++g) {
        const unsigned other = pattern ^ unsigned(g / 10);
        for (int d = 0; d < 10; ++d)
            if (kEan13Parity[d] == other && (g % 10 + d - leading + 10) % 10 == 0 && best[g] < cost)
                cost = best[g];
    }
    return cost;
}

// The least cost of another reading of the eight EAN-8 digits that passes
// the check, each of its digits in its own number set.
int ean8_other_reading_cost()
{
    judge_pass(8);
    int best[10];
    least_reading_costs(
        passAlternatives, 8,
        [](int k, int a) {
            const int i = direct == 1 ? 7 - k : k;
            return parity_changes(k, a) ? -1 : sum_change(k, a, check_weight(i, 8));
        },
        [](int g, int h) { return (g + h) % 10; }, best);
    return best[0];
}

// Weights that the check of the UPC-A form gives the six UPC-E digits: where
// the expansion puts each, by the sixth digit.
int upce_weight(int i, int sixth)
{
    static constexpr int kWeights[4][6] = {
        {1, 3, 3, 1, 3, 1},  // sixth 0-2: 0 d1 d2 d6 0000 d3 d4 d5
        {1, 3, 1, 1, 3, 0},  // sixth 3: 0 d1 d2 d3 00000 d4 d5
        {1, 3, 1, 3, 3, 0},  // sixth 4: 0 d1 d2 d3 d4 00000 d5
        {1, 3, 1, 3, 1, 3},  // sixth 5-9: 0 d1 d2 d3 d4 d5 0000 d6
    };
    const int row = sixth <= 2 ? 0 : sixth <= 4 ? sixth - 2 : 3;
    return kWeights[row][i];
}

// The least cost of another reading of the six UPC-E digits (digits, in
// symbol order, read with the parity byte given) whose parity gives a check
// digit that the UPC-A form passes. The sixth digit settles the weights of
// the others, so each of its readings is counted apart.
int upce_other_reading_cost(const char *digits, int parity)
{
    judge_pass(6);
    const int sixthRead = direct == 1 ? 0 : 5;
    int cost = NEAR_TIE_NONE;
    for (int o = -1; o < int(passAlternatives[sixthRead].count); ++o) {
        const int sixthCost = o < 0 ? 0 : passAlternatives[sixthRead].cost[o];
        const int sixth = o < 0 ? digits[5] - '0' : digit_of(passAlternatives[sixthRead].value[o]) - '0';
        const unsigned sixthFlip = o >= 0 && parity_changes(sixthRead, o) ? 1u << 6 : 0u;
        int sum = upce_weight(5, sixth) * sixth;
        for (int i = 0; i < 5; ++i) sum += upce_weight(i, sixth) * (digits[i] - '0');
        int best[kSumsAndPatterns];
        least_reading_costs(
            passAlternatives, 6,
            [&](int k, int a) {
                const int i = direct == 1 ? 5 - k : k;
                if (i == 5)
                    return -1;
                return sum_change(k, a, upce_weight(i, sixth)) + 10 * (parity_changes(k, a) ? 1 << i : 0);
            },
            sum_and_pattern, best);
        // Taking the sixth digit's reading alone is a reading too.
        if (o >= 0)
            best[0] = 0;
        for (int g = 0; g < kSumsAndPatterns; ++g) {
            if (best[g] == NEAR_TIE_NONE)
                continue;
            // The pattern bits in the group stand one place below the
            // parity byte's.
            const int check = upce_cd(parity ^ int(sixthFlip) ^ ((g / 10) << 1));
            if (check != kInvalid && (sum + g % 10 + check - '0') % 10 == 0 && sixthCost + best[g] < cost)
                cost = sixthCost + best[g];
        }
    }
    return cost;
}

// Reads up to count characters from element first on, four elements apart,
// appending their digits to decode_data and their parity flags to flags
// (the first read ends in the highest bit). accept(k, c) sees each
// character before it is appended; false rejects the candidate (-1).
// Returns the characters read, ending at the first refused one.
template <typename Accept>
int read_characters(uint32_t *w, int first, int count, int kind, unsigned &flags, Accept accept)
{
    int k = 0;
    for (; k < count; ++k) {
        const int at = first + 4 * k;
        const int c = upc_char_decode(pairs + at - 1, w + at, kind);
        if (c == kInvalid)
            break;
        if (!accept(k, c))
            return -1;
        keep_character(num_chars, c);
        decode_data[num_chars++] = uint8_t(digit_of(c));
        flags = (flags << 1) | parity_flag(c);
    }
    return k;
}

// One UPC-A/EAN-13 candidate at w; num_chars on a decode, else 0.
int upc_candidate(uint32_t *w)
{
    begin_candidate(w, kUpcElements);
    set_bar_correction(int(w[30]) - int(w[29]));

    upc_left_gbar(pairs);
    dec_values[0] = decodability;
    lower(decodability, 0);

    num_chars = 0;
    unsigned leftFlags = 0;
    unsigned rightFlags = 0;
    // Per character its decodability at its 1-based number (the right half's
    // one entry further on, after the centre guard's).
    auto record = [](int, int) {
        const int n = num_chars + 1;
        dec_values[n > 6 ? n + 1 : n] = decodability;
        lower(decodability, n);
        return true;
    };
    read_characters(w, 4, 6, 1, leftFlags, record);
    if (num_chars < 6)
        return 0;
    if (!upc_incenter_gbar(pairs + 27))
        return 0;
    dec_values[7] = decodability;
    lower(decodability, -1);
    if (!upc_outcenter_gbar(pairs + 28))
        return 0;
    if (decodability < dec_values[7])
        dec_values[7] = decodability;
    lower(decodability, -1);

    read_characters(w, 33, 6, 0, rightFlags, record);
    if (num_chars == 12) {
        upc_right_gbar(pairs + 56);
        dec_values[14] = decodability;
        lower(decodability, -1);
    }
    decode_data[num_chars] = 0;
    if (num_chars < 12)
        return 0;

    unsigned pattern;
    if (rightFlags != 0) {
        if (leftFlags != 0)
            return 0;
        direct = 1;
        reverse_data(decode_data, 12);
        decodability_loc = int16_t(13 - decodability_loc);
        // The symbol's first left-half digit is the last one read.
        pattern = reverse_byte[rightFlags] >> 2;
    } else {
        direct = 0;
        pattern = leftFlags;
    }
    ean_parity = int8_t(pattern);
    if (pattern != 63) {
        const char leading = (pattern & 32) != 0 ? ean_parity_lookup[pattern >> 1] : 0;
        // The sixth digit's parity belongs to the pattern too: a left-half
        // digit read as another of the other parity is a substitution the
        // check digit may not catch.
        if (leading == 0 || kEan13Parity[leading - '0'] != pattern)
            return 0;
        for (int i = 12; i > 0; --i) decode_data[i] = decode_data[i - 1];
        decode_data[0] = uint8_t(leading);
        decode_data[13] = 0;
        num_chars = 13;
    }
    if (!upc_check(reinterpret_cast<const char *>(decode_data), num_chars) ||
        upc_other_reading_cost(pattern) <= kOtherReading)
        return 0;
    return num_chars;
}

int ean8_candidate(uint32_t *w)
{
    begin_candidate(w, kEan8Elements);
    set_bar_correction(int(w[22]) - int(w[21]));
    num_chars = 0;

    unsigned leftFlags = 0;
    unsigned rightFlags = 0;
    // The first character of each half also needs its guard (and the first
    // of the symbol its margin).
    const bool leftRead = read_characters(w, 4, 4, 1, leftFlags, [&](int k, int) {
                              lower(decodability, num_chars + 1);
                              return k != 0 || (upce_left_gbar(pairs + 1) && margin_ok(w[0], last_sum));
                          }) >= 0;
    if (!leftRead || num_chars < 4 || !upc_incenter_gbar(pairs + 19) || !upc_outcenter_gbar(pairs + 20))
        return 0;
    const bool rightRead = read_characters(w, 25, 4, 0, rightFlags, [](int k, int) {
                               lower(decodability, num_chars + 1);
                               return k != 0 || upce_left_gbar(pairs + 20) != 0;
                           }) >= 0;
    if (!rightRead || !margin_ok(w[kEan8Elements + 1], last_sum) || num_chars < 8)
        return 0;
    decode_data[8] = 0;
    // The symbol's left half is number set A (odd), its right half set C:
    // a digit read as one of the other parity is a substitution.
    if (leftFlags == 0 && rightFlags == 0xF) {
        direct = 1;
        reverse_data(decode_data, 8);
        decodability_loc = int16_t(9 - decodability_loc);
    } else if (leftFlags == 0xF && rightFlags == 0) {
        direct = 0;
    } else {
        return 0;
    }
    if (!upc_check(reinterpret_cast<const char *>(decode_data), 8) ||
        ean8_other_reading_cost() <= kOtherReading)
        return 0;
    ean_parity = int8_t(-1);
    return 8;
}

// One UPC-E attempt at w in direction dir; 8 on a decode.
int upce_attempt(uint32_t *w, int attempt)
{
    const int dir = upce_try_direction[attempt];
    const int first = upce_start_offset[attempt] + 1;
    const int kind = dir == 0 ? 1 : 0;
    num_chars = 0;
    direct = dir;
    scan_decodability = 100;
    decodability_loc = -1;
    set_bar_correction(int(w[2]) - int(w[3]));

    unsigned flags = 0;
    char digits[8] = {};
    for (int k = 0; k < 6; ++k) {
        const int at = first + 4 * k;
        const int c = upc_char_decode(pairs + at - 1, w + at, kind);
        if (c == kInvalid)
            return 0;
        const uint32_t charDecodability = decodability;
        uint32_t d = charDecodability;
        if (k == 0 || k == 5) {
            bool guard;
            const bool leftGuard = (k == 0) == (dir == 0);
            if (leftGuard) {
                guard = upce_left_gbar(pairs + (dir == 0 ? 1 : 30)) != 0;
            } else {
                const int j = dir == 0 ? 27 : 1;
                guard = upc_incenter_gbar(pairs + j) != 0;
                const uint32_t firstPair = decodability;
                guard = guard && upc_incenter_gbar(pairs + j + 2) != 0;
                if (firstPair < decodability)
                    decodability = firstPair;
            }
            if (!guard)
                return 0;
            if (decodability < d)
                d = decodability;
            const uint32_t margin = k == 0 ? w[0] : w[kUpceElements + 1];
            if (!margin_ok(margin, last_sum))
                return 0;
        }
        lower(d, k + 1);
        keep_character(num_chars, c);
        digits[num_chars++] = char(digit_of(c));
        flags |= parity_flag(c) << (k + 1);
    }
    const int parity = dir == 0 ? int(flags) : int(reverse_byte[flags]);
    ean_parity = int8_t(parity);
    const int check = upce_cd(parity);
    if (check == kInvalid)
        return 0;
    if (dir == 1)
        reverse_data(reinterpret_cast<unsigned char *>(digits), 6);
    digits[6] = char(check);
    digits[7] = 0;
    upce_decompress(digits);
    if (!upc_check(expanded, 12) || upce_other_reading_cost(digits, parity) <= kOtherReading)
        return 0;
    decode_data[0] = '0';
    for (int i = 0; i < 7; ++i) decode_data[i + 1] = uint8_t(digits[i]);
    decode_data[8] = 0;
    num_chars = 8;
    return 8;
}

}  // namespace

namespace {

// Bin of an edge-to-similar-edge measure m against a character width t (h
// = 1.5 t): 0-3 for two to five modules, -1 outside; margin = its distance
// to the nearer bound of its bin.
int module_class(uint32_t m, uint32_t t, uint64_t h, uint64_t &margin)
{
    const uint64_t m7 = 7ull * m;
    if (m7 < h || m7 > h + 4ull * t)
        return -1;
    int cls;
    if (m7 < h + t)
        cls = 0;
    else if (m7 < h + 2ull * t)
        cls = 1;
    else if (m7 <= h + 3ull * t)
        cls = 2;
    else
        cls = 3;
    const uint64_t lo = h + uint64_t(cls) * t;
    const uint64_t hi = lo + t;
    margin = m7 - lo < hi - m7 ? m7 - lo : hi - m7;
    return cls;
}

// An ambiguous entry of the table (1/7 or 2/8): the digit of the wider
// bars, of the narrower, and the bar total in modules between theirs.
struct BarPair {
    int wide;
    int narrow;
    int modules;
};
BarPair bar_pair(int index)
{
    switch (index) {
    case 9:
        return {'7' | kFlag, '1' | kFlag, 4};
    case 6:
        return {'8' | kFlag, '2' | kFlag, 4};
    case 10:
        return {'1', '7', 3};
    default:
        return {'2', '8', 3};
    }
}

// Seven times the bar total that settles an ambiguous entry, in the units of
// the character width.
int64_t seven_bars(uint32_t bars)
{
    return 7 * (int64_t(bars) + bar_correction);
}

// The digit of an ambiguous entry by the bars of a character of width t.
int bar_total_digit(int index, uint32_t bars, uint32_t t)
{
    const BarPair pair = bar_pair(index);
    return int64_t(pair.modules) * t < seven_bars(bars) ? pair.wide : pair.narrow;
}

// Hundredths of a module, rounded, of a width whose seven times is m7 in a
// character of width t.
int hundredths(int64_t m7, uint32_t t)
{
    return t == 0 ? 0 : int((100 * m7 + t / 2) / int64_t(t));
}

// Hundredths of a module that a bar total of d hundredths lies from the
// bound between an ambiguous entry's two digits.
int bar_tie(int index, int d)
{
    const int bound = 100 * bar_pair(index).modules;
    return d > bound ? d - bound : bound - d;
}

// The nominal bar total of the digit c in its number set, in hundredths of
// a module.
int nominal_bars(int c)
{
    const int digit = digit_of(c) - '0';
    const int odd = parity_flag(c);
    return (100 * (upc_el_width(digit, odd, 0, 1) + upc_el_width(digit, odd, 0, 3)) + 6) / 13;
}

// A line's own scale of widths. Blur at two or three pixels a module draws
// the wide distances and bar totals of the characters of a line in and the
// narrow ones out, much alike along the line: a 1 or 7 whose bars measure
// near the bound between the two lies far from it against the line's other
// characters. A scale maps nominal hundredths of a module to what the line
// measures, offset + gain x nominal / 1000.
struct LineScale {
    int64_t offset = 0;
    int64_t gain = 1000;
};

// The least-squares scale of n pairs of nominal and measured hundredths;
// the identity where the nominal values do not reach from 3 modules or less
// to 4 or more, or where the fit would stretch or squeeze them by half or
// more. Carried past what the line measured, a scale says little of the
// bounds between: the bar totals of the 1s and 7s, the 2s and 8s, part at 3
// and 4 modules.
LineScale fit_scale(const int *nominal, const int *measured, int n)
{
    int64_t sx = 0, sy = 0, sxx = 0, sxy = 0;
    int lowest = 0;
    int highest = 0;
    for (int i = 0; i < n; ++i) {
        sx += nominal[i];
        sy += measured[i];
        sxx += int64_t(nominal[i]) * nominal[i];
        sxy += int64_t(nominal[i]) * measured[i];
        if (i == 0 || nominal[i] < lowest)
            lowest = nominal[i];
        if (i == 0 || nominal[i] > highest)
            highest = nominal[i];
    }
    LineScale scale;
    if (n < 3 || lowest > 300 || highest < 400)
        return scale;
    const int64_t spread = n * sxx - sx * sx;
    const int64_t gain = 1000 * (n * sxy - sx * sy) / spread;
    if (gain <= 500 || gain >= 1500)
        return scale;
    scale.gain = gain;
    scale.offset = (1000 * sy - gain * sx) / (1000 * n);
    return scale;
}

// The nominal hundredths that a line of the given scale measures as m.
int on_scale(const LineScale &scale, int m)
{
    return int((m - scale.offset) * 1000 / scale.gain);
}

// The alternatives of a character measured m that the table read as c, its
// distances and bars taken back to nominal widths by the line's scales. The
// read keeps the table's digit; a distance that the scale moves into another
// bin lies on that bin's bound, and bars that it moves across the bound
// between a 1 and 7 or a 2 and 8 read the other digit at no cost.
void judge_character(int c, const CharacterMeasure &m, const LineScale &distances, const LineScale &barScale,
                     NearTieAlternatives &out)
{
    int64_t margins[2];
    int toward[2];
    for (int j = 0; j < 2; ++j) {
        const int d = on_scale(distances, m.distance[j]);
        const int lo = 100 * m.modules[j] - 50;
        const int hi = lo + 100;
        toward[j] = d - lo < hi - d ? -1 : 1;
        margins[j] = d < lo || d >= hi ? 0 : toward[j] < 0 ? d - lo : hi - d;
    }
    const int bars = on_scale(barScale, m.bars);
    const auto miss = [bars](int d) { return std::abs(bars - nominal_bars(d)); };
    // Another digit of near-tied distances stands in for this one where the
    // bars fit its bar total no worse; so does the other digit of a 1/7 or
    // 2/8 entry, where the bars lie near the bound between the two, and
    // always where that bound settled the digit read.
    const bool barsTell = currentSystemSetup->NegativeMode() == 0;
    const auto fitsNoWorse = [&](int d) { return !barsTell || miss(d) <= miss(c); };
    near_tie_alternatives(
        2, m.modules, margins, toward, 2, 5, 100,
        [&](const int *other, int64_t cost, auto add) {
            const int otherIndex = (other[0] - 2) + 4 * (other[1] - 2);
            int v = upc_lookup_table[otherIndex];
            if (v == X) {
                const BarPair pair = bar_pair(otherIndex);
                v = 100 * pair.modules < bars ? pair.wide : pair.narrow;
                const int across = v == pair.wide ? pair.narrow : pair.wide;
                if (across != c && (otherIndex == m.index || fitsNoWorse(across)))
                    add(across, cost + bar_tie(otherIndex, bars));
            }
            if (v != c && (otherIndex == m.index || fitsNoWorse(v)))
                add(v, cost);
        },
        out);
}

// Judges the alternatives of the pass's n characters against the line's
// scales: that of the distances of them all, and that of the bar totals of
// those the table reads without their bars.
void judge_pass(int n)
{
    int nominal[2 * kMaxCharacters];
    int measured[2 * kMaxCharacters];
    int k = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < 2; ++j) {
            nominal[k] = 100 * passMeasures[i].modules[j];
            measured[k++] = passMeasures[i].distance[j];
        }
    const LineScale distances = fit_scale(nominal, measured, k);
    k = 0;
    for (int i = 0; i < n; ++i)
        if (upc_lookup_table[passMeasures[i].index] != X) {
            nominal[k] = nominal_bars(passCharacters[i]);
            measured[k++] = passMeasures[i].bars;
        }
    const LineScale bars = fit_scale(nominal, measured, k);
    for (int i = 0; i < n; ++i) judge_character(passCharacters[i], passMeasures[i], distances, bars, passAlternatives[i]);
}

}  // namespace

int upc_modules(uint32_t m, uint32_t t)
{
    uint64_t margin;
    return module_class(m, t, one_and_a_half(t), margin) + 2;
}

int upc_char_decode(const uint32_t *pair_ptr, const uint32_t *e, int kind)
{
    const uint32_t t = e[0] + e[1] + e[2] + e[3];
    if (num_chars != 0) {
        const uint32_t diff = t > last_sum ? t - last_sum : last_sum - t;
        if (diff > (t + last_sum) / 8)
            return kInvalid;
    }
    last_sum = t;
    const uint32_t m1 = kind == 1 ? pair_ptr[2] : pair_ptr[0];
    const uint32_t m2 = pair_ptr[1];
    const uint32_t bars = kind == 1 ? e[1] + e[3] : e[0] + e[2];
    const uint64_t h = one_and_a_half(t);

    uint64_t margins[2];
    const uint32_t measures[2] = {m1, m2};
    for (int i = 0; i < 2; ++i) {
        const int cls = module_class(measures[i], t, h, margins[i]);
        if (cls < 0)
            return kInvalid;
        lastMeasure.modules[i] = cls + 2;
        lastMeasure.distance[i] = hundredths(7 * int64_t(measures[i]), t);
    }
    const uint64_t slack = margins[1] + 4;
    const uint64_t smallest = margins[0] < slack ? margins[0] : slack;
    decodability = t == 0 ? 0 : uint32_t((200 * smallest + t / 2) / t);

    const int index = (lastMeasure.modules[0] - 2) + 4 * (lastMeasure.modules[1] - 2);
    lastMeasure.index = index;
    lastMeasure.bars = hundredths(seven_bars(bars), t);
    int c = upc_lookup_table[index];
    if (c == X) {
        c = disambig(index, bars, t);
        if (ambig_decodability < decodability)
            decodability = ambig_decodability;
    }
    return c;
}

int disambig(int index, uint32_t bars, uint32_t t)
{
    ambig_decodability = uint32_t((26 * bar_tie(index, hundredths(seven_bars(bars), t)) + 15) / 30);
    return bar_total_digit(index, bars, t);
}

int upc_left_gbar(const uint32_t *pair_ptr)
{
    const uint32_t t = pair_ptr[3] + pair_ptr[5];
    uint32_t margin;
    const bool ok = two_modules(pair_ptr[1], t, margin);
    decodability = ok ? percent_of(margin, t) : 0;
    return ok ? 1 : 0;
}

int upc_right_gbar(const uint32_t *pair_ptr)
{
    const uint32_t t = pair_ptr[-2] + pair_ptr[-4];
    uint32_t margin;
    const bool ok = two_modules(pair_ptr[0], t, margin);
    decodability = ok ? percent_of(margin, t) : 0;
    return ok ? 1 : 0;
}

namespace {

int centre_test(const uint32_t *pair_ptr, uint32_t t)
{
    uint32_t a;
    uint32_t b;
    const bool ok = two_modules(pair_ptr[0], t, a) && two_modules(pair_ptr[1], t, b);
    decodability = ok ? percent_of(a < b ? a : b, t) : 0;
    return ok ? 1 : 0;
}

}  // namespace

int upc_incenter_gbar(const uint32_t *pair_ptr)
{
    return centre_test(pair_ptr, last_sum);
}

int upc_outcenter_gbar(const uint32_t *pair_ptr)
{
    return centre_test(pair_ptr, pair_ptr[4] + pair_ptr[6]);
}

int upce_left_gbar(const uint32_t *pair_ptr)
{
    const uint32_t m = pair_ptr[0];
    const bool ok = last_sum / 7 <= m && m <= 3 * last_sum / 7;
    decodability = ok ? 100 : 0;
    return ok ? 1 : 0;
}

int ean_upc_modules(int symbology)
{
    switch (symbology) {
    case SYMBOLOGY_UPCA:
    case SYMBOLOGY_EAN13:
        return 95;
    case SYMBOLOGY_EAN8:
        return 67;
    case SYMBOLOGY_UPCE:
        return 51;
    default:
        return 0;
    }
}

bool is_ean_upc(int symbology)
{
    return ean_upc_modules(symbology) > 0;
}

int upc_check(const char *text, int n)
{
    uint16_t sum = 0;
    for (int i = 0; i < n; ++i) sum = uint16_t(sum + check_weight(i, n) * (text[i] - '0'));
    return sum % 10 == 0 ? 1 : 0;
}

int upce_cd(int parity)
{
    for (int d = 0; d < 10; ++d)
        if (kUpceParity[d] == parity)
            return '0' + d;
    return kInvalid;
}

void upce_decompress(const char *text)
{
    // d1..d6 and the check digit; the last digit says where the zeros of
    // the manufacturer and item numbers stood.
    const char *d = text;
    char body[11] = "0000000000";
    switch (d[5]) {
    case '0':
    case '1':
    case '2':
        body[0] = d[0], body[1] = d[1], body[2] = d[5], body[7] = d[2], body[8] = d[3], body[9] = d[4];
        break;
    case '3':
        body[0] = d[0], body[1] = d[1], body[2] = d[2], body[8] = d[3], body[9] = d[4];
        break;
    case '4':
        body[0] = d[0], body[1] = d[1], body[2] = d[2], body[3] = d[3], body[9] = d[4];
        break;
    default:
        body[0] = d[0], body[1] = d[1], body[2] = d[2], body[3] = d[3], body[4] = d[4], body[9] = d[5];
        break;
    }
    expanded[0] = '0';
    for (int i = 0; i < 10; ++i) expanded[i + 1] = body[i];
    expanded[11] = d[6];
    expanded[12] = 0;
}

int show_upc_dec(int index)
{
    if (index == -3) {
        dec_values_valid = 0;
        return 0;
    }
    if (index == -2) {
        dec_values_valid = 1;
        return 1;
    }
    if (index < 0)
        return dec_values_valid;
    if (index > 14)
        return 0;
    int entry = index;
    if (direct == 1) {
        entry = num_chars + 2 - index;
        if (symbology_decoded == SYMBOLOGY_EAN13)
            --entry;
    }
    return entry >= 0 && entry < 15 ? int(dec_values[entry]) : 0;
}

int upc_main(uint32_t *buffer)
{
    begin_search();
    const int started = rtimer_get_time();
    num_chars = 0;
    // The right margin must be an element of the scan.
    for (int c = 0; c + kUpcElements + 1 < int(data_len); c += 2) {
        if (upc_candidate(buffer + c) != 0)
            break;
        num_chars = 0;
    }
    finish_decode(started);
    return num_chars;
}

int ean8_main(uint32_t *buffer)
{
    begin_search();
    num_chars = 0;
    for (int c = 0; c + kEan8Elements + 1 < int(data_len); c += 2) {
        if (ean8_candidate(buffer + c) != 0)
            break;
        num_chars = 0;
    }
    if (num_chars != 0)
        set_trad_valid(1);
    return num_chars;
}

int upce_main(uint32_t *buffer)
{
    begin_search();
    const int started = rtimer_get_time();
    num_chars = 0;
    for (int c = 0; c + kUpceElements + 1 < int(data_len) && num_chars == 0; c += 2) {
        uint32_t *w = buffer + c;
        begin_candidate(w, kUpceElements);
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (known_direct != 2 && known_direct != upce_try_direction[attempt])
                continue;
            if (upce_attempt(w, attempt) != 0)
                break;
            num_chars = 0;
        }
    }
    finish_decode(started);
    return num_chars;
}
