#pragma once

// The grey levels a QR Code or Micro QR symbol is graded by: the grading
// threshold with Rmax and Rmin of the symbol's area, the blurred value at
// every module centre, each module's modulation and reflectance value, and
// the count of bad modules in a block of the symbol.

#include "engine/qr/QrDecodeState.h"

// Grading threshold, Rmax and Rmin of the symbol and its quiet zone (rows x
// columns modules) into dvi, gtmax and gtmin.
void SetNewGlobalTresh(int rows, int columns);

// Quiet-zone modules blurred around the symbol: the quiet zone, and never
// fewer than the two that the Micro QR checks read.
int qr_blur_margin();
// Blurs every module centre of the symbol and that margin into CentersBlur.
void qr_blur_centres();
// Blurred grey value of module (row, column); 0 outside the blurred margin.
unsigned qr_blurred_value(int row, int column);
// 1 when module (row, column) lies outside the symbol, in its quiet zone.
bool qr_in_quiet_zone(int row, int column);
// Entries of the list naming module (row, column).
int qr_listed(int errors, const QrModule *list, int row, int column);

// Modulation of one module; -1 for a quiet-zone module of the symbol's
// foreground colour.
float ModulationValue(int errors, const QrModule *list, int row, int column, float aperture);
// The module's modulation in percent, truncated, at most 99.
int GetQRModValue(int row, int column);
// The modulation, or -1 for a listed module; bit receives 1 for a dark module
// and 0 for a light one, inverted for a listed module.
float ReflectanceValue(int errors, const QrModule *list, int row, int column, float aperture, char *bit);

// Bad modules over rows rowFrom .. rowTo - 1 and columns colFrom .. colTo - 1:
// each list entry naming a module, a quiet-zone module of the foreground
// colour and a module graded below minGrade. windowed: a timing track, whose
// every module counts as bad once five consecutive ones hold more than two.
int CountModuleErrors(int errors, const QrModule *list, int rowFrom, int rowTo, int colFrom, int colTo, int minGrade,
                      bool windowed);
// Timing modules of one track: size - 16, or size - 8 for Micro QR.
int qr_timing_modules();
