/*
 * Tests the multi-scan line store, which saves the current-scan globals as numbered lines and
 * later restores one of them as the current scan. Each test fills the globals with make_scan,
 * stores them with store_scan_to_image or new_store_scan_to_image, then calls
 * setup_scan_from_stored and checks the result. ScanSnapshot copies the globals so that a recalled
 * line can be compared whole with what was stored. The fixture backs the first kRows entries of
 * image_scans with its own zeroed rows, allocates the store with init_image and empties it with
 * new_image before each test.
 */
#include "engine/stacked/MultiScanStore.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "QuilmarkCore/MemoryBank.h"
#include "QuilmarkCore/Settings.h"
#include "engine/linear/CurrentScan.h"
#include "engine/linear/NumericHelpers.h"
#include "engine/linear/ScanMemory.h"
#include "engine/stacked/CompositeDecode.h"
#include "engine/stacked/DataBarFlows.h"
#include "engine/stacked/NewSymbolReset.h"

namespace {

// Number of sample rows owned by rows_; every image_scans entry beyond these is left null.
constexpr int kRows = 8;

// Everything a stored line carries, captured from the current-scan globals.
struct ScanSnapshot {
    std::vector<uint32_t> widths;
    std::vector<unsigned char> posPeaks;
    std::vector<unsigned char> negPeaks;
    std::vector<float> defCol;
    std::vector<float> defRow;
    std::vector<unsigned char> samples;
    int direction;
    int symbolMax;
    int symbolMin;
    std::vector<int16_t> elementPeaks;
    std::vector<int16_t> numElementPeaks;

    // Copies data_len entries of each per-element array, sample_len samples and the fixed-length
    // peak tables, so == compares every value a recall must restore.
    static ScanSnapshot current()
    {
        ScanSnapshot s;
        s.widths.assign(load_buf, load_buf + data_len);
        s.posPeaks.assign(pos_peaks, pos_peaks + data_len);
        s.negPeaks.assign(neg_peaks, neg_peaks + data_len);
        s.defCol.assign(def_col, def_col + data_len);
        s.defRow.assign(def_row, def_row + data_len);
        s.samples.assign(real_samples, real_samples + sample_len);
        s.direction = show_this_scan_dir();
        s.symbolMax = ::symbolMax;
        s.symbolMin = ::symbolMin;
        s.elementPeaks.assign(element_peaks, element_peaks + ELEMENT_PEAKS_LEN);
        s.numElementPeaks.assign(num_element_peaks, num_element_peaks + MAX_ELEMENTS);
        return s;
    }
    bool operator==(const ScanSnapshot &o) const
    {
        return widths == o.widths && posPeaks == o.posPeaks && negPeaks == o.negPeaks && defCol == o.defCol &&
               defRow == o.defRow && samples == o.samples && direction == o.direction &&
               symbolMax == o.symbolMax && symbolMin == o.symbolMin && elementPeaks == o.elementPeaks &&
               numElementPeaks == o.numElementPeaks;
    }
};

class MultiScanStoreTest : public ::testing::Test {
protected:
    // Camera 1 is the setting under which stored samples are rewritten on overwrite (see
    // OverwriteKeepsCountDirectionAndPeakBlocks); samplesPerScan matches the 11000-byte rows, so
    // no sample is cut.
    void SetUp() override
    {
        op_settings1 = BuiltInSettings();
        op_settings1.SetCamera(1);
        currentSystemSetup = &op_settings1;
        samplesPerScan = 11000;
        rows_.assign(kRows, std::vector<unsigned char>(11000, 0));
        for (int i = 0; i < IMAGE_SCANS_LEN; ++i)
            image_scans[i] = i < kRows ? rows_[size_t(i)].data() : nullptr;
        // ASSERT_EQ stops the test here if the store cannot be allocated, so no test body runs
        // against an empty image.
        ASSERT_EQ(init_image(), 1);
        new_image();
    }
    void TearDown() override
    {
        free_image();
        // The rows die with rows_, so the global pointers are cleared rather than left dangling
        // into the next test.
        for (unsigned char *&row : image_scans)
            row = nullptr;
    }

    // A synthetic digitised line: n elements and samples whose values depend on
    // the seed, so two lines never agree by chance.
    static void make_scan(int seed, int n, unsigned samples)
    {
        // load_buf starts one element into deltarray; tests check load_buf == deltarray + 1 to
        // show that a recall left the current scan alone.
        load_buf = deltarray + 1;
        pos_peaks = max_peaks;
        neg_peaks = min_peaks;
        def_col = def_location_col;
        def_row = def_location_row;
        data_len = static_cast<uint16_t>(n);
        for (int k = 0; k < n && k < MAX_ELEMENTS; ++k) {
            // Widths are 16 × (seed + k + 1); seed 5 gives 96, 112, 128 and so on, distinct for
            // every seed.
            load_buf[k] = uint32_t(16 * (seed + k + 1));
            max_peaks[k] = static_cast<unsigned char>(200 + (seed + k) % 50);
            min_peaks[k] = static_cast<unsigned char>((seed * 3 + k) % 60);
            def_location_col[k] = float(seed) + 0.25f * float(k);
            def_location_row[k] = -float(k) - 0.5f * float(seed);
        }
        sample_len = samples;
        for (unsigned i = 0; i < samples; ++i)
            real_samples[i] = static_cast<unsigned char>((i * 7 + unsigned(seed)) & 0xFF);
        // The threshold is 100 + seed, which GetScanThreshValue must return for the stored line.
        global_thresh = static_cast<unsigned char>(100 + seed);
        midpoint = unsigned(samples / 2);
        symbolMax = 220 - seed;
        symbolMin = 10 + seed;
        // The scan direction follows the seed's parity: odd seeds give 1, even seeds give 0.
        set_this_scan_dir(seed & 1);
        for (int i = 0; i < ELEMENT_PEAKS_LEN; ++i)
            element_peaks[i] = static_cast<int16_t>(i * 3 - seed);
        for (int i = 0; i < MAX_ELEMENTS; ++i)
            num_element_peaks[i] = static_cast<int16_t>(i + seed);
    }

    std::vector<std::vector<unsigned char>> rows_;
};

TEST_F(MultiScanStoreTest, StoredScansComeBackSampleForSample)
{
    std::vector<ScanSnapshot> stored;
    for (int line = 0; line < 3; ++line) {
        make_scan(line + 5, 40 + 10 * line, 300 + 17u * unsigned(line));
        stored.push_back(ScanSnapshot::current());
        store_scan_to_image();
    }
    EXPECT_EQ(the_image->line_count, 3);
    // Overwrites the globals with unrelated values so that each recall below has to restore
    // everything itself.
    make_scan(99, 7, 20);

    // Recalls the lines out of order to show that a line does not depend on the one recalled
    // before it.
    for (int line : {2, 0, 1}) {
        curscan = line;
        setup_scan_from_stored(line);
        EXPECT_TRUE(ScanSnapshot::current() == stored[size_t(line)]) << "line " << line;
        EXPECT_EQ(this_scan_samples, real_samples);
        EXPECT_EQ(qmglobal_left, load_buf);
        EXPECT_EQ(qmglobal_right, load_buf + data_len - 1);
        // The seed was line + 5, so the threshold is 105, 106 or 107.
        EXPECT_EQ(GetScanThreshValue(line), 100 + line + 5);
        // The midpoint is half the sample count; for 300 samples that is 150.
        EXPECT_EQ(the_image->line_midpoint[line], int(stored[size_t(line)].samples.size() / 2));
        EXPECT_EQ(the_image->line_samples_per_pixel[line], 1);
        // Edge positions are the running sums of the widths; pair sums start
        // at the second element.
        uint32_t sum = 0;
        for (int k = 0; k < data_len; ++k) {
            sum += load_buf[k];
            ASSERT_EQ(run_count[k], sum) << k;
        }
        // pairs has data_len − 3 entries, each the sum of two neighbouring widths offset by one
        // element.
        for (int k = 0; k < data_len - 3; ++k)
            ASSERT_EQ(pairs[k], load_buf[k + 1] + load_buf[k + 2]) << k;
    }
}

TEST_F(MultiScanStoreTest, ElementArraysAreSwitchedNotCopied)
{
    make_scan(1, 12, 50);
    store_scan_to_image();
    setup_scan_from_stored(0);
    // The current scan reads the stored width array in place, so changing load_buf changes the
    // stored line.
    EXPECT_EQ(load_buf, width_array(0));
    EXPECT_EQ(len_array(0), &the_image->line_len[0]);
    EXPECT_EQ(*len_array(0), 12);
}

TEST_F(MultiScanStoreTest, ALongScanIsCutTo512ElementsInStoreAndCurrentScan)
{
    // 600 elements go in, but both the store and the current scan keep 512.
    make_scan(3, 600, 100);
    store_scan_to_image();
    EXPECT_EQ(data_len, 512);
    EXPECT_EQ(the_image->line_len[0], 512);
    make_scan(4, 5, 10);
    setup_scan_from_stored(0);
    EXPECT_EQ(data_len, 512);
    // Element 511 keeps its value from seed 3: 16 × 515 = 8240.
    EXPECT_EQ(load_buf[511], uint32_t(16 * (3 + 511 + 1)));
    EXPECT_EQ(run_count[511], run_count[510] + load_buf[511]);
}

TEST_F(MultiScanStoreTest, LinesOutsideTheStoreChangeNothing)
{
    make_scan(2, 10, 30);
    store_scan_to_image();
    make_scan(8, 6, 12);
    const ScanSnapshot before = ScanSnapshot::current();
    // −1 and line_count (here 1) both lie outside the store, and neither changes any global.
    setup_scan_from_stored(-1);
    EXPECT_TRUE(ScanSnapshot::current() == before);
    setup_scan_from_stored(1);  // == line_count
    EXPECT_TRUE(ScanSnapshot::current() == before);
    EXPECT_EQ(load_buf, deltarray + 1);
}

TEST_F(MultiScanStoreTest, ATwoElementLineKeepsThePreviousPairSumsAndEdges)
{
    make_scan(2, 20, 30);
    store_scan_to_image();
    make_scan(3, 2, 30);
    store_scan_to_image();
    setup_scan_from_stored(0);
    const std::vector<uint32_t> pairsBefore(pairs, pairs + 17);
    const std::vector<uint32_t> edgesBefore(run_count, run_count + 20);

    setup_scan_from_stored(1);
    EXPECT_EQ(data_len, 2);
    EXPECT_EQ(qmglobal_right, load_buf + 1);
    EXPECT_EQ(std::vector<uint32_t>(pairs, pairs + 17), pairsBefore);
    EXPECT_EQ(std::vector<uint32_t>(run_count, run_count + 20), edgesBefore);
}

TEST_F(MultiScanStoreTest, OverwriteKeepsCountDirectionAndPeakBlocks)
{
    make_scan(1, 10, 40);
    store_scan_to_image();
    const ScanSnapshot first = ScanSnapshot::current();

    op_settings1.SetCamera(0);
    make_scan(6, 14, 40);
    new_store_scan_to_image(0);
    EXPECT_EQ(the_image->line_count, 1);
    setup_scan_from_stored(0);
    EXPECT_EQ(data_len, 14);
    EXPECT_EQ(load_buf[0], uint32_t(16 * 7));
    EXPECT_EQ(symbolMax, 220 - 6);
    EXPECT_EQ(show_this_scan_dir(), first.direction);
    EXPECT_EQ(std::vector<int16_t>(element_peaks, element_peaks + ELEMENT_PEAKS_LEN), first.elementPeaks);
    // With the Camera setting 0 the stored samples stay as they were.
    EXPECT_EQ(std::vector<unsigned char>(real_samples, real_samples + 40), first.samples);

    op_settings1.SetCamera(1);
    make_scan(6, 14, 40);
    new_store_scan_to_image(0);
    setup_scan_from_stored(0);
    // With Camera 1 the samples are rewritten: (1 × 7 + 6) & 0xFF = 13.
    EXPECT_EQ(real_samples[1], (7 + 6) & 0xFF);
}

TEST_F(MultiScanStoreTest, ThresholdReadsBackUnsigned)
{
    // A threshold of 200 does not fit a signed char, so this checks it reads back as 200. Lines
    // outside the store read as 0.
    make_scan(100, 4, 8);  // threshold 200
    store_scan_to_image();
    EXPECT_EQ(GetScanThreshValue(0), 200);
    EXPECT_EQ(GetScanThreshValue(-1), 0);
    EXPECT_EQ(GetScanThreshValue(MAX_STORED_LINES), 0);
}

TEST_F(MultiScanStoreTest, SymbolLimitsAreSavedAndRecalled)
{
    make_scan(1, 4, 8);
    store_scan_to_image();
    symbolMax = 150;
    symbolMin = 40;
    storeSymbolMinMax(0);
    symbolMax = symbolMin = 0;
    recalSymbolMinMax(0);
    EXPECT_EQ(symbolMax, 150);
    EXPECT_EQ(symbolMin, 40);
}

TEST_F(MultiScanStoreTest, NewImageEmptiesTheStoreAndResetsTheFindings)
{
    make_scan(1, 10, 40);
    store_scan_to_image();
    store_scan_to_image();
    for (int i = 0; i < MAX_STORED_LINES; ++i) {
        the_image->left_mark[i] = 5;
        the_image->right_mark[i] = 6;
        the_image->centre_mark[i] = 7;
        the_image->left_status[i] = 1;
        the_image->right_status[i] = 2;
        the_image->left_row[i] = 3;
        the_image->right_row[i] = 4;
        the_image->line_reversed[i] = 1;
        the_image->left_rap_pos[i] = 9;
        the_image->centre_rap_index[i] = 9;
    }
    rssItems[3].first_line = 12;
    rssItems[35].last_line = 40;
    composite_on_top = 1;
    camera_pix_per_module = 80;

    // new_image empties the store and resets the line findings and the RSS item ranges. It leaves
    // centre_mark as it was.
    new_image();
    EXPECT_EQ(the_image->line_count, 0);
    for (int i = 0; i < MAX_STORED_LINES; ++i) {
        ASSERT_EQ(the_image->line_len[i], 0);
        ASSERT_EQ(the_image->left_mark[i], -1);
        ASSERT_EQ(the_image->right_mark[i], -1);
        ASSERT_EQ(the_image->left_row[i], -1);
        ASSERT_EQ(the_image->right_row[i], -1);
        ASSERT_EQ(the_image->left_status[i], 0);
        ASSERT_EQ(the_image->right_status[i], 0);
        ASSERT_EQ(the_image->line_reversed[i], -1);
        ASSERT_EQ(the_image->left_rap_pos[i], 0);
        ASSERT_EQ(the_image->centre_rap_index[i], 0);
        ASSERT_EQ(the_image->centre_mark[i], 7);  // the layout flow rewrites it
    }
    for (const RssItem &item : rssItems) {
        EXPECT_EQ(item.first_line, -1);
        EXPECT_EQ(item.last_line, -1);
    }
    EXPECT_EQ(composite_on_top, 255);
    EXPECT_EQ(camera_pix_per_module, -1);

    setup_scan_from_stored(0);  // nothing stored any more
    EXPECT_EQ(load_buf, deltarray + 1);

    make_scan(9, 33, 70);
    const ScanSnapshot fresh = ScanSnapshot::current();
    store_scan_to_image();
    make_scan(2, 3, 3);
    setup_scan_from_stored(0);
    EXPECT_TRUE(ScanSnapshot::current() == fresh);
}

TEST_F(MultiScanStoreTest, AFullStoreRefusesMoreLines)
{
    // Zero samples keep each store cheap; the one extra store past MAX_STORED_LINES is refused and
    // the count stays at the limit.
    make_scan(1, 3, 0);
    for (int i = 0; i < MAX_STORED_LINES + 1; ++i)
        store_scan_to_image();
    EXPECT_EQ(the_image->line_count, MAX_STORED_LINES);
}

TEST_F(MultiScanStoreTest, AnUnallocatedStoreIgnoresAppends)
{
    // With the store freed, neither kind of append nor a recall changes anything; init_image then
    // reallocates before TearDown frees it again.
    free_image();
    make_scan(1, 5, 10);
    store_scan_to_image();
    new_store_scan_to_image(0);
    EXPECT_EQ(the_image->line_count, 0);
    setup_scan_from_stored(0);
    EXPECT_EQ(load_buf, deltarray + 1);
    ASSERT_EQ(init_image(), 1);
}

TEST_F(MultiScanStoreTest, SamplesBeyondTheStoredRowAreCut)
{
    // samplesPerScan is lower than the 150 samples, so only 100 are stored. The zero at index 100
    // of the row shows nothing was written past that limit.
    samplesPerScan = 100;
    make_scan(1, 5, 150);
    store_scan_to_image();
    EXPECT_EQ(the_image->line_samples[0], 100);
    EXPECT_EQ(rows_[0][100], 0);
    setup_scan_from_stored(0);
    EXPECT_EQ(sample_len, 100u);
}

}  // namespace
