#pragma once

// Postal bar code verification of a region and the overlay results of the decoded symbol.

#include "QuilmarkCore/Geometry.h"

class Bitmapfile;

int RunPostNet(Bitmapfile *image, int top, int bottom, int left, int right);
MyFloatPoint GetPnQZCorner(int);
int GetPnQZColor();
int GetPnBarCount();
MyFloatPoint GetPnCorner(int, int);
int GetPnBarWidthColor(int);
int GetPnBarHeightColor(int);
MyFloatPoint GetPnCenterLineSpacingPoint(int, bool);
int GetPnSpaceColor(int);
// The overlay of the decoded symbol through the display hooks.
void DrawPnGrid();
