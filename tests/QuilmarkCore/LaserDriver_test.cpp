// The laser driver through the facade, as a laser head used it: scans stored
// one by one, then one verification over them. Each test starts the engine
// in a process of its own.

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>

#include "QuilmarkCore/LaserVerify.h"
#include "QuilmarkCore/Quilmark.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/ScanMemory.h"
#include "engine/stacked/MultiScanStore.h"
#include "tests/QuilmarkCore/VerifyFixture.h"

namespace {

using qmtest::VerifyTest;

constexpr unsigned kScanLength = 2048;
constexpr int kScans = 20;

class LaserTest : public VerifyTest {
protected:
    // Scans across the middle of a Code 39 symbol, 8 samples a module, read
    // forward, as a laser head delivered them.
    static void storeScans(bool withSymbol, bool lightOnDark = false)
    {
        qmtest::FrameSpec spec;
        spec.lightOnDark = lightOnDark;
        spec.width = int(kScanLength);
        spec.height = 64;
        spec.pixelsPerModule = 8;
        const qmtest::Frame frame = qmtest::renderFrame(code39(), spec);
        for (int i = 0; i < kScans; ++i) {
            ASSERT_NE(image_scans[i], nullptr);
            if (withSymbol)
                std::memcpy(image_scans[i], frame.pixels.data() + size_t(22 + i) * kScanLength, kScanLength);
            else
                std::memset(image_scans[i], 200, kScanLength);
            image_scans[i][kScanLength - 1] |= 1;
            scan_len[i] = int(kScanLength);
            scan_trim[i] = 0;
        }
    }

    void verifyLaser()
    {
        QuilmarkSystemSettings &system = *core->settingsHolder->systemSettings;
        system.SetSystemCenter(kScanLength / 2);
        system.SetSystemMid_Zone(600);
        system.SetSystemCamera(0);
        core->SetQuilmarkSettings(1);
        core->SetVerifyDateTime("01/01/2024", "12:00:00");
        core->InitLaserNewDecode();
        for (int i = 0; i < kScans; ++i)
            core->AnalyzeCapturedScan(i, 0);
        ASSERT_EQ(the_image->line_count, kScans);
        core->InitializeReport();
        core->ResetSymbolDecodeInfoList(1);
        core->VerifySymbol(true, kScans, 0, 0, 0, 0, 0, 0, false, 1, 1);
        core->AddVerificationResultsToReport();
        core->FinalizeReport();
    }
};

TEST_F(LaserTest, StoredScansOfACode39Decode)
{
    inEngineProcess([&] {
        storeScans(true);
        verifyLaser();
        ASSERT_EQ(core->Decoded1D(), 1);
        EXPECT_EQ(qm.primary_accum->symbology, 5);
        EXPECT_STREQ(qm.primary_accum->average_profile.decoded_data, "*CODE39*");
        EXPECT_EQ(core->GetSymbolSymbology(0), 3u);
        const std::string report = qmtest::readFile("report.xml");
        EXPECT_NE(report.find("<SymbologyType>C39</SymbologyType>"), std::string::npos);
        EXPECT_NE(report.find("KkNPREUzOSo="), std::string::npos);  // "*CODE39*", no terminator
    });
}

// The laser driver takes the verification time as it starts, as the camera
// drivers do: a stale time of an earlier verification is replaced.
TEST_F(LaserTest, TheVerificationTimeIsTakenAtTheStart)
{
    inEngineProcess([&] {
        storeScans(true);
        std::tm stale{};
        stale.tm_year = 99;
        stale.tm_mday = 1;
        verify_time = &stale;
        const std::time_t before = std::time(nullptr);
        verifyLaser();
        ASSERT_NE(verify_time, &stale);
        ASSERT_NE(verify_time, nullptr);
        std::tm taken = *verify_time;
        const std::time_t at = std::mktime(&taken);
        EXPECT_GE(at, before);
        EXPECT_LE(at, std::time(nullptr));
        verify_time = nullptr;
    });
}

TEST_F(LaserTest, StoredScansWithoutASymbolStillLeaveTheReport)
{
    inEngineProcess([&] {
        storeScans(false);
        verifyLaser();
        EXPECT_EQ(core->Decoded1D(), 0);
        // The failure report goes to the printer file all the same.
        EXPECT_NE(qmtest::readFile("print.txt").find("Brenwix Quilmark"), std::string::npos);
        const std::string report = qmtest::readFile("report.xml");
        EXPECT_NE(report.find("<VerificationReport>"), std::string::npos);
        EXPECT_EQ(report.find("<SymbologyType>C39"), std::string::npos);
    });
}

// The laser pass reads its stored scans unhindered; cancelled before it
// starts, it reads nothing and writes the undecoded report of the abort, in
// the receipt and in report.xml, not the linear report of the pass it gave
// up.
TEST_F(LaserTest, ACancelledVerificationReportsTheAbort)
{
    inEngineProcess([&] {
        for (const bool cancelled : {false, true}) {
            SCOPED_TRACE(cancelled);
            storeScans(true);
            abort_verification = cancelled ? 1 : 0;
            verifyLaser();
            EXPECT_EQ(core->Decoded1D(), cancelled ? 0 : 1);
            const std::string receipt = qmtest::readFile("print.txt");
            EXPECT_EQ(receipt.find("Symbology: Verification Aborted") != std::string::npos, cancelled) << receipt;
            EXPECT_EQ(receipt.find("Symbology: NO DECODE"), std::string::npos) << receipt;
            const std::string report = qmtest::readFile("report.xml");
            EXPECT_EQ(report.find("<SymbologyType>Verification Aborted</SymbologyType>") != std::string::npos,
                      cancelled);
        }
        abort_verification = 0;
    });
}

// Light bars on a dark ground, read as a negative symbol: each scan is
// mirrored once, as it is analysed, and read so by the verification, also
// when the automatic spot digitises the scans again.
TEST_F(LaserTest, ANegativeSymbolIsReadFromItsMirroredScans)
{
    for (const int spot : {6, 0x80 | 6}) {
        SCOPED_TRACE(spot);
        inEngineProcess([&] {
            storeScans(true, true);
            core->settingsHolder->contextSettings1->SetContextNegativeMode(1);
            core->settingsHolder->contextSettings1->SetContextSpotSize(static_cast<uint8_t>(spot));
            verifyLaser();
            ASSERT_EQ(core->Decoded1D(), 1);
            EXPECT_EQ(qm.primary_accum->symbology, 5);
            EXPECT_STREQ(qm.primary_accum->average_profile.decoded_data, "*CODE39*");
            EXPECT_EQ(the_image->line_count, kScans);
        });
    }
}

// The linear road alone over a camera frame, as the calibration with a linear
// card uses it.
class OnlyLinearTest : public VerifyTest {
protected:
    int verifyOnlyLinear(const qmtest::Frame &frame, int aperture)
    {
        core->settingsHolder->contextSettings1->SetContextImageAperture(aperture);
        core->SetQuilmarkSettings(1);
        EXPECT_EQ(core->PrepareCameraImage(frame.pixels.data(), 960, 1280), 1);
        return VerifyOnlyLinear(&qm, 0, 0, 0, 1279);
    }
};

TEST_F(OnlyLinearTest, ACode39FrameDecodesWithoutAReport)
{
    inEngineProcess([&] {
        qmtest::FrameSpec spec;
        spec.pixelsPerModule = 6;
        EXPECT_EQ(verifyOnlyLinear(qmtest::renderFrame(code39(), spec), 60), 1);
        EXPECT_EQ(qm.aperture, 60);
        EXPECT_EQ(qm.primary_accum->symbology, 5);
        EXPECT_STREQ(qm.primary_accum->average_profile.decoded_data, "*CODE39*");
        EXPECT_FALSE(qmtest::fileExists("report.xml"));
    });
}

TEST_F(OnlyLinearTest, AnAutomaticApertureMeasuresWithThirtyAndStaysAutomatic)
{
    inEngineProcess([&] {
        qmtest::FrameSpec spec;
        spec.pixelsPerModule = 6;
        EXPECT_EQ(verifyOnlyLinear(qmtest::renderFrame(code39(), spec), 0x800 | 60), 1);
        EXPECT_EQ(qm.aperture, 30);
        EXPECT_EQ(QuilmarkCore::GetCurrentSettings()->ImageAperture(), 0x800 | 60);
    });
}

TEST_F(OnlyLinearTest, ANegativeSymbolIsReadFromItsMirroredLines)
{
    inEngineProcess([&] {
        qmtest::FrameSpec spec;
        spec.pixelsPerModule = 6;
        spec.lightOnDark = true;
        core->settingsHolder->contextSettings1->SetContextNegativeMode(1);
        EXPECT_EQ(verifyOnlyLinear(qmtest::renderFrame(code39(), spec), 60), 1);
        EXPECT_EQ(qm.primary_accum->symbology, 5);
        EXPECT_STREQ(qm.primary_accum->average_profile.decoded_data, "*CODE39*");
    });
}

TEST_F(OnlyLinearTest, ABlankFrameDecodesNothing)
{
    inEngineProcess([&] {
        EXPECT_EQ(verifyOnlyLinear(blank(), 60), 0);
        EXPECT_EQ(qm.primary_accum->symbology, 0);
    });
}

}  // namespace
