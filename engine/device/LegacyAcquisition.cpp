/*
 * Moves detector scans into the scan store. scan_is_ready splits the raw length port into a
 * direction and a length and releases scans going the wrong way. get_quilmark_scan then uses
 * raw_scan_len and raw_scan_dir, so it must follow an accepted scan. It stores the trimmed samples
 * at line scan_count, tags the last byte and records the length, trim and traverse position.
 * skip_count thins the stored lines. get_quimaster_scan averages spans of samples into the
 * motorised-scanner line.
 */
#include "engine/device/LegacyAcquisition.h"

#include <cstdio>
#include <cstring>

#include "QuilmarkCore/MemoryBank.h"
#include "QuilmarkCore/Settings.h"
#include "engine/device/Board.h"
#include "engine/device/Traverse.h"
#include "engine/linear/ScanMemory.h"

int skip_factor = 0;
int skip_count = 0;
int raw_scan_len = 0;
int raw_scan_dir = 0;

namespace {

// The direction travels in bit 15 of the raw length.
constexpr int kDirectionBit = 15;
// Example: raw 0x8123 is direction 1 with length 0x123, which is 291.
constexpr int kLengthMask = 0x7FFF;

// Samples dropped at each end of a detector scan: the ends of a laser sweep
// are slowest and least even.
int end_trim(int length)
{
    // Example: length 600 with Fast 0 drops 100 samples at each end, leaving 400; Fast 1 drops
    // 120, leaving 360.
    const Settings *s = currentSystemSetup;
    if (s == nullptr || s->UseModCenters() == 1)
        return 0;
    switch (s->Fast()) {
    case 0: return length / 6;
    case 1: return length / 5;
    case 2: return 0;
    default: return length / 8;
    }
}

}  // namespace

int scan_is_ready()
{
    if (!read_ready())
        return 0;
    const int raw = get_raw_length();
    const int direction = (raw >> kDirectionBit) & 1;
    // Any needed_scan_dir other than 0 or 1 accepts both directions.
    if ((needed_scan_dir == 0 || needed_scan_dir == 1) && direction != needed_scan_dir) {
        clear_ready();
        return 0;
    }
    raw_scan_len = raw & kLengthMask;
    raw_scan_dir = direction;
    return 1;
}

int get_quilmark_scan(const unsigned char *samples)
{
    int stored = 0;
    const int row = scan_count;
    // A skipped scan stores nothing but is still released below.
    if (skip_count > 0) {
        --skip_count;
    } else if (samples != nullptr && row >= 0 && row < IMAGE_SCANS_LEN && image_scans[row] != nullptr) {
        const int trim = end_trim(raw_scan_len);
        int length = raw_scan_len - 2 * trim;
        if (length > samplesPerScan)
            length = samplesPerScan;
        // The length is rounded down to whole words, e.g. 403 becomes 400. The tag byte keeps only
        // the low eight bits of row << 1 | direction, e.g. row 5 forward gives 11.
        length &= ~3;
        if (length > 0) {
            std::memcpy(image_scans[row], samples + trim, static_cast<size_t>(length));
            image_scans[row][length - 1] = static_cast<unsigned char>(row << 1 | (raw_scan_dir & 1));
            scan_len[row] = length;
            scan_trim[row] = trim;
            scan_pos[row] = traverse_step_position;
            scan_count = row + 1;
            skip_count = skip_factor;
            stored = 1;
        }
    }
    clear_ready();
    return stored;
}

int get_quimaster_scan(const unsigned char *samples, int count)
{
    const int span = quimaster_sample_interval();
    if (samples == nullptr || span < 1)
        return 0;
    constexpr int kCapacity = IMAGE_SCANS_LEN * QUIMASTER_ROW_LEN;
    int stored = 0;
    // Only whole spans count: 10 samples in spans of 3 give three averages, and the last sample is
    // dropped. Filling stops once the line holds IMAGE_SCANS_LEN * QUIMASTER_ROW_LEN values.
    for (int first = 0; first <= count - span && quimaster_sample_len < kCapacity; first += span) {
        long sum = 0;
        for (int k = first; k < first + span; ++k)
            sum += samples[k];
        set_quimaster_sample(quimaster_sample_len++, static_cast<int>(sum / span));
        ++stored;
    }
    return stored;
}

void clear_scans()
{
    clear_ready();
    clear_ready();
}

void set_skip_factor(int factor)
{
    // While scans come from a file, every scan is stored.
    skip_factor = get_from_file != 0 ? 0 : factor;
}

void init_skip_count()
{
    skip_count = skip_factor;
}

void waste_time()
{
    for (int k = 0; k < 10; ++k)
        forward_scan();
}

void console_beep()
{
    std::fputc('\b', stdout);
}
