#pragma once

// UPC/EAN: what the dispatcher uses of the UPC/EAN decoders.

// Install slots 1 (UPC-A), 2 (UPC-E), 3 (EAN-8) and 4 (EAN-13).
int upc_install();
int upce_install();
int ean8_install();
int ean13_install();
// After a UPC/EAN decode of count characters: non-zero when an add-on was
// appended.
int try_upc_supp(int count);
