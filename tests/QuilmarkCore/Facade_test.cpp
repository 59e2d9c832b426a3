/*
 * Tests how the QuilmarkCore facade affects the engine's global state: the defaults of a new
 * facade, the hook setters, identity and user texts with their length cuts, the report files that
 * PreScan and InitReportFiles open, the SRP manager, and how frames are accepted or refused
 * before, during and after engine start-up. QuilmarkCoreInspector reads private fields that no
 * public call returns, such as the white balance gains and the stored serial and date. Engine
 * start-up can happen only once per process, so the tests that start it run in a child process
 * through EXPECT_EXIT or qmtest::inOwnProcess. The image-object test and the abort test put back
 * the globals they set by hand.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/EngineStartup.h"
#include "QuilmarkCore/MemoryBank.h"
#include "QuilmarkCore/QuilmarkCore.h"
#include "engine/report/PrintableData.h"
#include "tests/support/OwnProcess.h"
#include "tests/support/TempDir.h"

// Reads the facade's private state for the tests.
struct QuilmarkCoreInspector {
    static const QuilmarkCore& of(const std::unique_ptr<QuilmarkCore>& core) { return *core; }
    static const uint16_t* wbGains(const QuilmarkCore& c) { return c.wbGains; }
    static uint8_t wbLoaded(const QuilmarkCore& c) { return c.wbLoaded; }
    static SRPMgr* srpManager(const QuilmarkCore& c) { return c.srpManager; }
    static const char* lastCalibrationDate(const QuilmarkCore& c) { return c.lastCalibrationDate; }
    static const char* unitSerial(const QuilmarkCore& c) { return c.unitSerial; }
    static const UserInformation& userInfo(const QuilmarkCore& c) { return c.userInfo; }
};

namespace {

class Facade : public ::testing::Test {
protected:
    // Each test gets a new facade, and the old one is destroyed before the next test starts.
    void SetUp() override { core = std::make_unique<QuilmarkCore>(); }
    void TearDown() override { core.reset(); }

    const QuilmarkCore& state() { return *core; }

    qmtest::TempDir tmp;
    std::unique_ptr<QuilmarkCore> core;
};

}  // namespace

TEST_F(Facade, FreshFacade)
{
    const uint16_t* gains = QuilmarkCoreInspector::wbGains(state());
    // Every white balance gain starts at 1.
    for (int i = 0; i < WB_GAIN_COUNT; ++i)
        ASSERT_EQ(gains[i], 1) << i;
    EXPECT_EQ(QuilmarkCoreInspector::wbLoaded(state()), 0);
    EXPECT_EQ(QuilmarkCoreInspector::srpManager(state()), nullptr);
    EXPECT_EQ(core->Decoded2D(), 0);
    ASSERT_NE(core->settingsHolder, nullptr);
    ASSERT_NE(inputReportStrings, nullptr);
    EXPECT_STREQ(inputReportStrings[122], "Encodation");
    // Both the ASCII and the Kanji hooks start on the same ASCII handler.
    EXPECT_EQ(processASCIICharacters, FncProcessASCIICharacters);
    EXPECT_EQ(processKanjiCharacters, FncProcessASCIICharacters);
    EXPECT_EQ(captureVideoImage, FncCaptureVideoImage);
    // The default exposure hook returns 0.0 whatever it is asked for.
    EXPECT_EQ(setVideoExposure(5.0), 0.0);
}

TEST_F(Facade, HookSettersReplaceTheHooks)
{
    // lights is static so the lambda needs no capture and converts to a plain function pointer for
    // the hook.
    static int lights = -1;
    core->SetCameraLightsFunc([](int on) { lights = on; });
    setCameraLights(3);
    EXPECT_EQ(lights, 3);
    core->SetExposureVideo([](double ms) { return ms * 2; });
    EXPECT_EQ(setVideoExposure(2.5), 5.0);
    // Passing null installs a null capture hook rather than keeping the old one.
    core->CaptureImage(nullptr);
    EXPECT_EQ(captureVideoImage, nullptr);
}

TEST_F(Facade, IdentityTextsAreCopiedAndCut)
{
    core->SetUnitSerial("QZ-000123");
    core->SetSoftwareVersion("2.4.1");
    EXPECT_STREQ(unitSerialNumber, "QZ-000123");
    EXPECT_STREQ(QuilmarkCoreInspector::unitSerial(state()), "QZ-000123");
    EXPECT_STREQ(unitSoftwareVersion, "2.4.1");

    const std::string longText(40, 'x');
    core->SetUnitSerial(longText.c_str());
    // The serial keeps its first 31 characters.
    EXPECT_EQ(std::string(unitSerialNumber), std::string(31, 'x'));
    core->SetSoftwareVersion(nullptr);
    // A null version clears the stored text to an empty string.
    EXPECT_STREQ(unitSoftwareVersion, "");
}

TEST_F(Facade, LastCalibrationDateKeepsUpToTheSecondColon)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"06/01/2015", "06/01/2015"},
        {"2015-06-01 10:20", "2015-06-01 10:20"},
        {"2015-06-01 10:20:30", "2015-06-01 10:20"},
        {"a:b:c:d", "a:b"},
        {"", ""},
        {"2015-06-01 10:20 and a very long tail:00", "2015-06-01 10:20 and a very lon"},
    };
    // The text is cut at the second colon and then to at most 31 characters. "a:b:c:d" gives
    // "a:b", while in the long case the 31-character limit ends the text at "lon", before its
    // second colon is reached.
    for (const auto& c : cases) {
        std::string caller = c.in;
        core->SetLastCalibrationDate(caller.c_str());
        EXPECT_STREQ(unitLastCalDate, c.out) << c.in;
        EXPECT_STREQ(QuilmarkCoreInspector::lastCalibrationDate(state()), c.out) << c.in;
        // The caller's string is left whole, so the cut is made on the facade's copy.
        EXPECT_EQ(caller, c.in);
    }
}

TEST_F(Facade, UserDataSetsTheOperator)
{
    core->SetUserData("Ann", "Acme", "http://logo", "B7", "J9", "Widget");
    // A non-empty user name turns printVerifiedBy on, and the empty name below turns it off again.
    EXPECT_EQ(printVerifiedBy, 1);
    EXPECT_STREQ(userName, "Ann");
    // info is a reference, so the checks after the later calls see the updated record.
    const UserInformation& info = QuilmarkCoreInspector::userInfo(state());
    EXPECT_STREQ(info.companyName, "Acme");
    EXPECT_STREQ(info.companyLogoUrl, "http://logo");
    EXPECT_STREQ(info.batchNumber, "B7");
    EXPECT_STREQ(info.jobNumber, "J9");
    EXPECT_STREQ(info.productName, "Widget");

    const std::string longName(300, 'n');
    core->SetUserData(longName.c_str(), "", "", "", "", "");
    // The name is cut to 255 characters in both the global and the record.
    EXPECT_EQ(std::string(userName), std::string(255, 'n'));
    EXPECT_EQ(std::string(info.userName), std::string(255, 'n'));

    core->SetUserData("", "Acme", "", "", "", "");
    EXPECT_EQ(printVerifiedBy, 0);
    EXPECT_STREQ(userName, "");
}

TEST_F(Facade, PreScanEmptiesOrAppendsThePrintFile)
{
    const struct {
        int appendA, appendB;
        bool keeps;
    } cases[] = {{0, 0, false}, {1, 0, true}, {0, 1, true}, {1, 1, true}};
    for (const auto& c : cases) {
        // Both files are rewritten each round so every case starts from the same earlier content.
        qmtest::writeFile(tmp.file("print.txt"), "earlier report\n");
        qmtest::writeFile(tmp.file("tsp.dat"), "earlier receipt\n");
        // Either append flag keeps the earlier report; only when both are zero is print.txt
        // emptied.
        core->PreScan(0, c.appendA, c.appendB);
        ASSERT_NE(printerOutFile, nullptr);
        ASSERT_NE(starPrinterFile, nullptr);
        std::fputs("new line\n", printerOutFile);
        // The contents are read only after this call, which also sets both handles to null.
        core->CloseReportFiles();
        EXPECT_EQ(printerOutFile, nullptr);
        EXPECT_EQ(starPrinterFile, nullptr);
        EXPECT_EQ(qmtest::readFile(tmp.file("print.txt")), c.keeps ? "earlier report\nnew line\n" : "new line\n")
            << c.appendA << c.appendB;
        // The receipt file is emptied in every case, whatever the flags are.
        EXPECT_EQ(qmtest::readFile(tmp.file("tsp.dat")), "") << c.appendA << c.appendB;
    }
}

TEST_F(Facade, PreScanSetsTheVerificationState)
{
    core->SetVerifyDateTime("2024-03-05", "14:07:09");
    // These stand for values left over from an earlier verification, which PreScan must reset to
    // 0.
    tiltDegrees = 12;
    numKanjiIndexes = 3;
    core->PreScan(9, 0, 0);
    EXPECT_EQ(selectedLights, 9);
    EXPECT_EQ(tiltDegrees, 0);
    EXPECT_EQ(numKanjiIndexes, 0);
    // The date and time are joined with one space.
    EXPECT_STREQ(timeStamp, "2024-03-05 14:07:09");
    core->CloseReportFiles();
    // The report is read after closing, by which point the stamp must be in the file.
    EXPECT_NE(qmtest::readFile(tmp.file("report.html")).find("2024-03-05 14:07:09"), std::string::npos);
}

TEST_F(Facade, PreScanReportsAReportFileThatCannotBeOpened)
{
    // A folder under the report's name makes opening it fail without removing anything.
    ASSERT_EQ(mkdir(tmp.file("print.txt").c_str(), 0700), 0);
    testing::internal::CaptureStderr();
    core->PreScan(0, 0, 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printerOutFile, nullptr);
    EXPECT_NE(err.find("print.txt"), std::string::npos);
    // The receipt file is opened all the same.
    EXPECT_NE(starPrinterFile, nullptr);
    core->CloseReportFiles();
}

TEST_F(Facade, SerialFileIsEmptiedUnlessAppending)
{
    qmtest::writeFile(tmp.file("serial.txt"), "kept");
    // With either flag set, serial.txt is left as it is; with both zero it is emptied but still
    // exists.
    core->InitReportFiles(1, 0);
    EXPECT_EQ(qmtest::readFile(tmp.file("serial.txt")), "kept");
    core->InitReportFiles(0, 1);
    EXPECT_EQ(qmtest::readFile(tmp.file("serial.txt")), "kept");
    core->InitReportFiles(0, 0);
    EXPECT_TRUE(qmtest::fileExists(tmp.file("serial.txt")));
    EXPECT_EQ(qmtest::readFile(tmp.file("serial.txt")), "");
}

TEST_F(Facade, InitSrpReplacesTheManager)
{
    // The second call replaces the manager, and the field stays non-null after it.
    core->InitSrp(0, 1);
    EXPECT_NE(QuilmarkCoreInspector::srpManager(state()), nullptr);
    core->InitSrp(0, 1);
    EXPECT_NE(QuilmarkCoreInspector::srpManager(state()), nullptr);
}

// An image object alone, as a start-up that failed after making it leaves
// behind, takes no frame.
TEST_F(Facade, AnImageObjectWithoutAStartedEngineTakesNoFrame)
{
    ASSERT_EQ(AllocMemoryBank(), 1);
    // The image size globals are saved here and restored at the end so later tests see the sizes
    // they had before.
    const int savedWidth = imageWidth;
    const int savedHeight = imageHeight;
    imageWidth = 4;
    imageHeight = 3;
    bmp = new Bitmapfile(4, 3);
    ASSERT_EQ(bmp->GetStatus(), 1);
    // This marker pixel would be overwritten with 1 if the refused frame were copied.
    camera_rows[0][0] = 77;

    const unsigned char frame[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // The size is passed as height then width, giving 3 rows of 4 to match the image object.
    EXPECT_EQ(core->PrepareCameraImage(frame, 3, 4), 0);
    EXPECT_EQ(camera_rows[0][0], 77);

    // bmp is deleted and the memory bank released so the next test starts with neither.
    delete bmp;
    bmp = nullptr;
    CleanUpMemoryBank();
    imageWidth = savedWidth;
    imageHeight = savedHeight;
}

// A start-up that fails after it made the image object (a frame of no pixels)
// leaves a half-started engine: every entry that needs the engine refuses.
// The engine starts once per process, so this runs in a child process.
TEST(HalfStartedEngine, RefusesEveryEntryThatNeedsTheEngine)
{
    qmtest::TempDir dir;
    // The child's exit code is its count of failed checks, and the parent expects 0.
    EXPECT_EXIT(
        {
            QuilmarkCore *core = new QuilmarkCore();
            const int status = core->InitQuilmark(0, 0);
            int failures = 0;
            const auto check = [&failures](bool ok, const char *what) {
                // Each failure is counted and named on standard error, so the exit code alone
                // carries the result back and the output shows which check failed.
                if (!ok) {
                    std::fprintf(stderr, "%s\n", what);
                    ++failures;
                }
            };
            check(status == ENGINE_START_IMAGE_MEMORY, "start-up status");
            check(bmp != nullptr, "image object made");
            check(engine_is_started() == 0, "engine_is_started");
            const unsigned char frame[4] = {};
            check(core->PrepareCameraImage(frame, 0, 0) == 0, "PrepareCameraImage");
            core->ResetSymbolDecodeInfoList(1);
            check(core->VerifySymbol(false, 0, 0, 0, 0, 0, 0, 0, false, 3, 3) == 0, "VerifySymbol");
            check(core->GetSymbolDecodeInfoListCount() == 0, "records appended");
            check(core->GetSymbolResultsAvailable(0) == 0, "GetSymbolResultsAvailable");
            check(core->Decoded1D() == 0, "Decoded1D");
            check(core->Decoded2D() == 0, "Decoded2D");
            check(core->GetIsVerifyValid() == 0, "GetIsVerifyValid");
            std::fflush(stderr);
            // Straight out: the half-started engine is never torn down here.
            _exit(failures);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(Facade, FrameBeforeEngineStartIsRefused)
{
    const unsigned char frame[4] = {};
    // No engine has been started in this process, so even a well-formed frame is refused.
    EXPECT_EQ(core->PrepareCameraImage(frame, 2, 2), 0);
}

TEST_F(Facade, AbortSetsTheFlag)
{
    // The flag is cleared before and after so the value set here does not stop a later
    // verification.
    abort_verification = 0;
    core->AbortVerification();
    EXPECT_EQ(abort_verification.load(), 1);
    abort_verification = 0;
}

TEST_F(Facade, StartedEngineTakesFramesOfItsOwnSize)
{
    // This runs in a child process because the engine starts only once per process.
    qmtest::inOwnProcess([&] {
        // Built-in setup: no blur, no dot peen.
        op_settings1 = BuiltInSettings();
        // Height is passed first, so 960 and 1280 give an image 1280 wide and 960 high.
        ASSERT_EQ(core->InitQuilmark(960, 1280), ENGINE_START_OK);
        EXPECT_EQ(imageWidth, 1280);
        EXPECT_EQ(imageHeight, 960);
        ASSERT_NE(bmp, nullptr);
        // With neither blur nor dot peen in the built-in setup, the camera and processed views
        // share the camera rows.
        EXPECT_EQ(core->cameraView, camera_rows);
        EXPECT_EQ(core->processedView, camera_rows);
        EXPECT_EQ(core->thresholdView, bmp->blackWhiteRows);

        std::vector<unsigned char> frame(1280 * 960);
        for (size_t i = 0; i < frame.size(); ++i)
            frame[i] = static_cast<unsigned char>(i % 251);
        EXPECT_EQ(core->PrepareCameraImage(frame.data(), 960, 1280), 1);
        // Pixel (r, c) comes from frame[r * 1280 + c], so the last pixel is frame[1228799].
        EXPECT_EQ(camera_rows[959][1279], frame[959 * 1280 + 1279]);
        EXPECT_EQ(camera_rows[1][0], frame[1280]);

        // Each refusal says why on standard error.
        EXPECT_EQ(core->PrepareCameraImage(frame.data(), 480, 640), 0);
        EXPECT_EQ(core->PrepareCameraImage(frame.data(), 959, 1280), 0);
        EXPECT_EQ(core->PrepareCameraImage(frame.data(), 960, 1279), 0);
        // Row 1 still holds the first frame after the refused calls, so no refusal copied even
        // part of a frame.
        EXPECT_EQ(camera_rows[1][0], frame[1280]);
        EXPECT_EQ(core->PrepareCameraImage(nullptr, 960, 1280), 0);
        // The facade is destroyed inside the child, together with the engine it started.
        core.reset();
    });
}
