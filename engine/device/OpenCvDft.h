#pragma once

// The one-dimensional Fourier transform of the shading filter runs in a
// module of its own that links the imaging library
// (qm_opencv_dft). The engine loads it at the first transform, so a process
// that never transforms does not load and relocate that library and its
// dependencies at start.

extern "C" {

// Transform of n values in place; dir 1 forward scaled by 1/n, anything else
// the inverse unscaled. Returns 1.
int qm_dft_row(int dir, int n, float *re, float *im);
}

// The name the module exports its transform under.
#define QM_DFT_SYMBOL "qm_dft_row"
