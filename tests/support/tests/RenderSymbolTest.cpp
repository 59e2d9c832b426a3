/*
 * Checks that encodeSymbol turns a SymbolSpec into drawn shapes and module grids that agree with
 * each other, and that joinSideBySide places two symbols side by side. The helpers pull out the
 * dark bars, test whether a point lies inside a shape, and find each cell's centre. The
 * parameterised ModuleGrid test runs one GridCase per symbology through the same cell-against-mark
 * check. The other tests pin exact Code 39 bar positions, how quiet zones and margin grow the
 * extent, MaxiCode's offset hexagon grid, join offsets, and the exceptions thrown for zint errors
 * and bad lookups.
 */
#include "tests/support/RenderSymbol.h"
#include "tests/support/RenderTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace qmtest {
namespace {

struct Bar {
    double x, width;
};

// Keeps only dark rectangles, in the order of s.shapes, so light rectangles and any disc, ring or
// hexagon are left out.
std::vector<Bar> bars(const Symbol &s)
{
    std::vector<Bar> out;
    for (const Shape &sh : s.shapes)
        if (sh.kind == ShapeKind::Rect && !sh.light)
            out.push_back({sh.x, sh.width});
    return out;
}

// With the defaults there is no quiet zone and no margin, so the first bar starts at x = 0.
Symbol code39(const std::string &data, bool quiet = false, double margin = 0)
{
    SymbolSpec spec;
    spec.symbology = BARCODE_CODE39;
    spec.data = data;
    spec.quietZones = quiet;
    spec.margin = margin;
    return encodeSymbol(spec);
}

// Code 39 "*A*" at wide:narrow 2:1: start "*" is bar/space widths
// 1 2 1 1 2 1 2 1 1, "A" is 2 1 1 1 1 2 1 1 2, with a one-module gap.
TEST(RenderSymbol, OneUnitIsOneModule)
{
    const Symbol s = code39("A");
    // Tracing the start character from 0: bar 1 (0 to 1), space 2, bar 1 at 3, space 1, bar 2 at
    // 5, space 1, bar 2 at 8, space 1, bar 1 at 11, ending at 12. The one-module gap then puts "A"
    // at 13.
    const std::vector<Bar> expected = {{0, 1},  {3, 1},  {5, 2},  {8, 2},  {11, 1},  // *
                                       {13, 2}, {16, 1}, {18, 1}, {21, 1}, {23, 2},  // A
                                       {26, 1}, {29, 1}, {31, 2}, {34, 2}, {37, 1}}; // *
    const std::vector<Bar> got = bars(s);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_DOUBLE_EQ(got[i].x, expected[i].x) << i;
        EXPECT_DOUBLE_EQ(got[i].width, expected[i].width) << i;
    }
    // Three 12-module characters plus two 1-module gaps give 38, drawn as a single piece of 1 row
    // by 38 columns.
    EXPECT_DOUBLE_EQ(s.width, 38);
    ASSERT_EQ(s.pieces.size(), 1u);
    EXPECT_EQ(s.pieces[0].cols, 38);
    EXPECT_EQ(s.pieces[0].rows, 1);
}

TEST(RenderSymbol, QuietZonesAndMarginWidenTheExtent)
{
    const Symbol bare = code39("A");
    const Symbol quiet = code39("A", true);       // ten modules each side
    const Symbol margin = code39("A", true, 2.5);
    // Ten modules on each side add 20 to the width and move the first bar to x = 10.
    EXPECT_DOUBLE_EQ(quiet.width, bare.width + 20);
    EXPECT_DOUBLE_EQ(bars(quiet)[0].x, 10);
    // A margin of 2.5 on every side adds 5 to both width and height and shifts everything by 2.5,
    // so the first bar sits at 10 + 2.5 = 12.5.
    EXPECT_DOUBLE_EQ(margin.width, quiet.width + 5);
    EXPECT_DOUBLE_EQ(margin.height, quiet.height + 5);
    EXPECT_DOUBLE_EQ(bars(margin)[0].x, 12.5);
    EXPECT_DOUBLE_EQ(margin.shapes[0].y, 2.5);
    EXPECT_DOUBLE_EQ(margin.module(0, 0).cell.x, 12.5);
}

// Uses strict inequalities throughout, so a point exactly on an edge counts as outside. Disc, ring
// and hexagon take x and y as their centre, while a rectangle takes them as its corner.
bool insideShape(const Shape &s, Point p)
{
    const double dx = p.x - s.x, dy = p.y - s.y;
    switch (s.kind) {
    case ShapeKind::Rect:
        return p.x > s.x && p.x < s.x + s.width && p.y > s.y && p.y < s.y + s.height;
    case ShapeKind::Disc:
        return std::hypot(dx, dy) < s.diameter / 2;
    case ShapeKind::Ring: {
        const double d = std::hypot(dx, dy);
        // The ring is a band ringWidth wide, centred on the circle of radius diameter / 2.
        return d > (s.diameter - s.ringWidth) / 2 && d < (s.diameter + s.ringWidth) / 2;
    }
    case ShapeKind::Hexagon: {
        const double r = s.diameter / 2;  // vertex up
        // The upright sides of the vertex-up hexagon lie at |dx| = r·√3/2, and the slanted edges
        // satisfy |dy| + |dx|/√3 = r. For example, with r = 1 the point (0, 0.99) is inside.
        return std::fabs(dx) < r * std::sqrt(3.0) / 2 && std::fabs(dy) + std::fabs(dx) / std::sqrt(3.0) < r;
    }
    }
    // Any kind the switch does not handle is treated as not containing the point.
    return false;
}

// Rectangle cells are stored by their corner, so their centre is computed; every other cell kind
// already stores its centre.
Point cellCentre(const Shape &c)
{
    if (c.kind == ShapeKind::Rect)
        return {c.x + c.width / 2, c.y + c.height / 2};
    return {c.x, c.y};
}

// Parameters for one ModuleGrid case. primary holds the linear data of a composite, and name
// labels the test.
struct GridCase {
    const char *name;
    int symbology;
    const char *data;
    const char *primary;
    int inputMode;
    bool quiet;
    bool dotty;
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const GridCase &c, std::ostream *os)
{
    *os << c.name;
}

class ModuleGrid : public ::testing::TestWithParam<GridCase> {};

// Every module's cell centre lies in a drawn mark exactly when zint set the module.
TEST_P(ModuleGrid, CellsMatchTheDrawnMarks)
{
    const GridCase &c = GetParam();
    SymbolSpec spec;
    spec.symbology = c.symbology;
    spec.data = c.data;
    spec.primary = c.primary;
    spec.inputMode = c.inputMode;
    spec.quietZones = c.quiet;
    spec.dotty = c.dotty;
    const Symbol s = encodeSymbol(spec);
    // Only the first piece is checked; at() throws if the symbol has no pieces.
    const Piece &p = s.pieces.at(0);
    // The module list must cover the whole rows × cols grid.
    ASSERT_EQ(p.modules.size(), static_cast<std::size_t>(p.rows * p.cols));
    int dark = 0;
    for (const Module &m : p.modules) {
        const Point centre = cellCentre(m.cell);
        bool inMark = false;
        for (const Shape &sh : s.shapes)
            if (sh.kind != ShapeKind::Ring && !sh.light && insideShape(sh, centre))
                inMark = true;
        EXPECT_EQ(inMark, m.dark) << "row " << m.row << " col " << m.col;
        dark += m.dark;
    }
    // Stops an all-light symbol from passing trivially.
    EXPECT_GT(dark, 0);
}

// The name lambda turns each case's name field into its test name. The Composite case is the only
// one that needs GS1_MODE and a primary.
INSTANTIATE_TEST_SUITE_P(
    RenderSymbol, ModuleGrid,
    ::testing::Values(GridCase{"Code39", BARCODE_CODE39, "CODE-39", "", DATA_MODE, true, false},
                      GridCase{"DataMatrix", BARCODE_DATAMATRIX, "QUILMARK 2D", "", DATA_MODE, false, false},
                      GridCase{"DataMatrixDotty", BARCODE_DATAMATRIX, "QUILMARK 2D", "", DATA_MODE, false, true},
                      GridCase{"QrQuiet", BARCODE_QRCODE, "HELLO QR", "", DATA_MODE, true, false},
                      GridCase{"Aztec", BARCODE_AZTEC, "AZTEC 123", "", DATA_MODE, false, false},
                      GridCase{"Pdf417", BARCODE_PDF417, "PDF417 ROWS", "", DATA_MODE, true, false},
                      GridCase{"DataBarStacked", BARCODE_DBAR_STK, "1234567890123", "", DATA_MODE, false, false},
                      GridCase{"Composite", BARCODE_EANX_CC, "[21]A12345678", "331234567890", GS1_MODE, false, false},
                      GridCase{"Itf14Bearers", BARCODE_ITF14, "1234567890123", "", DATA_MODE, false, false},
                      GridCase{"Code16kBound", BARCODE_CODE16K, "ABCDEFGHIJ12345", "", DATA_MODE, true, false},
                      GridCase{"CodablockF", BARCODE_CODABLOCKF, "CODABLOCK F TEST 1234567890", "", DATA_MODE, false, false},
                      GridCase{"Ean13AddOn", BARCODE_EANX, "123456789012+52495", "", DATA_MODE, true, false},
                      GridCase{"UpcA", BARCODE_UPCA, "01234567890", "", DATA_MODE, false, false},
                      GridCase{"MaxiCode", BARCODE_MAXICODE, "HELLO WORLD", "", DATA_MODE, false, false},
                      GridCase{"MaxiCodeQuiet", BARCODE_MAXICODE, "HELLO WORLD", "", DATA_MODE, true, false}),
    [](const ::testing::TestParamInfo<GridCase> &i) { return std::string(i.param.name); });

TEST(RenderSymbol, MaxiCodeHexagonsSitOnTheOffsetRowGrid)
{
    SymbolSpec spec;
    spec.symbology = BARCODE_MAXICODE;
    spec.data = "HELLO WORLD";
    const Symbol s = encodeSymbol(spec);
    const Piece &p = s.pieces[0];
    // This MaxiCode is 33 rows by 30 columns. Rows are √3/2 apart and columns 1 apart, which is
    // what the hexagon packing needs.
    EXPECT_EQ(p.rows, 33);
    EXPECT_EQ(p.cols, 30);
    const Module &a = p.at(4, 7), &b = p.at(5, 7);
    EXPECT_NEAR(b.cell.x - a.cell.x, 0.5, 1e-6);  // odd rows shift half a module right
    EXPECT_NEAR(b.cell.y - a.cell.y, std::sqrt(3.0) / 2, 1e-5);
    EXPECT_NEAR(p.at(4, 8).cell.x - a.cell.x, 1.0, 1e-6);
    int rings = 0;
    for (const Shape &sh : s.shapes)
        rings += sh.kind == ShapeKind::Ring;
    // The three rings are expected to be the only ring shapes in the symbol.
    EXPECT_EQ(rings, 3);
}

TEST(RenderSymbol, JoinPlacesTheSecondPieceAfterTheGap)
{
    SymbolSpec main;
    main.symbology = BARCODE_EANX;
    main.data = "501234567890";
    SymbolSpec addOn = main;
    addOn.data = "52495";
    const Symbol a = encodeSymbol(main), b = encodeSymbol(addOn);
    // Joins b 9 units to the right of a and 4.5 units lower. The width is then a.width + 9 +
    // b.width, and b's shapes follow a's, shifted by the same amounts.
    const Symbol j = joinSideBySide(a, b, 9, 4.5);
    ASSERT_EQ(j.pieces.size(), 2u);
    EXPECT_DOUBLE_EQ(j.width, a.width + 9 + b.width);
    EXPECT_DOUBLE_EQ(j.height, std::max(a.height, 4.5 + b.height));
    ASSERT_EQ(j.shapes.size(), a.shapes.size() + b.shapes.size());
    const Shape &first = j.shapes[a.shapes.size()];
    EXPECT_DOUBLE_EQ(first.x, a.width + 9 + b.shapes[0].x);
    EXPECT_DOUBLE_EQ(first.y, 4.5 + b.shapes[0].y);
    EXPECT_DOUBLE_EQ(j.module(0, 0, 1).cell.x, a.width + 9 + b.module(0, 0).cell.x);
    EXPECT_EQ(j.pieces[1].symbology, BARCODE_EANX);

    // A negative offset raises the second piece: the first moves down instead.
    const Symbol up = joinSideBySide(a, b, 9, -3);
    // With an offset of -3, a is pushed down by 3 and b keeps its own y.
    EXPECT_DOUBLE_EQ(up.shapes[0].y, a.shapes[0].y + 3);
    EXPECT_DOUBLE_EQ(up.shapes[a.shapes.size()].y, b.shapes[0].y);
}

TEST(RenderSymbol, ZintErrorsAndBadLookupsThrow)
{
    SymbolSpec spec;
    spec.symbology = BARCODE_EANX;
    spec.data = "ABC";
    // Letters in EAN data are a zint error and throw runtime_error, whereas a 200-digit MaxiCode
    // primary throws invalid_argument.
    EXPECT_THROW(encodeSymbol(spec), std::runtime_error);
    spec.symbology = BARCODE_MAXICODE;
    spec.data = "X";
    spec.primary = std::string(200, '1');
    EXPECT_THROW(encodeSymbol(spec), std::invalid_argument);
    const Symbol s = code39("A");
    // The Code 39 symbol has one row, 38 columns and one piece, so row 1, column 38 and piece 1
    // are each just out of range.
    EXPECT_THROW(s.module(1, 0), std::out_of_range);
    EXPECT_THROW(s.module(0, 38), std::out_of_range);
    EXPECT_THROW(s.module(0, 0, 1), std::out_of_range);
}

}  // namespace
}  // namespace qmtest
