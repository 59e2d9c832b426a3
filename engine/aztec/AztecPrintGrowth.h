#pragma once

// Print growth of an Aztec symbol along its two central lines: a census of
// foreground pixels giving the pass flag, and an edge-to-edge measurement of
// neighbouring elements giving dvi's horizontal and vertical growth.

#include "engine/aztec/AztecSymbol.h"

void SymbolPrintGrowth(AZTEC_SYMBOL *s);
void GradePrintGrowth(AZTEC_SYMBOL *s, float g1, float g2);
void AztecPrintGrowth(AZTEC_SYMBOL *s);
