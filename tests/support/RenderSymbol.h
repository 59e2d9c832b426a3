#pragma once

// Symbol geometry for the test renderer: libzint encodes, its vector output
// gives the exact shapes, and the module grid says which module lies where.
//
// Symbol space: x to the right, y down, one unit = one module (the X
// dimension); the origin is the top-left corner of the symbol's extent, which
// includes the quiet zones and margin asked for.

#include <zint.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qmtest {

enum class ShapeKind { Rect, Hexagon, Disc, Ring };

// One painted shape in symbol space.
struct Shape {
    ShapeKind kind = ShapeKind::Rect;
    double x = 0, y = 0;           // Rect: top-left corner; other kinds: centre
    double width = 0, height = 0;  // Rect only
    double diameter = 0;           // Hexagon: vertex to vertex; Disc: diameter; Ring: diameter of its centre line
    double ringWidth = 0;          // Ring only: radial thickness, centred on the diameter
    int rotation = 0;              // Hexagon only: 0 or 180 a vertex points up, 90 or 270 a vertex points right
    bool light = false;            // painted in the background level over the shapes before it
};

// One module of an encoded symbol: where it is and whether zint made it dark.
struct Module {
    int row = 0, col = 0;
    bool dark = false;
    Shape cell;  // the module's area: a Rect (a whole bar column in single-row symbols), a Hexagon for MaxiCode
};

// One encoded symbol within a Symbol (a joined Symbol has several).
struct Piece {
    int symbology = 0;
    int rows = 0, cols = 0;
    double x = 0, y = 0, width = 0, height = 0;  // the piece's extent within the Symbol
    std::vector<Module> modules;                 // row-major, rows * cols

    // Throws std::out_of_range outside the grid.
    const Module &at(int row, int col) const;
};

struct Symbol {
    double width = 0, height = 0;  // extent in modules, quiet zones and margin included
    std::vector<Shape> shapes;     // painted in order: a later shape covers the earlier ones
    std::vector<Piece> pieces;

    const Module &module(int row, int col, int piece = 0) const;
};

// What to ask libzint for. The defaults are zint's own.
struct SymbolSpec {
    int symbology = BARCODE_CODE128;
    std::string data;        // bytes as given (NULs allowed)
    std::string primary;     // MaxiCode primary message, composite linear part
    int option1 = -1;
    int option2 = 0;
    int option3 = 0;
    int inputMode = DATA_MODE;
    int eci = 0;
    double height = 0;       // bar height in modules; 0 = the symbology's default
    double guardDescent = 5; // EAN/UPC guard bars, in modules
    bool dotty = false;      // zint's dot mode for matrix symbols (circles of dotSize)
    double dotSize = 0.8;
    bool quietZones = false; // zint's standard quiet zones; false = none at all
    double margin = 0;       // extra light margin on every side, in modules
    int outputOptions = 0;   // further zint output flags (BARCODE_BIND, READER_INIT, ...)
    int structappIndex = 0;  // Structured Append, used when structappCount >= 2
    int structappCount = 0;
    std::string structappId;
};

// Encodes with libzint; throws std::runtime_error with zint's text on an
// error (zint warnings are accepted).
Symbol encodeSymbol(const SymbolSpec &spec);

// b placed to the right of a: b's extent starts gapModules after a's extent
// ends, its top offsetY modules below a's top. The pieces keep their order.
Symbol joinSideBySide(const Symbol &a, const Symbol &b, double gapModules, double offsetY = 0);

// across x down copies of s on a grid, their extents gapModules apart, as a
// sheet printed with the same symbol over and over. The pieces follow copy by
// copy, row by row. Throws std::invalid_argument for fewer than one copy.
Symbol tileSymbol(const Symbol &s, int across, int down, double gapModules);

}  // namespace qmtest
