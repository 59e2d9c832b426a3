#pragma once

// Dot-peen marks: the stick sizes, the AS9132 dot evaluation and the
// search-circle overlay.

#include <cstdint>

#include "QuilmarkCore/Geometry.h"

class Bitmapfile;

// Adds the grey levels of the image's active plane in rows top to bottom - 1,
// columns left to right - 1 (kept inside the image) to histogram.
void histogram_of(Bitmapfile *image, int top, int bottom, int left, int right, uint32_t histogram[256]);
// The set-up's StickSize (tenths of a mil) in pixels.
float CalcStickSize();
// Highest and lowest grey level of the symbol area (aperture in tenths of a
// mil) into gtmax, gtmin and CalMaxMin.
void FindRmaxRmin(int aperture);
// The bright level of a plane: the highest grey level that holds at least a
// thousandth of its pixels, a border of two apertures left out.
int FindRmax(unsigned char plane);
// Draws the circle the threshold search looked in around the search centre.
void Draw_circle(MYCOLOR colour);
