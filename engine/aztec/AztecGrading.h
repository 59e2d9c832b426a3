#pragma once

// Grading of the decoded Aztec symbol to ISO/IEC 15415: the sequence of
// measures after a decode, the global threshold with the reflectance
// extremes, unused error correction, axial and grid non-uniformity and
// contrast uniformity. Results go to AztecSymbol and dvi.

#include <cstdint>

#include "QuilmarkCore/Geometry.h"
#include "engine/aztec/AztecSymbol.h"

// Every measure of the decoded symbol in AztecSymbol, in order.
void GradeAztecSymbol(AZTEC_SYMBOL *s);

void NewGlobalThresh(AZTEC_SYMBOL *s);
void NewUAztecGlobalThresh(AZTEC_SYMBOL *s);
// Unused error correction in percent, 0 to 100.
int AztecDataUEC(AZTEC_SYMBOL *s);
int AztecModeUEC(AZTEC_SYMBOL *s);
int AztecUEC(AZTEC_SYMBOL *s);
void SymbolANU(AZTEC_SYMBOL *s);
void SymbolGridNonUniformity(AZTEC_SYMBOL *s);
void AztecContrastUniformity(AZTEC_SYMBOL *s);
void UAztecContrastUniformity(AZTEC_SYMBOL *s);

// What the graders share: a module's image centre by grid address (compact:
// (n, i), from the centres AztecCompactCentres walked), the grey value the
// reduced aperture sees there, and the modulation of a grey value against
// the global threshold.
MyFloatPoint AztecGradedCentre(const AZTEC_SYMBOL *s, int x, int y);
uint8_t AztecApertureReading(MyFloatPoint p);
float AztecModuleModulation(uint8_t v);
