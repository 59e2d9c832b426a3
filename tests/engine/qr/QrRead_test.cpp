// The QR Code reading road inside the engine: the run-pattern test and the
// size estimate of the finder search, the information codewords, sub-pixel
// edges, and whole runs of FindPatterns on drawn frames (the aperture chosen,
// Model 1 refused, format errors within and beyond the BCH code, cancel).

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/EngineStartup.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/MemoryBank.h"
#include "QuilmarkCore/Settings.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/datamatrix/TdmFinder.h"
#include "engine/linear/CurrentScan.h"
#include "engine/qr/QrDecodeState.h"
#include "engine/qr/QrDecoder.h"
#include "engine/qr/QrDriver.h"
#include "engine/qr/QrFinder.h"
#include "engine/qr/QrReportServices.h"
#include "engine/qr/QrVerify.h"
#include "tests/engine/qr/QrRunFixture.h"
#include "tests/support/CandidateCount.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"
#include "tests/support/TempDir.h"

namespace {

using qrtest::QrRun;

// The widths of five elements on the current line, from element 1.
float ratios(std::vector<uint32_t> widths)
{
    widths.insert(widths.begin(), 5);
    for (size_t k = 0; k < widths.size(); ++k)
        load_buf[k] = widths[k];
    return qr_finder_ratios(1);
}

TEST(QrFinderRatios, FourModulesOfTheFiveElementsOrNoFinder)
{
    EXPECT_FLOAT_EQ(ratios({10, 10, 30, 10, 10}), 40.0f);
    EXPECT_FLOAT_EQ(ratios({10, 10, 30, 10, 12}), 4.0f * 61 / 6);
    EXPECT_FLOAT_EQ(ratios({12, 10, 30, 10, 10}), 42.0f);
    EXPECT_FLOAT_EQ(ratios({3, 3, 9, 3, 3}), 12.0f);
    // The last four come out 3, 3, 3 sixths, not 4, 4, 2.
    EXPECT_EQ(ratios({10, 10, 30, 10, 20}), 0.0f);
    // The first two elements' unit is 0.78 of the first four's.
    EXPECT_EQ(ratios({13, 13, 50, 24, 13}), 0.0f);
    EXPECT_EQ(ratios({0, 0, 0, 0, 0}), 0.0f);
    // Windows of 30 and 34: 8 x 4 exceeds 30.
    EXPECT_EQ(ratios({6, 5, 14, 5, 10}), 0.0f);
}

TEST(QrFinderRatios, SimilarSizeWithinAQuarterOfTheSmaller)
{
    EXPECT_EQ(similar_size(40, 49), 1);
    EXPECT_EQ(similar_size(40, 50), 0);
    EXPECT_EQ(similar_size(50, 40), 0);
    EXPECT_EQ(similar_size(49, 40), 1);
}

TEST(QrFinderRatios, SearchLineAcrossIsPerpendicular)
{
    const Aline rows{7.0f, 0.0f, XFROMY}, slanted{3.0f, 0.9f, XFROMY};
    Aline across{5.0f, 1.0f, XFROMY};
    PrepareSearchLine(&across, &rows);
    EXPECT_EQ(across.type, YFROMX);
    EXPECT_EQ(across.slope, 0.0f);
    EXPECT_EQ(across.intercept, 5.0f);
    PrepareSearchLine(&across, &slanted);
    EXPECT_EQ(across.type, YFROMX);
    EXPECT_FLOAT_EQ(across.slope, -0.9f);
}

TEST(QrDoInterpolation, EdgeThroughAHalfCoveredPixelLiesAtItsCentre)
{
    // Sample index k is pixel k - 32. A pixel exactly at the threshold is the
    // middle of the edge whichever side the elements gave it.
    std::vector<unsigned char> s(64, 220);
    s[40] = 120;
    for (int k = 41; k < 64; ++k)
        s[size_t(k)] = 20;
    EXPECT_FLOAT_EQ(DoInterpolation(s.data(), 41, 120), 8.0f);
    EXPECT_FLOAT_EQ(DoInterpolation(s.data(), 40, 120), 8.0f);
    // Between 220 and 20 the threshold 120 lies half way.
    s[40] = 220;
    EXPECT_FLOAT_EQ(DoInterpolation(s.data(), 41, 120), 8.5f);
}

TEST(QrInformationCodewords, FormatAndVersionCodewordsOfTheStandard)
{
    // Level L, mask 0: 111011111000100 after the mask 101010000010010.
    EXPECT_EQ(formatDat[8] ^ 0x5412, 0x77C4);
    EXPECT_EQ(formatDat[1], 0x537);
    EXPECT_EQ(formatDat[0], 0);
    // Version 7: 000111 110010010100; version 40: 101000 110001101001.
    EXPECT_EQ(versionDat[0], 0x07C94);
    EXPECT_EQ(versionDat[33], 0x28C69);
    EXPECT_EQ(cnt1[31], 5);
    EXPECT_EQ(cnt1[10], 2);
}

// Records 0 (upper left) and 1 (upper right) d pixels apart on a row, each
// four modules of 1 pixel wide; the size qr_oriented sets is d + 7.
int oriented(float d)
{
    init_qr_patterns();
    num_qr_patterns = 3;
    for (int k = 0; k < 3; ++k) {
        qr_patterns[k].widthSpan = 4;
        qr_patterns[k].heightSpan = 4;
        qr_patterns[k].heightAxis = MyFloatPoint{-7, 0};
        qr_patterns[k].widthAxis = MyFloatPoint{0, -7};
    }
    qr_patterns[0].centreX = 100;
    qr_patterns[0].centreY = 100;
    qr_patterns[1].centreX = 100 + d;
    qr_patterns[1].centreY = 100;
    qr_patterns[2].centreX = 100;
    qr_patterns[2].centreY = 100 + d;
    return qr_oriented(0, 1, 2);
}

TEST(QrOriented, SizeEstimateGivesTheVersion)
{
    EXPECT_EQ(oriented(15), 1);  // 22
    EXPECT_EQ(intqrsize, 21);
    EXPECT_EQ(oriented(16), 2);  // 23
    EXPECT_EQ(oriented(19), 2);  // 26
    EXPECT_EQ(intqrsize, 25);
    EXPECT_EQ(oriented(20), 3);  // 27
    EXPECT_EQ(intqrsize, 29);
    EXPECT_EQ(oriented(171), 40);  // 178
    EXPECT_EQ(intqrsize, 177);
    EXPECT_EQ(oriented(172), -1);  // 179: past version 40
    EXPECT_EQ(qr_ul, 0);
    EXPECT_EQ(qr_ur, 1);
    EXPECT_EQ(qr_ll, 2);
}

TEST(QrOriented, TripleOrderedWhateverTheOrderGiven)
{
    oriented(60);
    // Size 67: the smallest version n with 67 < 21 + 4 (n - 1) + 2 is 13. The
    // lower left and upper right given in either order.
    EXPECT_EQ(qr_try(2, 0, 1), 13);
    EXPECT_EQ(qr_ul, 0);
    EXPECT_EQ(qr_ur, 1);
    EXPECT_EQ(qr_ll, 2);
    EXPECT_EQ(qr_try(1, 0, 2), 13);
    EXPECT_EQ(qr_ur, 1);
    EXPECT_EQ(qr_ll, 2);
    for (int k = 0; k < 3; ++k) {
        qr_patterns[k].polarity = 1;
        qr_patterns[k].size = 12;
    }
    EXPECT_EQ(qr_triple_corner(1, 0, 2), 0);
    // A finder of the other polarity, or one more than twice the size of
    // another, belongs to no triple of the two.
    qr_patterns[2].polarity = 0;
    EXPECT_EQ(qr_triple_corner(1, 0, 2), -1);
    qr_patterns[2].polarity = 1;
    qr_patterns[2].size = 24;
    EXPECT_EQ(qr_triple_corner(1, 0, 2), 0);
    qr_patterns[2].size = 25;
    EXPECT_EQ(qr_triple_corner(1, 0, 2), -1);
    qr_patterns[2].size = 12;
    // Legs 60 and 90: not a finder triple.
    qr_patterns[2].centreY = 190;
    EXPECT_EQ(qr_triple_corner(0, 1, 2), -1);
}

// The bits in which the two format masks differ.
std::vector<int> model1_bits()
{
    std::vector<int> bits;
    for (int k = 0; k < 15; ++k)
        if (((0x5412 ^ 0x2825) >> k) & 1)
            bits.push_back(k);
    return bits;
}

TEST_F(QrRun, DecodesTheSymbolWithItsFormat)
{
    Draw({});
    ASSERT_NE(Run(), nullptr);
    EXPECT_EQ(std::string(GetQRMessage(), size_t(GetQRMessageLength())), "MODEL-TWO-25");
    EXPECT_EQ(GetEccLevel(), 'M');
    EXPECT_EQ(qrDec.version, 2);
    EXPECT_EQ(qrDec.symbolSize, 25);
    EXPECT_EQ(GetQrSize(), 25);
    EXPECT_EQ(IsQRModel1(), 0);
    EXPECT_EQ(IsMicroQR(), 0);
    EXPECT_EQ(GetQRNumOfHorzAlignments(), 2);
    EXPECT_EQ(nummoderrors, 0);
}

TEST_F(QrRun, FormatMaskedForModelOneIsRefused)
{
    Draw(model1_bits());
    EXPECT_EQ(Run(), nullptr);
    EXPECT_EQ(IsQRModel1(), 1);
}

TEST_F(QrRun, ThreeFormatBitErrorsAreCorrectedAndListed)
{
    Draw({14, 7, 0});
    ASSERT_NE(Run(), nullptr);
    EXPECT_EQ(GetEccLevel(), 'M');
    // Both copies carry the three errors.
    EXPECT_EQ(nummoderrors, 6);
}

TEST_F(QrRun, FourFormatBitErrorsInBothCopiesAreNoDecode)
{
    Draw({14, 10, 7, 0});
    EXPECT_EQ(Run(), nullptr);
}

TEST_F(QrRun, MicroQrSizeAndVersionFromTheTimingTracks)
{
    const struct {
        int version, size;
        double angle;
    } cases[] = {{1, 11, 0}, {2, 13, 90}, {3, 15, 180}, {4, 17, 270}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.version);
        DrawMicro(c.version, "12345", c.angle);
        ASSERT_NE(Run(), nullptr);
        EXPECT_EQ(IsMicroQR(), 1);
        EXPECT_EQ(qrDec.version, c.version);
        EXPECT_EQ(GetQrSize(), c.size);
        EXPECT_EQ(std::string(GetQRMessage(), size_t(GetQRMessageLength())), "12345");
        // Five pixels per module along both tracks.
        EXPECT_NEAR(qrDec.microPitchAcross, 5.0, 0.2);
        EXPECT_NEAR(qrDec.microPitchDown, 5.0, 0.2);
    }
}

// The QR aperture is the QR setting's; the image aperture, automatic or not,
// counts only when that setting is -1. A QR setting of 0 (or -1 over an
// image aperture of 0) runs the automatic ladder, which takes the aperture
// from the measured X: 80 % of 8.8 mil, five pixels at 915/52 tenths of a
// mil per pixel. An automatic image aperture over a QR setting of its own
// starts there and takes the same aperture when the start is wider than X.
TEST_F(QrRun, ApertureFromTheQrSettingOrTheMeasuredX)
{
    constexpr int kFromX = -1;
    constexpr int kFollowsX = -2;
    const struct {
        int16_t image, qr;
        uint8_t hibc;
        int aperture;
    } cases[] = {
        {2108, 50, 0, 50},  {2108, -1, 0, 100},     {2108, -1, 1, 60},        {60, 2048, 0, 100}, {60, -1, 0, 60},
        {0, -1, 0, kFromX}, {2108, 0, 0, kFromX},   {2108, 100, 0, kFollowsX}, {60, 100, 0, 100},
    };
    Draw({});
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << "image " << c.image << " qr " << c.qr << " hibc " << int(c.hibc));
        op_settings1.SetImageAperture(c.image);
        op_settings1.SetQrAperture(c.qr);
        op_settings1.SetCheckHIBC(c.hibc);
        ASSERT_NE(Run(), nullptr);
        EXPECT_EQ(std::string(GetQRMessage(), size_t(GetQRMessageLength())), "MODEL-TWO-25");
        EXPECT_EQ(inAutoMode, c.aperture == kFromX ? 1 : 0);
        if (c.aperture == kFromX) {
            EXPECT_EQ(autoModeDecoded, 1);
        }
        if (c.aperture == kFromX || c.aperture == kFollowsX) {
            EXPECT_NEAR(dvi->aperture, 70, 1);
        } else {
            EXPECT_EQ(dvi->aperture, c.aperture);
        }
    }
}

TEST_F(QrRun, CancelledRunDecodesNothing)
{
    Draw({});
    abort_verification = 1;
    EXPECT_EQ(Run(), nullptr);
}

// The finder records, the triples and the Micro QR records are the search's
// candidates. Four format errors in both copies leave nothing to decode:
// unhindered, the run tries every candidate at every aperture of its
// ladder; aborted as the second starts, it ends there.
TEST_F(QrRun, AbortAfterTheFirstCandidateStartsNoOther)
{
    Draw({14, 10, 7, 0});
    {
        const qmtest::CandidateCount count(0);
        EXPECT_EQ(Run(), nullptr);
        EXPECT_GT(count.calls, 2);
    }
    const qmtest::CandidateCount count(2);
    EXPECT_EQ(Run(), nullptr);
    EXPECT_EQ(count.calls, 2);
}

}  // namespace
