#include "tests/support/HostileFrames.h"

#include "tests/support/RenderCommand.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <utility>

namespace qmtest {

namespace {

constexpr int kWidth = 1280, kHeight = 960;
// The pattern frames' grey levels: a print on paper under even light.
constexpr std::uint8_t kDark = 40, kLight = 210;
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

Frame pattern(const std::function<bool(int x, int y)> &dark)
{
    Frame f;
    f.width = kWidth;
    f.height = kHeight;
    f.pixels.resize(static_cast<std::size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            f.pixels[static_cast<std::size_t>(y) * kWidth + x] = dark(x, y) ? kDark : kLight;
    return f;
}

// Dark where (x cos a + y sin a) mod period is below half the period.
Frame stripes(int degrees, int period)
{
    const double c = std::cos(degrees * kPi / 180), s = std::sin(degrees * kPi / 180);
    return pattern([=](int x, int y) {
        double phase = std::fmod(x * c + y * s, period);
        if (phase < 0)
            phase += period;
        return phase < period / 2.0;
    });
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
        v.emplace_back("dots", dots);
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

}  // namespace

std::vector<std::string> hostileFrameNames()
{
    std::vector<std::string> names;
    for (const auto &entry : drawers())
        names.push_back(entry.first);
    return names;
}

Frame hostileFrame(const std::string &name)
{
    for (const auto &entry : drawers())
        if (entry.first == name)
            return entry.second();
    throw std::invalid_argument("no hostile frame named " + name);
}

}  // namespace qmtest
