/*
 * Turns the current stored line in real_samples into element widths, first correcting its levels
 * or emulating a wider aperture from a per-direction correction record when the setup asks.
 * prepare_scan drives the path: direction_record loads the forward or reverse record from a file
 * named by correction_file_name, SimApr and CorrectData rewrite real_samples, and
 * get_deriv_midpoint sets midpoint. Edge finding, noise reduction, width forming and defect search
 * then run in that order. In learning mode CorrectData is skipped, and the record is rebuilt from
 * the element peaks and saved once per direction by learn_record. The flag words are shared state
 * that prepare_scan clears at curscan 0 in learning mode.
 */
#include "engine/linear/StoredScanDigitiser.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Settings.h"
#include "engine/device/CameraCalibration.h"
#include "engine/device/EngineFiles.h"
#include "engine/linear/CurrentScan.h"
#include "engine/linear/Digitiser.h"
#include "engine/linear/NumericHelpers.h"
#include "engine/linear/Reflectance.h"
#include "engine/linear/ScanMemory.h"
#include "engine/stacked/MultiScanStore.h"

// Forward and reverse correction records, filled by LoadDist on first use or by learn_record.
CorrectionStruct correction;
// For each direction, forward_flag/reverse_flag mark a load attempt, forward_file/reverse_file a
// successful load, and the *_written pair a saved learned record.
uint16_t forward_flag;
uint16_t reverse_flag;
uint16_t forward_file;
uint16_t reverse_file;
uint16_t forward_file_written;
uint16_t reverse_file_written;
// A third of the largest neighbouring-sample step near the line centre; set by get_deriv_midpoint.
int deriv_thresh;

char nativeSerialNumber[NATIVE_SERIAL_SIZE];
char nativeWorkingDir[NATIVE_WORKING_DIR_SIZE];

namespace {

// The serial becomes part of a file name: only a plain word may, so that no
// serial can name a file outside the working folder.
bool serial_is_word(const char* serial)
{
    // An empty serial would give a name made only of the suffix, so it is refused.
    if (serial[0] == '\0')
        return false;
    for (const char* c = serial; *c != '\0'; ++c) {
        const bool word = (*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9') ||
                          *c == '_' || *c == '-';
        if (!word)
            return false;
    }
    return true;
}

// One line holding exactly `wanted` decimal integers (and blanks); false for
// anything else, an over-long line or the end of the file.
bool read_numbers(FILE* f, int wanted, long* out)
{
    char line[64];
    if (std::fgets(line, sizeof line, f) == nullptr)
        return false;
    const size_t length = std::strlen(line);
    // fgets stops at 63 characters. A full buffer without a newline means the line went on, so it
    // is refused rather than read in two parts.
    if (length == sizeof line - 1 && line[length - 1] != '\n')
        return false;
    const char* p = line;
    for (int i = 0; i < wanted; ++i) {
        char* end = nullptr;
        out[i] = std::strtol(p, &end, 10);
        // end == p means no digits were found. The range check keeps each value within int32_t for
        // the callers' casts.
        if (end == p || out[i] < -0x7FFFFFFFL || out[i] > 0x7FFFFFFFL)
            return false;
        p = end;
    }
    // Anything but blanks after the wanted numbers refuses the line, e.g. "12 7" when one number
    // is wanted.
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
        ++p;
    return *p == '\0';
}

}  // namespace

int correction_entries(int count)
{
    // Entries stand for the even element indices 2, 4, 6, ... below count. For example, count 7
    // gives 3 entries, and a count of 2 or less gives none.
    return count > 2 ? (count - 1) / 2 : 0;
}

int correction_file_name(int forward, char* out, size_t size)
{
    if (size == 0)
        return 0;
    out[0] = '\0';
    int written = -1;
    // Port 0 names the file after the serial inside the working folder: for example, folder "w"
    // and serial "A1" give "w/A1_f.dat" forward. Port 1 uses fixed names with no folder.
    switch (currentSystemSetup->CameraPort()) {
    case 0: {
        if (!serial_is_word(nativeSerialNumber))
            return 0;
        const size_t dirLength = std::strlen(nativeWorkingDir);
        const char* separator = dirLength > 0 && nativeWorkingDir[dirLength - 1] != '/' ? "/" : "";
        written = std::snprintf(out, size, "%s%s%s%s", nativeWorkingDir, separator, nativeSerialNumber,
                                forward ? "_f.dat" : "_r.dat");
        break;
    }
    case 1:
        written = std::snprintf(out, size, "%s", forward ? "forport1.txt" : "revport1.txt");
        break;
    default:
        return 0;
    }
    // A truncated name is cleared and refused, so no shortened path is opened or written.
    if (written < 0 || static_cast<size_t>(written) >= size) {
        out[0] = '\0';
        return 0;
    }
    return 1;
}

int LoadDist(const char* path, CorrectionRecord* record)
{
    // The caller's record is zeroed first, so any failure leaves it empty rather than half-filled.
    std::memset(record, 0, sizeof *record);
    FILE* f = open_engine_file(path, "r");
    if (f == nullptr)
        return 0;
    // Parsing goes into a local copy, which replaces the record only when every line has read
    // correctly.
    CorrectionRecord read{};
    long v[2];
    int32_t* const heads[7] = {&read.max_position,  &read.max_value,  &read.first_position, &read.first_value,
                               &read.last_position, &read.last_value, &read.count};
    bool ok = true;
    for (int32_t* head : heads) {
        if (!read_numbers(f, 1, v)) {
            ok = false;
            break;
        }
        *head = static_cast<int32_t>(v[0]);
    }
    // A count beyond CORRECTION_MAX_ELEMENTS would index past value and position, so the file is
    // refused.
    ok = ok && read.count >= 0 && read.count <= CORRECTION_MAX_ELEMENTS;
    const int entries = ok ? correction_entries(read.count) : 0;
    for (int k = 0; ok && k < entries; ++k) {
        ok = read_numbers(f, 2, v);
        read.value[k] = static_cast<int32_t>(v[0]);
        read.position[k] = static_cast<int32_t>(v[1]);
    }
    std::fclose(f);
    if (!ok)
        return 0;
    *record = read;
    return 1;
}

int SaveDist(const char* path, const CorrectionRecord* record)
{
    // Refused before the file is touched, so the file on disk stays as it was.
    if (record->count < 0 || record->count > CORRECTION_MAX_ELEMENTS)
        return 0;
    // Replaced whole: a record cut short would correct every later scan.
    FILE* f = begin_file_replacement(path);
    if (f == nullptr)
        return 0;
    std::fprintf(f, "%d\n%d\n%d\n%d\n%d\n%d\n%d\n", record->max_position, record->max_value,
                 record->first_position, record->first_value, record->last_position, record->last_value,
                 record->count);
    const int entries = correction_entries(record->count);
    for (int k = 0; k < entries; ++k)
        std::fprintf(f, "%d    %d\n", record->value[k], record->position[k]);
    return commit_file_replacement(f, path) ? 1 : 0;
}

namespace {

// Spot widths enter the aperture emulation squared and divided by this.
constexpr double kSpotSpread = 16.0198440043496;
// Taps of the aperture emulation, centred between taps 51 and 52.
constexpr int kSpreadTaps = 104;
constexpr int kSpreadHalf = 52;

// Unfiltered copy of the line, which SimApr reads while it rewrites the samples.
unsigned char spread_source[REAL_SAMPLES_LEN];

bool learning_mode(const Settings& s)
{
    return s.UseModCenters() != 0 && s.Ddist() != 0 && in_calibrate_mode == 0;
}

// The record of the direction, loaded on the first request of each direction.
const CorrectionRecord* direction_record(int forward)
{
    uint16_t& attempted = forward ? forward_flag : reverse_flag;
    uint16_t& present = forward ? forward_file : reverse_file;
    CorrectionRecord& record = forward ? correction.forward : correction.reverse;
    // The load is tried once per direction. After a failure the flag stays set, and later calls
    // return null without opening the file until prepare_scan clears the flags in learning mode.
    if (attempted == 0) {
        attempted = 1;
        char name[NATIVE_WORKING_DIR_SIZE];
        present = correction_file_name(forward, name, sizeof name) && LoadDist(name, &record) ? 1 : 0;
    }
    return present != 0 ? &record : nullptr;
}

bool accepted_length(unsigned length)
{
    // Only these line lengths go on to edge finding; prepare_scan returns 0 elements for all other
    // lengths.
    return length == 512 || length == 768 || length == 1024 || length == 1600 || length >= 2002;
}

// Recorded space centres of a record, at least two of them rising, else 0.
int recorded_positions(const CorrectionRecord* record)
{
    const int n = correction_entries(record->count);
    // Positions must strictly rise, or recorded_scale would divide by a zero or negative span.
    for (int k = 1; k < n; ++k) {
        if (record->position[k] <= record->position[k - 1])
            return 0;
    }
    return n >= 2 ? n : 0;
}

// The segment between two recorded centres that holds (or is nearest to) x.
int segment_of(const CorrectionRecord* record, int n, double x)
{
    int k = 0;
    // The last segment is k = n-2. An x beyond the last centre extends that segment, and an x
    // before the first centre extends segment 0.
    while (k + 2 < n && x >= record->position[k + 1])
        ++k;
    return k;
}

// Position x on the scale where consecutive recorded centres lie 50 apart.
double recorded_scale(const CorrectionRecord* record, int n, double x)
{
    const int k = segment_of(record, n, x);
    const double from = record->position[k];
    const double to = record->position[k + 1];
    // Example: centres 100, 140 and 200 with x 170 give segment 1 and 50 + 50*30/60 = 75.
    return 50.0 * k + 50.0 * (x - from) / (to - from);
}

uint8_t clamp_level(double v)
{
    if (v <= 0.0)
        return 0;
    if (v > 254.0)
        return 255;
    return static_cast<uint8_t>(std::lround(v));
}

// Keeps the direction bit of the line's last sample through a rewrite.
struct DirectionBit {
    // sample_len must be non-zero, or last would point before samples. CorrectData returns before
    // building this on an empty line.
    explicit DirectionBit(unsigned char* samples) : last(samples + sample_len - 1), bit(*last & 1) {}
    // Restores bit 0 of the last sample when the scope ends, because this_scan_is_fwd reads the
    // direction from that bit.
    ~DirectionBit() { *last = static_cast<unsigned char>((*last & ~1) | bit); }
    unsigned char* last;
    int bit;
};

// The setup's centre of the direction, on the current line's samples.
int line_centre(int forward)
{
    const Settings& s = *currentSystemSetup;
    // Setup centres are untrimmed sample positions; subtracting left_trim moves them onto the
    // current line.
    return (forward ? static_cast<int>(s.Center()) : s.ReverseCenter()) - left_trim;
}

// Centre of element j in samples: its trailing edge less half its width.
int element_centre(int j)
{
    // run_count and load_buf are fixed point with precision_bits fraction bits. Example: a
    // trailing edge of 400 and a width of 20 give a centre of 390.
    return static_cast<int>((run_count[j] - load_buf[j] / 2) >> precision_bits);
}

void learn_record(int forward)
{
    uint16_t& written = forward ? forward_file_written : reverse_file_written;
    // Each direction is learned at most once until prepare_scan clears the flag at curscan 0.
    if (written != 0)
        return;
    CorrectionRecord& record = forward ? correction.forward : correction.reverse;
    std::memset(&record, 0, sizeof record);
    record.max_position = FindMaxIndex(pos_peaks, &record.max_value);
    FindMinIndex(pos_peaks, &record);
    char name[NATIVE_WORKING_DIR_SIZE];
    // written stays 0 on failure, so a later line in that direction tries again.
    if (correction_file_name(forward, name, sizeof name) && SaveDist(name, &record))
        written = 1;
}

}  // namespace

unsigned get_deriv_midpoint()
{
    const Settings& s = *currentSystemSetup;
    // On a camera line of the full image width, the midpoint is the image centre and no search is
    // done.
    if (s.Camera() != 0 && sample_len == static_cast<unsigned>(imageWidth))
        return static_cast<unsigned>(imageWidth / 2);
    const int length = static_cast<int>(sample_len);
    if (length < 3)
        return sample_len / 2;
    // The search window reaches 31 samples each side for spot size 3, and 93 for any other size.
    const int half = (s.SpotSize() & 0x7F) == 3 ? 31 : 93;
    int centre = line_centre(this_scan_is_fwd());
    // The centre is held within 1..length-2, so the window and the neighbour differences stay
    // inside the line.
    if (centre < 1)
        centre = 1;
    if (centre > length - 2)
        centre = length - 2;
    const int from = centre - half < 1 ? 1 : centre - half;
    const int to = centre + half > length - 1 ? length - 1 : centre + half;
    int largest = 0;
    for (int i = from; i <= to; ++i)
        largest = std::max(largest, std::abs(int(real_samples[i]) - int(real_samples[i - 1])));
    // Only differences beyond a third of the largest step count as edges, so small noise steps are
    // ignored.
    deriv_thresh = largest / 3;

    // Grow outwards from the centre until enough rising and falling edges
    // were seen on both sides.
    long rise = 0, fall = 0, weighted = 0, total = 0;
    int riseMax = 0, fallMax = 0, signChanges = 0, lastSign = 0;
    // take adds an edge's difference to the rising or falling totals and to a strength-weighted
    // sum of positions. The result is therefore the centroid of all counted edges.
    const auto take = [&](int i) {
        if (i < 1 || i >= length)
            return;
        const int d = int(real_samples[i]) - int(real_samples[i - 1]);
        if (d > deriv_thresh) {
            rise += d;
            riseMax = std::max(riseMax, d);
        } else if (d < -deriv_thresh) {
            fall -= d;
            fallMax = std::max(fallMax, -d);
        } else {
            return;
        }
        const int sign = d > 0 ? 1 : -1;
        if (lastSign != 0 && sign != lastSign)
            ++signChanges;
        lastSign = sign;
        weighted += static_cast<long>(std::abs(d)) * i;
        total += std::abs(d);
    };
    take(centre);
    for (int r = 1; centre - r >= 1 || centre + r < length; ++r) {
        // The search stops once each edge kind totals more than ten times its largest step and the
        // sign has changed more than ten times.
        if (riseMax > 0 && fallMax > 0 && rise > 10L * riseMax && fall > 10L * fallMax && signChanges > 10)
            break;
        take(centre - r);
        take(centre + r);
    }
    // With no counted edge, the clamped setup centre is returned.
    if (total == 0)
        return static_cast<unsigned>(centre);
    // Rounded centroid: edges of strength 10 at 100 and 30 at 120 give (4600 + 20) / 40 = 115.
    return static_cast<unsigned>((weighted + total / 2) / total);
}

void reduce_noise(unsigned char* samples, const uint32_t* boundaries)
{
    // e is a tenth of the spot width in samples. That many samples at each end of an interval are
    // left untouched.
    const int spot = mil_to_count(currentSystemSetup->SpotSize() & 0x7F);
    const int e = spot / 10;
    const int reduction = refl_to_ad(30);
    const int length = static_cast<int>(sample_len);
    int j = 0;
    while (j < num_edges - 2) {
        int at = static_cast<int>(boundaries[j] >> precision_bits);
        // When the sample after boundary j is lower, j moves on by one, so the interval treated
        // starts at the next boundary.
        if (at + 1 < length && samples[at + 1] < samples[at]) {
            ++j;
            if (j >= num_edges - 2)
                break;
            at = static_cast<int>(boundaries[j] >> precision_bits);
        }
        int start = at;
        int end = static_cast<int>(boundaries[j + 1] >> precision_bits);
        if (end > length - 1)
            end = length - 1;
        j += 1;
        // Intervals too short to drop e samples at each end and still keep more than e samples are
        // skipped.
        if (end - start <= 2 * e)
            continue;
        start += e;
        end -= e;
        if (end - start <= e)
            continue;
        // The mean level of the trimmed interval is taken from a histogram of its samples.
        long histogram[256] = {};
        for (int i = start; i < end; ++i)
            ++histogram[samples[i]];
        long sum = 0, count = 0;
        for (int v = 0; v < 256; ++v) {
            sum += histogram[v] * v;
            count += histogram[v];
        }
        const int mean = static_cast<int>(double(sum) / double(count) + 0.5);
        // Only samples above the mean are lowered. Each moves 90% of the way to the mean, unless
        // that would change ad_to_refl/10 by 4 or more; then it drops by refl_to_ad(30) instead,
        // with 0 as the floor.
        for (int i = start; i < end; ++i) {
            const int x = samples[i];
            if (x <= mean)
                continue;
            const int y = static_cast<int>(0.1 * x + 0.9 * mean + 0.5);
            if (std::abs(ad_to_refl(x) / 10 - ad_to_refl(y) / 10) >= 4)
                samples[i] = static_cast<unsigned char>(x > reduction ? x - reduction : 0);
            else
                samples[i] = static_cast<unsigned char>(y);
        }
    }
}

namespace scan_correction {

double CalcSquarePow(double x)
{
    return x * x;
}

double CalcDistance(double x, double y)
{
    return x * x + y * y;
}

}  // namespace scan_correction

using scan_correction::CalcSquarePow;

void CorrectData(unsigned char* samples, const CorrectionRecord* record, int forward)
{
    const Settings& s = *currentSystemSetup;
    const double distance = s.Ddist();
    const int n = recorded_positions(record);
    // A zero Ddist, fewer than two rising recorded centres or an empty line leave the samples
    // unchanged.
    if (distance == 0.0 || n == 0 || sample_len == 0)
        return;
    const DirectionBit keep(samples);
    const double v0 = s.V0();
    // The line centre is placed on the recorded scale, so each gain depends on the distance from
    // it in units of centre spacing.
    const double centre = recorded_scale(record, n, line_centre(forward));
    // The stronger factor lies left of the centre when the line's direction
    // matches the optics' left side.
    const bool strongLeft = (forward != 0) == (s.OptLeft() != 0);
    const double outsideK = forward ? 2.0 : 1.9;
    const double u0 = recorded_scale(record, n, record->position[0]) - centre;
    // Every sample outside the recorded span gets the gain computed at the first recorded centre.
    const double outsideGain = 1.0 + outsideK * CalcSquarePow(u0 / distance);
    const int first = record->position[0];
    const int last = record->position[n - 1];
    for (int i = 0; i < static_cast<int>(sample_len); ++i) {
        double gain = outsideGain;
        if (i >= first && i <= last) {
            const double u = recorded_scale(record, n, i) - centre;
            const double k = (u < 0.0) == strongLeft ? 2.0 : 1.9;
            // The gain grows with the square of the distance: u 50, Ddist 100 and k 2.0 give 1 +
            // 2*0.25 = 1.5.
            gain = 1.0 + k * CalcSquarePow(u / distance);
        }
        // Levels are stretched about V0: V0 40, sample 100 and gain 1.5 give 130.
        samples[i] = clamp_level(v0 + (samples[i] - v0) * gain);
    }
}

void SimApr(unsigned char* samples, const CorrectionRecord* record)
{
    const Settings& s = *currentSystemSetup;
    const int wanted = s.SpotSize() & 0x7F;
    const int native = s.LaserSpotWidth();
    const int n = recorded_positions(record);
    const int length = static_cast<int>(sample_len);
    // Each output needs 52 source samples on each side, so lines shorter than the taps plus two
    // are left alone.
    if (wanted == native || n == 0 || length < kSpreadTaps + 2)
        return;
    // A wanted spot below the native one would need a sharpening the spread
    // cannot give.
    const double q = (CalcSquarePow(wanted) - CalcSquarePow(native)) / kSpotSpread;
    if (q <= 0.0)
        return;
    // The filter reads the saved copy, so filtered outputs never feed later outputs.
    std::memcpy(spread_source, samples, static_cast<size_t>(length));
    // Weights are recomputed every length/64 samples from the centre spacing there; the samples
    // between reuse the last set.
    const int every = length / 64 > 0 ? length / 64 : 1;
    double weight[kSpreadTaps];
    double weightSum = 0.0;
    // About kSpreadHalf samples at each end are not filtered and keep their levels.
    for (int i = kSpreadHalf; i <= length - kSpreadHalf - 1; ++i) {
        if ((i - kSpreadHalf) % every == 0) {
            const int k = segment_of(record, n, i);
            const double delta = record->position[k + 1] - record->position[k];
            weightSum = 0.0;
            for (int t = 0; t < kSpreadTaps; ++t) {
                // Taps are spaced on the recorded scale, 50 per centre spacing, so the spread
                // covers fewer samples where centres lie closer.
                const double u = (kSpreadHalf - t) * 50.0 / delta;
                weight[t] = std::exp(-CalcSquarePow(u) / (4.0 * q));
                weightSum += weight[t];
            }
        }
        double v = 0.0;
        for (int t = 0; t < kSpreadTaps; ++t)
            v += weight[t] * spread_source[i - kSpreadHalf + t];
        samples[i] = clamp_level(v / weightSum);
    }
}

int FindMaxIndex(const unsigned char* peaks, int* out)
{
    int best = -1;
    // Only the even elements from 2 are compared, and ties keep the first. With data_len below 4,
    // the result is 0 and the value is 0.
    for (int j = 2; j + 1 < static_cast<int>(data_len); j += 2) {
        if (best < 0 || peaks[j] > peaks[best])
            best = j;
    }
    if (best < 0) {
        *out = 0;
        return 0;
    }
    *out = peaks[best] - currentSystemSetup->V0();
    return element_centre(best);
}

void FindMinIndex(const unsigned char* peaks, CorrectionRecord* record)
{
    // The count is capped at CORRECTION_MAX_ELEMENTS, so SaveDist and LoadDist accept the record.
    const int n = data_len < CORRECTION_MAX_ELEMENTS ? data_len : CORRECTION_MAX_ELEMENTS;
    const int v0 = currentSystemSetup->V0();
    record->count = n;
    if (n > 2) {
        record->first_position = element_centre(2);
        record->first_value = peaks[2] - v0;
    }
    if (n > 0) {
        record->last_position = element_centre(n - 1);
        record->last_value = peaks[n - 1] - v0;
    }
    for (int k = 0; k < correction_entries(n); ++k) {
        record->value[k] = peaks[2 + 2 * k] - v0;
        record->position[k] = element_centre(2 + 2 * k);
    }
}

unsigned prepare_scan(int skipCorrection)
{
    Settings& s = *currentSystemSetup;
    load_buf = deltarray + 1;
    // Port 0 makes correction_file_name use the serial-named files for this line.
    s.SetCameraPort(0);
    if (sample_len == 0 || sample_len > static_cast<unsigned>(REAL_SAMPLES_LEN))
        return 0;
    const int forward = this_scan_is_fwd();
    const bool learning = learning_mode(s);
    // At the first line of a learning verification all load and save flags clear, so each
    // direction is reloaded and relearned.
    if (learning && curscan == 0)
        forward_flag = reverse_flag = forward_file_written = reverse_file_written = 0;

    // Aperture emulation runs when it is allowed or when the top bit of SpotSize is set, and
    // always before level correction.
    if (s.AllowEmulatedAperture() != 0 || (s.SpotSize() & 0x80) != 0) {
        if (const CorrectionRecord* record = direction_record(forward))
            SimApr(real_samples, record);
    }
    // Level correction runs only outside learning mode and calibration. With skipCorrection set,
    // the record is still loaded but the samples are left unchanged.
    if (s.UseModCenters() == 0 && s.Ddist() != 0 && in_calibrate_mode == 0) {
        const CorrectionRecord* record = direction_record(forward);
        if (record != nullptr && skipCorrection == 0)
            CorrectData(real_samples, record, forward);
    }
    // This length check comes after the corrections, which have already rewritten real_samples.
    if (!accepted_length(sample_len))
        return 0;
    midpoint = get_deriv_midpoint();
    if (the_image != nullptr && curscan >= 0 && curscan < MAX_STORED_LINES)
        the_image->line_midpoint[curscan] = static_cast<int32_t>(midpoint);

    // Edges are cleared so that a failed search leaves none from the previous line.
    std::memset(edges, 0, sizeof edges);
    num_edges = 0;
    if (!initial_range(real_samples, sample_len, 0))
        return 0;
    if (!find_joined_edges(real_samples, sample_len))
        return 0;
    if (in_calibrate_mode == 0)
        reduce_noise(real_samples, run_count);
    form_widths();
    find_defect(real_samples);
    const unsigned elements = counted_elements();

    if (learning) {
        // data_len is set to the element count, which FindMaxIndex and FindMinIndex scan.
        data_len = static_cast<uint16_t>(elements);
        learn_record(forward);
    }
    return elements;
}

void PlotCorrectedSRP(unsigned char* profile, int forward)
{
    // Only a record that was already loaded is used; this never opens a file. Levels are corrected
    // before the spread, the reverse of prepare_scan's order.
    const CorrectionRecord* record = (forward ? forward_file : reverse_file) != 0
                                         ? (forward ? &correction.forward : &correction.reverse)
                                         : nullptr;
    if (record == nullptr)
        return;
    CorrectData(profile, record, forward);
    SimApr(profile, record);
}

int get_middle_samples()
{
    const Settings& s = *currentSystemSetup;
    // Camera setups average 20 samples from sample 246. Scanner setups average 20 samples starting
    // ten before the direction's centre.
    int first = 246;
    if (s.Camera() == 0)
        first = (this_scan_is_fwd() ? static_cast<int>(s.Center()) : s.ReverseCenter()) - 10;
    // A centre set near either end of the buffer averages what lies inside.
    const int from = std::max(first, 0);
    const int to = std::min(first + 20, REAL_SAMPLES_LEN);
    if (from >= to)
        return 0;
    int sum = 0;
    for (int i = from; i < to; ++i)
        sum += real_samples[i];
    const int n = to - from;
    // Rounded mean: a sum of 2010 over 20 samples gives (2010 + 10) / 20 = 101.
    return (sum + n / 2) / n;
}
