#pragma once

// The linear verification driver: scan lines laid over the code area of one
// camera image are stored, then GS1 DataBar (with a composite component),
// MicroPDF417 and composite components, PDF417 and finally the ordinary linear
// symbologies are tried over them in that order. The linear road searches the
// symbol on every fourth line, then grades evenly spaced scans in two passes
// to ISO/IEC 15416, the second one with the aperture the standard prescribes
// for the symbol's X dimension when the aperture is automatic.
//
// This header is the driver's interface to the rest of the engine; its
// flows live in files of their own: LinearScanLines (scan lines, apertures
// and the line store), LinearGradingPasses (search pass, grading passes,
// automatic aperture), LinearCompositeFlow (composite components and the
// symbols read with them) and LinearApplicationStandard.

#include <cstdint>

struct Quilmark;

// Result flags of the verification.
extern char linear_decoded;
extern char rss_decoded;
extern char cca_updf_decoded;
extern char cca_verified;
extern int verify_valid;
// First and last line of the grading scans.
extern int first_scan;
extern int last_scan;

// The longest scan of the verification.
struct NoDecodeRecord {
    int32_t sample_count;
    int32_t symbology;
    int32_t line;
    int32_t scan_index;
};
extern NoDecodeRecord no_decode;

// Automatic-aperture bit of the ImageAperture setting.
constexpr int APERTURE_AUTOMATIC = 0x800;

// One verification of the code area; type 0, 1 or 2 chooses the automatic
// aperture of this attempt (30, 60, 100 tenths of a mil). Type
// ATTEMPT_AGAIN + t is attempt t made again, last, where it left an EAN/UPC
// whose component stood unread beside it to the attempts after it
// (componentLeftBy) and none of them read the composite whole (one that
// read the EAN/UPC plain is left too): it reports the failed composite.
void Verify1D(Quilmark *q, int top, int bottom, int left, int right, int type);
constexpr int ATTEMPT_AGAIN = 3;
// The first automatic attempt of the verification that left an EAN/UPC
// whose component stood unread beside it to the next; -1 for none.
extern int componentLeftBy;
// The linear road over lines first .. last; 1 when the second grading pass
// decoded and the symbol closed with an elected symbology and its data.
// linear_part_only accepts only the linear parts of composites (UPC/EAN and
// Code 128); composite_mode: the lines are a composite's linear part. A
// cancelled verification starts no search line more and grades nothing.
int image_linear_decode(int first, int last, int linear_part_only, bool composite_mode);
// Aperture by ISO/IEC 15416 from the measured X dimension, and the lines
// stored again with it.
void SetLinearAutoAperture(int symbology, int laser, int digitiser_mode);
// Digitises stored line `line` as it stands and appends it to the store.
void digitise_stored_line(int line, int digitiser_mode);
// The state a linear verification starts from: both accumulators on a new
// symbol with the primary one current, the reflectance calibration, an empty
// multi-scan store, every result flag, the tilt and the decoding lines.
void reset_linear_verification(Quilmark *q);
// A composite component found without DataBar: its grading, then the linear
// part between the composite's linear lines, which makes the component
// accumulator current when it decodes.
void verify_component_and_linear_part(Quilmark *q);
// The application-standard checks of a valid linear verification over the
// primary symbol's data, with the component's when one was found.
void run_linear_application_standard(Quilmark *q);
// Closes the linear symbol: election, averages, the elected code's hook.
void finalize_linear();
// Blur, two-dimensional finder objects, sampler aperture and black/white plane
// for the engine record's aperture over the code area; blurCorrection takes
// the mil factor's half-pixel off the blur.
void prepare_linear_image(bool blurCorrection);
// One stored scan line per image line of the region.
void ContstructScanLines();
// The black/white plane at the threshold of the first decoded scan; nothing
// when no scan decoded. Returns 1 when it was rebuilt.
int Make1DBlackWhiteImage(int aperture);
// The lines' first and end sample position (scanLeft, scanRight, and the
// code area's columns with them): the code area left .. right lengthened by
// m on each side, kept an aperture's width d inside a frame of `samples`
// positions along the lines (scanLeftInset, scanRightInset).
void set_scan_window(int left, int right, int m, int d, int samples);
// The report of a linear attempt: the verification report, or, for a
// cancelled attempt that decoded nothing, the undecoded report that names
// the abort instead of the linear report of the pass it abandoned.
void print_linear_attempt_report(Quilmark *q);
void ResetSymbology();
bool Is1DDecoded();
void ResetSymbologyDecodedVars();
