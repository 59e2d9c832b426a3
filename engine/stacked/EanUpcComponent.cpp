#include "engine/stacked/EanUpcComponent.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/linear/CurrentScan.h"
#include "engine/linear/ScanLineCreator.h"
#include "engine/linear/ScanMemory.h"
#include "engine/linear/UpcEan.h"
#include "engine/stacked/MicroPdfLineDecoder.h"
#include "engine/stacked/MultiScanStore.h"
#include "engine/stacked/SymbolVersions.h"

namespace {

// The symbol's modules along a stored line: where its first module begins
// (pixels along the line) and the pixels of a module, carried along its
// side from the reading nearest its component.
struct Grid {
    int line;
    double first;
    double module;
};

Grid grid_on(const EanUpcRead &s, int line)
{
    const BarsOnLine b = bars_on_stored_line(s.read, s.upsideDown, line);
    return Grid{line, b.firstBar, (b.lastBar - b.firstBar) / ean_upc_modules(s.symbology)};
}

bool stored(int line)
{
    const int lines = scan_count < MAX_STORED_LINES ? scan_count : MAX_STORED_LINES;
    return line >= 0 && line < lines && image_scans[line] != nullptr;
}

// The mean grey of a module's width of the line centred `c` modules from
// the symbol's first module's leading edge; the paper's white off the line.
double module_grey(const Grid &g, double c)
{
    const int mult = std::max(1, static_cast<int>(the_image->line_samples_per_pixel[g.line]));
    const int end = std::min(static_cast<int>(the_image->line_samples[g.line]), REAL_SAMPLES_LEN);
    const double from = g.first + (c - 0.5) * g.module;
    const int a = std::max(SCAN_GUARD_SAMPLES, static_cast<int>(std::lround(from * mult)) + SCAN_GUARD_SAMPLES);
    const int b = std::min(end, static_cast<int>(std::lround((from + g.module) * mult)) + SCAN_GUARD_SAMPLES);
    if (b <= a)
        return 255.0;
    long sum = 0;
    for (int i = a; i < b; ++i)
        sum += image_scans[g.line][i];
    return static_cast<double>(sum) / (b - a);
}

constexpr int kMostModules = 95;
// The modules of each of the symbol's outer guards.
constexpr int kGuardModules = 3;

// The symbol's bars as the reading nearest the component shows them: which
// of its modules between its outer guards are dark, the grey between its
// print and its paper, and their contrast.
struct Bars {
    int modules;
    int line;
    int step;  // from the bars towards the component
    bool dark[kMostModules];
    double threshold;
    double contrast;
    int edge;  // the last line of the bars towards the component
};

// Grey levels between the paper and the print below which the bars give no
// measure of what stands beside them.
constexpr int kFaintestPrint = 16;
// A line crosses the symbol's bars where at least this share of its
// modules between the outer guards are dark where the bars' are and light
// where theirs are: a void or a crease across a few of them leaves it well
// above, a clear line or other print (dark and light as they fall, about
// half of them alike) well below.
constexpr double kBarsAlike = 0.75;

// The bars and the last line that crosses them towards the component: the
// reading nearest the component may lie well inside them, where damage to
// their end kept the lines from reading it. The bars are compared between
// the outer guards, over which the separator prints bars of its own.
bool bars_of(const EanUpcRead &s, Bars *b)
{
    b->modules = ean_upc_modules(s.symbology);
    b->line = s.upsideDown ? s.bars.last_line : s.bars.first_line;
    b->step = s.upsideDown ? 1 : -1;
    if (b->modules <= 0 || b->modules > kMostModules || !stored(b->line))
        return false;
    const Grid g = grid_on(s, b->line);
    if (g.module <= 0.0)
        return false;
    // The paper stands at the third quartile of the modules' greys, the
    // print at the first tenth: of the symbol's modules about half are
    // dark, and a void lighter than its paper takes only a few.
    const int inner = b->modules - 2 * kGuardModules;
    double grey[kMostModules];
    double sorted[kMostModules];
    for (int k = 0; k < b->modules; ++k)
        sorted[k] = grey[k] = module_grey(g, k + 0.5);
    std::sort(sorted, sorted + b->modules);
    b->contrast = sorted[b->modules * 3 / 4] - sorted[b->modules / 10];
    b->threshold = sorted[b->modules / 10] + b->contrast / 2.0;
    if (b->contrast < kFaintestPrint)
        return false;
    for (int k = 0; k < inner; ++k)
        b->dark[k] = grey[kGuardModules + k] < b->threshold;
    // The bars run on for some 70 modules; a line or two across them that a
    // crease or a void takes out does not end them.
    b->edge = b->line;
    const int reach = static_cast<int>(70 * g.module);
    const int missing = static_cast<int>(g.module) + 1;
    for (int j = 1, missed = 0; j <= reach && missed <= missing; ++j) {
        const int line = b->line + j * b->step;
        if (!stored(line))
            break;
        const Grid on = grid_on(s, line);
        int alike = 0;
        for (int k = 0; k < inner; ++k)
            alike += (module_grey(on, kGuardModules + k + 0.5) < b->threshold) == b->dark[k] ? 1 : 0;
        if (alike >= kBarsAlike * inner) {
            b->edge = line;
            missed = 0;
        } else {
            ++missed;
        }
    }
    return true;
}

// The separator pattern between an EAN/UPC and its component (ISO/IEC 24723,
// symbol structure, the EAN/UPC composite's separator): six modules high,
// clear over the symbol's width but for a bar of one module over the outer bar
// of each guard for its first two modules, a module further out for the next
// two, and over the outer bar again for the last two, on which the component's
// lowest row stands. Its rows, each taken as one (the greys of its lines
// averaged, over which pixels turned dark or light at random even out; the
// third with the first where the component does not reach into it), show at
// each end a bar that steps out by a module: the first row dark over the outer
// bar and light a module further out, the second the other way round. At each
// end the bar is sought within three quarters of a module of its place (the
// bars' ends are measured to about half a module), the two ends' places no
// more than that apart: each row's bar darker than the row's paper by
// kSeparatorBar of the symbol's contrast and by kBarOverClear times as much as
// the darkest tenth of the row's clear stretch between the ends (a texture's,
// where it runs beside the symbol), and the step (the two rows' differences
// between the places) kSeparatorStep of the contrast; the clear stretch with
// at most a tenth of its modules kSeparatorClear darker than its paper. A line
// of text, a label's edge, leader lines, dots, textures or a symbol beside the
// EAN/UPC cross its width or stand as straight lines: none steps out by a
// module over both of its ends.
constexpr double kSeparatorBar = 0.15;
constexpr double kBarOverClear = 1.2;
constexpr double kSeparatorStep = 0.2;
constexpr double kSeparatorClear = 0.3;
// Modules of the separator's rows.
constexpr double kSeparatorRow = 2.0;
// Where a row's bar stands, in eighths of a module: within kSearch of its
// place, over a window wide enough for the bar a module further out.
constexpr int kEighths = 8;
constexpr int kSearch = 6;
constexpr int kWindow = 2 * (kSearch + 3 * kEighths / 2) + 1;
// A row's greys: the window at each end of the symbol, centred on the far
// edge of the guard's outer bar, and between them the clear stretch, from
// the third module to the third last.
constexpr int kRowGreys = 2 * kWindow + kMostModules;

void add_line(const Grid &g, int modules, double *sum)
{
    for (int w = 0; w < kWindow; ++w) {
        const double c = static_cast<double>(w - kWindow / 2) / kEighths;
        sum[w] += module_grey(g, c);
        sum[kWindow + w] += module_grey(g, modules + c);
    }
    for (int k = 0; k < modules - 4; ++k)
        sum[2 * kWindow + k] += module_grey(g, k + 2.5);
}

// A row's darkness against its paper (its clear stretch's median grey),
// in parts of the symbol's contrast, at each place of its windows, and
// that of the darkest tenth of its clear stretch; false where that stretch
// is not clear.
bool row_darkness(const Bars &b, const double *grey, double *dark, double *tail)
{
    const int clear = b.modules - 4;
    double sorted[kMostModules];
    std::copy(grey + 2 * kWindow, grey + 2 * kWindow + clear, sorted);
    std::nth_element(sorted, sorted + clear / 2, sorted + clear);
    const double paper = sorted[clear / 2];
    std::nth_element(sorted, sorted + clear / 10, sorted + clear);
    *tail = (paper - sorted[clear / 10]) / b.contrast;
    int darkClear = 0;
    for (int k = 0; k < clear; ++k)
        darkClear += (paper - grey[2 * kWindow + k]) / b.contrast >= kSeparatorClear ? 1 : 0;
    for (int w = 0; w < 2 * kWindow; ++w)
        dark[w] = (paper - grey[w]) / b.contrast;
    return 10 * darkClear <= b.modules;
}

// The place (eighths of a module off its own) where the bar at end e (0 the
// left, 1 the right in the frame's order) steps out by a module from the
// first row to the second, or kSearch + 1 where it does not.
int step_out(const double *first, double firstTail, const double *second, double secondTail, int e)
{
    // The bar over the outer bar stands half a module inside the symbol's
    // end, the one further out half a module outside it.
    const int out = e == 0 ? -kEighths : kEighths;
    const int over = kWindow / 2 - out / 2;
    int best = kSearch + 1;
    double bestStep = kSeparatorStep;
    for (int d = -kSearch; d <= kSearch; ++d) {
        const int w = e * kWindow + over + d;
        const double inside = first[w];
        const double outside = second[w + out];
        const double step = (inside - first[w + out] + outside - second[w]) / 2.0;
        if (inside >= std::max(kSeparatorBar, kBarOverClear * firstTail) &&
            outside >= std::max(kSeparatorBar, kBarOverClear * secondTail) && step >= bestStep) {
            bestStep = step;
            best = d;
        }
    }
    return best;
}

// The separator's rows beyond the bars' edge, where the edge
// stands within half a module before or a module after the last line
// found to cross the bars (the edge's lines cross the bars' blurred end).
bool separator_stands(const EanUpcRead &s, const Bars &b)
{
    const double module = grid_on(s, b.edge).module;
    const int row = static_cast<int>(std::lround(kSeparatorRow * module));
    const int trim = static_cast<int>(module / 4);
    const int before = static_cast<int>(module / 2);
    const int after = static_cast<int>(std::lround(module));
    constexpr int kMostLines = 160;
    const int count = std::min(before + after + 3 * row + 1, kMostLines);
    const int width = 2 * kWindow + b.modules - 4;
    static double greys[kMostLines][kRowGreys];
    for (int i = 0; i < count; ++i) {
        const int line = b.edge + (i + 1 - before) * b.step;
        if (!stored(line))
            return false;
        std::fill(greys[i], greys[i] + width, 0.0);
        add_line(grid_on(s, line), b.modules, greys[i]);
    }
    const auto row_greys = [&](int first, int last, double *grey) {
        std::fill(grey, grey + width, 0.0);
        for (int i = first; i <= last; ++i)
            for (int w = 0; w < width; ++w)
                grey[w] += greys[i][w] / (last - first + 1);
    };
    double grey[kRowGreys];
    double third[kRowGreys];
    double first[2 * kWindow];
    double second[2 * kWindow];
    for (int shift = 0; shift + 2 * row <= count; ++shift) {
        double firstTail = 0.0;
        double secondTail = 0.0;
        // The third row, over the outer bars again, joins the first where
        // the component's lowest row does not reach into it.
        row_greys(shift + trim, shift + row - 1 - trim, grey);
        if (shift + 3 * row <= count) {
            double thirdDark[2 * kWindow];
            double thirdTail = 0.0;
            row_greys(shift + 2 * row + trim, shift + 3 * row - 1 - trim, third);
            if (row_darkness(b, third, thirdDark, &thirdTail)) {
                for (int w = 0; w < width; ++w)
                    grey[w] = (grey[w] + third[w]) / 2.0;
            }
        }
        if (!row_darkness(b, grey, first, &firstTail))
            continue;
        row_greys(shift + row + trim, shift + 2 * row - 1 - trim, grey);
        if (!row_darkness(b, grey, second, &secondTail))
            continue;
        const int left = step_out(first, firstTail, second, secondTail, 0);
        const int right = step_out(first, firstTail, second, secondTail, 1);
        if (left <= kSearch && right <= kSearch && std::abs(left - right) <= kSearch)
            return true;
    }
    return false;
}

// A component's rows, read the way up the symbol stands: a line shows one
// where a RAP read as the pattern it is stands at its column in the rows of
// the CC-A or CC-B the composite type puts over the symbol, within
// kRapSlack modules of it, as wide as the symbol's modules make a RAP
// within kRapWidthSlack of it, beside a codeword of the cluster its row
// takes (the row table the line decoder fills gives the columns and the
// neighbours); and where another row so read at the same column, further
// from the symbol, is numbered the one before it, as the component numbers
// its rows from its top down, on as many lines as the walk asks rows. Text,
// symbols and textures read as such a RAP here and there, but neither as
// wide as a component's nor beside a codeword of its row, nor numbered row
// after row.
constexpr double kRapSlack = 1.5;
constexpr double kRapWidthSlack = 0.1;

struct RapSign {
    int line;
    int place;
    RowPattern pattern;
    int32_t number;
};

// The RAPs of the current line's row records (decode_component_line) that
// show a row of a component at one of the places.
int raps_at_places(int line, int32_t direction, const ComponentPlace *places, RapSign *signs, int room)
{
    const int mult = std::max(1, static_cast<int>(the_image->line_samples_per_pixel[line]));
    int n = 0;
    for (int r = 0; r < rdNdx; ++r) {
        const RowRecord &record = rowData[r];
        if (record.direction != direction)
            continue;
        for (int i = 0; i < 2; ++i) {
            const RowLayout &row = *places[i].row;
            const double module = places[i].module;
            for (int k = 0; k < row.count && n < room; ++k) {
                const RowPattern p = row.pattern[k];
                const int32_t number = record_value(record, p);
                const int32_t element = record_element(record, p);
                double at = 0.0;
                if (!is_rap(p) || !valid_field(number) || element < 0 || element + RAP_ELEMENTS >= data_len ||
                    !pattern_pixel(places[i], p, &at))
                    continue;
                const double from = edge_pixel_of(run_count[element], mult);
                const double width = edge_pixel_of(run_count[element + RAP_ELEMENTS], mult) - from;
                if (std::fabs(from - at) > kRapSlack * module ||
                    std::fabs(width - RAP_MODULES * module) > kRapWidthSlack * RAP_MODULES * module)
                    continue;
                bool beside = false;
                for (const int j : {k - 1, k + 1}) {
                    const int32_t codeword =
                        j >= 0 && j < row.count && !is_rap(row.pattern[j]) ? record_value(record, row.pattern[j]) : -1;
                    beside = beside || (valid_field(codeword) && cluster_fits(row, p, number, codeword / 929));
                }
                if (beside)
                    signs[n++] = RapSign{line, i, p, number};
            }
        }
    }
    return n;
}

bool rows_stand(const EanUpcRead &s, const Bars &b, const RowsWalk &walk)
{
    constexpr int kMostSigns = 600;
    static RapSign signs[kMostSigns];
    const int32_t direction = s.upsideDown ? ROW_REVERSED : ROW_FORWARD;
    const ComponentKind kinds[2] = {ComponentKind::CcA, ComponentKind::CcB};
    int n = 0;
    int lines = 0;
    int last = -1;
    for (int k = 1; k <= walk.limit; ++k) {
        const int line = b.edge + k * b.step;
        if (!stored(line) || (last < 0 ? k > walk.reach : k - last > walk.gap))
            break;
        decode_component_line(line);
        const Grid g = grid_on(s, line);
        ComponentPlace places[2];
        for (int i = 0; i < 2; ++i)
            component_span(s.symbology, s.upsideDown, kinds[i], g.first, g.first + b.modules * g.module, g.module,
                           &places[i]);
        const int found = raps_at_places(line, direction, places, signs + n, kMostSigns - n);
        if (found > 0) {
            n += found;
            ++lines;
            last = k;
        }
    }
    initSymTbls();
    bool numbered = false;
    for (int i = 0; i < n && !numbered; ++i) {
        for (int j = 0; j < n && !numbered; ++j) {
            numbered = signs[j].place == signs[i].place && signs[j].pattern == signs[i].pattern &&
                       (signs[j].line - signs[i].line) * b.step > 0 && signs[j].number == wrap_rap(signs[i].number - 1);
        }
    }
    return numbered && lines >= walk.least;
}

}  // namespace

EanUpcComponent ean_upc_component(const EanUpcRead &s, RowsWalk walk)
{
    Bars b{};
    const bool measured = bars_of(s, &b);
    const bool announced = measured && (separator_stands(s, b) || rows_stand(s, b, walk));
    if (measured)
        walk.from = b.edge + b.step;
    // A CC-A or CC-B of the columns the composite type gives, read whole
    // beside the symbol, is its component where what a component prints
    // stands there, or where the layout places it as the composite type
    // does; one that is not, or a MicroPDF417, belongs to no EAN/UPC.
    if (component_read_beside(walk) && decoded_component_kind() != ComponentKind::MicroPdf417 &&
        ccaVersion->columns == component_columns(s.symbology)) {
        ComponentInFrame c;
        if (announced || (locate_component(&c) && c.upsideDown == s.upsideDown &&
                          component_joins(placement_against(c, s.symbology, false, false, s.bars, s.lineSlack))))
            return EanUpcComponent::Joined;
    }
    return announced ? EanUpcComponent::Unread : EanUpcComponent::None;
}
