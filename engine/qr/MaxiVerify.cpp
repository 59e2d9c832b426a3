/*
 * Runs MaxiCode verification over a search window of an image and exposes the decoded symbol's
 * module data to overlay code. Runmaxi switches the image aperture to the MaxiCode one for the
 * run, builds the single decoder object kept in maxiDecoder on first use, resets its window and
 * the shared verify info, and lets runDecoder drive it through centre search, sampling, lattice
 * FFT, reading, error correction and grading in one fixed order. The accessors read that object's
 * module arrays afterwards. Each returns zero or a zero point when no decoder exists or the column
 * or row lies outside the grid.
 */
#include "engine/qr/MaxiVerify.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/FFT2d.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Settings.h"
#include "engine/datamatrix/DmxAccessors.h"
#include "engine/datamatrix/Threshold2D.h"
#include "engine/qr/MaxiDecoder.h"
#include "engine/qr/MaxiErrorCorrection.h"

MaxiDecoder *maxiDecoder = nullptr;

namespace {

// The object with its buffers allocated on first use; null when any
// allocation fails.
MaxiDecoder *makeDecoder()
{
    // The nothrow form yields null on failure instead of throwing, so every failure reaches the
    // single cleanup below.
    MaxiDecoder *d = new (std::nothrow) MaxiDecoder();
    if (d == nullptr)
        return nullptr;
    // The trailing () value-initialises, so the text and codeword buffers start zeroed; fftRows
    // and peaks are not zeroed.
    d->messageText = new (std::nothrow) char[MAXI_TEXT_SIZE]();
    d->correctedCodewords = new (std::nothrow) uint8_t[MAXI_CODEWORDS]();
    d->messageCodewords = new (std::nothrow) uint8_t[MAXI_CODEWORDS]();
    d->postalCodeText = new (std::nothrow) char[7]();
    d->fftRows = new (std::nothrow) COMPLEX *[256];
    // The 256 by 256 FFT cells come as one contiguous block, which the row table points into
    // below.
    COMPLEX *cells = new (std::nothrow) COMPLEX[256 * 256];
    d->peaks = new (std::nothrow) MaxiPeak[MAXI_PEAK_CAPACITY];
    if (d->messageText == nullptr || d->correctedCodewords == nullptr || d->messageCodewords == nullptr ||
        d->postalCodeText == nullptr || d->fftRows == nullptr || cells == nullptr || d->peaks == nullptr) {
        // delete[] on a null pointer does nothing, so everything can be freed whichever allocation
        // failed.
        delete[] d->messageText;
        delete[] d->correctedCodewords;
        delete[] d->messageCodewords;
        delete[] d->postalCodeText;
        delete[] d->fftRows;
        delete[] cells;
        delete[] d->peaks;
        delete d;
        return nullptr;
    }
    // Row a starts 256 cells further into the block, so row 2 starts at cell 512.
    for (int a = 0; a < 256; ++a)
        d->fftRows[a] = cells + 256 * a;
    d->threshold = 120;
    d->peakCapacity = MAXI_PEAK_CAPACITY;
    return d;
}

// The run from the finder on; 1 when the whole message was corrected.
int runDecoder(MaxiDecoder &d, Bitmapfile *image)
{
    Settings *s = currentSystemSetup;
    if (image->AllocBlackWhiteImg() == 0)
        return 0;
    // Runmaxi has already switched ImageAperture to MaxiAperture where one is set, so the blur
    // uses the MaxiCode aperture.
    image->BlurImage(static_cast<float>(CalcApertureDiam(s->ImageAperture())));
    // The expected finder width at the set density; without one the
    // measurement alone counts.
    const int expectedSpan = s->MilFactor() != 0 ? int(520.0 / s->MilFactor() * 305.511810712) : 0;
    d.finderSpan = expectedSpan;
    d.scoreWorkLeft = MAXI_SCORE_WORK;
    int found = d.SetImage(image) ? d.FindCenter() : 0;
    // A symbol that covers less than a fifth of the window leaves the
    // darkest tenth of it mostly light; the darkest and brightest 0.2 % of a
    // frame still lie on either side of a symbol of a few per cent of it.
    if (found == 0 && !cancel_requested()) {
        // The second search starts from the same expected span as the first.
        d.finderSpan = expectedSpan;
        found = d.SetImage(image, 0.002) ? d.FindCenter() : 0;
    }
    if (found == 0 || cancel_requested())
        return 0;
    // These steps run in this order, each working on what the one before left in the decoder.
    d.gradecenter();
    d.createhighres();
    d.blankcenter();
    d.BlackEdges();
    d.runFFT();
    // Fewer than six lattice peaks give no lattice.
    if (d.findtopn() == 0)
        return 0;
    d.reverse();
    d.readdata();
    d.gradeLNbygrid();
    d.calcprintgrowth();
    d.computegrades();
    // The result counts only when the primary message and both secondary halves are each below the
    // uncorrectable count.
    const bool corrected = d.primaryErrors < MAXI_UNCORRECTABLE && d.evenErrors < MAXI_UNCORRECTABLE &&
                           d.oddErrors < MAXI_UNCORRECTABLE;
    // A corrected symbol whose mode falls outside 2 to 6 still returns 0.
    if (!corrected || d.mode < 2 || d.mode > 6)
        return 0;
    drawmaxigrid(1);
    return 1;
}

// True only for grid cells that hold a module: inside the grid, not column 29 of an odd row (those
// rows stop at column 28), and outside the bull's-eye except its centre module. (1, 29) gives
// false, (16, 14) true.
bool carriesModule(int row, int column)
{
    if (row < 0 || row >= MAXI_ROWS || column < 0 || column >= MAXI_COLUMNS)
        return false;
    if ((row & 1) != 0 && column == 29)
        return false;
    return !maxiInBullseye(row, column) || (row == 16 && column == 14);
}

}  // namespace

// The window is clamped to the image and the aperture restored on every path, since the function
// has a single return. The result stays 0 when no decoder or verify info can be made, or when the
// window is at most one pixel wide or has no height.
int Runmaxi(Bitmapfile *image, int top, int bottom, int left, int right)
{
    Settings *s = currentSystemSetup;
    const int16_t savedAperture = s->ImageAperture();
    // -1 keeps the current ImageAperture for the run.
    if (s->MaxiAperture() != -1)
        s->SetImageAperture(s->MaxiAperture());
    if (maxiDecoder == nullptr)
        maxiDecoder = makeDecoder();
    int result = 0;
    if (maxiDecoder != nullptr && image != nullptr) {
        MaxiDecoder &d = *maxiDecoder;
        d.latticeFilterRadius = 2.0;
        d.refineMinimum = 100;
        d.gridReady = false;
        d.frameRows = image->frameRows;
        // Clamping example: a top of -5 becomes 0, a right of 700 on a 640-pixel-wide image
        // becomes 640.
        d.searchTop = std::max(0, top);
        d.searchBottom = std::min(bottom, image->getheight());
        d.searchLeft = std::max(0, left);
        d.searchRight = std::min(right, image->getwidth());
        d.searchWidth = d.searchRight - d.searchLeft;
        d.searchHeight = d.searchBottom - d.searchTop;
        // The shared verify info is reinitialised when present, else allocated once here.
        if (dvi != nullptr)
            dvi->DviInit();
        else
            dvi = new (std::nothrow) DmxVerifyInfo();
        if (dvi != nullptr) {
            dvi->aperture = s->ImageAperture();
            set_maxi_verinfo(dvi);
            if (d.searchWidth > 1 && d.searchHeight > 0)
                result = runDecoder(d, image);
        }
    }
    s->SetImageAperture(savedAperture);
    return result;
}

float GetMaxiAperture()
{
    // 0 until a decoder exists.
    return maxiDecoder != nullptr ? maxiDecoder->apertureDiameter : 0.0f;
}

MyFloatPoint GetMaxiPoint(int column, int row)
{
    if (maxiDecoder == nullptr || column < 0 || column >= MAXI_COLUMNS || row < 0 || row >= MAXI_ROWS)
        return MyFloatPoint{0.0f, 0.0f};
    // The returned point's x is moduleY and its y moduleX.
    return MyFloatPoint{float(maxiDecoder->moduleY[column][row]), float(maxiDecoder->moduleX[column][row])};
}

MyFloatPoint GetMaxiTheoreticalPoint(int column, int row)
{
    if (maxiDecoder == nullptr || column < 0 || column >= MAXI_COLUMNS || row < 0 || row >= MAXI_ROWS)
        return MyFloatPoint{0.0f, 0.0f};
    return MyFloatPoint{float(maxiDecoder->idealY[column][row]), float(maxiDecoder->idealX[column][row])};
}

int getmaximod(int column, int row)
{
    if (maxiDecoder == nullptr || column < 0 || column >= MAXI_COLUMNS || row < 0 || row >= MAXI_ROWS)
        return 0;
    return maxiDecoder->moduleGrey[column][row];
}

void drawmaxigrid(int)
{
    // The step argument is ignored; only the aperture diameter is stored.
    if (maxiDecoder != nullptr)
        maxiDecoder->apertureDiameter =
            static_cast<float>(CalcApertureDiam(currentSystemSetup->ImageAperture()));
}

void drawgridline(double x1, double y1, double x2, double y2)
{
    // Does nothing when no draw callback is set; each end is passed as (y, x).
    if (drawSegmentLine != nullptr)
        drawSegmentLine(14, float(y1), float(x1), float(y2), float(x2), 1);
}

char letterg(int grade)
{
    // 0 gives 'F', 1 'D', 2 'C', 3 'B', 4 'A'.
    return grade == 0 ? 'F' : static_cast<char>('E' - grade);
}

int PointIsAboveLine(MyFloatPoint p, Aline line)
{
    // For YFROMX the line gives y from x, and the point counts as above when its y exceeds the
    // line's value; otherwise x and y swap roles. A point exactly on the line gives 0.
    if (line.type == YFROMX)
        return line.intercept + line.slope * p.x < p.y ? 1 : 0;
    return line.intercept + line.slope * p.y < p.x ? 1 : 0;
}

namespace {

// The smallest (sign 1) or largest (sign -1) moduleX and moduleY of the four
// corner modules.
MyFloatPoint cornerBound(const MaxiDecoder &d, double sign)
{
    const int corners[4][2] = {{0, 0}, {29, 0}, {0, 32}, {29, 32}};
    // Multiplying by sign turns the minimum into a maximum for -1 and back on return: x values 10
    // and 40 become -10 and -40, the minimum -40 returns 40.
    double x = sign * d.moduleX[0][0], y = sign * d.moduleY[0][0];
    for (const auto &c : corners) {
        x = std::min(x, sign * d.moduleX[c[0]][c[1]]);
        y = std::min(y, sign * d.moduleY[c[0]][c[1]]);
    }
    return MyFloatPoint{float(sign * x), float(sign * y)};
}

}  // namespace

MyFloatPoint MaxiDecoder::GetUpperLeftBoundingPoint() const
{
    return cornerBound(*this, 1);
}

MyFloatPoint MaxiDecoder::GetLowerRightBoundingPoint() const
{
    return cornerBound(*this, -1);
}

double maxiModuleModulation(const MaxiDecoder &d, int row, int column)
{
    // A grey below the threshold is measured against the darkest reflectance rmin, one at or above
    // it against the brightest rmax. With t 120, rmin 20 and g 70, the result is 50 / 100 = 0.5; a
    // zero range gives 0.
    const int g = d.moduleGrey[column][row], t = d.threshold;
    if (g < t)
        return t - d.rmin != 0 ? double(t - g) / (t - d.rmin) : 0.0;
    return d.rmax - t != 0 ? double(g - t) / (d.rmax - t) : 0.0;
}

int GetMaxiModCirclesColor(int row, int column)
{
    if (maxiDecoder == nullptr || !carriesModule(row, column))
        return 0;
    const double m = maxiModuleModulation(*maxiDecoder, row, column);
    // Above 0.4 gives 2, above 0.3 gives 14, else 4: 0.35 gives 14, 0.3 exactly gives 4.
    return m > 0.4 ? 2 : m > 0.3 ? 14 : 4;
}

int GetMaxiModuleGrade(int row, int column)
{
    if (maxiDecoder == nullptr || !carriesModule(row, column))
        return 0;
    const double m = maxiModuleModulation(*maxiDecoder, row, column);
    // Steps of 0.1 from 0.2: 0.45 gives 3, 0.2 exactly gives 0.
    return m > 0.5 ? 4 : m > 0.4 ? 3 : m > 0.3 ? 2 : m > 0.2 ? 1 : 0;
}
