#pragma once

// The overlays the facade asks for after a verification, drawn through the
// display hooks for the first two-dimensional symbol decoded, in the order
// Data Matrix, QR Code, Aztec, MaxiCode, postal; nothing is drawn when none
// decoded.

// Measured grid and module circles.
void show_grid();
// Measured grid.
void drawRealGrid();
// Ideal grid (Data Matrix, QR Code and Aztec only).
void drawIdealGrid();
// Module circles.
void ShowModCircles();
// By the set-up's HideGrid: the measured grid for 2 or 4, then the ideal grid
// unless 4; for a decoded QR Code or Aztec symbol only.
void DrawQRTheoreticalGrid();
void DrawAztecGrids();
// The AS9132 dot evaluation of the decoded Data Matrix symbol, for the
// facade's circle trace.
void DoCircleTrace();
