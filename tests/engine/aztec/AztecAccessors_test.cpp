// The Aztec result as the rest of the engine reads it: every field accessor
// and the module-centre overlay on symbols drawn by zint and decoded by the
// engine's Aztec run. Expected values follow from ISO/IEC 24778: the
// symbol's size and codeword capacity by its layers, the data codewords from
// the message's bits with the standard's stuffing, the check codewords from
// its Reed-Solomon code.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "QuilmarkCore/FacadeGlobals.h"
#include "engine/aztec/AztecAccessors.h"
#include "engine/aztec/AztecReportServices.h"
#include "engine/aztec/AztecVerify.h"
#include "tests/engine/aztec/AztecFixture.h"
#include "tests/engine/aztec/AztecRunFixture.h"

namespace aztest {
namespace {

// Upper-mode values: space 1, A to Z 2 to 27.
std::vector<uint8_t> upper_bits(const std::string &text)
{
    BitWriter w;
    for (char c : text) w.put(c == ' ' ? 1u : static_cast<unsigned>(c - 'A' + 2), 5);
    return w.bits;
}

struct AccessorCase {
    const char *name;
    const char *data;
    int option2;      // zint's size: 1 compact of one layer, 9 full-range of five
    bool inverted;    // printed light on dark
    int size;         // modules per side
    int codewords;    // the layers' capacity
    int bits;         // bits per codeword
    int field, poly;  // the Reed-Solomon code of those codewords
    int modeChecks;   // check codewords of the mode message
};

// One layer of a compact symbol: 15 modules, 17 codewords of 6 bits; its
// mode message has 2 data and 5 check codewords. Five layers of a
// full-range symbol: 37 modules (31 and a row and column of the reference
// grid on each side of the centre), 120 codewords of 8 bits; its mode
// message has 4 data and 6 check codewords.
const AccessorCase kCases[] = {
    {"compactOneLayer", "AZTEC", 1, false, 15, 17, 6, 64, 67, 5},
    {"invertedFullRangeFiveLayers", "AZTEC SWEEP", 9, true, 37, 120, 8, 256, 301, 6},
};

class AztecAccessors : public AztecRun, public ::testing::WithParamInterface<AccessorCase> {};

TEST_P(AztecAccessors, EveryFieldOfADecodedSymbol)
{
    const AccessorCase &c = GetParam();
    StartImage(640, 480);
    qmtest::FrameSpec f;
    f.pixelsPerModule = 6;
    f.lightOnDark = c.inverted;
    Paint(Encode(c.data, c.option2), f);
    ASSERT_EQ(Run(), 1);
    const AZTEC_SYMBOL *s = &AztecSymbol;

    const std::vector<int> data = stuff(upper_bits(c.data), c.bits);
    const int checks = c.codewords - static_cast<int>(data.size());
    const std::vector<int> codewords = rsEncode(data, checks, c.field, c.poly);

    EXPECT_EQ(std::string(GetMsgBuff(s), static_cast<size_t>(GetMsgLen(s))), c.data);
    EXPECT_EQ(GetAztecSize(s), c.size);
    EXPECT_EQ(GetAztecCwds(s), c.codewords);
    EXPECT_EQ(GetAztecDataCwds(s), static_cast<int>(data.size()));
    EXPECT_EQ(GetAztecEccCwds(s), checks);
    EXPECT_EQ(AztecBudget(), checks);
    EXPECT_EQ(GetAztecErrorsCorrected(s), 0);
    EXPECT_EQ(AztecErrors(), 0);
    EXPECT_EQ(GetAztecErasuresCorrected(s), 0);
    EXPECT_EQ(GetModeAztecEccCwds(s), c.modeChecks);
    EXPECT_EQ(GetModeAztecErrorsCorrected(s), 0);
    EXPECT_EQ(AztecInverted(s), c.inverted ? 1 : 0);
    // An undamaged finder and orientation pattern grades A in both segments.
    EXPECT_EQ(GetSegmentAGrade(s), 4);
    EXPECT_EQ(GetSegmentBGrade(s), 4);
    EXPECT_EQ(GetFPDGrade(s), 4);
    EXPECT_EQ(AztecFPDGrade(), 4);
    EXPECT_EQ(GetAppendMsgLen(s), 0);
    EXPECT_EQ(std::vector<int>(AztecCorrectedCWs(), AztecCorrectedCWs() + c.codewords), codewords);
    EXPECT_EQ(std::vector<int>(AztecCWs(), AztecCWs() + c.codewords), codewords);
}

INSTANTIATE_TEST_SUITE_P(Symbols, AztecAccessors, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A dark data module printed light spoils one codeword: it is read wrong and
// mended by the correction, the mode message untouched.
TEST_F(AztecRun, AnErasedModuleIsOneCorrectedError)
{
    StartImage(640, 480);
    const qmtest::Symbol symbol = Encode("AZTEC", 1);
    qmtest::FrameSpec f;
    f.pixelsPerModule = 6;
    // The top row is the outer data layer of a one-layer compact symbol.
    for (int col = 0; col < 15 && f.damage.erase.empty(); ++col)
        if (symbol.module(0, col).dark) f.damage.erase.push_back({0, col, 0});
    ASSERT_FALSE(f.damage.erase.empty());
    Paint(symbol, f);
    ASSERT_EQ(Run(), 1);
    EXPECT_EQ(Message(), "AZTEC");
    EXPECT_EQ(GetAztecErrorsCorrected(&AztecSymbol), 1);
    EXPECT_EQ(AztecErrors(), 1);
    EXPECT_EQ(GetModeAztecErrorsCorrected(&AztecSymbol), 0);
    int differing = 0;
    for (int k = 0; k < GetAztecCwds(&AztecSymbol); ++k) differing += AztecCWs()[k] != AztecCorrectedCWs()[k];
    EXPECT_EQ(differing, 1);
}

TEST_F(AztecRun, StructuredAppendIdentifierThroughTheRecord)
{
    StartImage(640, 480);
    qmtest::SymbolSpec spec;
    spec.symbology = BARCODE_AZTEC;
    spec.data = "PART TWO";
    spec.structappIndex = 2;
    spec.structappCount = 3;
    spec.structappId = "DOC7";
    qmtest::FrameSpec f;
    f.pixelsPerModule = 6;
    Paint(qmtest::encodeSymbol(spec), f);
    ASSERT_EQ(Run(), 1);
    EXPECT_EQ(std::string(GetAppendMsgBuff(&AztecSymbol), static_cast<size_t>(GetAppendMsgLen(&AztecSymbol))), "DOC7");
}

// Every module centre of the decoded symbol is marked once in the overlay
// colour (display palette index 11); the symbol drawn at the frame's centre
// has its centre module there.
class AztecCentres : public AztecRun {
protected:
    struct Mark {
        int row, column, index;
    };
    static std::vector<Mark> marked;
    static void record(int row, int column, int index) { marked.push_back({row, column, index}); }
    void SetUp() override
    {
        AztecRun::SetUp();
        saved = pixelOnScreen;
        marked.clear();
    }
    void TearDown() override
    {
        pixelOnScreen = saved;
        marked.clear();
        AztecRun::TearDown();
    }
    PixelOnScreenFn saved = nullptr;
};

std::vector<AztecCentres::Mark> AztecCentres::marked;

TEST_F(AztecCentres, DrawAztecCentersMarksEveryModuleCentre)
{
    StartImage(640, 480);
    qmtest::FrameSpec f;
    f.pixelsPerModule = 6;
    Paint(Encode("AZTEC", 1), f);
    ASSERT_EQ(Run(), 1);
    pixelOnScreen = record;
    DrawAztecCenters();
    ASSERT_EQ(marked.size(), 15u * 15u);
    for (const Mark &m : marked) EXPECT_EQ(m.index, 11);
    const Mark &centre = marked[7 * 15 + 7];
    EXPECT_NEAR(centre.row, 240, 3);
    EXPECT_NEAR(centre.column, 320, 3);
    // Neighbouring centres a module (6 pixels) apart along the rows.
    const Mark &corner = marked[0];
    const Mark &next = marked[1];
    EXPECT_NEAR(std::hypot(next.row - corner.row, next.column - corner.column), 6.0, 1.5);
    const MyFloatPoint p = GetAztecPoint(-7, -7);
    EXPECT_EQ(corner.row, static_cast<int>(std::lround(p.x)));
    EXPECT_EQ(corner.column, static_cast<int>(std::lround(p.y)));
}

}  // namespace
}  // namespace aztest
