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
