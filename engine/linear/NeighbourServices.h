#pragma once

// What the linear symbologies use of the stacked symbologies, of the QR Code
// decoder and of the report text.

// Install slots 17 (composite component), 16 (MicroPDF417) and 15 (PDF417).
int cca_install();
int updf_install();
int pdf_install();
// The last PDF417/MicroPDF417 decode began with a CC-B or a CC-C indicator.
int ccb_found();
int ccc_found();
// 1 when the GS1 DataBar symbol being verified is a stacked variant.
extern int stacked;
// Non-zero when the last QR symbol was a Model 1 symbol.
int IsQRModel1();
// Report switch: 1 while the element lines print deviations and add each one
// to the traditional statistics.
extern unsigned char doTradParams;
