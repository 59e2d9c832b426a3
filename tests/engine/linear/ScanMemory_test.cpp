/*
 * Exercises the scan-line store routines through the globals they share. SetUp points the first
 * kRows slots of image_scans at zeroed 11000-byte rows and the remaining slots at null. It also
 * clears the length, trim and count tables, so every test starts from four allocated lines. Tests
 * then change op_settings1, which currentSystemSetup points at, fill rows and check several
 * things: copies into real_samples, in-place mirroring, direction bits, bank slot bookkeeping,
 * allocation, saturation, and the files written into the temporary folder.
 */
#include "engine/linear/ScanMemory.h"

#include <cstring>
#include <string>
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/MemoryBank.h"
#include "QuilmarkCore/Settings.h"
#include "engine/linear/CurrentScan.h"
#include "engine/stacked/MultiScanStore.h"
#include "tests/support/TempDir.h"

namespace {

constexpr int kRows = 4;

class ScanMemoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        op_settings1 = BuiltInSettings();
        currentSystemSetup = &op_settings1;
        // Matches the row length, so a flat QuiMaster sample index i lands in row i / 11000, byte
        // i % 11000.
        samplesPerScan = 11000;
        rows_.assign(kRows, std::vector<unsigned char>(11000, 0));
        // Every slot is set, not just the first kRows, so bounds tests meet null rather than
        // leftovers from an earlier test.
        for (int i = 0; i < IMAGE_SCANS_LEN; ++i)
            image_scans[i] = i < kRows ? rows_[size_t(i)].data() : nullptr;
        std::memset(scan_len, 0, sizeof scan_len);
        std::memset(scan_trim, 0, sizeof scan_trim);
        scan_count = 0;
        quimaster_sample_len = 0;
        sample_len = 0;
    }
    void TearDown() override
    {
        // Clears every slot so no pointer into this fixture's rows_ outlives it.
        for (unsigned char *&row : image_scans)
            row = nullptr;
    }

    // Copies to the start of the row and leaves the rest as SetUp zeroed it; row must be below
    // kRows and samples no longer than 11000.
    void fill_row(int row, const std::vector<unsigned char> &samples)
    {
        std::memcpy(image_scans[row], samples.data(), samples.size());
    }

    // Files the save routines write under bare names are read back through dir_.file.
    qmtest::TempDir dir_;
    std::vector<std::vector<unsigned char>> rows_;
};

// In camera mode the length comes from the_image->line_samples and the direction from the low bit
// of the last copied sample.
TEST_F(ScanMemoryTest, CameraLineTakesItsLengthFromTheStoreAndItsDirectionFromTheLastSample)
{
    op_settings1.SetCamera(1);
    fill_row(2, {10, 20, 30, 40, 50, 61, 7});
    the_image->line_samples[2] = 6;  // the sixth sample (61) is odd: forward
    EXPECT_EQ(get_image_samples(2), 6u);
    EXPECT_EQ(sample_len, 6u);
    EXPECT_EQ(std::memcmp(real_samples, image_scans[2], 6), 0);
    EXPECT_EQ(show_this_scan_dir(), 1);
    EXPECT_EQ(this_scan_is_fwd(), 1);

    the_image->line_samples[2] = 5;  // ends on 50: reverse
    EXPECT_EQ(get_image_samples(2), 5u);
    EXPECT_EQ(show_this_scan_dir(), 0);
    EXPECT_EQ(this_scan_is_fwd(), 0);
}

// In scanner mode scan_len gives the length copied and scan_trim becomes left_trim; direction
// comes from the last sample, 7, which is odd.
TEST_F(ScanMemoryTest, ScannerLineTakesItsLengthAndTrimFromTheScanTables)
{
    op_settings1.SetCamera(0);
    fill_row(1, {1, 2, 3, 4, 5, 6, 7});
    scan_len[1] = 7;  // not a multiple of four: copied whole
    scan_trim[1] = 3;
    EXPECT_EQ(get_image_samples(1), 7u);
    EXPECT_EQ(left_trim, 3);
    EXPECT_EQ(real_samples[6], 7);
    EXPECT_EQ(show_this_scan_dir(), 1);
}

TEST_F(ScanMemoryTest, LinesOutsideTheStoreOrUnallocatedGiveNoSamples)
{
    op_settings1.SetCamera(1);
    // A length is recorded for row kRows, so the zero result below comes from its null buffer
    // alone.
    the_image->line_samples[kRows] = 10;
    EXPECT_EQ(get_image_samples(kRows), 0u);  // no row buffer
    EXPECT_EQ(get_image_samples(-1), 0u);
    EXPECT_EQ(get_image_samples(IMAGE_SCANS_LEN), 0u);
    // A recorded length beyond the row is cut to the row.
    the_image->line_samples[0] = 20000;
    EXPECT_EQ(get_image_samples(0), 11000u);
}

// Mirroring maps s to e - s with e = V0 + V1, clamped to 0 at or above e, and only over whole
// four-byte words of each of the scan_count lines.
TEST_F(ScanMemoryTest, NegativeSymbolsAreMirroredOverWholeWordsOnly)
{
    op_settings1.SetNegativeMode(1);
    op_settings1.SetV0(10);
    op_settings1.SetV1(200);  // e = 210
    fill_row(0, {0, 100, 209, 210, 250, 77});
    scan_len[0] = 6;
    fill_row(1, {5, 6, 7, 8});
    scan_len[1] = 4;
    scan_count = 2;

    // The argument comes back unchanged while the lines are mirrored in place.
    EXPECT_EQ(invert_image_samples(42), 42);
    const unsigned char *line0 = image_scans[0];
    EXPECT_EQ(line0[0], 210);
    EXPECT_EQ(line0[1], 110);
    // 210 - 209 = 1.
    EXPECT_EQ(line0[2], 1);
    EXPECT_EQ(line0[3], 0 ^ 1);  // at or above e mirrors to 0; last byte of the word turns its direction bit
    EXPECT_EQ(line0[4], 250);    // beyond the last whole word: untouched
    EXPECT_EQ(line0[5], 77);
    const unsigned char *line1 = image_scans[1];
    EXPECT_EQ(line1[0], 205);
    EXPECT_EQ(line1[3], (210 - 8) ^ 1);
}

// Neither mirroring mode is on in the built-in settings, so neither routine changes a row.
TEST_F(ScanMemoryTest, PositiveSymbolsAreLeftAlone)
{
    fill_row(0, {1, 2, 3, 4});
    scan_len[0] = 4;
    scan_count = 1;
    EXPECT_EQ(invert_image_samples(7), 7);
    EXPECT_EQ(image_scans[0][0], 1);
    EXPECT_EQ(image_scans[0][3], 4);
    invert_scan_sample(0);
    EXPECT_EQ(image_scans[0][0], 1);
}

TEST_F(ScanMemoryTest, InvertImageMirrorsOneLine)
{
    op_settings1.SetInvertImage(1);
    op_settings1.SetV0(0);
    op_settings1.SetV1(100);
    fill_row(3, {10, 20, 30, 40});
    scan_len[3] = 4;
    invert_scan_sample(3);
    EXPECT_EQ(image_scans[3][0], 90);
    EXPECT_EQ(image_scans[3][3], 60 ^ 1);
}

// Samples are addressed as one flat run over the rows; each one from index 1 below
// quimaster_sample_len is complemented (0x10 to 0xEF, 0x33 to 0xCC), while index 0 is not.
TEST_F(ScanMemoryTest, MotorisedScannerSamplesAreComplementedFromTheSecond)
{
    op_settings1.SetQuiMaster(1);
    op_settings1.SetNegativeMode(1);
    // Sample 11001 is the second byte of row 1.
    image_scans[0][0] = 0x0F;
    image_scans[0][1] = 0x10;
    image_scans[1][1] = 0x33;
    quimaster_sample_len = 11002;
    invert_image_samples(0);
    EXPECT_EQ(image_scans[0][0], 0x0F);
    EXPECT_EQ(image_scans[0][1], 0xEF);
    EXPECT_EQ(quimaster_sample(11001), 0xCC);
    // Only the low byte of the value is stored and returned.
    EXPECT_EQ(set_quimaster_sample(5, 0x1FF), 0xFF);
    EXPECT_EQ(quimaster_sample(5), 0xFF);
    // Index 44000 falls in row 4, whose buffer is null, so it reads 0.
    EXPECT_EQ(quimaster_sample(11000 * kRows), 0);  // no row there
}

// With ForwardSos set the forward flag is the recorded direction; without it the line always
// counts as forward.
TEST_F(ScanMemoryTest, ForwardDirectionFollowsForwardSos)
{
    op_settings1.SetForwardSos(1);
    set_this_scan_dir(1);
    EXPECT_EQ(this_scan_fwd_dir(), 1);
    set_this_scan_dir(0);
    EXPECT_EQ(this_scan_fwd_dir(), 0);
    op_settings1.SetForwardSos(0);
    EXPECT_EQ(this_scan_fwd_dir(), 1);
}

TEST_F(ScanMemoryTest, ImageRowsComeFromTheGlobalPool)
{
    // Filled by setup_image_rows with IMAGE_ROWS_LEN distinct pointers, each row at least
    // IMAGE_ROWS_LEN bytes long.
    static unsigned char *rows[IMAGE_ROWS_LEN];
    EXPECT_EQ(setup_image_rows(rows), nullptr);  // no memory bank yet
    ASSERT_EQ(AllocMemoryBank(), 1);
    ASSERT_EQ(setup_image_rows(rows), rows);
    for (int i = 0; i < IMAGE_ROWS_LEN; ++i)
        ASSERT_NE(rows[i], nullptr);
    rows[0][0] = 1;
    rows[IMAGE_ROWS_LEN - 1][IMAGE_ROWS_LEN - 1] = 2;  // whole rows are usable
    EXPECT_NE(rows[0], rows[1]);
    // Releases the bank so later tests again start with none.
    CleanUpMemoryBank();
}

// CheckImageScans is 1 only when all IMAGE_SCANS_LEN slots are allocated, and CheckMemoryScans
// only when bank slots are allocated.
TEST_F(ScanMemoryTest, SlotBookkeepingReportsCompleteAllocations)
{
    InitAllocScanMem();
    EXPECT_EQ(mem_scan_num, 0);
    SetImageScansAllocated(IMAGE_SCANS_LEN);
    EXPECT_EQ(CheckImageScans(), 1);
    SetImageScansAllocated(IMAGE_SCANS_LEN - 1);
    EXPECT_EQ(CheckImageScans(), 0);
    memScanAllocated = 0;
    EXPECT_EQ(CheckMemoryScans(), 0);
    currentScan = 0;
    // Returns its argument and records currentScan as basic_mem_scan; InitMemScan returns its
    // argument and starts mem_scan_num there.
    EXPECT_EQ(SetBasicMemAllocated(9), 9);
    EXPECT_EQ(InitMemScan(4), 4);
    InitMemAvailable();
    EXPECT_EQ(scanSizeLeft, MEM_SLOT_SIZE);
    EXPECT_EQ(GetLastAllocatedScan(), 0);

    // A complete bank of 1200 slots, the basic allocation ending at slot 7:
    // slots 7 .. 1199 become wholly free and slot 7 current; with slot 7
    // partly used the first wholly free one is 8; with none free, 1200.
    std::fill(availableMem, availableMem + MEM_BANK_SLOTS, 0);
    // Slot accounting is only taken as complete once memScanAllocated holds a full bank.
    memScanAllocated = 1200;
    EXPECT_EQ(CheckMemoryScans(), 1);
    currentScan = 7;
    EXPECT_EQ(SetBasicMemAllocated(9), 9);
    EXPECT_EQ(basic_mem_scan, 7);
    EXPECT_EQ(InitMemScan(4), 4);
    EXPECT_EQ(mem_scan_num, 7);
    // Set to 0 to show that InitMemAvailable refills it to a whole slot.
    scanSizeLeft = 0;
    InitMemAvailable();
    EXPECT_EQ(availableMem[6], 0);
    EXPECT_EQ(availableMem[7], MEM_SLOT_SIZE);
    EXPECT_EQ(availableMem[1199], MEM_SLOT_SIZE);
    EXPECT_EQ(currentScan, 7);
    EXPECT_EQ(scanSizeLeft, MEM_SLOT_SIZE);
    availableMem[7] = 100;
    EXPECT_EQ(GetLastAllocatedScan(), 8);
    EXPECT_EQ(mem_scan_num, 8);
    std::fill(availableMem, availableMem + MEM_BANK_SLOTS, 0);
    EXPECT_EQ(GetLastAllocatedScan(), 1200);
    // Reset so other tests see no allocated bank slots.
    memScanAllocated = 0;
}

// Only whole four-byte words are written back: 11 samples give 8 bytes, and byte 8 keeps its 9.
TEST_F(ScanMemoryTest, SetImageSamplesWritesTheCurrentLinesWholeWordsBack)
{
    for (unsigned i = 0; i < 11; ++i)
        real_samples[i] = static_cast<unsigned char>(100 + i);
    sample_len = 11;  // two whole words: samples 0-7
    std::fill(rows_[1].begin(), rows_[1].end(), 9);
    set_image_samples(1);
    for (unsigned i = 0; i < 8; ++i)
        EXPECT_EQ(image_scans[1][i], 100 + i) << i;
    EXPECT_EQ(image_scans[1][8], 9);
    // Lines outside the store or not allocated are left alone.
    set_image_samples(-1);
    // Row kRows is null and -1 and IMAGE_SCANS_LEN are out of range; these calls must return
    // without touching memory.
    set_image_samples(kRows);
    set_image_samples(IMAGE_SCANS_LEN);
}

// A non-negative d is stored as given; -2 asks for the opposite of the current line, where any
// non-zero current direction counts as 1 (current 3 gives 0).
TEST_F(ScanMemoryTest, ScanDirNeededTakesTheDirectionOrTheOppositeOfTheCurrentLine)
{
    const struct {
        int current;
        int d;
        int expected;
    } cases[] = {{0, 1, 1}, {1, 0, 0}, {0, 5, 5}, {0, -2, 1}, {1, -2, 0}, {3, -2, 0}};
    for (const auto &c : cases) {
        // Preset to a value no case expects, so a call that stores nothing fails.
        needed_scan_dir = 77;
        set_this_scan_dir(c.current);
        scan_dir_needed(c.d);
        EXPECT_EQ(needed_scan_dir, c.expected) << c.current << " " << c.d;
    }
    // Leaves the shared direction at 0 for later tests.
    set_this_scan_dir(0);
}

// Resets the three counters and marks every bank slot as holding MEM_SLOT_SIZE free bytes.
TEST_F(ScanMemoryTest, InitMemoryBankVarsFreesEverySlot)
{
    alloc_available = 3;
    alloc_scan_num = 4;
    mem_scan_num = 5;
    std::fill(availableMem, availableMem + MEM_BANK_SLOTS, 17);
    InitMemoryBankVars();
    EXPECT_EQ(alloc_available, 0);
    EXPECT_EQ(alloc_scan_num, 0);
    EXPECT_EQ(mem_scan_num, 0);
    EXPECT_EQ(std::count(availableMem, availableMem + MEM_BANK_SLOTS, MEM_SLOT_SIZE), MEM_BANK_SLOTS);
}

// Requests of zero or over QUIMASTER_ROW_LEN get null. Other requests receive the stored rows in
// order until a null row is met. Then they are carved from allocAddress, and each carve lowers
// both scanSizeLeft and availableMem[currentScan].
TEST_F(ScanMemoryTest, AllocFromScanMemHandsOutStoredRowsThenTheBankSlot)
{
    InitMemoryBankVars();
    std::vector<unsigned char> slot(MEM_SLOT_SIZE);
    currentScan = 2;
    allocAddress = slot.data();
    scanSizeLeft = MEM_SLOT_SIZE;

    EXPECT_EQ(alloc_from_scan_mem(QUIMASTER_ROW_LEN + 1), nullptr);
    EXPECT_EQ(alloc_from_scan_mem(0), nullptr);
    for (int i = 0; i < kRows; ++i)
        EXPECT_EQ(alloc_from_scan_mem(QUIMASTER_ROW_LEN), image_scans[i]) << i;
    // Row 4 was never allocated: the current bank slot serves.
    EXPECT_EQ(alloc_from_scan_mem(10000), slot.data());
    EXPECT_EQ(alloc_from_scan_mem(4000), slot.data() + 10000);
    // Two carves of 10000 and 4000 bytes leave MEM_SLOT_SIZE - 14000.
    EXPECT_EQ(scanSizeLeft, MEM_SLOT_SIZE - 14000);
    EXPECT_EQ(availableMem[2], MEM_SLOT_SIZE - 14000);
    scanSizeLeft = 10;
    EXPECT_EQ(alloc_from_scan_mem(11), nullptr);

    // Once alloc_scan_num reaches the end of the store, nothing is handed out even with slot space
    // left.
    alloc_scan_num = IMAGE_SCANS_LEN;
    scanSizeLeft = MEM_SLOT_SIZE;
    EXPECT_EQ(alloc_from_scan_mem(1), nullptr);
    // Drops the pointer into the local vector before it is destroyed.
    allocAddress = nullptr;
    InitMemoryBankVars();
}

// The display image is the blurred plane only when DoBlur is set and a bitmap exists; otherwise
// the argument comes back.
TEST_F(ScanMemoryTest, MmxDisplayImageIsTheBlurredPlaneWhenBlurring)
{
    ASSERT_EQ(AllocMemoryBank(), 1);
    bmp = new Bitmapfile(64, 32);
    ASSERT_EQ(bmp->GetStatus(), 1);
    // Provides the bitmap's blurredRows that the blurring case returns.
    ASSERT_EQ(bmp->AllocSecondImage(), 1);
    unsigned char *row = nullptr;
    unsigned char **image = &row;
    op_settings1.SetDoBlur(0);
    EXPECT_EQ(make_display_image_mmx(image), image);
    op_settings1.SetDoBlur(1);
    EXPECT_EQ(make_display_image_mmx(image), bmp->blurredRows);
    delete bmp;
    bmp = nullptr;
    EXPECT_EQ(make_display_image_mmx(image), image);
    CleanUpMemoryBank();
}

TEST_F(ScanMemoryTest, SaturationClipsAtTheChosenLevel)
{
    // Samples above the level are cut to it; those at or below, such as 59 and 0, stay.
    std::vector<unsigned char> a = {0, 100, 150, 255};
    std::vector<unsigned char> b = {60, 61, 59, 200};
    unsigned char *rows[] = {a.data(), b.data()};
    // Bounds the rows and columns saturate_image walks.
    imageWidth = 4;
    imageHeight = 2;
    op_settings1.SetUseSaturatedImage(2);
    saturate_image(rows, 20, 100);  // level 60
    EXPECT_EQ(a, (std::vector<unsigned char>{0, 60, 60, 60}));
    EXPECT_EQ(b, (std::vector<unsigned char>{60, 60, 59, 60}));
    op_settings1.SetUseSaturatedImage(3);
    a = {255, 255, 255, 255};
    saturate_image(rows, 0, 90);  // level 30
    EXPECT_EQ(a[0], 30);
    op_settings1.SetUseSaturatedImage(0);
    a = {255, 255, 255, 255};
    saturate_image(rows, 0, 90);  // level 60
    EXPECT_EQ(a[0], 60);
}

// The file starts with "WT". Each call with mode 1 adds a four-byte length (3 is written as 3, 0,
// 0, 0) followed by that many samples, and mode 2 closes the file.
TEST_F(ScanMemoryTest, ScanSampleFileRoundTrips)
{
    op_settings1.SetSaveWidMode(1);
    ASSERT_EQ(save_image_data("T.WID", 0), 1);
    const unsigned char first[] = {1, 2, 3};
    std::memcpy(real_samples, first, 3);
    sample_len = 3;
    save_image_data(nullptr, 1);
    sample_len = 0;
    save_image_data(nullptr, 1);  // an empty line ends a replay
    save_image_data(nullptr, 2);
    EXPECT_EQ(qmtest::readFile(dir_.file("T.WID")), std::string("WT\3\0\0\0\1\2\3\0\0\0\0", 13));

    // Reading is skipped while get_from_file is 0.
    EXPECT_EQ(get_image_data("T.WID", 0), 0);  // replay off: nothing read
    get_from_file = 1;
    ASSERT_EQ(get_image_data("T.WID", 0), 1);
    std::memset(real_samples, 0, 3);
    // Each mode 1 read returns the stored length, fills real_samples and sets sample_len; the
    // zero-length record then reads as 0.
    EXPECT_EQ(get_image_data("T.WID", 1), 3);
    EXPECT_EQ(sample_len, 3u);
    EXPECT_EQ(std::memcmp(real_samples, first, 3), 0);
    EXPECT_EQ(get_image_data("T.WID", 1), 0);
    get_image_data("T.WID", 2);

    qmtest::writeFile(dir_.file("bad.wid"), "XX\1\0\0\0\1");
    // A wrong header and a missing file both give -1.
    EXPECT_EQ(get_image_data("bad.wid", 0), -1);
    EXPECT_EQ(get_image_data("missing.wid", 0), -1);
    get_from_file = 0;
}

// Nothing is written while save_to_file is 0; with save_image_text also set, each line goes to
// widtxt.txt as tab-separated numbers ending in CR LF.
TEST_F(ScanMemoryTest, ScanSampleFileIsWrittenOnlyWhenAsked)
{
    EXPECT_EQ(save_image_data("BCIMAGE.WID", 0), 0);
    EXPECT_FALSE(qmtest::fileExists(dir_.file("BCIMAGE.WID")));
    save_to_file = 1;
    save_image_text = 1;
    EXPECT_EQ(save_image_data("", 0), 1);  // an empty name takes the default
    real_samples[0] = 7;
    real_samples[1] = 9;
    sample_len = 2;
    save_image_data(nullptr, 1);
    save_image_data(nullptr, 2);
    save_to_file = 0;
    save_image_text = 0;
    EXPECT_EQ(qmtest::readFile(dir_.file("BCIMAGE.WID")), std::string("WT\2\0\0\0\7\11", 8));
    EXPECT_EQ(qmtest::readFile(dir_.file("widtxt.txt")), "7\t9\t\r\n");
}

// save_load returns its count either way, but appends to bcels.dbp only while save_dbp is set,
// each value right-aligned in five columns with CR LF; a count of 2 gives three lines, the last 0.
TEST_F(ScanMemoryTest, WidthFileIsAppendedOnlyWhenAsked)
{
    load_buf[0] = 12;
    load_buf[1] = 345;
    EXPECT_EQ(save_load(2), 2);
    EXPECT_FALSE(qmtest::fileExists(dir_.file("bcels.dbp")));
    save_dbp = 1;
    EXPECT_EQ(save_load(2), 2);
    save_dbp = 0;
    EXPECT_EQ(qmtest::readFile(dir_.file("bcels.dbp")), "   12\r\n  345\r\n    0\r\n");
}

}  // namespace
