#include "tests/support/RenderFrame.h"

#include "tests/support/RenderCoverage.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>
#include <utility>

namespace qmtest {

namespace {

const double kPi = std::acos(-1.0);

// Quarter turns are exact so that upright frames keep exact pixel areas.
void cosSin(double degrees, double &c, double &s)
{
    const double turns = degrees / 90.0;
    if (turns == std::floor(turns)) {
        const long q = static_cast<long>(std::fmod(std::fmod(turns, 4.0) + 4.0, 4.0));
        const double table[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        c = table[q][0];
        s = table[q][1];
        return;
    }
    const double r = degrees * kPi / 180.0;
    c = std::cos(r);
    s = std::sin(r);
}

Shape grown(Shape s, double growth)
{
    const double g = s.light ? -growth : growth;
    switch (s.kind) {
    case ShapeKind::Rect:
        s.x -= g / 2;
        s.y -= g / 2;
        s.width += g;
        s.height += g;
        break;
    case ShapeKind::Hexagon:
        // Each side moves out by g/2: the apothem grows by g/2.
        s.diameter += 2 * g / std::sqrt(3.0);
        break;
    case ShapeKind::Disc:
        s.diameter += g;
        break;
    case ShapeKind::Ring:
        s.ringWidth += g;
        break;
    }
    return s;
}

Shape disc(double x, double y, double diameter, bool light)
{
    Shape s;
    s.kind = ShapeKind::Disc;
    s.x = x;
    s.y = y;
    s.diameter = diameter;
    s.light = light;
    return s;
}

// The module's cell where the bow puts it.
Shape placedCell(const Piece &p, const Module &m, const FrameSpec &spec)
{
    Shape cell = m.cell;
    if (spec.bow != 0 && m.col > 0 && m.col < p.cols - 1) {
        const double v = m.row + 0.5 - p.rows / 2.0;
        const double f = 2 * v / p.rows;
        cell.x += spec.bow * (1 - f * f);
    }
    return cell;
}

// The shapes a module prints: its cell, or its dots.
void appendMark(std::vector<Shape> &out, const Piece &p, const Module &m, const FrameSpec &spec, bool light)
{
    const Shape cell = placedCell(p, m, spec);
    if (spec.dotDiameter > 0) {
        const double d = spec.dotDiameter + spec.printGrowth;
        if (cell.kind != ShapeKind::Rect) {
            out.push_back(disc(cell.x, cell.y, d, light));
            return;
        }
        const long nx = std::max(1L, std::lround(cell.width)), ny = std::max(1L, std::lround(cell.height));
        for (long j = 0; j < ny; ++j)
            for (long i = 0; i < nx; ++i)
                out.push_back(disc(cell.x + (i + 0.5) * cell.width / nx, cell.y + (j + 0.5) * cell.height / ny, d, light));
        return;
    }
    Shape s = grown(cell, spec.printGrowth);
    s.light = light;
    out.push_back(s);
}

void appendMarks(std::vector<Shape> &out, const Symbol &sym, const std::vector<ModuleRef> &refs,
                 const FrameSpec &spec, bool light)
{
    for (const ModuleRef &r : refs)
        appendMark(out, sym.pieces.at(r.piece), sym.module(r.row, r.col, r.piece), spec, light);
}

void checkSpec(const FrameSpec &spec)
{
    const auto bad = [](const char *what) { throw std::invalid_argument(what); };
    if (spec.width <= 0 || spec.height <= 0 || spec.width > 16384 || spec.height > 16384)
        bad("frame size out of range");
    if (!spec.homography && !(spec.pixelsPerModule > 0))
        bad("pixelsPerModule must be positive");
    if (spec.dark < 0 || spec.dark > 255 || spec.light < 0 || spec.light > 255)
        bad("grey levels must be 0..255");
    if (!(spec.blurSigma >= 0) || !(spec.noiseSigma >= 0) || !(spec.dotDiameter >= 0) || !std::isfinite(spec.printGrowth)
        || !std::isfinite(spec.bow))
        bad("blur, noise, dot diameter must be non-negative, growth and bow finite");
    if (spec.supersampling < 1 || spec.supersampling > 64)
        bad("supersampling must be 1..64");
    if (!(spec.viewingDistance > 0))
        bad("viewingDistance must be positive");
    if (!std::isfinite(spec.angleDeg) || !(std::fabs(spec.tiltXDeg) < 90) || !(std::fabs(spec.tiltYDeg) < 90)
        || std::isinf(spec.centreX) || std::isinf(spec.centreY))
        bad("angle, tilts (under 90 degrees) and centre must be finite");
    if (!(spec.motionLength >= 0 && spec.motionLength < 1000) || !std::isfinite(spec.motionAngleDeg))
        bad("motion length must be 0..1000 pixels, its angle finite");
    if (!(spec.lightRatio >= 1 && spec.lightRatio < 1000) || !std::isfinite(spec.lightAngleDeg))
        bad("light ratio must be 1..1000, its angle finite");
    if (spec.jpegQuality < 0 || spec.jpegQuality > 100)
        bad("JPEG quality must be 0..100");
}

// Pixel-space bounds of everything the shapes can paint.
bool paintedBounds(const std::vector<Shape> &shapes, const Homography &h, double &x0, double &y0, double &x1, double &y1)
{
    bool any = false;
    for (const Shape &s : shapes) {
        double sx0, sy0, sx1, sy1;
        if (s.kind == ShapeKind::Rect) {
            sx0 = s.x;
            sy0 = s.y;
            sx1 = s.x + s.width;
            sy1 = s.y + s.height;
        } else {
            const double r = (s.diameter + (s.kind == ShapeKind::Ring ? s.ringWidth : 0)) / 2;
            sx0 = s.x - r;
            sy0 = s.y - r;
            sx1 = s.x + r;
            sy1 = s.y + r;
        }
        for (const Point p : {Point{sx0, sy0}, Point{sx1, sy0}, Point{sx1, sy1}, Point{sx0, sy1}}) {
            if (!(h.depth(p) > 0))
                throw std::invalid_argument("a shape falls behind the camera");
            const Point q = h.map(p);
            x0 = any ? std::min(x0, q.x) : q.x;
            y0 = any ? std::min(y0, q.y) : q.y;
            x1 = any ? std::max(x1, q.x) : q.x;
            y1 = any ? std::max(y1, q.y) : q.y;
            any = true;
        }
    }
    return any;
}

// Coverage seen through a Gaussian of sigma pixels that acts before the
// pixels integrate, as a lens does. Filtering pixel areas directly would
// bend the edge profile (the blur would see each pixel as a point), so the
// coverage is drawn `fine` times finer, blurred there and averaged back into
// pixels; an edge's 10-90% rise then stays within 0.3% of the continuous
// model for sigma >= 0.7. Shapes beyond the frame border blur into it as
// they would in a camera.
std::vector<double> blurredCoverage(const std::vector<Shape> &shapes, const Homography &h, int width, int height,
                                    double sigma, int supersampling)
{
    std::vector<double> out(static_cast<std::size_t>(width) * height, 0.0);
    double bx0, by0, bx1, by1;
    if (!paintedBounds(shapes, h, bx0, by0, bx1, by1))
        return out;
    const int fine = std::clamp(static_cast<int>(std::ceil(4 / sigma)), 1, 4);
    const int reach = static_cast<int>(std::ceil(4 * sigma)) + 1;
    const int x0 = std::max(-reach, static_cast<int>(std::floor(bx0)) - reach);
    const int y0 = std::max(-reach, static_cast<int>(std::floor(by0)) - reach);
    const int x1 = std::min(width + reach, static_cast<int>(std::ceil(bx1)) + reach);
    const int y1 = std::min(height + reach, static_cast<int>(std::ceil(by1)) + reach);
    if (x0 >= x1 || y0 >= y1)
        return out;
    const int fw = (x1 - x0) * fine, fh = (y1 - y0) * fine;
    Homography toFine;
    toFine.m = {double(fine), 0, -double(fine) * x0, 0, double(fine), -double(fine) * y0, 0, 0, 1};
    CoverageRaster raster(shapes, toFine * h, fw, fh, supersampling);

    // One pass per axis: the fine Gaussian and the average over a pixel's
    // `fine` samples, as one kernel over fine offsets -radius .. fine-1+radius.
    const double fs = sigma * fine;
    const int radius = static_cast<int>(std::ceil(4 * fs));
    std::vector<double> g(2 * radius + 1);
    double sum = 0;
    for (int i = -radius; i <= radius; ++i)
        sum += g[i + radius] = std::exp(-0.5 * i * i / (fs * fs));
    std::vector<double> k(2 * radius + fine, 0.0);
    for (int q = 0; q < fine; ++q)
        for (int i = 0; i <= 2 * radius; ++i)
            k[q + i] += g[i] / (sum * fine);
    const int taps = static_cast<int>(k.size());

    const int ox0 = std::max(0, x0), ox1 = std::min(width, x1), oy0 = std::max(0, y0), oy1 = std::min(height, y1);
    const int ow = ox1 - ox0;
    if (ow <= 0 || oy0 >= oy1)
        return out;
    // Bands of output rows keep the fine raster small.
    constexpr int kBand = 128;
    std::vector<double> rows;
    for (int band = oy0; band < oy1; band += kBand) {
        const int bandEnd = std::min(oy1, band + kBand);
        const int f0 = std::max(0, (band - y0) * fine - radius);
        const int f1 = std::min(fh, (bandEnd - y0) * fine + radius);
        const std::vector<double> cov = raster.rows(f0, f1);
        rows.assign(static_cast<std::size_t>(f1 - f0) * ow, 0.0);
        for (int fy = 0; fy < f1 - f0; ++fy) {
            const double *src = &cov[static_cast<std::size_t>(fy) * fw];
            for (int x = ox0; x < ox1; ++x) {
                const int start = (x - x0) * fine - radius;
                double acc = 0;
                for (int t = std::max(0, -start); t < std::min(taps, fw - start); ++t)
                    acc += k[t] * src[start + t];
                rows[static_cast<std::size_t>(fy) * ow + (x - ox0)] = acc;
            }
        }
        for (int y = band; y < bandEnd; ++y) {
            const int start = (y - y0) * fine - radius;
            const int t0 = std::max(0, f0 - start), t1 = std::min(taps, f1 - start);
            for (int x = 0; x < ow; ++x) {
                double acc = 0;
                for (int t = t0; t < t1; ++t)
                    acc += k[t] * rows[static_cast<std::size_t>(start + t - f0) * ow + x];
                out[static_cast<std::size_t>(y) * width + ox0 + x] = acc;
            }
        }
    }
    return out;
}

// Box-Muller over mt19937 words: the same seed gives the same frame with any
// standard library.
void addNoise(std::vector<double> &img, double sigma, std::uint32_t seed)
{
    std::mt19937 gen(seed);
    for (std::size_t i = 0; i < img.size(); i += 2) {
        const double u1 = (gen() + 1.0) / 4294967296.0;
        const double u2 = gen() / 4294967296.0;
        const double r = sigma * std::sqrt(-2.0 * std::log(u1));
        img[i] += r * std::cos(2 * kPi * u2);
        if (i + 1 < img.size())
            img[i + 1] += r * std::sin(2 * kPi * u2);
    }
}

// Coverage as the camera integrates it while the frame moves by `length`
// pixels along the angle: the mean of samples spaced at most half a pixel
// apart along the smear, each interpolated between pixels; the frame's
// border pixels stand for what lies beyond it.
std::vector<double> smeared(const std::vector<double> &cov, int width, int height, double length, double angleDeg)
{
    double c, s;
    cosSin(angleDeg, c, s);
    const int samples = std::max(2, static_cast<int>(std::ceil(2 * length)) + 1);
    std::vector<double> out(cov.size(), 0.0);
    const auto at = [&](int x, int y) {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        return cov[static_cast<std::size_t>(y) * width + x];
    };
    for (int k = 0; k < samples; ++k) {
        const double t = length * (static_cast<double>(k) / (samples - 1) - 0.5);
        const double dx = t * c, dy = -t * s;
        const int ix = static_cast<int>(std::floor(dx)), iy = static_cast<int>(std::floor(dy));
        const double fx = dx - ix, fy = dy - iy;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const double top = at(x + ix, y + iy) * (1 - fx) + at(x + ix + 1, y + iy) * fx;
                const double bottom = at(x + ix, y + iy + 1) * (1 - fx) + at(x + ix + 1, y + iy + 1) * fx;
                out[static_cast<std::size_t>(y) * width + x] += (top * (1 - fy) + bottom * fy) / samples;
            }
    }
    return out;
}

// The light on each pixel: 1 where the frame is brightest, falling linearly
// to 1 / ratio at the far side along the angle.
void unevenLight(std::vector<double> &grey, int width, int height, double ratio, double angleDeg)
{
    double c, s;
    cosSin(angleDeg, c, s);
    // Distance along the fall-off direction (x right, y down on screen).
    const auto along = [&](double x, double y) { return x * c - y * s; };
    double lo = along(0, 0), hi = lo;
    for (const auto &corner : {std::pair<double, double>{double(width), 0.0}, {0.0, double(height)},
                               {double(width), double(height)}}) {
        lo = std::min(lo, along(corner.first, corner.second));
        hi = std::max(hi, along(corner.first, corner.second));
    }
    const double drop = 1 - 1 / ratio;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            grey[static_cast<std::size_t>(y) * width + x] *= 1 - drop * (along(x + 0.5, y + 0.5) - lo) / (hi - lo);
}

// The luminance quantisation table of the JPEG standard's example (Annex K),
// row by row.
constexpr int kJpegLuminance[64] = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99,
};

// (m * in) transposed, for 8 x 8 blocks: two passes give m * in * m^T.
void transformPass(const double m[8][8], const double in[8][8], double out[8][8])
{
    for (int c = 0; c < 8; ++c)
        for (int k = 0; k < 8; ++k) {
            double a = 0;
            for (int j = 0; j < 8; ++j)
                a += m[k][j] * in[j][c];
            out[c][k] = a;
        }
}

// Each 8 x 8 block through the forward DCT, quantised at the quality as the
// usual encoders scale the table, and back: the blocking and ringing a JPEG
// file leaves. Blocks cut by the frame's edge repeat its last pixels.
void jpegBlocking(std::vector<std::uint8_t> &pixels, int width, int height, int quality)
{
    const int scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
    double q[8][8];
    for (int i = 0; i < 64; ++i)
        q[i / 8][i % 8] = std::clamp((kJpegLuminance[i] * scale + 50) / 100, 1, 255);
    double dct[8][8], inverse[8][8];  // dct[u][x] = C(u) / 2 * cos((2x + 1) u pi / 16)
    for (int u = 0; u < 8; ++u)
        for (int x = 0; x < 8; ++x)
            inverse[x][u] = dct[u][x] = (u == 0 ? std::sqrt(0.5) : 1.0) / 2 * std::cos((2 * x + 1) * u * kPi / 16);
    for (int by = 0; by < height; by += 8)
        for (int bx = 0; bx < width; bx += 8) {
            double block[8][8], half[8][8];
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    block[y][x] = pixels[static_cast<std::size_t>(std::min(by + y, height - 1)) * width +
                                         std::min(bx + x, width - 1)] - 128.0;
            transformPass(dct, block, half);
            transformPass(dct, half, block);
            for (int v = 0; v < 8; ++v)
                for (int u = 0; u < 8; ++u)
                    block[v][u] = std::round(block[v][u] / q[v][u]) * q[v][u];
            transformPass(inverse, block, half);
            transformPass(inverse, half, block);
            for (int y = 0; y < 8 && by + y < height; ++y)
                for (int x = 0; x < 8 && bx + x < width; ++x)
                    pixels[static_cast<std::size_t>(by + y) * width + bx + x] =
                        static_cast<std::uint8_t>(std::clamp(std::lround(block[y][x] + 128), 0L, 255L));
        }
}

// The dark area of each pixel for one symbol, through the lens blur.
std::vector<double> symbolCoverage(const Symbol &sym, const FrameSpec &spec)
{
    checkSpec(spec);
    const std::vector<Shape> shapes = frameShapes(sym, spec);
    const Homography h = symbolToFrame(sym, spec);
    try {
        h.inverse();
    } catch (const std::domain_error &) {
        throw std::invalid_argument("the placement map is singular");
    }
    return spec.blurSigma > 0 ? blurredCoverage(shapes, h, spec.width, spec.height, spec.blurSigma, spec.supersampling)
                              : renderCoverage(shapes, h, spec.width, spec.height, spec.supersampling);
}

// Coverage to grey levels, with the frame-wide camera faults and the noise.
Frame finishFrame(std::vector<double> coverage, const FrameSpec &spec)
{
    checkSpec(spec);
    if (spec.motionLength > 0)
        coverage = smeared(coverage, spec.width, spec.height, spec.motionLength, spec.motionAngleDeg);
    const double mark = spec.lightOnDark ? spec.light : spec.dark;
    const double background = spec.lightOnDark ? spec.dark : spec.light;
    std::vector<double> grey(coverage.size());
    for (std::size_t i = 0; i < grey.size(); ++i)
        grey[i] = background + (mark - background) * coverage[i];
    if (spec.lightRatio > 1)
        unevenLight(grey, spec.width, spec.height, spec.lightRatio, spec.lightAngleDeg);
    if (spec.noiseSigma > 0)
        addNoise(grey, spec.noiseSigma, spec.noiseSeed);

    Frame frame;
    frame.width = spec.width;
    frame.height = spec.height;
    frame.pixels.resize(grey.size());
    for (std::size_t i = 0; i < grey.size(); ++i)
        frame.pixels[i] = static_cast<std::uint8_t>(std::clamp(std::lround(grey[i]), 0L, 255L));
    if (spec.jpegQuality > 0)
        jpegBlocking(frame.pixels, frame.width, frame.height, spec.jpegQuality);
    return frame;
}

}  // namespace

Homography symbolToFrame(const Symbol &sym, const FrameSpec &spec)
{
    Homography h;
    if (spec.homography) {
        h.m = *spec.homography;
        return h;
    }
    const double cx = std::isnan(spec.centreX) ? spec.width / 2.0 : spec.centreX;
    const double cy = std::isnan(spec.centreY) ? spec.height / 2.0 : spec.centreY;
    const double sx = sym.width / 2, sy = sym.height / 2;
    double c, s;
    cosSin(spec.angleDeg, c, s);
    const double k = spec.pixelsPerModule, mx = spec.mirror ? -1.0 : 1.0;
    // Symbol x turns to (cos, -sin) on screen, symbol y to (sin, cos).
    const double a00 = k * c * mx, a01 = k * s, a10 = -k * s * mx, a11 = k * c;
    Homography placed;
    placed.m = {a00, a01, -(a00 * sx + a01 * sy), a10, a11, -(a10 * sx + a11 * sy), 0, 0, 1};
    if (spec.tiltXDeg == 0 && spec.tiltYDeg == 0) {
        placed.m[2] += cx;
        placed.m[5] += cy;
        return placed;
    }
    double ca, sa, cb, sb;
    cosSin(spec.tiltXDeg, ca, sa);
    cosSin(spec.tiltYDeg, cb, sb);
    // R = Rx * Ry applied to (u, v, 0); depth grows away from the camera.
    const double r00 = cb, r01 = 0;
    const double r10 = sa * sb, r11 = ca;
    const double r20 = ca * sb, r21 = -sa;
    const double d = spec.viewingDistance;
    Homography project;
    project.m = {d * r00 + cx * r20, d * r01 + cx * r21, cx * d,
                 d * r10 + cy * r20, d * r11 + cy * r21, cy * d,
                 r20, r21, d};
    return project * placed;
}

Point toFrame(const Symbol &sym, const FrameSpec &spec, Point symbolPoint)
{
    return symbolToFrame(sym, spec).map(symbolPoint);
}

Point toSymbol(const Symbol &sym, const FrameSpec &spec, Point framePoint)
{
    return symbolToFrame(sym, spec).inverse().map(framePoint);
}

std::vector<ModuleRef> chooseModules(const Symbol &sym, bool dark, double fraction, std::uint32_t seed)
{
    if (!(fraction >= 0 && fraction <= 1))
        throw std::invalid_argument("fraction must be 0..1");
    std::vector<ModuleRef> pool;
    for (std::size_t p = 0; p < sym.pieces.size(); ++p)
        for (const Module &m : sym.pieces[p].modules)
            if (m.dark == dark)
                pool.push_back({m.row, m.col, static_cast<int>(p)});
    const std::size_t n = pool.size();
    const std::size_t count = std::min(n, static_cast<std::size_t>(std::llround(fraction * n)));
    std::mt19937 gen(seed);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t j = i + static_cast<std::size_t>((static_cast<std::uint64_t>(gen()) * (n - i)) >> 32);
        std::swap(pool[i], pool[j]);
    }
    pool.resize(count);
    return pool;
}

std::vector<Shape> frameShapes(const Symbol &sym, const FrameSpec &spec)
{
    std::vector<Shape> out;
    if (spec.dotDiameter > 0 || spec.bow != 0) {
        for (const Piece &p : sym.pieces)
            for (const Module &m : p.modules)
                if (m.dark)
                    appendMark(out, p, m, spec, false);
        // Finder rings are not modules: they stay as drawn.
        for (const Shape &s : sym.shapes)
            if (s.kind == ShapeKind::Ring)
                out.push_back(grown(s, spec.printGrowth));
    } else {
        for (const Shape &s : sym.shapes)
            out.push_back(grown(s, spec.printGrowth));
    }
    const Damage &d = spec.damage;
    appendMarks(out, sym, d.erase, spec, true);
    if (d.eraseFraction > 0)
        appendMarks(out, sym, chooseModules(sym, true, d.eraseFraction, d.seed), spec, true);
    appendMarks(out, sym, d.blacken, spec, false);
    if (d.blackenFraction > 0)
        appendMarks(out, sym, chooseModules(sym, false, d.blackenFraction, d.seed + 1), spec, false);
    for (const Blot &b : d.voids)
        out.push_back(disc(b.x, b.y, b.diameter, true));
    for (const Blot &b : d.spots)
        out.push_back(disc(b.x, b.y, b.diameter, false));
    return out;
}

Frame renderFrame(const Symbol &sym, const FrameSpec &spec)
{
    return finishFrame(symbolCoverage(sym, spec), spec);
}

Frame renderScene(const std::vector<ScenePart> &parts, const FrameSpec &look)
{
    checkSpec(look);
    // The marks of the parts overlap as inks do: a pixel stays light only
    // where every part leaves it light.
    std::vector<double> coverage;
    for (const ScenePart &part : parts) {
        FrameSpec spec = part.placement;
        spec.width = look.width;
        spec.height = look.height;
        spec.blurSigma = look.blurSigma;
        spec.supersampling = look.supersampling;
        const std::vector<double> c = symbolCoverage(part.symbol, spec);
        if (coverage.empty()) {
            coverage = c;
            continue;
        }
        for (std::size_t i = 0; i < coverage.size(); ++i)
            coverage[i] = 1 - (1 - coverage[i]) * (1 - c[i]);
    }
    if (coverage.empty())
        coverage.assign(static_cast<std::size_t>(look.width) * look.height, 0.0);
    return finishFrame(std::move(coverage), look);
}

}  // namespace qmtest
