#include "engine/linear/ScanLineCreator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/EngineStartup.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/MemoryBank.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/QuilmarkCore.h"
#include "QuilmarkCore/Settings.h"
#include "engine/linear/Code39.h"
#include "engine/linear/CurrentScan.h"
#include "engine/linear/Digitiser.h"
#include "engine/linear/ScanMemory.h"
#include "engine/linear/SymbologyTable.h"
#include "engine/linear/TraditionalMeasures.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"
#include "tests/support/OwnProcess.h"
#include "tests/support/TempDir.h"

namespace {

// ---------------------------------------------------------------------------
// The sampler on a small hand-made camera plane.

constexpr int kSmallWidth = 64;
constexpr int kSmallHeight = 48;

class SamplerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(AllocMemoryBank(), 1);
        op_settings1 = BuiltInSettings();
        op_settings1.SetCamera(1);
        currentSystemSetup = &op_settings1;
        imageWidth = kSmallWidth;
        imageHeight = kSmallHeight;
        bmp = new Bitmapfile(kSmallWidth, kSmallHeight);
        ASSERT_EQ(bmp->GetStatus(), 1);
        for (int r = 0; r < kSmallHeight; ++r)
            for (int c = 0; c < kSmallWidth; ++c) camera_rows[r][c] = static_cast<unsigned char>(100 + c);
        scanStart = 0;
        scanStop = kSmallHeight;
        scanline = Aline{0.0f, 0.0f, XFROMY};
        flip_scan_dir = 0;
        InitScanLineCreator(0);
        // The noise tables are read once per process; each test brings its own.
        scanLineCreator->xTableLoaded = 0;
        scanLineCreator->yTableLoaded = 0;
    }

    void TearDown() override {
        delete bmp;
        bmp = nullptr;
        CleanUpMemoryBank();
    }

    static void Uniform(unsigned char grey) {
        for (int r = 0; r < kSmallHeight; ++r)
            for (int c = 0; c < kSmallWidth; ++c) camera_rows[r][c] = grey;
    }

    qmtest::TempDir dir;
};

TEST_F(SamplerTest, OneSamplePerPixelReadsTheRowBetweenItsGuards) {
    EXPECT_EQ(GetLastUsedSamplesPerPixel(), 1);
    ASSERT_EQ(get_camera_samples(10, 5, 25, 0, 1), unsigned(25 - 5 + 64));
    EXPECT_EQ(sample_len, 84u);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(real_samples[32 + i], 105 + i) << i;
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(real_samples[i], 105) << i;
        EXPECT_EQ(real_samples[52 + i], 124) << i;
    }
    EXPECT_FLOAT_EQ(scanline.intercept, 10.0f);
    EXPECT_EQ(scanline.type, XFROMY);
    EXPECT_EQ(this_scan_dir, 1);  // ForwardSos of the built-in record
}

TEST_F(SamplerTest, FourSamplesPerPixelAverageThroughTheAperture) {
    Uniform(150);
    SetScanAperture(1.5f, 0.0f);
    FillWeightsArray();
    ASSERT_EQ(get_camera_samples(20, 10, 30, 0, 4), unsigned(4 * 20 + 64));
    EXPECT_EQ(GetLastUsedSamplesPerPixel(), 4);
    for (int i = 0; i < 80; ++i) EXPECT_EQ(real_samples[32 + i], 150) << i;
    EXPECT_DOUBLE_EQ(GetMilsPerSample(), op_settings1.MilFactor() / (4.0 * 520.0));
}

TEST_F(SamplerTest, TheApertureRenormalisesOverThePixelsInsideTheImage) {
    Uniform(150);
    SetScanAperture(2.0f, 0.0f);
    FillWeightsArray();
    // The disc hangs over the top edge of the image on row 0.
    ASSERT_GT(get_camera_samples(0, 10, 20, 0, 4), 0u);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(real_samples[32 + i], 150) << i;
}

TEST_F(SamplerTest, ApertureAveragesFollowTheSubPixelPosition) {
    // Columns 0..31 dark, 32.. light: the averages rise across the edge and
    // are symmetric about it.
    for (int r = 0; r < kSmallHeight; ++r)
        for (int c = 0; c < kSmallWidth; ++c) camera_rows[r][c] = c < 32 ? 20 : 220;
    SetScanAperture(1.0f, 0.0f);
    FillWeightsArray();
    ASSERT_GT(get_camera_samples(20, 20, 44, 0, 4), 0u);
    // Sample k of the line sits at column 19 + (k + 1) / 4; column 32.0 is
    // the edge itself.
    const int atEdge = 32 + (32 - 19) * 4 - 1;
    EXPECT_NEAR(real_samples[atEdge], 120, 2);
    for (int k = 1; k < 8; ++k) EXPECT_LE(real_samples[atEdge - k], real_samples[atEdge - k + 1]) << k;
    EXPECT_NEAR(real_samples[atEdge - 2] + real_samples[atEdge + 2], 240, 3);
    EXPECT_EQ(real_samples[atEdge - 12], 20);
    EXPECT_EQ(real_samples[atEdge + 12], 220);
}

TEST_F(SamplerTest, ATiltedLineSamplesTheRowsItCrosses) {
    // Grey 4 x row: the disc's mean over a ramp is the ramp at its centre,
    // so every sample of a line rising 0.3 rows a column gives its row, to
    // the quarter-pixel phase (half a grey) and the truncated mean (one).
    for (int r = 0; r < kSmallHeight; ++r)
        for (int c = 0; c < kSmallWidth; ++c) camera_rows[r][c] = static_cast<unsigned char>(4 * r);
    SetScanAperture(1.0f, 0.0f);
    FillWeightsArray();
    scanline = Aline{0.0f, 0.3f, XFROMY};
    ASSERT_EQ(get_cam_samples(10, 0, kSmallHeight, 10, 10, 50, 1, 4), unsigned(4 * 40 + 64));
    for (int k = 0; k < 4 * 40; ++k) {
        // Sample k lies at column 9 + (k + 1) / 4, on row 10 + 0.3 (column - 10).
        const double row = 10.0 + 0.3 * ((k + 1) / 4.0 - 1.0);
        EXPECT_NEAR(real_samples[32 + k], 4.0 * row, 1.5) << k;
    }
}

TEST_F(SamplerTest, TheApertureMeanIsTruncated) {
    // Columns 0..31 at 150, 32.. at 151: the disc centred on the edge between
    // them weighs both halves alike, a mean of exactly 150.5, stored as 150.
    for (int r = 0; r < kSmallHeight; ++r)
        for (int c = 0; c < kSmallWidth; ++c) camera_rows[r][c] = c < 32 ? 150 : 151;
    SetScanAperture(1.0f, 0.0f);
    FillWeightsArray();
    ASSERT_GT(get_camera_samples(20, 20, 44, 0, 4), 0u);
    const int atEdge = 32 + (32 - 19) * 4 - 1;
    EXPECT_EQ(real_samples[atEdge], 150);
    EXPECT_EQ(real_samples[atEdge - 12], 150);
    EXPECT_EQ(real_samples[atEdge + 12], 151);
}

TEST_F(SamplerTest, NegativeModeMirrorsAboutTheCalibratedLevels) {
    op_settings1.SetNegativeMode(1);
    op_settings1.SetV0(2);
    op_settings1.SetV1(204);
    camera_rows[5][10] = 200;
    camera_rows[5][11] = 250;
    ASSERT_GT(get_camera_samples(5, 10, 12, 0, 1), 0u);
    EXPECT_EQ(real_samples[32], 6);
    EXPECT_EQ(real_samples[33], 0);
}

TEST_F(SamplerTest, LaserModeFourWidensTheApertureAndLeavesTheSamples) {
    op_settings1.SetLaserSimulationMode(4);
    op_settings1.SetV0(10);
    op_settings1.SetV1(200);
    qmtest::writeFile(dir.file("lemx.dat"), "5.0\n-3.5\n2.25\n");
    SetScanAperture(1.5f, 0.0f);
    EXPECT_FLOAT_EQ(scanLineCreator->radius, 1.6f);
    ASSERT_GT(get_camera_samples(10, 5, 25, 0, 1), 0u);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(real_samples[32 + i], 105 + i) << i;
    EXPECT_EQ(scanLineCreator->xTableLoaded, 1);
}

TEST_F(SamplerTest, LaserNoiseScalesTheSamplesAroundBlack) {
    op_settings1.SetLaserSimulationMode(2);  // noise gain 1, gain 1.375
    op_settings1.SetV0(10);
    op_settings1.SetV1(200);
    Uniform(110);
    qmtest::writeFile(dir.file("lemx.dat"), "0\n0\n0\n");
    ASSERT_GT(get_camera_samples(10, 5, 7, 0, 1), 0u);
    // (110 - 10) x 1.375 + 10
    EXPECT_EQ(real_samples[32], 147);
}

TEST_F(SamplerTest, AMissingNoiseTableLeavesTheSamplesUnchanged) {
    op_settings1.SetLaserSimulationMode(2);
    ASSERT_GT(get_camera_samples(10, 5, 25, 0, 1), 0u);
    EXPECT_EQ(scanLineCreator->xTableLoaded, 0);
    EXPECT_EQ(real_samples[32], 105);
}

TEST_F(SamplerTest, LadderLinesRunUpAColumnFromTheEndRow) {
    op_settings1.SetCamera(1 | 4);
    for (int r = 0; r < kSmallHeight; ++r)
        for (int c = 0; c < kSmallWidth; ++c) camera_rows[r][c] = static_cast<unsigned char>(r);
    scanStop = kSmallWidth;
    ASSERT_EQ(get_camera_samples(7, 10, 20, 0, 1), unsigned(10 + 64));
    for (int i = 0; i < 10; ++i) EXPECT_EQ(real_samples[32 + i], 19 - i) << i;
}

TEST_F(SamplerTest, ALineOutsideTheScanRangeHasNoSamples) {
    scanStop = 5;
    EXPECT_EQ(get_camera_samples(10, 5, 25, 0, 1), 0u);
    EXPECT_EQ(sample_len, 0u);
}

// ---------------------------------------------------------------------------
// Rendered Code 39 frames through the sampler, the digitiser and the
// dispatcher, on an engine started as the application starts it.

constexpr int kWidth = 1280;
constexpr int kHeight = 960;

struct FrameCase {
    double pixelsPerModule;
    double angle;
    int samplesPerPixel;
};

class RenderedCode39Test : public ::testing::TestWithParam<FrameCase> {
protected:
    // The engine starts once per process: the steps run in a process of
    // their own, on an engine started there.
    template <typename Steps>
    void withEngine(Steps steps) {
        qmtest::inOwnProcess([&] {
            // Slots filled by other tests of this binary would make the install fail.
            std::memset(symbologies, 0, sizeof symbologies);
            op_settings1 = BuiltInSettings();
            core.reset(new QuilmarkCore());
            ASSERT_EQ(core->InitQuilmark(kHeight, kWidth), ENGINE_START_OK);
            op_settings1.SetCamera(1);
            op_settings1.SetMilFactor(2080);
            currentSystemSetup = &op_settings1;
            set_this_traditional(qm.primary_accum);
            steps();
            core.reset();
        });
    }

    void Show(const qmtest::Symbol &symbol, const FrameCase &c) {
        qmtest::FrameSpec spec;
        spec.width = kWidth;
        spec.height = kHeight;
        spec.pixelsPerModule = c.pixelsPerModule;
        spec.angleDeg = c.angle;
        spec.blurSigma = 0.8;
        spec.noiseSigma = 2.0;
        spec.noiseSeed = 7;
        const qmtest::Frame frame = qmtest::renderFrame(symbol, spec);
        ASSERT_EQ(core->PrepareCameraImage(frame.pixels.data(), kHeight, kWidth), 1);
    }

    // One scan line across the middle of the frame, decoded as the linear
    // search pass does; "" when nothing decoded.
    static std::string DecodeRow(int row, const FrameCase &c) {
        const int left = 8;
        const int right = kWidth - 8;
        scanStart = 0;
        scanStop = kHeight;
        InitScanLineCreator(0);
        SetScanAperture(float(0.4 * c.pixelsPerModule), 0.0f);
        FillWeightsArray();
        if (get_camera_samples(row, left, right, 0, c.samplesPerPixel) == 0)
            return "no samples";
        data_len = static_cast<uint16_t>(prepare_camera_scan(1, left, right, 0));
        decode_init_new_symbol();
        init_decode_new_symbol();
        only_decode_this_symbology = -1;
        if (do_scan() == 0)
            return "";
        return std::string(reinterpret_cast<const char *>(decode_data), num_chars);
    }

    static qmtest::Symbol Code39(const std::string &text) {
        qmtest::SymbolSpec spec;
        spec.symbology = BARCODE_CODE39;
        spec.data = text;
        spec.height = 40;
        return qmtest::encodeSymbol(spec);
    }

    qmtest::TempDir dir;
    std::unique_ptr<QuilmarkCore> core;
};

class RenderedCode39Decode : public RenderedCode39Test {};

TEST_P(RenderedCode39Decode, DecodesToTheEncodedText) {
    withEngine([&] {
        const FrameCase c = GetParam();
        Show(Code39("CODE-39"), c);
        const int rows[] = {kHeight / 2 - 20, kHeight / 2, kHeight / 2 + 20};
        for (int row : rows) {
            EXPECT_EQ(DecodeRow(row, c), "*CODE-39*") << "row " << row;
            EXPECT_EQ(direct, c.angle == 180 ? 1 : 0);
            EXPECT_EQ(symbology_decoded, SYMBOLOGY_C39);
        }
    });
}

std::string CaseName(const ::testing::TestParamInfo<FrameCase> &info) {
    return "X" + std::to_string(int(info.param.pixelsPerModule)) + "px" + std::to_string(int(info.param.angle)) +
           "deg" + std::to_string(info.param.samplesPerPixel) + "spp";
}

INSTANTIATE_TEST_SUITE_P(
    Frames, RenderedCode39Decode,
    ::testing::Values(FrameCase{2, 0, 4}, FrameCase{2, 180, 4}, FrameCase{3, 0, 4}, FrameCase{3, 180, 4},
                      FrameCase{4, 0, 4}, FrameCase{4, 180, 4}, FrameCase{5, 0, 4}, FrameCase{5, 180, 4},
                      FrameCase{6, 0, 4}, FrameCase{6, 180, 4}, FrameCase{8, 0, 4}, FrameCase{8, 180, 4},
                      FrameCase{3, 0, 1}, FrameCase{3, 180, 1}, FrameCase{8, 0, 1}, FrameCase{8, 180, 1}),
    CaseName);

// A Code 39 symbol followed by its link character: the "T" of a Code 39
// symbol, standing off from the stop by a quiet zone of five modules.
class RenderedTlc39 : public RenderedCode39Test {};

TEST_P(RenderedTlc39, ATrailingTGivesTlc39) {
    withEngine([&] {
        const FrameCase c = GetParam();
        qmtest::Symbol t = Code39("T");
        // Keep the middle character: modules 13 to 25 of "*T*".
        qmtest::Symbol link;
        link.width = 12;
        link.height = t.height;
        for (qmtest::Shape s : t.shapes) {
            if (s.light || s.x < 13 || s.x >= 25)
                continue;
            s.x -= 13;
            link.shapes.push_back(s);
        }
        ASSERT_EQ(link.shapes.size(), 5u);
        Show(qmtest::joinSideBySide(Code39("ABC"), link, 5), c);
        EXPECT_EQ(DecodeRow(kHeight / 2, c), "*ABC*T");
        EXPECT_EQ(tlc39_symbol, 1);
        EXPECT_STREQ(show_symbology_name(SYMBOLOGY_C39, 1), "TLC39");
    });
}

INSTANTIATE_TEST_SUITE_P(Frames, RenderedTlc39, ::testing::Values(FrameCase{4, 0, 4}, FrameCase{4, 180, 4}),
                         CaseName);

}  // namespace
