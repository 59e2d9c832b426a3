// qmverify on camera frames of PDF417 symbols: the data each layout, level
// and kind of data decodes to at several module sizes, angles and defects;
// the unused error correction of symbols with codewords overwritten; the
// drawn contrast; the tilt measured from the start and stop patterns; and
// frames that hold no PDF417 or only part of one.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <unistd.h>
#include <vector>

#include "QuilmarkCore/ScanGeometry.h"
#include "tests/support/OwnProcess.h"
#include "tests/support/RenderCodewords.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"
#include "tests/support/TempDir.h"
#include "tests/tools/Pdf417Columns.h"
#include "tests/tools/ToolRun.h"
#include "tools/Qmverify.h"

namespace {

using qmtest::Line;

const char kOptions[] = "--set PdfEnter=1";

struct View {
    double pixelsPerModule;
    double angle;
    bool defects;  // blur 0.3 X, noise and print growth of 10 %
};

struct Pdf417Case {
    const char *name;
    int symbology;  // 55 PDF417, 56 truncated
    std::string data;
    int columns;
    int rows;  // 0: zint's choice
    int level;
    int eci;
    int structappIndex;  // Macro PDF417 segment (1-based), 0 = none
    int structappCount;
    std::vector<View> views;
};

qmtest::Symbol Encode(const Pdf417Case &c)
{
    qmtest::SymbolSpec spec;
    spec.symbology = c.symbology;
    spec.data = c.data;
    spec.option1 = c.level;
    spec.option2 = c.columns;
    spec.option3 = c.rows;
    spec.eci = c.eci;
    spec.structappIndex = c.structappIndex;
    spec.structappCount = c.structappCount;
    spec.quietZones = true;
    return qmtest::encodeSymbol(spec);
}

qmtest::Frame Render(const qmtest::Symbol &symbol, const View &v)
{
    qmtest::FrameSpec frame;
    frame.pixelsPerModule = v.pixelsPerModule;
    frame.angleDeg = v.angle;
    frame.dark = 20;
    frame.light = 220;
    if (v.defects) {
        frame.blurSigma = 0.3 * v.pixelsPerModule;
        frame.noiseSigma = 2;
        frame.printGrowth = 0.1;
    }
    return qmtest::renderFrame(symbol, frame);
}

// A symbol drawn clean in the grey levels of a contrast case.
struct GreyCase {
    int dark, light;
    char grade;
};

qmtest::Frame RenderGreys(const qmtest::Symbol &symbol, double pixelsPerModule, const GreyCase &k)
{
    qmtest::FrameSpec frame;
    frame.pixelsPerModule = pixelsPerModule;
    frame.dark = k.dark;
    frame.light = k.light;
    return qmtest::renderFrame(symbol, frame);
}

std::string Binary()
{
    std::string s;
    for (int b = 0; b < 256; b += 3)
        s += char(b);
    return s;
}

const std::vector<View> kViews = {{2.5, 0, true}, {3, 180, true}, {4, 3, true}, {4, 0, false}, {6, 180, false}};
const std::vector<View> kNarrowViews = {{2.5, 180, true}, {4, 5, true}, {5, 0, false}};

class Pdf417Frames : public ::testing::TestWithParam<Pdf417Case> {};

TEST_P(Pdf417Frames, DecodeToTheEncodedDataAndCleanFramesGradeA)
{
    const Pdf417Case &c = GetParam();
    qmtest::TempDir dir;
    const qmtest::Symbol symbol = Encode(c);
    for (const View &v : c.views) {
        SCOPED_TRACE("X " + std::to_string(v.pixelsPerModule) + " px, " + std::to_string(int(v.angle)) + " deg" +
                     (v.defects ? ", blurred" : ""));
        const Line l = qmtest::verify_frame(Render(symbol, v), kOptions, dir);
        EXPECT_EQ(l.decoded, 1);
        EXPECT_EQ(l.code, 15);
        EXPECT_EQ(l.data, qmtest::printed(c.data));
        if (!v.defects && v.pixelsPerModule >= 4) {
            EXPECT_EQ(l.grade, 'A');
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Pdf417Frames,
    ::testing::Values(
        Pdf417Case{"Text", 55, "PDF417 SWEEP", 0, 0, -1, 0, 0, 0, kViews},
        Pdf417Case{"OneColumnLevel0", 55, "Row by row", 1, 0, 0, 0, 0, 0, kNarrowViews},
        Pdf417Case{"FiveColumnsLevel5Numeric", 55, "12345678901234567890123456789012345678901234", 5, 0, 5, 0, 0, 0,
                   kNarrowViews},
        Pdf417Case{"TenColumnsLevel2Bytes", 55, "Bytes: \xE9\xE8\xFC and mixed Case text #42", 10, 0, 2, 0, 0, 0,
                   {{2.5, 0, true}, {3, 180, false}}},
        Pdf417Case{"TwentyColumnsLevel8", 55, "Twenty columns at level eight", 20, 0, 8, 0, 0, 0,
                   {{2.5, 0, true}, {2.5, 180, false}}},
        Pdf417Case{"ThreeRows", 55, "AB", 4, 3, 0, 0, 0, 0, kNarrowViews},
        Pdf417Case{"NinetyRows", 55, "Ninety rows", 1, 90, 2, 0, 0, 0, {{2.5, 0, true}, {2.5, 5, false}}},
        Pdf417Case{"Binary", 55, Binary(), 6, 0, 4, 0, 0, 0, {{2.5, 0, true}, {3, 180, false}}},
        Pdf417Case{"Macro", 55, "Second of three", 3, 0, 2, 0, 2, 3, kNarrowViews},
        Pdf417Case{"Eci26", 55, "Gr\xC3\xBC\xC3\x9F" "e", 3, 0, 2, 26, 0, 0, kNarrowViews},
        Pdf417Case{"Truncated", 56, "Truncated PDF417", 4, 9, 2, 0, 0, 0, kViews},
        // Only the left indicators of cluster 2 rows carry the data columns
        // of a truncated symbol: with three rows, one row must give 12 lines.
        Pdf417Case{"TruncatedThreeRows", 56, "Three", 2, 3, 0, 0, 0, 0, {{5, 180, true}, {6, 0, false}}},
        Pdf417Case{"TruncatedNinetyRows", 56, "Compact", 1, 90, 1, 0, 0, 0, {{2.5, 180, true}, {3, 0, false}}}),
    [](const ::testing::TestParamInfo<Pdf417Case> &info) { return std::string(info.param.name); });

// Level 4 (32 check codewords) with codewords overwritten before drawing:
// the unused error correction is (16 + (32 - k) x 100) / 32 for k =
// erasures + 2 x errors, and sets the grade of a clean frame.
TEST(QmverifyPdf417, OverwrittenCodewordsSetTheUnusedErrorCorrectionGrade)
{
    const Pdf417Case c{"", 55, "Error correction budget of a level four PDF417 symbol, read from a frame", 6, 0,
                       4, 0, 0, 0, {}};
    struct Case {
        int erasures, errors;
        char grade;  // 88, 56, 44, 31, 19 %
    };
    qmtest::TempDir dir;
    for (const Case &k : {Case{4, 0, 'A'}, Case{4, 5, 'B'}, Case{0, 9, 'C'}, Case{10, 6, 'D'}, Case{14, 6, 'F'}}) {
        SCOPED_TRACE(std::to_string(k.erasures) + " erasures, " + std::to_string(k.errors) + " errors");
        qmtest::Symbol symbol = Encode(c);
        const int rows = symbol.pieces.at(0).rows;
        // One overwritten codeword per row, in turn over the columns; an
        // error copies another codeword of its row.
        for (int n = 0; n < k.erasures + k.errors; ++n) {
            const int column = n / rows % 5;
            const int row = n % rows;
            qmtest::overwritePdf417Codeword(symbol, row, column,
                                            n < k.erasures ? -1 : qmtest::differentPdf417Column(symbol, row, column));
        }
        const Line l = qmtest::verify_frame(Render(symbol, View{4, 0, false}), kOptions, dir);
        EXPECT_EQ(l.decoded, 1);
        EXPECT_EQ(l.code, 15);
        EXPECT_EQ(l.data, qmtest::printed(c.data));
        EXPECT_EQ(l.grade, k.grade);
    }
    // 16 errors are beyond what 32 check codewords correct: no data.
    qmtest::Symbol symbol = Encode(c);
    const int rows = symbol.pieces.at(0).rows;
    for (int n = 0; n < 16; ++n)
        qmtest::overwritePdf417Codeword(symbol, n % rows, n / rows % 5, qmtest::differentPdf417Column(symbol, n % rows, n / rows % 5));
    const Line l = qmtest::verify_frame(Render(symbol, View{4, 0, false}), kOptions, dir);
    EXPECT_EQ(l.decoded, 0);
    EXPECT_EQ(l.data, "");
}

// The drawn symbol contrast sets the grade: 80, 62, 47 and 30 % give A, B,
// C and D.
TEST(QmverifyPdf417, TheDrawnContrastSetsTheGrade)
{
    const Pdf417Case c{"", 55, "Contrast", 3, 0, 2, 0, 0, 0, {}};
    const qmtest::Symbol symbol = Encode(c);
    qmtest::TempDir dir;
    // (light - dark) / 255: 204, 158, 120 and 77 grey levels; the dark level
    // stays below half the light (Rmin).
    for (const GreyCase &k :
         {GreyCase{25, 229, 'A'}, GreyCase{71, 229, 'B'}, GreyCase{80, 200, 'C'}, GreyCase{63, 140, 'D'}}) {
        const Line l = qmtest::verify_frame(RenderGreys(symbol, 4, k), kOptions, dir);
        EXPECT_EQ(l.data, qmtest::printed(c.data));
        EXPECT_EQ(l.grade, k.grade) << k.dark;
    }
    // The codeword grades of a clean symbol are A too.
    const Line l = qmtest::verify_frame(Render(symbol, View{4, 0, false}), std::string(kOptions) + " --set GradeInMatrix=1",
                                        dir);
    EXPECT_EQ(l.data, qmtest::printed(c.data));
    EXPECT_EQ(l.grade, 'A');
}

// A fixed aperture grades the symbol as the automatic one does. Under
// MilFactor 570 a pixel is 52 / 570 mil wide, so 9.5 pixels a module are an X
// of 10.4 mil: the 3, 5 and 8 mil apertures are 0.29, 0.48 and 0.77 X, no
// wider than ISO/IEC 15416's 0.8 X, and a clean symbol grades A through each.
// The drawn contrast still sets the grade: (200 - 80) / 255 is 47 %, C, and
// (140 - 63) / 255 is 30 %, D.
TEST(QmverifyPdf417, FixedAperturesGradeTheDrawnSymbol)
{
    const Pdf417Case c{"", 55, "Fixed aperture", 2, 0, 2, 0, 0, 0, {}};
    const qmtest::Symbol symbol = Encode(c);
    qmtest::TempDir dir;
    for (const GreyCase &k : {GreyCase{20, 220, 'A'}, GreyCase{80, 200, 'C'}, GreyCase{63, 140, 'D'}}) {
        const qmtest::Frame f = RenderGreys(symbol, 9.5, k);
        for (int aperture : {30, 50, 80}) {
            SCOPED_TRACE("aperture " + std::to_string(aperture) + ", grey " + std::to_string(k.dark) + " on " +
                         std::to_string(k.light));
            const Line l = qmtest::verify_frame(
                f, std::string(kOptions) + " --set MilFactor=570 --set ImageAperture=" + std::to_string(aperture),
                dir);
            EXPECT_EQ(l.decoded, 1);
            EXPECT_EQ(l.code, 15);
            EXPECT_EQ(l.data, qmtest::printed(c.data));
            EXPECT_EQ(l.grade, k.grade);
        }
    }
}

// The tilt is measured from the start patterns: within half a degree of the
// drawn angle; at 8 degrees, where straight lines cross rows, the symbol
// still decodes.
TEST(QmverifyPdf417, TheMeasuredTiltFollowsTheDrawnAngle)
{
    const Pdf417Case c{"", 55, "Tilted PDF417 symbol with some more data 0123456789", 4, 0, 2, 0, 0, 0, {}};
    const qmtest::Symbol symbol = Encode(c);
    for (double angle : {3.0, 5.0, 8.0, -8.0}) {
        SCOPED_TRACE(angle);
        qmtest::TempDir dir;
        qmtest::writePgm(Render(symbol, View{4, angle, false}), dir.file("frame.pgm"));
        const std::string frame = dir.file("frame.pgm");
        const std::string work = dir.file("work");
        qmtest::inOwnProcess([&] {
            ASSERT_EQ(chdir(dir.path().c_str()), 0);
            std::vector<std::string> words = {"qmverify", "--set", "ImageAperture=2108", "--set", "PdfEnter=1", frame,
                                              work};
            std::vector<char *> argv;
            for (std::string &w : words)
                argv.push_back(&w[0]);
            argv.push_back(nullptr);
            EXPECT_EQ(qmverify_main(static_cast<int>(words.size()), argv.data()), 0);
            const double measured = std::atan(scanSlope) * 180.0 / M_PI;
            EXPECT_NEAR(std::fabs(measured), std::fabs(angle), 0.5) << measured;
        });
        const Line l = qmtest::verify_frame(Render(symbol, View{4, angle, false}), kOptions, dir);
        EXPECT_EQ(l.data, qmtest::printed(c.data));
    }
}

// Three rows of zint's columns, a few degrees off: a straight line crosses
// such a symbol over a short stretch, and only the few lines whose stretch
// reaches the middle of the line show the start or the stop pattern whole.
// Their side, to a sixteenth of a sample, gives the tilt, and along it the
// symbol reads at 2.5 to 4 pixels a module, with the automatic aperture (the
// built-in 6 mil is wider than a module of 3 pixels and less).
TEST(QmverifyPdf417, ThreeRowSymbolsAFewDegreesOffRead)
{
    const struct {
        const char *data;
        std::vector<double> pixels;
        std::vector<double> angles;
    } symbols[] = {{"QUILMARK PDF417 3 ROWS", {2.5, 3, 4}, {3, 5, 8, -5}}, {"PDF417", {2.5}, {3, 5, 8}}};
    for (const auto &s : symbols) {
        const qmtest::Symbol symbol = Encode(Pdf417Case{"", 55, s.data, 0, 3, -1, 0, 0, 0, {}});
        for (const double pixels : s.pixels)
            for (const double angle : s.angles) {
                SCOPED_TRACE(::testing::Message() << s.data << " at " << pixels << " px, " << angle << " deg");
                qmtest::TempDir dir;
                const Line l = qmtest::verify_frame(Render(symbol, View{pixels, angle, false}),
                                                    std::string(kOptions) + " --set ImageAperture=2108", dir);
                EXPECT_EQ(l.code, 15);
                EXPECT_EQ(l.data, qmtest::printed(s.data));
            }
    }
}

// Frames without a PDF417 never read as one; a PDF417 with its right half
// torn off is detected but not decoded.
TEST(QmverifyPdf417, OtherSymbolsBlankFramesAndTornSymbolsGiveNoPdf417Data)
{
    qmtest::TempDir dir;
    struct Other {
        int symbology;
        const char *data;
    };
    for (const Other &o : {Other{BARCODE_MICROPDF417, "MICRO PDF"}, Other{BARCODE_CODE128, "Code 128"},
                           Other{BARCODE_DBAR_STK, "0950110153000"}, Other{BARCODE_QRCODE, "QR Code"},
                           Other{BARCODE_DATAMATRIX, "Data Matrix"}}) {
        qmtest::SymbolSpec spec;
        spec.symbology = o.symbology;
        spec.data = o.data;
        spec.quietZones = true;
        const Line l = qmtest::verify_frame(Render(qmtest::encodeSymbol(spec), View{4, 0, false}), kOptions, dir);
        EXPECT_NE(l.code, 15) << o.symbology;
    }
    // A composite's CC-C component is a PDF417 whose data codewords are the
    // composite's compressed bit field, not text: they are no PDF417 data,
    // but the component's data after the linear part's.
    {
        qmtest::SymbolSpec spec;
        spec.symbology = BARCODE_GS1_128_CC;
        spec.data = "[10]ABC123";
        spec.primary = "[01]09501101530003";
        spec.option1 = 3;
        spec.inputMode = GS1_MODE;
        spec.quietZones = true;
        const Line l = qmtest::verify_frame(Render(qmtest::encodeSymbol(spec), View{4, 0, false}), kOptions, dir);
        EXPECT_EQ(l.code, 6) << l.data;
        EXPECT_EQ(l.data, "\\x81010950110153000310ABC123");
    }
    const auto blank = [](int, int) { return 200; };
    const auto noise = [](int row, int col) { return int((unsigned(row) * 2654435761u ^ unsigned(col) * 40503u) >> 24); };
    for (const qmtest::Frame &f : {qmtest::frame_of(blank), qmtest::frame_of(noise)}) {
        const Line l = qmtest::verify_frame(f, kOptions, dir);
        EXPECT_EQ(l.decoded, 0);
    }
    // The right half of every row overwritten with light modules.
    const Pdf417Case c{"", 55, "Torn in half, this symbol keeps its start patterns", 6, 0, 2, 0, 0, 0, {}};
    qmtest::Symbol symbol = Encode(c);
    qmtest::Piece &p = symbol.pieces.at(0);
    for (int r = 0; r < p.rows; ++r)
        for (int col = p.cols / 2; col < p.cols; ++col)
            p.modules.at(size_t(r) * p.cols + col).dark = false;
    symbol.shapes.clear();
    for (const qmtest::Module &m : p.modules)
        if (m.dark)
            symbol.shapes.push_back(m.cell);
    const Line l = qmtest::verify_frame(Render(symbol, View{4, 0, false}), kOptions, dir);
    EXPECT_EQ(l.decoded, 0);
    EXPECT_EQ(l.data, "");
}

}  // namespace
