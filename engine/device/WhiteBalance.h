#pragma once

// The shading correction's filter: the gain map of a white frame is smoothed
// on a fixed 512 x 512 grid by a two-dimensional Fourier low pass, and its half
// spectrum is what "advcal1.dat" keeps. Gains are in 1/256 (256 = unchanged).

#include <cstdint>
#include <cstdio>

namespace FFTToolsCore {

constexpr int GRID_SIZE = 512;
// Spectrum columns 0 to 256 are stored; the others follow by symmetry.
constexpr int STORED_COLUMNS = GRID_SIZE / 2 + 1;
// "WWB", the version byte, then the real and the imaginary parts.
constexpr long SPECTRUM_FILE_SIZE = 4 + 2L * STORED_COLUMNS * GRID_SIZE * 4;

struct ComplexManaged {
    float real;
    float imag;
};

// The grid shared by every operation of the filter (scratch state).
extern ComplexManaged frequencyInformation[GRID_SIZE][GRID_SIZE];

class FastFourierTransform2D {
public:
    // One-dimensional transform of 2^m values in place; dir 1 forward scaled
    // by 1/2^m, anything else the inverse unscaled. Returns 1, or 0 when the
    // transform module cannot be loaded.
    static int FFT(int dir, int m, float* re, float* im);
    // Rows (nx values each) then columns (ny values each); 0, with the grid
    // untouched, when a size is not a power of two or out of the grid, or
    // when the transform module cannot be loaded.
    static int FFT2D(ComplexManaged (*grid)[GRID_SIZE], int nx, int ny, int dir);
    static bool Powerof2(int n, int& m, int& p);
    static double log2(double x);
    // Bilinear value of the real parts at the grid position of frame pixel
    // (row, col) of a width x height frame, rounded.
    static int GetRealInterpolatedPoint(ComplexManaged (*grid)[GRID_SIZE], int n, int row, int col, int width,
                                        int height);
};

class WBHelper {
public:
    // Fills frequencyInformation with the low-passed spectrum of the gain map
    // of a white frame of bytes (fromGains false, black the black level) or
    // of a gain array of 16-bit values (fromGains true); false, with nothing
    // to save, when the transform cannot run.
    static bool CalculateWBFactors(const void* data, int width, int height, int black, bool fromGains);
    // The lowest grey value of the frame, 255 for no pixel.
    static int FindV0(const unsigned char* data, int width, int height);
    // Writes "advcal1.dat" from frequencyInformation; false when it could not
    // be written whole, the file at path then keeping its last contents.
    static bool SaveWBFactorsToFile(const char* path);
    // Writes width x height gains in the header-less "advcal.dat" layout;
    // false when they could not be written whole, as above.
    static bool SaveLegacyWBFactorsToFile(const char* path, int width, int height, const uint16_t* gains);
    // Reads the spectrum after its "WWB" from a stream of the engine's file
    // layer and fills the gains; 0 for another version or a short file, the
    // gains then left as they were.
    static int ReadWBFactorsFromFile(std::FILE* file, int width, int height, uint16_t* gains);
};

// One pixel corrected with black level black and gain gain.
inline unsigned char ShadeCorrect(unsigned char in, int black, int gain)
{
    int out = black + ((static_cast<int>(in) - black) * gain >> 8);
    if (out < 0)
        out = 0;
    if (out > 254)
        out = 254;
    return static_cast<unsigned char>(out);
}

} // namespace FFTToolsCore
