/*
 * Radix-2 complex FFT applied in place to separate real and imaginary arrays, plus a
 * two-dimensional transform built from it. FFT2D checks both sizes with Powerof2 before touching
 * the data. It then copies each line of the array into two work vectors, transforms it with FFT
 * and writes it back: first along the row-pointer index for every column, then along each row. The
 * work vectors are sized once to the longer side and reused for both passes.
 */
#include "QuilmarkCore/FFT2d.h"

#include <cmath>
#include <new>
#include <utility>
#include <vector>

namespace fft2d {

double log2(double x) { return std::log(x) * 1.4426950408889634 + 0.001; }

bool Powerof2(int n, int& m, int& twopm)
{
    if (n <= 0) {
        m = 0;
        twopm = 1;
        return false;
    }
    // For n = 12, log2 gives about 3.586, so m = 3 and twopm = 8 and the result is false;
    // non-positive n is refused before any logarithm is taken.
    m = static_cast<int>(log2(n));
    twopm = static_cast<int>(std::pow(2.0, m) + 0.5);
    return n == twopm;
}

} // namespace fft2d

bool FFT(int dir, int m, double* x, double* y)
{
    const long n = 1L << m;

    // Bit-reversal reordering: j runs through the bit-reversed partner of each i, and swapping
    // only when i < j moves each pair once; for n = 8, index 1 (001) trades places with index 4
    // (100).
    long j = 0;
    for (long i = 0; i < n - 1; ++i) {
        if (i < j) {
            std::swap(x[i], x[j]);
            std::swap(y[i], y[j]);
        }
        long k = n / 2;
        while (k <= j) {
            j -= k;
            k /= 2;
        }
        j += k;
    }

    // The twiddle factors come from the half-angle recurrence, not a table.
    double c1 = -1.0;
    double c2 = 0.0;
    long l2 = 1;
    for (int stage = 0; stage < m; ++stage) {
        const long l1 = l2;
        l2 <<= 1;
        double u1 = 1.0;
        double u2 = 0.0;
        for (long jj = 0; jj < l1; ++jj) {
            for (long i = jj; i < n; i += l2) {
                const long i1 = i + l1;
                const double t1 = u1 * x[i1] - u2 * y[i1];
                const double t2 = u1 * y[i1] + u2 * x[i1];
                x[i1] = x[i] - t1;
                y[i1] = y[i] - t2;
                x[i] += t1;
                y[i] += t2;
            }
            const double z = u1 * c1 - u2 * c2;
            u2 = u1 * c2 + u2 * c1;
            u1 = z;
        }
        // Half-angle step: starting from c1 = -1, c2 = 0 (angle pi), stage 0 yields c1 = 0 and c2
        // = 1, negated to -1 for direction 1, so the next stage's twiddle turns a quarter circle
        // clockwise in the forward direction.
        c2 = std::sqrt((1.0 - c1) / 2.0);
        if (dir == 1)
            c2 = -c2;
        c1 = std::sqrt((1.0 + c1) / 2.0);
    }

    if (dir == 1) {
        for (long i = 0; i < n; ++i) {
            x[i] /= static_cast<double>(n);
            y[i] /= static_cast<double>(n);
        }
    }
    return true;
}

bool FFT2D(COMPLEX** rows, int nx, int ny, int dir)
{
    // Both sizes are checked before the first pass, so a refused array is
    // never left half transformed.
    int mx = 0, my = 0, px = 0, py = 0;
    if (!fft2d::Powerof2(nx, mx, px) || !fft2d::Powerof2(ny, my, py))
        return false;

    std::vector<double> real, imag;
    try {
        real.resize(static_cast<size_t>(nx > ny ? nx : ny));
        imag.resize(real.size());
    } catch (const std::bad_alloc&) {
        return false;
    }

    for (int j = 0; j < ny; ++j) {
        for (int i = 0; i < nx; ++i) {
            real[i] = rows[i][j].real;
            imag[i] = rows[i][j].imag;
        }
        FFT(dir, mx, real.data(), imag.data());
        for (int i = 0; i < nx; ++i) {
            rows[i][j].real = real[i];
            rows[i][j].imag = imag[i];
        }
    }

    for (int i = 0; i < nx; ++i) {
        for (int j = 0; j < ny; ++j) {
            real[j] = rows[i][j].real;
            imag[j] = rows[i][j].imag;
        }
        FFT(dir, my, real.data(), imag.data());
        for (int j = 0; j < ny; ++j) {
            rows[i][j].real = real[j];
            rows[i][j].imag = imag[j];
        }
    }
    return true;
}
