#include "QuilmarkCore/SearchElection.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/linear/Digitiser.h"

namespace {

// A band goes on over one search line that missed its text.
constexpr int kBandGap = 2 * SEARCH_STEP;
// How far the symbol's start may move along the lines per line of height:
// bars turned 25 degrees from square to the lines (tan 25 = 0.466, in
// thousandths), and the pixels it may wander by its edges alone.
constexpr int kDriftPerMille = 466;
constexpr int kStartSlack = 2;

// No allocation per verification.
SearchCandidate candidates[SEARCH_CANDIDATES];

bool drift_within(int from, int to, int lines)
{
    return 1000 * std::abs(to - from) <= kDriftPerMille * lines + 1000 * kStartSlack;
}

void start_band(SearchCandidate &c, const SearchRead &r)
{
    c.band_first = r.line;
    c.band_last = r.line;
    c.band_first_start = r.start_pixel;
    c.band_last_start = r.start_pixel;
    c.band_height = r.band_height;
}

// A band as high as its first read asks, whose start kept within the drift
// from its first line to its last, stands as bars stand.
void check_upright(SearchCandidate &c)
{
    const int height = c.band_last - c.band_first;
    if (height > 0 && (uint32_t(height) << precision_bits) >= c.band_height &&
        drift_within(c.band_first_start, c.band_last_start, height))
        c.upright = true;
}

void take_slot(SearchCandidate &c, const SearchRead &r)
{
    std::snprintf(c.text, sizeof c.text, "%s", r.text);
    c.decodes = 1;
    c.first_line = r.line;
    c.last_line = r.line;
    c.first_element = r.first_element < 2 ? 2 : r.first_element;
    c.last_element = r.last_element;
    c.upright = false;
    c.symbology = r.symbology;
    c.reversed = r.reversed;
    clear_extent(&c.bars);
    add_extent_read(&c.bars, r.stored_line, r.first_bar, r.last_bar);
    start_band(c, r);
}

void count_read(SearchCandidate &c, const SearchRead &r)
{
    ++c.decodes;
    const int lines = r.line - c.band_last;
    if (lines <= kBandGap && drift_within(c.band_last_start, r.start_pixel, lines)) {
        c.band_last = r.line;
        c.band_last_start = r.start_pixel;
    } else {
        start_band(c, r);
    }
    check_upright(c);
    add_extent_read(&c.bars, r.stored_line, r.first_bar, r.last_bar);
    if (r.line > c.last_line) {
        c.last_line = r.line;
        c.last_element = r.last_element;
    }
}

// Bars turned no more than 25 degrees from square to the lines put the
// symbol's ends this close on lines this far apart.
bool ends_within(double from, double to, int lines)
{
    return 1000 * std::fabs(to - from) <= kDriftPerMille * std::abs(lines) + 1000 * kStartSlack;
}

// Two texts read where one symbol stands: on lines within a missed search
// line of each other, its first and last bar where the other's stand.
bool same_symbol(const SearchCandidate &a, const SearchCandidate &b)
{
    if (b.first_line > a.last_line + kBandGap || a.first_line > b.last_line + kBandGap)
        return false;
    // The reads nearest each other: the end of the band above and the start
    // of the one below, or the first lines of two bands that interleave.
    const LinearExtent &x = a.bars.first_line <= b.bars.first_line ? a.bars : b.bars;
    const LinearExtent &y = &x == &a.bars ? b.bars : a.bars;
    const bool apart = y.first_line >= x.last_line;
    const int lines = apart ? y.first_line - x.last_line : y.first_line - x.first_line;
    const double firstBar = apart ? x.last_line_first_bar : x.first_line_first_bar;
    const double lastBar = apart ? x.last_line_last_bar : x.first_line_last_bar;
    return ends_within(firstBar, y.first_line_first_bar, lines) && ends_within(lastBar, y.first_line_last_bar, lines);
}

bool retail(SymbologyCode s)
{
    return s >= SYMBOLOGY_UPCA && s <= SYMBOLOGY_EAN13;
}

// Two UPC/EAN texts of one message: the same main symbol, and the same
// add-on where both read one (a line can miss the add-on beside it).
bool one_retail_message(const char *a, const char *b)
{
    const char *plusA = std::strchr(a, '+');
    const char *plusB = std::strchr(b, '+');
    const size_t mainA = plusA != nullptr ? size_t(plusA - a) : std::strlen(a);
    const size_t mainB = plusB != nullptr ? size_t(plusB - b) : std::strlen(b);
    if (mainA != mainB || std::strncmp(a, b, mainA) != 0)
        return false;
    return plusA == nullptr || plusB == nullptr || std::strcmp(plusA, plusB) == 0;
}

// A Code 128 or a UPC/EAN whose lines read two messages, each passing its
// check: misread characters met the check on some of them, and the count
// cannot tell which (a band of lines can misread alike, through the same
// blurred edges). Neither is the symbol's.
bool disputed(const SearchCandidate &w)
{
    const bool c128 = w.symbology == SYMBOLOGY_C128;
    if (!c128 && !retail(w.symbology))
        return false;
    for (const SearchCandidate &c : candidates) {
        if (&c == &w || c.decodes == 0 || !c.upright || !same_symbol(w, c))
            continue;
        if (c128 ? c.symbology == SYMBOLOGY_C128 : retail(c.symbology) && !one_retail_message(w.text, c.text))
            return true;
    }
    return false;
}

}  // namespace

void reset_search_candidates()
{
    for (SearchCandidate &c : candidates) {
        c.text[0] = '\0';
        c.decodes = 0;
        c.first_line = -1;
        c.last_line = -1;
        c.first_element = 0;
        c.last_element = 0;
        c.band_first = -1;
        c.band_last = -1;
        c.band_first_start = 0;
        c.band_last_start = 0;
        c.band_height = 0;
        c.upright = false;
        c.symbology = 0;
        c.reversed = false;
        clear_extent(&c.bars);
    }
}

void add_search_read(const SearchRead &read, bool camera)
{
    for (SearchCandidate &c : candidates) {
        if (c.decodes == 0) {
            take_slot(c, read);
            return;
        }
        if (std::strcmp(c.text, read.text) == 0) {
            count_read(c, read);
            return;
        }
    }
    if (!camera)
        return;
    // The few bars a line cuts from a turned symbol read as many texts, one
    // after another: those that are done give their slot to the symbol.
    for (SearchCandidate &c : candidates) {
        if (!c.upright && read.line - c.band_last > kBandGap) {
            take_slot(c, read);
            return;
        }
    }
}

const SearchCandidate *search_winner(bool camera, bool (*admits)(const SearchCandidate &))
{
    int winner = -1;
    for (int i = 0; i < SEARCH_CANDIDATES; ++i) {
        const SearchCandidate &c = candidates[i];
        if (c.decodes == 0 || (camera && !c.upright) || (admits != nullptr && !admits(c)))
            continue;
        if (winner < 0 || c.decodes > candidates[winner].decodes)
            winner = i;
    }
    if (winner < 0 || candidates[winner].first_line >= candidates[winner].last_line ||
        (camera && disputed(candidates[winner])))
        return nullptr;
    return &candidates[winner];
}

const SearchCandidate &search_candidate(int slot)
{
    return candidates[slot];
}
