#pragma once

// The decode state of the QR Code reader.

#include <cstdint>

struct qrDecArgs {
    int16_t isMicro;     // non-zero: the symbol is a Micro QR symbol
    uint8_t outsideFov;  // a sampled module centre lay on or beyond the image border
};

extern qrDecArgs qrDec;

// Modules per side of the symbol being decoded.
int GetQrSize();
