#pragma once

// Reed-Solomon correction of the mode message (GF(16)) and of the data
// codewords (GF(64) to GF(4096)), and the layer and data-codeword counts of
// the corrected mode message.

#include "engine/aztec/AztecSymbol.h"

// Corrects the mode message (mode non-zero) or the data codewords (0);
// 1 on success, else 0 with the codewords unchanged.
int DoAztecECC(AZTEC_SYMBOL *symbol, short mode);
// 1 when the data codewords were corrected and none of the data codewords
// is all zeros or all ones.
int DoDataECC(AZTEC_SYMBOL *symbol);
// Packs modeBits into modeCwds, corrects them and sets layers and
// aztecDataCwds; the result of the correction.
int DecodeModeMessage(AZTEC_SYMBOL *symbol);
