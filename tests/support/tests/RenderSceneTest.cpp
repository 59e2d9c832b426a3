// Frames of several things and camera faults: scenes, tiling, printed text,
// motion blur, uneven light, JPEG blocking, and qmrender's command line.

#include "tests/support/RenderCommand.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderText.h"
#include "tests/support/tests/FrameProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

namespace qmtest {
namespace {

constexpr int kDark = 20, kLight = 220;

Symbol bar(double width, double height)
{
    Symbol s;
    s.width = width;
    s.height = height;
    Shape r;
    r.kind = ShapeKind::Rect;
    r.width = width;
    r.height = height;
    s.shapes.push_back(r);
    return s;
}

FrameSpec small()
{
    FrameSpec spec;
    spec.width = 96;
    spec.height = 64;
    spec.pixelsPerModule = 1;
    return spec;
}

TEST(RenderScene, OnePartIsTheFrameRenderFrameDraws)
{
    SymbolSpec s;
    s.symbology = BARCODE_DATAMATRIX;
    s.data = "SCENE";
    const Symbol sym = encodeSymbol(s);
    FrameSpec spec;
    spec.pixelsPerModule = 3.3;
    spec.angleDeg = 21;
    spec.blurSigma = 0.9;
    spec.noiseSigma = 2;
    FrameSpec look = spec;
    look.angleDeg = 0;  // placement comes from the part only
    EXPECT_EQ(renderScene({{sym, spec}}, look).pixels, renderFrame(sym, spec).pixels);
}

TEST(RenderScene, PartsPrintWhereTheirPlacementsSayAndOverlapAsInk)
{
    FrameSpec look = small();
    FrameSpec left = small(), right = small();
    left.centreX = 20;
    left.centreY = 32;
    right.centreX = 26;  // overlaps the left bar by 2 pixels
    right.centreY = 32;
    const Frame f = renderScene({{bar(8, 10), left}, {bar(8, 10), right}}, look);
    // 8 + 8 - 2 pixels across, 10 down: the overlap is dark once.
    EXPECT_NEAR(probe::darkArea(f, kDark, kLight), 14 * 10, 1e-9);
    EXPECT_EQ(f.at(16, 32), kDark);
    EXPECT_EQ(f.at(29, 32), kDark);
    EXPECT_EQ(f.at(31, 32), kLight);
    EXPECT_EQ(f.at(15, 32), kLight);
}

TEST(RenderScene, TilingRepeatsTheSymbolOnAGrid)
{
    SymbolSpec s;
    s.symbology = BARCODE_MICROQR;
    s.data = "12345";
    const Symbol one = encodeSymbol(s);
    const Symbol tiled = tileSymbol(one, 2, 2, 2);
    ASSERT_EQ(tiled.pieces.size(), 4u);
    EXPECT_DOUBLE_EQ(tiled.width, 2 * one.width + 2);
    EXPECT_DOUBLE_EQ(tiled.height, 2 * one.height + 2);
    EXPECT_EQ(tiled.shapes.size(), 4 * one.shapes.size());
    // The copy at the lower right sits one extent and the gap further on.
    EXPECT_DOUBLE_EQ(tiled.pieces[3].at(0, 0).cell.x, one.pieces[0].at(0, 0).cell.x + one.width + 2);
    EXPECT_DOUBLE_EQ(tiled.pieces[3].at(0, 0).cell.y, one.pieces[0].at(0, 0).cell.y + one.height + 2);
    EXPECT_EQ(tiled.pieces[2].at(3, 4).dark, one.pieces[0].at(3, 4).dark);
    EXPECT_THROW(tileSymbol(one, 0, 2, 2), std::invalid_argument);
}

TEST(RenderText, GlyphsPrintTheirDotsAsStrokes)
{
    // "I|-": an I of 3 + 1 + 1 + 1 + 1 + 1 + 3 dots, then a dash of 5 on the next line.
    const Symbol t = textSymbol("I\n-");
    EXPECT_DOUBLE_EQ(t.width, 5);
    EXPECT_DOUBLE_EQ(t.height, 19);
    EXPECT_TRUE(t.pieces.empty());
    double area = 0;
    for (const Shape &s : t.shapes)
        area += s.width * s.height;
    EXPECT_DOUBLE_EQ(area, 11 + 5);
    // Each row of dots is one stroke: the I's top bar is one rectangle.
    EXPECT_DOUBLE_EQ(t.shapes.front().width, 3);
    EXPECT_DOUBLE_EQ(t.shapes.back().y, 10 + 3);
    // A character the font lacks keeps its place and prints nothing.
    const Symbol gap = textSymbol("I~I");
    EXPECT_DOUBLE_EQ(gap.width, 17);
    EXPECT_EQ(gap.shapes.size(), 2 * t.shapes.size() - 2);
}

TEST(RenderEffects, MotionSmearsAnEdgeOverItsLength)
{
    FrameSpec spec = small();
    spec.centreX = 28;  // a bar over columns 24 .. 32, rows 12 .. 52
    spec.centreY = 32;
    spec.motionLength = 6;
    const Frame f = renderFrame(bar(8, 40), spec);
    // The left edge at 24 rises over 21 .. 27: pixel [i, i + 1] holds the
    // mean of (x + 3 - 24) / 6 over it, within the sampling of the smear.
    EXPECT_EQ(f.at(20, 32), kLight);
    EXPECT_NEAR(f.at(23, 32), kLight - (kLight - kDark) * 2.5 / 6, 5);
    EXPECT_NEAR(f.at(25, 32), kLight - (kLight - kDark) * 4.5 / 6, 5);
    EXPECT_EQ(f.at(28, 32), kDark);
    EXPECT_NEAR(probe::darkArea(f, kDark, kLight), 8 * 40, probe::partialPixels(f, kDark, kLight) * 0.5 / (kLight - kDark) + 1e-6);
    // Vertical motion leaves a vertical edge sharp.
    spec.motionAngleDeg = 90;
    const Frame v = renderFrame(bar(8, 40), spec);
    EXPECT_EQ(v.at(23, 32), kLight);
    EXPECT_EQ(v.at(24, 32), kDark);
}

TEST(RenderEffects, UnevenLightFallsToItsRatioAcrossTheFrame)
{
    FrameSpec spec = small();
    spec.centreX = 48;
    spec.centreY = 32;
    spec.lightRatio = 3;
    const Frame f = renderFrame(bar(2, 2), spec);
    // Pixel centres at 0.5 and 95.5 of 96: light (1 - 2/3 t) at t = 0.5/96 ...
    EXPECT_NEAR(f.at(0, 10), kLight * (1 - 2.0 / 3 * 0.5 / 96), 0.5);
    EXPECT_NEAR(f.at(95, 10), kLight * (1 - 2.0 / 3 * 95.5 / 96), 0.5);
    EXPECT_NEAR(f.at(48, 32), kDark * (1 - 2.0 / 3 * 48.5 / 96), 0.5);
    // Falling towards the top (90 degrees): the bottom row is brightest.
    spec.lightAngleDeg = 90;
    const Frame up = renderFrame(bar(2, 2), spec);
    EXPECT_NEAR(up.at(40, 63), kLight * (1 - 2.0 / 3 * 0.5 / 64), 0.5);
    EXPECT_NEAR(up.at(40, 0), kLight * (1 - 2.0 / 3 * 63.5 / 64), 0.5);
}

TEST(RenderEffects, JpegBlockingKeepsFlatBlocksFlatAndRingsAtEdges)
{
    FrameSpec spec = small();
    spec.centreX = 27;  // edges at 24 and 30: one on a block border, one inside
    spec.centreY = 32;
    const Frame clean = renderFrame(bar(6, 64), spec);
    spec.jpegQuality = 20;
    const Frame blocked = renderFrame(bar(6, 64), spec);
    // Quality 20 quantises the DC term in steps of 40 (5 grey levels): a flat
    // block stays flat, within half a step.
    for (int y = 8; y < 16; ++y)
        for (int x = 64; x < 72; ++x)
            ASSERT_EQ(blocked.at(x, y), blocked.at(64, 8));
    EXPECT_NEAR(blocked.at(64, 8), kLight, 2.5);
    // The block holding an edge rings; its mean stays within the DC step.
    double a = 0, b = 0, worst = 0;
    for (int y = 24; y < 32; ++y)
        for (int x = 24; x < 32; ++x) {
            a += clean.at(x, y);
            b += blocked.at(x, y);
            worst = std::max(worst, std::fabs(double(clean.at(x, y)) - blocked.at(x, y)));
        }
    EXPECT_GT(worst, 10);
    EXPECT_NEAR(a / 64, b / 64, 2.5 + 0.5);
}

TEST(RenderCommand, ItemsFrameOptionsAndErrors)
{
    const RenderCommand c = parseRenderCommand({"-b", "20", "-d", "A1", "--ppm", "2", "--centre", "300,200", "--blur",
                                                "0.8", "--add", "--text", "Lot 4|Best", "--angle", "10", "--gradient",
                                                "3,45", "--motion", "4", "--jpeg", "50", "-o", "x.pgm"});
    ASSERT_EQ(c.parts.size(), 2u);
    EXPECT_EQ(c.parts[0].symbol.pieces.at(0).symbology, BARCODE_CODE128);
    EXPECT_DOUBLE_EQ(c.parts[0].placement.pixelsPerModule, 2);
    EXPECT_DOUBLE_EQ(c.parts[0].placement.centreX, 300);
    EXPECT_DOUBLE_EQ(c.parts[1].placement.angleDeg, 10);
    EXPECT_TRUE(std::isnan(c.parts[1].placement.centreX));
    EXPECT_DOUBLE_EQ(c.parts[1].symbol.height, 19);  // two lines of text
    EXPECT_DOUBLE_EQ(c.look.blurSigma, 0.8);
    EXPECT_DOUBLE_EQ(c.look.lightRatio, 3);
    EXPECT_DOUBLE_EQ(c.look.lightAngleDeg, 45);
    EXPECT_DOUBLE_EQ(c.look.motionLength, 4);
    EXPECT_DOUBLE_EQ(c.look.motionAngleDeg, 0);
    EXPECT_EQ(c.look.jpegQuality, 50);
    EXPECT_EQ(c.output, "x.pgm");

    const RenderCommand tiled = parseRenderCommand({"-b", "97", "-d", "12", "--tile", "2x2,3", "--bow", "0.4"});
    EXPECT_EQ(tiled.parts.at(0).symbol.pieces.size(), 4u);
    EXPECT_DOUBLE_EQ(tiled.parts.at(0).placement.bow, 0.4);

    for (const std::vector<std::string> &bad :
         {std::vector<std::string>{"-d", "12"}, {"-b", "20", "-d", "1", "--ppm"}, {"-b", "20", "--ppm", "x"},
          {"-b", "20", "--frobnicate", "1"}, {"-b", "20", "--centre", "3"}, {"-b", "20", "--codewords", "1,2"},
          {"-b", "71", "--option2", "1", "--codewords", "1,2"}, {"-b", "71", "--option2", "1", "--codewords", "1,2,256"}})
        EXPECT_THROW(parseRenderCommand(bad), std::invalid_argument) << bad[0] << " " << bad[1];
}

}  // namespace
}  // namespace qmtest
