#pragma once

// Global threshold, dark and light means and symbol contrast of the decoded
// two-dimensional symbol (Aztec, Data Matrix or QR Code, whichever decoded)
// or of the whole image, and the conversion of a measuring aperture into
// pixels. The measures read the camera plane, or with blurring on the blurred
// plane (the black-image plane for dot-peen marks), and leave the plane that
// was active as it was.

#include <cstdint>

// Light mean less dark mean in grey levels, rounded; the means, their
// threshold (the image's) and the lowest grey level go to the record dvi,
// the rounded means also to gtmax and gtmin.
int symbol_contrast();
// Mode 1: the threshold of least summed class variance over the decoded
// symbol's module centres, into the image and dvi. Other modes do nothing.
void new_thresh(int mode);
// Threshold of least summed variance over the whole area of the decoded Data
// Matrix symbol in plane 0, 1 or 2 (any other value: the active plane), into
// the image only.
void GetthreshVal(int plane);
// The thresholds of least summed variance of the dark and light classes over
// a histogram of 256 grey levels; -1 for an empty histogram. Plateau: the
// middle of the levels whose summed variance stays within 0.5 % of the
// minimum (new_thresh). Balanced: the middle of the first and last level of
// the minimum when several share it, else the minimum whose two classes'
// variances are closest (GetthreshVal).
int PlateauThreshold(const uint32_t histogram[256]);
int BalancedThreshold(const uint32_t histogram[256]);
// Forgets the threshold of the last new_thresh.
void init_new_grade();

// Diameter in pixels of a measuring aperture given in tenths of a mil (bit
// 0x800: automatic, taken as 5 mil; 0: the set-up's spot size).
double CalcApertureDiam(short aperture);
