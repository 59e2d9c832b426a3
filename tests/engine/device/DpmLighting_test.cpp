#include "engine/device/DpmLighting.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "QuilmarkCore/Settings.h"
#include "engine/device/Board.h"
#include "engine/device/CameraCalibration.h"
#include "tests/support/TempDir.h"

namespace {

// Four records: record i holds contrast 10 + i, brightness 20 + i, gain 3 + i,
// black level 30 + i and white level 200 + i.
std::string FourRecords()
{
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        for (int v : {10 + i, 20 + i, 3 + i, 30 + i, 200 + i}) {
            bytes.push_back(static_cast<char>(v & 0xff));
            bytes.push_back(static_cast<char>(v >> 8));
        }
    return bytes;
}

class DpmLighting : public ::testing::Test {
protected:
    void SetUp() override
    {
        op_settings1 = BuiltInSettings();
        currentSystemSetup = &op_settings1;
        std::memset(cal_configs, 0, sizeof cal_configs);
        lum_factors = LuminationFactors{};
        std::memset(&board, 0, sizeof board);
        the_board = &board;
    }
    void TearDown() override { the_board = nullptr; }

    void Lights(int n, int s, int e, int w, int dpm, int specular)
    {
        op_settings1.SetNorth(static_cast<uint16_t>(n));
        op_settings1.SetSouth(static_cast<uint16_t>(s));
        op_settings1.SetEast(static_cast<uint16_t>(e));
        op_settings1.SetWest(static_cast<uint16_t>(w));
        op_settings1.SetNewGrade(static_cast<int8_t>(dpm));
        op_settings1.SetSpecularMode(static_cast<int8_t>(specular));
    }

    qmtest::TempDir dir;
    Qmboard board;
};

TEST_F(DpmLighting, LightingCombinationPicksItsRecord)
{
    qmtest::writeFile(dir.file("dpmqmcal.txt"), FourRecords());
    struct Row {
        int n, s, e, w, dpm, specular, record;
        bool valid;
    } const rows[] = {
        {1, 1, 0, 0, 1, 0, 0, true},  {0, 0, 1, 1, 1, 0, 1, true},  {1, 1, 1, 1, 1, 0, 2, true},
        {1, 1, 1, 1, 0, 0, 3, true},  {1, 1, 0, 0, 0, 0, 2, false}, {1, 0, 0, 0, 1, 0, 2, false},
        {1, 1, 1, 1, 1, 1, 2, false}, {0, 0, 0, 0, 1, 0, 2, false}, {5, 9, 0, 0, 1, 0, 0, true},
    };
    for (const Row& r : rows) {
        Lights(r.n, r.s, r.e, r.w, r.dpm, r.specular);
        EXPECT_EQ(LoadDpmCalVals(), 20 + r.record) << r.n << r.s << r.e << r.w << r.dpm << r.specular;
        EXPECT_EQ(lum_factors.contrast, 10u + r.record);
        EXPECT_EQ(lum_factors.brightness, 20u + r.record);
        EXPECT_EQ(lum_factors.gain, 3.0 + r.record);
        EXPECT_EQ(op_settings1.V0(), 30 + r.record);
        EXPECT_EQ(op_settings1.V1(), 200 + r.record);
        EXPECT_EQ(op_settings1.PotSettings0(), 16u * (10 + r.record));
        EXPECT_EQ(op_settings1.PotSettings1(), 16u * (20 + r.record));
        EXPECT_EQ(op_settings1.PotSettings2(), 3u + r.record);
        EXPECT_EQ(op_settings1.PotSettings3(), 200u + r.record);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(board.working_value[i], board.board_value[i]);
        EXPECT_EQ(board.working_value[0], 16 * (10 + r.record));
        EXPECT_EQ(board.working_value[3], 200 + r.record);
        if (!r.valid) {
            // Switched to all four sides lit in DPM mode, specular off.
            EXPECT_EQ(op_settings1.North() + op_settings1.South() + op_settings1.East() + op_settings1.West(), 4);
            EXPECT_EQ(op_settings1.NewGrade(), 1);
            EXPECT_EQ(op_settings1.SpecularMode(), 0);
        }
    }
}

TEST_F(DpmLighting, MissingFileChangesNothing)
{
    Lights(1, 1, 1, 1, 1, 0);
    op_settings1.SetV0(17);
    lum_factors.gain = 6.5;
    EXPECT_EQ(LoadDpmCalVals(), 0);
    EXPECT_EQ(op_settings1.V0(), 17);
    EXPECT_EQ(lum_factors.gain, 6.5);
    EXPECT_EQ(board.working_value[0], 0);
}

// A FIFO or a link leading out of the folder under the file's name is
// refused at once and changes nothing, as a missing file does.
TEST_F(DpmLighting, AFifoOrAnOutsideLinkChangesNothing)
{
    qmtest::TempDir outside;
    qmtest::writeFile(outside.file("values.txt"), FourRecords());
    Lights(1, 1, 1, 1, 1, 0);
    op_settings1.SetV0(17);
    for (const bool fifo : {true, false}) {
        qmtest::TempDir work;
        if (fifo)
            ASSERT_EQ(mkfifo(work.file("dpmqmcal.txt").c_str(), 0600), 0);
        else
            ASSERT_EQ(symlink(outside.file("values.txt").c_str(), work.file("dpmqmcal.txt").c_str()), 0);
        testing::internal::CaptureStderr();
        EXPECT_EQ(LoadDpmCalVals(), 0) << fifo;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("\"dpmqmcal.txt\" refused"), std::string::npos) << err;
        EXPECT_EQ(op_settings1.V0(), 17);
        EXPECT_EQ(cal_configs[0], 0);
    }
}

TEST_F(DpmLighting, ShortFileKeepsTheRestOfTheTable)
{
    qmtest::writeFile(dir.file("dpmqmcal.txt"), FourRecords());
    Lights(1, 1, 1, 1, 1, 0);
    ASSERT_EQ(LoadDpmCalVals(), 22);

    // 25 bytes of records whose every byte is 0x01: records 0 and 1 whole,
    // record 2 its first five bytes (contrast, brightness, low gain byte).
    qmtest::writeFile(dir.file("dpmqmcal.txt"), std::string(25, '\x01'));
    EXPECT_EQ(LoadDpmCalVals(), 0x0101);
    EXPECT_EQ(lum_factors.contrast, 0x0101u);
    // The gain takes the new low byte 0x01 and keeps the old high byte 0x00;
    // the black and white levels are still those of before.
    EXPECT_EQ(lum_factors.gain, 1.0);
    EXPECT_EQ(op_settings1.V0(), 32);
    EXPECT_EQ(op_settings1.V1(), 202);
}

} // namespace
