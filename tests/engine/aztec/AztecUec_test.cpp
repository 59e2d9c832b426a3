// Unused error correction of the data and of the mode message.

#include <gtest/gtest.h>

#include "engine/aztec/AztecGrading.h"
#include "tests/engine/aztec/AztecFixture.h"

namespace {

using aztest::AztecTest;

struct UecCase {
    const char *name;
    int dataCheck, errors, erasures;
    int modeCheck, modeErrors;
    int data, mode, overall;
};

TEST_F(AztecTest, UnusedErrorCorrectionOfDataAndModeMessage)
{
    // Data: 100 x (1 - (erasures + 2 errors) / (check - 2)); mode message:
    // 100 x (1 - 2 errors / check); both truncated, never below 0. The data
    // fraction is single precision: 6 / 20 leaves 0.69999999, so 69.
    const UecCase cases[] = {
        {"clean", 20, 0, 0, 6, 0, 100, 100, 100},
        {"full-range mode, 2 errors", 20, 0, 0, 6, 2, 100, 33, 33},
        {"compact mode, 1 error", 20, 0, 0, 5, 1, 100, 60, 60},
        {"data 3 errors of 22", 22, 3, 0, 6, 0, 69, 100, 69},
        {"data 2 errors, 1 erasure of 12", 12, 2, 1, 6, 0, 50, 100, 50},
        {"data beyond the budget", 12, 6, 0, 6, 0, 0, 100, 0},
        {"no check codewords beyond the reserve", 2, 0, 0, 6, 0, 0, 100, 0},
        {"no check codewords", 0, 0, 0, 6, 0, 0, 100, 0},
    };
    for (const UecCase &c : cases) {
        AztecSymbol.aztecEccCwds = static_cast<uint16_t>(c.dataCheck);
        AztecSymbol.reservedCwds = 2;
        AztecSymbol.errorsCorrected = c.errors;
        AztecSymbol.erasuresCorrected = static_cast<uint32_t>(c.erasures);
        AztecSymbol.modeEccCwds = static_cast<uint16_t>(c.modeCheck);
        AztecSymbol.modeErrorsCorrected = c.modeErrors;
        EXPECT_EQ(AztecDataUEC(&AztecSymbol), c.data) << c.name;
        EXPECT_EQ(AztecModeUEC(&AztecSymbol), c.mode) << c.name;
        EXPECT_EQ(AztecUEC(&AztecSymbol), c.overall) << c.name;
    }
}

}  // namespace

namespace {

// Axial non-uniformity = |D1 - D2| / mean(D1, D2): full-range from the ends
// of the central grid column (D1) and row (D2), compact from the middle
// modules of opposite sides of the outermost layer. The image is 0 x 0 here,
// so no edge is measured again and the reader's centres stand.
TEST_F(AztecTest, AxialNonUniformityComparesTheTwoAxes)
{
    DmxVerifyInfo info;
    dvi = &info;
    struct Case {
        float d1, d2;
        int thousandths;  // trunc(1000 x |d1 - d2| / ((d1 + d2) / 2))
    };
    const Case cases[] = {{100, 100, 0}, {103, 100, 29}, {100, 107, 67}, {115, 100, 139}};
    MyFloatPoint column[19], row[19];
    MyFloatPoint *vGrid[1] = {column}, *hGrid[1] = {row};
    for (const Case &c : cases) {
        AztecSymbol.compact = 0;
        AztecSymbol.size = 19;
        AztecSymbol.centerClkTrack = 0;
        AztecSymbol.vGrid = vGrid;
        AztecSymbol.hGrid = hGrid;
        column[0] = {10, 50};
        column[18] = {10 + c.d1 * 0.6f, 50 + c.d1 * 0.8f};
        row[0] = {40, 20};
        row[18] = {40, 20 + c.d2};
        SymbolANU(&AztecSymbol);
        EXPECT_EQ(static_cast<int>(info.axialNonuniformity * 1000.0f), c.thousandths) << c.d1 << " " << c.d2;

        AztecSymbol.compact = 1;
        AztecSymbol.anuCorners[0] = {0, 0};
        AztecSymbol.anuCorners[2] = {c.d1, 0};
        AztecSymbol.anuCorners[1] = {5, 5};
        AztecSymbol.anuCorners[3] = {5, 5 + c.d2};
        SymbolANU(&AztecSymbol);
        EXPECT_EQ(static_cast<int>(info.axialNonuniformity * 1000.0f), c.thousandths) << c.d1 << " " << c.d2;
    }
    // The record and the grids are this test's locals: no global keeps them.
    dvi = nullptr;
    AztecSymbol.vGrid = AztecSymbol.hGrid = nullptr;
}

}  // namespace
