#include "engine/linear/Pharmacode.h"

#include "tests/engine/linear/LinearDecodeFixture.h"

namespace qmtest {
namespace {

// Bars left to right, 'n' narrow (one module) or 'w' wide (three), with
// spaces of two modules.
std::vector<uint32_t> PharmaWidths(const std::string &bars)
{
    std::string p;
    for (char b : bars) {
        if (!p.empty())
            p += '2';
        p += b == 'w' ? '3' : '1';
    }
    return PatternWidths(p);
}

struct PharmaCase {
    const char *name;
    const char *bars;
    bool forwardScan;
    const char *text;
};

class PharmaTable : public LinearDecodeTest, public ::testing::WithParamInterface<PharmaCase> {};

TEST_P(PharmaTable, ReadsBothDirections)
{
    const PharmaCase &c = GetParam();
    // The setup's forward direction is 1: a scan of direction 1 ran forward.
    set_this_scan_dir(c.forwardScan ? 1 : 0);
    Scan(PharmaWidths(c.bars), 16 * kNarrow);
    EXPECT_EQ(Decode(), c.text);
    if (*c.text != 0) {
        EXPECT_EQ(symbology_decoded, SYMBOLOGY_PHARMA);
    }
}

// Value read from the right: bar i from the right weighs 2^i, narrow 1 and
// wide 2; the mirrored value reads from the left.
INSTANTIATE_TEST_SUITE_P(
    Bars, PharmaTable,
    ::testing::Values(PharmaCase{"NwnBackwardScan", "nwn", false, "F:9 R:9"},
                      PharmaCase{"WnnForwardScan", "wnn", true, "F:11 R:8"},
                      PharmaCase{"WnnBackwardScan", "wnn", false, "F:8 R:11"},
                      // Three narrow bars: 1 + 2 + 4 = 7, the smallest
                      // value read; two bars (3 to 6) are no symbol.
                      PharmaCase{"Seven", "nnn", true, "F:7 R:7"},
                      PharmaCase{"TwoBars", "nn", true, ""},
                      PharmaCase{"TwoWideBars", "ww", true, ""},
                      // Sixteen wide bars: 2 x (2^16 - 1) = 131070.
                      PharmaCase{"Largest", "wwwwwwwwwwwwwwww", true, "F:131070 R:131070"},
                      // All narrow: the threshold is a space, every bar narrow.
                      PharmaCase{"AllNarrow", "nnnnnn", true, "F:63 R:63"},
                      // From the right n n w n w: 1 + 2 + 8 + 8 + 32 = 51; from
                      // the left w n w n n: 2 + 2 + 8 + 8 + 16 = 36.
                      PharmaCase{"Mixed", "wnwnn", true, "F:51 R:36"},
                      PharmaCase{"Seventeen", "nnnnnnnnnnnnnnnnn", true, ""}),
    [](const ::testing::TestParamInfo<PharmaCase> &info) { return std::string(info.param.name); });

TEST_F(LinearDecodeTest, PharmacodeIsOffUnlessEnabled)
{
    op_settings1.SetEnablePharma(0);
    Scan(PharmaWidths("wnn"), 16 * kNarrow);
    EXPECT_EQ(Decode(), "");
}

TEST_F(LinearDecodeTest, PharmacodeReadsTheSymbolFoundNotTheScanStart)
{
    // Marks far left of the symbol's quiet zone: the bars are read from the
    // symbol's first bar.
    std::vector<uint32_t> w = {200 * 16, 160, 40 * 16, 256, 300, 512, 16 * kNarrow};
    const std::vector<uint32_t> symbol = PharmaWidths("wnn");
    w.insert(w.end(), symbol.begin(), symbol.end());
    w.insert(w.end(), {16 * kNarrow, 160, 200 * 16});
    Load(w);
    set_this_scan_dir(1);
    EXPECT_EQ(Decode(), "F:11 R:8");
}

TEST_F(LinearDecodeTest, PharmacodeBarsOutOfProportionAreNoSymbol)
{
    // Spaces 256: a narrow bar must lie within 64..192 and a wide one within
    // 320..640, and at most 4.5 narrow ones (three narrow bars: all
    // 64..192). Narrow, narrow, wide, scanned forwards: from the right
    // 2 + 2 + 4 = 8, from the left 1 + 2 + 8 = 11.
    const struct {
        uint32_t narrow;
        uint32_t wide;
        const char *text;
    } cases[] = {{64, 64, "F:7 R:7"},   {63, 63, ""},  {192, 384, "F:8 R:11"}, {193, 384, ""},
                 {128, 320, "F:8 R:11"}, {128, 319, ""}, {128, 576, "F:8 R:11"}, {128, 577, ""},
                 {143, 640, "F:8 R:11"}, {143, 641, ""}};
    for (const auto &c : cases) {
        Scan({c.narrow, 256, c.narrow, 256, c.wide}, 16 * kNarrow);
        EXPECT_EQ(Decode(), c.text) << c.narrow << " " << c.wide;
    }
}

TEST_F(LinearDecodeTest, PharmacodeQuietZonesOfFourSpaces)
{
    // Spaces of 256 units: the symbol needs zones of 4 x 256 = 1024.
    Scan(PharmaWidths("wnwn"), 1024, 1023);
    EXPECT_EQ(Decode(), "");
    Scan(PharmaWidths("wnwn"), 1023, 1024);
    EXPECT_EQ(Decode(), "");
    // Found with its zones, a zone one unit short fails the grade.
    Scan(PharmaWidths("wnwn"), 1024, 1100);
    // From the right n w n w: 1 + 4 + 4 + 16 = 25; from the left 2 + 2 + 8 +
    // 8 = 20.
    ASSERT_EQ(Decode(), "F:25 R:20");
    EXPECT_EQ(pharma_qz(0), 4);
    EXPECT_EQ(pharma_qz_size(0), 4);
    --*qmglobal_right;
    EXPECT_EQ(pharma_qz(1), 4);
    EXPECT_EQ(pharma_qz(2), 4);  // 1099 of 1024: still passes
    *qmglobal_right = 1023;
    EXPECT_EQ(pharma_qz(2), 0);
    EXPECT_EQ(pharma_qz(0), 0);
    EXPECT_EQ(pharma_qz(1), 4);
}

TEST_F(LinearDecodeTest, PharmacodeSimilarSizes)
{
    EXPECT_TRUE(similar_size(4, 6));
    EXPECT_FALSE(similar_size(4, 7));
    EXPECT_FALSE(similar_size(7, 4));
    EXPECT_TRUE(similar_size(100, 174));
    EXPECT_FALSE(similar_size(100, 175));
}

}  // namespace
}  // namespace qmtest
