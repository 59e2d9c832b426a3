#include "engine/stacked/Pdf417Symbols.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "QuilmarkCore/FacadeGlobals.h"
#include "engine/datamatrix/EdgeLines.h"
#include "engine/linear/CurrentScan.h"
#include "engine/linear/Digitiser.h"
#include "engine/linear/RowTilt.h"
#include "engine/linear/ScanMemory.h"
#include "engine/stacked/MultiScanStore.h"
#include "engine/stacked/Pdf417Decoder.h"
#include "engine/stacked/Pdf417PatternChecks.h"

namespace {

constexpr int kSides = 2;
// Patterns of one kind a line keeps: two symbols side by side, and a
// pattern read in the print around them.
constexpr int kLinePatterns = 4;
// Symbols followed over one search, and those tried.
constexpr int kMaxSymbols = 16;
constexpr int kMaxTried = 4;
// Row readings a symbol needs before it is tried: each of the three values
// the row indicators carry needs its votes.
constexpr int kMinRowReadings = 3 * PDF_MIN_VOTES;
// A side's pattern found again after more lines than two patterns' widths
// is taken as another symbol's, unless the line's other side follows its
// symbol; without a row to tell, after more than a row's height (three
// modules).
constexpr int kGapModules = 34;
constexpr int kRowGapModules = 3;
constexpr int kMinGapLines = 4;
constexpr int kPatternModules = 17;
// Rows are two modules high at least: a side's rows go by no faster.
constexpr int kRowModules = 2;
// A side's row may come back by one within a row's height (a line along a
// row's edge reads it once more); further, the rows start again in another
// symbol.
constexpr int kRowsBack = 1;

// A start (side 0) or stop (side 1) pattern the search found on a line:
// its element, kind and row (-1 when its indicator was not read); the
// symbol it was followed into, and the symbol where it stood whose rows
// its row could not follow (-1 none).
struct Pattern {
    int16_t element;
    int8_t kind;
    int8_t row;
    int8_t symbol;
    int8_t amiss;
};

struct LinePatterns {
    uint8_t count[kSides];
    Pattern pattern[kSides][kLinePatterns];
};

LinePatterns patterns[MAX_STORED_LINES];

// A pattern as the following sees it: where it starts along the line and
// how wide it is (sixteenths of a sample), the sixteenths of a pixel, and
// whether the line reads the symbol right to left.
struct Finding {
    bool reversed = false;
    int32_t pos = 0;
    int32_t width = 0;
    int32_t pixel = 16;
    int row = -1;
};

// A side of a symbol as followed so far. A row counts once two findings
// close together read it (a misread indicator names a row of its own, and
// a symbol begun on it would take in the rows of any symbol after it); from
// then on the furthest row the side reached.
struct SideTrack {
    int line = -1;
    int32_t pos = 0;
    int row = -1;
    int rowLine = -1;
    int firstRow = -1;
    int pendingRow = -1;
    int pendingLine = -1;
};

struct Symbol {
    SideTrack side[kSides];
    bool reversed = false;
    // The way its rows run along the lines: +1, -1, 0 not yet known.
    int direction = 0;
    int rowReadings = 0;
    // The symbol where its first pattern stood whose rows that pattern's row
    // could not follow, -1 none.
    int begunAmiss = -1;
};

Symbol symbols[kMaxSymbols];
int symbolCount = 0;

// The search's findings and votes, kept while symbols are tried.
struct SavedFindings {
    int32_t mark[kSides][MAX_STORED_LINES];
    int32_t status[kSides][MAX_STORED_LINES];
    int32_t row[kSides][MAX_STORED_LINES];
    PDF417Decoder::RowIndicatorVote votes[3][3];
    int32_t startCount;
    int32_t stopCount;
};
SavedFindings saved;

int stored_lines()
{
    return std::min(scan_count, MAX_STORED_LINES);
}

int32_t &mark_of(int side, int line)
{
    return side == 0 ? the_image->left_mark[line] : the_image->right_mark[line];
}

int32_t &status_of(int side, int line)
{
    return side == 0 ? the_image->left_status[line] : the_image->right_status[line];
}

int32_t &row_of(int side, int line)
{
    return side == 0 ? the_image->left_row[line] : the_image->right_row[line];
}

int side_of(int kind)
{
    return kind == 1 || kind == 3 ? 0 : 1;
}

// A pattern of the current scan, stored line `line`.
Finding finding_of(const Pattern &p, int line)
{
    Finding f;
    const int i = p.element;
    f.reversed = p.kind >= 3;
    f.pos = static_cast<int32_t>(run_count[i]);
    f.width = static_cast<int32_t>(run_count[i + 7] - run_count[i - 1]);
    const int samples = the_image->line_samples_per_pixel[line];
    f.pixel = (samples > 0 ? samples : 1) << precision_bits;
    f.row = p.row;
    return f;
}

// Lines over `modules` modules at the finding's pattern, at least `least`.
int lines_over(const Finding &f, int modules, int least = kMinGapLines)
{
    return std::max(least, modules * f.width / (kPatternModules * f.pixel));
}

bool follows_recently(const SideTrack &t, const Finding &f, int line)
{
    return t.line >= 0 && line - t.line <= lines_over(f, kGapModules);
}

// How a finding continues its side of a symbol.
enum Continuation {
    NOT_CONTINUED,
    // Found again where the pattern stood (give or take the symbol's lean),
    // but its row cannot follow the side's: a misread indicator, or another
    // symbol's pattern where this one's stood.
    ROW_AMISS,
    // Where the pattern stood within a row's height, with no row to tell.
    BY_POSITION,
    // Its row following the side's rows, neither running back nor ahead of
    // the lines over them.
    BY_ROW,
};

Continuation continuation(const Symbol &s, int side, const Finding &f, int line)
{
    const SideTrack &t = s.side[side];
    if (!follows_recently(t, f, line) || s.reversed != f.reversed)
        return NOT_CONTINUED;
    // The symbol leans across the lines by at most a pixel a line.
    const int lines = line - t.line;
    if (std::abs(f.pos - t.pos) > f.width / 2 + lines * f.pixel)
        return NOT_CONTINUED;
    if (f.row < 0 || t.row < 0)
        return lines <= lines_over(f, kRowGapModules) ? BY_POSITION : NOT_CONTINUED;
    const int step = f.row - t.row;
    const int sinceRow = line - t.rowLine;
    const int ahead = sinceRow / lines_over(f, kRowModules, 1) + 1;
    // Past a row's height the side is a row on.
    const int back = sinceRow <= lines_over(f, kRowGapModules) ? kRowsBack : 0;
    const bool follows = s.direction == 0 ? std::abs(step) <= ahead
                                          : step * s.direction >= -back && step * s.direction <= ahead;
    return follows ? BY_ROW : ROW_AMISS;
}

void join(Symbol &s, int side, const Finding &f, int line)
{
    SideTrack &t = s.side[side];
    t.line = line;
    t.pos = f.pos;
    if (f.row < 0)
        return;
    ++s.rowReadings;
    if (t.row < 0) {
        if (f.row == t.pendingRow && line - t.pendingLine <= lines_over(f, kRowGapModules)) {
            t.row = f.row;
            t.rowLine = line;
            t.firstRow = f.row;
        } else {
            t.pendingRow = f.row;
            t.pendingLine = line;
        }
        return;
    }
    if (s.direction == 0) {
        // Rows a line along the edge of one read out of turn: the way the
        // rows run is known once a side is two rows on, and till then the
        // side stays at the row furthest from its first.
        if (std::abs(f.row - t.firstRow) >= std::abs(t.row - t.firstRow)) {
            t.row = f.row;
            t.rowLine = line;
        }
        if (std::abs(f.row - t.firstRow) >= 2)
            s.direction = f.row > t.firstRow ? 1 : -1;
    } else if ((f.row - t.row) * s.direction >= 0) {
        t.row = f.row;
        t.rowLine = line;
    }
}

// The symbol a finding continues best: by its row before by position
// alone, then one whose rows are known to run one way (a misread row that
// another misread seemed to confirm begins a symbol beside the one it
// belongs to), then the one found on the nearest line, then the nearest
// pattern; -1 none. `amiss` gets the nearest symbol where the pattern stood
// whose rows the finding's cannot follow, -1 none.
int continued_symbol(int side, const Finding &f, int line, int &amiss)
{
    int best = -1;
    Continuation bestLevel = NOT_CONTINUED;
    int bestLines = 0;
    int32_t bestDistance = 0;
    int amissLines = 0;
    amiss = -1;
    for (int k = 0; k < symbolCount; ++k) {
        const Continuation level = continuation(symbols[k], side, f, line);
        const int lines = line - symbols[k].side[side].line;
        if (level == ROW_AMISS) {
            if (amiss < 0 || lines < amissLines) {
                amiss = k;
                amissLines = lines;
            }
            continue;
        }
        if (level == NOT_CONTINUED)
            continue;
        const int32_t d = std::abs(f.pos - symbols[k].side[side].pos);
        const bool runs = symbols[k].direction != 0;
        const bool bestRuns = best >= 0 && symbols[best].direction != 0;
        const bool better =
            best < 0 || level > bestLevel ||
            (level == bestLevel &&
             (runs > bestRuns ||
              (runs == bestRuns && (lines < bestLines || (lines == bestLines && d < bestDistance)))));
        if (better) {
            best = k;
            bestLevel = level;
            bestLines = lines;
            bestDistance = d;
        }
    }
    return best;
}

// A symbol begun by a pattern, with the symbol where it stood (-1 none).
int new_symbol_for(const Finding &f, int amiss)
{
    if (symbolCount >= kMaxSymbols)
        return -1;
    Symbol &s = symbols[symbolCount];
    s = Symbol{};
    s.reversed = f.reversed;
    s.begunAmiss = amiss;
    return symbolCount++;
}

// The stop of a line that closes the symbol a start opens: the nearest after
// it in reading order with no other start between; -1 none.
int closing_stop(const LinePatterns &lp, const Finding *starts, const Finding *stops, int s)
{
    const bool reversed = starts[s].reversed;
    const auto after = [reversed](int32_t a, int32_t b) { return reversed ? a < b : a > b; };
    int best = -1;
    for (int t = 0; t < lp.count[1]; ++t) {
        if (stops[t].reversed != reversed || !after(stops[t].pos, starts[s].pos))
            continue;
        if (best < 0 || after(stops[best].pos, stops[t].pos))
            best = t;
    }
    if (best < 0)
        return -1;
    for (int o = 0; o < lp.count[0]; ++o)
        if (o != s && starts[o].reversed == reversed && after(starts[o].pos, starts[s].pos) &&
            after(stops[best].pos, starts[o].pos))
            return -1;
    return best;
}

// Follows the symbols over the stored lines: each pattern of a line joins
// the symbol it continues; a start and the stop that closes it, one of
// them following a symbol whose other side is lost (or not yet seen), go
// together; what continues no symbol begins one.
void follow_symbols()
{
    symbolCount = 0;
    const int lines = stored_lines();
    for (int line = 0; line < lines; ++line) {
        LinePatterns &lp = patterns[line];
        if (lp.count[0] == 0 && lp.count[1] == 0)
            continue;
        curscan = line;
        setup_scan_from_stored(line);
        Finding f[kSides][kLinePatterns];
        int of[kSides][kLinePatterns];
        for (int side = 0; side < kSides; ++side) {
            for (int m = 0; m < lp.count[side]; ++m) {
                Pattern &p = lp.pattern[side][m];
                f[side][m] = finding_of(p, line);
                int amiss = -1;
                of[side][m] = continued_symbol(side, f[side][m], line, amiss);
                p.amiss = static_cast<int8_t>(amiss);
            }
        }
        for (int s = 0; s < lp.count[0]; ++s) {
            const int t = closing_stop(lp, f[0], f[1], s);
            if (t < 0)
                continue;
            if (of[0][s] < 0 && of[1][t] < 0) {
                of[1][t] = of[0][s] = new_symbol_for(f[0][s], lp.pattern[0][s].amiss);
                continue;
            }
            for (int side = 0; side < kSides; ++side) {
                const int m = side == 0 ? s : t;
                const int partner = side == 0 ? of[1][t] : of[0][s];
                if (of[side][m] >= 0 || partner < 0)
                    continue;
                // A row its side cannot follow, where the side's pattern
                // stood and the line's other side follows: a misread
                // indicator, its row left out.
                if (lp.pattern[side][m].amiss == partner) {
                    f[side][m].row = -1;
                    of[side][m] = partner;
                } else if (!follows_recently(symbols[partner].side[side], f[side][m], line)) {
                    of[side][m] = partner;
                }
            }
        }
        for (int side = 0; side < kSides; ++side) {
            for (int m = 0; m < lp.count[side]; ++m) {
                if (of[side][m] < 0)
                    of[side][m] = new_symbol_for(f[side][m], lp.pattern[side][m].amiss);
                lp.pattern[side][m].symbol = static_cast<int8_t>(of[side][m]);
                if (of[side][m] >= 0)
                    join(symbols[of[side][m]], side, f[side][m], line);
            }
        }
    }
}

void save_findings(const PDF417Decoder &d)
{
    const int lines = stored_lines();
    for (int side = 0; side < kSides; ++side) {
        for (int line = 0; line < lines; ++line) {
            saved.mark[side][line] = mark_of(side, line);
            saved.status[side][line] = status_of(side, line);
            saved.row[side][line] = row_of(side, line);
        }
    }
    std::copy(&d.rowIndicatorVotes[0][0], &d.rowIndicatorVotes[0][0] + 9, &saved.votes[0][0]);
    saved.startCount = d.startCount;
    saved.stopCount = d.stopCount;
}

void restore_search(PDF417Decoder &d)
{
    const int lines = stored_lines();
    for (int side = 0; side < kSides; ++side) {
        for (int line = 0; line < lines; ++line) {
            mark_of(side, line) = saved.mark[side][line];
            status_of(side, line) = saved.status[side][line];
            row_of(side, line) = saved.row[side][line];
        }
    }
    std::copy(&saved.votes[0][0], &saved.votes[0][0] + 9, &d.rowIndicatorVotes[0][0]);
    d.startCount = saved.startCount;
    d.stopCount = saved.stopCount;
}

bool can_be_elected(int k)
{
    return k >= 0 && symbols[k].rowReadings >= kMinRowReadings;
}

// Whether a pattern is symbol k's: its own, or one of a symbol too small to
// be elected that was begun where k's pattern stood by a row k's rows could
// not follow (misread indicators, even a few alike on lines running along a
// flaw; and so one where k's pattern stood when no symbol was left to
// begin).
bool of_symbol(const Pattern &p, int k)
{
    if (p.symbol == k)
        return true;
    if (p.symbol < 0)
        return p.amiss == k;
    return symbols[p.symbol].begunAmiss == k && !can_be_elected(p.symbol);
}

// Symbol k's findings into the store, the last of each side on a line.
void store_symbol(int k)
{
    const int lines = stored_lines();
    for (int line = 0; line < lines; ++line) {
        const LinePatterns &lp = patterns[line];
        for (int side = 0; side < kSides; ++side) {
            mark_of(side, line) = -1;
            status_of(side, line) = 0;
            row_of(side, line) = -1;
            for (int m = 0; m < lp.count[side]; ++m) {
                const Pattern &p = lp.pattern[side][m];
                if (!of_symbol(p, k))
                    continue;
                set_start_indexes(line, p.element, p.kind);
                row_of(side, line) = p.row;
            }
        }
    }
}

// The votes, counts and (during a tilt measurement) points of the findings
// in the store.
void count_stored_findings(PDF417Decoder &d)
{
    d.ClearVYZList();
    if (compute_process != 0) {
        pindex = 0;
        if (edgeinfo2 != nullptr)
            edgeinfo2->numpoints = 0;
        scanDir = -1;
    }
    const int lines = stored_lines();
    for (int line = 0; line < lines; ++line) {
        if (mark_of(0, line) <= 0 && mark_of(1, line) <= 0)
            continue;
        curscan = line;
        setup_scan_from_stored(line);
        for (int side = 0; side < kSides; ++side) {
            const int element = pattern_element(mark_of(side, line));
            if (element >= 0)
                d.CountPattern(line, element, status_of(side, line));
        }
    }
}

// The lines of the nearest symbols followed wholly above and below the one
// kept, -1 none: symbols that could be elected (a few misread indicators
// along a tilted symbol's side begin one of their own).
int besideAbove = -1;
int besideBelow = -1;

// The first and last line of symbol k's patterns; false when it has none.
bool symbol_lines(int k, int *first, int *last)
{
    *first = -1;
    *last = -1;
    const int lines = stored_lines();
    for (int line = 0; line < lines; ++line) {
        const LinePatterns &lp = patterns[line];
        for (int side = 0; side < kSides; ++side) {
            for (int m = 0; m < lp.count[side]; ++m) {
                if (!of_symbol(lp.pattern[side][m], k))
                    continue;
                if (*first < 0)
                    *first = line;
                *last = line;
            }
        }
    }
    return *first >= 0;
}

void find_symbols_beside(int kept)
{
    besideAbove = -1;
    besideBelow = -1;
    int keptFirst = 0;
    int keptLast = 0;
    if (!symbol_lines(kept, &keptFirst, &keptLast))
        return;
    for (int k = 0; k < symbolCount; ++k) {
        int first = 0;
        int last = 0;
        if (k == kept || !can_be_elected(k) || !symbol_lines(k, &first, &last))
            continue;
        if (last < keptFirst)
            besideAbove = std::max(besideAbove, last);
        if (first > keptLast && (besideBelow < 0 || first < besideBelow))
            besideBelow = first;
    }
}

}  // namespace

void clear_pdf_patterns(int line)
{
    if (line < 0 || line >= MAX_STORED_LINES)
        return;
    patterns[line].count[0] = 0;
    patterns[line].count[1] = 0;
}

void note_pdf_pattern(int line, int element, int kind, int row)
{
    if (line < 0 || line >= MAX_STORED_LINES || kind < 1 || kind > 4)
        return;
    LinePatterns &lp = patterns[line];
    const int side = side_of(kind);
    if (lp.count[side] >= kLinePatterns)
        return;
    Pattern &p = lp.pattern[side][lp.count[side]++];
    p.element = static_cast<int16_t>(element);
    p.kind = static_cast<int8_t>(kind);
    p.row = static_cast<int8_t>(row);
    p.symbol = -1;
    p.amiss = -1;
}

bool keep_one_pdf_symbol()
{
    if (pdfDecoder == nullptr || the_image == nullptr)
        return false;
    PDF417Decoder &d = *pdfDecoder;
    besideAbove = -1;
    besideBelow = -1;
    follow_symbols();
    int tried[kMaxSymbols];
    int count = 0;
    for (int k = 0; k < symbolCount; ++k)
        if (can_be_elected(k))
            tried[count++] = k;
    std::stable_sort(tried, tried + count,
                     [](int a, int b) { return symbols[a].rowReadings > symbols[b].rowReadings; });
    count = std::min(count, kMaxTried);
    if (count == 0)
        return false;
    // The tilt points stay as the search gave them until a symbol is kept:
    // the trials add none.
    const int16_t measuring = compute_process;
    compute_process = 0;
    save_findings(d);
    int elected = -1;
    int chosen = -1;
    for (int t = 0; t < count && chosen < 0 && !search_cancelled(); ++t) {
        store_symbol(tried[t]);
        count_stored_findings(d);
        if (!d.PDFRowIDCalculation())
            continue;
        if (elected < 0)
            elected = tried[t];
        if (count == 1 || d.AssembleCWStream())
            chosen = tried[t];
    }
    compute_process = measuring;
    if (chosen < 0)
        chosen = elected;
    if (chosen < 0) {
        restore_search(d);
        return false;
    }
    find_symbols_beside(chosen);
    store_symbol(chosen);
    count_stored_findings(d);
    return true;
}

void pdf_symbols_beside(int *above, int *below)
{
    *above = besideAbove;
    *below = besideBelow;
}
