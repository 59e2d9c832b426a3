#pragma once

// Aztec Code verification of a region and the overlay results of the decoded symbol.

#include "QuilmarkCore/Geometry.h"

class Bitmapfile;

char *Decode_Aztec(Bitmapfile *image, int top, int bottom, int left, int right);
int GetAztecSize2();
float GetAztecAperture();
MyFloatPoint GetAztecPoint(int, int);
MyFloatPoint GetIdealAztecPoint(int, int);
int GetAztecCircleColor(int, int);
int GetAztecNumClkTracks();
int GetAztecGridCoordinates(int, int);
// Overlays of the decoded symbol through the display hooks.
void DrawCirclesAndGrid();
void DrawAzGrid();
void DrawTheoreticalAzGrid();
void DrawAztecModCircles();
