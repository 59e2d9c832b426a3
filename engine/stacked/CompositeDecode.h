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
