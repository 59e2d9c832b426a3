#include "QuilmarkCore/SearchElection.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "engine/linear/Digitiser.h"
#include "engine/linear/UpcEan.h"
#include "engine/stacked/MultiScanStore.h"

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

// A read's outer bars followed onto the stored lines above and below its
// own: how far, in lines, and how wide the light beside them must stay, in
// the read's narrow elements (the margin the framework demands).
constexpr int kZoneNarrows = 6;
// Elements and edges of one read its narrow width and its bars' lean are
// measured on.
constexpr int kLeanEdges = 128;
// How far from where the lean puts it an edge of a bar beside the outer one
// may stand on the next line, sixteenths of a pixel.
constexpr long kParallelReach = 16;

// The elements of a stored line, none past the lines now stored; even
// elements are spaces, odd ones bars, each edge the trailing edge of an
// element, in sixteenths of a pixel.
struct StoredRow {
    const uint32_t *widths = nullptr;
    int count = 0;

    explicit StoredRow(int line)
    {
        if (the_image == nullptr || line < 0 || line >= the_image->line_count)
            return;
        widths = width_array(line);
        const int32_t *len = len_array(line);
        count = widths != nullptr && len != nullptr ? *len : 0;
    }

    long edge(int element) const
    {
        long position = 0;
        for (int i = 0; i <= element && i < count; ++i)
            position += long(widths[i]);
        return position;
    }

    // An edge of the parity given (0: a bar starts, 1: a bar ends) within
    // `reach` of `position`; its position, or -1.
    long edge_near(int parity, long position, long reach) const
    {
        long end = 0;
        for (int i = 0; i < count && end <= position + reach; ++i) {
            end += long(widths[i]);
            if ((i & 1) == parity && std::labs(end - position) <= reach)
                return end;
        }
        return -1;
    }

    // The edge of the parity given within from .. to nearest `towards`; -1
    // when none lies there.
    long edge_within(int parity, long from, long to, long towards) const
    {
        long end = 0;
        long best = -1;
        for (int i = 0; i < count && end <= to; ++i) {
            end += long(widths[i]);
            if ((i & 1) == parity && end >= from && end <= to &&
                (best < 0 || std::labs(end - towards) < std::labs(best - towards)))
                best = end;
        }
        return best;
    }
};

// How far the read's edges move along the lines from one line to the next
// (the lean of its bars), sixteenths of a pixel: the median over its edges
// of the moves to the nearest like edge on the lines either side.
long bar_lean(int line, int first, int last, long narrow)
{
    const StoredRow row(line);
    long moves[kLeanEdges];
    int n = 0;
    for (int direction : {-1, 1}) {
        const StoredRow next(line + direction);
        long position = row.edge(first - 2);
        for (int i = first - 1; i <= last && n < kLeanEdges; ++i) {
            position += long(row.widths[i]);
            const long moved = next.edge_near(i & 1, position, narrow);
            if (moved >= 0)
                moves[n++] = direction * (moved - position);
        }
    }
    if (n == 0)
        return 0;
    std::nth_element(moves, moves + n / 2, moves + n);
    return moves[n / 2];
}

// One outer bar of a read followed onto the lines on one side of its own
// (`direction` -1 above, 1 below) for as long as it stands where its lean
// puts it: whether it ended within the lines followed (the stored lines
// ending count as its end), whether a bar standing as it stands entered
// the light beside it, as wide as its own edges, and whether print stood
// there on the read's own line and beside the bar on every line followed
// while the bar stood. A bearer bar, or print, that the lines meet past the
// bars' ends moves otherwise, and a bar that blur joins to the outer one is
// no bar beside it. `facing` is the bar's edge that faces the zone, `side`
// -1 for a zone before the bar and 1 after it.
struct BarFollowed {
    bool ended = false;
    bool entered = false;
    bool flanked = false;
};

BarFollowed follow_bar(int line, long facing, long bar, int side, int direction, long lean, long narrow)
{
    const long zone = kZoneNarrows * narrow;
    const int lines = int((zone >> precision_bits) + 1);
    const int facingParity = side < 0 ? 0 : 1;
    // The edge in the zone nearest the bar's facing edge on a row, or -1.
    const auto in_zone = [&](const StoredRow &row, long edge) {
        const long from = side < 0 ? edge - zone : edge + narrow / 2;
        const long to = side < 0 ? edge - narrow / 2 : edge + zone;
        return row.edge_within(1 - facingParity, from, to, edge);
    };
    BarFollowed followed;
    long before = in_zone(StoredRow(line), facing);
    followed.flanked = before >= 0;
    for (int k = 1; k <= lines; ++k) {
        const StoredRow row(line + direction * k);
        const long edge = facing + direction * k * lean;
        if (row.count == 0 || row.edge_near(1 - facingParity, edge - side * bar, narrow) < 0) {
            followed.ended = true;
            break;
        }
        const long other = in_zone(row, edge);
        const bool parallel =
            other >= 0 && before >= 0 && std::labs(other - before - direction * lean) <= kParallelReach;
        // Print on the read's own line that stands on flanks the bar; a bar
        // standing as it does on two followed lines entered the zone.
        if (!parallel)
            followed.flanked = false;
        else if (k > 1)
            followed.entered = true;
        before = other;
    }
    return followed;
}

// The light beside one outer bar of a read stays light unless the read's
// line crossed the bar by its end. A line that enters a turned symbol
// through its top or bottom edge can read the last pairs as a symbol, the
// light beyond that edge taken for its quiet zone: a few lines further into
// the symbol the bars before them stand in it, while the other way the
// outer bar ends within as few lines, at the edge square to the bars that
// also cuts the bars beside it. The bars of a neighbour standing in a
// symbol's zone on the lines one way, the reads coming from the lines past
// its end, leave the symbol's outer bar running on the other way. Print
// standing in the zone on the read's own line, and beside the outer bar on
// every line it stands on either way, entered nothing: the zone is the
// symbol's own, too short or dark, and its grade says so. At a turned
// symbol's corner the bar before the read's first, where the line crosses
// it, ends lines before the outer bar does.
bool zone_stays_light(int line, long facing, long bar, int side, long lean, long narrow)
{
    const BarFollowed above = follow_bar(line, facing, bar, side, -1, lean, narrow);
    const BarFollowed below = follow_bar(line, facing, bar, side, 1, lean, narrow);
    if (above.flanked && below.flanked)
        return true;
    return !(above.entered && below.ended) && !(below.entered && above.ended);
}

// A read whose quiet zones stay light along its outer bars.
bool zones_beside_bars(const SearchRead &r)
{
    const StoredRow row(r.stored_line);
    if (r.first_element < 1 || r.last_element >= row.count || r.first_element > r.last_element)
        return true;
    // Most elements of a symbol are narrow: the median is one, where the
    // narrowest can be a bar the line cuts at its end.
    long widths[kLeanEdges];
    int n = 0;
    for (int i = r.first_element; i <= r.last_element && n < kLeanEdges; ++i)
        widths[n++] = long(row.widths[i]);
    std::nth_element(widths, widths + n / 2, widths + n);
    const long narrow = widths[n / 2];
    const long lean = bar_lean(r.stored_line, r.first_element, r.last_element, narrow);
    const long firstStart = row.edge(r.first_element - 1);
    const long lastEnd = row.edge(r.last_element);
    return zone_stays_light(r.stored_line, firstStart, long(row.widths[r.first_element]), -1, lean, narrow) &&
           zone_stays_light(r.stored_line, lastEnd, long(row.widths[r.last_element]), 1, lean, narrow);
}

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

// Bars turned no more than 25 degrees from square to the lines put the
// symbol's ends this close on lines this far apart.
bool ends_within(double from, double to, int lines)
{
    return 1000 * std::fabs(to - from) <= kDriftPerMille * std::abs(lines) + 1000 * kStartSlack;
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

// An EAN/UPC read with its add-on on some lines and without it on the
// lines next to them: the add-on's bars are shorter than the symbol's. The
// two texts are one symbol, whose extent, which places a component over
// it, holds the reads of both. The other text of the read's message whose
// last read stands where the read's bars do, within a missed search line
// before it; null where none does.
SearchCandidate *other_text_of_symbol(const SearchCandidate &own, const SearchRead &r)
{
    if (!is_ean_upc(r.symbology) || r.guards_misread)
        return nullptr;
    for (SearchCandidate &c : candidates) {
        const LinearExtent &e = c.bars;
        if (&c == &own || c.decodes == 0 || !is_ean_upc(c.symbology) || c.reversed != r.reversed || e.first_line < 0 ||
            !one_retail_message(c.text, r.text))
            continue;
        const int lines = r.stored_line - e.last_line;
        if (lines > 0 && lines <= kBandGap && ends_within(e.last_line_first_bar, r.first_bar, lines) &&
            ends_within(e.last_line_last_bar, r.last_bar, lines))
            return &c;
    }
    return nullptr;
}

void take_slot(SearchCandidate &c, const SearchRead &r, bool clear)
{
    std::snprintf(c.text, sizeof c.text, "%s", r.text);
    c.decodes = 1;
    c.first_line = r.line;
    c.last_line = r.line;
    c.first_element = r.first_element < 2 ? 2 : r.first_element;
    c.last_element = r.last_element;
    c.upright = false;
    c.clear_reads = clear ? 1 : 0;
    c.symbology = r.symbology;
    c.reversed = r.reversed;
    const SearchCandidate *other = other_text_of_symbol(c, r);
    if (other != nullptr)
        c.bars = other->bars;
    else
        clear_extent(&c.bars);
    if (!r.guards_misread)
        add_extent_read(&c.bars, r.stored_line, r.first_bar, r.last_bar);
    start_band(c, r);
}

void count_read(SearchCandidate &c, const SearchRead &r, bool clear)
{
    ++c.decodes;
    if (clear)
        ++c.clear_reads;
    const int lines = r.line - c.band_last;
    if (lines <= kBandGap && drift_within(c.band_last_start, r.start_pixel, lines)) {
        c.band_last = r.line;
        c.band_last_start = r.start_pixel;
    } else {
        start_band(c, r);
    }
    check_upright(c);
    if (!r.guards_misread)
        add_extent_read(&c.bars, r.stored_line, r.first_bar, r.last_bar);
    SearchCandidate *other = other_text_of_symbol(c, r);
    if (other != nullptr)
        add_extent_read(&other->bars, r.stored_line, r.first_bar, r.last_bar);
    if (r.line > c.last_line) {
        c.last_line = r.line;
        c.last_element = r.last_element;
    }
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

// A Code 128 or a UPC/EAN whose lines read two messages, each passing its
// check: misread characters met the check on some of them, and the count
// cannot tell which (a band of lines can misread alike, through the same
// blurred edges). Neither is the symbol's.
bool disputed(const SearchCandidate &w)
{
    const bool c128 = w.symbology == SYMBOLOGY_C128;
    if (!c128 && !is_ean_upc(w.symbology))
        return false;
    for (const SearchCandidate &c : candidates) {
        if (&c == &w || c.decodes == 0 || !c.upright || !same_symbol(w, c))
            continue;
        if (c128 ? c.symbology == SYMBOLOGY_C128 : is_ean_upc(c.symbology) && !one_retail_message(w.text, c.text))
            return true;
    }
    return false;
}

// A text of a camera frame read as bars are read: on a band that stood,
// and clear of bars beside its outer ones.
bool stands(const SearchCandidate &c)
{
    return c.decodes > 0 && c.upright && c.clear_reads > 0;
}

// An Interleaved 2 of 5 text that begins or ends a longer one that stands
// in the frame: the lines crossed only part of the symbol, the light beyond
// its top or bottom edge taken for a quiet zone. Without a check digit
// nothing else tells the part from a symbol. A longer text that does not
// stand tells nothing, being as likely itself a part read through another
// symbol's corner; and the longest text that stands is no part, so that
// the frame keeps a symbol.
bool part_of_longer_i25(const SearchCandidate &w)
{
    if (w.symbology != SYMBOLOGY_I25)
        return false;
    const size_t n = std::strlen(w.text);
    for (const SearchCandidate &c : candidates) {
        if (c.symbology != SYMBOLOGY_I25 || !stands(c))
            continue;
        const size_t m = std::strlen(c.text);
        if (m > n && (std::strncmp(c.text, w.text, n) == 0 || std::strcmp(c.text + (m - n), w.text) == 0))
            return true;
    }
    return false;
}

bool electable(const SearchCandidate &c, bool camera, bool (*admits)(const SearchCandidate &))
{
    return c.decodes > 0 && (admits == nullptr || admits(c)) && (!camera || (stands(c) && !part_of_longer_i25(c)));
}

// An EAN/UPC elected without an add-on that lines of its own symbol read
// with one: the add-on's bars are shorter than the symbol's, and the lines
// that miss it may outnumber those that read it. The message is the one
// with its add-on, the text read most often of those that hold it; the
// winner itself otherwise, and where its lines read two add-ons.
int with_its_addon(int winner, bool camera, bool (*admits)(const SearchCandidate &))
{
    const SearchCandidate &w = candidates[winner];
    if (!is_ean_upc(w.symbology) || std::strchr(w.text, '+') != nullptr)
        return winner;
    int best = winner;
    for (int i = 0; i < SEARCH_CANDIDATES; ++i) {
        const SearchCandidate &c = candidates[i];
        if (!electable(c, camera, admits) || !is_ean_upc(c.symbology) || std::strchr(c.text, '+') == nullptr ||
            !one_retail_message(w.text, c.text) || !same_symbol(w, c) || disputed(c))
            continue;
        if (best == winner || c.decodes > candidates[best].decodes)
            best = i;
    }
    return best;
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
        c.clear_reads = 0;
        c.symbology = 0;
        c.reversed = false;
        clear_extent(&c.bars);
    }
}

void add_search_read(const SearchRead &read, bool camera)
{
    const bool clear = !camera || zones_beside_bars(read);
    for (SearchCandidate &c : candidates) {
        if (c.decodes == 0) {
            take_slot(c, read, clear);
            return;
        }
        if (std::strcmp(c.text, read.text) == 0) {
            count_read(c, read, clear);
            return;
        }
    }
    if (!camera)
        return;
    // The few bars a line cuts from a turned symbol read as many texts, one
    // after another: those that are done give their slot to the symbol.
    for (SearchCandidate &c : candidates) {
        if (!c.upright && read.line - c.band_last > kBandGap) {
            take_slot(c, read, clear);
            return;
        }
    }
}

const SearchCandidate *search_winner(bool camera, bool (*admits)(const SearchCandidate &))
{
    int winner = -1;
    for (int i = 0; i < SEARCH_CANDIDATES; ++i) {
        const SearchCandidate &c = candidates[i];
        if (electable(c, camera, admits) && (winner < 0 || c.decodes > candidates[winner].decodes))
            winner = i;
    }
    if (winner >= 0 && camera)
        winner = with_its_addon(winner, camera, admits);
    if (winner < 0 || candidates[winner].first_line >= candidates[winner].last_line ||
        (camera && disputed(candidates[winner])))
        return nullptr;
    return &candidates[winner];
}

const SearchCandidate &search_candidate(int slot)
{
    return candidates[slot];
}

const SearchCandidate *candidate_of_text(const char *text)
{
    const SearchCandidate *message = nullptr;
    for (const SearchCandidate &c : candidates) {
        if (c.decodes == 0 || !c.upright)
            continue;
        if (std::strcmp(c.text, text) == 0)
            return &c;
        if (message == nullptr && is_ean_upc(c.symbology) && one_retail_message(c.text, text))
            message = &c;
    }
    return message;
}
