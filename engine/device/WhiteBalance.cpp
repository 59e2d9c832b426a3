#include "engine/device/WhiteBalance.h"

#include <dlfcn.h>

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "QuilmarkCore/FFT2d.h"
#include "engine/device/EngineFiles.h"
#include "engine/device/OpenCvDft.h"

namespace FFTToolsCore {

ComplexManaged frequencyInformation[GRID_SIZE][GRID_SIZE];

namespace {

// Spectrum coefficients beyond this radius are cleared unless they lie in
// row 0 or column 0.
constexpr int LOW_PASS_RADIUS_SQUARED = 35 * 35;
// Gain of a white-frame pixel darker than a quarter of the way from black to
// the frame's maximum, and of every pixel when the frame is darker than black.
constexpr float DARK_PIXEL_GAIN = 1020.0f;

int SignedFrequency(int k) { return k <= GRID_SIZE / 2 ? k : k - GRID_SIZE; }

// The gain a white-frame pixel asks for.
float WhitePixelGain(int p, int imax, int black)
{
    if (imax < black || (p - black) * 4 <= imax - black)
        return DARK_PIXEL_GAIN;
    return 255.0f * static_cast<float>(imax - black) / static_cast<float>(p - black);
}

// Weight of frame pixel x inside the cell span [s, e).
float SpanWeight(int x, float s, float e)
{
    float w = 1.0f;
    if (static_cast<float>(x) < s)
        w = static_cast<float>(x) + 1.0f - s;
    if (static_cast<float>(x) + 1.0f > e)
        w *= e - static_cast<float>(x);
    return w;
}

using DftRow = int (*)(int, int, float*, float*);

// The transform module, loaded once at the first transform: by the path the
// build made it at, else by its name from the system's library path.
DftRow loaded_dft()
{
    static const DftRow dft = []() -> DftRow {
        void* module = dlopen(QM_DFT_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr)
            module = dlopen(QM_DFT_MODULE_NAME, RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            std::fprintf(stderr, "Fourier transform module not loaded: %s\n", dlerror());
            return nullptr;
        }
        return reinterpret_cast<DftRow>(dlsym(module, QM_DFT_SYMBOL));
    }();
    return dft;
}

} // namespace

int FastFourierTransform2D::FFT(int dir, int m, float* re, float* im)
{
    const DftRow dft = loaded_dft();
    if (dft == nullptr)
        return 0;
    return dft(dir, 1 << m, re, im);
}

int FastFourierTransform2D::FFT2D(ComplexManaged (*grid)[GRID_SIZE], int nx, int ny, int dir)
{
    int mx = 0, my = 0, px = 0, py = 0;
    if (!Powerof2(nx, mx, px) || !Powerof2(ny, my, py) || nx > GRID_SIZE || ny > GRID_SIZE ||
        loaded_dft() == nullptr)
        return 0;
    std::vector<float> re, im;
    try {
        re.resize(static_cast<size_t>(nx > ny ? nx : ny));
        im.resize(re.size());
    } catch (const std::bad_alloc&) {
        return 0;
    }

    for (int row = 0; row < ny; ++row) {
        for (int i = 0; i < nx; ++i) {
            re[i] = grid[row][i].real;
            im[i] = grid[row][i].imag;
        }
        FFT(dir, mx, re.data(), im.data());
        for (int i = 0; i < nx; ++i)
            grid[row][i] = {re[i], im[i]};
    }
    for (int col = 0; col < nx; ++col) {
        for (int j = 0; j < ny; ++j) {
            re[j] = grid[j][col].real;
            im[j] = grid[j][col].imag;
        }
        FFT(dir, my, re.data(), im.data());
        for (int j = 0; j < ny; ++j)
            grid[j][col] = {re[j], im[j]};
    }
    return 1;
}

bool FastFourierTransform2D::Powerof2(int n, int& m, int& p) { return fft2d::Powerof2(n, m, p); }

double FastFourierTransform2D::log2(double x) { return fft2d::log2(x); }

int FastFourierTransform2D::GetRealInterpolatedPoint(ComplexManaged (*grid)[GRID_SIZE], int n, int row, int col,
                                                     int width, int height)
{
    // A one-pixel frame side sits on grid line 0.
    const double gr = height > 1 ? static_cast<double>(n - 1) * row / (height - 1) : 0.0;
    const double gc = width > 1 ? static_cast<double>(n - 1) * col / (width - 1) : 0.0;
    const int r0 = static_cast<int>(gr);
    const int c0 = static_cast<int>(gc);
    const double fr = gr - r0;
    const double fc = gc - c0;
    double value = (1.0 - fr) * (1.0 - fc) * grid[r0][c0].real;
    if (c0 + 1 < n)
        value += (1.0 - fr) * fc * grid[r0][c0 + 1].real;
    if (r0 + 1 < n) {
        value += fr * (1.0 - fc) * grid[r0 + 1][c0].real;
        if (c0 + 1 < n)
            value += fr * fc * grid[r0 + 1][c0 + 1].real;
    }
    return static_cast<int>(value + 0.5);
}

bool WBHelper::CalculateWBFactors(const void* data, int width, int height, int black, bool fromGains)
{
    const unsigned char* frame = static_cast<const unsigned char*>(data);
    const uint16_t* gains = static_cast<const uint16_t*>(data);
    const size_t count = static_cast<size_t>(width) * height;

    int imax = 0;
    if (!fromGains) {
        for (size_t i = 0; i < count; ++i)
            if (frame[i] > imax)
                imax = frame[i];
    }

    for (int v = 0; v < GRID_SIZE; ++v) {
        const float ys = static_cast<float>(v) * height / GRID_SIZE;
        const float ye = static_cast<float>(v + 1) * height / GRID_SIZE;
        for (int u = 0; u < GRID_SIZE; ++u) {
            const float xs = static_cast<float>(u) * width / GRID_SIZE;
            const float xe = static_cast<float>(u + 1) * width / GRID_SIZE;
            float sum = 0.0f;
            float weights = 0.0f;
            for (int y = static_cast<int>(ys); y < static_cast<int>(ye + 1.0f) && y < height; ++y) {
                const float wy = SpanWeight(y, ys, ye);
                for (int x = static_cast<int>(xs); x < static_cast<int>(xe + 1.0f) && x < width; ++x) {
                    const float w = SpanWeight(x, xs, xe) * wy;
                    const size_t i = static_cast<size_t>(y) * width + x;
                    const float value = fromGains ? static_cast<float>(gains[i]) : WhitePixelGain(frame[i], imax, black);
                    sum += value * w;
                    weights += w;
                }
            }
            frequencyInformation[v][u] = {weights > 0.0f ? sum / weights : 0.0f, 0.0f};
        }
    }

    if (!FastFourierTransform2D::FFT2D(frequencyInformation, GRID_SIZE, GRID_SIZE, 1))
        return false;

    for (int r = 1; r < GRID_SIZE; ++r) {
        const int fr = SignedFrequency(r);
        for (int c = 1; c < GRID_SIZE; ++c) {
            const int fc = SignedFrequency(c);
            if (fr * fr + fc * fc > LOW_PASS_RADIUS_SQUARED)
                frequencyInformation[r][c] = {0.0f, 0.0f};
        }
    }
    return true;
}

int WBHelper::FindV0(const unsigned char* data, int width, int height)
{
    int low = 255;
    const size_t count = width > 0 && height > 0 ? static_cast<size_t>(width) * height : 0;
    for (size_t i = 0; i < count; ++i)
        if (data[i] < low)
            low = data[i];
    return low;
}

namespace {

// The parts of the stored columns in file order: column by column, each
// column row 0 to 511.
std::vector<float> StoredParts(bool imaginary)
{
    std::vector<float> parts(static_cast<size_t>(STORED_COLUMNS) * GRID_SIZE);
    size_t k = 0;
    for (int c = 0; c < STORED_COLUMNS; ++c)
        for (int r = 0; r < GRID_SIZE; ++r)
            parts[k++] = imaginary ? frequencyInformation[r][c].imag : frequencyInformation[r][c].real;
    return parts;
}

// Little-endian IEEE 754 floats, as this machine keeps them.
static_assert(sizeof(float) == 4, "the spectrum file holds 32-bit floats");

} // namespace

bool WBHelper::SaveWBFactorsToFile(const char* path)
{
    if (path == nullptr)
        return false;
    // Written whole under a temporary name and renamed: a save that fails
    // keeps the last good spectrum.
    std::FILE* out = begin_file_replacement(path);
    if (out == nullptr)
        return false;
    const char header[4] = {'W', 'W', 'B', 0};
    std::fwrite(header, 1, sizeof header, out);
    for (bool imaginary : {false, true}) {
        const std::vector<float> parts = StoredParts(imaginary);
        std::fwrite(parts.data(), 4, parts.size(), out);
    }
    // A write that failed leaves the stream's error, and the commit refuses.
    return commit_file_replacement(out, path);
}

bool WBHelper::SaveLegacyWBFactorsToFile(const char* path, int width, int height, const uint16_t* gains)
{
    if (path == nullptr || width <= 0 || height <= 0)
        return false;
    std::FILE* out = begin_file_replacement(path);
    if (out == nullptr)
        return false;
    std::fwrite(gains, 2, static_cast<size_t>(width) * static_cast<size_t>(height), out);
    return commit_file_replacement(out, path);
}

int WBHelper::ReadWBFactorsFromFile(std::FILE* file, int width, int height, uint16_t* gains)
{
    unsigned char version = 1;
    if (file == nullptr || std::fread(&version, 1, 1, file) != 1 || version != 0)
        return 0;

    // Read whole before the grid changes, so a short file leaves everything.
    std::vector<float> parts[2];
    for (std::vector<float>& p : parts) {
        p.resize(static_cast<size_t>(STORED_COLUMNS) * GRID_SIZE);
        if (std::fread(p.data(), 4, p.size(), file) != p.size())
            return 0;
    }

    for (int imaginary = 0; imaginary < 2; ++imaginary) {
        size_t k = 0;
        for (int c = 0; c < STORED_COLUMNS; ++c) {
            for (int r = 0; r < GRID_SIZE; ++r) {
                const float value = parts[imaginary][k++];
                ComplexManaged& here = frequencyInformation[r][c];
                ComplexManaged& mirror = frequencyInformation[(GRID_SIZE - r) % GRID_SIZE][(GRID_SIZE - c) % GRID_SIZE];
                if (imaginary) {
                    here.imag = value;
                    mirror.imag = -value;
                } else {
                    here.real = value;
                    mirror.real = value;
                }
            }
        }
    }

    if (!FastFourierTransform2D::FFT2D(frequencyInformation, GRID_SIZE, GRID_SIZE, 0))
        return 0;

    for (int j = 0; j < height; ++j) {
        for (int k = 0; k < width; ++k) {
            int g = FastFourierTransform2D::GetRealInterpolatedPoint(frequencyInformation, GRID_SIZE, j, k, width,
                                                                     height);
            // A gain outside the 16-bit range could only come from a damaged
            // spectrum; it is held at the range's ends rather than wrapped.
            if (g < 0)
                g = 0;
            if (g > 65535)
                g = 65535;
            gains[static_cast<size_t>(j) * width + k] = static_cast<uint16_t>(g);
        }
    }
    return 1;
}

} // namespace FFTToolsCore
