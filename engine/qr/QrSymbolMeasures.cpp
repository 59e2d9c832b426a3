#include "engine/qr/QrSymbolMeasures.h"

#include <algorithm>
#include <cmath>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/DmxVerifyInfo.h"
#include "engine/datamatrix/TheoreticalGrid.h"
#include "engine/qr/QrDecodeState.h"
#include "engine/qr/QrGeometry.h"

namespace {

float distance(MyFloatPoint a, MyFloatPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Grey level of the pixel nearest to p against the image threshold: 1
// above, -1 below, 0 at it or outside the image.
int side_of(MyFloatPoint p)
{
    const int r = int(std::floor(p.x + 0.5f)), c = int(std::floor(p.y + 0.5f));
    if (r < 0 || c < 0 || r >= bmp->getheight() || c >= bmp->getwidth())
        return 0;
    const unsigned v = bmp->Getpixel(unsigned(r), unsigned(c)), t = bmp->GetThresh();
    return v > t ? 1 : v < t ? -1 : 0;
}

// Pitches along the top row (X) and down the left column (Y).
void pitches(float *X, float *Y)
{
    const int last = GetQrSize() - 1;
    *X = *Y = 0.0f;
    if (last <= 0)
        return;
    const MyFloatPoint origin = GetRealQRAddress(0, 0);
    *Y = distance(GetRealQRAddress(last, 0), origin) / float(last);
    *X = distance(GetRealQRAddress(0, last), origin) / float(last);
}

// Width of the timing module at (row, column) between the edges to its two
// neighbours along the track (dr, dc).
float module_width(int row, int column, int dr, int dc)
{
    const MyFloatPoint before = GetRealQRAddress(row - dr, column - dc), at = GetRealQRAddress(row, column);
    const MyFloatPoint after = GetRealQRAddress(row + dr, column + dc);
    return distance(FindPoint(before.y, before.x, at.y, at.x), FindPoint(at.y, at.x, after.y, after.x));
}

}  // namespace

void MeasureANU()
{
    float X, Y;
    pitches(&X, &Y);
    dvi->axialNonuniformity = X + Y > 0.0f ? std::fabs(X - Y) / ((X + Y) * 0.5f) : 0.0f;
}

void GridNonuniformity()
{
    float X, Y;
    pitches(&X, &Y);
    const float pitch = (X + Y) / 2.0f;
    const int size = GetQrSize();
    float worst = 0.0f;
    for (int r = 0; r < size; ++r)
        for (int c = 0; c < size; ++c)
            worst = std::max(worst, distance(GetQrAddress(r, c, 0), GetRealQRAddress(r, c)));
    dvi->gridNonuniformity = pitch > 0.0f ? 100.0f * worst / pitch : 0.0f;
}

void CTModules()
{
    const int size = GetQrSize();
    for (int i = 8; i <= size - 9 && i - 8 < QR_TIMING_WIDTHS; ++i) {
        qrDec.hTimingWidths[i - 8] = module_width(6, i, 0, 1);
        qrDec.vTimingWidths[i - 8] = module_width(i, 6, 1, 0);
    }
}

MyFloatPoint FindPoint(float column1, float row1, float column2, float row2)
{
    const MyFloatPoint from{row1, column1};
    const float dr = row2 - row1, dc = column2 - column1;
    const int steps = std::max(1, int(std::ceil(std::max(std::fabs(dr), std::fabs(dc)))));
    // A start above the threshold looks for a pixel below it, any other
    // start for one above it.
    const int sought = side_of(from) > 0 ? -1 : 1;
    MyFloatPoint previous = from, p = from;
    for (int k = 1; k <= steps; ++k) {
        previous = p;
        const float f = float(k) / float(steps);
        p = MyFloatPoint{row1 + dr * f, column1 + dc * f};
        if (side_of(p) == sought)
            break;
    }
    return LinearInterpolation(previous, p, int(bmp->GetThresh()));
}

float PrintGrowth(const float *widths)
{
    const bool micro = qrDec.isMicro != 0;
    const int n = std::min(GetQrSize() - (micro ? 7 : 16), QR_TIMING_WIDTHS);
    const int k0 = micro ? 2 : 1;
    if (k0 >= n)
        return 0.0f;
    // The dark modules: even entries of a QR Code track (module 8 first), odd
    // entries of a Micro QR track, whose entry 0 is the light separator.
    const int darkParity = micro ? 1 : 0;
    float sum = 0.0f;
    for (int k = k0; k < n; ++k) {
        const float m = (widths[k - 1] + widths[k]) / 2.0f;
        if (m <= 0.0f)
            continue;
        const float dark = (k - 1) % 2 == darkParity ? widths[k - 1] : widths[k];
        sum += (dark - m) / m;
    }
    return sum / float(n - k0);
}
