#include "engine/stacked/CompositeDecode.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/ScanGeometry.h"
#include "QuilmarkCore/Settings.h"
#include "engine/device/Keypad.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/CharacterFramework.h"
#include "engine/linear/Code128.h"
#include "engine/linear/CurrentScan.h"
#include "engine/linear/DataBar.h"
#include "engine/linear/ScanLineCreator.h"
#include "engine/linear/ScanMemory.h"
#include "engine/linear/SymbologyTable.h"
#include "engine/linear/TraditionalMeasures.h"
#include "engine/stacked/DataBarFlows.h"
#include "engine/stacked/MicroPdfCorrection.h"
#include "engine/stacked/MicroPdfLineDecoder.h"
#include "engine/stacked/MultiScanStore.h"
#include "engine/stacked/ReedSolomon929.h"
#include "engine/stacked/StackedPasses.h"
#include "engine/stacked/StackedReportServices.h"
#include "engine/stacked/StackedScanGrading.h"
#include "engine/stacked/SymbolVersions.h"

unsigned char composite_on_top = 255;
uint8_t ean_upc_component_unread = 0;
int camera_pix_per_module = -1;
int uPDFareaTop = -1;
int uPDFareaBottom = -1;
double uPDFareaSlope = 0.0;

namespace {

constexpr int kCcFlag = 920;
// Erased positions (1-based in the correction's list) followed by the
// corrected ones, 0-based.
int errpos[SYM_LEN + ERASURE_LEN];

// Fewer edges than a RAP beside a codeword cannot be a symbol's row.
constexpr int kEdgesOfAPair = 16;

double windowFirst = -1.0;
double windowLast = -1.0;

// The component's lines (-1: none set) and the slope of the lines they were
// found on.
int linesFirst = -1;
int linesLast = -1;
double linesSlope = 0.0;

bool stop_requested()
{
    return currentSystemSetup->OnLine() == 0 && keypressed() != 0;
}

// The symbol on a line lies between the widest elements of the line's two
// halves, its quiet zones: the line's own first and last elements are the
// digitiser's margins.
void line_ends(const uint32_t *edges, int n, int32_t *firstEdge, int32_t *lastEdge)
{
    const uint32_t middle = (edges[0] + edges[n - 1]) / 2;
    uint32_t widestBefore = 0;
    uint32_t widestAfter = 0;
    for (int j = 1; j < n; ++j) {
        const uint32_t width = edges[j] - edges[j - 1];
        if (edges[j] <= middle && width > widestBefore) {
            widestBefore = width;
            *firstEdge = static_cast<int32_t>(edges[j]);
        } else if (edges[j - 1] >= middle && width > widestAfter) {
            widestAfter = width;
            *lastEdge = static_cast<int32_t>(edges[j - 1]);
        }
    }
}

// The share of the stretch between two edges of a line that its bars
// cover, or 0 where anything but one space stands between either edge and
// the line's end (cut to the window): a row's quiet zones run clear to the
// window's ends, where the widest space of a pattern or of text that goes
// on beyond it does not.
double bars_cover(const uint32_t *edges, int n, int32_t first, int32_t last)
{
    if (last <= first)
        return 0.0;
    uint32_t bars = 0;
    bool bar = true;
    int outside = 0;
    for (int j = 1; j < n; ++j) {
        const auto from = static_cast<int32_t>(edges[j - 1]);
        const auto to = static_cast<int32_t>(edges[j]);
        if (from < first || to > last) {
            outside += to > from ? 1 : 0;
            continue;
        }
        bars += bar ? edges[j] - edges[j - 1] : 0;
        bar = !bar;
    }
    return outside > 2 ? 0.0 : static_cast<double>(bars) / (last - first);
}

// Grey levels between the paper and the print on a line below which no
// print is taken to stand there: a component printed at a fifth of a
// symbol's contrast still darkens it by some forty.
constexpr int kFaintestPrint = 16;
// The share of the four modules next to where print begins or ends that
// must be dark: a row's RAP, or its stop bar and the RAP before it, darken
// more; stray pixels of paper turned dark, which the module averages away,
// less.
constexpr double kDarkAtAnEnd = 0.3;

// Where the print on stored line `line` begins and ends within the window
// (pixels along the line), and the share of that stretch dark, from its grey
// samples and those of the lines beside it, a module of module pixels: a
// sample is dark where its neighbourhood, a module along the line and one
// either way across the lines (a component's row is two modules high), lies
// below a third of the way from the line's print up to its paper; the print
// begins (ends) at the first (last) dark sample with kDarkAtAnEnd of the
// four modules after (before) it dark. Print too faint or blurred for the
// digitiser, which asks a line the contrast of a symbol, stands there as it
// is; pixels turned dark or light at random stand nowhere.
bool print_extent(int line, double module, double *first, double *last, double *cover)
{
    static int32_t column[REAL_SAMPLES_LEN];
    static int32_t darkBefore[REAL_SAMPLES_LEN + 1];
    const MultiScanImage *store = the_image;
    const auto usable = [store, line](int l) {
        return l >= 0 && l < store->line_count && l < MAX_STORED_LINES && image_scans[l] != nullptr &&
               store->line_samples_per_pixel[l] == store->line_samples_per_pixel[line];
    };
    if (store == nullptr || !usable(line))
        return false;
    const int mult = store->line_samples_per_pixel[line] > 0 ? store->line_samples_per_pixel[line] : 1;
    int from = SCAN_GUARD_SAMPLES;
    int to = std::min(store->line_samples[line], REAL_SAMPLES_LEN) - 1;
    if (windowFirst >= 0.0) {
        from = std::max(from, static_cast<int>(windowFirst * mult) + SCAN_GUARD_SAMPLES);
        to = std::min(to, static_cast<int>(windowLast * mult) + SCAN_GUARD_SAMPLES);
    }
    const int across = std::max(1, static_cast<int>(std::lround(module)));
    int lines = 0;
    for (int l = line - across; l <= line + across; ++l) {
        if (usable(l)) {
            to = std::min(to, store->line_samples[l] - 1);
            ++lines;
        }
    }
    const int half = std::max(1, static_cast<int>(std::lround(module * mult))) / 2;
    if (to - from < 8 * half + 8)
        return false;
    for (int i = from; i <= to; ++i)
        column[i] = 0;
    for (int l = line - across; l <= line + across; ++l) {
        if (!usable(l))
            continue;
        for (int i = from; i <= to; ++i)
            column[i] += image_scans[l][i];
    }
    // Each neighbourhood's grey goes where its first column was: the
    // samples from `from + half` to `to - half` have one.
    const int box = (2 * half + 1) * lines;
    int histogram[256] = {};
    int32_t sum = 0;
    for (int i = from; i < from + 2 * half; ++i)
        sum += column[i];
    const int lo = from + half;
    const int hi = to - half;
    for (int i = lo; i <= hi; ++i) {
        sum += column[i + half];
        const int grey = sum / box;
        sum -= column[i - half];
        column[i - half] = grey;
        ++histogram[grey];
    }
    // The paper stands at the ninth tenth of the neighbourhoods, the print
    // at the first: a component covers far less than nine tenths of the
    // window, and its bars more than a tenth.
    const int count = hi - lo + 1;
    int paper = 255;
    int print = 0;
    for (int g = 0, seen = 0; g < 256; ++g) {
        if (seen < count / 10 && seen + histogram[g] >= count / 10)
            print = g;
        if (seen < count * 9 / 10 && seen + histogram[g] >= count * 9 / 10)
            paper = g;
        seen += histogram[g];
    }
    if (paper - print < kFaintestPrint)
        return false;
    const int threshold = print + (paper - print) / 3;
    darkBefore[0] = 0;
    for (int i = lo; i <= hi; ++i)
        darkBefore[i - lo + 1] = darkBefore[i - lo] + (column[i - half] < threshold ? 1 : 0);
    const auto dark = [&](int i) { return darkBefore[i - lo + 1] > darkBefore[i - lo]; };
    const auto darkIn = [&](int a, int b) {
        a = std::max(a, lo);
        b = std::min(b, hi);
        return a > b ? 0 : darkBefore[b - lo + 1] - darkBefore[a - lo];
    };
    const int reach = 8 * half;
    int begin = -1;
    int end = -1;
    for (int i = lo; i <= hi && begin < 0; ++i) {
        if (dark(i) && darkIn(i, i + reach) >= kDarkAtAnEnd * reach)
            begin = i;
    }
    for (int i = hi; i >= lo && end < 0; --i) {
        if (dark(i) && darkIn(i - reach, i) >= kDarkAtAnEnd * reach)
            end = i + 1;
    }
    if (begin < 0 || end <= begin)
        return false;
    *cover = static_cast<double>(darkIn(begin, end - 1)) / (end - begin);
    *first = static_cast<double>(begin - SCAN_GUARD_SAMPLES) / mult;
    *last = static_cast<double>(end - SCAN_GUARD_SAMPLES) / mult;
    return true;
}

// What one line of a walk showed at the walk's places: for each place, its
// print beginning at the place's left edge (1) and ending at its right edge
// (2); and the RAPs read the walk's way at a place's columns.
constexpr int kRapsOnALine = 6;
struct PlaceRap {
    int place;
    int column;
    int32_t number;
};
struct LineAtPlaces {
    int line;
    unsigned ends[2];
    int raps;
    PlaceRap rap[kRapsOnALine];
};

// The share of a row's stretch its bars cover at least: dots and sparse
// patterns cover less.
constexpr double kRowCover = 0.28;

// The current stored line (decode_line) at the walk's places, its print's
// ends taken from its elements and from its grey; true when it shows any.
bool line_at_places(const RowsWalk &w, int line, LineAtPlaces *seen)
{
    seen->line = line;
    seen->ends[0] = 0;
    seen->ends[1] = 0;
    seen->raps = 0;
    if (line >= MAX_STORED_LINES)
        return false;
    const int mult = the_image->line_samples_per_pixel[line];
    double ends[2][2];
    double cover[2];
    int measures = 0;
    if (data_len >= kEdgesOfAPair) {
        int32_t firstEdge = 0;
        int32_t lastEdge = 0;
        line_ends(run_count, data_len, &firstEdge, &lastEdge);
        ends[measures][0] = edge_pixel_of(firstEdge, mult);
        ends[measures][1] = edge_pixel_of(lastEdge, mult);
        cover[measures] = bars_cover(run_count, data_len, firstEdge, lastEdge);
        ++measures;
    }
    if (print_extent(line, w.module, &ends[measures][0], &ends[measures][1], &cover[measures]))
        ++measures;
    const double shift = w.placeLean * (line - w.placeLine);
    // Damage takes print away: a row's end is found inside its place rather
    // than outside, its stop bar of a module the first to go.
    const auto fits = [&w](double inside) { return inside >= -w.slack && inside <= w.slack + w.module; };
    // Print that runs on to the window's end (a shadow, a neighbour cut by
    // the window) ends nowhere in it.
    const auto inWindow = [&w](const double *e) {
        return windowFirst < 0.0 || (e[0] >= windowFirst + w.module && e[1] <= windowLast - w.module);
    };
    for (int i = 0; i < 2; ++i) {
        const ComponentPlace &p = w.place[i];
        if (p.right <= p.left)
            continue;
        for (int m = 0; m < measures; ++m) {
            if (cover[m] < kRowCover || !inWindow(ends[m]))
                continue;
            seen->ends[i] |= fits(ends[m][0] - p.left - shift) ? 1u : 0u;
            seen->ends[i] |= fits(p.right + shift - ends[m][1]) ? 2u : 0u;
        }
        for (int r = 0; r < rdNdx; ++r) {
            const RowRecord &record = rowData[r];
            if (record.direction != w.direction)
                continue;
            const int32_t raps[3][2] = {{record.leftRap, record.leftRapElement},
                                        {record.centreRap, record.centreRapElement},
                                        {record.rightRap, record.rightRapElement}};
            for (const auto &rap : raps) {
                if (rap[0] < 1 || rap[0] > RAP_ROWS || rap[1] < 0 || rap[1] >= data_len)
                    continue;
                const double at = edge_pixel_of(run_count[rap[1]], mult) - shift;
                for (int c = 0; c < p.raps && seen->raps < kRapsOnALine; ++c) {
                    if (std::fabs(at - p.rap[c]) <= w.slack)
                        seen->rap[seen->raps++] = PlaceRap{i, c, rap[0]};
                }
            }
        }
    }
    return seen->ends[0] != 0 || seen->ends[1] != 0 || seen->raps > 0;
}

// Lines of a component's row, two modules high, at `module` lines a module.
double row_lines(double module)
{
    return 2.0 * module + 1.0;
}

// The walk's lines that show a component's row at one of its places: its
// print beginning at the place's left edge and ending at its right one; or
// beginning at one of them where the RAP that begins it (ends it, before the
// stop bar) reads at its column; or a RAP read at one of its columns whose
// number follows one read there within the next row nearer the linear part,
// as its row indicator numbers the rows, where more than one row so
// numbered shows. A RAP counts where no lines further apart than a row's
// read it at its column: the same pattern read at the same column over a
// taller stretch is a linear symbol's bars or a line of text, whose
// characters read alike from their top to their foot (and a component
// numbers no more rows than its RAPs have numbers, so no other row of it
// reads the same). The first `own` lines are the symbol's, whose RAPs count
// only there.
int lines_showing_rows(const RowsWalk &w, const LineAtPlaces *seen, int own, int n)
{
    const double rowHeight = row_lines(w.module);
    static int firstRead[2][3][RAP_ROWS + 1];
    static int lastRead[2][3][RAP_ROWS + 1];
    std::fill(&firstRead[0][0][0], &firstRead[0][0][0] + 6 * (RAP_ROWS + 1), MAX_STORED_LINES);
    std::fill(&lastRead[0][0][0], &lastRead[0][0][0] + 6 * (RAP_ROWS + 1), -1);
    for (int a = 0; a < n; ++a) {
        for (int k = 0; k < seen[a].raps; ++k) {
            const PlaceRap &rap = seen[a].rap[k];
            int &first = firstRead[rap.place][rap.column][rap.number];
            int &last = lastRead[rap.place][rap.column][rap.number];
            first = std::min(first, seen[a].line);
            last = std::max(last, seen[a].line);
        }
    }
    const auto ofARow = [&](const PlaceRap &rap) {
        return lastRead[rap.place][rap.column][rap.number] - firstRead[rap.place][rap.column][rap.number] <=
               1.5 * rowHeight;
    };
    int count = 0;
    // Lines shown by a RAP's number alone, the first such RAP (its place,
    // column and number) and whether another shows too.
    int numbered = 0;
    int firstNumbered = -1;
    bool numbersDiffer = false;
    for (int a = own; a < n; ++a) {
        bool shows = seen[a].ends[0] == 3u || seen[a].ends[1] == 3u;
        int number = -1;
        for (int k = 0; k < seen[a].raps && !shows; ++k) {
            const PlaceRap &rap = seen[a].rap[k];
            if (!ofARow(rap))
                continue;
            const ComponentPlace &p = w.place[rap.place];
            const double at = p.rap[rap.column];
            const bool byLeft = std::fabs(at - p.left) <= 2.0 * w.module;
            const bool byRight = std::fabs(at + 10.0 * w.module - p.right) <= 2.0 * w.module;
            const unsigned ends = seen[a].ends[rap.place];
            // The rows are numbered down from the component's top: the walk,
            // out from the linear part, meets the row after each row first.
            const PlaceRap after{rap.place, rap.column, wrap_rap(rap.number + 1)};
            const int readAfter = w.step < 0 ? lastRead[after.place][after.column][after.number]
                                             : firstRead[after.place][after.column][after.number];
            const int back = (readAfter - seen[a].line) * -w.step;
            const bool byEnd = ((ends & 1u) != 0 && byLeft) || ((ends & 2u) != 0 && byRight);
            const bool followed = lastRead[after.place][after.column][after.number] >= 0 && ofARow(after) &&
                                  back > 0 && back <= 2.0 * rowHeight;
            shows = byEnd || followed;
            number = byEnd ? -1 : (rap.place * 3 + rap.column) * (RAP_ROWS + 1) + rap.number;
        }
        if (!shows)
            continue;
        if (number < 0) {
            ++count;
            continue;
        }
        ++numbered;
        numbersDiffer = numbersDiffer || (firstNumbered >= 0 && number != firstNumbered);
        firstNumbered = firstNumbered < 0 ? number : firstNumbered;
    }
    // Rows numbered as they follow show as more than one row: one RAP read
    // over a row's lines beside the number after it is the end of the
    // symbol's own bars, which perspective lifts past its first lines, cut
    // slanted line by line.
    return count + (numbersDiffer ? numbered : 0);
}

void decode_line(int line, char *text)
{
    curscan = line;
    setup_scan_from_stored(line);
    window_current_line(line);
    verify_switch = 1;
    linStart = -1;
    linEnd = -1;
    dcdU2D(run_count, data_len, text);
    if (line < MAX_STORED_LINES && data_len >= kEdgesOfAPair)
        line_ends(run_count, data_len, &firstEdgeOnLine[line], &lastEdgeOnLine[line]);
}

}  // namespace

int32_t firstEdgeOnLine[MAX_STORED_LINES];
int32_t lastEdgeOnLine[MAX_STORED_LINES];

double edge_pixel_of(double edge, int samplesPerPixel)
{
    return (edge / 16.0 - SCAN_GUARD_SAMPLES) / (samplesPerPixel > 0 ? samplesPerPixel : 1);
}

void set_component_window(double first, double last)
{
    windowFirst = first;
    windowLast = last;
    linesFirst = -1;
    linesLast = -1;
}

void set_component_lines(int first, int last)
{
    linesFirst = first;
    linesLast = last;
    linesSlope = scanSlope;
}

void window_current_line(int line)
{
    if (windowFirst < 0.0 || the_image == nullptr || line < 0 || line >= MAX_STORED_LINES)
        return;
    const int mult = the_image->line_samples_per_pixel[line] > 0 ? the_image->line_samples_per_pixel[line] : 1;
    const auto sixteenths = [mult](double pixel) {
        const double p = 16.0 * (pixel * mult + SCAN_GUARD_SAMPLES);
        return p < 0.0 ? 0u : static_cast<uint32_t>(p);
    };
    const uint32_t lo = sixteenths(windowFirst);
    const uint32_t hi = sixteenths(windowLast);
    for (int k = 0; k < data_len; ++k)
        run_count[k] = run_count[k] < lo ? lo : (run_count[k] > hi ? hi : run_count[k]);
}

bool rows_beside(const RowsWalk &w, int *end)
{
    static char text[ANSI_DATA_LEN];
    static LineAtPlaces seen[MAX_STORED_LINES];
    const int lines = scan_count < MAX_STORED_LINES ? scan_count : MAX_STORED_LINES;
    int lastRow = -1;
    int rows = 0;
    int walked = 0;
    // The symbol's own lines next to the walk lend their RAPs to the count of
    // how far each reads: where the frame shows the symbol turned or in
    // perspective, the walk's first lines still cross the end of its bars,
    // whose pattern reads as a RAP at a column of the component as far as
    // the bars go.
    if (w.signs > 0) {
        for (int k = static_cast<int>(std::ceil(1.5 * row_lines(w.module))) + 1; k >= 1; --k) {
            const int line = w.from - k * w.step;
            if (line < 0 || line >= lines)
                continue;
            decode_line(line, text);
            line_at_places(w, line, &seen[walked++]);
        }
    }
    const int own = walked;
    // The run of rows that read the same RAPs: its first line, its RAPs, and
    // the last row and the count of rows before it.
    int runFirst = -1;
    int32_t runRaps[3] = {};
    int lastBeforeRun = -1;
    int rowsBeforeRun = 0;
    for (int k = 0; k <= w.limit; ++k) {
        const int line = w.from + k * w.step;
        if (line < 0 || line >= lines)
            break;
        decode_line(line, text);
        const bool sign = w.signs > 0 && line_at_places(w, line, &seen[walked++]);
        const RowRecord *r = rowInfo;
        bool row = r != nullptr && (w.direction == 0 || r->direction == w.direction);
        const int32_t raps[3] = {row ? r->leftRap : -1, row ? r->centreRap : -1, row ? r->rightRap : -1};
        if (row && w.repeat > 0) {
            if (runFirst < 0 || !std::equal(raps, raps + 3, runRaps)) {
                runFirst = line;
                std::copy(raps, raps + 3, runRaps);
                lastBeforeRun = lastRow;
                rowsBeforeRun = rows;
            } else if (std::abs(line - runFirst) >= w.repeat) {
                lastRow = lastBeforeRun;
                rows = rowsBeforeRun;
                row = false;
            }
        }
        if (row || sign) {
            lastRow = line;
            ++rows;
            continue;
        }
        // A walk for signs goes on over all the lines its rows may begin on:
        // the symbol's own bars, which a line through their damaged ends can
        // read as rows, end none before it reaches them.
        const int missed = lastRow < 0 ? k + 1 : std::abs(line - lastRow);
        const bool found = w.signs > 0 ? k >= w.reach : rows >= w.least;
        if (found ? missed > w.gap : k >= w.reach)
            break;
    }
    initSymTbls();
    *end = lastRow;
    if (w.signs == 0)
        return rows >= w.least;
    return lines_showing_rows(w, seen, own, walked) >= w.signs;
}

void composite_line_range(int *firstLine, int *lastLine)
{
    *firstLine = 0;
    *lastLine = scan_count - 1;
    if (stand_alone_composite)
        return;
    if (composite_region_start != 0) {
        *firstLine = composite_region_start;
        *lastLine = composite_region_end;
    } else if (composite_region_end != 0) {
        *lastLine = composite_region_end;
    }
    if (linesFirst < 0 || linesSlope != scanSlope)
        return;
    *firstLine = std::max(*firstLine, linesFirst);
    *lastLine = std::min(*lastLine, linesLast);
}

int unused_error_correction(int ecc, int erasures, int errors)
{
    const int level = ecc - 2;
    if (ecc == 0)
        return 100;
    if (level < erasures + 2 * errors)
        return 0;
    return ((level - erasures - 2 * errors) * 100 + level / 2) / level;
}

bool image_cca_dec(int)
{
    num_erasures = 0;
    num_errors = 0;
    int firstLine = 0;
    int lastLine = 0;
    composite_line_range(&firstLine, &lastLine);
    const int lines = scan_count < MAX_STORED_LINES ? scan_count : MAX_STORED_LINES;
    if (lines > 0) {
        std::memset(firstEdgeOnLine, 0, sizeof firstEdgeOnLine[0] * static_cast<size_t>(lines));
        std::memset(lastEdgeOnLine, 0, sizeof lastEdgeOnLine[0] * static_cast<size_t>(lines));
    }
    char *text = this_accum->average_profile.decoded_data;
    const bool camera = currentSystemSetup->Camera() != 0;
    // A symbol whose version is known (before the walk, or once the walk
    // found it) is read again from the first line with empty votes.
    const auto restart = [&]() {
        initVoteData();
        if (camera && uPDFareaTop != -1 && uPDFareaBottom != -1 && uPDFareaSlope == scanSlope) {
            firstLine = uPDFareaTop;
            lastLine = uPDFareaBottom;
        }
    };
    if (phase1Flag == 0)
        restart();
    if (cancel_requested())
        return false;
    for (int line = firstLine; line <= lastLine && line < scan_count;) {
        if (stop_requested())
            break;
        if (search_cancelled())
            return false;
        const int searching = phase1Flag;
        decode_line(line, text);
        if (searching != 0 && phase1Flag == 0) {
            restart();
            line = firstLine;
            continue;
        }
        ++line;
    }
    int erasures = 0;
    int errata = 0;
    if (!DoECC(text, &erasures, &errata))
        return false;
    const int errors = errata - erasures;
    num_erasures = erasures;
    num_errors = errors < 0 ? 0 : errors;
    const SymbolVersion &v = *ccaVersion;
    numrows = v.rows;
    numcols = v.columns;
    total_cws = v.rows * v.columns;
    total_ecc = v.ecc;
    seclevel = v.ecc - 2;
    uec_percent = unused_error_correction(v.ecc, num_erasures, num_errors);
    // The correction names a codeword by its power in the codeword
    // polynomial, n for the first codeword and 1 for the last; the reports
    // mark codewords counted from the first, 0-based.
    const int n = v.rows * v.columns;
    int k = 0;
    for (int i = 0; i < erasures && i < ERASURE_LEN; ++i)
        errpos[k++] = n - erasure[i];
    for (int i = 0; i < num_errors && k < SYM_LEN + ERASURE_LEN; ++i)
        errpos[k++] = n - errloc[i];
    errindexes = errpos;
    get_cca_cws(cwbuff);
    codewords = cwbuff;
    num_codewords = numrows * numcols;
    return true;
}

void updf_cw_verify()
{
    if (first < 0 || last < 0)
        return;
    const int step = last < first ? -1 : 1;
    for (int line = first;; line += step) {
        if (line >= 0 && line < scan_count)
            decode_line(line, reinterpret_cast<char *>(decode_data));
        if (line == last)
            break;
    }
}

void trim_composite_region(int rows)
{
    if (currentSystemSetup->Camera() == 0 || composite_on_top == 255 || camera_pix_per_module == -1)
        return;
    if (rows == 0 && ccaVersion != nullptr)
        rows = ccaVersion->rows;
    const int h = (camera_pix_per_module / 16 + 1) * 3 * rows;
    if (composite_on_top == 1) {
        if (composite_region_end - h > composite_region_start)
            composite_region_start = composite_region_end - h;
    } else if (composite_region_start + h < composite_region_end) {
        composite_region_end = composite_region_start + h;
    }
}

bool component_announced(int symbology)
{
    switch (symbology) {
    case SYMBOLOGY_RSS14:
    case SYMBOLOGY_RSSL:
    case SYMBOLOGY_RSSE:
        return supplementFlag != 0;
    case SYMBOLOGY_C128:
        return c128_link != 0;
    case SYMBOLOGY_UPCA:
    case SYMBOLOGY_UPCE:
    case SYMBOLOGY_EAN8:
    case SYMBOLOGY_EAN13:
        return ean_upc_component_unread != 0;
    default:
        return false;
    }
}

// Per verification: the codewords of the last decode and a component
// announced by an earlier symbol do not carry over to this one.
void InitCWbuffs()
{
    for (int i = 0; codewords != nullptr && codewords != cwbuff && i < num_codewords && codewords[i] != 0; ++i)
        codewords[i] = 0;
    for (int i = 0; i < SYM_LEN && cwbuff[i] != 0; ++i)
        cwbuff[i] = 0;
    c128_link = 0;
    ean_upc_component_unread = 0;
}

int cca_bwg(int flag)
{
    return show_updf_bwg(flag);
}

int cca_qz_size(int)
{
    return qz2d_size();
}

// The grader keeps grades as numbers: F 0, A 4.
int cca_qz(int)
{
    return qz2d_size() > 0 ? 4 : 0;
}

namespace {

int install_component(SymbologyCode code)
{
    return install_symbology(code, nullptr, simple_decodability, simple_decodability_char, cca_bwg, cca_qz,
                             cca_qz_size, nullptr, 0, 0, 0, 0, nullptr, nullptr);
}

}  // namespace

int cca_install()
{
    return install_component(SYMBOLOGY_CCA);
}

int updf_install()
{
    return install_component(SYMBOLOGY_UPDF);
}

int ccb_found()
{
    return cwbuff[0] == kCcFlag ? 1 : 0;
}

int ccc_check()
{
    return cwbuff[1] == kCcFlag ? 1 : 0;
}

int ccc_found()
{
    return ccb_found() || ccc_check() ? 1 : 0;
}
