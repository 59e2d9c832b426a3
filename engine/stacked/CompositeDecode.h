#pragma once

// Composite and MicroPDF417 decoding over the stored scan lines.

// Side of the composite component: 1 above the linear component, 0 below,
// 255 not known.
extern unsigned char composite_on_top;
// Module size in camera pixels x 16, -1 when not measured.
extern int camera_pix_per_module;

// Clears the codeword buffers of the composite decoder and the Code 128 link
// flag before a verification.
void InitCWbuffs();

// Install slots 17 (composite component) and 16 (MicroPDF417) of the
// symbology table.
int cca_install();
int updf_install();
// The last PDF417/MicroPDF417 decode began with a CC-B or a CC-C indicator.
int ccb_found();
int ccc_found();
