#pragma once

// Aztec symbols as module grids: libzint encodes, and the grid answers the
// readers' module questions in place of a camera frame (one pixel per
// module, module centres on whole pixel positions).

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/aztec/AztecModuleSource.h"
#include "tests/support/RenderSymbol.h"

namespace qmtest {

struct AztecGrid {
    int size = 0;          // modules per side
    bool compact = false;  // core of 11 modules (compact) or 15 (full-range)
    std::vector<uint8_t> dark;  // size x size, row-major, 1 = dark

    // Module (x, y) counted from the centre, x down the rows, y across the
    // columns; false outside the symbol.
    bool at(int x, int y) const;
    void flip(int x, int y);
    // Radius of the mode-message ring: 5 compact, 7 full-range.
    int modeRing() const { return compact ? 5 : 7; }
    // The mode-message bits in reading order: clockwise round the mode ring
    // from the upper-left orientation mark, skipping the marks and, in
    // full-range symbols, the central grid line.
    std::vector<uint8_t> modeBits() const;
    // The (x, y) of those bits' modules, in the same order.
    std::vector<std::pair<int, int>> modeModules() const;
};

// spec.symbology is set to Aztec; throws as encodeSymbol does.
AztecGrid aztecGridOf(SymbolSpec spec);

// The grid as the readers' module source, drawn turned clockwise by
// quarterTurns right angles, its extent starting at pixel (margin, margin):
// centres are rounded to whole pixels, and a pixel outside the symbol is
// light.
class AztecGridModules : public AztecModuleSource {
public:
    AztecGridModules(const AztecGrid &grid, int margin, int quarterTurns = 0)
        : grid_(grid), margin_(margin), turns_(quarterTurns & 3)
    {
    }
    MyFloatPoint Centre(MyFloatPoint predicted, const Aline &a, const Aline &b) override;
    int Dark(MyFloatPoint p) override;
    // Pixel position of module (x, y).
    MyFloatPoint pixel(int x, int y) const;

private:
    const AztecGrid &grid_;
    int margin_;
    int turns_;
};

}  // namespace qmtest
