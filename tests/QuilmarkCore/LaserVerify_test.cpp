/*
 * Checks that AnalyzeScan turns a stored scan into a line of element widths in the_image. SetUp
 * fixes the system settings, then points the first kRows scan slots at light rows that the fixture
 * owns. The remaining slots are left null, and SetUp starts an empty image. Each test may paint
 * bars into one row and set its length, then calls AnalyzeScan and inspects the lines appended.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "QuilmarkCore/LaserVerify.h"
#include "QuilmarkCore/MemoryBank.h"
#include "QuilmarkCore/Settings.h"
#include "engine/device/CameraCalibration.h"
#include "engine/linear/CurrentScan.h"
#include "engine/linear/Reflectance.h"
#include "engine/linear/ScanMemory.h"
#include "engine/linear/StoredScanDigitiser.h"
#include "engine/stacked/MultiScanStore.h"
#include "engine/stacked/NewSymbolReset.h"
#include "tests/support/TempDir.h"

namespace {

constexpr int kRows = 4;
constexpr unsigned kLength = 1024;

class AnalyzeScanTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        op_settings1 = BuiltInSettings();
        currentSystemSetup = &op_settings1;
        op_settings1.SetCamera(0);
        op_settings1.SetV0(10);
        op_settings1.SetV1(240);
        op_settings1.SetMid_Zone(150);
        op_settings1.SetCenter(kLength / 2);
        op_settings1.SetSpotSize(6);
        op_settings1.SetLaserSpotWidth(6);
        op_settings1.SetMilFactor(520);
        op_settings1.SetRevMilFactor(520);
        in_calibrate_mode = 0;
        set_full_range(0, 255);
        forward_flag = reverse_flag = forward_file = reverse_file = 0;
        samplesPerScan = 11000;
        // Each row holds samplesPerScan samples of ground level 220, and only these kRows slots of
        // image_scans get a row.
        rows_.assign(kRows, std::vector<unsigned char>(11000, 220));
        for (int i = 0; i < IMAGE_SCANS_LEN; ++i) {
            image_scans[i] = i < kRows ? rows_[size_t(i)].data() : nullptr;
            scan_len[i] = 0;
            scan_trim[i] = 0;
        }
        ASSERT_EQ(init_image(), 1);
        new_image();
    }
    void TearDown() override
    {
        free_image();
        // image_scans points into rows_, which the fixture frees, so the global slots are cleared
        // and no later test reads a freed row.
        for (unsigned char *&row : image_scans)
            row = nullptr;
    }

    // Ten bars and nine spaces of 20 samples around the line's centre, read
    // forward.
    void bars(int row)
    {
        unsigned char *samples = rows_[size_t(row)].data();
        // Bar i covers samples 322+40i to 341+40i at level 20, so the ten bars span 322 to 701,
        // centred on sample 512 (kLength / 2).
        for (unsigned i = 0; i < 10; ++i)
            std::memset(samples + kLength / 2 - 190 + 40 * i, 20, 20);
        samples[kLength - 1] = 221;
        scan_len[row] = int(kLength);
    }

    std::vector<std::vector<unsigned char>> rows_;
    qmtest::TempDir tmp;
};

TEST_F(AnalyzeScanTest, AStoredScanIsDigitisedAndAppended)
{
    bars(2);
    AnalyzeScan(2, 0, 0);
    EXPECT_EQ(curscan, 2);
    ASSERT_EQ(the_image->line_count, 1);
    // The symbol's 19 elements, two margins and two pseudo-elements a side.
    EXPECT_EQ(the_image->line_len[0], 25);
    // Of the 25 entries, 0 and 1 are pseudo-elements, 2 is a margin and 22 is the other margin,
    // leaving 3 to 21 for the 19 elements, each 20 samples scaled by 16.
    for (int j = 3; j <= 21; ++j)
        EXPECT_EQ(the_image->line_widths[0][j], 20u << 4) << j;
}

TEST_F(AnalyzeScanTest, ALineOfALengthNoScannerGaveStoresNoElements)
{
    bars(1);
    // The line is still appended even though 700 samples is not an accepted scan length, but it
    // stays empty.
    scan_len[1] = 700;
    AnalyzeScan(1, 0, 0);
    ASSERT_EQ(the_image->line_count, 1);
    EXPECT_EQ(the_image->line_len[0], 0);
}

TEST_F(AnalyzeScanTest, AStoredScanOutsideTheStoreIsIgnored)
{
    // Both indices fall just outside the range 0 to IMAGE_SCANS_LEN - 1, so nothing is appended.
    AnalyzeScan(-1, 0, 0);
    AnalyzeScan(IMAGE_SCANS_LEN, 0, 0);
    EXPECT_EQ(the_image->line_count, 0);
}

}  // namespace
