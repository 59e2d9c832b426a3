// The symbol's capacities, its mode message, and where the readers find
// its modules: the layer walks, the compact module numbers and the packing
// of bits into codewords.

#include <cmath>
#include <map>
#include <set>

#include "QuilmarkCore/Bitmapfile.h"
#include "engine/aztec/AztecCompactAddress.h"
#include "engine/aztec/AztecDataBits.h"
#include "engine/aztec/AztecErrorCorrection.h"
#include "engine/aztec/AztecModulePositions.h"
#include "engine/aztec/AztecReferenceGrid.h"
#include "tests/engine/aztec/AztecFixture.h"

namespace aztest {
namespace {

using qmtest::AztecGrid;
using qmtest::AztecGridModules;

// Checks the Aztec layout code against fixed numbers: the capacity tables against the standard's
// rows, GetSymbolCapacities and DecodeModeMessage against layer and codeword counts, and the
// data-bit walks against a synthetic grid whose module reads are recorded. All tests work on the
// shared AztecSymbol record, so loops that reuse it across cases call TearDown then SetUp first. A
// generated AztecGrid is placed through an AztecGridModules source, and then the decoder functions
// run in the order the reader uses: GetSymbolCapacities before any bit walk, and
// ConstructSymbolGrids before a full-range read. Further tests pin compact module numbering,
// getbits, codeword packing, saving a decoded record and module addressing between reference-grid
// lines.
struct CapacityRow {
    bool compact;
    // size is the symbol side in modules, codewords the total codeword count for that many layers,
    // and bits the codeword width; they are compared with AztecCapacity's size, codewords and
    // codewordBits.
    int layers, size, codewords, bits;
};

// The symbol-capacity table of ISO/IEC 24778.
const CapacityRow kCapacities[] = {
    {true, 1, 15, 17, 6},      {true, 2, 19, 40, 6},      {true, 3, 23, 51, 8},      {true, 4, 27, 76, 8},
    {false, 1, 19, 21, 6},     {false, 2, 23, 48, 6},     {false, 3, 27, 60, 8},     {false, 4, 31, 88, 8},
    {false, 5, 37, 120, 8},    {false, 6, 41, 156, 8},    {false, 7, 45, 196, 8},    {false, 8, 49, 240, 8},
    {false, 9, 53, 230, 10},   {false, 10, 57, 272, 10},  {false, 11, 61, 316, 10},  {false, 12, 67, 364, 10},
    {false, 13, 71, 416, 10},  {false, 14, 75, 470, 10},  {false, 15, 79, 528, 10},  {false, 16, 83, 588, 10},
    {false, 17, 87, 652, 10},  {false, 18, 91, 720, 10},  {false, 19, 95, 790, 10},  {false, 20, 101, 864, 10},
    {false, 21, 105, 940, 10}, {false, 22, 109, 1020, 10}, {false, 23, 113, 920, 12}, {false, 24, 117, 992, 12},
    {false, 25, 121, 1066, 12}, {false, 26, 125, 1144, 12}, {false, 27, 131, 1224, 12}, {false, 28, 135, 1306, 12},
    {false, 29, 139, 1392, 12}, {false, 30, 143, 1480, 12}, {false, 31, 147, 1570, 12}, {false, 32, 151, 1664, 12},
};

// Each table is indexed by layers - 1. For example, full-range 9 layers reads SymbolCapacities[8]
// and must give 53 modules and 230 codewords of 10 bits.
TEST(AztecCapacities, TablesHoldTheStandardsRows)
{
    for (const CapacityRow &row : kCapacities) {
        // The trace shows only the layer count, so layers 1 to 4 each appear twice, once per
        // table; the compact flag tells the two apart.
        SCOPED_TRACE(row.layers);
        const AztecCapacity &c = (row.compact ? CompactSymbolCapacities : SymbolCapacities)[row.layers - 1];
        EXPECT_EQ(c.layers, row.layers);
        EXPECT_EQ(c.size, row.size);
        EXPECT_EQ(c.codewords, static_cast<uint32_t>(row.codewords));
        EXPECT_EQ(c.codewordBits, row.bits);
    }
}

// Adds placeRegular, which lets one test place several grids or turns in turn on a clean record.
class AztecLayout : public AztecTest {
protected:
    // A fresh run with `modules`, a blank regular grid, placed for the
    // readers and the capacities of its layers set; false when they fail.
    bool placeRegular(const AztecGrid &grid, AztecGridModules &modules, int layers)
    {
        // Resetting first gives each call a fresh AztecSymbol and fixture state, so the previous
        // placement or layer count cannot leak into this one.
        TearDown();
        SetUp();
        place(grid, modules, 5);
        AztecSymbol.layers = static_cast<uint32_t>(layers);
        // Any layer count can hold one data codeword, so the capacity call fails only if the layer
        // count itself is rejected.
        AztecSymbol.aztecDataCwds = 1;
        return GetSymbolCapacities(&AztecSymbol) == 1;
    }
};

// dataCwds is the count handed in; result, data, eccCwds, readerInit, field and poly are what
// GetSymbolCapacities must return or leave in the record.
struct CapacityCase {
    const char *name;
    bool compact;
    uint32_t layers, dataCwds;
    int result;
    uint32_t data;
    int eccCwds, readerInit;
    uint32_t field, poly;
};

TEST_F(AztecLayout, CapacitiesFromTheModeMessageCounts)
{
    // Worked rows: full-range 1 layer has 21 codewords, so 10 data leave 11 check words in a
    // 64-element field of 6-bit words. A count of 1020 + 1024 on 22 layers comes back as 1020 data
    // words with readerInit set, but 1021 + 1024 fails because 22 layers hold only 1020. Compact
    // 20 on 1 layer gives 4 data and 13 checks, which makes 17.
    const CapacityCase cases[] = {
        {"full-range 1 layer", false, 1, 10, 1, 10, 11, 0, 64, 67},
        {"full-range 5 layers, full", false, 5, 120, 1, 120, 0, 0, 256, 301},
        {"full-range 9 layers", false, 9, 200, 1, 200, 30, 0, 1024, 1033},
        {"full-range 23 layers", false, 23, 1, 1, 1, 919, 0, 4096, 4201},
        {"full-range 22 layers, reader init", false, 22, 1020 + 1024, 1, 1020, 0, 1, 1024, 1033},
        {"full-range 22 layers, past it even so", false, 22, 1021 + 1024, 0, 0, 0, 0, 0, 0},
        {"full-range 23 layers, above 920", false, 23, 921, 0, 0, 0, 0, 0, 0},
        {"compact 1 layer, reader init", true, 1, 20, 1, 4, 13, 1, 64, 67},
        {"compact 2 layers, above 40", true, 2, 41, 0, 0, 0, 0, 0, 0},
        {"compact 4 layers", true, 4, 60, 1, 60, 16, 0, 256, 301},
        {"no layers", false, 0, 1, 0, 0, 0, 0, 0, 0},
        {"compact 5 layers", true, 5, 1, 0, 0, 0, 0, 0, 0},
    };
    for (const CapacityCase &c : cases) {
        SCOPED_TRACE(c.name);
        AztecSymbol.compact = c.compact;
        AztecSymbol.layers = c.layers;
        AztecSymbol.aztecDataCwds = c.dataCwds;
        ASSERT_EQ(GetSymbolCapacities(&AztecSymbol), c.result);
        // Failing cases check only the return value; their other expected fields are zero and are
        // never read.
        if (!c.result) continue;
        EXPECT_EQ(AztecSymbol.aztecDataCwds, c.data);
        EXPECT_EQ(AztecSymbol.aztecEccCwds, c.eccCwds);
        EXPECT_EQ(AztecSymbol.readerInit, c.readerInit);
        EXPECT_EQ(AztecSymbol.galoisField, c.field);
        EXPECT_EQ(AztecSymbol.primePoly, c.poly);
        // Every accepted case must leave reservedCwds at 2.
        EXPECT_EQ(AztecSymbol.reservedCwds, 2);
    }
}

// Mode-message codewords c0.. with their GF(16) check codewords, as bits.
void setModeMessage(const std::vector<int> &data, int checkCount)
{
    // The words are Reed–Solomon encoded over GF(16) with primitive polynomial 19, so the result
    // is a valid codeword and decoding needs no corrections.
    const std::vector<int> words = rsEncode(data, checkCount, 16, 19);
    // Each word becomes four bits, most significant first. Compact uses 2 data and 5 check words,
    // giving 28 bits; full-range uses 4 and 6, giving 40 bits.
    AztecSymbol.modeBitCount = static_cast<uint16_t>(4 * words.size());
    for (size_t k = 0; k < words.size(); ++k)
        for (int b = 0; b < 4; ++b) AztecSymbol.modeBits[4 * k + b] = (words[k] >> (3 - b)) & 1;
    AztecSymbol.modeDataCwds = static_cast<uint16_t>(data.size());
    AztecSymbol.modeEccCwds = static_cast<uint16_t>(checkCount);
    AztecSymbol.modeGaloisField = 16;
    AztecSymbol.modePrimePoly = 19;
}

TEST_F(AztecLayout, ModeMessagesGiveLayersAndDataCodewords)
{
    struct Case {
        const char *name;
        bool compact;
        std::vector<int> data;
        uint32_t layers, dataCwds;
        int readerInit;
    };
    // The counts come out one above their bit fields. Compact 1011 0010 gives 10 (2 + 1 = 3
    // layers) and 110010 (50 + 1 = 51 codewords). Full-range 1010 1111 1111 1011 gives 10101 (22
    // layers) and 2043 + 1 = 2044, which is 1020 plus the reader-init 1024.
    const Case cases[] = {
        {"compact 3 layers, 51 codewords", true, {0b1011, 0b0010}, 3, 51, 0},
        {"compact 1 layer, 2 codewords", true, {0, 1}, 1, 2, 0},
        {"compact reader init, count 20", true, {0b0001, 0b0011}, 1, 4, 1},
        {"full-range 4 layers, 4 codewords", false, {0b0001, 0b1000, 0b0000, 0b0011}, 4, 4, 0},
        {"full-range 32 layers, 1664 codewords", false, {0b1111, 0b1110, 0b0111, 0b1111}, 32, 1664, 0},
        {"full-range 22 layers reader init", false, {0b1010, 0b1111, 0b1111, 0b1011}, 22, 1020, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AztecSymbol.compact = c.compact;
        setModeMessage(c.data, c.compact ? 5 : 6);
        // DecodeModeMessage fills layers and the raw data count. GetSymbolCapacities must run
        // after it to split off reader init and set the codeword totals.
        ASSERT_EQ(DecodeModeMessage(&AztecSymbol), 1);
        ASSERT_EQ(GetSymbolCapacities(&AztecSymbol), 1);
        EXPECT_EQ(AztecSymbol.layers, c.layers);
        EXPECT_EQ(AztecSymbol.aztecDataCwds, c.dataCwds);
        EXPECT_EQ(AztecSymbol.readerInit, c.readerInit);
        EXPECT_EQ(AztecSymbol.modeErrorsCorrected, 0);
    }
}

// The all-zero mode message is that of one layer and one data codeword;
// a blank symbol read so has data codewords of 0 and gives no data.
TEST_F(AztecLayout, ModeMessageOfZerosIsOneLayerOfOneCodeword)
{
    for (bool compact : {true, false}) {
        SCOPED_TRACE(compact);
        AztecSymbol.compact = compact;
        // The zero vector's check words are also zero, so the all-zero message is itself a valid
        // codeword.
        setModeMessage(std::vector<int>(compact ? 2 : 4, 0), compact ? 5 : 6);
        ASSERT_EQ(DecodeModeMessage(&AztecSymbol), 1);
        EXPECT_EQ(AztecSymbol.layers, 1u);
        EXPECT_EQ(AztecSymbol.aztecDataCwds, 1u);
        ASSERT_EQ(GetSymbolCapacities(&AztecSymbol), 1);
        // The fill covers as many codewords as aztecCwds holds after GetSymbolCapacities, so it
        // must follow that call.
        std::fill(AztecSymbol.cwds, AztecSymbol.cwds + AztecSymbol.aztecCwds, 0);
        EXPECT_EQ(DoDataECC(&AztecSymbol), 0);
    }
}

// A module source that records every module read.
class RecordingModules : public AztecGridModules {
public:
    using AztecGridModules::AztecGridModules;
    // Records the module's pixel, rounded to whole pixels, then answers from the grid as usual.
    // The reading order is therefore kept in reads.
    int Dark(MyFloatPoint p) override
    {
        reads.emplace_back(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
        return AztecGridModules::Dark(p);
    }
    std::vector<std::pair<int, int>> reads;
};

// Walks the data layers of one capacity row and reports each read as a module offset from the
// symbol centre.
class AztecLayerWalk : public AztecTest {
protected:
    // Reads the layers of a blank symbol of that row; returns the modules
    // read as (x, y) from the centre, in reading order.
    std::vector<std::pair<int, int>> walk(const CapacityRow &row)
    {
        constexpr int margin = 2;
        // Every module is light, so only the positions read matter, not their values.
        grid_ = AztecGrid{row.size, row.compact, std::vector<uint8_t>(static_cast<size_t>(row.size * row.size), 0)};
        // The fixture owns the source, so reads and pixel() stay available after walk returns.
        modules_ = std::make_unique<RecordingModules>(grid_, margin);
        place(grid_, *modules_, margin);
        AztecSymbol.layers = static_cast<uint32_t>(row.layers);
        AztecSymbol.aztecDataCwds = 1;
        EXPECT_EQ(GetSymbolCapacities(&AztecSymbol), 1);
        // Compact symbols are walked without building the reference grids; full-range symbols need
        // ConstructSymbolGrids before their bits are read.
        if (row.compact) {
            GetCompactDataBits(&AztecSymbol);
        } else {
            ConstructSymbolGrids(&AztecSymbol);
            GetAztecDataBits(&AztecSymbol);
        }
        std::vector<std::pair<int, int>> out;
        const int a = (row.size - 1) / 2;
        // This mapping assumes one pixel per module after the margin. For size 15, a = 7, so pixel
        // (2, 2) becomes module (-7, -7).
        for (const auto &p : modules_->reads) out.emplace_back(p.first - margin - a, p.second - margin - a);
        return out;
    }

    AztecGrid grid_;
    std::unique_ptr<RecordingModules> modules_;
};

TEST_F(AztecLayerWalk, BitTotalsAfterEachLayer)
{
    // Each total is the layer ring less the grid lines. Compact 1 layer gives 15² − 11² = 104, and
    // full-range 1 layer gives 19² − 15² − 8 = 128.
    const std::map<std::pair<bool, int>, uint32_t> totals = {
        {{false, 1}, 128}, {{false, 2}, 288}, {{false, 3}, 480}, {{false, 4}, 704}, {{false, 5}, 960},
        {{true, 1}, 104},  {{true, 2}, 240},  {{true, 3}, 408},  {{true, 4}, 608},
    };
    for (const auto &t : totals) {
        // Every key in totals names an existing row, so the iterator is dereferenced without an
        // end check.
        const CapacityRow &row = *std::find_if(std::begin(kCapacities), std::end(kCapacities), [&](const CapacityRow &r) {
            return r.compact == t.first.first && r.layers == t.first.second;
        });
        SCOPED_TRACE(row.size);
        walk(row);
        EXPECT_EQ(AztecSymbol.bitCount, t.second);
        // The reset clears the record before the next row is walked.
        TearDown();
        SetUp();
    }
}

// Every symbol: each data module read once, nothing of the core or of a
// reference-grid line, as many bits as the layers hold; the first pairs lie
// at the inner corner of the first layer, inner module first.
TEST_F(AztecLayerWalk, EveryDataModuleIsReadOnce)
{
    for (const CapacityRow &row : kCapacities) {
        SCOPED_TRACE(row.size);
        const std::vector<std::pair<int, int>> reads = walk(row);
        // Data modules lie more than core modules from the centre in both axes: compact leaves an
        // 11 × 11 core, full-range a 15 × 15 one.
        const int core = row.compact ? 5 : 7;
        const int a = (row.size - 1) / 2;
        std::set<std::pair<int, int>> expected;
        // Full-range symbols also drop every module on a reference-grid line, meaning any row or
        // column at a multiple of 16 from the centre.
        for (int x = -a; x <= a; ++x)
            for (int y = -a; y <= a; ++y)
                if (std::max(std::abs(x), std::abs(y)) > core && (row.compact || (x % 16 != 0 && y % 16 != 0)))
                    expected.emplace(x, y);
        const std::set<std::pair<int, int>> seen(reads.begin(), reads.end());
        EXPECT_EQ(reads.size(), expected.size());
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(AztecSymbol.bitCount, reads.size());
        // The layers may hold more bits than the codewords use. For compact 1 layer, 17 × 6 = 102
        // fits in 104.
        EXPECT_GE(AztecSymbol.bitCount, static_cast<uint32_t>(row.codewords * row.bits));
        ASSERT_GE(reads.size(), 4u);
        const int r = core + 1;
        const std::vector<std::pair<int, int>> first(reads.begin(), reads.begin() + 4);
        // The walk starts one module off the corner of the first layer, inner module first. For
        // compact, r = 6, so the first reads are (-6, -5), (-7, -5), (-6, -4), (-7, -4).
        const std::vector<std::pair<int, int>> expectedFirst = {{-r, -r + 1}, {-r - 1, -r + 1}, {-r, -r + 2}, {-r - 1, -r + 2}};
        EXPECT_EQ(first, expectedFirst);
        if (row.compact) {
            // The outer modules at the middle of the sides, side 1 first.
            const MyFloatPoint middles[4] = {modules_->pixel(-a, 0), modules_->pixel(0, a), modules_->pixel(a, 0),
                                             modules_->pixel(0, -a)};
            for (int k = 0; k < 4; ++k) {
                EXPECT_EQ(AztecSymbol.anuCorners[k].x, middles[k].x) << k;
                EXPECT_EQ(AztecSymbol.anuCorners[k].y, middles[k].y) << k;
            }
        }
        // Clears the record before the next row.
        TearDown();
        SetUp();
    }
}

TEST_F(AztecLayerWalk, MirrorModeReadsTheOtherWayRound)
{
    settings.SetMirrorMode(1);
    // kCapacities[4] is the 19-module full-range symbol.
    const std::vector<std::pair<int, int>> reads = walk(kCapacities[4]);  // full-range, 1 layer
    ASSERT_GE(reads.size(), 4u);
    const std::vector<std::pair<int, int>> first(reads.begin(), reads.begin() + 4);
    // Compared with the normal walk's (-8, -7), (-9, -7), the mirrored walk starts at the other
    // end of the same side, with y counting down.
    const std::vector<std::pair<int, int>> expected = {{-8, 7}, {-9, 7}, {-8, 6}, {-9, 6}};
    EXPECT_EQ(first, expected);
    // Mirroring changes only the order, not the bit count.
    EXPECT_EQ(AztecSymbol.bitCount, 128u);
}

TEST_F(AztecLayout, CompactModuleNumbers)
{
    struct Case {
        int n, i, number;
    };
    // Numbers spiral out from the centre, with ring k starting at (2k − 1)² at (-k, -k + 1). Ring
    // 5 starts at 81 at (-5, -4), passes its corners at 90, 100 and 110, and ends at 120 at (-5,
    // -5). Ring 6 ends at 13² − 1 = 168.
    const Case cases[] = {
        {0, 0, 0},    {-1, 0, 1},   {-1, 1, 2},    {1, 1, 4},     {-1, -1, 8},  {-2, -1, 9},
        {-5, -4, 81}, {-5, -3, 82}, {-3, 5, 92},   {5, 3, 102},   {3, -5, 112}, {-5, 5, 90},
        {5, 5, 100},  {5, -5, 110}, {-5, -5, 120}, {-6, -5, 121}, {-6, -6, 168}, {-7, -6, 169},
    };
    AztecSymbol.compact = 1;
    AztecSymbol.size = 15;
    for (const Case &c : cases) EXPECT_EQ(Convert2DAddressTo1D(c.n, c.i), c.number) << c.n << ", " << c.i;
}

// A module source that counts the centres asked for.
class CountingModules : public AztecGridModules {
public:
    using AztecGridModules::AztecGridModules;
    // Counts how many module centres the address walk asks for, then locates them as usual.
    MyFloatPoint Centre(MyFloatPoint predicted, const Aline &a, const Aline &b) override
    {
        ++steps;
        return AztecGridModules::Centre(predicted, a, b);
    }
    int steps = 0;
};

TEST_F(AztecLayout, CompactWalkFindsEveryModule)
{
    const AztecGrid grid{19, true, std::vector<uint8_t>(19 * 19, 0)};
    CountingModules modules(grid, 4);
    place(grid, modules, 4);
    AztecSymbol.size = 19;
    // With size 19, a = 9, so this loop covers every module of the symbol.
    for (int n = -9; n <= 9; ++n)
        for (int i = -9; i <= 9; ++i) {
            const MyFloatPoint p = GetCompactAztecAddress(n, i);
            const MyFloatPoint e = modules.pixel(n, i);
            ASSERT_EQ(p.x, e.x) << n << ", " << i;
            ASSERT_EQ(p.y, e.y) << n << ", " << i;
        }
}

TEST_F(AztecLayout, CompactWalkStopsAtTheOuterRing)
{
    for (int layers : {1, 4}) {
        SCOPED_TRACE(layers);
        // 1 and 4 layers give 15 and 27 modules, the smallest and largest compact sizes.
        const int size = 11 + 4 * layers;
        const int outer = (size - 1) / 2;
        const AztecGrid grid{size, true, std::vector<uint8_t>(static_cast<size_t>(size * size), 0)};
        CountingModules modules(grid, 40);
        place(grid, modules, 40);
        AztecSymbol.size = static_cast<uint16_t>(size);
        // Each of these addresses lies outside the symbol, one just past the ring and two far
        // away.
        for (const auto &address : {std::pair<int, int>{outer + 1, 0}, {0, 200}, {-3000, -3000}}) {
            modules.steps = 0;
            const MyFloatPoint p = GetCompactAztecAddress(address.first, address.second);
            const MyFloatPoint last = modules.pixel(-outer, -outer);
            EXPECT_EQ(p.x, last.x);
            EXPECT_EQ(p.y, last.y);
            // An address off the symbol walks the whole spiral, taking one step per module after
            // the centre, and stops on its last module: 15² − 1 = 224 steps for one layer.
            EXPECT_EQ(modules.steps, size * size - 1);
            EXPECT_EQ(Convert2DAddressTo1D(address.first, address.second), -1);
        }
    }
}

TEST(AztecBits, GetbitsReadsFieldsWithinTheLimit)
{
    const uint8_t bits[] = {1, 0, 1, 1, 0, 0, 1, 0};
    struct Case {
        unsigned start, count, limit, value;
    };
    // The bits are read most significant first and stop at the limit. (6, 5, 8) has only bits 6
    // and 7, 1 and 0, so it gives 0b10, unshifted. (2, 4, 4) gives bits 2 and 3, 0b11. A start at
    // or past the limit gives 0.
    const Case cases[] = {
        {0, 4, 8, 0b1011}, {2, 5, 8, 0b11001}, {0, 0, 8, 0}, {8, 3, 8, 0}, {9, 1, 8, 0},
        {6, 5, 8, 0b10},   {2, 4, 4, 0b11},    {7, 1, 8, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(getbits(bits, c.start, c.count, c.limit), c.value) << c.start << " " << c.count << " " << c.limit;
}

TEST_F(AztecLayout, CodewordsPackLastFirstLeastSignificantBitFirst)
{
    AztecSymbol.aztecCwds = 3;
    AztecSymbol.cwBits = 6;
    // Bits 0–5 hold 1 in their first place, bits 6–11 hold 1 in their last, and bits 12–17 are
    // 1,1,0,1,0,1.
    const uint8_t bits[18] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 1, 0, 1};
    std::memcpy(AztecSymbol.bits, bits, sizeof bits);
    AssembleCodeWords(&AztecSymbol);
    EXPECT_EQ(AztecSymbol.bitCount, 18u);
    // The first six bits fill the last codeword, least significant bit first, so 1,0,0,0,0,0
    // becomes 1. The next six, 0,0,0,0,0,1, become 32. The last six become 1 + 2 + 8 + 32 = 43.
    EXPECT_EQ(AztecSymbol.cwds[2], 1);
    EXPECT_EQ(AztecSymbol.cwds[1], 32);
    EXPECT_EQ(AztecSymbol.cwds[0], 0b101011);
}

TEST_F(AztecLayout, SavedResultsKeepEachRecordsBuffers)
{
    struct Case {
        bool compact;
        int size, linesCopied;
    };
    // linesCopied is the number of grid lines the save must carry over: none for compact, and
    // otherwise the record's line count.
    const Case cases[] = {{true, 27, 0}, {false, 31, 1}, {false, 37, 3}, {false, 61, 3}, {false, 67, 5}, {false, 151, 9}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        AztecSymbol.size = static_cast<uint16_t>(c.size);
        AztecSymbol.compact = c.compact;
        AztecSymbol.hGrid = AllocFloatPoints(AZTEC_MAX_GRID_LINES, static_cast<unsigned>(c.size));
        AztecSymbol.vGrid = AllocFloatPoints(AZTEC_MAX_GRID_LINES, static_cast<unsigned>(c.size));
        ASSERT_NE(AztecSymbol.hGrid, nullptr);
        for (int k = 0; k < AZTEC_MAX_GRID_LINES; ++k)
            for (int j = 0; j < c.size; ++j) AztecSymbol.hGrid[k][j] = AztecSymbol.vGrid[k][j] = MyFloatPoint{1.0f * k, 1.0f * j};
        AztecSymbol.msgLen = 5;
        // The text holds a NUL inside it, so only a copy by msgLen keeps all five bytes.
        std::memcpy(AztecSymbol.msgBuff, "AB\0CD", 5);
        AztecSymbol.cwds[1663] = 4095;
        AZTEC_SYMBOL *copy = AllocAztecMem();
        ASSERT_NE(copy, nullptr);
        const int lines = AztecSymbol.numClkTracks;
        // For example, 37 modules give (36 >> 4) | 1 = 3 lines and 151 give 9, so the count is
        // always odd.
        EXPECT_EQ(lines, ((c.size - 1) >> 4) | 1);
        for (int k = 0; k < lines; ++k)
            for (int j = 0; j < c.size; ++j) copy->hGrid[k][j] = copy->vGrid[k][j] = MyFloatPoint{-1, -1};
        // The copy's own buffer pointers are kept so the checks below can show that saving fills
        // them rather than repointing them.
        char *ownId = copy->appendMsgBuff;
        int32_t *ownCwds = copy->cwds;
        SaveAztecDecodedData(&AztecSymbol, copy);
        EXPECT_EQ(copy->appendMsgBuff, ownId);
        EXPECT_EQ(copy->cwds, ownCwds);
        EXPECT_NE(copy->cwds, AztecSymbol.cwds);
        // 1663 is the last index of the 1664 codewords of the largest symbol.
        EXPECT_EQ(copy->cwds[1663], 4095);
        EXPECT_EQ(copy->msgLen, 5);
        // The saved record keeps its own copy of the text, NUL included.
        EXPECT_NE(copy->msgBuff, AztecSymbol.msgBuff);
        EXPECT_EQ(std::string(copy->msgBuff, 5), std::string("AB\0CD", 5));
        int copied = 0;
        // A line counts as copied when its last hGrid point and first vGrid point hold the
        // source's indices instead of −1.
        for (int k = 0; k < lines; ++k) copied += copy->hGrid[k][c.size - 1].y == c.size - 1 && copy->vGrid[k][0].x == k;
        EXPECT_EQ(copied, c.linesCopied);
    }
}

// A full-range symbol of 67 modules with its five grid lines per family
// allocated, its axes level through `origin`.
void fiveGridLines(AZTEC_SYMBOL &s, float origin)
{
    s.compact = 0;
    s.size = 67;
    // The five lines lie at −32, −16, 0, 16 and 32 modules, with index 2 on the centre.
    s.numClkTracks = 5;
    s.centerClkTrack = 2;
    s.hLineType = 0;
    s.vLineType = 1;
    s.hLine = Aline{origin, 0, XFROMY};
    s.vLine = Aline{origin, 0, YFROMX};
    // Both families are allocated for the maximum line count with 67 points each, and callers
    // check hGrid for null.
    s.hGrid = AllocFloatPoints(AZTEC_MAX_GRID_LINES, 67);
    s.vGrid = AllocFloatPoints(AZTEC_MAX_GRID_LINES, 67);
}

}  // namespace
}  // namespace aztest

namespace aztest {
namespace {

// On a regular grid, turned any way, the measured and the ideal position of
// every module are where the module lies.
TEST_F(AztecLayout, MeasuredAndIdealPositionsOfARegularGrid)
{
    struct Case {
        bool compact;
        int layers, size;
    };
    const Case cases[] = {{true, 2, 19}, {false, 4, 31}, {false, 5, 37}};
    for (const Case &c : cases) {
        const AztecGrid grid{c.size, c.compact, std::vector<uint8_t>(static_cast<size_t>(c.size * c.size), 0)};
        for (int turns = 0; turns < 4; ++turns) {
            SCOPED_TRACE(testing::Message() << c.size << " turned " << turns);
            // The last argument turns the placed symbol by quarter turns, so every orientation is
            // checked.
            AztecGridModules modules(grid, 5, turns);
            ASSERT_TRUE(placeRegular(grid, modules, c.layers));
            if (!c.compact) {
                ConstructSymbolGrids(&AztecSymbol);
                // A module size of 1 matches the one-pixel-per-module placement.
                EXPECT_FLOAT_EQ(AztecSymbol.moduleSize, 1.0f);
                // By the ((size − 1) >> 4) | 1 rule, 31 modules give one grid line and 37 give
                // three.
                EXPECT_EQ(AztecSymbol.numClkTracks, c.size < 32 ? 1 : 3);
            }
            const int a = (c.size - 1) / 2;
            for (int x = -a; x <= a; x += 3)
                for (int y : {-a, -15, -1, 0, 7, 15, 16, a}) {
                    // Skips rows outside the smaller symbols; size 19 has a = 9, so ±15 and 16
                    // drop out.
                    if (y < -a || y > a) continue;
                    const MyFloatPoint e = modules.pixel(x, y);
                    const MyFloatPoint m = AztecAddress(x, y);
                    const MyFloatPoint t = GetTheoreticalAztecAddress(&AztecSymbol, x, y);
                    EXPECT_NEAR(m.x, e.x, 1e-3) << x << ", " << y;
                    EXPECT_NEAR(m.y, e.y, 1e-3) << x << ", " << y;
                    EXPECT_NEAR(t.x, e.x, 1e-3) << x << ", " << y;
                    EXPECT_NEAR(t.y, e.y, 1e-3) << x << ", " << y;
                }
        }
    }
}

}  // namespace
}  // namespace aztest

namespace aztest {
namespace {

// Followed module by module, the grid of a regular symbol, turned any way,
// puts every module where it lies, addressed between two grid lines where
// the symbol has more than one.
TEST_F(AztecLayout, FollowedGridOfARegularSymbolGivesEveryModule)
{
    struct Case {
        int layers, size;
    };
    for (const Case &c : {Case{4, 31}, Case{5, 37}, Case{32, 151}}) {
        const AztecGrid grid{c.size, false, std::vector<uint8_t>(static_cast<size_t>(c.size * c.size), 0)};
        for (int turns = 0; turns < 4; ++turns) {
            SCOPED_TRACE(testing::Message() << c.size << " turned " << turns);
            AztecGridModules modules(grid, 5, turns);
            ASSERT_TRUE(placeRegular(grid, modules, c.layers));
            ConstructSymbolGrids(&AztecSymbol);
            // Following must succeed and mark the record, so AztecAddress then reads from the
            // followed grids.
            ASSERT_TRUE(FollowSymbolGrids(&AztecSymbol));
            EXPECT_EQ(AztecSymbol.gridFollowed, 1);
            const int a = (c.size - 1) / 2;
            for (int x = -a; x <= a; ++x)
                for (int y = -a; y <= a; ++y) {
                    const MyFloatPoint e = modules.pixel(x, y);
                    const MyFloatPoint m = AztecAddress(x, y);
                    ASSERT_NEAR(m.x, e.x, 1e-2) << x << ", " << y;
                    ASSERT_NEAR(m.y, e.y, 1e-2) << x << ", " << y;
                }
        }
    }
}

// Seen in perspective, a family's grid lines run towards one point: a
// module of a followed grid lies where its row and column, each through
// its modules on two grid lines, cross, also past the outermost lines.
TEST_F(AztecLayout, FollowedGridAddressesBetweenConvergingLines)
{
    AZTEC_SYMBOL &s = AztecSymbol;
    fiveGridLines(s, 500.0f);
    s.center = MyFloatPoint{500, 500};
    ASSERT_NE(s.hGrid, nullptr);
    imageWidth = imageHeight = 1000;
    // Module (x, y) at row 500 + 6x / w, column 500 + 6y / w, w = 1 +
    // (x + y) / 200: the lines x = const meet at x + y = -200.
    auto at = [](int x, int y) {
        // At (33, 33), w = 1.33, which puts the module near pixel 648.9 instead of 698.
        const float w = 1.0f + static_cast<float>(x + y) / 200.0f;
        return MyFloatPoint{500.0f + 6.0f * static_cast<float>(x) / w, 500.0f + 6.0f * static_cast<float>(y) / w};
    };
    for (int k = 0; k < 5; ++k)
        for (int j = 0; j < 67; ++j) {
            // hGrid line k lies on x = 16(k − 2) and vGrid line k on y = 16(k − 2); point j is the
            // module at −33 + j along the line.
            s.hGrid[k][j] = at(16 * (k - 2), j - 33);
            s.vGrid[k][j] = at(j - 33, 16 * (k - 2));
        }
    // The list includes modules beyond the outermost lines at ±32, such as x = 33, and modules
    // exactly on a line, such as y = −15 or 15 next to ±16.
    const std::pair<int, int> modules[] = {{0, 0}, {5, -9}, {-15, 15}, {17, 31}, {-33, -20}, {33, 33}, {-30, 33}};
    for (const auto &[x, y] : modules) {
        // Set before each call, since the last check below clears it.
        s.gridFollowed = 1;
        const MyFloatPoint p = GetAztecAddress(&s, x, y);
        const MyFloatPoint e = at(x, y);
        EXPECT_NEAR(p.x, e.x, 0.01f) << x << ", " << y;
        EXPECT_NEAR(p.y, e.y, 0.01f) << x << ", " << y;
    }
    // Taken along the axes from the line x = 16, (31, 31) lands more than a
    // module (6 px) off.
    s.gridFollowed = 0;
    const MyFloatPoint p = GetAztecAddress(&s, 31, 31);
    EXPECT_GT(std::hypot(p.x - at(31, 31).x, p.y - at(31, 31).y), 6.0f);
}

// A module is taken from the grid lines nearest to it on the centre's side:
// x = -15 .. 15 from the centre line, 16 .. 31 from the next one out.
TEST_F(AztecLayout, AddressesUseTheGridLineOnTheCentreSide)
{
    AZTEC_SYMBOL &s = AztecSymbol;
    fiveGridLines(s, 0.0f);
    ASSERT_NE(s.hGrid, nullptr);
    imageWidth = imageHeight = 2000;
    // Line k of each grid sits 100 k pixels further along, so the line used
    // shows in the position.
    for (int k = 0; k < 5; ++k)
        for (int j = 0; j < 67; ++j) {
            // hGrid line k gives y = 100k + j and vGrid line k gives x = 100k + j, so the hundreds
            // of each coordinate name the line used.
            s.hGrid[k][j] = MyFloatPoint{0, static_cast<float>(100 * k + j)};
            s.vGrid[k][j] = MyFloatPoint{static_cast<float>(100 * k + j), 0};
        }
    struct Case {
        int x, y, hLine, vLine;
    };
    const Case cases[] = {{-15, 0, 2, 2}, {15, 0, 2, 2}, {16, 0, 3, 2}, {-16, 3, 1, 2},
                          {-17, 31, 1, 3}, {33, -32, 4, 0}, {0, 15, 2, 2}, {0, -16, 2, 1}};
    for (const Case &c : cases) {
        const MyFloatPoint p = GetAztecAddress(&s, c.x, c.y);
        // x comes from the vGrid line chosen by y, at point x + 33. For (16, 0) that is 200 + 49 =
        // 249.
        EXPECT_FLOAT_EQ(p.x, 100.0f * c.vLine + 33 + c.x) << c.x << ", " << c.y;
        EXPECT_FLOAT_EQ(p.y, 100.0f * c.hLine + 33 + c.y) << c.x << ", " << c.y;
    }
}

}  // namespace
}  // namespace aztest
