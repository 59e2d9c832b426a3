// The scan line and its reflectance profile drawn on the engine's display
// plane, checked at pixels worked out from a hand-made line: 512 samples,
// 255 up to sample 255 and 51 from 256 on, spread over 1024 columns (two
// columns a sample), on a plane wider than 1024 columns.

#include "engine/report/ScanProfileDrawing.h"

#include <gtest/gtest.h>

#include <cstring>

#include "QuilmarkCore/Verify1D.h"
#include "engine/linear/CurrentScan.h"
#include "engine/linear/ScanGrading.h"
#include "tests/QuilmarkCore/ImageEngineFixture.h"

namespace {

constexpr int kWidth = 1100;
constexpr int kHeight = 240;

class ScanProfileDrawing : public qmtest::ImageEngineTest {
protected:
    void SetUp() override
    {
        StartEngine(kWidth, kHeight);
        for (int r = 0; r < kHeight; ++r)
            std::memset(display_image[r], 100, kWidth);
        sample_len = 512;
        for (unsigned i = 0; i < sample_len; ++i)
            real_samples[i] = i < 256 ? 255 : 51;
        // Ten elements of 50 samples each (800 sixteenths); the graded
        // range starts at element 2.
        for (int j = 0; j <= 10; ++j)
            edges[j] = static_cast<uint32_t>(j * 800);
        run_count = edges + 1;
        load_buf = deltarray + 1;
        data_len = 10;
        qmglobal_left = load_buf + 2;
        worst_defect_element = 1;
        worst_ec_element = 4;
        st_y = 30;
        no_decode = NoDecodeRecord{};
    }

    void TearDown() override
    {
        qmglobal_left = nullptr;
        worst_defect_element = -1;
        worst_ec_element = -1;
        sample_len = 0;
        qmtest::ImageEngineTest::TearDown();
    }

    static int at(int row, int column) { return display_image[row][column]; }
};

// Column c shows sample c / 2: 255 left of column 512, 51 from it on.
TEST_F(ScanProfileDrawing, LineSamplesFillTwelveRowsFromTheDrawingRow)
{
    draw_scan_rows();
    EXPECT_EQ(at(30, 0), 255);
    EXPECT_EQ(at(41, 511), 255);
    EXPECT_EQ(at(41, 512), 51);
    EXPECT_EQ(at(30, 1023), 51);
    // Above, below and right of the 1024 columns nothing changes.
    EXPECT_EQ(at(29, 0), 100);
    EXPECT_EQ(at(42, 0), 100);
    EXPECT_EQ(at(30, 1024), 100);
    EXPECT_EQ(at(41, kWidth - 1), 100);
}

// The curve stands sample * 100 / 255 above row 180: 255 at row 80, 51 at
// row 160. The worst-defect element is element 2 + 1, samples 150 .. 200,
// columns 300 .. 400, marked on row 192 with ticks up to row 182; the worst
// edge-contrast element 2 + 4, samples 300 .. 350, columns 600 .. 700, on
// row 204 in colour 9.
TEST_F(ScanProfileDrawing, ProfileCurveAndWorstElementMarks)
{
    srp_image();
    EXPECT_EQ(at(80, 0), 240);
    EXPECT_EQ(at(80, 511), 240);
    EXPECT_EQ(at(160, 512), 240);
    EXPECT_EQ(at(160, 1023), 240);
    EXPECT_EQ(at(80, 512), 100);
    EXPECT_EQ(at(160, 1024), 100);

    EXPECT_EQ(at(192, 300), 255);
    EXPECT_EQ(at(192, 350), 255);
    EXPECT_EQ(at(192, 400), 255);
    EXPECT_EQ(at(182, 300), 255);
    EXPECT_EQ(at(182, 400), 255);
    EXPECT_EQ(at(181, 300), 100);
    EXPECT_EQ(at(191, 350), 100);
    EXPECT_EQ(at(192, 299), 100);
    EXPECT_EQ(at(192, 401), 100);

    EXPECT_EQ(at(204, 600), 9);
    EXPECT_EQ(at(204, 700), 9);
    EXPECT_EQ(at(194, 700), 9);
    EXPECT_EQ(at(193, 700), 100);
    EXPECT_EQ(at(204, 701), 100);
}

// An element beyond the line's elements, or none, is not marked.
TEST_F(ScanProfileDrawing, NoMarkForAnElementOutsideTheLine)
{
    worst_defect_element = 8;
    worst_ec_element = -1;
    srp_image();
    for (int c = 0; c < kWidth; ++c) {
        EXPECT_EQ(at(192, c), 100) << c;
        EXPECT_EQ(at(204, c), 100) << c;
    }
}

// 256 samples, 200 for the first 128 and 0 after: column c shows sample
// c / 4, the curve stands on row 110 (200 at row 110 - 78 = 32); the same
// elements now span 4 columns a sample: the worst-defect element 600 .. 800
// on row 122. The undecoded-scan record takes the width once.
TEST_F(ScanProfileDrawing, ResultScreenProfile)
{
    char samples[256];
    for (int i = 0; i < 256; ++i)
        samples[i] = static_cast<char>(i < 128 ? 200 : 0);
    show_SRP_on_screen(samples, 256);
    EXPECT_EQ(at(32, 0), 240);
    EXPECT_EQ(at(32, 511), 240);
    EXPECT_EQ(at(110, 512), 240);
    EXPECT_EQ(at(122, 600), 255);
    EXPECT_EQ(at(122, 800), 255);
    EXPECT_EQ(at(112, 800), 255);
    EXPECT_EQ(at(122, 801), 100);
    EXPECT_EQ(no_decode.sample_count, 256);

    show_SRP_on_screen(samples, 100);
    EXPECT_EQ(no_decode.sample_count, 256);
    no_decode.sample_count = 0;
    show_SRP_on_screen(samples, 0);
    EXPECT_EQ(no_decode.sample_count, 1);
}

}  // namespace
