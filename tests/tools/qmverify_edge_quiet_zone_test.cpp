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
// data. Wherever a zone lies, the width the reports show says what its
// grade says: a zone that passes shows at least the width its symbology
// asks for, one that fails less, in every scan's row and in the minimum
// quiet zone of the XML report and of the printed report alike.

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

// The quiet zones a symbology asks for on the frame's left and right of the
// symbol, in the units its report shows: modules (narrow elements for
// Interleaved 2 of 5, Codabar and Code 93). EAN-13 asks for 11 modules
// before its first bar and 7 after its last, UPC-A 9 on either side, the
// others 10.
struct Zones {
    int left;
    int right;
};

constexpr Zones kTenModules = {10, 10};

struct EdgeCase {
    const char *name;
    int symbology;
    int inputMode;
    const char *data;
    int code;
    const char *expected;
    Zones zones;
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

// A minimum quiet zone as a report shows it: its value (">15", in the XML
// "&gt;15", read as 16) and its grade letter.
struct Shown {
    int width = -1;
    char grade = '?';
};

int shown_width(const std::string &value)
{
    return value == ">15" || value == "&gt;15" ? 16 : std::atoi(value.c_str());
}

// The XML report's "Minimum Quiet Zone (MinQZ)" row.
Shown xml_min_quiet_zone(const std::string &xml)
{
    const size_t row = xml.find("<Name>Minimum Quiet Zone (MinQZ)</Name>");
    if (row == std::string::npos)
        return {};
    const size_t value = xml.find("<Value>", row);
    const size_t grade = xml.find("<Grade>", row);
    if (value == std::string::npos || grade == std::string::npos)
        return {};
    return {shown_width(xml.substr(value + 7, xml.find('<', value + 7) - value - 7)), xml[grade + 7]};
}

// The printed report's "9.MinQZ:" line: the value, then the grade letter.
Shown printed_min_quiet_zone(const std::string &print)
{
    const size_t line = print.find("9.MinQZ:");
    if (line == std::string::npos)
        return {};
    char value[8] = {};
    char grade = '?';
    if (std::sscanf(print.c_str() + line + 8, "%7s %c", value, &grade) != 2)
        return {};
    return {shown_width(value), grade};
}

struct Reading {
    qmtest::Line line;
    std::string left;
    std::string right;
    std::vector<SideRow> leftRows;
    std::vector<SideRow> rightRows;
    // Each scan's decode grade: A decoded, F not.
    std::string decodes;
    Shown xmlMinimum;
    Shown printedMinimum;
};

// A zone of `width` graded `grade` says what its grade says where one that
// passes shows at least the `full` width asked for and one that fails less.
void expect_width_as_graded(int width, char grade, int full, const std::string &what)
{
    if (grade == 'A') {
        EXPECT_GE(width, full) << what << " passes";
    } else if (grade == 'F') {
        EXPECT_LT(width, full) << what << " fails";
    }
}

// Every scan's left and right zone and the minimum quiet zone show widths
// that say what their grades say, and the printed report shows the XML
// report's minimum. The minimum is the smaller side's: passing, it is at
// least the smaller of the widths asked for; failing, less than the larger.
void expect_shown_as_graded(const Reading &r, Zones zones)
{
    for (size_t k = 0; k < r.leftRows.size(); ++k)
        expect_width_as_graded(r.leftRows[k].width, r.leftRows[k].grade, zones.left,
                               "scan " + std::to_string(k + 1) + "'s left zone");
    for (size_t k = 0; k < r.rightRows.size(); ++k)
        expect_width_as_graded(r.rightRows[k].width, r.rightRows[k].grade, zones.right,
                               "scan " + std::to_string(k + 1) + "'s right zone");
    if (r.line.decoded != 1)
        return;
    const Shown &m = r.xmlMinimum;
    ASSERT_NE(m.grade, '?') << "no minimum quiet zone in the XML report";
    if (m.grade == 'A') {
        EXPECT_GE(m.width, std::min(zones.left, zones.right)) << "the minimum quiet zone passes";
    } else if (m.grade == 'F') {
        EXPECT_LT(m.width, std::max(zones.left, zones.right)) << "the minimum quiet zone fails";
    }
    EXPECT_EQ(r.printedMinimum.width, m.width) << "printed report";
    EXPECT_EQ(r.printedMinimum.grade, m.grade) << "printed report";
}

Reading verify(const qmtest::Frame &frame, int aperture, Zones zones, const std::string &options = "")
{
    qmtest::TempDir dir;
    qmtest::writePgm(frame, dir.file("frame.pgm"));
    const qmtest::ToolRun r = qmtest::run_verifier("--set ImageAperture=" + std::to_string(aperture) +
                                                       " --set PrintAve=1 " + options + " " + dir.file("frame.pgm") +
                                                       " " + dir.file("work"),
                                                   dir);
    EXPECT_LE(r.status, 1) << r.err;
    qmtest::expect_one_line(r.out);
    // A composite's component follows its linear part in the report, with
    // scan rows of its own.
    std::string xml = qmtest::readFile(dir.file("work") + "/report.xml");
    xml = xml.substr(0, xml.find("<SymbologyType>CC"));
    const std::vector<SideRow> left = side_rows(xml, "LEFT QZ");
    const std::vector<SideRow> right = side_rows(xml, "RIGHT QZ");
    const Reading reading{qmtest::parse(r.out),
                          grades(left),
                          grades(right),
                          left,
                          right,
                          grades(side_rows(xml, "DECODE")),
                          xml_min_quiet_zone(xml),
                          printed_min_quiet_zone(qmtest::readFile(dir.file("work") + "/print.txt"))};
    expect_shown_as_graded(reading, zones);
    return reading;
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

// Six pixels a module, blurred by half a pixel, a little noise.
qmtest::FrameSpec soft_look(double angleDeg)
{
    qmtest::FrameSpec f = at_scale(6);
    f.angleDeg = angleDeg;
    f.blurSigma = 0.5;
    f.noiseSigma = 1;
    f.noiseSeed = 4;
    return f;
}

// The symbol with a dark bar two modules wide and as tall as the symbol
// from `x` modules, the symbol's extent reaching to take it in.
qmtest::Symbol with_bar(qmtest::Symbol symbol, double x)
{
    qmtest::Shape bar;
    bar.x = x;
    bar.width = 2;
    bar.height = symbol.height;
    symbol.shapes.push_back(bar);
    symbol.width = std::max(symbol.width, bar.x + bar.width);
    return symbol;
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
        centred[a] = verify(middle, kApertures[a], c.zones);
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
            const Reading left = verify(nearLeft, kApertures[a], c.zones);
            const Reading right = verify(nearRight, kApertures[a], c.zones);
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
            const Reading r = verify(frame, aperture, kTenModules, "--set Camera=5");
            EXPECT_EQ(r.line.decoded, 1);
            EXPECT_EQ(r.line.data, "*CODE39*");
            ASSERT_FALSE(r.left.empty());
            EXPECT_EQ(r.left, std::string(r.left.size(), 'A'));
            EXPECT_EQ(r.right, std::string(r.right.size(), 'A'));
        }
    }
}

// Code 39 at five and six pixels a module, its zone cut by the frame's left
// or right edge: clean, 9, 9.5, 9.75, 10 and 10.5 modules from its bars;
// blurred and noisy, 9, 10, 10.25 and 11. A zone of its own 10 modules or
// more holds on either side as the centred symbol's zones do, and the
// symbol grades as the centred one; 9 and 9.5 modules, under the 9.75 a
// zone the edge cuts needs, fail on both sides; 9.75, on that limit, passes
// or fails; at either aperture. Every zone shows 10 modules or more where
// it passes and 9 or less where it fails.
TEST(EdgeQuietZone, Code39CutByEitherEdgeGradesAlike)
{
    qmtest::SymbolSpec spec;
    spec.symbology = BARCODE_CODE39;
    spec.data = "CODE39";
    const qmtest::Symbol symbol = qmtest::encodeSymbol(spec);
    for (bool blurred : {false, true}) {
        for (double scale : {5.0, 6.0}) {
            qmtest::FrameSpec look = at_scale(scale);
            if (blurred) {
                look.blurSigma = 0.7;
                look.noiseSigma = 1;
                look.noiseSeed = 106;
            }
            for (int aperture : kApertures) {
                SCOPED_TRACE(std::string(blurred ? "blurred, " : "clean, ") + std::to_string(scale) +
                             " px a module, aperture " + std::to_string(aperture));
                const Reading centred = verify(place(symbol, 0, false, false, look), aperture, kTenModules);
                EXPECT_EQ(centred.line.data, "*CODE39*");
                ASSERT_FALSE(centred.left.empty());
                EXPECT_EQ(centred.left, std::string(centred.left.size(), 'A'));
                EXPECT_EQ(centred.right, centred.left);
                const std::vector<double> offsets = blurred ? std::vector<double>{9, 10, 10.25, 11}
                                                            : std::vector<double>{9, 9.5, 9.75, 10, 10.5};
                for (double offset : offsets) {
                    SCOPED_TRACE(std::to_string(offset) + " modules off the edge");
                    const Reading left = verify(place(symbol, offset, false, false, look), aperture, kTenModules);
                    const Reading right = verify(place(symbol, offset, true, false, look), aperture, kTenModules);
                    EXPECT_EQ(left.line.data, "*CODE39*");
                    EXPECT_EQ(right.line.data, "*CODE39*");
                    if (offset == 9.75)
                        continue;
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
        const Reading r = verify(frame, aperture, kTenModules, "--set PdfEnter=1");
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
    // Before the symbol's first bar and after its last.
    Zones zones;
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
        const qmtest::Frame frame =
            qmtest::renderFrame(with_bar(drawn, barOnFrameLeft ? last + c.zone : first - c.zone - 2), soft_look(180));
        for (int aperture : kApertures) {
            SCOPED_TRACE(std::string(barOnFrameLeft ? "bar on the frame's left" : "bar on the frame's right") +
                         ", aperture " + std::to_string(aperture));
            const Reading r = verify(frame, aperture, {c.zones.right, c.zones.left});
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

// Upright at 6 pixels a module, blurred and noisy, with a right zone near
// the width its grade asks for: ended by a dark bar 2 modules wide, or by
// the frame's right edge. Code 128 asks for more than 10 modules, EAN-13 for
// more than 6.2 of the 7 after its last bar (31/35 of a character), and
// Interleaved 2 of 5 for more than 9.5 narrow elements and Codabar for 10
// of its narrowest spaces, both narrow elements a module wide here. A zone
// the frame's edge cuts within that width passes: the frame holds all of
// it there is. The zone's grade follows from what was drawn in every scan
// that decoded; in every scan, the zone shows its symbology's width or
// more where it passes and less where it fails.
struct LimitCase {
    const char *name;
    int symbology;
    const char *data;
    int code;
    const char *expected;
    Zones zones;
    // The zone runs to the frame's edge; else a bar ends it.
    bool frameEdge;
    // Modules from the last bar to the dark bar or to the frame's edge.
    double zone;
    char grade;
};

class ZonesNearTheirLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(ZonesNearTheirLimits, ShowTheWidthTheirGradeSays)
{
    const LimitCase &c = GetParam();
    qmtest::SymbolSpec spec;
    spec.symbology = c.symbology;
    spec.data = c.data;
    const qmtest::Symbol symbol = qmtest::encodeSymbol(spec);
    const qmtest::Frame frame = c.frameEdge ? place(symbol, c.zone, true, false, soft_look(0))
                                            : qmtest::renderFrame(with_bar(symbol, bar_extent(symbol).second + c.zone),
                                                                  soft_look(0));
    for (int aperture : kApertures) {
        SCOPED_TRACE("aperture " + std::to_string(aperture));
        const Reading r = verify(frame, aperture, c.zones);
        EXPECT_EQ(r.line.decoded, 1);
        EXPECT_EQ(r.line.code, c.code);
        EXPECT_EQ(r.line.data, c.expected);
        ASSERT_FALSE(r.rightRows.empty());
        ASSERT_EQ(r.decodes.size(), r.rightRows.size());
        for (size_t k = 0; k < r.decodes.size(); ++k) {
            if (r.decodes[k] != 'A')
                continue;
            SCOPED_TRACE("scan " + std::to_string(k + 1));
            EXPECT_EQ(r.leftRows[k].grade, 'A');
            EXPECT_EQ(r.rightRows[k].grade, c.grade);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Families, ZonesNearTheirLimits,
    ::testing::Values(
        LimitCase{"Code128Bar9_5", BARCODE_CODE128, "Hello128", 6, "Hello128", kTenModules, false, 9.5, 'F'},
        LimitCase{"Code128Bar10_5", BARCODE_CODE128, "Hello128", 6, "Hello128", kTenModules, false, 10.5, 'A'},
        LimitCase{"Ean13Bar6", BARCODE_EANX, "590123412345", 4, "5901234123457", {11, 7}, false, 6, 'F'},
        LimitCase{"Ean13Bar7", BARCODE_EANX, "590123412345", 4, "5901234123457", {11, 7}, false, 7, 'A'},
        LimitCase{"ItfBar9", BARCODE_C25INTER, "1234567890", 7, "1234567890", kTenModules, false, 9, 'F'},
        LimitCase{"ItfBar11", BARCODE_C25INTER, "1234567890", 7, "1234567890", kTenModules, false, 11, 'A'},
        LimitCase{"CodabarBar9", BARCODE_CODABAR, "A1234B", 8, "a1234b", kTenModules, false, 9, 'F'},
        LimitCase{"CodabarBar11", BARCODE_CODABAR, "A1234B", 8, "a1234b", kTenModules, false, 11, 'A'},
        LimitCase{"CodabarEdge9", BARCODE_CODABAR, "A1234B", 8, "a1234b", kTenModules, true, 9, 'A'}),
    [](const ::testing::TestParamInfo<LimitCase> &info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Families, UpsideDownShortZones,
    ::testing::Values(ShortZoneCase{"Code39", BARCODE_CODE39, "QZTEST", 5, "*QZTEST*", 5, kTenModules},
                      ShortZoneCase{"Ean13", BARCODE_EANX, "590123412345", 4, "5901234123457", 5, {11, 7}},
                      ShortZoneCase{"UpcA", BARCODE_UPCA, "01234567890", 1, "012345678905", 5, {9, 9}},
                      ShortZoneCase{"Codabar", BARCODE_CODABAR, "A1234B", 8, "a1234b", 8, kTenModules}),
    [](const ::testing::TestParamInfo<ShortZoneCase> &info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Families, EdgeQuietZones,
    ::testing::Values(
        EdgeCase{"Code128", BARCODE_CODE128, DATA_MODE, "Hello128", 6, "Hello128", kTenModules, false, 5},
        EdgeCase{"Gs1128", BARCODE_GS1_128, GS1_MODE, "[01]09501101530003", 6, "\\x810109501101530003",
                 kTenModules, false, 5},
        EdgeCase{"Code93", BARCODE_CODE93, DATA_MODE, "CODE93TEST", 9, "CODE93TEST", kTenModules, false, 7},
        EdgeCase{"Itf", BARCODE_C25INTER, DATA_MODE, "1234567890", 7, "1234567890", kTenModules, false, 7},
        EdgeCase{"Ean13", BARCODE_EANX, DATA_MODE, "590123412345", 4, "5901234123457", {11, 7}, false, 5},
        EdgeCase{"UpcA", BARCODE_UPCA, DATA_MODE, "01234567890", 1, "012345678905", {9, 9}, false, 5},
        EdgeCase{"Code39", BARCODE_CODE39, DATA_MODE, "CODE39", 5, "*CODE39*", kTenModules, true, 5}),
    [](const ::testing::TestParamInfo<EdgeCase> &info) { return std::string(info.param.name); });

}  // namespace
