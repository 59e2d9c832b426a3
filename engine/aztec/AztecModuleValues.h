#pragma once

// The graded Aztec symbol module by module: each module's modulation and
// nominal colour, its circle colour (a listed module is wrong whatever its
// reading), and the module circles drawn through the display hook.

#include "engine/aztec/AztecSymbol.h"

// MYCOLOR code of module (i, j): red for a listed module or modulation below
// 0.3, yellow below 0.4, green from 0.4.
int GetAztecModCirclesColor(AZTEC_SYMBOL *s, int i, int j);
// The circle colour of a modulation.
int AztecCircleColorOf(double modulation);
// Modulation of module (i, j) and, through colour, its nominal colour (1
// dark): a listed module gives 0 and the colour opposite to the one read.
float AztecModValue(AZTEC_SYMBOL *s, int i, int j, unsigned char *colour);
void DrawAztecModCircles(AZTEC_SYMBOL *s);
void DrawMicroAztecModCircles(AZTEC_SYMBOL *s);
// 1 when module (i, j) shows the symbol's dark colour.
int AztecIsBitPrintable(int i, int j);
