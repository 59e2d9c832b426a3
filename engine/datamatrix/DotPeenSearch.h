#pragma once

// Dot-peen marks: the stick sizes, the AS9132 dot evaluation and the
// search-circle overlay.

#include "QuilmarkCore/Geometry.h"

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
