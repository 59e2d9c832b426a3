#pragma once

// What the report writers read of the last QR Code or Micro QR decode.

// The decoded message bytes and their count.
char *GetQRMessage();
int GetQRMessageLength();
