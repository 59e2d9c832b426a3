#pragma once

#include <cstddef>
#include <cstdint>

// Digitising of the stored scan lines the older laser scanners delivered, and
// the per-instrument correction records those scanners learned from a
// reference symbol: per direction the brightest space, the first space, the
// last element and every second element's level and centre. The records live
// in small text files in the working folder, named after the instrument's
// serial number. This device always supplies camera records, whose lines the
// camera digitiser handles; this is what the engine does for the others.

// Every second element of a line of at most MAX_ELEMENTS elements.
constexpr int CORRECTION_ENTRIES = 256;
constexpr int CORRECTION_MAX_ELEMENTS = 2 * CORRECTION_ENTRIES;

// One direction's correction record. Values are levels less V0, positions
// element centres in samples.
struct CorrectionRecord {
    int32_t max_position;
    int32_t max_value;
    int32_t first_position;
    int32_t first_value;
    int32_t last_position;
    int32_t last_value;
    // Element count n of the reference line; entry k describes element 2k + 2,
    // for every element from 2 below n.
    int32_t count;
    int32_t value[CORRECTION_ENTRIES];
    int32_t position[CORRECTION_ENTRIES];
};

struct CorrectionStruct {
    CorrectionRecord forward;
    CorrectionRecord reverse;
};

extern CorrectionStruct correction;
// Per verification: a load of the direction's record was attempted, the record
// is present, the record was learned and saved in this verification.
extern uint16_t forward_flag;
extern uint16_t reverse_flag;
extern uint16_t forward_file;
extern uint16_t reverse_file;
extern uint16_t forward_file_written;
extern uint16_t reverse_file_written;
// The derivative threshold of the last centre search.
extern int deriv_thresh;

// The instrument serial number and the working folder that name the
// correction files; set through the facade, empty by default.
constexpr int NATIVE_SERIAL_SIZE = 16;
constexpr int NATIVE_WORKING_DIR_SIZE = 256;
extern char nativeSerialNumber[NATIVE_SERIAL_SIZE];
extern char nativeWorkingDir[NATIVE_WORKING_DIR_SIZE];

// Number of entries a record of `count` elements carries.
int correction_entries(int count);

// The correction file of one direction for the setup's CameraPort: with
// port 0 the serial number followed by "_f.dat" (forward) or "_r.dat" under
// the working folder, with port 1 "forport1.txt" or "revport1.txt". Returns
// 1 with the name in out, or 0 (out empty) for any other port, a serial that
// is empty or holds anything but letters, digits, '_' and '-', or a name that
// does not fit.
int correction_file_name(int forward, char* out, size_t size);

// Reads a correction record: 1 when the file opened and held a whole record,
// else 0 with the record emptied (count 0). A count beyond the record's
// capacity, a short file or a line that is not a number refuse the file.
int LoadDist(const char* path, CorrectionRecord* record);
// Writes a record in the form LoadDist reads. Returns 1 when written.
int SaveDist(const char* path, const CorrectionRecord* record);

// Digitises the stored line in real_samples (sample_len samples, the direction
// in the last one's low bit): aperture emulation and distance correction from
// the direction's record (skipCorrection skips the correction), the length
// check, the centre, the two edge passes, noise reduction in the spaces, the
// widths and defects, and in learning mode the record of the first line of
// each direction. Returns the element count, 0 for a line of a length the
// scanners never delivered or without edges.
unsigned prepare_scan(int skipCorrection);
// Centre sample of the line from the derivative search around the setup's
// centre of its direction.
unsigned get_deriv_midpoint();
// Rounded mean of the 20 samples of the current line around its centre:
// samples 246-265 of a camera line, Center - 10 to Center + 9 of a forward
// scanner line, ReverseCenter likewise for a reverse one.
int get_middle_samples();
// Flattens the light elements: samples above a span's mean are drawn to it.
void reduce_noise(unsigned char* samples, const uint32_t* boundaries);
// The squares the distance correction and the aperture emulation work with,
// in a scope of their own: the matrix grid has a CalcDistance of its own, the
// Euclidean distance of two points.
namespace scan_correction {
// x squared.
double CalcSquarePow(double x);
// x squared plus y squared: the squared length, not the distance.
double CalcDistance(double x, double y);
}  // namespace scan_correction
// Distance correction of the samples by the record, keeping the direction bit.
void CorrectData(unsigned char* samples, const CorrectionRecord* record, int forward);
// Aperture emulation: a Gaussian spread from the native to the wanted spot.
void SimApr(unsigned char* samples, const CorrectionRecord* record);
// The brightest space of the current line: its centre in samples, its level
// less V0 in out.
int FindMaxIndex(const unsigned char* peaks, int* out);
// The first space, the last element and every second element of the current
// line into the record.
void FindMinIndex(const unsigned char* peaks, CorrectionRecord* record);

// Applies the loaded record of the direction to a scan reflectance profile of
// the current line's length; does nothing when that record is not present
// (always, on camera lines).
void PlotCorrectedSRP(unsigned char* profile, int forward);
