/*
 * Encodes a SymbolSpec with libzint and turns zint's vector output into a Symbol: the drawn
 * shapes, plus one Piece that gives every module of zint's bit matrix a cell in the same
 * coordinates. configure copies the spec into the zint_symbol, encodeSymbol encodes it and builds
 * the vector, and shapesOf copies the vector's rectangles, hexagons and circles. gridPiece, or
 * hexagonPiece for MaxiCode, finds where the module grid lies by matching module positions against
 * the drawn marks. joinSideBySide and tileSymbol combine finished symbols by appending shifted
 * copies of their shapes and pieces.
 */
#include "tests/support/RenderSymbol.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>

namespace qmtest {

namespace {

// zint's vector output measures in units of 2 * scale per module; half a
// unit of scale therefore gives one unit per module.
constexpr float kOneUnitPerModule = 0.5f;
// Rectangles drawn in this zint colour become light shapes.
constexpr int kZintWhite = 8;
// Hexagon rows lie sqrt(3) / 2, about 0.866 module, apart.
const double kHexRowPitch = std::sqrt(3.0) / 2.0;

using ZintPtr = std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)>;

bool moduleIsSet(const zint_symbol &z, int row, int col)
{
    // Rows are packed eight columns per byte, lowest bit first: column 10 is bit 2 of byte 1.
    return (z.encoded_data[row][col >> 3] >> (col & 7)) & 1;
}

void copyBounded(char *dest, std::size_t size, const std::string &src, const char *what)
{
    // One byte stays for the terminator: a string of size - 1 characters fits, one of size
    // characters throws.
    if (src.size() >= size)
        throw std::invalid_argument(std::string(what) + " is too long for zint");
    std::memcpy(dest, src.c_str(), src.size() + 1);
}

void configure(zint_symbol &z, const SymbolSpec &spec)
{
    z.symbology = spec.symbology;
    z.option_1 = spec.option1;
    z.option_2 = spec.option2;
    z.option_3 = spec.option3;
    z.input_mode = spec.inputMode;
    z.eci = spec.eci;
    // Without a positive height zint keeps its own default.
    if (spec.height > 0)
        z.height = static_cast<float>(spec.height);
    z.guard_descent = static_cast<float>(spec.guardDescent);
    z.show_hrt = 0;
    z.scale = kOneUnitPerModule;
    z.dot_size = static_cast<float>(spec.dotSize);
    z.output_options = spec.outputOptions
        | (spec.quietZones ? BARCODE_QUIET_ZONES : BARCODE_NO_QUIET_ZONES)
        | (spec.dotty ? BARCODE_DOTTY_MODE : 0);
    copyBounded(z.primary, sizeof z.primary, spec.primary, "primary");
    // Structured Append is set only for a count of 2 or more; the ID is copied without a
    // terminator and may fill the whole field.
    if (spec.structappCount >= 2) {
        z.structapp.index = spec.structappIndex;
        z.structapp.count = spec.structappCount;
        if (spec.structappId.size() > sizeof z.structapp.id)
            throw std::invalid_argument("Structured Append ID is too long for zint");
        std::memcpy(z.structapp.id, spec.structappId.data(), spec.structappId.size());
    }
}

std::vector<Shape> shapesOf(const zint_vector &v)
{
    std::vector<Shape> shapes;
    // Shapes come out rectangles first, then hexagons, then circles; gridPiece later looks only at
    // the dark rectangles and discs among them.
    for (const zint_vector_rect *r = v.rectangles; r; r = r->next) {
        Shape s;
        s.kind = ShapeKind::Rect;
        s.x = r->x;
        s.y = r->y;
        s.width = r->width;
        s.height = r->height;
        s.light = r->colour == kZintWhite;
        shapes.push_back(s);
    }
    for (const zint_vector_hexagon *h = v.hexagons; h; h = h->next) {
        Shape s;
        s.kind = ShapeKind::Hexagon;
        s.x = h->x;
        s.y = h->y;
        s.diameter = h->diameter;
        s.rotation = h->rotation;
        shapes.push_back(s);
    }
    for (const zint_vector_circle *c = v.circles; c; c = c->next) {
        Shape s;
        // A circle with a positive width is a ring; any nonzero colour makes a disc or ring light.
        s.kind = c->width > 0 ? ShapeKind::Ring : ShapeKind::Disc;
        s.x = c->x;
        s.y = c->y;
        s.diameter = c->diameter;
        s.ringWidth = c->width;
        s.light = c->colour != 0;
        shapes.push_back(s);
    }
    return shapes;
}

// Row heights as zint lays them out: rows of height 0 share what the fixed
// rows leave of the symbol height.
std::vector<double> rowHeights(const zint_symbol &z)
{
    std::vector<double> heights(z.rows);
    double fixed = 0;
    int shared = 0;
    for (int r = 0; r < z.rows; ++r) {
        heights[r] = z.row_height[r];
        fixed += heights[r];
        if (heights[r] <= 0)
            ++shared;
    }
    // The division runs only when some row has height 0, so shared is never zero there; e.g.
    // height 30 with fixed rows summing to 10 gives two shared rows 10 each.
    for (double &h : heights)
        if (h <= 0)
            h = (z.height - fixed) / shared;
    return heights;
}

struct Extent {
    double minX = std::numeric_limits<double>::infinity();
    double minY = std::numeric_limits<double>::infinity();
    double maxY = -std::numeric_limits<double>::infinity();
    void add(double x, double y0, double y1)
    {
        minX = std::min(minX, x);
        minY = std::min(minY, y0);
        maxY = std::max(maxY, y1);
    }
    // Stays empty until add is called, since minX starts at infinity.
    bool empty() const { return std::isinf(minX); }
};

Piece hexagonPiece(const zint_symbol &z, const std::vector<Shape> &shapes)
{
    Piece piece;
    Extent drawn, expected;
    double diameter = 1;
    // Every cell takes the diameter of the last drawn hexagon, or 1 when none is drawn.
    for (const Shape &s : shapes)
        if (s.kind == ShapeKind::Hexagon) {
            drawn.add(s.x, s.y, s.y);
            diameter = s.diameter;
        }
    for (int r = 0; r < z.rows; ++r)
        for (int c = 0; c < z.width; ++c)
            if (moduleIsSet(z, r, c))
                expected.add(c + 0.5 * (r & 1), r * kHexRowPitch, r * kHexRowPitch);
    // Aligns the leftmost and topmost drawn hexagon centres with those of the set modules, odd
    // rows being shifted half a module right; with nothing to compare, both offsets fall back to
    // 0.5.
    const double dx = drawn.empty() || expected.empty() ? 0.5 : drawn.minX - expected.minX;
    const double dy = drawn.empty() || expected.empty() ? 0.5 : drawn.minY - expected.minY;
    for (int r = 0; r < z.rows; ++r)
        for (int c = 0; c < z.width; ++c) {
            Module m;
            m.row = r;
            m.col = c;
            m.dark = moduleIsSet(z, r, c);
            m.cell.kind = ShapeKind::Hexagon;
            m.cell.x = dx + c + 0.5 * (r & 1);
            m.cell.y = dy + r * kHexRowPitch;
            m.cell.diameter = diameter;
            piece.modules.push_back(m);
        }
    return piece;
}

// The top-left corner of a mark and the module it stands for: a rectangle
// starts a dark run of its row, a dot sits on any dark module.
struct Anchor {
    // Top-left corner of the mark; for a disc this is its centre minus half a module each way.
    double x, y;
    bool dot;
    const Shape *shape;
};

class ModuleMatcher {
public:
    ModuleMatcher(const zint_symbol &z, const std::vector<double> &tops) : z_(z), tops_(tops) {}

    bool dark(int r, int c) const { return moduleIsSet(z_, r, c); }
    bool runStart(int r, int c) const { return dark(r, c) && (c == 0 || !dark(r, c - 1)); }

    // Column of the anchor for this offset, or -1.
    int column(const Anchor &a, double dx) const
    {
        const double c = a.x - dx;
        const long ci = std::lround(c);
        // Nearest column within kMatch and inside the width: anchor x 7.0004 with dx 2 gives
        // column 5, x 7.3 gives -1.
        return std::fabs(c - ci) < kMatch && ci >= 0 && ci < z_.width ? static_cast<int>(ci) : -1;
    }
    // A dot must sit on a dark module; a rectangle must begin its row's dark run.
    bool fits(const Anchor &a, int r, int c) const { return a.dot ? dark(r, c) : runStart(r, c); }
    bool fitsColumn(const Anchor &a, double dx) const
    {
        const int c = column(a, dx);
        // A column fits when any row of it accepts the anchor; a column of -1 skips the loop and
        // fails.
        for (int r = 0; c >= 0 && r < z_.rows; ++r)
            if (fits(a, r, c))
                return true;
        return false;
    }
    bool fitsCell(const Anchor &a, double dx, double dy) const
    {
        const int c = column(a, dx);
        if (c < 0)
            return false;
        // tops is ascending, so lower_bound finds the first row top at or above the anchor's y
        // less the tolerance, which must then lie within kMatch of it.
        const auto it = std::lower_bound(tops_.begin(), tops_.end(), a.y - dy - kMatch);
        return it != tops_.end() && std::fabs(*it - (a.y - dy)) < kMatch && fits(a, static_cast<int>(it - tops_.begin()), c);
    }

    static constexpr double kMatch = 1e-3;

private:
    const zint_symbol &z_;
    const std::vector<double> &tops_;
};

// The offset the most marks agree on. Candidates pair the first few marks
// with the first few module positions, so a border or bearer bar drawn
// before the symbol cannot mislead it.
template <typename Score>
double voteOffset(const std::vector<double> &markPositions, const std::vector<double> &modulePositions, Score score)
{
    // At most 16 by 16 = 256 candidate offsets; ties keep the earlier one, and empty lists give 0.
    constexpr std::size_t kFew = 16;
    double best = 0;
    int bestScore = -1;
    for (std::size_t i = 0; i < std::min(kFew, markPositions.size()); ++i)
        for (std::size_t j = 0; j < std::min(kFew, modulePositions.size()); ++j) {
            const double offset = markPositions[i] - modulePositions[j];
            const int n = score(offset);
            if (n > bestScore) {
                bestScore = n;
                best = offset;
            }
        }
    return best;
}

std::vector<double> sortedUnique(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}

Piece gridPiece(const zint_symbol &z, const std::vector<Shape> &shapes)
{
    Piece piece;
    const std::vector<double> heights = rowHeights(z);
    // Row tops accumulate the heights: heights 10, 10, 5 give tops 0, 10, 20.
    std::vector<double> tops(z.rows, 0.0);
    for (int r = 1; r < z.rows; ++r)
        tops[r] = tops[r - 1] + heights[r - 1];
    const ModuleMatcher match(z, tops);

    std::vector<Anchor> anchors;
    for (const Shape &s : shapes) {
        // Light shapes, hexagons and rings never become anchors.
        if (s.light)
            continue;
        if (s.kind == ShapeKind::Rect)
            anchors.push_back({s.x, s.y, false, &s});
        else if (s.kind == ShapeKind::Disc)
            anchors.push_back({s.x - 0.5, s.y - 0.5, true, &s});
    }
    std::vector<double> markX, markY, columns, rowTops;
    for (const Anchor &a : anchors) {
        markX.push_back(a.x);
        markY.push_back(a.y);
    }
    for (int r = 0; r < z.rows; ++r)
        for (int c = 0; c < z.width; ++c)
            if (match.dark(r, c)) {
                columns.push_back(c);
                rowTops.push_back(tops[r]);
            }
    markX = sortedUnique(markX);
    markY = sortedUnique(markY);
    columns = sortedUnique(columns);
    rowTops = sortedUnique(rowTops);

    // The column offset is voted first on columns alone; the row offset is then scored on whole
    // cells using that dx.
    const double dx = voteOffset(markX, columns, [&](double off) {
        return static_cast<int>(std::count_if(anchors.begin(), anchors.end(),
                                              [&](const Anchor &a) { return match.fitsColumn(a, off); }));
    });
    const double dy = voteOffset(markY, rowTops, [&](double off) {
        return static_cast<int>(std::count_if(anchors.begin(), anchors.end(),
                                              [&](const Anchor &a) { return match.fitsCell(a, dx, off); }));
    });

    // A single-row symbol's modules span its bars' height (guard bars included).
    Extent bars;
    // Bars are the marks that land on a column of the grid, so quiet-zone or border shapes off the
    // grid do not stretch the extent.
    for (const Anchor &a : anchors)
        if (match.fitsColumn(a, dx))
            bars.add(a.x, a.shape->y, a.shape->y + (a.dot ? a.shape->diameter : a.shape->height));
    // With one row and matched bars, every cell spans the bars' full height instead of zint's row
    // height.
    const bool singleRow = z.rows == 1 && !bars.empty();

    for (int r = 0; r < z.rows; ++r)
        for (int c = 0; c < z.width; ++c) {
            Module m;
            m.row = r;
            m.col = c;
            m.dark = match.dark(r, c);
            m.cell.kind = ShapeKind::Rect;
            m.cell.x = dx + c;
            m.cell.width = 1;
            m.cell.y = singleRow ? bars.minY : dy + tops[r];
            m.cell.height = singleRow ? bars.maxY - bars.minY : heights[r];
            piece.modules.push_back(m);
        }
    return piece;
}

void shift(Shape &s, double dx, double dy)
{
    s.x += dx;
    s.y += dy;
}

void shift(Piece &p, double dx, double dy)
{
    p.x += dx;
    p.y += dy;
    for (Module &m : p.modules)
        shift(m.cell, dx, dy);
}

// The shapes and pieces of `from`, moved by (dx, dy), after those of `into`.
void appendShifted(Symbol &into, const Symbol &from, double dx, double dy)
{
    for (Shape s : from.shapes) {
        shift(s, dx, dy);
        into.shapes.push_back(s);
    }
    for (Piece p : from.pieces) {
        shift(p, dx, dy);
        into.pieces.push_back(std::move(p));
    }
}

}  // namespace

const Module &Piece::at(int row, int col) const
{
    if (row < 0 || row >= rows || col < 0 || col >= cols)
        throw std::out_of_range("module outside the symbol");
    return modules[static_cast<std::size_t>(row) * cols + col];
}

const Module &Symbol::module(int row, int col, int piece) const
{
    return pieces.at(piece).at(row, col);
}

Symbol encodeSymbol(const SymbolSpec &spec)
{
    ZintPtr z(ZBarcode_Create(), ZBarcode_Delete);
    if (!z)
        throw std::runtime_error("zint: out of memory");
    configure(*z, spec);
    int rc = ZBarcode_Encode(z.get(), reinterpret_cast<const unsigned char *>(spec.data.data()),
                             static_cast<int>(spec.data.size()));
    // Warnings below ZINT_ERROR still go on to build the vector; an encode error skips that step
    // and is reported with zint's error text.
    if (rc < ZINT_ERROR)
        rc = ZBarcode_Buffer_Vector(z.get(), 0);
    if (rc >= ZINT_ERROR)
        throw std::runtime_error(std::string("zint: ") + z->errtxt);

    Symbol sym;
    sym.shapes = shapesOf(*z->vector);
    sym.width = z->vector->width;
    sym.height = z->vector->height;
    // MaxiCode modules become hexagon cells; every other symbology gets rectangular cells.
    Piece piece = spec.symbology == BARCODE_MAXICODE ? hexagonPiece(*z, sym.shapes) : gridPiece(*z, sym.shapes);
    piece.symbology = spec.symbology;
    piece.rows = z->rows;
    piece.cols = z->width;
    piece.width = sym.width;
    piece.height = sym.height;

    // The margin is added on every side: shapes and cells move by it, and width and height grow by
    // twice it.
    if (spec.margin < 0)
        throw std::invalid_argument("negative margin");
    for (Shape &s : sym.shapes)
        shift(s, spec.margin, spec.margin);
    for (Module &m : piece.modules)
        shift(m.cell, spec.margin, spec.margin);
    sym.width += 2 * spec.margin;
    sym.height += 2 * spec.margin;
    piece.width = sym.width;
    piece.height = sym.height;
    sym.pieces.push_back(std::move(piece));
    return sym;
}

Symbol joinSideBySide(const Symbol &a, const Symbol &b, double gapModules, double offsetY)
{
    // A positive offsetY lowers b and a negative one lowers a, so neither part gets a negative y:
    // offsetY -3 puts a at 3 and b at 0.
    const double ay = std::max(0.0, -offsetY);
    const double by = std::max(0.0, offsetY);
    // b starts gapModules past a's right edge.
    const double bx = a.width + gapModules;
    Symbol joined;
    appendShifted(joined, a, 0, ay);
    appendShifted(joined, b, bx, by);
    joined.width = bx + b.width;
    joined.height = std::max(ay + a.height, by + b.height);
    return joined;
}

Symbol tileSymbol(const Symbol &s, int across, int down, double gapModules)
{
    if (across < 1 || down < 1)
        throw std::invalid_argument("a tiling needs at least one copy each way");
    Symbol tiled;
    for (int j = 0; j < down; ++j)
        for (int i = 0; i < across; ++i)
            appendShifted(tiled, s, i * (s.width + gapModules), j * (s.height + gapModules));
    // Gaps lie only between copies: 3 across of width 10 with gap 2 give 34.
    tiled.width = across * s.width + (across - 1) * gapModules;
    tiled.height = down * s.height + (down - 1) * gapModules;
    return tiled;
}

}  // namespace qmtest
