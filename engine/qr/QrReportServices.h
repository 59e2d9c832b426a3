#pragma once

// What the report writers read of the last QR Code or Micro QR decode.

#include <cstdint>

// Non-zero when the current verification decoded a QR Code or Micro QR symbol.
extern intptr_t q_decoded;
// The decoded message bytes and their count.
char *GetQRMessage();
int GetQRMessageLength();
