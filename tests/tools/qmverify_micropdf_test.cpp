// qmverify on camera frames of MicroPDF417 symbols and GS1 composites: the
// data of each column count at several versions, module sizes and angles;
// a composite printed as one symbol (the linear part's code, its data
// followed by the component's); and frames without a MicroPDF417 or
// without a component, which give no MicroPDF417 or component data.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/RenderCodewords.h"
#include "tests/support/RenderCommand.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"
#include "tests/support/TempDir.h"
#include "tests/tools/StackedSpecs.h"
#include "tests/tools/ToolRun.h"

namespace {

using qmtest::Line;

const auto micro = qmtest::microPdf417Spec;
const auto composite = qmtest::compositeSpec;

constexpr int kMicroPdf = 16;
constexpr int kComponent = 17;

qmtest::Frame Render(const qmtest::SymbolSpec &spec, double pixelsPerModule, double angle)
{
    qmtest::FrameSpec frame;
    frame.pixelsPerModule = pixelsPerModule;
    frame.angleDeg = angle;
    frame.dark = 20;
    frame.light = 220;
    frame.blurSigma = 0.3 * pixelsPerModule;
    frame.noiseSigma = 2;
    return qmtest::renderFrame(qmtest::encodeSymbol(spec), frame);
}

// The data as qmverify prints it: bytes outside 0x21-0x7E as \xHH.
std::string printed(const std::string &s)
{
    std::string out;
    for (unsigned char c : s) {
        if (c > 0x20 && c < 0x7F && c != '\\') {
            out.push_back(static_cast<char>(c));
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

struct MicroCase {
    int columns;
    std::string data;
};

// Two versions of each column count: a short text and one long enough for
// a larger version of the same columns.
const MicroCase kMicroCases[] = {
    {1, "MICROPDF SWEEP"},
    {1, "MICROPDF417 ONE COLUMN TALL"},
    {2, "MICROPDF SWEEP"},
    {2, "0123456789012345678901234567890123456789ABCDEFGHIJ"},
    {3, "MICROPDF SWEEP"},
    {3, "0123456789012345678901234567890123456789ABCDEFGHIJ"},
    {4, "MICROPDF SWEEP"},
    {4, "Four columns: 0123456789 abcdefghij ABCDEFGHIJ"},
};

TEST(QmverifyMicroPdf417, EachColumnCountReadsZintsDataAtBothOrientations)
{
    qmtest::TempDir dir;
    for (const MicroCase &c : kMicroCases) {
        for (double ppm : {2.5, 4.0}) {
            for (double angle : {0.0, 180.0}) {
                const Line l = qmtest::verify_frame(Render(micro(c.data, c.columns), ppm, angle), "--set UpdfEnter=1", dir);
                EXPECT_EQ(l.decoded, 1) << c.columns << " columns at " << ppm << " px, " << angle << " degrees";
                EXPECT_EQ(l.code, kMicroPdf) << c.columns << " columns at " << ppm << " px, " << angle << " degrees";
                EXPECT_EQ(l.data, printed(c.data)) << c.columns << " columns at " << ppm << " px, " << angle;
            }
        }
    }
}

// Lines laid level across a tilted symbol cross its rows: the straight
// lines give the version and the RAPs, the lines stored along the measured
// tilt the codewords.
TEST(QmverifyMicroPdf417, TiltedSymbolIsReadAlongItsRows)
{
    qmtest::TempDir dir;
    for (int columns : {1, 2}) {
        const Line l = qmtest::verify_frame(Render(micro("MICROPDF SWEEP", columns), 4, 5), "--set UpdfEnter=1", dir);
        EXPECT_EQ(l.code, kMicroPdf) << columns << " columns";
        EXPECT_EQ(l.data, "MICROPDF\\x20SWEEP") << columns << " columns";
    }
}

// Turned 5 degrees, a level line crosses several of a symbol's 2-module rows
// between its RAPs (a 4-column symbol leans 8 modules over its 99-module
// width), so the lines may not even settle its version: the symbol's side,
// traced by the level lines' ends, gives the tilt to read it along. Each
// column count and version, at both module sizes, tilted either way and
// upside down.
TEST(QmverifyMicroPdf417, EachColumnCountReadsTurnedFiveDegrees)
{
    qmtest::TempDir dir;
    const struct {
        double ppm;
        double angle;
    } turns[] = {{2.5, 5}, {4, -5}, {4, 175}, {2.5, 185}};
    for (const MicroCase &c : kMicroCases) {
        for (const auto &t : turns) {
            const Line l = qmtest::verify_frame(Render(micro(c.data, c.columns), t.ppm, t.angle), "--set UpdfEnter=1", dir);
            EXPECT_EQ(l.decoded, 1) << c.columns << " columns at " << t.ppm << " px, " << t.angle << " degrees";
            EXPECT_EQ(l.code, kMicroPdf) << c.columns << " columns at " << t.ppm << " px, " << t.angle << " degrees";
            EXPECT_EQ(l.data, printed(c.data)) << c.columns << " columns at " << t.ppm << " px, " << t.angle;
        }
    }
}

// A four-column MicroPDF417 of 20 rows has 26 check codewords, 24 of them
// for correction: erasures + 2 x errors = k leave ((24 - k) x 100 + 12) / 24
// percent unused, 83, 58, 42, 29 and 17 for k = 4, 10, 14, 17, 20: grades A,
// B, C, D and F (cut-offs 62, 50, 37, 25). At k = 26 nothing is decoded.
TEST(QmverifyMicroPdf417, UnusedErrorCorrectionGradesTheSymbol)
{
    qmtest::TempDir dir;
    const std::string data = qmtest::ninetyLetters();
    struct Case {
        int erasures;
        int errors;
        char grade;  // 0: no decode
    } cases[] = {{2, 1, 'A'}, {4, 3, 'B'}, {6, 4, 'C'}, {7, 5, 'D'}, {8, 6, 'F'}, {10, 8, 0}};
    for (const Case &c : cases) {
        const qmtest::Symbol symbol = qmtest::damagedMicroPdf417(c.errors, c.erasures);
        ASSERT_EQ(symbol.pieces.at(0).rows, 20);
        qmtest::FrameSpec frame;
        frame.pixelsPerModule = 4;
        frame.dark = 20;
        frame.light = 220;
        const Line l = qmtest::verify_frame(qmtest::renderFrame(symbol, frame), "--set UpdfEnter=1", dir);
        const int k = c.erasures + 2 * c.errors;
        if (c.grade == 0) {
            EXPECT_EQ(l.decoded, 0) << "k = " << k;
            EXPECT_EQ(l.data, "") << "k = " << k;
        } else {
            EXPECT_EQ(l.code, kMicroPdf) << "k = " << k;
            EXPECT_EQ(l.data, data) << "k = " << k;
            EXPECT_EQ(l.grade, c.grade) << "k = " << k;
        }
    }
}

// A clean symbol grades A: every scan line runs along a row and reads its
// RAPs whole. On a three-column row the centre RAP follows the left RAP's
// codeword straight away, and with the first elements of the codeword after
// it the RAP reads as a codeword of its own: taken for the row's second
// codeword, it kept the centre RAP from the left RAP's row, whose scans
// then missed their left RAP and graded decodability 0.
TEST(QmverifyMicroPdf417, CleanSymbolsGradeAAtEachColumnCount)
{
    qmtest::TempDir dir;
    for (int columns = 1; columns <= 4; ++columns) {
        for (double ppm : {3.0, 4.0, 5.0, 6.0}) {
            for (double angle : {0.0, 180.0}) {
                qmtest::FrameSpec frame;
                frame.pixelsPerModule = ppm;
                frame.angleDeg = angle;
                const Line l = qmtest::verify_frame(qmtest::renderFrame(qmtest::encodeSymbol(micro("MICRO TILT", columns)), frame),
                                                    "--set UpdfEnter=1", dir);
                EXPECT_EQ(l.code, kMicroPdf) << columns << " columns at " << ppm << " px, " << angle << " degrees";
                EXPECT_EQ(l.data, "MICRO\\x20TILT") << columns << " columns at " << ppm << " px, " << angle;
                EXPECT_EQ(l.grade, 'A') << columns << " columns at " << ppm << " px, " << angle << " degrees";
            }
        }
    }
}

// Turned a little, a clean symbol still grades A: level lines cross its
// rows, so it is graded on lines stored along the tilt of its right RAP
// column, measured in sixteenths of a pixel (a few rows lean by a pixel or
// two), on an upside-down symbol too, and read over all those lines, not
// over the line range found on the level ones. Four columns at 5 px: their
// 4-row symbol's short column gives the tilt of the least sure.
TEST(QmverifyMicroPdf417, CleanSymbolsTurnedALittleGradeA)
{
    qmtest::TempDir dir;
    const struct {
        int columns;
        double ppm;
    } sizes[] = {{1, 4}, {2, 4}, {3, 4}, {1, 5}, {2, 5}, {3, 5}, {4, 5}};
    for (const auto &z : sizes) {
        for (double angle : {3.0, -3.0, 177.0, 183.0}) {
            qmtest::FrameSpec frame;
            frame.pixelsPerModule = z.ppm;
            frame.angleDeg = angle;
            const Line l = qmtest::verify_frame(qmtest::renderFrame(qmtest::encodeSymbol(micro("1234567890", z.columns)), frame),
                                                "--set UpdfEnter=1 --set RssEnabled=2", dir);
            EXPECT_EQ(l.code, kMicroPdf) << z.columns << " columns at " << z.ppm << " px, " << angle << " degrees";
            EXPECT_EQ(l.data, "1234567890") << z.columns << " columns at " << z.ppm << " px, " << angle;
            EXPECT_EQ(l.grade, 'A') << z.columns << " columns at " << z.ppm << " px, " << angle << " degrees";
        }
    }
}

// With the DataBar search off, as the built-in settings have it, a
// MicroPDF417 or a composite turned a little is still graded on lines stored
// along its rows, drawn as qmrender draws them.
TEST(QmverifyMicroPdf417, TurnedALittleGradeAWithTheDataBarSearchOff)
{
    qmtest::TempDir dir;
    const struct {
        std::vector<std::string> symbol;
        const char *ppm;
        std::string data;
    } symbols[] = {{{"-b", "84", "-d", "1234567890", "--option2", "2"}, "4", "1234567890"},
                   {{"-b", "84", "-d", "1234567890", "--option2", "3"}, "4", "1234567890"},
                   {{"-b", "130", "--primary", "9501101530003", "-d", "[10]ABC123", "--option1", "1", "--mode", "2"},
                    "3", "950110153000310ABC123"}};
    for (const auto &y : symbols)
        for (const char *angle : {"3", "-3", "177", "183"}) {
            std::vector<std::string> options = y.symbol;
            options.insert(options.end(), {"--quiet", "--ppm", y.ppm, "--angle", angle});
            const Line l = qmtest::verify_frame(qmtest::drawnFrame(options), "--set UpdfEnter=1", dir);
            EXPECT_EQ(l.data, y.data) << y.symbol[1] << " at " << angle << " degrees";
            EXPECT_EQ(l.grade, 'A') << y.symbol[1] << " " << y.symbol[5] << " at " << angle << " degrees";
        }
}

struct CompositeCase {
    const char *name;
    qmtest::SymbolSpec spec;
    const char *options;
    int code;
    std::string data;
};

// The composites as zint draws them and the whole data qmverify prints: the
// linear part's code, its data followed by the component's.
std::vector<CompositeCase> compositeCases()
{
    const std::string gs1128 = "[01]09501101530003";
    const std::string lotSerial = "[10]ABC123[21]XYZ";
    const std::string gs1128Data = "\\x81010950110153000310ABC123\\x8121XYZ";
    return {
        {"EAN-13 with CC-A", composite(BARCODE_EANX_CC, "9501101530003", "[10]ABC123", 1), "--set UpdfEnter=1", 4,
         "950110153000310ABC123"},
        {"GS1-128 with CC-A", composite(BARCODE_GS1_128_CC, gs1128, lotSerial, 1), "--set UpdfEnter=1", 6, gs1128Data},
        {"GS1-128 with CC-B", composite(BARCODE_GS1_128_CC, gs1128, lotSerial, 2), "--set UpdfEnter=1", 6, gs1128Data},
        {"GS1-128 with CC-C", composite(BARCODE_GS1_128_CC, gs1128, lotSerial, 3), "--set PdfEnter=1", 6, gs1128Data},
        {"DataBar with CC-A", composite(BARCODE_DBAR_OMN_CC, "0950110153000", "[10]ABC123", 1),
         "--set RssEnabled=2", 12, "010950110153000310ABC123"},
    };
}

TEST(QmverifyComposite, PrintsTheLinearCodeAndBothPartsData)
{
    qmtest::TempDir dir;
    for (const CompositeCase &c : compositeCases()) {
        const Line l = qmtest::verify_frame(Render(c.spec, 4, 0), c.options, dir);
        EXPECT_EQ(l.decoded, 1) << c.name;
        EXPECT_EQ(l.code, c.code) << c.name;
        EXPECT_EQ(l.data, c.data) << c.name;
    }
}

// Turned 5 degrees, the component's 2-module rows lean too far for level
// lines to read them: the composite's side gives the tilt, and the
// component and its linear part are read along it, their data joined as
// when level. At 5 px level lines may even read a component whole over all
// of them yet not inside the area its grading keeps: it too is read along
// the side. (A DataBar measures its own tilt; upside down it has its own
// test below.)
TEST(QmverifyComposite, TurnedCompositesPrintBothPartsData)
{
    qmtest::TempDir dir;
    for (const CompositeCase &c : compositeCases()) {
        if (c.code == 12)
            continue;
        for (double ppm : {4.0, 5.0}) {
            for (double angle : {5.0, -5.0, 175.0, 185.0}) {
                const Line l = qmtest::verify_frame(Render(c.spec, ppm, angle), c.options, dir);
                EXPECT_EQ(l.decoded, 1) << c.name << " at " << ppm << " px, " << angle << " degrees";
                EXPECT_EQ(l.code, c.code) << c.name << " at " << ppm << " px, " << angle << " degrees";
                EXPECT_EQ(l.data, c.data) << c.name << " at " << ppm << " px, " << angle << " degrees";
            }
        }
    }
}

// Light paint over zint's rows from..to (inclusive) of a composite, across
// the symbol's whole width, quiet zones included.
qmtest::Symbol paintedOut(qmtest::Symbol symbol, int from, int to)
{
    const qmtest::Piece &piece = symbol.pieces.at(0);
    const qmtest::Shape &top = piece.at(from, 0).cell;
    const qmtest::Shape &bottom = piece.at(to, 0).cell;
    qmtest::Shape paint;
    paint.x = 0;
    paint.y = top.y;
    paint.width = symbol.width;
    paint.height = bottom.y + bottom.height - top.y;
    paint.light = true;
    symbol.shapes.push_back(paint);
    return symbol;
}

qmtest::Frame renderSymbol(const qmtest::Symbol &symbol)
{
    qmtest::FrameSpec frame;
    frame.pixelsPerModule = 4;
    frame.dark = 20;
    frame.light = 220;
    frame.blurSigma = 1.2;
    frame.noiseSigma = 2;
    return qmtest::renderFrame(symbol, frame);
}

// zint draws a DataBar or GS1-128 composite as the component's rows, one
// separator row, then the linear part's single row. A DataBar whose linkage
// flag (or a GS1-128 whose link character) announces a component that is
// not there is a failed composite: its own data, no component data, grade F. A component whose linear part is
// gone is a failed composite too: the component's own code (17) and data
// ("10ABC123", as the component's part of the whole string), grade F.
TEST(QmverifyComposite, FailedCompositesAreGradedF)
{
    qmtest::TempDir dir;
    struct Case {
        const char *name;
        qmtest::SymbolSpec spec;
        bool paintComponent;  // else the linear part and its separator
        const char *options;
        int code;
        const char *data;
    } cases[] = {
        {"DataBar without its component", composite(BARCODE_DBAR_OMN_CC, "0950110153000", "[10]ABC123", 1), true,
         "--set RssEnabled=2", 12, "0109501101530003"},
        {"DataBar's component alone", composite(BARCODE_DBAR_OMN_CC, "0950110153000", "[10]ABC123", 1), false,
         "--set RssEnabled=2", kComponent, "10ABC123"},
        {"GS1-128 without its component", composite(BARCODE_GS1_128_CC, "[01]09501101530003", "[10]ABC123", 1),
         true, "--set UpdfEnter=1", 6, "\\x810109501101530003"},
        {"GS1-128's CC-A alone", composite(BARCODE_GS1_128_CC, "[01]09501101530003", "[10]ABC123", 1), false,
         "--set UpdfEnter=1", kComponent, "10ABC123"},
    };
    for (const Case &c : cases) {
        const qmtest::Symbol whole = qmtest::encodeSymbol(c.spec);
        const int rows = whole.pieces.at(0).rows;
        ASSERT_GE(rows, 3) << c.name;
        const qmtest::Symbol painted =
            c.paintComponent ? paintedOut(whole, 0, rows - 3) : paintedOut(whole, rows - 2, rows - 1);
        const Line l = qmtest::verify_frame(renderSymbol(painted), c.options, dir);
        EXPECT_EQ(l.decoded, 1) << c.name;
        EXPECT_EQ(l.code, c.code) << c.name;
        EXPECT_EQ(l.data, c.data) << c.name;
        EXPECT_EQ(l.grade, 'F') << c.name;
    }
}

// Upside down, the DataBar reads right to left only, which measures no tilt:
// the component below it is still read and graded from lines of its own.
TEST(QmverifyComposite, DataBarCompositeReadsUpsideDown)
{
    qmtest::TempDir dir;
    const Line l = qmtest::verify_frame(Render(composite(BARCODE_DBAR_OMN_CC, "0950110153000", "[10]ABC123", 1), 4, 180),
                                        "--set RssEnabled=2", dir);
    EXPECT_EQ(l.decoded, 1);
    EXPECT_EQ(l.code, 12);
    EXPECT_EQ(l.data, "010950110153000310ABC123");
    EXPECT_NE(l.grade, 'F');
}

// Turned 185 degrees the DataBar again reads only right to left and
// measures no tilt; level lines cross the component's rows, and the
// composite's side gives the tilt its lines are stored along.
TEST(QmverifyComposite, DataBarCompositeReadsUpsideDownAndTurned)
{
    qmtest::TempDir dir;
    for (double ppm : {2.5, 4.0}) {
        const Line l = qmtest::verify_frame(
            Render(composite(BARCODE_DBAR_OMN_CC, "0950110153000", "[10]ABC123", 1), ppm, 185), "--set RssEnabled=2", dir);
        EXPECT_EQ(l.decoded, 1) << ppm << " px";
        EXPECT_EQ(l.code, 12) << ppm << " px";
        EXPECT_EQ(l.data, "010950110153000310ABC123") << ppm << " px";
        EXPECT_NE(l.grade, 'F') << ppm << " px";
    }
}

// With the MicroPDF417 and composite searches on, symbols without a
// component give only their own data, and frames without a MicroPDF417 no
// MicroPDF417 or component.
TEST(QmverifyComposite, NoComponentDataWhereThereIsNone)
{
    qmtest::TempDir dir;
    struct Plain {
        int symbology;
        const char *data;
        int inputMode;
        const char *options;
        int code;
        const char *expected;
    } plain[] = {
        {BARCODE_EANX, "950110153000", DATA_MODE, "--set UpdfEnter=1", 4, "9501101530003"},
        {BARCODE_GS1_128, "[01]09501101530003", GS1_MODE, "--set UpdfEnter=1", 6, "\\x810109501101530003"},
        {BARCODE_DBAR_OMN, "0950110153000", DATA_MODE, "--set UpdfEnter=1 --set RssEnabled=2", 12,
         "0109501101530003"},
    };
    for (const Plain &p : plain) {
        qmtest::SymbolSpec spec;
        spec.symbology = p.symbology;
        spec.data = p.data;
        spec.inputMode = p.inputMode;
        spec.quietZones = true;
        const Line l = qmtest::verify_frame(Render(spec, 4, 0), p.options, dir);
        EXPECT_EQ(l.code, p.code) << p.data;
        EXPECT_EQ(l.data, p.expected) << p.data;
    }
    struct Other {
        int symbology;
        const char *data;
    };
    for (const Other &o : {Other{BARCODE_PDF417, "PDF417 SYMBOL"}, Other{BARCODE_QRCODE, "QR Code"},
                           Other{BARCODE_DATAMATRIX, "Data Matrix"}}) {
        qmtest::SymbolSpec spec;
        spec.symbology = o.symbology;
        spec.data = o.data;
        spec.quietZones = true;
        const Line l = qmtest::verify_frame(Render(spec, 4, 0), "--set UpdfEnter=1", dir);
        EXPECT_NE(l.code, kMicroPdf) << o.data;
        EXPECT_NE(l.code, kComponent) << o.data;
    }
    const auto blank = [](int, int) { return 200; };
    const auto noise = [](int row, int col) { return int((unsigned(row) * 2654435761u ^ unsigned(col) * 40503u) >> 24); };
    for (const qmtest::Frame &f : {qmtest::frame_of(blank), qmtest::frame_of(noise)}) {
        const Line l = qmtest::verify_frame(f, "--set UpdfEnter=1", dir);
        EXPECT_EQ(l.decoded, 0);
    }
}

}  // namespace

namespace {

// A CC-C can carry a bit field several times longer than a CC-A or CC-B
// (here four AIs of 90 characters, about 280 bytes, where a CC-B holds at
// most some 150): the composite decoder holds the longest a CC-C carries,
// and the component reads whole with its linear part. (zint gives the
// linear part the symbol's height less the component's rows: the height
// asked leaves it 30 modules.)
TEST(QmverifyComposite, ComponentOfALongFieldReadsWhole)
{
    qmtest::TempDir dir;
    std::string ten = "ABCDEFGHIJ", ninety;
    for (int i = 0; i < 9; ++i)
        ninety += ten;
    const std::string component = "[91]" + ninety + "[92]" + ninety + "[93]" + ninety + "[94]" + ninety;
    qmtest::SymbolSpec spec = composite(BARCODE_GS1_128_CC, "[01]09501101530003", component, 3);
    const std::string linear = "\x81" "0109501101530003";
    const std::string whole =
        linear + "91" + ninety + "\x81" "92" + ninety + "\x81" "93" + ninety + "\x81" "94" + ninety;
    const int rows = qmtest::encodeSymbol(spec).pieces.at(0).rows;
    spec.height = 3 * (rows - 2) + 1 + 30;
    for (double ppm : {3.0, 4.0}) {
        const Line l = qmtest::verify_frame(Render(spec, ppm, 0), "--set UpdfEnter=1 --set PdfEnter=1", dir);
        EXPECT_EQ(l.decoded, 1) << ppm << " px";
        EXPECT_EQ(l.code, 6) << ppm << " px";
        EXPECT_EQ(l.data, printed(whole)) << ppm << " px";
    }
}

}  // namespace
