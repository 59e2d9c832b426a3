#include "engine/device/WhiteBalance.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/device/EngineFiles.h"
#include "tests/support/TempDir.h"

namespace {

using FFTToolsCore::FastFourierTransform2D;
using FFTToolsCore::frequencyInformation;
using FFTToolsCore::GRID_SIZE;
using FFTToolsCore::WBHelper;

TEST(ShadeCorrect, StretchesFromTheBlackLevelAndClampsTo254)
{
    struct Row {
        int in, black, gain, out;
    } const rows[] = {
        {100, 10, 512, 190}, {200, 10, 512, 254}, {0, 10, 512, 0},  {5, 10, 512, 0},
        {255, 10, 256, 254}, {254, 10, 256, 254}, {3, 10, 256, 3},  {128, 0, 256, 128},
        // (7 - 10) x 300 = -900, floor of -900 / 256 is -4: 10 - 4 = 6.
        {7, 10, 300, 6},     {100, 0, 255, 99},   {0, 0, 1020, 0},  {60, 0, 1020, 239},
    };
    for (const Row& r : rows)
        EXPECT_EQ(FFTToolsCore::ShadeCorrect(static_cast<unsigned char>(r.in), r.black, r.gain), r.out)
            << r.in << " " << r.black << " " << r.gain;
}

TEST(WhiteBalanceFFT, ForwardOfOneFrequencyThenInverseRestores)
{
    const float pi = 3.14159265f;
    std::vector<float> re(64), im(64);
    for (int t = 0; t < 64; ++t) {
        re[t] = 2.0f * std::cos(2.0f * pi * 3 * t / 64);
        im[t] = 2.0f * std::sin(2.0f * pi * 3 * t / 64);
    }
    const std::vector<float> re0 = re, im0 = im;
    EXPECT_EQ(FastFourierTransform2D::FFT(1, 6, re.data(), im.data()), 1);
    for (int k = 0; k < 64; ++k) {
        EXPECT_NEAR(re[k], k == 3 ? 2.0f : 0.0f, 1e-5) << k;
        EXPECT_NEAR(im[k], 0.0f, 1e-5) << k;
    }
    EXPECT_EQ(FastFourierTransform2D::FFT(0, 6, re.data(), im.data()), 1);
    for (int t = 0; t < 64; ++t) {
        EXPECT_NEAR(re[t], re0[t], 1e-5) << t;
        EXPECT_NEAR(im[t], im0[t], 1e-5) << t;
    }
}

TEST(WhiteBalanceFFT, GridSizeOtherThanAPowerOfTwoIsRefusedUntouched)
{
    for (auto& row : frequencyInformation)
        for (auto& c : row)
            c = {3.0f, 1.0f};
    EXPECT_EQ(FastFourierTransform2D::FFT2D(frequencyInformation, 512, 300, 1), 0);
    EXPECT_EQ(FastFourierTransform2D::FFT2D(frequencyInformation, 100, 512, 1), 0);
    EXPECT_EQ(FastFourierTransform2D::FFT2D(frequencyInformation, 1024, 512, 1), 0);
    EXPECT_EQ(frequencyInformation[0][0].real, 3.0f);
    EXPECT_EQ(frequencyInformation[511][511].imag, 1.0f);
    EXPECT_EQ(frequencyInformation[7][300].real, 3.0f);
}

TEST(WhiteBalanceFFT, InterpolationMapsTheFrameCornersOntoTheGridCorners)
{
    for (int r = 0; r < GRID_SIZE; ++r)
        for (int c = 0; c < GRID_SIZE; ++c)
            frequencyInformation[r][c] = {static_cast<float>(r + 2 * c), 0.0f};
    // Frame 1023 x 512: column k sits on grid column 511 k / 1022, row j on
    // grid row j.
    EXPECT_EQ(FastFourierTransform2D::GetRealInterpolatedPoint(frequencyInformation, 512, 0, 0, 1023, 512), 0);
    EXPECT_EQ(FastFourierTransform2D::GetRealInterpolatedPoint(frequencyInformation, 512, 511, 1022, 1023, 512),
              511 + 2 * 511);
    // Column 1 is grid column 0.5: 2 x 0.5 = 1, rounded from 1.0 plus row 10.
    EXPECT_EQ(FastFourierTransform2D::GetRealInterpolatedPoint(frequencyInformation, 512, 10, 1, 1023, 512), 11);
}

// The value the spectrum's zero frequency takes: the mean gain of the grid.
float MeanGainOf(const std::vector<unsigned char>& frame, int width, int height, int black)
{
    EXPECT_TRUE(WBHelper::CalculateWBFactors(frame.data(), width, height, black, false));
    return frequencyInformation[0][0].real;
}

TEST(WhiteBalanceFactors, WhitePixelGainsFollowTheirDistanceFromBlack)
{
    // A 512 x 512 frame puts one pixel in each grid cell. Imax 210, black 10:
    // a pixel at 60 lies a quarter of the way up (50 x 4 = 200) and gets 1020;
    // one at 61 gets 255 x 200 / 51 = 1000; the maximum gets 255. One pixel
    // at the maximum moves the mean by (255 - g) / 262144.
    struct Row {
        int rest, black;
        float mean;
    } const rows[] = {
        {60, 10, 1020.0f - 765.0f / 262144.0f},
        {61, 10, 1000.0f - 745.0f / 262144.0f},
        {110, 10, 510.0f - 255.0f / 262144.0f},
        {210, 10, 255.0f},
        // A frame darker than its black level asks for the highest gain.
        {5, 250, 1020.0f},
    };
    for (const Row& r : rows) {
        std::vector<unsigned char> frame(512 * 512, static_cast<unsigned char>(r.rest));
        frame[1000] = r.black == 250 ? 6 : 210;
        EXPECT_NEAR(MeanGainOf(frame, 512, 512, r.black), r.mean, 0.01f) << r.rest;
    }
    EXPECT_EQ(WBHelper::FindV0(std::vector<unsigned char>(12, 40).data(), 4, 3), 40);
    EXPECT_EQ(WBHelper::FindV0(nullptr, 0, 0), 255);
}

TEST(WhiteBalanceFactors, LowPassClearsHighFrequenciesOutsideTheAxes)
{
    // A checkerboard of gains 200 and 300: all its energy is at (256, 256),
    // beyond the radius of 35, so only the mean of 250 remains.
    std::vector<uint16_t> gains(512 * 512);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x)
            gains[y * 512 + x] = ((x + y) & 1) ? 300 : 200;
    EXPECT_TRUE(WBHelper::CalculateWBFactors(gains.data(), 512, 512, 0, true));
    EXPECT_NEAR(frequencyInformation[0][0].real, 250.0f, 1e-3f);
    EXPECT_NEAR(frequencyInformation[256][256].real, 0.0f, 1e-6f);
    // Stripes along one axis lie in row 0 of the spectrum and stay.
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x)
            gains[y * 512 + x] = (x & 1) ? 300 : 200;
    EXPECT_TRUE(WBHelper::CalculateWBFactors(gains.data(), 512, 512, 0, true));
    EXPECT_NEAR(frequencyInformation[0][256].real, -50.0f, 1e-3f);
}

TEST(WhiteBalanceFile, ConstantGainRoundTripsThroughTheSpectrumFile)
{
    qmtest::TempDir dir;
    const int width = 640, height = 480;
    std::vector<uint16_t> in(width * height, 333);
    EXPECT_TRUE(WBHelper::CalculateWBFactors(in.data(), width, height, 0, true));
    ASSERT_TRUE(WBHelper::SaveWBFactorsToFile("advcal1.dat"));
    const std::string bytes = qmtest::readFile(dir.file("advcal1.dat"));
    ASSERT_EQ(bytes.size(), 1052676u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("WWB\0", 4));

    for (auto& row : frequencyInformation)
        for (auto& c : row)
            c = {99.0f, 99.0f};
    std::vector<uint16_t> out(width * height, 7);
    std::FILE* file = std::fopen("advcal1.dat", "rb");
    ASSERT_NE(file, nullptr);
    std::fseek(file, 3, SEEK_SET);
    const int loaded = WBHelper::ReadWBFactorsFromFile(file, width, height, out.data());
    std::fclose(file);
    ASSERT_EQ(loaded, 1);
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(out[i], 333) << i;
}

TEST(WhiteBalanceFile, OtherVersionOrShortSpectrumLeavesTheGains)
{
    qmtest::TempDir dir;
    std::vector<uint16_t> in(64 * 48, 300);
    EXPECT_TRUE(WBHelper::CalculateWBFactors(in.data(), 64, 48, 0, true));
    ASSERT_TRUE(WBHelper::SaveWBFactorsToFile("advcal1.dat"));
    std::string bytes = qmtest::readFile(dir.file("advcal1.dat"));

    std::string otherVersion = bytes;
    otherVersion[3] = 1;
    const std::string cases[] = {otherVersion, bytes.substr(0, 4 + 257 * 512 * 4), bytes.substr(0, 1052675),
                                 bytes.substr(0, 3)};
    for (const std::string& c : cases) {
        qmtest::writeFile(dir.file("bad.dat"), c);
        std::vector<uint16_t> out(64 * 48, 7);
        std::FILE* file = std::fopen("bad.dat", "rb");
        ASSERT_NE(file, nullptr);
        std::fseek(file, 3, SEEK_SET);
        EXPECT_EQ(WBHelper::ReadWBFactorsFromFile(file, 64, 48, out.data()), 0) << c.size();
        std::fclose(file);
        EXPECT_EQ(out[0], 7);
        EXPECT_EQ(out.back(), 7);
    }
}

TEST(WhiteBalanceFile, LegacyGainsAreTwoLittleEndianBytesEach)
{
    qmtest::TempDir dir;
    const uint16_t gains[] = {256, 1020, 1, 0x1234};
    ASSERT_TRUE(WBHelper::SaveLegacyWBFactorsToFile("advcal.dat", 2, 2, gains));
    EXPECT_EQ(qmtest::readFile(dir.file("advcal.dat")), std::string("\x00\x01\xfc\x03\x01\x00\x34\x12", 8));
    EXPECT_FALSE(WBHelper::SaveLegacyWBFactorsToFile(dir.path().c_str(), 2, 2, gains));
    EXPECT_FALSE(WBHelper::SaveWBFactorsToFile("/nonexistent-folder/advcal1.dat"));
}

// A save goes to a new file renamed over the old one: a link under the name
// is replaced, not written through, and a save that cannot complete keeps
// the last good file (here its temporary name is held by a folder, which
// nobody can write a file into).
TEST(WhiteBalanceFile, SavesReplaceTheFileWholeOrKeepTheLastGoodOne)
{
    qmtest::TempDir outside;
    qmtest::TempDir dir;
    const uint16_t gains[] = {256, 1020, 1, 0x1234};
    qmtest::writeFile(outside.file("kept.dat"), "kept");
    ASSERT_EQ(symlink(outside.file("kept.dat").c_str(), dir.file("advcal.dat").c_str()), 0);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(WBHelper::SaveLegacyWBFactorsToFile("advcal.dat", 2, 2, gains));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(qmtest::readFile(outside.file("kept.dat")), "kept");

    qmtest::writeFile(dir.file("advcal1.dat"), "last good");
    ASSERT_EQ(mkdir(dir.file("advcal1.dat.tmp").c_str(), 0700), 0);
    std::vector<uint16_t> in(64 * 48, 300);
    EXPECT_TRUE(WBHelper::CalculateWBFactors(in.data(), 64, 48, 0, true));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(WBHelper::SaveWBFactorsToFile("advcal1.dat"));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(qmtest::readFile(dir.file("advcal1.dat")), "last good");
    forget_unwritten_engine_files();
}

} // namespace
