#pragma once

// Overlays of the decoded QR Code or Micro QR symbol through the display
// hooks, and the per-module queries behind them and the module reports:
// circle colour, printed colour, reported modulation. The symbol's quiet
// zone is included: rows and columns -q .. size + q - 1.

// The bounding box of the quiet zone's corner modules as the code area.
void DrawGrid();
// The ideal module grid, one line per module row and column and one beyond
// each side.
void DrawTheoreticalQrGrid();
// One circle of the aperture per module whose centre lies inside the inner
// area, coloured by the module's quality.
void DrawModulationCircles();
// Colour of a module's circle: 4 listed or modulation below 0.3, 14 below
// 0.4, 2 otherwise, and 2 for a centre not strictly inside the image.
int GetQRModCircleColor(int row, int column);
// A magenta dot at every module's measured centre.
void DrawQRCenters();
// 1 when the black/white plane shows the symbol's print colour at the
// module's centre.
int IsBitPrintable(int row, int column);
// The module's reflectance value (0 in place of -1) and its reported bit.
float PrintModValues(int row, int column, char *bit);
