/*
 * Keeps up to MAX_STORED_LINES digitised scan lines so a later pass can decode them again. Each
 * line holds its threshold, midpoint, element count, raw samples, direction, symbol bounds and
 * five element arrays. store_scan_to_image appends the current scan, new_store_scan_to_image
 * overwrites a chosen line, and setup_scan_from_stored points the current-scan globals back at a
 * stored line. init_image must succeed before any store or restore; until then image_status is 0
 * and those calls do nothing. free_image turns the current scan back to the digitiser's arrays
 * before the blocks go.
 */
#include "engine/stacked/MultiScanStore.h"

#include <cstdlib>
#include <cstring>

#include "QuilmarkCore/MemoryBank.h"
#include "QuilmarkCore/Settings.h"
#include "engine/linear/NumericHelpers.h"
#include "engine/linear/ScanLineCreator.h"
#include "engine/linear/ScanMemory.h"
#include "engine/stacked/ReedSolomon929.h"

namespace {

// Backing storage for the_image; the rest of the code reaches it only through that pointer.
MultiScanImage image;

// The per-line buffers of each kind lie in one block, allocated once.
uint32_t *widths_block;
unsigned char *pos_peaks_block;
unsigned char *neg_peaks_block;
float *def_col_block;
float *def_row_block;

// Nulls every block pointer and every per-line pointer, so width_array and the restore see null
// rather than freed memory, and a second call frees only nulls.
void release_blocks()
{
    std::free(widths_block);
    std::free(pos_peaks_block);
    std::free(neg_peaks_block);
    std::free(def_col_block);
    std::free(def_row_block);
    widths_block = nullptr;
    pos_peaks_block = nullptr;
    neg_peaks_block = nullptr;
    def_col_block = nullptr;
    def_row_block = nullptr;
    for (int i = 0; i < MAX_STORED_LINES; ++i) {
        the_image->line_widths[i] = nullptr;
        the_image->line_pos_peaks[i] = nullptr;
        the_image->line_neg_peaks[i] = nullptr;
        the_image->line_def_col[i] = nullptr;
        the_image->line_def_row[i] = nullptr;
    }
}

// Checks only the store's capacity, not line_count, so it also accepts lines not yet written.
bool line_in_store(int line)
{
    return line >= 0 && line < MAX_STORED_LINES;
}

// Samples of the current scan that fit a stored row.
unsigned storable_samples()
{
    // The least of sample_len, REAL_SAMPLES_LEN and samplesPerScan, with a negative samplesPerScan
    // counting as 0. For example, 3000, 2048 and 2500 give 2048.
    unsigned n = sample_len;
    if (n > unsigned(REAL_SAMPLES_LEN))
        n = REAL_SAMPLES_LEN;
    const unsigned capacity = samplesPerScan > 0 ? unsigned(samplesPerScan) : 0u;
    return n < capacity ? n : capacity;
}

// The parts an append and an overwrite share: threshold, midpoint, sample
// count, the element clamp, the samples and the five element arrays.
void store_common(int n, bool copySamples)
{
    MultiScanImage *store = the_image;
    const unsigned samples = storable_samples();
    store->line_thresh[n] = global_thresh;
    store->line_midpoint[n] = int32_t(midpoint);
    // Clamps the global data_len itself, so the current scan is shortened too and a restore never
    // reads past a line's slice.
    if (data_len > MAX_ELEMENTS)
        data_len = MAX_ELEMENTS;
    store->line_len[n] = data_len;
    store->line_samples[n] = int32_t(samples);
    // With no sample buffer for the line, only the count is recorded; setup_scan_from_stored then
    // restores zero samples.
    if (copySamples && image_scans[n] != nullptr)
        std::memcpy(image_scans[n], real_samples, samples);
    for (int k = 0; k < data_len; ++k) {
        store->line_widths[n][k] = load_buf[k];
        store->line_neg_peaks[n][k] = neg_peaks[k];
        store->line_pos_peaks[n][k] = pos_peaks[k];
        store->line_def_col[n][k] = def_col[k];
        store->line_def_row[n][k] = def_row[k];
    }
}

}  // namespace

MultiScanImage *the_image = &image;
// 1 once the blocks are allocated; the store and restore calls check it first.
int image_status;

int init_image()
{
    // A repeat call neither reallocates nor resets line_count.
    if (image_status)
        return 1;
    the_image->line_count = 0;
    image_status = 0;
    const size_t lines = MAX_STORED_LINES;
    widths_block = static_cast<uint32_t *>(std::calloc(lines * MAX_ELEMENTS, sizeof(uint32_t)));
    pos_peaks_block = static_cast<unsigned char *>(std::calloc(lines * MAX_ELEMENTS, 1));
    neg_peaks_block = static_cast<unsigned char *>(std::calloc(lines * MAX_ELEMENTS, 1));
    def_col_block = static_cast<float *>(std::calloc(lines * MAX_ELEMENTS, sizeof(float)));
    def_row_block = static_cast<float *>(std::calloc(lines * MAX_ELEMENTS, sizeof(float)));
    // On any failed allocation all blocks are freed, and the status stays 0.
    if (widths_block == nullptr || pos_peaks_block == nullptr || neg_peaks_block == nullptr ||
        def_col_block == nullptr || def_row_block == nullptr) {
        release_blocks();
        return 0;
    }
    // Line i's slice of each block starts at i * MAX_ELEMENTS.
    for (int i = 0; i < MAX_STORED_LINES; ++i) {
        const size_t at = size_t(i) * MAX_ELEMENTS;
        the_image->line_widths[i] = widths_block + at;
        the_image->line_pos_peaks[i] = pos_peaks_block + at;
        the_image->line_neg_peaks[i] = neg_peaks_block + at;
        the_image->line_def_col[i] = def_col_block + at;
        the_image->line_def_row[i] = def_row_block + at;
    }
    image_status = 1;
    InitLogTables();
    return 1;
}

int free_image()
{
    // The current scan may still point into the store: point it back at the
    // digitiser's own arrays before the buffers go.
    load_buf = deltarray + 1;
    pos_peaks = max_peaks;
    neg_peaks = min_peaks;
    def_col = def_location_col;
    def_row = def_location_row;
    qmglobal_left = nullptr;
    qmglobal_right = nullptr;
    release_blocks();
    image_status = 0;
    return 1;
}

// Appends at line_count; once the store is full, further scans are dropped silently.
void store_scan_to_image()
{
    if (!image_status)
        return;
    MultiScanImage *store = the_image;
    const int n = store->line_count;
    if (!line_in_store(n))
        return;
    store_common(n, true);
    store->line_dir[n] = static_cast<int8_t>(show_this_scan_dir());
    store->line_count = n + 1;
    store->line_samples_per_pixel[n] = GetLastUsedSamplesPerPixel();
    store->line_symbol_max[n] = symbolMax;
    store->line_symbol_min[n] = symbolMin;
    const int previous = n > 0 ? store->line_peaks_line[n - 1] : -1;
    if (previous >= 0 &&
        std::memcmp(store->line_element_peaks[previous], element_peaks, sizeof element_peaks) == 0 &&
        std::memcmp(store->line_num_element_peaks[previous], num_element_peaks, sizeof num_element_peaks) == 0) {
        store->line_peaks_line[n] = previous;
        return;
    }
    std::memcpy(store->line_element_peaks[n], element_peaks, sizeof element_peaks);
    std::memcpy(store->line_num_element_peaks[n], num_element_peaks, sizeof num_element_peaks);
    store->line_peaks_line[n] = n;
}

// Replaces a line's widths, samples and bounds, but leaves line_count, direction, samples per
// pixel and peaks as they were.
void new_store_scan_to_image(int line)
{
    if (!image_status || !line_in_store(line))
        return;
    const bool copySamples = currentSystemSetup->Camera() != 0 && sample_len != 0;
    store_common(line, copySamples);
    the_image->line_symbol_max[line] = symbolMax;
    the_image->line_symbol_min[line] = symbolMin;
}

// The globals point into the store rather than copying it, so writes through load_buf and the peak
// arrays change the stored line.
void setup_scan_from_stored(int line)
{
    MultiScanImage *store = the_image;
    if (!image_status || line < 0 || line >= store->line_count)
        return;
    data_len = static_cast<uint16_t>(store->line_len[line]);
    load_buf = store->line_widths[line];
    neg_peaks = store->line_neg_peaks[line];
    pos_peaks = store->line_pos_peaks[line];
    def_col = store->line_def_col[line];
    def_row = store->line_def_row[line];
    qmglobal_left = load_buf;
    // For an empty line, both ends point at the first element.
    qmglobal_right = data_len > 0 ? load_buf + data_len - 1 : load_buf;

    // The count is clamped again because samplesPerScan may have shrunk since the line was stored.
    unsigned samples = store->line_samples[line] > 0 ? unsigned(store->line_samples[line]) : 0u;
    const unsigned capacity = samplesPerScan > 0 ? unsigned(samplesPerScan) : 0u;
    if (samples > capacity)
        samples = capacity;
    if (samples > unsigned(REAL_SAMPLES_LEN))
        samples = REAL_SAMPLES_LEN;
    if (image_scans[line] == nullptr)
        samples = 0;
    sample_len = samples;
    if (samples > 0)
        std::memcpy(real_samples, image_scans[line], samples);
    this_scan_samples = real_samples;

    // With fewer than 3 elements, the pair sums and run_count keep the previous scan's values.
    if (data_len >= 3) {
        pair_sum(load_buf + 1, data_len - 3);
        compute_run_counts(load_buf, data_len);
    }

    set_this_scan_dir(store->line_dir[line]);
    SetLastUsedSamplesPerPixel(store->line_samples_per_pixel[line]);
    symbolMax = store->line_symbol_max[line];
    symbolMin = store->line_symbol_min[line];
    // Reads the peaks from the line that actually holds them.
    const int peaksLine = store->line_peaks_line[line];
    std::memcpy(element_peaks, store->line_element_peaks[peaksLine], sizeof element_peaks);
    std::memcpy(num_element_peaks, store->line_num_element_peaks[peaksLine], sizeof num_element_peaks);
}

// Prefix sums of the widths. For example, widths 5, 3 and 4 give 5, 8 and 12.
void compute_run_counts(const uint32_t *widths, int n)
{
    if (n > MAX_ELEMENTS)
        n = MAX_ELEMENTS;
    if (n <= 0)
        return;
    run_count[0] = widths[0];
    for (int k = 1; k < n; ++k)
        run_count[k] = run_count[k - 1] + widths[k];
}

void storeSymbolMinMax(int line)
{
    if (!line_in_store(line))
        return;
    the_image->line_symbol_max[line] = symbolMax;
    the_image->line_symbol_min[line] = symbolMin;
}

void recalSymbolMinMax(int line)
{
    if (!line_in_store(line))
        return;
    symbolMax = the_image->line_symbol_max[line];
    symbolMin = the_image->line_symbol_min[line];
}

// Returns 0 for a line outside the store.
int GetScanThreshValue(int line)
{
    return line_in_store(line) ? int(the_image->line_thresh[line]) : 0;
}

// Returns null for a line outside the store or after free_image.
uint32_t *width_array(int line)
{
    return line_in_store(line) ? the_image->line_widths[line] : nullptr;
}

// Returns a pointer into line_len, so the caller can change a stored line's length.
int32_t *len_array(int line)
{
    return line_in_store(line) ? &the_image->line_len[line] : nullptr;
}
