#pragma once

// In-place complex fast Fourier transform, radix 2, on double-precision data,
// in one and two dimensions. The forward transform (direction 1) is scaled by
// 1/n along each axis; the inverse (any other direction) is not, so a forward
// then an inverse pass returns the input.

struct COMPLEX {
    double real;
    double imag;
};

namespace fft2d {
// ln(x) / ln(2) plus 0.001, so that whole powers of two never truncate one low.
double log2(double x);
// m = log2(n) truncated, twopm = 2^m; true when n is a power of two.
bool Powerof2(int n, int& m, int& twopm);
}

// Transforms the 2^m values held as real parts x and imaginary parts y.
bool FFT(int dir, int m, double* x, double* y);
// Transforms the nx x ny array of nx row pointers; false, with the data left
// as it was, when a size is not a power of two or a work buffer cannot be had.
bool FFT2D(COMPLEX** rows, int nx, int ny, int dir);
