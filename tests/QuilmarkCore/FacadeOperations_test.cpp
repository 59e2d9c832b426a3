/*
 * Drives single facade operations of QuilmarkCore against the engine-wide state they write: the
 * current settings, scan area, code area, remote camera info, native serial and working folder,
 * and the laser flatness files. Every test starts from the built-in settings installed as the
 * current setup, an empty native serial and folder, and a new QuilmarkCore. The fixture clears the
 * shared values afterwards so one test's values do not leak into the next. The flatness tests lay
 * out files in a temporary folder and check which serials, folders and camera ports make them
 * count.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "QuilmarkCore/EngineStartup.h"
#include "QuilmarkCore/QuilmarkCore.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/RemoteInfo.h"
#include "QuilmarkCore/ScanGeometry.h"
#include "QuilmarkCore/Settings.h"
#include "engine/device/CameraType.h"
#include "engine/device/ScanArea.h"
#include "engine/linear/StoredScanDigitiser.h"
#include "tests/support/TempDir.h"

namespace {

class FacadeOperations : public ::testing::Test {
protected:
    void SetUp() override
    {
        // currentSystemSetup points at op_settings1, so the facade's setters and the test's reads
        // through op_settings1 see the same settings.
        op_settings1 = BuiltInSettings();
        currentSystemSetup = &op_settings1;
        nativeSerialNumber[0] = '\0';
        nativeWorkingDir[0] = '\0';
        core = std::make_unique<QuilmarkCore>();
    }
    void TearDown() override
    {
        // The facade is destroyed before the shared values it may use are cleared.
        core.reset();
        // A test may leave qm.scan_area pointing at its own local ScanArea, and clearing it keeps
        // later tests from reaching that dead object.
        qm.scan_area = nullptr;
        nativeSerialNumber[0] = '\0';
        nativeWorkingDir[0] = '\0';
    }

    qmtest::TempDir tmp;
    std::unique_ptr<QuilmarkCore> core;
};

TEST_F(FacadeOperations, LadderOrientationTouchesOnlyItsBit)
{
    const struct {
        int8_t camera;
        unsigned char on;
        int8_t expected;
    } cases[] = {{1, 1, 5}, {7, 0, 3}, {5, 1, 5}, {1, 0, 1}, {int8_t(0x80), 1, int8_t(0x84)}};
    for (const auto& c : cases) {
        op_settings1.SetCamera(c.camera);
        core->SetLadderOrientation(c.on);
        EXPECT_EQ(op_settings1.Camera(), c.expected) << int(c.camera) << " " << int(c.on);
    }
}

TEST_F(FacadeOperations, RestoreLaserSpotOnlyWhenTheSpotIsEmulated)
{
    // With a laser spot width of 5, a spot size of 0x86 is expected to become 0x85, while a size
    // of 6 is left as it is.
    op_settings1.SetLaserSpotWidth(5);
    op_settings1.SetSpotSize(0x86);
    core->RestoreLaserSpot();
    EXPECT_EQ(op_settings1.SpotSize(), 0x85);
    op_settings1.SetSpotSize(6);
    core->RestoreLaserSpot();
    EXPECT_EQ(op_settings1.SpotSize(), 6);
}

TEST_F(FacadeOperations, ScanAreaStepsWithAndWithoutAnArea)
{
    // With no scan area the setters do nothing and the getters give 0 instead of failing.
    qm.scan_area = nullptr;
    core->SetNumSteps(12);
    core->SetCurrentStep(3);
    EXPECT_EQ(core->GetNumSteps(), 0);
    EXPECT_EQ(core->GetCurrentStep(), 0);

    // With an area in place, the same setters write through to the area's own fields.
    ScanArea area{0, 0, 10, 0};
    qm.scan_area = &area;
    core->SetNumSteps(12);
    core->SetCurrentStep(3);
    EXPECT_EQ(area.num_steps, 12);
    EXPECT_EQ(area.current_step, 3);
    EXPECT_EQ(core->GetNumSteps(), 12);
    EXPECT_EQ(core->GetCurrentStep(), 3);
}

TEST_F(FacadeOperations, EngineStateSetters)
{
    core->SetCodeArea(10, 900, 20, 1200);
    EXPECT_EQ(codeTop, 10);
    EXPECT_EQ(codeBottom, 900);
    EXPECT_EQ(codeLeft, 20);
    EXPECT_EQ(codeRight, 1200);

    core->SetRemoteInfo(1, 7);
    EXPECT_EQ(isDPMCamera, 1);
    EXPECT_EQ(getCameraType(), 7);
    core->SetRemoteInfo(0, 0);
    EXPECT_EQ(isDPMCamera, 0);
    EXPECT_EQ(getCameraType(), 0);

    core->SetIsMultiMode(1);
    EXPECT_EQ(core->GetIsMultiMode(), 1);
    core->SetIsMultiMode(0);
    EXPECT_EQ(core->GetIsMultiMode(), 0);

    scan_angle_number = 0;
    core->SetStartDecodeAngle(4);
    EXPECT_EQ(core->GetStartDecodeAngle(), 4);

    core->SetInCalibrateMode(1);
    EXPECT_EQ(core->GetInCalibrateMode(), 1);
    core->SetInCalibrateMode(0);
    EXPECT_EQ(core->GetInCalibrateMode(), 0);

    core->SetWhiteBalanceBlackLevel(17);
    EXPECT_EQ(core->GetWhiteBalanceBlackLevel(), 17);
}

TEST_F(FacadeOperations, NativeParamsAreBoundedCopies)
{
    core->SetNativeParams("QZ-42", "/data/work/");
    EXPECT_STREQ(nativeSerialNumber, "QZ-42");
    EXPECT_STREQ(nativeWorkingDir, "/data/work/");

    // Null arguments leave the previous serial and folder in place.
    core->SetNativeParams(nullptr, nullptr);
    EXPECT_STREQ(nativeSerialNumber, "QZ-42");
    EXPECT_STREQ(nativeWorkingDir, "/data/work/");

    const std::string longSerial(40, 's');
    const std::string longDir(400, 'd');
    core->SetNativeParams(longSerial.c_str(), longDir.c_str());
    // A 40-character serial keeps its first 15 characters and a 400-character folder keeps its
    // first 255.
    EXPECT_EQ(std::string(nativeSerialNumber), std::string(15, 's'));
    EXPECT_EQ(std::string(nativeWorkingDir), std::string(255, 'd'));
}

// Which flatness files count, by CameraPort and serial number.
TEST_F(FacadeOperations, LaserFlatnessFilesFollowPortAndSerial)
{
    // For port 0 a serial counts only when both <serial>_f.dat and <serial>_r.dat exist in the
    // working folder; ONLYF has just the _f file.
    qmtest::writeFile(tmp.file("QZ-42_f.dat"), "0\n");
    qmtest::writeFile(tmp.file("QZ-42_r.dat"), "0\n");
    qmtest::writeFile(tmp.file("ONLYF_f.dat"), "0\n");
    // The port 1 files are written under fixed names that carry no serial.
    qmtest::writeFile("forport1.txt", "0\n");
    qmtest::writeFile("revport1.txt", "0\n");
    // A file the serial would reach by leaving the working folder.
    const std::string outside = tmp.path() + "/work";
    ASSERT_EQ(::mkdir(outside.c_str(), 0700), 0);
    qmtest::writeFile(tmp.file("x_f.dat"), "0\n");
    qmtest::writeFile(tmp.file("x_r.dat"), "0\n");

    // A folder with or without a trailing slash gives the same answer. Serials that hold a path
    // part, such as "../x", ".." or "a/b", never count even when the files they would reach exist.
    // Port 1 counts whatever the serial and folder are, and ports 2 and -1 never count.
    const struct {
        int port;
        const char* serial;
        std::string dir;
        int expected;
    } cases[] = {
        {0, "QZ-42", tmp.path(), 1},
        {0, "QZ-42", tmp.path() + "/", 1},
        {0, "ONLYF", tmp.path(), 0},
        {0, "NONE", tmp.path(), 0},
        {0, "", tmp.path(), 0},
        {0, "../x", outside, 0},
        {0, "..", outside, 0},
        {0, "a/b", tmp.path(), 0},
        {1, "", "", 1},
        {1, "NONE", "/nowhere", 1},
        {2, "QZ-42", tmp.path(), 0},
        {-1, "QZ-42", tmp.path(), 0},
    };
    for (const auto& c : cases) {
        op_settings1.SetCameraPort(static_cast<int8_t>(c.port));
        // Each case sets the serial and folder again, so no case depends on the one before.
        core->SetNativeParams(c.serial, c.dir.c_str());
        EXPECT_EQ(core->GetLaserFlatnessFilesValid(), c.expected) << c.port << " '" << c.serial << "' " << c.dir;
    }
}

// The flatness check and the record's load open the files through the
// engine's file layer: a FIFO under a record's name is refused at once
// instead of holding them, and a link leading out of the folder does not
// count.
TEST_F(FacadeOperations, LaserFlatnessFilesThatAreAFifoOrAnOutsideLinkDoNotCount)
{
    qmtest::TempDir outside;
    qmtest::writeFile(outside.file("kept.dat"), "0\n");
    // The _r file is a regular file in every round, so only the kind of the _f file decides the
    // result.
    qmtest::writeFile(tmp.file("QZ-42_r.dat"), "0\n");
    op_settings1.SetCameraPort(0);
    core->SetNativeParams("QZ-42", tmp.path().c_str());
    for (const bool fifo : {true, false}) {
        const std::string name = tmp.file("QZ-42_f.dat");
        // The first round makes a FIFO and the second makes a symbolic link to a regular file in
        // another temporary folder.
        if (fifo)
            ASSERT_EQ(mkfifo(name.c_str(), 0600), 0);
        else
            ASSERT_EQ(symlink(outside.file("kept.dat").c_str(), name.c_str()), 0);
        testing::internal::CaptureStderr();
        EXPECT_EQ(core->GetLaserFlatnessFilesValid(), 0) << fifo;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("QZ-42_f.dat\" refused"), std::string::npos) << err;
        CorrectionRecord record;
        testing::internal::CaptureStderr();
        // LoadDist refuses the same file, and its message is captured only to keep the output
        // quiet.
        EXPECT_EQ(LoadDist(name.c_str(), &record), 0) << fifo;
        testing::internal::GetCapturedStderr();
        // The entry is removed so that the next round, and the closing check, can make a new file
        // under the same name.
        ASSERT_EQ(unlink(name.c_str()), 0);
    }
    qmtest::writeFile(tmp.file("QZ-42_f.dat"), "0\n");
    // A regular file under the same name counts again, so the earlier zeros came from the file
    // kind alone.
    EXPECT_EQ(core->GetLaserFlatnessFilesValid(), 1);
}

// Without a frame there is nothing to measure: the calibration fails rather
// than report a result.
TEST_F(FacadeOperations, CalibrationWithoutAFrameFails)
{
    // A negative return is the failure value here.
    EXPECT_LT(core->CalibrateCamera(nullptr, 0, 0, 10.0, false, 0, 0), 0.0);
}

}  // namespace
