/*
 * Turns a libzint Aztec encoding into a module grid addressed from its centre, and serves that
 * grid to the readers as a module source. aztecGridOf copies the square piece row-major into dark;
 * at and flip map centre coordinates onto that index, and modeModules walks the mode ring.
 * AztecGridModules maps pixels to modules and back through the margin and the quarter turns.
 */
#include "tests/support/AztecGrid.h"

#include <cmath>
#include <stdexcept>

namespace qmtest {

bool AztecGrid::at(int x, int y) const
{
    // a is the half side: size 15 gives a = 7, so x and y run from -7 to 7, and (x, y) is
    // dark[(x+7)*15 + y+7], with x picking the row.
    const int a = (size - 1) / 2;
    if (x < -a || x > a || y < -a || y > a) return false;
    return dark[static_cast<size_t>((x + a) * size + (y + a))] != 0;
}

void AztecGrid::flip(int x, int y)
{
    const int a = (size - 1) / 2;
    if (x < -a || x > a || y < -a || y > a) throw std::out_of_range("module outside the symbol");
    uint8_t &m = dark[static_cast<size_t>((x + a) * size + (y + a))];
    m = m ? 0 : 1;
}

std::vector<std::pair<int, int>> AztecGrid::modeModules() const
{
    const int r = modeRing();
    // k stops at r - 2, short of the corner modules at r - 1 and r. A compact symbol (r 5) gives 7
    // modules a side, 28 bits; a full-range one (r 7) gives 10 a side once k 0 is left out, 40
    // bits.
    const int span = r - 2;
    std::vector<std::pair<int, int>> modules;
    // Module k of a side; the central grid line carries no bit.
    auto side = [&](int fixedX, int fixedY, int dx, int dy) {
        for (int k = -span; k <= span; ++k)
            if (compact || k != 0) modules.emplace_back(fixedX + dx * k, fixedY + dy * k);
    };
    // Top row left to right, right column down, bottom row right to left, left column up:
    // clockwise, since x runs down the rows.
    side(-r, 0, 0, 1);
    side(0, r, 1, 0);
    side(r, 0, 0, -1);
    side(0, -r, -1, 0);
    return modules;
}

std::vector<uint8_t> AztecGrid::modeBits() const
{
    std::vector<uint8_t> bits;
    for (const auto &m : modeModules()) bits.push_back(at(m.first, m.second) ? 1 : 0);
    return bits;
}

AztecGrid aztecGridOf(SymbolSpec spec)
{
    spec.symbology = BARCODE_AZTEC;
    spec.quietZones = false;
    spec.margin = 0;
    const Symbol symbol = encodeSymbol(spec);
    const Piece &piece = symbol.pieces.at(0);
    if (piece.rows != piece.cols || piece.rows % 2 == 0) throw std::runtime_error("not a square Aztec grid");
    AztecGrid grid;
    grid.size = piece.rows;
    grid.dark.resize(static_cast<size_t>(grid.size * grid.size));
    for (int r = 0; r < grid.size; ++r)
        for (int c = 0; c < grid.size; ++c) grid.dark[static_cast<size_t>(r * grid.size + c)] = piece.at(r, c).dark;
    // The upper-left orientation mark lies on ring 5 of a compact symbol;
    // in a full-range one ring 5 is a light ring of the bull's-eye.
    grid.compact = grid.at(-5, -5);
    return grid;
}

MyFloatPoint AztecGridModules::Centre(MyFloatPoint predicted, const Aline &, const Aline &)
{
    return MyFloatPoint{std::round(predicted.x), std::round(predicted.y)};
}

int AztecGridModules::Dark(MyFloatPoint p)
{
    const int a = (grid_.size - 1) / 2;
    // With margin 3 and size 15, p.x 10 gives row 10 - 3 - 7 = 0, the centre row.
    int row = static_cast<int>(std::lround(p.x)) - margin_ - a;
    int col = static_cast<int>(std::lround(p.y)) - margin_ - a;
    // Undo the turns: a clockwise turn takes (row, col) to (col, -row).
    for (int k = 0; k < turns_; ++k) {
        const int r = row;
        row = -col;
        col = r;
    }
    return grid_.at(row, col) ? 1 : 0;
}

MyFloatPoint AztecGridModules::pixel(int x, int y) const
{
    const int a = (grid_.size - 1) / 2;
    for (int k = 0; k < turns_; ++k) {
        const int r = x;
        x = y;
        y = -r;
    }
    return MyFloatPoint{static_cast<float>(margin_ + a + x), static_cast<float>(margin_ + a + y)};
}

}  // namespace qmtest
