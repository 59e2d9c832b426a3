#pragma once

// Data Matrix verification of a region and the overlay results of the decoded symbol.

#include "QuilmarkCore/Geometry.h"

class Bitmapfile;

int dm_main(Bitmapfile *image, int top, int bottom, int left, int right);
void SaveDecodedInfo();
int GetDMXRows();
int GetDMXCols();
float GetDMXAperture();
int GetDMXNumDataRegions();
MyFloatPoint GetDMXUpperLeftPoint(int);
MyFloatPoint GetDMXUpperRightPoint(int);
MyFloatPoint GetDMXLowerLeftPoint(int);
MyFloatPoint GetDMXLowerRightPoint(int);
int GetDMXAreaUpLeftCoordinate(int);
int GetDMXAreaUpRightCoordinate(int);
int GetDMXAreaLoLeftCoordinate(int);
int GetDMXAreaLoRightCoordinate(int);
MyFloatPoint GetDMXCenterPoint(int, int);
MyFloatPoint GetDMXIdealCenterPoint(int, int);
int GetDMXCircleColor(int, int);
int GetBadAS9132Modules();
int GetYAS9132BadModule(int);
int GetXAS9132BadModule(int);
float GetHeightAS9132BadModule(int);
float GetWidthAS9132BadModule(int);
int GetModColorAS9132BadModule(int);
MyFloatPoint GetCornerPointAS9132BadModule(int, int);
int GetNewRmax();
int GetNewRmin();
int GetLightMean();
int GetDarkMean();
int GetGlobalThresh();
// Clears the decoded-data flag buffer at the start of a verification.
void initStrFlags();
