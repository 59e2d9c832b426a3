// qmverify on clean linear symbols near the frame's left or right edge. The
// verifier's lines stop an aperture's width inside the frame, so a quiet
// zone that runs off the frame is either seen whole by the lines or cut
// short where they end: either way it grades as the same symbol's zone
// grades in the middle of the frame, on the left as on the right, at the
// device's aperture and at the automatic one. Code 39 lets a zone cut short
// pass only within about a module of the line's end and needs 9.5 modules
// otherwise: 9.5 modules or less off either edge, its zone fails there, on
// both sides alike. Code 93 and Interleaved 2 of 5 find a symbol only
// between light spaces wider than six of its narrow spaces: with the
// aperture's inset they read from 7 modules off an edge, and nearer they
// read nothing or the right data.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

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

// The quiet-zone grades of every graded scan, in scan order, from the XML
// report's scan tables.
struct Reading {
    qmtest::Line line;
    std::string left;
    std::string right;
};

std::string scan_grades(const std::string &xml, const std::string &name)
{
    const std::string label = "<Name>" + name + "</Name>";
    std::string grades;
    for (size_t at = xml.find(label); at != std::string::npos; at = xml.find(label, at + 1)) {
        const size_t grade = xml.find("<Grade>", at);
        if (grade == std::string::npos)
            break;
        grades += xml[grade + 7];
    }
    return grades;
}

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
    return {qmtest::parse(r.out), scan_grades(xml, "LEFT QZ"), scan_grades(xml, "RIGHT QZ")};
}

// The symbol drawn with its outermost bar `offset` modules from the frame's
// left edge, or from its right edge; without an offset, in the middle.
qmtest::Frame place(const qmtest::Symbol &symbol, double offset, bool right)
{
    double first = symbol.width;
    double last = 0;
    for (const qmtest::Shape &s : symbol.shapes) {
        if (s.light)
            continue;
        first = std::min(first, s.x);
        last = std::max(last, s.x + s.width);
    }
    qmtest::FrameSpec f;
    f.pixelsPerModule = kPixelsPerModule;
    if (offset > 0) {
        const double half = symbol.width / 2;
        f.centreX = right ? f.width - (offset + last - half) * kPixelsPerModule
                          : (offset - first + half) * kPixelsPerModule;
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
            // by Code 39's rule; at 10 modules Code 39's line sees about half
            // a module less than 10 against the 9.5 it needs, and where the
            // line's samples start and end within their pixels decides.
            const size_t scans = centred[a].left.size();
            if (!c.code39 || offset > 10) {
                EXPECT_EQ(left.left, centred[a].left) << "left edge";
                EXPECT_EQ(right.right, centred[a].right) << "right edge";
            } else if (offset < 10) {
                EXPECT_EQ(left.left, std::string(scans, 'F')) << "left edge";
                EXPECT_EQ(right.right, std::string(scans, 'F')) << "right edge";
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
