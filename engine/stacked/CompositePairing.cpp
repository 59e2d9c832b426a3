#include "engine/stacked/CompositePairing.h"

#include <cmath>
#include <cstdlib>

#include "QuilmarkCore/ScanGeometry.h"
#include "QuilmarkCore/Settings.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/CurrentScan.h"
#include "engine/linear/ScanLineCreator.h"
#include "engine/linear/ScanMemory.h"
#include "engine/linear/SymbologyTable.h"
#include "engine/linear/TiltedScans.h"
#include "engine/linear/UpcEan.h"
#include "engine/stacked/ComponentRows.h"
#include "engine/stacked/CompositeDecode.h"
#include "engine/stacked/MultiScanStore.h"
#include "engine/stacked/NewSymbolReset.h"
#include "engine/stacked/StackedPasses.h"
#include "engine/stacked/SymbolVersions.h"

namespace {

// How far the parts may stand from where the composite type puts them, in
// modules: the edges a camera frame gives, and the tilt the lines were
// stored along, are measured to about a module; the reading nearest the
// component comes from a line that crossed the linear symbol's whole row.
constexpr double kAlignSlack = 3.0;
constexpr double kGapSlack = 5.0;

// A side leaning further than ten degrees is none of a symbol whose lines
// were laid across it; nor are points scattered about the fit by more than
// a pixel and a half, and where its bars begin moves by at most two pixels
// from a line to the next besides the lean.
constexpr double kSteepest = 0.18;
constexpr double kScatter = 1.5;
constexpr double kSideJump = 2.0;

// The separator pattern between the parts: the guard bar pattern of six
// modules of EAN/UPC, one row of modules over GS1-128 and DataBar.
constexpr double kEanUpcSeparator = 6.0;
constexpr double kRowSeparator = 1.0;

// Over GS1-128 the component stands on a boundary of the linear symbol's
// characters, within the symbol or, over a short one, at most one
// character and its stop pattern's bar beyond it.
constexpr double kCode128Overhang = 13.0;

// Modules along its rows an EAN/UPC's component may stand off where its
// composite type puts it: printed out of register with its linear part, it
// is still that symbol's, and stands too far from any other.
constexpr double kOutOfRegister = 4.5;

struct Layout {
    int columns;
    // The component's left edge less the linear symbol's first bar, or,
    // over EAN/UPC and DataBar Limited (whose component of either kind ends
    // a module past the read's end), its right edge less the last bar.
    bool fromRight;
    double offset;
    double separator;
    bool needsLink;
    // Modules the component may stand off the offset: an EAN/UPC, which
    // carries no link flag, keeps a component printed out of register.
    double align;
};

// The columns and alignment each composite type prescribes.
bool layout_for(const CompositePlacement &p, Layout *l)
{
    switch (p.linear) {
    case SYMBOLOGY_UPCA:
    case SYMBOLOGY_EAN13:
        *l = {4, true, 1.0, kEanUpcSeparator, false, kOutOfRegister};
        return true;
    case SYMBOLOGY_EAN8:
        *l = {3, true, 1.0, kEanUpcSeparator, false, kOutOfRegister};
        return true;
    case SYMBOLOGY_UPCE:
        *l = {2, true, 1.0, kEanUpcSeparator, false, kOutOfRegister};
        return true;
    case SYMBOLOGY_C128:
        *l = {4, false, 0.0, kRowSeparator, false, kAlignSlack};
        return true;
    case SYMBOLOGY_RSS14:
        *l = p.stackedDataBar ? Layout{2, false, 0.0, kRowSeparator, true, kAlignSlack}
                              : Layout{4, false, -5.0, kRowSeparator, true, kAlignSlack};
        return true;
    case SYMBOLOGY_RSSL:
        // The component, of either kind, ends over the right guard's space,
        // a module past where a read ends. A read begins at the left
        // character's first bar, past a space of one to eight modules as
        // the data has it; a CC-B, ten modules wider than a CC-A, stands out
        // beyond the symbol's left end.
        *l = {3, true, 1.0, kRowSeparator, true, kAlignSlack};
        return true;
    case SYMBOLOGY_RSSE:
        *l = {4, false, 1.0, kRowSeparator, true, kAlignSlack};
        return true;
    default:
        return false;
    }
}

double component_width(ComponentKind kind, int columns)
{
    return row_modules(row_layout(columns, kind == ComponentKind::CcA));
}

// Pixels along the current line from its first sample to edge k.
double edge_pixel(int k, int samplesPerPixel)
{
    return edge_pixel_of(run_count[k], samplesPerPixel);
}

// Leading edge, in the frame's order, of the RAP whose first element is
// `index` on the current line.
double rap_start(int index, int samplesPerPixel)
{
    return edge_pixel(index - 1, samplesPerPixel);
}

}  // namespace

ComponentKind decoded_component_kind()
{
    if (ccaVersion->rapOffset == CCA_RAP_OFFSET)
        return ComponentKind::CcA;
    return ccb_found() ? ComponentKind::CcB : ComponentKind::MicroPdf417;
}

bool component_joins(const CompositePlacement &p)
{
    if (p.component == ComponentKind::MicroPdf417)
        return false;
    Layout l{};
    if (!layout_for(p, &l) || p.columns != l.columns || (l.needsLink && !p.linked))
        return false;
    if (p.gap < -kGapSlack || p.gap > l.separator + kGapSlack)
        return false;
    if (p.linear == SYMBOLOGY_C128)
        return p.componentLeft >= p.linearLeft - kCode128Overhang - kAlignSlack &&
               p.componentRight <= p.linearRight + kCode128Overhang + kAlignSlack;
    const double offset = l.fromRight ? p.componentRight - p.linearRight : p.componentLeft - p.linearLeft;
    return std::fabs(offset - l.offset) <= l.align;
}

bool component_span(int linear, bool upsideDown, ComponentKind kind, double firstBar, double lastBar,
                    double module, ComponentPlace *place)
{
    CompositePlacement p{};
    p.linear = linear;
    Layout l{};
    if (!layout_for(p, &l) || !l.fromRight || l.needsLink)
        return false;
    // The symbol's right end is the frame's left end upside down.
    ComponentPlace &c = *place;
    c.row = &row_layout(l.columns, kind == ComponentKind::CcA);
    c.module = module;
    c.upsideDown = upsideDown;
    const double width = row_modules(*c.row) * module;
    if (upsideDown) {
        c.left = firstBar - l.offset * module;
        c.right = c.left + width;
    } else {
        c.right = lastBar + l.offset * module;
        c.left = c.right - width;
    }
    return true;
}

bool pattern_pixel(const ComponentPlace &c, RowPattern p, double *at)
{
    const double fromLeft = c.row != nullptr ? pattern_module(*c.row, p) : -1.0;
    if (fromLeft < 0.0)
        return false;
    const double modules = is_rap(p) ? RAP_MODULES : 0.0;
    *at = c.upsideDown ? c.right - (fromLeft + modules) * c.module : c.left + fromLeft * c.module;
    return true;
}

int component_columns(int linear)
{
    CompositePlacement p{};
    p.linear = linear;
    Layout l{};
    return layout_for(p, &l) ? l.columns : 0;
}

bool locate_component(ComponentInFrame *c)
{
    MultiScanImage *store = the_image;
    if (store == nullptr || ccaVersion == nullptr || scan_count <= 0)
        return false;
    const SymbolVersion &v = *ccaVersion;
    c->kind = decoded_component_kind();
    c->columns = v.columns;
    c->upsideDown = v.upsideDown != 0;
    c->line = c->upsideDown ? linear_end : linear_start - 1;
    // The right RAP and the RAP before it: the centre one where the rows
    // have one, else the left one.
    const RowLayout &row = row_layout(v.columns, c->kind == ComponentKind::CcA);
    const RowPattern other = v.columns >= 3 ? RowPattern::CentreRap : RowPattern::LeftRap;
    const double rapDistance = pattern_module(row, RowPattern::RightRap) - pattern_module(row, other);
    const int rapElements = elements_between(row, other, RowPattern::RightRap);
    const double afterRight = row_modules(row) - pattern_module(row, RowPattern::RightRap);
    const int32_t *otherIndex = v.columns >= 3 ? store->centre_rap_index : store->left_rap_index;
    const int32_t *otherMark = v.columns >= 3 ? store->centre_mark : store->left_mark;
    // The lines of the row nearest the linear part read the edge the linear
    // part is placed against; the trusted lines nearest it are taken.
    constexpr int kLines = 8;
    const int lines = scan_count < MAX_STORED_LINES ? scan_count : MAX_STORED_LINES;
    const int step = c->upsideDown ? 1 : -1;
    double sumRight = 0.0;
    double sumAt = 0.0;
    double sumModule = 0.0;
    int n = 0;
    for (int line = c->line; line >= 0 && line < lines && n < kLines; line += step) {
        if (store->left_status[line] != 1 || store->right_mark[line] < 1 || otherMark[line] < 1)
            continue;
        curscan = line;
        setup_scan_from_stored(line);
        const int mult = store->line_samples_per_pixel[line];
        const int r = store->right_rap_index[line];
        const int o = otherIndex[line];
        // A RAP read where the line's elements put none between the two
        // (a misread, or one filled in from its neighbours' place) gives
        // neither the edge nor the module.
        if (r < 1 || o < 1 || r + 5 >= data_len || o + 5 >= data_len || std::abs(r - o) != rapElements)
            continue;
        const double right = rap_start(r, mult);
        const double module = std::fabs(right - rap_start(o, mult)) / rapDistance;
        if (module <= 0.0)
            continue;
        // The right RAP and the stop bar end the row.
        sumRight += c->upsideDown ? right - (afterRight - RAP_MODULES) * module : right + afterRight * module;
        sumAt += right;
        sumModule += module;
        ++n;
    }
    if (n == 0)
        return false;
    c->module = sumModule / n;
    c->at = sumAt / n;
    const double width = component_width(c->kind, c->columns) * c->module;
    const double edge = sumRight / n;
    c->left = c->upsideDown ? edge : edge - width;
    c->right = c->upsideDown ? edge + width : edge;
    return true;
}

namespace {

// The line on which the symbol's top (or bottom) edge stands at x pixels
// along the lines, its rows running `slope` lines per pixel along them: the
// first (last) line that read it whole met that edge at the end where it
// stands lowest (highest).
double edge_line(const LinearExtent &e, bool top, double slope, double x)
{
    const double a = top ? e.first_line_first_bar : e.last_line_first_bar;
    const double b = top ? e.first_line_last_bar : e.last_line_last_bar;
    const double end = (slope > 0.0) == top ? std::fmax(a, b) : std::fmin(a, b);
    return (top ? e.first_line : e.last_line) + slope * (x - end);
}

// Lines per pixel along the lines that read the symbol of its rows, which
// run square to its bars: a stored line is the line above it moved down a
// pixel, so its bars' side leans as far on lines stored along the rows as
// on level ones, while the rows lean against the lines by the lines' own
// slope less. Without a side the rows are taken to run along the lines now
// stored.
double row_slope(const LinearExtent &e)
{
    double lean = 0.0;
    if (!side_lean(e.side, &lean))
        return scanSlope - e.lines_slope;
    return -lean - e.lines_slope;
}

}  // namespace

CompositePlacement placement_against(const ComponentInFrame &c, int linear, bool stackedDataBar, bool linked,
                                     const LinearExtent &read, int lineSlack)
{
    LinearExtent e = read;
    onto_stored_lines(&e);
    // Upright the linear symbol's first line lies nearest the component;
    // the lines met its edge where they crossed it, the component's where
    // they read its right RAP.
    const double linearFirst = c.upsideDown ? e.last_line_first_bar : e.first_line_first_bar;
    double linearLast = c.upsideDown ? e.last_line_last_bar : e.first_line_last_bar;
    // An EAN/UPC read ends where its add-on would begin, or past a digit
    // printed beside its guard bars: its bars end its modules after the
    // first (in the frame's order).
    const int modules = ean_upc_modules(linear);
    if (modules > 0)
        linearLast = linearFirst + modules * c.module;
    const double edge = edge_line(e, !c.upsideDown, row_slope(e), c.at);
    const double nearLine = c.upsideDown ? edge + lineSlack : edge - lineSlack;
    CompositePlacement p;
    p.linear = linear;
    p.stackedDataBar = stackedDataBar;
    p.linked = linked;
    p.component = c.kind;
    p.columns = c.columns;
    const double m = c.module;
    // Upside down the symbol's left is the frame's right.
    const double sense = c.upsideDown ? -1.0 : 1.0;
    const double componentLeft = c.upsideDown ? c.right : c.left;
    const double componentRight = c.upsideDown ? c.left : c.right;
    const double linearLeft = c.upsideDown ? std::fmax(linearFirst, linearLast) : std::fmin(linearFirst, linearLast);
    const double linearRight = c.upsideDown ? std::fmin(linearFirst, linearLast) : std::fmax(linearFirst, linearLast);
    p.componentLeft = sense * componentLeft / m;
    p.componentRight = sense * componentRight / m;
    p.linearLeft = sense * linearLeft / m;
    p.linearRight = sense * linearRight / m;
    p.gap = (c.upsideDown ? c.line - nearLine : nearLine - c.line) / m;
    return p;
}

void clear_extent(LinearExtent *e)
{
    *e = LinearExtent{-1, -1, 0.0, 0.0, 0.0, 0.0, SideFit{}, scanSlope};
}

void onto_stored_lines(LinearExtent *e)
{
    if (e->first_line < 0 || e->lines_slope == scanSlope)
        return;
    // A stored line passes its anchor's row at the anchor, whatever its
    // tilt: the edges' lines are those through their rows at the anchor.
    const double anchor = scanLeftOrig - scanLeft;
    const double rows = row_slope(*e);
    const double first = edge_line(*e, true, rows, anchor);
    const double last = edge_line(*e, false, rows, anchor);
    // The bars that stood on the edges' lines stand there still; the
    // lines now follow the edges, and met them where the anchor stood.
    e->first_line = static_cast<int>(std::lround(first));
    e->last_line = static_cast<int>(std::lround(last));
    e->lines_slope = scanSlope;
}

void add_extent_read(LinearExtent *e, int line, double firstBar, double lastBar)
{
    if (e->first_line < 0 || line < e->first_line) {
        e->first_line = line;
        e->first_line_first_bar = firstBar;
        e->first_line_last_bar = lastBar;
    }
    if (line > e->last_line) {
        e->last_line = line;
        e->last_line_first_bar = firstBar;
        e->last_line_last_bar = lastBar;
    }
    SideFit &f = e->side;
    // A line that read only part of the symbol (a DataBar read pair by pair
    // on lines that cross it aslant) begins at another of its bars: a jump
    // further than the steepest side goes between the two lines starts a
    // group of its own, each tracing a straight edge of the same lean.
    if (f.groupCount > 0 && std::fabs(firstBar - f.lastPosition) > kSideJump + kSteepest * std::abs(line - f.lastLine))
        next_side_group(&f);
    f.lastLine = line;
    f.lastPosition = firstBar;
    ++f.n;
    ++f.groupCount;
    f.sumLine += line;
    f.sumPosition += firstBar;
    f.sumLineLine += static_cast<double>(line) * line;
    f.sumLinePosition += line * firstBar;
    f.sumPositionPosition += firstBar * firstBar;
}

namespace {

struct Spread {
    double line;
    double linePosition;
    double position;
};

// The sums of the current group about its means.
Spread group_spread(const SideFit &f)
{
    if (f.groupCount == 0)
        return Spread{0.0, 0.0, 0.0};
    const double n = f.groupCount;
    return Spread{f.sumLineLine - f.sumLine * f.sumLine / n, f.sumLinePosition - f.sumLine * f.sumPosition / n,
                  f.sumPositionPosition - f.sumPosition * f.sumPosition / n};
}

}  // namespace

void next_side_group(SideFit *f)
{
    const Spread g = group_spread(*f);
    if (f->groupCount > f->bestCount) {
        f->bestCount = f->groupCount;
        f->spreadLine = g.line;
        f->spreadLinePosition = g.linePosition;
        f->spreadPosition = g.position;
    }
    f->groupCount = 0;
    f->sumLine = 0.0;
    f->sumPosition = 0.0;
    f->sumLineLine = 0.0;
    f->sumLinePosition = 0.0;
    f->sumPositionPosition = 0.0;
}

bool side_lean(const SideFit &f, double *lean)
{
    const bool current = f.groupCount > f.bestCount;
    const Spread g = current ? group_spread(f) : Spread{f.spreadLine, f.spreadLinePosition, f.spreadPosition};
    const int n = current ? f.groupCount : f.bestCount;
    // Lines a pixel apart: less spread than three of them is no side.
    if (n < 3 || g.line < 2.0)
        return false;
    const double slope = g.linePosition / g.line;
    const double residual = (g.position - slope * g.linePosition) / (n - 2);
    if (std::fabs(slope) > kSteepest || residual > kScatter * kScatter)
        return false;
    *lean = slope;
    return true;
}

BarsOnLine bars_on_stored_line(const LinearExtent &read, bool last, int line)
{
    // The side's lean on the reading's lines, and so in the frame (pixels
    // across per pixel down the bars); a symbol whose side was not measured
    // is taken as square to them.
    double measured = 0.0;
    const double oldSlope = read.lines_slope;
    const double newSlope = scanSlope;
    const double lean = side_lean(read.side, &measured) ? measured / (1.0 + oldSlope * measured) : 0.0;
    // A stored line passes its anchor's row at the anchor whatever its
    // tilt: a bar read on a line of the reading's slope stands on the stored
    // line that passes it there, and follows the side from it. Along lines
    // of another slope the bars stand further apart or closer together.
    const double anchor = scanLeftOrig - scanLeft;
    const int readLine = last ? read.last_line : read.first_line;
    const double across = 1.0 - newSlope * lean;
    const auto carried = [&](double bar) {
        const double barLine = readLine + (oldSlope - newSlope) * (bar - anchor);
        return bar + lean * (line - barLine) / across;
    };
    const double a = carried(last ? read.last_line_first_bar : read.first_line_first_bar);
    const double b = carried(last ? read.last_line_last_bar : read.first_line_last_bar);
    return BarsOnLine{std::fmin(a, b), std::fmax(a, b), lean / across, (1.0 - oldSlope * lean) / across};
}

bool store_along_side(const LinearExtent &e)
{
    // A side leaning less than a pixel over the height of a tall component
    // leaves the lines on its rows.
    constexpr double kLevelLean = 1.0 / 100.0;
    double lean = 0.0;
    if (!side_lean(e.side, &lean) || std::fabs(lean) < kLevelLean)
        return false;
    // The rows run square to the bars: along a line the row moves back by
    // the side's lean per pixel. Lines down the columns swap the two.
    const bool vertical = currentSystemSetup->LadderOrientation();
    scanline.type = vertical ? YFROMX : XFROMY;
    scanline.slope = static_cast<float>(-lean);
    scanSlope = scanline.slope;
    new_image();
    new_symbol();
    store_tilted_scans(4);
    return true;
}
