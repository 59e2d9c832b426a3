#pragma once

// MaxiCode verification of a region and the overlay results of the decoded symbol.

#include "QuilmarkCore/Geometry.h"

class Bitmapfile;

int Runmaxi(Bitmapfile *image, int top, int bottom, int left, int right);
float GetMaxiAperture();
MyFloatPoint GetMaxiPoint(int, int);
MyFloatPoint GetMaxiTheoreticalPoint(int, int);
int GetMaxiModCirclesColor(int, int);
// The overlay of the decoded symbol for display step 1, 2 or 3.
void drawmaxigrid(int step);
