// The legacy acquisition over the board's stand-ins: a scan handed over is
// trimmed by the setup's speed, stored in whole words with its direction and
// index in the last sample, skipped by the skip factor, and the detector
// released; the motorised scanner's samples are averaged in spans; on this
// device the detector never reports a scan.

#include "engine/device/LegacyAcquisition.h"

#include <gtest/gtest.h>

#include <array>

#include "QuilmarkCore/MemoryBank.h"
#include "QuilmarkCore/Settings.h"
#include "engine/device/Board.h"
#include "engine/device/Traverse.h"
#include "engine/linear/ScanMemory.h"

namespace {

constexpr int kRowLength = 64;

class LegacyAcquisitionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_setup = op_settings1;
        saved_rows = {image_scans[0], image_scans[1]};
        saved_samples_per_scan = samplesPerScan;
        op_settings1 = BuiltInSettings();
        op_settings1.SetFast(0);
        op_settings1.SetUseModCenters(0);
        currentSystemSetup = &op_settings1;
        init_board(&board, 0, 3);
        image_scans[0] = rows[0].data();
        image_scans[1] = rows[1].data();
        samplesPerScan = kRowLength;
        scan_count = 0;
        skip_factor = 0;
        skip_count = 0;
        get_from_file = 0;
        needed_scan_dir = -1;
        raw_scan_len = 60;
        raw_scan_dir = 1;
        traverse_step_position = 123;
        quimaster_sample_len = 0;
        for (int k = 0; k < 60; ++k)
            samples[k] = static_cast<unsigned char>(k + 1);
    }

    void TearDown() override
    {
        op_settings1 = saved_setup;
        image_scans[0] = saved_rows[0];
        image_scans[1] = saved_rows[1];
        samplesPerScan = saved_samples_per_scan;
        the_board = nullptr;
        scan_count = 0;
        skip_factor = 0;
        skip_count = 0;
        raw_scan_len = 0;
        raw_scan_dir = 0;
        traverse_step_position = 0;
        quimaster_sample_len = 0;
    }

    Qmboard board{};
    std::array<std::array<unsigned char, kRowLength>, 2> rows{};
    unsigned char samples[60] = {};
    Settings saved_setup;
    std::array<unsigned char *, 2> saved_rows{};
    int32_t saved_samples_per_scan = 0;
};

// 60 samples: Fast 0 drops 10 at each end (a sixth), 1 drops 12 (a fifth),
// 2 none, 3 drops 7 (an eighth) and keeps the 44 of 46 that fill whole
// words; with UseModCenters 1 nothing is dropped.
TEST_F(LegacyAcquisitionTest, StoredScanIsTrimmedByTheSpeedInWholeWords)
{
    const struct {
        int fast, modCenters, trim, length;
    } cases[] = {{0, 0, 10, 40}, {1, 0, 12, 36}, {2, 0, 0, 60}, {3, 0, 7, 44}, {0, 1, 0, 60}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "Fast " << c.fast << " UseModCenters " << c.modCenters);
        op_settings1.SetFast(static_cast<int8_t>(c.fast));
        op_settings1.SetUseModCenters(static_cast<int8_t>(c.modCenters));
        scan_count = 0;
        ASSERT_EQ(get_quilmark_scan(samples), 1);
        EXPECT_EQ(scan_count, 1);
        EXPECT_EQ(scan_len[0], c.length);
        EXPECT_EQ(scan_trim[0], c.trim);
        EXPECT_EQ(scan_pos[0], 123);
        EXPECT_EQ(rows[0][0], c.trim + 1);
        EXPECT_EQ(rows[0][c.length - 2], c.trim + c.length - 1);
        // Line 0 read forward.
        EXPECT_EQ(rows[0][c.length - 1], 1);
        // The detector released: clear-ready high, hold-off low.
        EXPECT_TRUE(board.port9 & 0x40);
        EXPECT_FALSE(board.port9 & 0x10);
    }
}

// Skip factor 2: two scans passed over before each stored one; the line
// index travels above the direction bit. Reading from a file skips none.
TEST_F(LegacyAcquisitionTest, SkipFactorPassesScansOver)
{
    op_settings1.SetFast(2);
    set_skip_factor(2);
    init_skip_count();
    raw_scan_dir = 0;
    const int expected[] = {0, 0, 1, 0, 0, 1};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(get_quilmark_scan(samples), expected[k]) << "scan " << k;
    EXPECT_EQ(scan_count, 2);
    EXPECT_EQ(rows[1][59], 1 << 1);

    get_from_file = 1;
    set_skip_factor(2);
    EXPECT_EQ(skip_factor, 0);
    get_from_file = 0;
}

// The ready line never rises here: no scan is taken and the last length
// stays; clearing scans releases the detector.
TEST_F(LegacyAcquisitionTest, DetectorNeverReportsAScan)
{
    EXPECT_EQ(scan_is_ready(), 0);
    EXPECT_EQ(raw_scan_len, 60);
    set_holdoff(1);
    set_clr_rdy(0);
    clear_scans();
    EXPECT_TRUE(board.port9 & 0x40);
    EXPECT_FALSE(board.port9 & 0x10);
}

// Spans of 4: (0 + 4 + 8 + 12) / 4 = 6 and (20 + 20 + 20 + 24) / 4 = 21;
// the two samples of an unfinished span are not stored. The default span of
// 1000 takes none of 10 samples.
TEST_F(LegacyAcquisitionTest, MotorisedScannerSamplesAreAveragedInSpans)
{
    const unsigned char raw[10] = {0, 4, 8, 12, 20, 20, 20, 24, 99, 99};
    op_settings1.SetQuimasterSampleIterval(4);
    EXPECT_EQ(get_quimaster_scan(raw, 10), 2);
    EXPECT_EQ(quimaster_sample_len, 2);
    EXPECT_EQ(quimaster_sample(0), 6);
    EXPECT_EQ(quimaster_sample(1), 21);
    op_settings1.SetQuimasterSampleIterval(0);
    EXPECT_EQ(get_quimaster_scan(raw, 10), 0);
    EXPECT_EQ(quimaster_sample_len, 2);
}

TEST(ConsoleBeep, WritesABackspace)
{
    testing::internal::CaptureStdout();
    console_beep();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\b");
}

}  // namespace
