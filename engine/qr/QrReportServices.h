#pragma once

// What the report writers, the results layer and the facade read of the last
// QR Code or Micro QR decode, and its unused error correction.

#include <cstdint>

// The codewords in reading order as read and after correction.
int32_t *GetCodeWords();
int32_t *GetCorrectedCodeWords();
// The decoded message bytes and their count.
char *GetQRMessage();
int GetQRMessageLength();
// Codewords of the symbol, and the data codewords the correction delivered.
int GetNumCWS();
int GetDataNumCWS();
// Error-correction codewords per block.
int qr_budget();
// 'L', 'M', 'Q' or 'H'.
char GetEccLevel();
// Most errors corrected in one block.
int GetWorstErrorBlock();
int GetDataMaskPattern();
// Non-zero when the verification met a (refused) QR Code Model 1 symbol.
int IsQRModel1();
// Non-zero when a module centre of the symbol lay on or beyond the image border.
int IsModOutsideFOV();
int GetECI();
int IsMicroQR();
// Aperture diameter of the reported decode.
float GetAptDiam();

// Unused error correction in percent of one block, and the least over the
// symbol's blocks.
int qr_uec_value(int block);
int qr_overall_uec_value();
// Grade 0-4 of the unused error correction that a codeword with this many
// errors per block would leave.
int notional_qr_uec_value(int errors);
