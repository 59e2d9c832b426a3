#pragma once

// The Data Matrix verification run: its decode result and the module centres
// of the symbol it found.

#include "QuilmarkCore/Geometry.h"

// A search box of the direct-part-mark re-find, in pixels.
struct DpmBox {
    float top, bottom, left, right;
};
// The boxes around the decoded symbol's two L sides, in which the re-find
// for direct-part-mark grading looks for them; corners is scratch.
struct DpmArea {
    MyFloatPoint corners[4];
    DpmBox sideArea1;
    DpmBox sideArea2;
};
extern DpmArea dpm_area;

#include <cstdint>

// The symbology code of Data Matrix in results and application standards.
constexpr int DMX_SYMBOLOGY = 20;
// Module lists of the run: bits changed by error correction (8 per listed
// codeword) and damaged finder modules.
constexpr int DMX_MAX_ERROR_BITS = 501 * 8;
constexpr int DMX_MAX_FINDER_ERRORS = 1024;

// Decoded text of the current verification's Data Matrix symbol (dm_out);
// null until one is decoded with data, cleared at the start of every run.
extern char *d_decoded;
// The direct-part-mark re-decodes at 50 % and 80 % of X succeeded.
extern int16_t dpm_decoded1;
extern int16_t dpm_decoded2;
// The run derived its aperture from the measured X, and decoded so.
extern char inAutoMode;
extern char autoModeDecoded;
extern int black_level;
// Codewords changed by error correction, and the modules of their bits.
extern int dmx_errorcount;
extern MySignedPoint errbitlocations[DMX_MAX_ERROR_BITS];
extern int bit_errors;
extern MySignedPoint findererrbitlocations[DMX_MAX_FINDER_ERRORS];
extern int num_finder_errors;
// The grades of the multi-angle average, one record per orientation of the
// symbol (45 + 72 n degrees, n 0 to 4) and last their means over the
// orientations graded; a grade of DECODE_ANGLE_UNSET marks a record not
// graded.
constexpr int DECODE_ANGLE_COUNT = 5;
constexpr int DECODE_ANGLE_AVERAGE = DECODE_ANGLE_COUNT;
constexpr float DECODE_ANGLE_UNSET = 6.0f;
struct DecodeAngleGrades {
    float best;  // the better of the ISO/IEC 15415 and the AIM grade
    float iso;
    float aim;
};
constexpr DecodeAngleGrades DECODE_ANGLE_NOT_GRADED = {DECODE_ANGLE_UNSET, DECODE_ANGLE_UNSET, DECODE_ANGLE_UNSET};
extern DecodeAngleGrades decodeAngles[DECODE_ANGLE_COUNT + 1];
// The calibration cards' texts.
extern const char calMsg[];
extern const char calMsg2[];
extern const char calMsg3[];
extern const char calMsg4[];

// Corrected codewords, decoded text (NUL-terminated; dm_len bytes) and its length.
unsigned char *dm_cws();
unsigned char *dm_out();
int dm_len();
// 1 when a bit changed by error correction lies in module (row b, column a).
int module_error(int a, int b);

// Image position (row in x, column in y), rounded, of the centre of module
// (row, column) of the decoded symbol; rows and columns -1 and one past the
// last give the ring around the symbol.
IntPoint GetCenter(int row, int column);

// The finder's located symbol (layout and clock tracks) kept before the
// direct-part-mark re-decodes, and put back before each of them.
void Save_DPM_Data();
void Restore_DPM_Data();
// The two re-find boxes around the decoded symbol's L sides, margin pixels wide.
void SetImageSearchArea(unsigned margin);
// Smallest and largest row (I) and column (J) of the symbol's outer corners.
int GetSymbolStartI();
int GetSymbolEndI();
int GetSymbolStartJ();
int GetSymbolEndJ();
