#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "QuilmarkCore/QuilmarkCore.h"
#include "QuilmarkCore/Settings.h"
#include "engine/device/EngineFiles.h"
#include "tests/support/TempDir.h"

namespace {

const double kPi = 3.14159265358979323846;
constexpr int kWidth = 800;
constexpr int kHeight = 600;

class WhiteBalance : public ::testing::Test {
protected:
    void SetUp() override
    {
        op_settings1 = BuiltInSettings();
        currentSystemSetup = &op_settings1;
        imageWidth = kWidth;
        imageHeight = kHeight;
        core = std::make_unique<QuilmarkCore>();
    }
    void TearDown() override { core.reset(); }

    // Applies the correction to a frame of one grey value and gives pixel 0.
    int CorrectedValue(int grey)
    {
        std::vector<unsigned char> frame(kWidth * kHeight, static_cast<unsigned char>(grey));
        EXPECT_EQ(core->ApplyWhiteBalanceCorrection(frame.data(), kWidth, kHeight), 1);
        return frame[0];
    }

    static std::string LegacyGains(uint16_t gain, size_t count)
    {
        std::string bytes;
        for (size_t i = 0; i < count; ++i) {
            bytes.push_back(static_cast<char>(gain & 0xff));
            bytes.push_back(static_cast<char>(gain >> 8));
        }
        return bytes;
    }

    qmtest::TempDir dir;
    std::unique_ptr<QuilmarkCore> core;
    char factors[16] = "advcal1.dat";
    char legacy[16] = "advcal.dat";
};

// Relative light falloff across the field: 1 at the centre, 1 / 1.44 in the
// corners. It repeats with the frame's width and height.
double Vignette(int x, int y)
{
    const double fx = 1.0 + 0.1 * (1.0 + std::cos(2.0 * kPi * x / kWidth));
    const double fy = 1.0 + 0.1 * (1.0 + std::cos(2.0 * kPi * y / kHeight));
    return 1.0 / (fx * fy);
}

TEST_F(WhiteBalance, GainsFromAVignettedWhiteFrameFlattenAGreyCard)
{
    const int black = 10;
    std::vector<unsigned char> dark(kWidth * kHeight, black);
    EXPECT_EQ(core->CalibrateWhiteBalance(dark.data(), false, factors, legacy), black);

    // White frame: 230 levels above black at the centre, with a deterministic
    // noise of up to 2 levels that the low pass must average out.
    std::vector<unsigned char> white(kWidth * kHeight);
    unsigned seed = 1u;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            seed = seed * 1103515245u + 12345u;
            const int noise = static_cast<int>((seed >> 16) % 5) - 2;
            white[y * kWidth + x] = static_cast<unsigned char>(std::lround(black + 230.0 * Vignette(x, y)) + noise);
        }
    ASSERT_EQ(core->CalibrateWhiteBalance(white.data(), true, factors, legacy), black);
    EXPECT_EQ(qmtest::readFile(dir.file("advcal1.dat")).size(), 1052676u);
    EXPECT_EQ(qmtest::readFile(dir.file("advcal.dat")).size(), size_t(kWidth) * kHeight * 2);

    // A grey card 120 levels above black at the centre spreads over 37 levels
    // before the correction.
    std::vector<unsigned char> grey(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            grey[y * kWidth + x] = static_cast<unsigned char>(std::lround(black + 120.0 * Vignette(x, y)));
    ASSERT_EQ(core->ApplyWhiteBalanceCorrection(grey.data(), kWidth, kHeight), 1);

    // The gain asks for 255 x 230 / (p - black), so the card lands at
    // 120 x 255 / 256 = 119.53 above black. The gain map has only the
    // frequencies (0, 1), (1, 0) and (1, 1), inside the filter's radius of 35,
    // and it repeats with the frame, so the periodic filter holds over the
    // whole frame. What remains: the white frame's rounding and noise, at
    // most 2.5 of at least 159 levels, about 0.3 % of 120 after the filter
    // has averaged the noise down (0.4); the card's rounding, 0.5 level times
    // a gain of up to 1.44 (0.72); the gain's rounding to a whole 1/256
    // (0.3); the floor of the shift (1). In all below 2.5 levels.
    const double expected = black + 120.0 * 255.0 / 256.0;
    double worst = 0.0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            worst = std::max(worst, std::fabs(grey[y * kWidth + x] - expected));
    EXPECT_LT(worst, 2.5);
}

TEST_F(WhiteBalance, CalibrationThatCannotWriteItsFilesFails)
{
    std::vector<unsigned char> white(kWidth * kHeight, 200);
    char nowhere[] = "/nonexistent-folder/advcal1.dat";
    EXPECT_LT(core->CalibrateWhiteBalance(white.data(), true, nowhere, legacy), 0);
    // The spectrum was written, the gain file cannot be: a folder has its name.
    char folder[] = ".";
    EXPECT_LT(core->CalibrateWhiteBalance(white.data(), true, factors, folder), 0);
    EXPECT_LT(core->CalibrateWhiteBalance(nullptr, false, factors, legacy), 0);
}

TEST_F(WhiteBalance, OldLayoutSpectrumFileIsConvertedOnce)
{
    qmtest::writeFile(dir.file("advcal1.dat"), LegacyGains(512, size_t(kWidth) * kHeight));
    EXPECT_EQ(core->LoadShadeArrayFromFile(factors, legacy), 1);
    const std::string spectrum = qmtest::readFile(dir.file("advcal1.dat"));
    EXPECT_EQ(spectrum.size(), 1052676u);
    EXPECT_EQ(spectrum.substr(0, 4), std::string("WWB\0", 4));
    EXPECT_EQ(qmtest::readFile(dir.file("advcal.dat")), LegacyGains(512, size_t(kWidth) * kHeight));

    core->SetWhiteBalanceBlackLevel(10);
    EXPECT_EQ(CorrectedValue(100), 190);
    // The converted file now loads as a spectrum (one facade at a time).
    core.reset();
    core = std::make_unique<QuilmarkCore>();
    EXPECT_EQ(core->LoadAdvancedFiles(), 1);
}

TEST_F(WhiteBalance, OldLayoutFileThatCannotBeConvertedFailsWithoutChange)
{
    // Short: fewer gains than the frame has pixels.
    qmtest::writeFile(dir.file("advcal1.dat"), LegacyGains(512, 1000));
    EXPECT_EQ(core->LoadShadeArrayFromFile(factors, legacy), 0);
    EXPECT_EQ(qmtest::readFile(dir.file("advcal1.dat")).size(), 2000u);
    EXPECT_FALSE(qmtest::fileExists(dir.file("advcal.dat")));

    // Whole, but the gain file cannot be rewritten: reported, not retried.
    qmtest::writeFile(dir.file("advcal1.dat"), LegacyGains(512, size_t(kWidth) * kHeight));
    char folder[] = ".";
    EXPECT_EQ(core->LoadShadeArrayFromFile(factors, folder), 0);
    // The spectrum was converted before the failure, so a later load reads it.
    EXPECT_EQ(qmtest::readFile(dir.file("advcal1.dat")).substr(0, 3), "WWB");
    EXPECT_EQ(core->LoadShadeArrayFromFile(factors, legacy), 1);
}

TEST_F(WhiteBalance, MissingOrForeignFileLoadsNothingAndLeavesFramesAlone)
{
    EXPECT_EQ(core->LoadAdvancedFiles(), 0);
    std::vector<unsigned char> frame(kWidth * kHeight, 100);
    EXPECT_EQ(core->ApplyWhiteBalanceCorrection(frame.data(), kWidth, kHeight), 0);
    EXPECT_EQ(frame[0], 100);
    // One attempt per facade: a file that appears later is not read.
    qmtest::writeFile(dir.file("advcal1.dat"), LegacyGains(512, size_t(kWidth) * kHeight));
    EXPECT_NE(core->LoadAdvancedFiles(), 0);
    EXPECT_EQ(core->ApplyWhiteBalanceCorrection(frame.data(), kWidth, kHeight), 0);
}

// The spectrum file is read through the engine's file layer: a FIFO under
// its name is refused at once (it used to hold the application at start),
// and a link leading out of the folder is never read.
TEST_F(WhiteBalance, AFifoOrAnOutsideLinkAsSpectrumFileIsRefused)
{
    qmtest::TempDir outside;
    qmtest::writeFile(outside.file("gains.dat"), LegacyGains(512, size_t(kWidth) * kHeight));
    {
        qmtest::TempDir work;
        ASSERT_EQ(mkfifo(work.file("advcal1.dat").c_str(), 0600), 0);
        testing::internal::CaptureStderr();
        EXPECT_EQ(core->LoadAdvancedFiles(), 0);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("\"advcal1.dat\" refused: it is a FIFO"), std::string::npos) << err;
    }
    // One facade at a time.
    core.reset();
    core = std::make_unique<QuilmarkCore>();
    qmtest::TempDir work;
    ASSERT_EQ(symlink(outside.file("gains.dat").c_str(), work.file("advcal1.dat").c_str()), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(core->LoadShadeArrayFromFile(factors, legacy), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("\"advcal1.dat\" refused: it is a link that leads out of the working folder"),
              std::string::npos)
        << err;
    std::vector<unsigned char> frame(kWidth * kHeight, 100);
    EXPECT_EQ(core->ApplyWhiteBalanceCorrection(frame.data(), kWidth, kHeight), 0);
    EXPECT_EQ(qmtest::readFile(outside.file("gains.dat")), LegacyGains(512, size_t(kWidth) * kHeight));
}

// A calibration whose files cannot be saved keeps the last good files whole:
// the new spectrum never replaces the old one half written.
TEST_F(WhiteBalance, ACalibrationThatCannotSaveKeepsTheLastGoodFiles)
{
    std::vector<unsigned char> white(kWidth * kHeight, 200);
    ASSERT_EQ(core->CalibrateWhiteBalance(white.data(), true, factors, legacy), 0);
    const std::string spectrum = qmtest::readFile(dir.file("advcal1.dat"));
    const std::string gains = qmtest::readFile(dir.file("advcal.dat"));
    // The temporary names are held by folders: neither save can complete.
    ASSERT_EQ(mkdir(dir.file("advcal1.dat.tmp").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(dir.file("advcal.dat.tmp").c_str(), 0700), 0);
    std::vector<unsigned char> dimmer(kWidth * kHeight, 120);
    testing::internal::CaptureStderr();
    EXPECT_LT(core->CalibrateWhiteBalance(dimmer.data(), true, factors, legacy), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(qmtest::readFile(dir.file("advcal1.dat")), spectrum);
    EXPECT_EQ(qmtest::readFile(dir.file("advcal.dat")), gains);
    forget_unwritten_engine_files();
}

TEST_F(WhiteBalance, SpectrumOfAnotherVersionKeepsTheLoadedGains)
{
    std::vector<unsigned char> dark(kWidth * kHeight, 0);
    ASSERT_EQ(core->CalibrateWhiteBalance(dark.data(), false, factors, legacy), 0);
    std::vector<unsigned char> white(kWidth * kHeight, 200);
    ASSERT_EQ(core->CalibrateWhiteBalance(white.data(), true, factors, legacy), 0);
    // A flat white frame asks for 255 everywhere: 100 x 255 / 256 = 99.6.
    EXPECT_EQ(CorrectedValue(100), 99);

    std::string bytes = qmtest::readFile(dir.file("advcal1.dat"));
    bytes[3] = 1;
    qmtest::writeFile(dir.file("advcal1.dat"), bytes);
    EXPECT_EQ(core->LoadShadeArrayFromFile(factors, legacy), 0);
    EXPECT_EQ(CorrectedValue(100), 99);
}

TEST_F(WhiteBalance, LazyLoadReadsTheSpectrumOnTheFirstCorrection)
{
    std::vector<unsigned char> white(kWidth * kHeight, 200);
    ASSERT_EQ(core->CalibrateWhiteBalance(white.data(), true, factors, legacy), 0);
    // A new facade (one at a time) has loaded nothing until it corrects.
    core.reset();
    core = std::make_unique<QuilmarkCore>();
    core->SetWhiteBalanceBlackLevel(0);
    EXPECT_EQ(CorrectedValue(100), 99);
    EXPECT_EQ(CorrectedValue(255), 254);
}

} // namespace
