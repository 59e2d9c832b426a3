// qmverify with every built decoder on, on frames that gave Interleaved 2 of
// 5 or Pharmacode data the frame does not hold: tiled Micro QR symbols,
// printed text beside a symbol, a blurred Code 128 under a 3:1 light
// gradient, a Pharmacode turned against the scan lines. Each reads as the
// symbol drawn, or as nothing. Also the quiet zones of an ITF-14 in its
// bearer frame, which blur made fail at ten modules.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/RenderCommand.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"
#include "tests/support/TempDir.h"
#include "tests/tools/ToolRun.h"

namespace {

using qmtest::Line;

constexpr int kItf = 7;
constexpr int kPharmacode = 10;
constexpr int kQr = 22;

const std::string kEveryDecoder =
    "--set RssEnabled=2 --set UpcSupp=1 --set EnablePharma=1 --set MsiEnable=3 --set DmxEnabled=1 --set QrEnabled=1";

qmtest::Symbol encode(int symbology, const std::string &data, int option2 = 0)
{
    qmtest::SymbolSpec s;
    s.symbology = symbology;
    s.data = data;
    s.option2 = option2;
    s.quietZones = true;
    return qmtest::encodeSymbol(s);
}

// The symbol four times, two by two, gap modules apart.
qmtest::Symbol tiled(const qmtest::Symbol &one, double gap)
{
    qmtest::Symbol t;
    t.width = 2 * one.width + gap;
    t.height = 2 * one.height + gap;
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 2; ++col) {
            const double dx = col * (one.width + gap);
            const double dy = row * (one.height + gap);
            for (qmtest::Shape shape : one.shapes) {
                shape.x += dx;
                shape.y += dy;
                t.shapes.push_back(shape);
            }
            for (qmtest::Piece piece : one.pieces) {
                piece.x += dx;
                piece.y += dy;
                for (qmtest::Module &m : piece.modules) {
                    m.cell.x += dx;
                    m.cell.y += dy;
                }
                t.pieces.push_back(piece);
            }
        }
    }
    return t;
}

// Two lines of print above and two below the symbol, characters of
// `height` modules made of strokes chosen by the seed.
qmtest::Symbol with_text(qmtest::Symbol s, double height, uint32_t seed)
{
    std::mt19937 random(seed);
    const double width = 0.6 * height;
    const double stroke = 0.14 * height;
    const double pitch = 1.5 * height;
    std::vector<qmtest::Shape> text;
    for (double top : {-2 * pitch - 3, -pitch - 3, s.height + 3, s.height + 3 + pitch}) {
        for (double x = 0; x + width < s.width; x += 1.3 * width) {
            const uint32_t strokes = random() & 63;
            if (strokes == 0)
                continue;
            const qmtest::Shape parts[6] = {
                {qmtest::ShapeKind::Rect, x, top, stroke, height},
                {qmtest::ShapeKind::Rect, x + width - stroke, top, stroke, height},
                {qmtest::ShapeKind::Rect, x, top, width, stroke},
                {qmtest::ShapeKind::Rect, x, top + (height - stroke) / 2, width, stroke},
                {qmtest::ShapeKind::Rect, x, top + height - stroke, width, stroke},
                {qmtest::ShapeKind::Rect, x + (width - stroke) / 2, top, stroke, height},
            };
            for (int i = 0; i < 6; ++i)
                if ((strokes >> i & 1u) != 0)
                    text.push_back(parts[i]);
        }
    }
    // The extent grows to hold the print, so that the symbol stays centred.
    const double lift = 2 * pitch + 3;
    for (qmtest::Shape &shape : s.shapes)
        shape.y += lift;
    for (qmtest::Shape shape : text) {
        shape.y += lift;
        s.shapes.push_back(shape);
    }
    for (qmtest::Piece &piece : s.pieces) {
        piece.y += lift;
        for (qmtest::Module &m : piece.modules)
            m.cell.y += lift;
    }
    s.height += 2 * lift;
    return s;
}

// Light falling from the frame's left edge to a third at its right edge.
qmtest::Frame under_gradient(qmtest::Frame f)
{
    for (int y = 0; y < f.height; ++y) {
        for (int x = 0; x < f.width; ++x) {
            uint8_t &p = f.pixels[static_cast<size_t>(y) * static_cast<size_t>(f.width) + static_cast<size_t>(x)];
            p = static_cast<uint8_t>(std::lround(p * (1.0 - 2.0 / 3.0 * x / f.width)));
        }
    }
    return f;
}

qmtest::FrameSpec look(double pixels, double angle, double blur = 0, double noise = 0)
{
    qmtest::FrameSpec f;
    f.pixelsPerModule = pixels;
    f.angleDeg = angle;
    f.blurSigma = blur;
    f.noiseSigma = noise;
    return f;
}

struct WrongDataCase {
    const char *name;
    std::function<qmtest::Frame()> frame;
    std::string options;
    // The symbol drawn, when the frame must read as it; code 0 when it must
    // read as nothing.
    int code;
    std::string data;
};

class WrongDataFrames : public ::testing::TestWithParam<WrongDataCase> {};

TEST_P(WrongDataFrames, ReadAsTheSymbolDrawnOrNothing)
{
    const WrongDataCase &c = GetParam();
    qmtest::TempDir dir;
    const Line l = qmtest::verify_frame(c.frame(), kEveryDecoder + " " + c.options, dir);
    EXPECT_NE(l.code, kItf) << l.data;
    if (c.code != kPharmacode) {
        EXPECT_NE(l.code, kPharmacode) << l.data;
    }
    EXPECT_EQ(l.decoded, c.code != 0 ? 1 : 0) << l.code << " " << l.data;
    EXPECT_EQ(l.code, c.code) << l.data;
    EXPECT_EQ(l.data, qmtest::printed(c.data));
}

// The data each frame gave before, in its comment.
INSTANTIATE_TEST_SUITE_P(
    Frames, WrongDataFrames,
    ::testing::Values(
        // Two bars between light areas: "F:3 R:3" and "F:6 R:6" of zint's
        // two-bar Pharmacodes themselves.
        WrongDataCase{"PharmacodeOfTwoNarrowBars",
                      [] { return qmtest::renderFrame(encode(BARCODE_PHARMA, "3"), look(8, 0)); }, "", 0, ""},
        WrongDataCase{"PharmacodeOfTwoWideBars",
                      [] { return qmtest::renderFrame(encode(BARCODE_PHARMA, "6"), look(8, 0)); }, "", 0, ""},
        // Micro QR M3 and M4 tiled two by two, 2 modules apart, 4.9 pixels a
        // module, turned 102 degrees: "F:6 R:6" and "F:3 R:3".
        WrongDataCase{"MicroQrM3Tiled",
                      [] { return qmtest::renderFrame(tiled(encode(BARCODE_MICROQR, "31415926", 3), 2), look(4.9, 102)); },
                      "", kQr, "31415926"},
        WrongDataCase{"MicroQrM4Tiled",
                      [] { return qmtest::renderFrame(tiled(encode(BARCODE_MICROQR, "0123", 4), 2), look(4.9, 102)); },
                      "", kQr, "0123"},
        // Three narrow bars of rows in four tiles, one line each, 150 lines
        // apart: "F:7 R:7".
        WrongDataCase{"MicroQrTiledThreeBarRows",
                      [] { return qmtest::renderFrame(tiled(encode(BARCODE_MICROQR, "12345"), 2), look(6, 120)); },
                      "", kQr, "12345"},
        // An EAN-13 turned upright between two lines of print above and two
        // below, under the gradient: "F:15 R:15", four bars of the print.
        WrongDataCase{"Ean13AmongText",
                      [] {
                          return under_gradient(qmtest::renderFrame(
                              with_text(encode(BARCODE_EANX, "501234567890"), 8, 4), look(6, 90, 0, 3)));
                      },
                      "", 0, ""},
        // The same with other print: "F:3 R:3". The search elects nothing
        // here, and the grading lines laid over the whole frame, decoding
        // as they pleased, read "F:15 R:15" from the print.
        WrongDataCase{"Ean13AmongOtherText",
                      [] {
                          return under_gradient(qmtest::renderFrame(
                              with_text(encode(BARCODE_EANX, "501234567890"), 8, 1), look(6, 90, 0, 3)));
                      },
                      "", 0, ""},
        // A Code 128 of 2-pixel modules, blurred, under the gradient, read
        // with the ITF-14 choice of the configuration: "47".
        WrongDataCase{"BlurredCode128UnderGradient",
                      [] {
                          return under_gradient(
                              qmtest::renderFrame(encode(BARCODE_CODE128, "90049004"), look(2, 0, 1.5, 3)));
                      },
                      "--set I25Alg=1", 0, ""},
        // A four-digit ITF "9004" at 3 pixels a module with the bars of a
        // Code 128 too small to read 8 of its modules before it: "9004",
        // its left quiet zone failing the grade.
        WrongDataCase{"ItfWithACode128InItsQuietZone",
                      [] {
                          return qmtest::renderCommand(qmtest::parseRenderCommand(
                              {"-b", "3", "-d", "9004", "--ppm", "3", "--centre", "640,480", "--add", "-b", "20", "-d",
                               "FGGQ6D1", "--ppm", "1.3", "--height", "130", "--centre", "475.7,480", "--blur", "0.8"}));
                      },
                      "", 0, ""},
        // Pharmacode 131070 (sixteen wide bars) turned 140 degrees, 6 pixels a
        // module, on dark 15 and light 163: "F:8190 R:8190", the twelve bars
        // lines cut between its long sides. No line crosses it whole.
        WrongDataCase{"PharmacodeTurned140",
                      [] {
                          qmtest::FrameSpec f = look(6, 140, 0, 4);
                          f.dark = 15;
                          f.light = 163;
                          return qmtest::renderFrame(encode(BARCODE_PHARMA, "131070"), f);
                      },
                      "", 0, ""},
        // Pharmacode 54005 of 3.86 pixels a module, its right half in the
        // frame from the left edge, below four lines of print, with the
        // automatic aperture: "F:14 R:14", the line's first element, which
        // holds the inside of the symbol the frame cuts, taken for its quiet
        // zone.
        WrongDataCase{"PharmacodeCutByTheFrameEdge",
                      [] {
                          return qmtest::renderCommand(qmtest::parseRenderCommand(
                              {"-b", "51", "-d", "54005", "--quiet", "--ppm", "3.86", "--centre", "-2.79,480",
                               "--angle", "4.77", "--add", "--text",
                               "Price 12/2026|sugar Price|cool MWMW 12/2026|500g Made (0) Serial Net", "--ppm",
                               "2.19", "--centre", "640.17,393.08", "--angle", "2.58", "--dark", "59", "--light",
                               "183", "--noise", "2.05", "--seed", "16188"}));
                      },
                      "--set ImageAperture=2108", 0, ""},
        // Turned 20 degrees it reads.
        WrongDataCase{"PharmacodeTurned20",
                      [] {
                          qmtest::FrameSpec f = look(7, 20, 0, 4);
                          f.dark = 15;
                          f.light = 163;
                          return qmtest::renderFrame(encode(BARCODE_PHARMA, "131070"), f);
                      },
                      "", kPharmacode, "F:131070 R:131070"}),
    [](const ::testing::TestParamInfo<WrongDataCase> &info) { return std::string(info.param.name); });

// ITF-14 1540014128876 with its check digit 3 (10 - (3 x (1 + 4 + 0 + 4 + 2 +
// 8 + 6) + 5 + 0 + 1 + 1 + 8 + 7) mod 10) in zint's bearer frame, whose
// vertical bearers stand ten modules from the bars: blurred up to a third
// of a module, its quiet zones pass. It grades A, or B where a blur of 0.3 X
// at 4 pixels leaves its narrowest edge contrast at about 53 % of the range
// against a symbol contrast of 78 %: a modulation of 0.68, grade B.
struct BearerCase {
    double pixels;
    double blur;
    double angle;
    char grade;
};

class Itf14Bearers : public ::testing::TestWithParam<BearerCase> {};

TEST_P(Itf14Bearers, QuietZonesOfTenModulesPass)
{
    const BearerCase &c = GetParam();
    qmtest::TempDir dir;
    const Line l =
        qmtest::verify_frame(qmtest::renderFrame(encode(BARCODE_ITF14, "1540014128876"), look(c.pixels, c.angle, c.blur)),
                             "--set PrintAve=1", dir);
    ASSERT_EQ(l.code, kItf);
    EXPECT_EQ(l.data, "15400141288763");
    EXPECT_EQ(l.grade, c.grade);
    const std::string print = qmtest::readFile(dir.file("work") + "/print.txt");
    EXPECT_NE(print.find("9.MinQZ:   10  A        Pass"), std::string::npos) << print;
}

INSTANTIATE_TEST_SUITE_P(Blur, Itf14Bearers,
                         ::testing::Values(BearerCase{4, 1.2, 0, 'B'}, BearerCase{4, 1.2, 180, 'B'},
                                           BearerCase{2.5, 0, 0, 'A'}, BearerCase{8, 2.4, 0, 'A'},
                                           BearerCase{3, 0.45, 180, 'A'}),
                         [](const ::testing::TestParamInfo<BearerCase> &info) {
                             return "X" + std::to_string(int(info.param.pixels * 10)) + "Blur" +
                                    std::to_string(int(info.param.blur * 100)) + "Turned" +
                                    std::to_string(int(info.param.angle));
                         });

// A mark 9 modules before the start of an ITF fails its quiet zone; 11
// modules pass.
TEST(ItfQuietZone, NineModulesFailElevenPass)
{
    qmtest::SymbolSpec spec;
    spec.symbology = BARCODE_C25INTER;
    spec.data = "12345678";
    spec.height = 40;
    const qmtest::Symbol itf = qmtest::encodeSymbol(spec);
    // A bar of 4 modules as tall as the symbol.
    qmtest::Symbol mark;
    mark.width = 4;
    mark.height = itf.height;
    mark.shapes.push_back({qmtest::ShapeKind::Rect, 0, 0, 4, itf.height});
    for (const auto &[gap, grade] : {std::pair<double, const char *>{9, "9.MinQZ:    9  F"},
                                     std::pair<double, const char *>{11, "9.MinQZ:   11  A"}}) {
        qmtest::TempDir dir;
        const Line l = qmtest::verify_frame(qmtest::renderFrame(qmtest::joinSideBySide(mark, itf, gap), look(4, 0)),
                                            "--set PrintAve=1", dir);
        ASSERT_EQ(l.code, kItf) << gap;
        EXPECT_EQ(l.data, "12345678");
        const std::string print = qmtest::readFile(dir.file("work") + "/print.txt");
        EXPECT_NE(print.find(grade), std::string::npos) << gap << "\n" << print;
    }
}

}  // namespace
