// Symbols encoded by libzint, read from their module grids through the
// module source in the readers' layer order, corrected and decoded.

#include <memory>
#include <random>

#include "engine/aztec/AztecDataBits.h"
#include "engine/aztec/AztecErrorCorrection.h"
#include "engine/aztec/AztecHighLevel.h"
#include "engine/aztec/AztecReferenceGrid.h"
#include "engine/aztec/AztecReportServices.h"
#include "tests/engine/aztec/AztecFixture.h"
#include "tests/support/AztecGrid.h"

namespace aztest {
namespace {

using qmtest::AztecGrid;
using qmtest::AztecGridModules;
using qmtest::SymbolSpec;

// Each value names the step of read that failed first; READ means every step passed. The values
// follow the order in which read runs its checks.
enum Stage { READ = 0, MODE_FAILED, CAPACITY_FAILED, DATA_ECC_FAILED, DECODE_FAILED };

class AztecGridRead : public AztecTest {
protected:
    // Builds a module source over the grid turned quarterTurns times, places it, then runs the
    // reader's steps in order on AztecSymbol. It returns at the first failing step, because each
    // step fills fields that the next one reads.
    Stage read(const AztecGrid &grid, int quarterTurns = 0)
    {
        // Kept in a member rather than a local, so the source lives until the next read replaces
        // it. The same 3 goes to both the source and place.
        source_ = std::make_unique<AztecGridModules>(grid, 3, quarterTurns);
        place(grid, *source_, 3);
        AZTEC_SYMBOL &s = AztecSymbol;
        if (!DecodeModeMessage(&s)) return MODE_FAILED;
        if (!GetSymbolCapacities(&s)) return CAPACITY_FAILED;
        // Full-range symbols call ConstructSymbolGrids before their data bits are read; compact
        // ones skip it and read their data bits directly.
        if (grid.compact) {
            GetCompactDataBits(&s);
        } else {
            ConstructSymbolGrids(&s);
            GetAztecDataBits(&s);
        }
        AssembleCodeWords(&s);
        // Codewords are corrected before AztecDataDecode, which works on the assembled codewords.
        if (!DoDataECC(&s)) return DATA_ECC_FAILED;
        if (!AztecDataDecode(&s)) return DECODE_FAILED;
        return READ;
    }

    std::unique_ptr<AztecGridModules> source_;
};

// Data-layer modules of the grid, off the reference-grid lines.
std::vector<std::pair<int, int>> dataModules(const AztecGrid &g)
{
    std::vector<std::pair<int, int>> out;
    // Coordinates run from -a to a around the centre module; a symbol of side 15 gives a = 7.
    const int a = (g.size - 1) / 2;
    for (int x = -a; x <= a; ++x)
        for (int y = -a; y <= a; ++y) {
            // The ring is the larger of the two distances from the centre. Rings up to the mode
            // ring hold the bull's eye and the mode message, so they are skipped.
            const int ring = std::max(std::abs(x), std::abs(y));
            if (ring <= g.modeRing()) continue;
            // In full-range symbols, rows and columns at multiples of 16 from the centre (-16, 0,
            // 16 and so on) are skipped. Compact symbols skip none.
            if (!g.compact && (x % 16 == 0 || y % 16 == 0)) continue;
            out.emplace_back(x, y);
        }
    return out;
}

// Sets only data and zint's size option; 0 leaves the size to zint's own choice.
SymbolSpec spec(const std::string &data, int option2 = 0)
{
    SymbolSpec s;
    s.data = data;
    s.option2 = option2;
    return s;
}

// zint's size option: 1-4 compact of 1-4 layers, 5-36 full-range of 1-32.
TEST_F(AztecGridRead, EverySizeReadsItsLayersAndData)
{
    // Side of a full-range symbol by layer count, indexed by layers - 1: option 5 is 1 layer and
    // gives 19. Compact sides are 11 + 4 x layers, so option 1 gives 15.
    static const int kFullRangeSizes[32] = {19,  23,  27,  31,  37,  41,  45,  49,  53,  57,  61,
                                            67,  71,  75,  79,  83,  87,  91,  95,  101, 105, 109,
                                            113, 117, 121, 125, 131, 135, 139, 143, 147, 151};
    for (int option = 1; option <= 36; ++option) {
        SCOPED_TRACE(option);
        const bool compact = option <= 4;
        const int layers = compact ? option : option - 4;
        const std::string data = "Az" + std::to_string(option);
        const AztecGrid grid = qmtest::aztecGridOf(spec(data, option));
        ASSERT_EQ(grid.compact, compact);
        // One TEST_F reads many symbols, so the fixture's decoder state is reset before each read.
        TearDown();
        SetUp();
        ASSERT_EQ(read(grid), READ);
        EXPECT_EQ(AztecSymbol.layers, static_cast<uint32_t>(layers));
        EXPECT_EQ(AztecSymbol.size, compact ? 11 + 4 * layers : kFullRangeSizes[layers - 1]);
        EXPECT_EQ(AztecSymbol.size, grid.size);
        EXPECT_EQ(messageText(), data);
        // A grid straight from the encoder needs no correction.
        EXPECT_EQ(AztecSymbol.errorsCorrected, 0);
        EXPECT_EQ(AztecSymbol.readerInit, 0);
    }
}

// The corners give the orientation: turned symbols read the same.
TEST_F(AztecGridRead, TurnedSymbolsReadTheSame)
{
    // Options 2 and 4 are compact; options 5, 9 and 16 are full-range.
    for (int option : {2, 4, 5, 9, 16}) {
        const std::string data = "Turned " + std::to_string(option);
        const AztecGrid grid = qmtest::aztecGridOf(spec(data, option));
        for (int turns = 0; turns < 4; ++turns) {
            SCOPED_TRACE(testing::Message() << option << " turned " << turns);
            TearDown();
            SetUp();
            ASSERT_EQ(read(grid, turns), READ);
            EXPECT_EQ(messageText(), data);
        }
    }
}

// One encoding input. expected is the text the reader should give, which differs from data only
// for GS1.
struct DataCase {
    const char *name;
    std::string data;
    int inputMode;
    int option2;
    std::string expected;
};

TEST_F(AztecGridRead, TextBytesNumbersAndGs1)
{
    // The length is given explicitly because byte 0 is NUL, and the const char * constructor would
    // stop there.
    const std::string bytes("\x00\x01\x7F\x80\xC3\xA9\xFF binary \r\n", 16);
    const std::string digits = "12345678901234567890123456789012345678901234567890";
    const DataCase cases[] = {
        {"one letter", "A", DATA_MODE, 0, "A"},
        {"text", "Hello, World! aztec MIXED case 42.", DATA_MODE, 0, "Hello, World! aztec MIXED case 42."},
        {"punctuation", "a{b}[c]@d|e~f^g_h`i\\j;k'l\"m?", DATA_MODE, 0, "a{b}[c]@d|e~f^g_h`i\\j;k'l\"m?"},
        {"bytes", bytes, DATA_MODE, 0, bytes},
        {"digits", digits, DATA_MODE, 0, digits},
        {"digits, 12 layers", digits, DATA_MODE, 16, digits},
        {"GS1", "[01]09501101530003[10]AB-123[17]150101", GS1_MODE, 0,
         "\x1D" "010950110153000310AB-123\x1D" "17150101"},
    };
    for (const DataCase &c : cases) {
        SCOPED_TRACE(c.name);
        SymbolSpec s = spec(c.data, c.option2);
        s.inputMode = c.inputMode;
        const AztecGrid grid = qmtest::aztecGridOf(s);
        TearDown();
        SetUp();
        ASSERT_EQ(read(grid), READ);
        EXPECT_EQ(messageText(), c.expected);
        EXPECT_EQ(gs1FuncFlag, c.inputMode == GS1_MODE ? 1 : 0);
        if (c.inputMode == GS1_MODE) {
            // The output flags mark FNC1 positions: index 0, and the GS found when searching from
            // index 1.
            EXPECT_EQ(dm_outFlags()[0], 1);
            EXPECT_EQ(dm_outFlags()[c.expected.find('\x1D', 1)], 1);
        }
    }
}

// The designator names the character set: a message of ECI 26 reads like one
// without it, never like a message starting "26".
TEST_F(AztecGridRead, EciDesignatorIsNoData)
{
    // Whatever the ECI, the UTF-8 bytes must come back unchanged.
    for (int eci : {3, 26, 899}) {
        SCOPED_TRACE(eci);
        SymbolSpec s = spec("caf\xC3\xA9 \xE2\x82\xAC");
        s.eci = eci;
        const AztecGrid grid = qmtest::aztecGridOf(s);
        TearDown();
        SetUp();
        ASSERT_EQ(read(grid), READ);
        EXPECT_EQ(messageText(), "caf\xC3\xA9 \xE2\x82\xAC");
    }
}

TEST_F(AztecGridRead, StructuredAppendKeepsPositionTotalAndId)
{
    struct Case {
        int index, count;
        std::string id;
    };
    // Covers the first of three with no id, a middle part with an id, and the last of 26.
    const Case cases[] = {{1, 3, ""}, {2, 3, "ORDER17"}, {26, 26, "X"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        SymbolSpec s = spec("Part of a message");
        s.structappIndex = c.index;
        s.structappCount = c.count;
        s.structappId = c.id;
        const AztecGrid grid = qmtest::aztecGridOf(s);
        TearDown();
        SetUp();
        ASSERT_EQ(read(grid), READ);
        EXPECT_EQ(messageText(), "Part of a message");
        EXPECT_EQ(AztecSymbol.decodeState, 3);
        // Position and total are kept as letters: index 1 gives 'A' and 26 gives 'Z'.
        EXPECT_EQ(AztecSymbol.appendPosition, 'A' + c.index - 1);
        EXPECT_EQ(AztecSymbol.appendTotal, 'A' + c.count - 1);
        EXPECT_EQ(std::string(AztecSymbol.appendMsgBuff, static_cast<size_t>(AztecSymbol.appendMsgLen)), c.id);
    }
}

TEST_F(AztecGridRead, ReaderInitialisationSymbols)
{
    // One compact option (1) and two full-range options (5 and 26).
    for (int option : {1, 5, 26}) {
        SCOPED_TRACE(option);
        SymbolSpec s = spec("PROGRAM 7", option);
        s.outputOptions = READER_INIT;
        const AztecGrid grid = qmtest::aztecGridOf(s);
        TearDown();
        SetUp();
        ASSERT_EQ(read(grid), READ);
        EXPECT_EQ(messageText(), "PROGRAM 7");
        EXPECT_EQ(IsReaderInitSymbol(), 1);
    }
}

// Modules flipped in the data layers damage at most as many codewords; up to
// (check codewords - 2) / 2 of them are corrected.
TEST_F(AztecGridRead, DamagedCodewordsWithinTheCorrectionGiveTheSameData)
{
    // A fixed seed flips the same modules on every run.
    std::mt19937 rng(4977);
    for (int option : {1, 2, 4, 5, 8, 9, 20, 36}) {
        SCOPED_TRACE(option);
        const std::string data = "DAMAGED " + std::to_string(option);
        AztecGrid grid = qmtest::aztecGridOf(spec(data, option));
        TearDown();
        SetUp();
        ASSERT_EQ(read(grid), READ);
        // The number of flips is at most 6 and at most half of the check codewords less 2; for
        // example, 10 check codewords give 4. Each flipped module damages at most one codeword.
        const int flips = std::min(6, (AztecSymbol.aztecEccCwds - 2) / 2);
        // A symbol must be able to correct at least one codeword, otherwise the test proves
        // nothing.
        ASSERT_GT(flips, 0);
        std::vector<std::pair<int, int>> modules = dataModules(grid);
        std::shuffle(modules.begin(), modules.end(), rng);
        for (int k = 0; k < flips; ++k) grid.flip(modules[k].first, modules[k].second);
        TearDown();
        SetUp();
        ASSERT_EQ(read(grid), READ);
        EXPECT_EQ(messageText(), data);
        // Each corrected error or erasure accounts for at least one flipped module, so their sum
        // cannot exceed the flips.
        EXPECT_LE(AztecSymbol.errorsCorrected + static_cast<int>(AztecSymbol.erasuresCorrected), flips);
    }
}

// Mode messages damaged in more codewords than they correct (3 of 7 compact,
// 4 of 10 full-range): the symbol gives no data or its true data. A wrong
// mode message that happens to correct leads to layers whose codewords do
// not correct.
TEST_F(AztecGridRead, RandomModeMessageDamageNeverGivesOtherData)
{
    // Seeded, so the 400 trials repeat exactly.
    std::mt19937 rng(400);
    struct Symbol {
        std::string data;
        int option;
    };
    const Symbol symbols[] = {{"MODE 1", 1}, {"Mode damage 2", 2}, {"MODE 5", 5}, {"Mode message damage 7", 7}};
    int refused = 0;
    for (int trial = 0; trial < 400; ++trial) {
        const Symbol &sym = symbols[trial % 4];
        AztecGrid grid = qmtest::aztecGridOf(spec(sym.data, sym.option));
        const std::vector<std::pair<int, int>> modules = grid.modeModules();
        // Mode-message modules are taken four to a codeword: 28 modules give 7 compact words, and
        // 40 give 10 full-range words.
        const int words = static_cast<int>(modules.size()) / 4;
        // The fewest damaged codewords is one more than the mode message corrects.
        const int least = grid.compact ? 3 : 4;
        std::vector<int> order(static_cast<size_t>(words));
        for (int k = 0; k < words; ++k) order[k] = k;
        std::shuffle(order.begin(), order.end(), rng);
        // The number of damaged codewords is drawn from least up to every word.
        const int damaged = std::uniform_int_distribution<int>(least, words)(rng);
        for (int k = 0; k < damaged; ++k) {
            // The pattern runs from 1 to 15, so it is never zero and each chosen codeword gets at
            // least one flip. Bit b of the pattern flips that codeword's b-th module.
            const int pattern = std::uniform_int_distribution<int>(1, 15)(rng);
            for (int b = 0; b < 4; ++b)
                if (pattern >> b & 1) grid.flip(modules[4 * order[k] + b].first, modules[4 * order[k] + b].second);
        }
        TearDown();
        SetUp();
        // A failure at any stage counts as refused. A read that succeeds must give the true data,
        // never other data.
        if (read(grid) != READ) {
            ++refused;
            continue;
        }
        EXPECT_EQ(messageText(), sym.data) << "trial " << trial;
    }
    // More than 300 of the 400 damaged symbols must be refused.
    EXPECT_GT(refused, 300);
}

}  // namespace
}  // namespace aztest
