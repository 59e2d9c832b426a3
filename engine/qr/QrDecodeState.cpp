#include "engine/qr/QrDecodeState.h"

// pending: the rest of the QR decode state (module bits, message, version,
// error correction, codeword counts) filled by the QR reader.
qrDecArgs qrDec = {};

// pending: the size found by the finder-pattern and Micro QR searches; until
// then no symbol.
int GetQrSize() { return 0; }
