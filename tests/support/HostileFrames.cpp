#include "tests/support/HostileFrames.h"

#include "tests/support/RenderCommand.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <utility>

namespace qmtest {

namespace {

constexpr int kWidth = 1280, kHeight = 960;
// The device's larger camera frame.
constexpr int kLargeWidth = 2048, kLargeHeight = 1536;
// The pattern frames' grey levels: a print on paper under even light; a
// faint print, or one seen through glare; a print at the camera's fullest
// contrast.
constexpr std::uint8_t kDark = 40, kLight = 210;
constexpr std::uint8_t kFaintDark = 120, kFaintLight = 140;
constexpr std::uint8_t kDeepDark = 20, kBrightLight = 230;
constexpr double kPi = 3.14159265358979323846;

using Drawer = std::function<Frame()>;

// A linear congruential sequence: the same frame on every platform.
struct Sequence {
    std::uint32_t state;
    std::uint32_t next()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
};

// A pattern frame's size and grey levels.
struct Sheet {
    int width, height;
    std::uint8_t dark, light;
};
constexpr Sheet kFrame{kWidth, kHeight, kDark, kLight};
constexpr Sheet kFaintFrame{kWidth, kHeight, kFaintDark, kFaintLight};
constexpr Sheet kLargeFrame{kLargeWidth, kLargeHeight, kDark, kLight};
constexpr Sheet kDeepFrame{kWidth, kHeight, kDeepDark, kBrightLight};
constexpr Sheet kLargeDeepFrame{kLargeWidth, kLargeHeight, kDeepDark, kBrightLight};

Frame pattern(const std::function<bool(int x, int y)> &dark, const Sheet &g = kFrame)
{
    Frame f;
    f.width = g.width;
    f.height = g.height;
    f.pixels.resize(static_cast<std::size_t>(g.width) * g.height);
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            f.pixels[static_cast<std::size_t>(y) * g.width + x] = dark(x, y) ? g.dark : g.light;
    return f;
}

// Dark where v mod period is below half the period.
bool dark_half(double v, double period)
{
    double phase = std::fmod(v, period);
    if (phase < 0)
        phase += period;
    return phase < period / 2.0;
}

// Dark where (x cos a + y sin a) mod period is below half the period.
Frame stripes(int degrees, int period)
{
    const double c = std::cos(degrees * kPi / 180), s = std::sin(degrees * kPi / 180);
    return pattern([=](int x, int y) { return dark_half(x * c + y * s, period); });
}

Frame checker(int square)
{
    return pattern([=](int x, int y) { return (x / square + y / square) % 2 == 0; });
}

// Rings of the given width about the frame's centre.
Frame rings(int width)
{
    return pattern([=](int x, int y) {
        return static_cast<int>(std::hypot(x - kWidth / 2, y - kHeight / 2) / width) % 2 == 0;
    });
}

// Rings about the frame's centre, dark over the first half of each period
// (a fraction of a pixel too): fine rings give the scan lines an edge every
// pixel or two in every direction.
Frame ringPeriod(double period, const Sheet &g)
{
    const int cx = g.width / 2, cy = g.height / 2;
    return pattern([=](int x, int y) { return dark_half(std::hypot(x - cx, y - cy), period); }, g);
}

// Squares about (cx, cy), as ringPeriod: each square's corner is an L,
// nested in the next one's.
Frame squarePeriod(double period, double cx, double cy, const Sheet &g)
{
    return pattern([=](int x, int y) { return dark_half(std::max(std::abs(x - cx), std::abs(y - cy)), period); },
                   g);
}

// A checkerboard of squares of the given side turned about (640, 480) of a
// large frame: the corners of its squares meet as L's at every angle.
Frame turnedChecker(int degrees, int square)
{
    const double c = std::cos(degrees * kPi / 180), s = std::sin(degrees * kPi / 180);
    return pattern(
        [=](int x, int y) {
            const double dx = x - 640, dy = y - 480;
            const long u = static_cast<long>(std::floor((dx * c + dy * s) / square));
            const long v = static_cast<long>(std::floor((dy * c - dx * s) / square));
            return (u + v) % 2 != 0;
        },
        kLargeFrame);
}

// Noise of one grey level per pixel, Gaussian, blurred by a Gaussian of
// sigma 2 pixels and dark where above 0, on a large frame: blobs and
// channels of a few pixels, every run length a finder's rows could show.
Frame blurredNoise()
{
    constexpr int W = kLargeWidth, H = kLargeHeight, radius = 8;
    constexpr double sigma = 2.0;
    std::vector<double> v(static_cast<std::size_t>(W) * H);
    Sequence seq{11};
    auto uniform = [&seq] { return (double(seq.next()) + 0.5) / double(1u << 24); };
    for (std::size_t k = 0; k < v.size(); k += 2) {
        // Box-Muller: two normal values from two uniform ones.
        const double r = std::sqrt(-2.0 * std::log(uniform())), a = 2.0 * kPi * uniform();
        v[k] = r * std::cos(a);
        if (k + 1 < v.size())
            v[k + 1] = r * std::sin(a);
    }
    double kernel[2 * radius + 1], sum = 0.0;
    for (int k = -radius; k <= radius; ++k)
        sum += kernel[k + radius] = std::exp(-0.5 * k * k / (sigma * sigma));
    for (double &w : kernel)
        w /= sum;
    // Mirrored at the frame's edges.
    auto mirror = [](int i, int n) { return i < 0 ? -i - 1 : i >= n ? 2 * n - i - 1 : i; };
    std::vector<double> across(v.size());
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            double t = 0.0;
            for (int k = -radius; k <= radius; ++k)
                t += kernel[k + radius] * v[static_cast<std::size_t>(y) * W + mirror(x + k, W)];
            across[static_cast<std::size_t>(y) * W + x] = t;
        }
    return pattern(
        [&](int x, int y) {
            double t = 0.0;
            for (int k = -radius; k <= radius; ++k)
                t += kernel[k + radius] * across[static_cast<std::size_t>(mirror(y + k, H)) * W + x];
            return t > 0.0;
        },
        kLargeFrame);
}

// Stripes turned 45 degrees, 3 pixels a period, about a large frame's
// centre: finer than any module a symbol is read at.
Frame largeStripes()
{
    const double c = std::cos(kPi / 4), s = std::sin(kPi / 4);
    return pattern([=](int x, int y) { return dark_half((x - kLargeWidth / 2) * c + (y - kLargeHeight / 2) * s, 3); },
                   kLargeFrame);
}

// Blocks of 4 pixels, each dark or light at random, over a large frame:
// the size of a small symbol's modules, without any finder.
Frame largeBlocks()
{
    constexpr int side = 4;
    std::vector<bool> dark(static_cast<std::size_t>(kLargeWidth / side) * (kLargeHeight / side));
    Sequence seq{11};
    for (std::size_t k = 0; k < dark.size(); ++k)
        dark[k] = (seq.next() & 1) != 0;
    return pattern(
        [&dark](int x, int y) { return dark[static_cast<std::size_t>(y / side) * (kLargeWidth / side) + x / side]; },
        kLargeFrame);
}

// Dark discs of radius 1.6 pixels on a hexagonal lattice of 6-pixel pitch
// (rows 0.866 of the pitch apart, every other row shifted half a pitch):
// rows of light a pixel or two high run between the rows of discs across
// the whole frame.
Frame hexDots(const Sheet &g)
{
    constexpr double pitch = 6, radius = 1.6, rowPitch = pitch * 0.866;
    return pattern(
        [=](int x, int y) {
            const double shift = static_cast<long>(std::floor(y / rowPitch)) % 2 == 0 ? 0 : pitch / 2;
            const double dx = std::fmod(x + shift, pitch) - pitch / 2;
            const double dy = std::fmod(y, rowPitch) - rowPitch / 2;
            return std::hypot(dx, dy) < radius;
        },
        g);
}

// Dark discs of 5 pixels on a 10-pixel grid, as a dot-peened surface.
Frame dots()
{
    return pattern([](int x, int y) {
        const double dx = x % 10 - 4.5, dy = y % 10 - 4.5;
        return dx * dx + dy * dy <= 6.25;
    });
}

// Squares of 8 pixels, each dark or light at random: module-sized texture
// without any finder.
Frame tiles()
{
    constexpr int side = 8;
    std::vector<bool> dark(static_cast<std::size_t>(kWidth / side) * (kHeight / side));
    Sequence seq{7};
    for (std::size_t k = 0; k < dark.size(); ++k)
        dark[k] = (seq.next() & 1) != 0;
    return pattern([&dark](int x, int y) { return dark[static_cast<std::size_t>(y / side) * (kWidth / side) + x / side]; });
}

// Every pixel any grey level.
Frame noise()
{
    Frame f = pattern([](int, int) { return false; });
    Sequence seq{11};
    for (std::uint8_t &p : f.pixels)
        p = static_cast<std::uint8_t>(seq.next() & 0xFF);
    return f;
}

// A symbol as the camera sees it, 40 % of its frame's pixels then turned
// from dark to light and back.
Frame flipped(const std::vector<std::string> &symbol)
{
    Frame f = drawnFrame(symbol);
    Sequence seq{3};
    for (std::uint8_t &p : f.pixels)
        if (seq.next() % 10 < 4)
            p = static_cast<std::uint8_t>(255 - p);
    return f;
}

// A symbol crossed by black rows two pixels high every 12 rows, the whole
// frame's width.
Frame blackRows(const std::vector<std::string> &symbol)
{
    Frame f = drawnFrame(symbol);
    for (int y = 0; y < f.height; ++y)
        if (y % 12 < 2)
            for (int x = 0; x < f.width; ++x)
                f.pixels[static_cast<std::size_t>(y) * f.width + x] = 0;
    return f;
}

using Options = std::vector<std::string>;

const Options kPdf417{"-b", "55", "-d", "HOSTILE FRAME PDF417", "--ppm", "3", "--quiet"};
const Options kMicroPdf417{"-b", "84", "-d", "HOSTILE MICROPDF", "--ppm", "4", "--quiet"};
const Options kCode39{"-b", "8", "-d", "HOSTILE 39", "--ppm", "4", "--quiet"};
const Options kCode128{"-b", "20", "-d", "Hostile128", "--ppm", "4", "--quiet"};
const Options kDataMatrix{"-b", "71", "-d", "HOSTILE DATA MATRIX", "--ppm", "6", "--quiet"};
const Options kQr{"-b", "58", "-d", "HOSTILE QR CODE", "--ppm", "6", "--quiet"};
const Options kAztec{"-b", "92", "-d", "HOSTILE AZTEC", "--ppm", "6", "--quiet"};
const Options kMaxiCode{"-b", "57", "--option1", "4", "-d", "HOSTILE MAXICODE", "--ppm", "8", "--quiet"};
const Options kKix{"-b", "90", "-d", "2500GG30250", "--postal", "4"};
const Options kIntelligentMail{"-b", "85", "-d", "01234567094987654321-01234567891", "--postal", "4"};

const std::vector<std::pair<std::string, Drawer>> &drawers()
{
    static const std::vector<std::pair<std::string, Drawer>> all = [] {
        std::vector<std::pair<std::string, Drawer>> v;
        for (int degrees : {0, 30, 45, 60, 90})
            for (int period : {4, 8, 16, 32})
                v.emplace_back("stripes" + std::to_string(degrees) + "_" + std::to_string(period),
                               [=] { return stripes(degrees, period); });
        for (int square : {1, 2, 5, 10, 20, 40})
            v.emplace_back("checker" + std::to_string(square), [=] { return checker(square); });
        for (int width : {3, 6, 12})
            v.emplace_back("rings" + std::to_string(width), [=] { return rings(width); });
        // Periods of 2.5 to 16 pixels: as fine as a small symbol's modules,
        // as coarse as a large one's.
        const std::pair<const char *, double> periods[] = {{"2.5", 2.5}, {"3", 3}, {"4", 4}, {"6", 6},
                                                            {"8", 8},     {"12", 12}, {"16", 16}};
        for (const auto &[name, period] : periods) {
            v.emplace_back(std::string("ringperiod") + name, [p = period] { return ringPeriod(p, kFrame); });
            v.emplace_back(std::string("squareperiod") + name,
                           [p = period] { return squarePeriod(p, kWidth / 2, kHeight / 2, kFrame); });
        }
        v.emplace_back("faintringperiod3", [] { return ringPeriod(3, kFaintFrame); });
        v.emplace_back("dots", dots);
        v.emplace_back("hexdots6", [] { return hexDots(kDeepFrame); });
        v.emplace_back("tiles", tiles);
        v.emplace_back("noise", noise);
        const std::pair<const char *, const Options *> flips[] = {
            {"pdf417", &kPdf417}, {"micropdf417", &kMicroPdf417}, {"code39", &kCode39},
            {"code128", &kCode128}, {"datamatrix", &kDataMatrix}, {"qr", &kQr},
            {"aztec", &kAztec}, {"maxicode", &kMaxiCode}, {"kix", &kKix}};
        for (const auto &[name, options] : flips)
            v.emplace_back(std::string("flipped_") + name, [options] { return flipped(*options); });
        const std::pair<const char *, const Options *> crossed[] = {
            {"kix", &kKix}, {"imb", &kIntelligentMail}, {"pdf417", &kPdf417},
            {"datamatrix", &kDataMatrix}, {"code39", &kCode39}};
        for (const auto &[name, options] : crossed)
            v.emplace_back(std::string("rows_") + name, [options] { return blackRows(*options); });
        return v;
    }();
    return all;
}

const std::vector<std::pair<std::string, Drawer>> &largeDrawers()
{
    static const std::vector<std::pair<std::string, Drawer>> all = [] {
        std::vector<std::pair<std::string, Drawer>> v;
        for (int degrees : {15, 30, 45})
            for (int square : {4, 8, 16})
                v.emplace_back("large_checker" + std::to_string(square) + "_" + std::to_string(degrees),
                               [=] { return turnedChecker(degrees, square); });
        v.emplace_back("large_noise", blurredNoise);
        v.emplace_back("large_stripes45_3", largeStripes);
        v.emplace_back("large_blocks4", largeBlocks);
        // Off the centre, so the bars of the squares' left and right sides
        // cross the frame's middle column, hundreds of pixels tall.
        v.emplace_back("large_squareperiod6",
                       [] { return squarePeriod(6, 0.71 * kLargeWidth, 0.62 * kLargeHeight, kLargeDeepFrame); });
        v.emplace_back("large_hexdots6", [] { return hexDots(kLargeDeepFrame); });
        return v;
    }();
    return all;
}

std::vector<std::string> namesOf(const std::vector<std::pair<std::string, Drawer>> &list)
{
    std::vector<std::string> names;
    for (const auto &entry : list)
        names.push_back(entry.first);
    return names;
}

}  // namespace

std::vector<std::string> hostileFrameNames() { return namesOf(drawers()); }

std::vector<std::string> largeHostileFrameNames() { return namesOf(largeDrawers()); }

Frame hostileFrame(const std::string &name)
{
    for (const auto *list : {&drawers(), &largeDrawers()})
        for (const auto &entry : *list)
            if (entry.first == name)
                return entry.second();
    throw std::invalid_argument("no hostile frame named " + name);
}

}  // namespace qmtest
