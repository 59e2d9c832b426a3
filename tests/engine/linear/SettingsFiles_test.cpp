/*
 * Covers the binary settings records, which are read and written as exactly SETTINGS_RECORD_SIZE
 * raw bytes, and the calibration text files. SetUp resets all four records to the built-in ones
 * and zeroes q. It then gives q the first and second records' file names, the four record pointers
 * and the fixture's board, which the_board also points at. The multiplexer code in the first
 * record decides how many further records are read.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/Settings.h"
#include "engine/device/Board.h"
#include "engine/linear/SettingsFiles.h"
#include "tests/support/TempDir.h"

namespace {

class SettingsFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        op_settings1 = BuiltInSettings();
        op_settings2 = BuiltInSettings();
        op_settings3 = BuiltInSettings();
        op_settings4 = BuiltInSettings();
        currentSystemSetup = &op_settings1;
        // Zeroing leaves every other file name in q empty, which is where reading stops when a
        // record exists but has no name.
        std::memset(&q, 0, sizeof q);
        std::strcpy(q.cal_file_1, "qmcal.txt");
        std::strcpy(q.setup_file_1, "qmset.txt");
        std::strcpy(q.cal_file_2, "qmcal2.txt");
        std::strcpy(q.setup_file_2, "qmset2.txt");
        q.settings[0] = &op_settings1;
        q.settings[1] = &op_settings2;
        q.settings[2] = &op_settings3;
        q.settings[3] = &op_settings4;
        q.board = &board;
        the_board = &board;
    }
    // Drops the global pointer to the fixture's board before the fixture is destroyed.
    void TearDown() override { the_board = nullptr; }

    // The whole record as raw bytes, for byte-for-byte comparison with file contents.
    std::string bytesOf(const Settings& s) { return std::string(reinterpret_cast<const char*>(s.bytes), SETTINGS_RECORD_SIZE); }

    qmtest::TempDir tmp;
    Quilmark q;
    Qmboard board{};
};

// A record whose bytes all differ from the built-in ones, with consistent
// laser centres so reading it back changes nothing.
Settings patternRecord()
{
    Settings s;
    for (int i = 0; i < SETTINGS_RECORD_SIZE; ++i)
        s.bytes[i] = static_cast<uint8_t>(i * 7 + 1);
    // Password bytes are zeroed on read and write, so they are cleared here for a round trip to be
    // exact.
    s.ClearPasswords();
    // Multiplexer code 0 means only the first record exists, so no other file is looked for.
    s.SetMuxSystem(0);
    s.SetCenter(0x0456);
    s.SetReverseCenter(0x0321);
    // Reading derives these as 16 times the centres (3000 gives 48000), so they are stored already
    // consistent.
    s.SetLfcenter(0x0456 * 16);
    s.SetLrcenter(0x0321 * 16);
    return s;
}

}  // namespace

TEST_F(SettingsFiles, RoundTripIsByteIdentical)
{
    op_settings1 = patternRecord();
    ASSERT_EQ(write_contrast2(&q), 1);
    const std::string written = qmtest::readFile(tmp.file("qmset.txt"));
    ASSERT_EQ(written.size(), static_cast<size_t>(SETTINGS_RECORD_SIZE));
    EXPECT_EQ(written, bytesOf(op_settings1));
    // Little-endian at the record's offsets.
    EXPECT_EQ(static_cast<uint8_t>(written[10]), 0x56);
    EXPECT_EQ(static_cast<uint8_t>(written[11]), 0x04);

    // The built-in record is put back first so that the equality below can only hold if every byte
    // came from the file.
    op_settings1 = BuiltInSettings();
    ASSERT_EQ(read_contrast2(&q), 1);
    EXPECT_EQ(bytesOf(op_settings1), written);
    ASSERT_EQ(write_contrast2(&q), 1);
    EXPECT_EQ(qmtest::readFile(tmp.file("qmset.txt")), written);
}

// One byte short, one byte long and empty files all return 0 and leave the built-in record
// untouched.
TEST_F(SettingsFiles, FileOfAnotherLengthIsRefused)
{
    const std::string whole = bytesOf(patternRecord());
    for (const std::string& content : {whole.substr(0, SETTINGS_RECORD_SIZE - 1), whole + "x", std::string()}) {
        qmtest::writeFile(tmp.file("qmset.txt"), content);
        EXPECT_EQ(read_contrast2(&q), 0) << content.size();
        EXPECT_EQ(bytesOf(op_settings1), bytesOf(BuiltInSettings())) << content.size();
    }
}

TEST_F(SettingsFiles, NoFilesKeepTheBuiltInValues)
{
    EXPECT_EQ(read_contrast2(&q), 0);
    EXPECT_EQ(bytesOf(op_settings1), bytesOf(BuiltInSettings()));
}

// Bytes 44 .. 63 hold the passwords: they are zeroed when read and written as zeros.
TEST_F(SettingsFiles, PasswordsAreNeitherWrittenNorKept)
{
    Settings withPasswords = patternRecord();
    std::memcpy(withPasswords.bytes + 44, "352\0\0\0\0\0\0\0946", 13);
    qmtest::writeFile(tmp.file("qmset.txt"), bytesOf(withPasswords));
    ASSERT_EQ(read_contrast2(&q), 1);
    for (int i = 44; i < 64; ++i)
        EXPECT_EQ(op_settings1.bytes[i], 0) << i;

    std::memcpy(op_settings1.bytes + 44, "352", 4);
    ASSERT_EQ(write_contrast2(&q), 1);
    const std::string written = qmtest::readFile(tmp.file("qmset.txt"));
    EXPECT_EQ(written.substr(44, 20), std::string(20, '\0'));
}

// A reverse centre of 0 is replaced by the forward centre, and both laser centres become 16 x 3000
// = 48000.
TEST_F(SettingsFiles, ReadRecordTakesItsCentresFromTheScanCentre)
{
    Settings s = patternRecord();
    s.SetCenter(3000);
    s.SetReverseCenter(0);
    qmtest::writeFile(tmp.file("qmset.txt"), bytesOf(s));
    ASSERT_EQ(read_contrast2(&q), 1);
    EXPECT_EQ(op_settings1.ReverseCenter(), 3000);
    EXPECT_EQ(op_settings1.Lfcenter(), 48000u);
    EXPECT_EQ(op_settings1.Lrcenter(), 48000u);
}

// The return is the number of records read; with code 0 the second record stays built-in even
// though its file exists.
TEST_F(SettingsFiles, FurtherRecordsFollowTheMultiplexer)
{
    Settings first = patternRecord();
    Settings second = patternRecord();
    second.SetWrapLen(77);
    qmtest::writeFile(tmp.file("qmset2.txt"), bytesOf(second));

    first.SetMuxSystem(0);
    qmtest::writeFile(tmp.file("qmset.txt"), bytesOf(first));
    EXPECT_EQ(read_contrast2(&q), 1);
    EXPECT_EQ(bytesOf(op_settings2), bytesOf(BuiltInSettings()));

    first.SetMuxSystem(3);
    qmtest::writeFile(tmp.file("qmset.txt"), bytesOf(first));
    // Record 3 exists for MuxSystem 3 but has no file name: reading stops there.
    EXPECT_EQ(read_contrast2(&q), 2);
    EXPECT_EQ(op_settings2.WrapLen(), 77);
}

// Record 0 exists for every code; codes 8 and 0x80 behave like 0, and 1 .. 4 and 9 .. 11 add
// records as listed.
TEST(SettingsRecordRule, RecordsByMultiplexerCode)
{
    const struct {
        int mux;
        bool r2, r3, r4;
    } cases[] = {{0, false, false, false}, {1, true, false, false}, {2, true, false, false}, {3, true, true, false},
                 {4, true, true, true},    {8, false, false, false}, {9, true, false, false}, {10, true, true, false},
                 {11, true, true, true},   {0x80, false, false, false}};
    for (const auto& c : cases) {
        EXPECT_TRUE(settings_record_exists(0, c.mux));
        EXPECT_EQ(settings_record_exists(1, c.mux), c.r2) << c.mux;
        EXPECT_EQ(settings_record_exists(2, c.mux), c.r3) << c.mux;
        EXPECT_EQ(settings_record_exists(3, c.mux), c.r4) << c.mux;
    }
}

// With no qmcal.txt, each potentiometer value and board value defaults to 2000 and both levels
// read 0.
TEST_F(SettingsFiles, MissingCalibrationTextGivesDefaultBoardValues)
{
    read_reflect2(&q);
    EXPECT_EQ(op_settings1.PotSettings0(), 2000u);
    EXPECT_EQ(op_settings1.PotSettings1(), 2000u);
    EXPECT_EQ(op_settings1.PotSettings2(), 2000u);
    EXPECT_EQ(op_settings1.PotSettings3(), 2000u);
    for (int v : board.board_value)
        EXPECT_EQ(v, 2000);
    EXPECT_EQ(op_settings1.V0(), 0);
    EXPECT_EQ(op_settings1.V1(), 0);
}

// The first line holds V0 and V1, and the second holds the four potentiometer values, which are
// also copied to board_value.
TEST_F(SettingsFiles, CalibrationTextSetsLevelsAndBoardValues)
{
    qmtest::writeFile(tmp.file("qmcal.txt"), "12 240 \n101 102 103 104\n");
    read_reflect2(&q);
    EXPECT_EQ(op_settings1.V0(), 12);
    EXPECT_EQ(op_settings1.V1(), 240);
    EXPECT_EQ(op_settings1.PotSettings0(), 101u);
    EXPECT_EQ(op_settings1.PotSettings3(), 104u);
    EXPECT_EQ(board.board_value[0], 101);
    EXPECT_EQ(board.board_value[3], 104);
}

// A line of zero levels keeps the current V0 and V1, but the potentiometer values are still
// stored.
TEST_F(SettingsFiles, ZeroLevelsKeepTheLevelsButStoreTheBoardValues)
{
    op_settings1.SetV0(7);
    op_settings1.SetV1(200);
    qmtest::writeFile(tmp.file("qmcal.txt"), "0 0 \n5 6 7 8\n");
    read_reflect2(&q);
    EXPECT_EQ(op_settings1.V0(), 7);
    EXPECT_EQ(op_settings1.V1(), 200);
    EXPECT_EQ(op_settings1.PotSettings2(), 7u);
}

// Code 1 makes a second record exist; its missing qmcal2.txt gives it the defaults while the board
// keeps the first record's values.
TEST_F(SettingsFiles, SecondRecordDefaultsWhenItsTextIsMissing)
{
    op_settings1.SetMuxSystem(1);
    qmtest::writeFile(tmp.file("qmcal.txt"), "12 240 \n1 2 3 4\n");
    read_reflect2(&q);
    EXPECT_EQ(op_settings2.PotSettings0(), 2000u);
    // The board keeps following the active record.
    EXPECT_EQ(board.board_value[0], 1);
}

// write_reflect2 writes the two text lines, and read_calfile reads one record's file by its digit,
// returning 0 and the defaults when the file is missing.
TEST_F(SettingsFiles, CalibrationTextRoundTrip)
{
    op_settings1.SetV0(9);
    op_settings1.SetV1(211);
    op_settings1.SetPotSettings0(1);
    op_settings1.SetPotSettings1(22);
    op_settings1.SetPotSettings2(333);
    op_settings1.SetPotSettings3(4444);
    ASSERT_EQ(write_reflect2(&q), 1);
    EXPECT_EQ(qmtest::readFile(tmp.file("qmcal.txt")), "9 211 \n1 22 333 4444\n");
    op_settings1 = BuiltInSettings();
    EXPECT_EQ(read_calfile(&q, '1'), 1);
    EXPECT_EQ(op_settings1.V1(), 211);
    EXPECT_EQ(op_settings1.PotSettings3(), 4444u);
    EXPECT_EQ(read_calfile(&q, '2'), 0);
    EXPECT_EQ(op_settings2.PotSettings0(), 2000u);
}
