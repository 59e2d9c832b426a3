#pragma once

// What the report writers read of the last two-dimensional verification
// beyond the symbol size: decoded-data flags, the automatic aperture run
// and the decoded module colours.

// The apertures the two-dimensional drivers run, tenths of a mil: the bit of
// an automatic image aperture, the automatic ladder's first and wide steps,
// the small rung below them (the standards' own default), and the shares of
// the measured X the re-decodes and stick sizes take.
namespace aperture2d {
constexpr int kAutoApertureBit = 0x800;
constexpr int kAutomaticStart = 50;
constexpr int kAutomaticWide = 120;
constexpr int kAutomaticSmall = 20;
constexpr float kXShare = 0.8f;
constexpr float kHalfX = 0.5f;
constexpr float kStickShare = 0.8f;
}  // namespace aperture2d

// Bytes of the decoded-character flag array.
constexpr int DM_OUT_FLAGS_SIZE = 4500;
// One flag byte per decoded character of two-dimensional data (1 marks a
// function character); null when there is none.
unsigned char *dm_outFlags();
// The run derived its aperture from the X dimension, and whether it decoded so.
int GetInAutoMode();
int GetAutoModeDecoded();
// Aperture the two-dimensional results are reported with, tenths of a mil.
int GetDecodedAperture();
// Decoded colour of a module, polarity of the symbol, and a module read in error.
int dmx_new_color_of_module(int column, int row);
int dmx_inverted();
int dmx_module_error(int column, int row);
// After an automatic-aperture decode: the aperture the results are reported
// with, from the measured X and the application standard (symbology 20 Data
// Matrix, 22 QR Code; any other changes nothing).
void Set2DAutoAperture(int symbology);
// The overall grade, 0 (F) to 4 (A), of the decoded two-dimensional symbol
// the decode-result flags name: Aztec Code, QR Code, Data Matrix (its
// overall letter; an acceptance rule's PASS counts 4, its FAIL 0) or
// MaxiCode (the grade its report gives); 0 when none is decoded.
int Get2DOverallNumericGrade();
