// Where a QR Code or Micro QR symbol stands in the frame and how it is seen.
//
// Off the centre: the finder search scans the whole window at one grey
// threshold, taken on a disc around the window's centre, of 10 aperture
// diameters (4/3 of the 7.5 diameters it is asked for). A symbol that the
// disc does not reach leaves it the background and its noise; the
// threshold is then taken midway between the window's extremes, and the
// symbol reads anywhere in the window.
//
// Turned: a symbol reads at every quarter turn as it reads upright, however
// its finders fall in the order the scan lines meet them.
//
// Small: at two or three pixels a module, blurred, a finder may show its
// pattern down single columns of its centre element, one column apart, and
// the symbol reads all the same; at two, the first aperture of the
// automatic ladder may merge its finders until no record is kept, and it
// reads at the small aperture.
//
// Several: different symbols in one frame make triples of finders across
// them, and one of the symbols reads all the same; a triple whose timing
// patterns do not alternate is tried after the others, so a symbol printed
// with its timing patterns spoiled still reads, and however many such
// triples come first, a symbol's own is still tried.
//
// Perspective: the alignment search starts where the nodes found before it
// (at first the finders) put the pattern; under perspective that drifts off
// the pattern's centre module, and the search is seated on the pattern
// around it. Seen in perspective about either axis or both, a symbol is a
// parallelogram: its finders' legs differ and its corner is off square.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/datamatrix/GradeLetters.h"
#include "engine/qr/QrDecodeState.h"
#include "engine/qr/QrDriver.h"
#include "engine/qr/QrReportServices.h"
#include "tests/engine/qr/QrRunFixture.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"

namespace {

using qrtest::QrRun;

class QrPlacement : public QrRun {
protected:
    // The frame with the symbol's extent centred on (x, y), blurred by 0.3
    // of a module and with the noise of a camera.
    void Place(const qmtest::Symbol &symbol, double x, double y, double pixels)
    {
        qmtest::FrameSpec f;
        f.pixelsPerModule = pixels;
        f.centreX = x;
        f.centreY = y;
        f.blurSigma = 0.3 * pixels;
        f.noiseSigma = 2;
        Paint(symbol, f);
    }

    std::string Message() const { return std::string(GetQRMessage(), size_t(GetQRMessageLength())); }

    // The run over the window top .. bottom, left .. right; the text read.
    std::string Read(int top, int bottom, int left, int right)
    {
        return FindPatterns(top, bottom, left, right) != nullptr ? Message() : "not read";
    }
    std::string ReadAll() { return Read(0, imageHeight - 1, 0, imageWidth - 1); }

    // qmverify's set-up at the image aperture given: its QR aperture of 5
    // mil, the blurred plane and its camera's scale, on a 1280 x 960 frame.
    void AsQmverify(int imageAperture)
    {
        op_settings1.SetImageAperture(int16_t(imageAperture));
        op_settings1.SetQrAperture(50);
        op_settings1.SetDoBlur(1);
        op_settings1.SetMilFactor(570);
        op_settings1.SetPixelMil(200);
        StartImage(1280, 960);
    }
};

struct Drawn {
    const char *name;
    qmtest::Symbol symbol;
    const char *text;
    double extent;  // pixels, quiet zones included
};

// A version 2 and a Micro QR M4 at 5 pixels per module (165 and 105 pixels
// with their quiet zones), 10 pixels in from the corners of the whole-frame
// window and half-way from its centre to each edge, at the application's QR
// aperture of 5 mil (2.84 pixels): the threshold disc, 28.4 pixels around
// the window's centre, reaches none of them, and each reads, in the whole
// window and in a window 10 pixels around the symbol.
TEST_F(QrPlacement, AnywhereInTheWindowTheSymbolReads)
{
    op_settings1.SetQrAperture(50);
    const Drawn symbols[] = {
        {"version 2", Encode(BARCODE_QRCODE, 2, 2, "MODEL-TWO-25"), "MODEL-TWO-25", 165},
        {"M4", Encode(BARCODE_MICROQR, -1, 4, "AUDIT-M4 abc"), "AUDIT-M4 abc", 105},
    };
    // The window's inner area is rows 2 .. 477, columns 2 .. 637.
    const double cx = 319.5, cy = 239.5;
    for (const Drawn &d : symbols) {
        const double h = d.extent / 2, m = h + 10;
        const double places[8][2] = {{m, m},       {640 - m, m},          {m, 480 - m},  {640 - m, 480 - m},
                                     {cx, cy / 2}, {cx, (cy + 480) / 2}, {cx / 2, cy}, {(cx + 640) / 2, cy}};
        for (const auto &p : places) {
            SCOPED_TRACE(::testing::Message() << d.name << " at " << p[0] << "," << p[1]);
            Place(d.symbol, p[0], p[1], 5);
            EXPECT_EQ(ReadAll(), d.text);
            EXPECT_EQ(Read(int(p[1] - m), int(p[1] + m), int(p[0] - m), int(p[0] + m)), d.text);
        }
    }
}

// The threshold disc of radius 28.4 around (239, 319) meeting the corner of
// the upper-left finder (15 pixels down and 15 right of the centre) and
// missing it (25 and 25, 35 and 35): the first reads at the disc's
// threshold, midway between the symbol's 100 and 200, the others at the
// window's, midway between 200 and a dark patch of 20 at the frame's corner.
TEST_F(QrPlacement, TheWindowThresholdOnlyWhereTheDiscMissesTheSymbol)
{
    op_settings1.SetQrAperture(50);
    const qmtest::Symbol symbol = Encode(BARCODE_QRCODE, 2, 2, "MODEL-TWO-25");
    for (const int offset : {15, 25, 35}) {
        SCOPED_TRACE(offset);
        // The symbol's top-left module corner at the offset: its centre
        // 12.5 modules further.
        const double centre = offset + 12.5 * 5;
        qmtest::FrameSpec f;
        f.pixelsPerModule = 5;
        f.centreX = 319 + centre + 0.5;
        f.centreY = 239 + centre + 0.5;
        f.dark = 100;
        f.light = 200;
        Paint(symbol, f);
        for (int r = 10; r < 40; ++r)
            for (int c = 10; c < 40; ++c)
                camera_rows[r][c] = 20;
        EXPECT_EQ(ReadAll(), "MODEL-TWO-25");
        EXPECT_EQ(dvi->findThreshold, offset == 15 ? 150 : 110) << offset;
    }
}

// Versions 1, 4 (one alignment pattern) and 7 (a grid of them) at 5 pixels
// a module, turned 0 and 35 degrees in the frame and seen 30 degrees in
// perspective about either axis, both, or 20 degrees about both against
// each other: the finders' legs differ by up to a quarter and their corner
// lies up to 17 degrees off square, and each symbol reads.
TEST_F(QrPlacement, SeenInPerspectiveAboutEitherAxisOrBoth)
{
    const double tilts[][2] = {{30, 0}, {0, 30}, {-30, 0}, {0, -30}, {30, 30}, {-30, 30}, {30, -30}, {-30, -30}, {20, -20}};
    for (const int version : {1, 4, 7}) {
        const qmtest::Symbol symbol = Encode(BARCODE_QRCODE, 2, version, "AUDIT QR TILT 0123");
        for (const double angle : {0.0, 35.0})
            for (const auto &t : tilts) {
                SCOPED_TRACE(::testing::Message() << "version " << version << " angle " << angle << " tilt " << t[0]
                                                  << "," << t[1]);
                qmtest::FrameSpec f;
                f.pixelsPerModule = 5;
                f.angleDeg = angle;
                f.tiltXDeg = t[0];
                f.tiltYDeg = t[1];
                Paint(symbol, f);
                ASSERT_EQ(ReadAll(), "AUDIT QR TILT 0123");
                EXPECT_EQ(qrDec.version, version);
            }
    }
}

// A version 4 of 6 pixels a module with its top turned away 30 degrees, seen
// from 1400 pixels (the top row 7 % narrower than the bottom one), and
// versions 2 to 6 turned 20 degrees about either axis: the modules lie
// within half a module of the grid the alignment pattern spans, and the
// symbols read.
TEST_F(QrPlacement, TiltedSymbolsReadThroughTheirAlignmentPattern)
{
    const struct {
        int version;
        double tiltX, tiltY;
    } cases[] = {{4, 30, 0}, {2, 20, 0}, {3, 20, 0}, {4, 20, 0}, {5, 20, 0}, {6, 20, 0}, {4, 0, 20}, {5, 0, 20}};
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << "version " << c.version << " tilt " << c.tiltX << "," << c.tiltY);
        qmtest::FrameSpec f;
        f.pixelsPerModule = 6;
        f.tiltXDeg = c.tiltX;
        f.tiltYDeg = c.tiltY;
        f.viewingDistance = 1400;
        Paint(Encode(BARCODE_QRCODE, 2, c.version, "AUDIT QR 0123456789 abc"), f);
        ASSERT_EQ(ReadAll(), "AUDIT QR 0123456789 abc");
        EXPECT_EQ(qrDec.version, c.version);
    }
}

// A keystone: the top of a version 4 symbol 3.3 % narrower than its bottom,
// 6 pixels a module at its middle row.
TEST_F(QrPlacement, KeystonedSymbolReads)
{
    const qmtest::Symbol symbol = Encode(BARCODE_QRCODE, 2, 4, "AUDIT QR 0123456789 abc");
    // Depth 1 - k (y - yc): widths scale as 1 / depth, so the top row
    // (y - yc = -16.5) and the bottom one (+16.5) differ by 1 + 33 k.
    const double k = 0.033 / 33, s = 6, xc = symbol.width / 2, yc = symbol.height / 2, cx = 320, cy = 240;
    qmtest::FrameSpec f;
    f.homography = std::array<double, 9>{s,   -cx * k,     -s * xc + cx * (1 + k * yc),
                                         0.0, s - cy * k,  -s * yc + cy * (1 + k * yc),
                                         0.0, -k,          1 + k * yc};
    Paint(symbol, f);
    ASSERT_EQ(ReadAll(), "AUDIT QR 0123456789 abc");
    EXPECT_EQ(qrDec.version, 4);
}

// Versions 36 and 40 at 4.33 pixels a module and version 36 at 5, blurred
// and noisy, at each quarter turn. Turned 90 or 180 degrees, one finder is
// the first record the scan lines meet and the other two come last, behind
// the look-alikes of 150 rows of data modules. A short message leaves most
// of a large symbol to pad codewords, which repeat up its columns: turned a
// quarter, the scan lines run along those columns and meet look-alikes by
// the hundred. Each reads whole.
TEST_F(QrPlacement, LargeSymbolsReadAtEveryQuarterTurn)
{
    const struct {
        int version;
        const char *text;
        double pixels;
    } symbols[] = {{36, "QR VERSION TEST 2026 36", 4.33}, {40, "QR VERSION TEST 2026 40", 4.33}, {36, "TURNED QR 36 5 90", 5}};
    StartImage(1280, 960);
    for (const auto &s : symbols)
        for (const double angle : {0.0, 90.0, 180.0, 270.0}) {
            SCOPED_TRACE(::testing::Message() << "version " << s.version << " at " << s.pixels << " pixels, " << angle
                                              << " degrees");
            qmtest::FrameSpec f;
            f.pixelsPerModule = s.pixels;
            f.angleDeg = angle;
            f.blurSigma = 0.43;
            f.noiseSigma = 1.4;
            f.noiseSeed = 7;
            Paint(Encode(BARCODE_QRCODE, -1, s.version, s.text), f);
            EXPECT_EQ(ReadAll(), s.text);
            EXPECT_EQ(qrDec.version, s.version);
        }
}

// A version 1 at 2.55 pixels a module (its finders' centre elements 7.65
// pixels wide), blurred by 0.8 pixel, nearly upside down, dark 10 on light
// 174, read through the blurred plane at the automatic image aperture and
// qmverify's scale: at the first aperture the pattern of the finder at the
// symbol's left in the frame shows down two columns of the eight under its
// centre element, with a column between.
TEST_F(QrPlacement, SmallBlurredFinderSeenDownSingleColumnsReads)
{
    AsQmverify(2108);
    qmtest::FrameSpec f;
    f.pixelsPerModule = 2.55;
    f.centreX = 574.48;
    f.centreY = 480.79;
    f.angleDeg = 179.31;
    f.dark = 10;
    f.light = 174;
    f.blurSigma = 0.8;
    f.noiseSigma = 2.28;
    f.noiseSeed = 61012;
    Paint(Encode(BARCODE_QRCODE, -1, -1, "FLLHBRAGSDU"), f);
    EXPECT_EQ(ReadAll(), "FLLHBRAGSDU");
    EXPECT_EQ(qrDec.version, 1);
}

// A version 3 at 2 pixels a module, blurred by half a pixel, at the
// automatic image aperture and qmverify's scale: the first aperture merges
// the finders' rings, and their pattern shows across on a line or two and
// down a single column at most, so that no record is kept. The run tries
// the small aperture all the same, and reads, turned either way.
TEST_F(QrPlacement, FindersTheFirstApertureMergesReadAtTheSmallOne)
{
    AsQmverify(2108);
    for (const double angle : {7.0, 263.0}) {
        SCOPED_TRACE(::testing::Message() << angle << " degrees");
        qmtest::FrameSpec f;
        f.pixelsPerModule = 2;
        f.angleDeg = angle;
        f.blurSigma = 0.5;
        Paint(Encode(BARCODE_QRCODE, -1, 3, "HTTP://QM.EXAMPLE/2 PX"), f);
        EXPECT_EQ(ReadAll(), "HTTP://QM.EXAMPLE/2 PX");
        EXPECT_EQ(qrDec.version, 3);
    }
}

// Several different symbols in one frame, at one module size and turned by
// quarter turns, their finders on common rows and columns: triples of
// finders from two or three symbols are near enough to square, and their
// finders are seen as well as each symbol's own. Where one of the symbols
// reads alone at its place, one of them reads whole, at the application's
// aperture and at the automatic one, through qmverify's scale.
TEST_F(QrPlacement, SeveralDifferentSymbolsReadOne)
{
    struct Part {
        const char *text;
        int version;
        double x, y, angle;
    };
    const struct {
        const char *name;
        std::vector<Part> parts;
        double blur, noise;
        std::uint32_t seed;
    } frames[] = {
        {"four",
         {{"N8MFZ5KWS6", 1, 358, 288, 180},
          {"GQAV", 1, 922, 288, 0},
          {"X42OWLMQO5", 2, 358, 691, 0},
          {"ZWZCCFHF3R1ET", 3, 922, 672, 90}},
         0.5,
         1,
         28},
        {"six",
         {{"7N2D1TM5NLG3", 2, 160, 240, 0},
          {"NULCU5PYD", 3, 1120, 720, 90},
          {"YOLSQWQD", 2, 1120, 240, 180},
          {"NOT2", 3, 800, 240, 90},
          {"P4NNX", 3, 800, 720, 90},
          {"7Z81LT2X", 1, 480, 240, 0}},
         0.3,
         2,
         502},
    };
    for (const auto &frame : frames) {
        qmtest::FrameSpec look;
        look.width = 1280;
        look.height = 960;
        look.blurSigma = frame.blur;
        look.noiseSigma = frame.noise;
        look.noiseSeed = frame.seed;
        std::vector<qmtest::ScenePart> scene;
        for (const Part &p : frame.parts) {
            qmtest::FrameSpec placement = look;
            placement.pixelsPerModule = 3;
            placement.centreX = p.x;
            placement.centreY = p.y;
            placement.angleDeg = p.angle;
            scene.push_back({Encode(BARCODE_QRCODE, -1, p.version, p.text), placement});
        }
        const qmtest::Frame drawn = qmtest::renderScene(scene, look);
        for (const int aperture : {50, 2108}) {
            SCOPED_TRACE(::testing::Message() << frame.name << " symbols, image aperture " << aperture);
            AsQmverify(aperture);
            Show(drawn);
            const std::string read = ReadAll();
            EXPECT_TRUE(std::any_of(frame.parts.begin(), frame.parts.end(),
                                    [&read](const Part &p) { return read == p.text; }))
                << read;
        }
    }
}

// A symbol whose timing patterns are printed the other way round, every
// one of the 26 modules of a version 3: its finders' triple is tried after
// the others, and it reads all the same, turned either way, at the
// application's aperture and at the automatic one.
TEST_F(QrPlacement, TimingPatternsPrintedInverseRead)
{
    const qmtest::Symbol symbol = Encode(BARCODE_QRCODE, -1, 3, "TIMING INVERSE 3");
    std::vector<qmtest::ModuleRef> timing;
    for (int i = 8; i <= 20; ++i) {
        timing.push_back({6, i, 0});
        timing.push_back({i, 6, 0});
    }
    for (const int aperture : {50, 2108}) {
        for (const double angle : {0.0, 90.0}) {
            SCOPED_TRACE(::testing::Message() << "image aperture " << aperture << ", " << angle << " degrees");
            AsQmverify(aperture);
            qmtest::FrameSpec f;
            f.pixelsPerModule = 4;
            f.angleDeg = angle;
            f.blurSigma = 1.2;
            f.noiseSigma = 2;
            Flip(symbol, f, timing);
            Paint(symbol, f);
            EXPECT_EQ(ReadAll(), "TIMING INVERSE 3");
            EXPECT_EQ(qrDec.version, 3);
        }
    }
}

// Finder patterns printed with nothing else of their symbols, three to a
// blank version 1, 7 pixels a module, eight such on a grid over the top of
// the frame, and a version 2 of 3 pixels a module below them. The field's
// finders are crossed by more lines than the symbol's and lead the record
// table; their triples across the field make corners near enough to square
// by the hundred, and the timing patterns of each read the blank ground.
// The symbol's own triple comes after them all, and it reads whole, at the
// application's aperture and at the automatic one.
TEST_F(QrPlacement, ASymbolAfterAFieldOfLoneFindersReads)
{
    const qmtest::Symbol blank = Encode(BARCODE_QRCODE, -1, 1, "FIELD");
    const int size = 21;
    qmtest::Damage findersOnly;
    for (int r = 0; r < size; ++r)
        for (int c = 0; c < size; ++c) {
            const bool top = r < 7, left = c < 7;
            const bool finder = (top || left) && (top || r >= size - 7) && (left || c >= size - 7);
            if (!finder && blank.module(r, c).dark)
                findersOnly.erase.push_back({r, c, 0});
        }
    qmtest::FrameSpec look;
    look.width = 1280;
    look.height = 960;
    look.blurSigma = 0.5;
    look.noiseSigma = 1;
    look.noiseSeed = 5;
    std::vector<qmtest::ScenePart> scene;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 4; ++column) {
            qmtest::FrameSpec placement = look;
            placement.pixelsPerModule = 7;
            placement.damage = findersOnly;
            placement.centreX = 160 + 300 * column;
            placement.centreY = 150 + 260 * row;
            scene.push_back({blank, placement});
        }
    qmtest::FrameSpec placement = look;
    placement.pixelsPerModule = 3;
    placement.centreX = 640;
    placement.centreY = 800;
    scene.push_back({Encode(BARCODE_QRCODE, -1, 2, "AFTER THE FIELD"), placement});
    const qmtest::Frame drawn = qmtest::renderScene(scene, look);
    for (const int aperture : {50, 2108}) {
        SCOPED_TRACE(::testing::Message() << "image aperture " << aperture);
        AsQmverify(aperture);
        Show(drawn);
        EXPECT_EQ(ReadAll(), "AFTER THE FIELD");
        EXPECT_EQ(qrDec.version, 2);
    }
}

}  // namespace

// A sheet of one symbol printed over and over: four copies, 2 x 2, a few
// modules apart. The finders of neighbouring copies stand on one lattice
// and many triples across copies make a corner near enough to square to be
// decoded; the decodes a search allows must still reach one copy's own
// three finders. One copy reads whole, its own version.
TEST_F(QrPlacement, TiledCopiesReadAsOne)
{
    const struct {
        const char *text;
        int level, version;
        double gap, pixels, x, y, angle;
        int dark, light;
        double noise;
        std::uint32_t seed;
    } sheets[] = {
        {"&D9&~p~m) Z<q_A\\$5e}kibgPj:5N[Q<eyaFAe-1B/2Ivumd@B", 4, 6, 3, 3.23, 637.15, 453.11, 90.69, 59, 213, 1.59, 67189},
        {"KIUg=W8{cPRus(/!1H#Xozl2c9PfFXtsF1kw2_WS", 2, 3, 1, 3.34, 636.3, 449.61, 330.34, 56, 205, 1.51, 12070},
    };
    StartImage(1280, 960);
    for (const int aperture : {50, 2108})
        for (const auto &s : sheets) {
            SCOPED_TRACE(::testing::Message() << "version " << s.version << " turned " << s.angle << " degrees, aperture "
                                              << aperture);
            op_settings1.SetQrAperture(aperture);
            qmtest::FrameSpec f;
            f.pixelsPerModule = s.pixels;
            f.centreX = s.x;
            f.centreY = s.y;
            f.angleDeg = s.angle;
            f.dark = s.dark;
            f.light = s.light;
            f.noiseSigma = s.noise;
            f.noiseSeed = s.seed;
            Paint(qmtest::tileSymbol(Encode(BARCODE_QRCODE, s.level, -1, s.text), 2, 2, s.gap), f);
            EXPECT_EQ(ReadAll(), s.text);
            EXPECT_EQ(qrDec.version, s.version);
        }
}
