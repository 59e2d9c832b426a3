#pragma once

// A zint Data Matrix drawn into the engine image like a camera frame, with
// its geometry known from the drawing: module centres, outer edges and the L
// sides as edge lines, seeded the way the L search and the clock-track search
// leave them.

#include <cmath>
#include <string>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/DmxVerifyInfo.h"
#include "engine/datamatrix/EdgeLines.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"

namespace dmxtest {

// Grey threshold between the drawn levels 20 and 220.
constexpr int kDrawnThreshold = 120;

struct DrawnDmx {
    qmtest::Symbol symbol;
    qmtest::FrameSpec spec;
    qmtest::Frame frame;
    int size = 0;  // modules per side

    // Engine point (row, column) of symbol-space point (x right, y down, in
    // modules): pixel indices are frame positions less half a pixel.
    MyFloatPoint at(double x, double y) const {
        const qmtest::Point f = qmtest::toFrame(symbol, spec, qmtest::Point{x, y});
        return MyFloatPoint{float(f.y - 0.5), float(f.x - 0.5)};
    }
    MyFloatPoint centre(int row, int col) const { return at(col + 0.5, row + 0.5); }
    bool dark(int row, int col) const { return symbol.module(row, col).dark; }
};

// An ECC 200 symbol of zint size option2 (rows x rows modules when square).
inline DrawnDmx DrawDmx(int zintSize, const std::string &data, double pixelsPerModule, double angle, double tiltX,
                        double tiltY, int width, int height, bool lightOnDark = false, double growth = 0,
                        double blur = 0) {
    DrawnDmx d;
    qmtest::SymbolSpec s;
    s.symbology = BARCODE_DATAMATRIX;
    s.option2 = zintSize;
    s.data = data;
    d.symbol = qmtest::encodeSymbol(s);
    d.size = d.symbol.pieces[0].rows;
    d.spec.width = width;
    d.spec.height = height;
    d.spec.pixelsPerModule = pixelsPerModule;
    d.spec.angleDeg = angle;
    d.spec.tiltXDeg = tiltX;
    d.spec.tiltYDeg = tiltY;
    d.spec.viewingDistance = 1400;
    d.spec.lightOnDark = lightOnDark;
    d.spec.printGrowth = growth;
    d.spec.blurSigma = blur;
    d.frame = qmtest::renderFrame(d.symbol, d.spec);
    return d;
}

// The camera plane from the frame, the black/white plane against the
// threshold, the camera plane active.
inline void LoadFrame(const qmtest::Frame &frame) {
    for (int r = 0; r < frame.height; ++r)
        for (int c = 0; c < frame.width; ++c) {
            const uint8_t v = frame.at(c, r);
            camera_rows[r][c] = v;
            bmp->blackWhiteRows[r][c] = v < kDrawnThreshold ? PIXEL_BLACK : PIXEL_WHITE;
        }
    bmp->SetActiveImage(CAMERA_PLANE);
    bmp->SetThresh(kDrawnThreshold);
}

// An edge line from a to b, fitted exactly, stepping from a towards b.
inline void SeedLine(TempEdgeInfo *line, MyFloatPoint a, MyFloatPoint b) {
    const double dr = double(b.x) - a.x, dc = double(b.y) - a.y;
    if (std::fabs(dr) > std::fabs(dc)) {
        line->lineType = YFROMX;
        line->linSlope = dc / dr;
        line->linIntercept = a.y - line->linSlope * a.x;
        line->stepRow = dr > 0 ? 1 : -1;
        line->stepCol = 0;
    } else {
        line->lineType = XFROMY;
        line->linSlope = dr / dc;
        line->linIntercept = a.x - line->linSlope * a.y;
        line->stepRow = 0;
        line->stepCol = dc > 0 ? 1 : -1;
    }
    line->P1 = a;
    line->P2 = b;
    line->cornerEnd = 1;
    line->state = EDGE_GOOD;
}

// Perpendicular distance of p from the line through a and b.
inline double DistanceFromLine(MyFloatPoint p, MyFloatPoint a, MyFloatPoint b) {
    const double dr = double(b.x) - a.x, dc = double(b.y) - a.y;
    return std::fabs(dr * (double(p.y) - a.y) - dc * (double(p.x) - a.x)) / std::hypot(dr, dc);
}

// Angle in degrees between a line (slope, type) and the line through a and b.
inline double AngleToLine(double slope, LINETYPE type, MyFloatPoint a, MyFloatPoint b) {
    const double ur = type == YFROMX ? 1.0 : slope, uc = type == YFROMX ? slope : 1.0;
    const double vr = double(b.x) - a.x, vc = double(b.y) - a.y;
    const double c = std::fabs(ur * vr + uc * vc) / (std::hypot(ur, uc) * std::hypot(vr, vc));
    return std::acos(std::fmin(1.0, c)) * 180.0 / 3.14159265358979323846;
}

// Point of a line at stepped coordinate v (the row for YFROMX).
inline MyFloatPoint PointOn(double slope, double intercept, LINETYPE type, double v) {
    if (type == YFROMX) return MyFloatPoint{float(v), float(slope * v + intercept)};
    return MyFloatPoint{float(slope * v + intercept), float(v)};
}

}  // namespace dmxtest
