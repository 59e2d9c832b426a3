// qmverify on linear symbols near the frame's left or right edge. The
// verifier's lines stop an aperture's width inside the frame, and a zone
// they end in is measured on to the frame's edge: a quiet zone that runs
// off the frame is either held whole by the frame or cut short by its edge,
// and either way it grades as the same symbol's zone grades in the middle
// of the frame, on the left as on the right, at the device's aperture and
// at the automatic one. Code 39 lets a zone cut short pass only within
// about a module of the edge and grades it by its width otherwise: its own
// zone of 10 modules off either edge passes, 9.5 modules or less fails, on
// both sides alike, along level lines as along a ladder head's. Code 93 and
// Interleaved 2 of 5 find a symbol only between light spaces wider than six
// of its narrow spaces the lines see: with the aperture's inset they read
// from 7 modules off an edge, and nearer they read nothing or the right
// data.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/Pgm.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"
#include "tests/support/TempDir.h"
#include "tests/tools/ToolRun.h"

namespace {

constexpr double kPixelsPerModule = 7.5;
// The device's own aperture and the automatic one.
constexpr int kApertures[] = {50, 2108};
// Offsets of the outermost bar from the frame's edge, in modules: every half
// module from 5 to 12.5, each zone's required width and the lines' aperture
// lying within that reach.
constexpr double kFirstOffset = 5.0;
constexpr double kOffsetStep = 0.5;
constexpr int kOffsets = 16;

struct EdgeCase {
    const char *name;
    int symbology;
    int inputMode;
    const char *data;
    int code;
    const char *expected;
    // Code 39's rule: a zone of 9.5 modules or less, not cut short within
    // about a module of the line's end, fails.
    bool code39;
    // The first offset at which the symbol reads.
    double readsFrom;
};

// One scan's row of a quiet zone: its grade and its width.
struct SideRow {
    char grade;
    int width;
};

// The rows of one side's quiet zone for every graded scan, in scan order,
// from the XML report's scan tables.
std::vector<SideRow> side_rows(const std::string &xml, const std::string &name)
{
    const std::string label = "<Name>" + name + "</Name>";
    std::vector<SideRow> rows;
    for (size_t at = xml.find(label); at != std::string::npos; at = xml.find(label, at + 1)) {
        const size_t grade = xml.find("<Grade>", at);
        const size_t data = xml.find("<Data>", at);
        if (grade == std::string::npos || data == std::string::npos)
            break;
        rows.push_back({xml[grade + 7], std::atoi(xml.c_str() + data + 6)});
    }
    return rows;
}

std::string grades(const std::vector<SideRow> &rows)
{
    std::string letters;
    for (const SideRow &row : rows)
        letters += row.grade;
    return letters;
}

struct Reading {
    qmtest::Line line;
    std::string left;
    std::string right;
    std::vector<SideRow> leftRows;
    std::vector<SideRow> rightRows;
};

Reading verify(const qmtest::Frame &frame, int aperture, const std::string &options = "")
{
    qmtest::TempDir dir;
    qmtest::writePgm(frame, dir.file("frame.pgm"));
    const qmtest::ToolRun r = qmtest::run_verifier("--set ImageAperture=" + std::to_string(aperture) + " " +
                                                       options + " " + dir.file("frame.pgm") + " " + dir.file("work"),
                                                   dir);
    EXPECT_LE(r.status, 1) << r.err;
    qmtest::expect_one_line(r.out);
    const std::string xml = qmtest::readFile(dir.file("work") + "/report.xml");
    const std::vector<SideRow> left = side_rows(xml, "LEFT QZ");
    const std::vector<SideRow> right = side_rows(xml, "RIGHT QZ");
    return {qmtest::parse(r.out), grades(left), grades(right), left, right};
}

// The start of the symbol's first bar and the end of its last, in modules.
std::pair<double, double> bar_extent(const qmtest::Symbol &symbol)
{
    double first = symbol.width;
    double last = 0;
    for (const qmtest::Shape &s : symbol.shapes) {
        if (s.light)
            continue;
        first = std::min(first, s.x);
        last = std::max(last, s.x + s.width);
    }
    return {first, last};
}

// A clean frame of the given scale.
qmtest::FrameSpec at_scale(double pixelsPerModule)
{
    qmtest::FrameSpec f;
    f.pixelsPerModule = pixelsPerModule;
    return f;
}

// The symbol drawn with its outermost bar `offset` modules from the frame's
// left edge, or from its right edge; without an offset, in the middle. For
// a ladder head's lines, which run down the frame's columns, it is turned
// to run down the frame, its start at the top, and placed from the top and
// the bottom edge.
qmtest::Frame place(const qmtest::Symbol &symbol, double offset, bool right, bool ladder = false,
                    qmtest::FrameSpec f = at_scale(kPixelsPerModule))
{
    const auto [first, last] = bar_extent(symbol);
    const double scale = f.pixelsPerModule;
    f.angleDeg = ladder ? 270 : 0;
    if (offset > 0) {
        const double half = symbol.width / 2;
        const double size = ladder ? f.height : f.width;
        (ladder ? f.centreY : f.centreX) =
            right ? size - (offset + last - half) * scale : (offset - first + half) * scale;
    }
    return qmtest::renderFrame(symbol, f);
}

class EdgeQuietZones : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(EdgeQuietZones, GradeAsTheCentredSymbolOnEitherSide)
{
    const EdgeCase &c = GetParam();
    qmtest::SymbolSpec spec;
    spec.symbology = c.symbology;
    spec.inputMode = c.inputMode;
    spec.data = c.data;
    const qmtest::Symbol symbol = qmtest::encodeSymbol(spec);

    const auto expect_read = [&](const Reading &r) {
        EXPECT_EQ(r.line.decoded, 1);
        EXPECT_EQ(r.line.code, c.code);
        EXPECT_EQ(r.line.data, c.expected);
    };
    Reading centred[2];
    const qmtest::Frame middle = place(symbol, 0, false);
    for (int a = 0; a < 2; ++a) {
        SCOPED_TRACE("centred, aperture " + std::to_string(kApertures[a]));
        centred[a] = verify(middle, kApertures[a]);
        expect_read(centred[a]);
        ASSERT_FALSE(centred[a].left.empty());
        EXPECT_EQ(centred[a].left, std::string(centred[a].left.size(), 'A'));
        EXPECT_EQ(centred[a].right, std::string(centred[a].right.size(), 'A'));
    }

    for (int k = 0; k < kOffsets; ++k) {
        const double offset = kFirstOffset + k * kOffsetStep;
        const qmtest::Frame nearLeft = place(symbol, offset, false);
        const qmtest::Frame nearRight = place(symbol, offset, true);
        for (int a = 0; a < 2; ++a) {
            SCOPED_TRACE(std::to_string(offset) + " modules off the edge, aperture " +
                         std::to_string(kApertures[a]));
            const Reading left = verify(nearLeft, kApertures[a]);
            const Reading right = verify(nearRight, kApertures[a]);
            if (offset < c.readsFrom) {
                for (const Reading *r : {&left, &right}) {
                    if (r->line.decoded == 1)
                        expect_read(*r);
                }
                continue;
            }
            expect_read(left);
            expect_read(right);
            // The side away from the edge keeps its wide zone.
            EXPECT_EQ(left.right, centred[a].right) << "symbol near the left edge";
            EXPECT_EQ(right.left, centred[a].left) << "symbol near the right edge";
            // The side at the edge grades as the centred symbol's, or fails
            // by Code 39's rule below its own 10 modules.
            const size_t scans = centred[a].left.size();
            if (!c.code39 || offset >= 10) {
                EXPECT_EQ(left.left, centred[a].left) << "left edge";
                EXPECT_EQ(right.right, centred[a].right) << "right edge";
            } else if (offset < 10) {
                EXPECT_EQ(left.left, std::string(scans, 'F')) << "left edge";
                EXPECT_EQ(right.right, std::string(scans, 'F')) << "right edge";
            }
        }
    }
}

// A ladder head's lines run down the frame's columns. A Code 39 turned to
// run down the frame with its own zone of 10 modules to the top or the
// bottom edge grades both zones A, as in the middle of the frame.
TEST(EdgeQuietZone, Code39TenModulesOffTheEndsOfALaddersLines)
{
    qmtest::SymbolSpec spec;
    spec.symbology = BARCODE_CODE39;
    spec.data = "CODE39";
    const qmtest::Symbol symbol = qmtest::encodeSymbol(spec);
    for (bool bottom : {false, true}) {
        const qmtest::Frame frame = place(symbol, 10, bottom, true);
        for (int aperture : kApertures) {
            SCOPED_TRACE(std::string(bottom ? "bottom" : "top") + " edge, aperture " + std::to_string(aperture));
            const Reading r = verify(frame, aperture, "--set Camera=5");
            EXPECT_EQ(r.line.decoded, 1);
            EXPECT_EQ(r.line.data, "*CODE39*");
            ASSERT_FALSE(r.left.empty());
            EXPECT_EQ(r.left, std::string(r.left.size(), 'A'));
            EXPECT_EQ(r.right, std::string(r.right.size(), 'A'));
        }
    }
}

// Code 39 at five and six pixels a module, blurred and noisy, its zone cut
// by the frame's left or right edge. A zone of its own 10 modules or more
// holds on either side as the centred symbol's zones do, and the symbol
// grades as the centred one; 9 modules, under the 9.5 a zone needs, fail
// on both sides; at either aperture.
TEST(EdgeQuietZone, Code39CutByEitherEdgeGradesAlike)
{
    qmtest::SymbolSpec spec;
    spec.symbology = BARCODE_CODE39;
    spec.data = "CODE39";
    const qmtest::Symbol symbol = qmtest::encodeSymbol(spec);
    for (double scale : {5.0, 6.0}) {
        qmtest::FrameSpec look = at_scale(scale);
        look.blurSigma = 0.7;
        look.noiseSigma = 1;
        look.noiseSeed = 106;
        for (int aperture : kApertures) {
            SCOPED_TRACE(std::to_string(scale) + " px a module, aperture " + std::to_string(aperture));
            const Reading centred = verify(place(symbol, 0, false, false, look), aperture);
            EXPECT_EQ(centred.line.data, "*CODE39*");
            ASSERT_FALSE(centred.left.empty());
            EXPECT_EQ(centred.left, std::string(centred.left.size(), 'A'));
            EXPECT_EQ(centred.right, centred.left);
            for (double offset : {9.0, 10.0, 10.25, 11.0}) {
                SCOPED_TRACE(std::to_string(offset) + " modules off the edge");
                const Reading left = verify(place(symbol, offset, false, false, look), aperture);
                const Reading right = verify(place(symbol, offset, true, false, look), aperture);
                EXPECT_EQ(left.line.data, "*CODE39*");
                EXPECT_EQ(right.line.data, "*CODE39*");
                const bool holds = offset >= 10;
                const std::string edgeSide = holds ? centred.left : std::string(centred.left.size(), 'F');
                EXPECT_EQ(left.left, edgeSide) << "left edge";
                EXPECT_EQ(right.right, edgeSide) << "right edge";
                if (holds) {
                    EXPECT_EQ(left.line.gradeWord, centred.line.gradeWord) << "left edge";
                    EXPECT_EQ(right.line.gradeWord, centred.line.gradeWord) << "right edge";
                }
            }
        }
    }
}

// A GS1-128 + CC-C 154 modules wide in the middle of the frame, x 62.5 to
// 1217.5: its linear part's last bar ends 78 px, about 10.4 modules, from
// the frame's right edge, where the lines, stopping an aperture's width
// inside the frame, see less than the 10 modules the zone needs. The zone
// runs to the lines' end and passes, as the left one does.
TEST(EdgeQuietZone, AGs1128WithCcCAcrossTheFrame)
{
    qmtest::SymbolSpec spec;
    spec.symbology = BARCODE_GS1_128_CC;
    spec.inputMode = GS1_MODE;
    spec.data = "[10]ABC123[21]XYZ";
    spec.primary = "[01]09501101530003";
    spec.option1 = 3;
    const qmtest::Symbol symbol = qmtest::encodeSymbol(spec);
    ASSERT_EQ(symbol.width, 154);
    const qmtest::Frame frame = place(symbol, 0, false);
    for (int aperture : kApertures) {
        SCOPED_TRACE(aperture);
        const Reading r = verify(frame, aperture, "--set PdfEnter=1");
        EXPECT_EQ(r.line.decoded, 1);
        EXPECT_EQ(r.line.code, 6);
        EXPECT_EQ(r.line.data, "\\x81010950110153000310ABC123\\x8121XYZ");
        ASSERT_FALSE(r.right.empty());
        EXPECT_EQ(r.left, std::string(r.left.size(), 'A'));
        EXPECT_EQ(r.right, std::string(r.right.size(), 'A'));
    }
}

// Upside down, with a dark bar a short zone beyond one end of the symbol (5
// modules; Codabar, found only between spaces wider than 7 narrow ones, 8):
// the side of the frame the bar stands on grades F beside its own width,
// that zone (or the zone plus one truncated in the retail codes, and a
// zone of a whole number of modules measures either side of it), the other
// side A beside its own wide zone: each side's grade and width are named by
// the side of the frame they lie on, as Code 128 names them.
struct ShortZoneCase {
    const char *name;
    int symbology;
    const char *data;
    int code;
    const char *expected;
    int zone;
};

class UpsideDownShortZones : public ::testing::TestWithParam<ShortZoneCase> {};

TEST_P(UpsideDownShortZones, EachSideKeepsItsGradeAndItsWidth)
{
    const ShortZoneCase &c = GetParam();
    qmtest::SymbolSpec spec;
    spec.symbology = c.symbology;
    spec.data = c.data;
    spec.quietZones = true;
    const qmtest::Symbol drawn = qmtest::encodeSymbol(spec);
    const auto [first, last] = bar_extent(drawn);
    for (bool barOnFrameLeft : {true, false}) {
        // Turned 180 degrees, the symbol's last bar lies on the frame's left.
        qmtest::Symbol symbol = drawn;
        qmtest::Shape bar;
        bar.x = barOnFrameLeft ? last + c.zone : first - c.zone - 2;
        bar.width = 2;
        bar.height = drawn.height;
        symbol.shapes.push_back(bar);
        qmtest::FrameSpec f;
        f.pixelsPerModule = 6;
        f.angleDeg = 180;
        f.blurSigma = 0.5;
        f.noiseSigma = 1;
        f.noiseSeed = 4;
        const qmtest::Frame frame = qmtest::renderFrame(symbol, f);
        for (int aperture : kApertures) {
            SCOPED_TRACE(std::string(barOnFrameLeft ? "bar on the frame's left" : "bar on the frame's right") +
                         ", aperture " + std::to_string(aperture));
            const Reading r = verify(frame, aperture);
            EXPECT_EQ(r.line.decoded, 1);
            EXPECT_EQ(r.line.code, c.code);
            EXPECT_EQ(r.line.data, c.expected);
            ASSERT_FALSE(r.leftRows.empty());
            const std::vector<SideRow> &shortSide = barOnFrameLeft ? r.leftRows : r.rightRows;
            const std::vector<SideRow> &wideSide = barOnFrameLeft ? r.rightRows : r.leftRows;
            ASSERT_EQ(shortSide.size(), wideSide.size());
            for (size_t k = 0; k < shortSide.size(); ++k) {
                SCOPED_TRACE("scan " + std::to_string(k + 1));
                EXPECT_EQ(shortSide[k].grade, 'F');
                EXPECT_GE(shortSide[k].width, c.zone);
                EXPECT_LE(shortSide[k].width, c.zone + 1);
                EXPECT_EQ(wideSide[k].grade, 'A');
                EXPECT_GT(wideSide[k].width, 10);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Families, UpsideDownShortZones,
    ::testing::Values(ShortZoneCase{"Code39", BARCODE_CODE39, "QZTEST", 5, "*QZTEST*", 5},
                      ShortZoneCase{"Ean13", BARCODE_EANX, "590123412345", 4, "5901234123457", 5},
                      ShortZoneCase{"UpcA", BARCODE_UPCA, "01234567890", 1, "012345678905", 5},
                      ShortZoneCase{"Codabar", BARCODE_CODABAR, "A1234B", 8, "a1234b", 8}),
    [](const ::testing::TestParamInfo<ShortZoneCase> &info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Families, EdgeQuietZones,
    ::testing::Values(EdgeCase{"Code128", BARCODE_CODE128, DATA_MODE, "Hello128", 6, "Hello128", false, 5},
                      EdgeCase{"Gs1128", BARCODE_GS1_128, GS1_MODE, "[01]09501101530003", 6,
                               "\\x810109501101530003", false, 5},
                      EdgeCase{"Code93", BARCODE_CODE93, DATA_MODE, "CODE93TEST", 9, "CODE93TEST", false, 7},
                      EdgeCase{"Itf", BARCODE_C25INTER, DATA_MODE, "1234567890", 7, "1234567890", false, 7},
                      EdgeCase{"Ean13", BARCODE_EANX, DATA_MODE, "590123412345", 4, "5901234123457", false, 5},
                      EdgeCase{"UpcA", BARCODE_UPCA, DATA_MODE, "01234567890", 1, "012345678905", false, 5},
                      EdgeCase{"Code39", BARCODE_CODE39, DATA_MODE, "CODE39", 5, "*CODE39*", true, 5}),
    [](const ::testing::TestParamInfo<EdgeCase> &info) { return std::string(info.param.name); });

}  // namespace
