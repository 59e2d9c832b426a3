#pragma once

// Module positions and overlays of the decoded Aztec symbol.

#include "QuilmarkCore/Geometry.h"

int GetAztecSize2();
// The finder's aperture diameter in pixels.
float GetAztecAperture();
// Image position of module (row, col) counted from the symbol centre, as
// measured and on the ideal grid.
MyFloatPoint GetAztecPoint(int row, int col);
MyFloatPoint GetIdealAztecPoint(int row, int col);
int GetAztecCircleColor(int, int);
int GetAztecNumClkTracks();
// Module position from the top-left module of reference-grid crossing
// (i, j): the row in the low 16 bits, the column in the high 16 bits.
int GetAztecGridCoordinates(int i, int j);
// Overlays of the decoded symbol through the display hooks: the symbol's
// code area, the regular grid, and the module circles.
struct AZTEC_SYMBOL;
void DrawAztecGrid(AZTEC_SYMBOL *s);
void DrawTheoreticalAztecGrid(AZTEC_SYMBOL *s);
void DrawCirclesAndGrid();
void DrawAzGrid();
void DrawTheoreticalAzGrid();
void DrawAztecModCircles();
// Marks every module centre on the display.
void DrawAztecCenters();
