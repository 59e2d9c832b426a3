#pragma once

// QR Code verification: the decoded text of the current verification, null
// until a symbol is decoded.
extern char *q_decoded;

// Non-zero when the last QR symbol was a Model 1 symbol.
int IsQRModel1();
