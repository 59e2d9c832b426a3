#pragma once

// Fixed-pattern damage of an Aztec symbol: segment A, the bull's-eye with
// its orientation marks, and segment B, the reference grid of a full-range
// symbol. Every module that differs from its nominal colour joins the
// error-module list.

#include "engine/aztec/AztecSymbol.h"

void GradeSymbolFPD(AZTEC_SYMBOL *s);
void GradeFPDSegmentA(AZTEC_SYMBOL *s);
void GradeFPDSegmentB(AZTEC_SYMBOL *s);
