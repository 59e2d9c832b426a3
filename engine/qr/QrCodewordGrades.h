#pragma once

// Codeword modulation (MOD) and reflectance margin (RM) of a decoded QR Code
// or Micro QR symbol: each codeword takes the worst value of its modules, and
// each error-correction block is graded by the unused error correction that
// its codewords below each level would leave. The symbol grade, the lowest
// block grade, goes to dvi.

#include "engine/qr/QrDecodeState.h"

void SymbolModGrade(int blocks, int codewords, int errors, const QrModule *list, float aperture);
void SymbolReflGrade(int blocks, int codewords, int errors, const QrModule *list, float aperture);
