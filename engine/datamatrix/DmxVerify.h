#pragma once

// Data Matrix verification of a region and the overlay results of the decoded symbol.

#include "QuilmarkCore/Geometry.h"

class Bitmapfile;

int dm_main(Bitmapfile *image, int top, int bottom, int left, int right);
// Module rows and columns of the decoded symbol, finder border included; a
// when nothing is decoded and no verification runs.
int GetDMXRows(int a = 0);
int GetDMXCols(int a = 0);
// The finder's aperture in pixels, halved for half-size module circles.
float GetDMXAperture();
int GetDMXNumDataRegions();
// Symbol corners of clock track k (several regions) or of the symbol.
MyFloatPoint GetDMXUpperLeftPoint(int);
MyFloatPoint GetDMXUpperRightPoint(int);
MyFloatPoint GetDMXLowerLeftPoint(int);
MyFloatPoint GetDMXLowerRightPoint(int);
// Corners of data region r in the overlay grid (module + 1), packed as
// column x 65536 + row.
int GetDMXAreaUpLeftCoordinate(int);
int GetDMXAreaUpRightCoordinate(int);
int GetDMXAreaLoLeftCoordinate(int);
int GetDMXAreaLoRightCoordinate(int);
// Measured and ideal centre and circle colour of module (row, col).
MyFloatPoint GetDMXCenterPoint(int, int);
MyFloatPoint GetDMXIdealCenterPoint(int, int);
int GetDMXCircleColor(int, int);
// AS9132: failed modules, and the fields of failed-module record n.
int GetBadAS9132Modules();
int GetYAS9132BadModule(int);
int GetXAS9132BadModule(int);
float GetHeightAS9132BadModule(int);
float GetWidthAS9132BadModule(int);
int GetModColorAS9132BadModule(int);
MyFloatPoint GetCornerPointAS9132BadModule(int, int);
// Grey levels of the reported symbol and the image threshold.
int GetNewRmax();
int GetNewRmin();
int GetLightMean();
int GetDarkMean();
int GetGlobalThresh();
// Clears the decoded-data flag buffer at the start of a verification.
void initStrFlags();
