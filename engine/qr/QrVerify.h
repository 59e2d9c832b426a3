#pragma once

// QR Code and Micro QR verification of a region and the overlay results of the decoded symbol.

#include "QuilmarkCore/Geometry.h"
#include "engine/qr/QrOverlays.h"

char *FindPatterns(int top, int bottom, int left, int right);
MyFloatPoint GetQRCenterPoint(int, int);
MyFloatPoint GetQRIdealCenterPoint(int, int);
int GetQRCircleColor(int, int);
int GetQRNumOfHorzAlignments();
int GetQRNumOfVertAlignments();
int GetQRAlPatternGridCoordinate(int, int);
