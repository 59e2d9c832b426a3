#pragma once

// Readings a blurred scan could equally have given. Blur at two or three
// pixels a module moves an edge distance a few hundredths of a module across
// the middle between two module counts while the character's bars still
// total what was drawn; two such characters can meet a symbol's check as
// well as the characters drawn do. A decoder keeps, per character, the
// values its near-tied edge distances rounded the other way give, and a read
// for which another reading of them meets the check, its distances near
// enough the bounds in all, is no decode: the check cannot tell the two
// apart.

#include <cstdint>

// Hundredths of a module from the bounds they cross within which a
// character's edge distances read the other way give an alternative; a
// Code 128 reading takes no more in all.
constexpr int NEAR_TIE_HUNDREDTHS = 25;
// The cost of a reading none reaches.
constexpr int NEAR_TIE_NONE = 255;

// The other values one character could have been read as, each with the
// hundredths of a module its distances lie from the bounds crossed.
constexpr int NEAR_TIE_ALTERNATIVES = 15;
struct NearTieAlternatives {
    uint8_t count;
    uint8_t value[NEAR_TIE_ALTERNATIVES];
    uint8_t cost[NEAR_TIE_ALTERNATIVES];
};

// The alternatives of a character of n edge distances (at most 4): read as
// modules[j], margins[j] from the nearer bound of their bin, which lies
// toward[j] (-1 or 1) modules away; a module is unit in the margins' units.
// Distances may take lowest to highest modules. For each combination of
// near-tied distances rounded the other way, none of them first,
// other(changed, cost, add) sees the modules they read as and their cost in
// hundredths of a module, and calls add(value, cost) for each value the
// decoder would take in place of the one read (never the value read).
template <typename Other>
void near_tie_alternatives(int n, const int *modules, const int64_t *margins, const int *toward, int lowest,
                           int highest, uint32_t unit, Other other, NearTieAlternatives &out)
{
    out.count = 0;
    const auto add = [&out](int value, int64_t cost) {
        if (cost <= NEAR_TIE_HUNDREDTHS && out.count < NEAR_TIE_ALTERNATIVES) {
            out.value[out.count] = uint8_t(value);
            out.cost[out.count] = uint8_t(cost);
            ++out.count;
        }
    };
    int tied[4];
    int ties = 0;
    for (int j = 0; j < n && j < 4; ++j)
        if (100 * margins[j] <= NEAR_TIE_HUNDREDTHS * int64_t(unit) && modules[j] + toward[j] >= lowest &&
            modules[j] + toward[j] <= highest)
            tied[ties++] = j;
    for (int subset = 0; subset < (1 << ties); ++subset) {
        int changed[4] = {};
        for (int j = 0; j < n && j < 4; ++j)
            changed[j] = modules[j];
        int64_t cost = 0;
        for (int t = 0; t < ties; ++t)
            if ((subset >> t) & 1) {
                changed[tied[t]] += toward[tied[t]];
                cost += margins[tied[t]];
            }
        const int64_t hundredths = (100 * cost + unit / 2) / unit;
        if (hundredths <= NEAR_TIE_HUNDREDTHS)
            other(static_cast<const int *>(changed), hundredths, add);
    }
}

// The least cost of the readings of n characters that take an alternative
// of one character or more, by how they change the symbol's check: best[g]
// for each element g of an additive group of Size elements (0 the unchanged
// check), NEAR_TIE_NONE where no reading reaches it. change(i, a) is the
// element alternative a of character i changes the check by, -1 where it
// cannot stand in the symbol; combine(g, h) the sum of two elements.
template <int Size, typename Change, typename Combine>
void least_reading_costs(const NearTieAlternatives *alternatives, int n, Change change, Combine combine,
                         int (&best)[Size])
{
    for (int g = 0; g < Size; ++g)
        best[g] = NEAR_TIE_NONE;
    int next[Size];
    for (int i = 0; i < n; ++i) {
        const NearTieAlternatives &alt = alternatives[i];
        if (alt.count == 0)
            continue;
        for (int g = 0; g < Size; ++g)
            next[g] = best[g];
        for (int a = 0; a < alt.count; ++a) {
            const int delta = change(i, a);
            if (delta < 0)
                continue;
            const int cost = alt.cost[a];
            if (cost < next[delta])
                next[delta] = cost;
            for (int g = 0; g < Size; ++g) {
                if (best[g] == NEAR_TIE_NONE)
                    continue;
                const int h = combine(g, delta);
                const int sum = best[g] + cost;
                if (sum < next[h])
                    next[h] = sum;
            }
        }
        for (int g = 0; g < Size; ++g)
            best[g] = next[g] < NEAR_TIE_NONE ? next[g] : NEAR_TIE_NONE;
    }
}
