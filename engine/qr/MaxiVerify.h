#pragma once

// MaxiCode verification of a region and the overlay results of the decoded
// symbol, read from the one decoder object (engine/qr/MaxiDecoder.h).

#include "QuilmarkCore/Geometry.h"

class Bitmapfile;

// 1 when a symbol was found and its primary message and both secondary
// halves were corrected; its text is then maxiDecoder->messageText.
int Runmaxi(Bitmapfile *image, int top, int bottom, int left, int right);
float GetMaxiAperture();
// Measured and ideal module centres as (moduleY, moduleX).
MyFloatPoint GetMaxiPoint(int column, int row);
MyFloatPoint GetMaxiTheoreticalPoint(int column, int row);
int getmaximod(int column, int row);
// Overlay colour (0 no module, 2, 14 or 4 by modulation) and modulation
// grade 0-4 of a module.
int GetMaxiModCirclesColor(int row, int column);
int GetMaxiModuleGrade(int row, int column);
// Stores the aperture of the overlays; the step has no effect.
void drawmaxigrid(int step);
void drawgridline(double x1, double y1, double x2, double y2);
char letterg(int grade);
int PointIsAboveLine(MyFloatPoint p, Aline line);
