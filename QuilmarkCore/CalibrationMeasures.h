#pragma once

// Small measures and queries of the verification driver that other parts of
// the engine call.

// Highest and lowest grey level of the last symbol measured; shared with the
// two-dimensional finders.
extern unsigned gtmax;
extern unsigned gtmin;

// True when any two-dimensional symbology (Data Matrix, Aztec, QR Code,
// MaxiCode) or the postal codes are on in the active settings.
bool IsMode2D();

// Height of the inspected zone between the first and the last grading scan:
// micrometres in metric units, else mils.
int GetIspectionZone();
// Decodable height between two image lines of the grading scans:
// micrometres in metric units, else mils.
float GetDecodableSymbolHeight(int first, int last);
