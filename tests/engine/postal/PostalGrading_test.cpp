// Postal grading: the acceptance bands and outline helpers on hand-worked
// values, and whole runs on 2048 x 1536 frames drawn at 2 mils a pixel
// whose grades follow the defect drawn.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/postal/PostalExceptions.h"
#include "engine/postal/PostalGrading.h"
#include "engine/postal/PostalReport.h"
#include "engine/postal/PostalVerify.h"
#include "engine/xmlreport/ReportElements.h"
#include "engine/xmlreport/XmlWriter.h"
#include "tests/engine/datamatrix/DmxFixture.h"
#include "tests/engine/postal/DrawHooks.h"
#include "tests/support/RenderCommand.h"
#include "tests/support/TempDir.h"

namespace {

using namespace postal;

TEST(PostalAcceptance, BandsOnBothSidesAndOneSided)
{
    // A measured value and the band it must fall in.
    struct Case {
        float v;
        PostNetAcceptanceValue expected;
    };
    // The bar width bands: pass 15 to 25, good 8.7 to 33.3, warn 5.8 to 37.9.
    const Case width[] = {{15, PASS},   {20, PASS},  {25, PASS},   {25.1f, GOOD}, {33.3f, GOOD},
                          {33.4f, WARN}, {37.9f, WARN}, {38, FAIL},  {14.9f, GOOD}, {8.7f, GOOD},
                          {8.6f, WARN},  {5.8f, WARN},  {5.7f, FAIL}, {0, FAIL},
                          {std::numeric_limits<float>::quiet_NaN(), FAIL}};
    for (const Case &c : width)
        EXPECT_EQ(CheckAcceptance(c.v, 15, 25, 8.7f, 33.3f, 5.8f, 37.9f), c.expected) << c.v;
    // A two-state long bar of 96 mils lies below goodLow 97.5, above warnLow 90.7.
    EXPECT_EQ(CheckAcceptance(96, 115, 135, 97.5f, 150, 90.7f, 179.4f), WARN);

    // With all three thresholds at 2667 the good and warn bands are empty. A value passes from
    // 2667 up and fails below it, as 2666.9 does; 2667 is the inside-length limit the pitch-39
    // frame run fails against.
    const Case minimum[] = {{2667, PASS}, {2666.9f, FAIL}, {3000, PASS}};
    for (const Case &c : minimum)
        EXPECT_EQ(CheckAcceptanceMin(c.v, 2667, 2667, 2667), c.expected) << c.v;
    // Each threshold is an inclusive lower bound: 10 and above pass, 9 up to 10 is good, 8 up to 9
    // warns, and 7.9 fails.
    const Case graded[] = {{10, PASS}, {9, GOOD}, {8, WARN}, {7.9f, FAIL}};
    for (const Case &c : graded)
        EXPECT_EQ(CheckAcceptanceMin(c.v, 10, 9, 8), c.expected) << c.v;
    // Angles are compared in whole degrees: 5 passes, 6 warns, 7 fails.
    const Case angle[] = {{5, PASS}, {6, WARN}, {7, FAIL}, {0, PASS}};
    // CheckAcceptanceMax uses upper bounds in the same order. Pass and good share 5 here, so no
    // angle can grade GOOD; 0, no tilt at all, passes.
    for (const Case &c : angle)
        EXPECT_EQ(CheckAcceptanceMax(c.v, 5, 5, 6), c.expected) << c.v;
    // One limit for all three bands: up to 3225 passes, and anything above it fails.
    const Case length[] = {{3225, PASS}, {3225.1f, FAIL}};
    for (const Case &c : length)
        EXPECT_EQ(CheckAcceptanceMax(c.v, 3225, 3225, 3225), c.expected) << c.v;
}

// The enum values 0, 2, 3 and 4 map to their words and display colours, with GOOD and PASS sharing
// one colour. Value 1 and the out-of-range 7 both come back as UNKNOWN with the same colour.
TEST(PostalAcceptance, WordsAndColours)
{
    struct Case {
        int value;
        const char *word;
        int colour;
    };
    const Case cases[] = {{0, "FAIL", 4}, {1, "UNKNOWN", 5}, {2, "WARN", 14},
                          {3, "GOOD", 2}, {4, "PASS", 2},    {7, "UNKNOWN", 5}};
    for (const Case &c : cases) {
        // The cast from int lets the table feed 7, for which no grade is named.
        const auto v = static_cast<PostNetAcceptanceValue>(c.value);
        EXPECT_EQ(ConvertAccpetanceToString(v), c.word) << c.value;
        EXPECT_EQ(GetColorFromAcceptance(v), c.colour) << c.value;
    }
}

// Adds nothing of its own: the geometry tests take DmxTest's setup and teardown and set the mil
// factor through op_settings1.
class PostalGeometry : public dmxtest::DmxTest {};

// Builds an axis-aligned Border with x as the column and y as the row, rows growing downward (top
// < bottom). The left side runs bottom to top, the top left to right, the right top to bottom and
// the bottom right to left; the ends checked in the next test follow that order.
Border rectangle(float left, float top, float right, float bottom)
{
    return MergeSegments({{left, bottom}, {left, top}}, {{left, top}, {right, top}},
                         {{right, top}, {right, bottom}}, {{right, bottom}, {left, bottom}});
}

TEST_F(PostalGeometry, ExtendBorderMovesEverySideOutward)
{
    op_settings1.SetMilFactor(520);  // one mil a pixel
    // The left and right sides move out by the first distance and the top and bottom by the
    // second, both in mils. At one mil a pixel: left 10 - 125 = -115, right 110 + 125 = 235, top
    // 20 - 28 = -8, bottom 70 + 28 = 98.
    const Border b = ExtendBorder(rectangle(10, 20, 110, 70), 125, 28);
    // Pairs of an extended end and its expected position. A corner shared by two sides, such as
    // bottom-left at (-115, 98), must come out the same on both.
    const Point expected[][2] = {{b.top.start, {-115, -8}},  {b.top.end, {235, -8}},
                                 {b.bottom.start, {235, 98}}, {b.bottom.end, {-115, 98}},
                                 {b.left.start, {-115, 98}},  {b.right.end, {235, 98}}};
    for (const auto &e : expected) {
        EXPECT_NEAR(e[0].x, e[1].x, 1e-3);
        EXPECT_NEAR(e[0].y, e[1].y, 1e-3);
    }
    // At 2 mils a pixel the sides move half as many pixels.
    op_settings1.SetMilFactor(1040);
    // MilFactor 1040 halves the pixels per mil, so 125 mils become 62.5 pixels and 28 become 14.
    // The top-left corner goes to (10 - 62.5, 20 - 14).
    const Border half = ExtendBorder(rectangle(10, 20, 110, 70), 125, 28);
    EXPECT_NEAR(half.top.start.x, 10 - 62.5f, 1e-3);
    EXPECT_NEAR(half.top.start.y, 20 - 14, 1e-3);
}

// isInside leaves out the border itself. Row 20 (top), row 70 (bottom), column 10 (left) and
// column 110 (right) are outside, while one pixel in from each (21, 69, 11 and 109) is inside. The
// row is checked against y and the column against x.
TEST_F(PostalGeometry, InsideIsStrictlyWithinEverySide)
{
    const Border b = rectangle(10, 20, 110, 70);
    struct Case {
        int row, column;
        bool inside;
    };
    const Case cases[] = {{20, 50, false}, {21, 50, true},   {69, 50, true},  {70, 50, false},
                          {40, 10, false}, {40, 11, true},   {40, 109, true}, {40, 110, false},
                          {19, 50, false}, {40, 200, false}, {21, 11, true}};
    for (const Case &c : cases)
        EXPECT_EQ(isInside(c.row, c.column, b), c.inside) << c.row << "," << c.column;
}

// For collinear sides intersectionOf gives the midpoint of the facing ends (10,0) and (12,0), so x
// = 11. GetSemgmentBetween cuts the line y = 5 where it crosses the vertical lines x = 10 and x =
// 30, which leaves the piece ending at (30,5).
TEST_F(PostalGeometry, ParallelSidesMeetHalfwayBetweenTheirNearestEnds)
{
    // Two sides along one line: their corner is where the two ends touch.
    const Point p = intersectionOf({{0, 0}, {10, 0}}, {{12, 0}, {30, 0}});
    EXPECT_NEAR(p.x, 11, 1e-4);
    EXPECT_NEAR(p.y, 0, 1e-4);
    const Segment between = GetSemgmentBetween({{0, 5}, {40, 5}}, {{10, 0}, {10, 9}}, {{30, 0}, {30, 9}});
    EXPECT_NEAR(between.start.x, 10, 1e-4);
    EXPECT_NEAR(between.end.x, 30, 1e-4);
    EXPECT_NEAR(between.end.y, 5, 1e-4);
}

TEST_F(PostalGeometry, PointLineDistanceAtSubPixelPrecision)
{
    op_settings1.SetMilFactor(1040);
    // The line x = 10.5 and a point at x = 30.75: 20.25 pixels, 40.5 mils;
    // whole pixels would give 40.
    const Point a{10.5f, 0.7f}, b{10.5f, 40.9f}, p{30.75f, 5.5f};
    EXPECT_FLOAT_EQ(calcPointLineDistInMils(&p, &a, &b), 40.5f);
    const Point c{0, 0}, d{3, 4};
    EXPECT_FLOAT_EQ(calcDistInMils(&c, &d), 10.0f);
}

// ClearZoneMarks is a rows x columns grid placed at image row top and column left, and at(row,
// column) takes image coordinates. The zero frame and column 700 split it into two parts. The left
// part holds 1198 x 699 = 837,402 cells, all of which the fill must reach without recursion, while
// the right part keeps its 1s.
TEST(PostalFloodFill, FillsTheConnectedMarksWithoutRecursion)
{
    ClearZoneMarks m;
    m.top = 5;
    m.left = 7;
    m.rows = 1200;
    m.columns = 1500;
    m.marks.assign(size_t(m.rows) * m.columns, 1);
    // The outer rows and columns stay 0; an unmarked column splits the rest.
    for (unsigned r = 0; r < m.rows; ++r)
        for (unsigned c = 0; c < m.columns; ++c)
            if (r == 0 || c == 0 || r == m.rows - 1 || c == m.columns - 1 || c == 700)
                m.marks[r * m.columns + c] = 0;
    // The seed is marked 2 before the fill; it sits at local row 595, column 293, left of the
    // split.
    m.at(600, 300) = 2;
    FloodFill(600, 300, m);
    // at(6, 8) is local (1, 1), the first cell inside the zero frame. at(1203, 706) is local
    // (1198, 699), the last cell left of column 700. Both end as 3, while at(1203, 708) lies right
    // of the split and stays 1, and at(5, 8) is on the frame and stays 0.
    EXPECT_EQ(m.at(6, 8), 3);
    EXPECT_EQ(m.at(1203, 706), 3);
    EXPECT_EQ(m.at(1203, 708), 1);
    EXPECT_EQ(m.at(5, 8), 0);
}

// Whole runs on 2048 x 1536 frames at 2 mils a pixel (MilFactor 1040),
// black level 0 and white level 255.
class PostalFrame : public dmxtest::DmxTest {
protected:
    // Saves the pixel-marking hook that Grade replaces and empties any marks left by an earlier
    // test.
    void SetUp() override
    {
        dmxtest::DmxTest::SetUp();
        savedPixel = pixelOnScreen;
        marked.clear();
    }
    // Puts the hook back and drops the last run's record, so no later test reads this run's grades
    // through postNetResults.
    void TearDown() override
    {
        pixelOnScreen = savedPixel;
        marked.clear();
        postal::postNetResults.reset();
        dmxtest::DmxTest::TearDown();
    }

    // Draws the symbol with the extra qmrender options and grades it; the
    // grades of the decoded run.
    const PostNetGrades &Grade(const std::string &symbology, const std::string &data,
                               const std::vector<std::string> &extra)
    {
        // Base options: symbology and data, drawn at 2 mils a pixel on a 2048 x 1536 frame. The
        // extra options are appended after them.
        std::vector<std::string> command{"-b", symbology, "-d", data, "--postal", "2", "--size", "2048x1536"};
        command.insert(command.end(), extra.begin(), extra.end());
        const qmtest::Frame frame = qmtest::renderCommand(qmtest::parseRenderCommand(command));
        // The image is made only on the first Grade of a test, so later calls in the same test
        // repaint that same 2048 x 1536 image.
        if (bmp == nullptr)
            StartImage(frame.width, frame.height);
        // Paint hands over row and column, while frame.at takes the column first.
        Paint([&](int r, int c) { return frame.at(c, r); });
        // MilFactor 1040 matches the 2 mils a pixel of the drawing; V0 0 and V1 255 are the black
        // and white levels.
        op_settings1.SetMilFactor(1040);
        op_settings1.SetV0(0);
        op_settings1.SetV1(255);
        bmp->SetActiveImage(0);
        bmp->InitBlurAperture();
        // record collects each pixel the run marks; the marks of a previous Grade call are cleared
        // first.
        pixelOnScreen = record;
        marked.clear();
        // Scans the whole frame; exactly one decoded symbol is expected.
        const int decoded = RunPostNet(bmp, 0, frame.height, 0, frame.width);
        EXPECT_EQ(decoded, 1) << data;
        // On a failed decode a static default record is returned, so the reference stays valid and
        // the expectations meet empty grades. Otherwise the reference points into postNetResults
        // and holds until the next Grade or TearDown.
        static const PostNetGrades none;
        return decoded == 1 ? postal::postNetResults->grades : none;
    }

    struct PostalImage {
        Image image;
    };
    // The grey plane the last run graded, with its threshold.
    PostalImage ImageOf() const
    {
        PostalImage v;
        v.image.grey = bmp->activeRows;
        v.image.imageHeight = unsigned(bmp->getheight());
        v.image.imageWidth = unsigned(bmp->getwidth());
        v.image.bottom = v.image.imageHeight;
        v.image.right = v.image.imageWidth;
        v.image.threshold = postal::postNetResults->threshold;
        return v;
    }

    struct Mark {
        int row, column, index;
    };
    // Static because record goes into the plain pixelOnScreen hook, which holds no fixture object;
    // that is why SetUp and TearDown clear it.
    static std::vector<Mark> marked;
    // One entry per marked pixel: its row, its column and the display index it was marked with.
    static void record(int row, int column, int index) { marked.push_back({row, column, index}); }
    PixelOnScreenFn savedPixel = nullptr;
};

std::vector<PostalFrame::Mark> PostalFrame::marked;

// The Intelligent Mail data of most runs; it draws as 65 bars.
const char *const kMail = "01234567094987654321-01234567891";

// Every acceptance of the record but the decode's, which the overall leaves out.
std::vector<PostNetAcceptanceValue> acceptances(const PostNetGrades &g)
{
    return {g.skewAcceptance,       g.barRotationAcceptance,   g.totalTiltAcceptance,
            g.barWidthAcceptance,   g.barHeightAcceptance,     g.spaceAcceptance,
            g.pitchAcceptance,      g.barContinuityAcceptance, g.clearZoneAcceptance,
            g.printReflectanceDifferenceAcceptance};
}

// Symbology 85 is Intelligent Mail, 40 PostNet and 90 KIX. Drawn at nominal sizes, each must pass
// every parameter and read forward (direction 0).
TEST_F(PostalFrame, NominalSymbolsPassEveryParameter)
{
    struct Case {
        const char *symbology, *data;
        float pitch;
        int bars;
        std::vector<std::string> options;
    };
    // Lengths at nominal sizes: 64 pitches of 45.8 mils inside, 2931.2, and
    // one bar more outside, 2951.2; only Intelligent Mail grades them. A KIX
    // has its own nominal heights, the middles of its bands: full bar 208
    // mils, tracker 50.
    const Case cases[] = {{"85", kMail, 45.8f, 65, {}},
                          {"40", "12345", 45.8f, 32, {}},
                          {"90", "2500GG30", 45.8f, 32, {"--postal-heights", "208,50"}}};
    for (const Case &c : cases) {
        const PostNetGrades &g = Grade(c.symbology, c.data, c.options);
        for (PostNetAcceptanceValue a : acceptances(g))
            EXPECT_EQ(a, PASS) << c.data;
        EXPECT_EQ(g.overallAcceptance, PASS) << c.data;
        EXPECT_EQ(g.decodeAcceptance, PASS) << c.data;
        EXPECT_EQ(g.direction, 0) << c.data;
        // The drawn pitch of 45.8 and bar width of 20 come back within 2 and 3 mils. A continuity
        // of at most 10 mils stays under the limit that the 14-mil hole case exceeds.
        EXPECT_NEAR(g.pitch, 45.8, 2) << c.data;
        EXPECT_NEAR(g.barWidth, 20, 3) << c.data;
        EXPECT_NEAR(g.skew, 0, 0.5) << c.data;
        EXPECT_LE(g.barContinuity, 10) << c.data;
        ASSERT_EQ(GetPnBarCount(), c.bars) << c.data;
        // The inside length spans bars - 1 pitches, and the outside length adds one bar width of
        // 20. For PostNet that is 31 x 45.8 = 1419.8 and 1439.8 mils.
        EXPECT_NEAR(g.insideLength, (c.bars - 1) * 45.8, 4) << c.data;
        EXPECT_NEAR(g.outsideLength, (c.bars - 1) * 45.8 + 20, 4) << c.data;
        // Only Intelligent Mail grades its lengths, so only its length acceptances are checked.
        if (std::string(c.symbology) == "85") {
            EXPECT_EQ(g.insideLengthAcceptance, PASS);
            EXPECT_EQ(g.outsideLengthAcceptance, PASS);
        }
        // No clear-zone defect, nothing marked.
        EXPECT_TRUE(marked.empty()) << c.data;
    }
}

// Each case draws one defect and names the acceptance it should move, along with the overall grade
// expected.
TEST_F(PostalFrame, GradesFollowTheDrawnDefect)
{
    using Field = PostNetAcceptanceValue PostNetGrades::*;
    struct Case {
        const char *what, *symbology;
        std::vector<std::string> options;
        // A pointer to the PostNetGrades member under test, read as g.*c.field.
        Field field;
        PostNetAcceptanceValue expected, overall;
    };
    const char *postnet = "12345";
    const Case cases[] = {
        // 29 mils lies in the good band above 25; the space, 16.8, passes.
        {"width 29", "85", {"--postal-bar", "29,45.8"}, &PostNetGrades::barWidthAcceptance, GOOD, GOOD},
        // Long bars of 106 mils: good from 97.5, pass from 115.
        {"long 106", "40", {"--postal-heights", "106,50"}, &PostNetGrades::barHeightAcceptance, GOOD, GOOD},
        // A light run of 14 mils on a bar's centre line: more than 10.
        {"hole 14", "85", {"--postal-hole", "30,14"}, &PostNetGrades::barContinuityAcceptance, FAIL, FAIL},
        // Pitch 39 is good (36 to 41.6); Intelligent Mail's inside length,
        // 64 x 39 = 2496 mils, is below 2667 and fails the symbol.
        {"mail pitch 39", "85", {"--postal-bar", "20,39"}, &PostNetGrades::pitchAcceptance, GOOD, FAIL},
        {"postnet pitch 39", "40", {"--postal-bar", "20,39"}, &PostNetGrades::pitchAcceptance, GOOD, GOOD},
        // Skew counts in whole degrees: 3 passes, 9 fails; the bars turn
        // with the symbol, so the total tilt is the skew's and the overall
        // follows it.
        {"turned 3", "85", {"--angle", "3"}, &PostNetGrades::skewAcceptance, PASS, PASS},
        {"turned 9", "85", {"--angle", "9"}, &PostNetGrades::skewAcceptance, FAIL, FAIL},
        {"tilt 3", "85", {"--angle", "3"}, &PostNetGrades::totalTiltAcceptance, PASS, PASS},
        {"tilt 9", "85", {"--angle", "9"}, &PostNetGrades::totalTiltAcceptance, FAIL, FAIL},
        // A pure skew does not count: a PostNet turned 9 degrees fails on
        // its tilt alone.
        {"postnet turned 9", "40", {"--angle", "9"}, &PostNetGrades::totalTiltAcceptance, FAIL, FAIL},
        // Light 200 and bars 160: (200 - 160) / 200 = 20 %, below 30 %.
        {"prd 20", "85", {"--light", "200", "--dark", "160"},
         &PostNetGrades::printReflectanceDifferenceAcceptance, FAIL, FAIL},
    };
    for (const Case &c : cases) {
        // PostNet cases (40) draw "12345"; the others draw kMail.
        const PostNetGrades &g = Grade(c.symbology, std::string(c.symbology) == "40" ? postnet : kMail, c.options);
        EXPECT_EQ(g.*c.field, c.expected) << c.what;
        EXPECT_EQ(g.overallAcceptance, c.overall) << c.what;
        // The pitch case fails through the inside length, not the space: 39 - 20 = 19 mils passes.
        // For the PostNet pitch case the overall stays GOOD because PostNet lengths are not
        // graded.
        if (std::string(c.what) == "mail pitch 39") {
            EXPECT_NEAR(g.insideLength, 2496, 4);
            EXPECT_EQ(g.insideLengthAcceptance, FAIL);
            EXPECT_EQ(g.spaceAcceptance, PASS);
        }
        if (std::string(c.what) == "prd 20") {
            // 0.2 is the (200 - 160) / 200 of the case comment, within 0.02.
            EXPECT_NEAR(g.printReflectanceDifference, 0.2, 0.02);
        }
    }
}

TEST_F(PostalFrame, SkewOfSixAndAHalfDegreesWarns)
{
    // 6.5 degrees is 6 in whole degrees: WARN. The bars turn with the
    // symbol, so each bar's rotation against the symbol's axis is 0 and the
    // total tilt, skew plus rotation cut to whole degrees, is 6 too: WARN,
    // and the overall with it. Turned either way, every code.
    struct Case {
        const char *symbology, *data, *angle;
    };
    const Case cases[] = {{"85", kMail, "6.5"}, {"85", kMail, "-6.5"}, {"40", "12345", "6.5"},
                          {"40", "12345", "-6.5"}, {"90", "2500GG30", "6.5"}, {"90", "2500GG30", "-6.5"}};
    for (const Case &c : cases) {
        const std::string what = std::string(c.symbology) + " at " + c.angle;
        const PostNetGrades &g = Grade(c.symbology, c.data, {"--angle", c.angle});
        // The skew comes back as a magnitude: both +6.5 and -6.5 read near 6.5.
        EXPECT_NEAR(g.skew, 6.5, 0.1) << what;
        EXPECT_EQ(g.skewAcceptance, WARN) << what;
        EXPECT_EQ(g.barRotationAcceptance, PASS) << what;
        // Compared exactly, because cutting to whole degrees turns 6.5 into 6.
        EXPECT_EQ(g.totalTilt, 6) << what;
        EXPECT_EQ(g.totalTiltAcceptance, WARN) << what;
        EXPECT_EQ(g.overallAcceptance, WARN) << what;
        // The rotation of each bar, short trackers included, stays within
        // half a degree of the drawn 0.
        for (const auto &bar : postal::postNetResults->barCode->bars) {
            EXPECT_LT(bar->grading.rotation, 0.5f) << what << ", bar kind " << int(bar->type);
            // Each bar's own tilt acceptance is WARN too, matching the symbol's total tilt.
            EXPECT_EQ(bar->grading.tiltAcceptance, WARN) << what;
        }
    }
}

// A code turned 180 degrees reads backwards: the decode fails and direction is 1. Every geometric
// acceptance still passes, and so does the overall, which leaves out the decode.
TEST_F(PostalFrame, TurnedHalfRoundFailsTheDecodeOnlyAndKeepsTheGrade)
{
    for (const char *symbology : {"85", "40"}) {
        const PostNetGrades &g = Grade(symbology, std::string(symbology) == "40" ? "12345" : kMail, {"--angle", "180"});
        EXPECT_EQ(g.decodeAcceptance, FAIL) << symbology;
        EXPECT_EQ(g.direction, 1) << symbology;
        EXPECT_EQ(g.overallAcceptance, PASS) << symbology;
        for (PostNetAcceptanceValue a : acceptances(g))
            EXPECT_EQ(a, PASS) << symbology;
    }
}

TEST_F(PostalFrame, DarkSpotInTheQuietZoneWarnsAndIsMarkedYellow)
{
    // A disc of 5 mils softened by the camera: coverage near 0.44 at its
    // centre gives 220 - 200 x 0.44 = 132, 40 % of 220 below the light level.
    const std::vector<std::string> options{"--postal-spot", "5", "--blur", "1"};
    std::vector<std::string> command{"-b", "85", "-d", kMail, "--postal", "2", "--size", "2048x1536"};
    command.insert(command.end(), options.begin(), options.end());
    const qmtest::Frame frame = qmtest::renderCommand(qmtest::parseRenderCommand(command));
    // Finds the spot on the drawn frame itself, the darkest pixel among the first 275 columns of
    // every row, so the run's marks can be checked against its real position.
    int darkest = 255, row = 0, column = 0;
    for (int r = 0; r < frame.height; ++r)
        for (int c = 0; c < 275; ++c)
            if (frame.at(c, r) < darkest) {
                darkest = frame.at(c, r);
                row = r;
                column = c;
            }
    // 12 grey levels of slack allow for how the blur lands on the pixel grid.
    ASSERT_NEAR(darkest, 132, 12);  // the defect drawn

    const PostNetGrades &g = Grade("85", kMail, options);
    EXPECT_EQ(g.clearZoneAcceptance, WARN);
    // WARN with a clear-zone reflectance above 0.15.
    EXPECT_GT(g.clearZoneReflectance, 0.15);
    EXPECT_EQ(g.overallAcceptance, WARN);
    // Yellow is display index 7; the marks lie on the spot.
    ASSERT_FALSE(marked.empty());
    // Every mark carries index 7 and lies within 3 pixels of the darkest pixel in both row and
    // column, so only the spot is marked.
    for (const Mark &m : marked) {
        EXPECT_EQ(m.index, 7);
        EXPECT_LE(std::abs(m.row - row), 3);
        EXPECT_LE(std::abs(m.column - column), 3);
    }
}

TEST_F(PostalFrame, NoReflectanceToMeasureFailsWithoutDividingByZero)
{
    // V0 at the frame's light level: R - V0 is 0.
    Grade("85", kMail, {});
    // V0 is changed after the run, so the regrade sees the same bars and pixels with a black level
    // equal to the light level. The reflectance comes out as 0, which fails both the clear zone
    // and the overall.
    op_settings1.SetV0(220);
    // Reads the pixels still held in bmp and the threshold of the run.
    const PostalImage view = ImageOf();
    PostNetGrades g = GradePostNetSymbol(*postal::postNetResults->barCode, view.image, nullptr);
    EXPECT_EQ(g.clearZoneReflectance, 0);
    EXPECT_EQ(g.clearZoneAcceptance, FAIL);
    EXPECT_EQ(g.overallAcceptance, FAIL);

    // A symbol larger than a 40 x 40 image: the scan rectangle lies inside
    // the symbol border, no clear-zone pixel; every pixel black, S is 0.
    op_settings1.SetV0(0);
    // One mil a pixel, so the hand-placed coordinates below are in mils.
    op_settings1.SetMilFactor(520);
    PostNetBarCode code;
    code.type = TWO_STATE;
    // Six bars 45.8 apart from x = -100, each 20 wide; long ones start at row -100, short ones at
    // -25, and all reach row 150. They span x -100 to 149, so the 40 x 40 image lies wholly inside
    // the symbol.
    for (int i = 0; i < 6; ++i) {
        auto bar = std::make_unique<PostNetBar>();
        const float x = -100.0f + 45.8f * float(i);
        const float top = i % 2 == 0 ? -100.0f : -25.0f;
        bar->type = i % 2 == 0 ? LONGBAR : SHORTBAR;
        bar->topLeft = std::make_unique<Point>(Point{x, top});
        bar->topRight = std::make_unique<Point>(Point{x + 20, top});
        bar->bottomLeft = std::make_unique<Point>(Point{x, 150});
        bar->bottomRight = std::make_unique<Point>(Point{x + 20, 150});
        code.bars.push_back(std::move(bar));
    }
    // All 1600 pixels are 0, below the threshold of 100. rows points at each row of pixels, and
    // both vectors outlive the grading call.
    std::vector<unsigned char> pixels(40 * 40, 0);
    std::vector<unsigned char *> rows(40);
    for (int r = 0; r < 40; ++r)
        rows[size_t(r)] = &pixels[size_t(r) * 40];
    Image image;
    image.grey = rows.data();
    image.imageHeight = image.imageWidth = 40;
    image.bottom = image.right = 40;
    image.threshold = 100;
    g = GradePostNetSymbol(code, image, nullptr);
    EXPECT_EQ(g.clearZoneReflectance, 0);
    EXPECT_EQ(g.overallAcceptance, FAIL);
    EXPECT_EQ(g.clearZoneAcceptance, FAIL);
    // With bars and background alike at 0 there is no difference to measure, so PRD is 0 and
    // fails.
    EXPECT_EQ(g.printReflectanceDifference, 0);
    EXPECT_EQ(g.printReflectanceDifferenceAcceptance, FAIL);
}

// Four trackers give no ascender or full bar, so GradePostNetSymbol throws
// LinearRegressionException. The test expects the throw with a default Image that holds no pixels.
TEST_F(PostalGeometry, AFourStateCodeWithoutAKindOfBarHasNoLineToFit)
{
    // Trackers alone: no ascender or full bar for the first line. The
    // driver keeps the decode and fails it overall.
    PostNetBarCode code;
    code.type = FOUR_STATE;
    for (int i = 0; i < 4; ++i) {
        auto bar = std::make_unique<PostNetBar>();
        bar->type = TRACKER;
        const float x = 10.0f * float(i);
        bar->topLeft = std::make_unique<Point>(Point{x, 10});
        bar->topRight = std::make_unique<Point>(Point{x + 4, 10});
        bar->bottomLeft = std::make_unique<Point>(Point{x, 20});
        bar->bottomRight = std::make_unique<Point>(Point{x + 4, 20});
        code.bars.push_back(std::move(bar));
    }
    Image image;
    EXPECT_THROW(GradePostNetSymbol(code, image, nullptr), LinearRegressionException);
}

TEST_F(PostalFrame, LargeDarkAreaInTheQuietZoneIsFilledInPlace)
{
    // A dark block over most of the left quiet zone: one connected defect
    // of thousands of pixels, marked without recursion.
    std::vector<std::string> command{"-b", "85", "-d", kMail, "--postal", "2", "--size", "2048x1536"};
    const qmtest::Frame frame = qmtest::renderCommand(qmtest::parseRenderCommand(command));
    // The first column in the middle row darker than 120, which is the first bar's left edge; the
    // loop stops as soon as it is found.
    int firstDark = frame.width;
    for (int c = 0; c < frame.width && firstDark == frame.width; ++c)
        if (frame.at(c, frame.height / 2) < 120)
            firstDark = c;
    StartImage(frame.width, frame.height);
    // The block is 60 columns wide, from 90 to 30 pixels left of the first bar (180 to 60 mils),
    // and 79 rows tall around the middle row: 4740 pixels of grey 150. It is painted over a plain
    // render, so this test builds its image without Grade.
    Paint([&](int r, int c) {
        const bool block = c >= firstDark - 90 && c < firstDark - 30 && std::abs(r - frame.height / 2) < 40;
        return block ? 150 : frame.at(c, r);
    });
    op_settings1.SetMilFactor(1040);
    op_settings1.SetV0(0);
    op_settings1.SetV1(255);
    bmp->SetActiveImage(0);
    bmp->InitBlurAperture();
    // record collects the marks into the list SetUp emptied.
    pixelOnScreen = record;
    ASSERT_EQ(RunPostNet(bmp, 0, frame.height, 0, frame.width), 1);
    const PostNetGrades &g = postal::postNetResults->grades;
    EXPECT_EQ(g.clearZoneAcceptance, WARN);
    // More than 1000 of the block's 4740 pixels must be marked.
    EXPECT_GT(marked.size(), 1000u);
}

}  // namespace

namespace {

using postaltest::codeAreas;
using postaltest::drawnLines;
using postaltest::recordArea;
using postaltest::recordLine;

// Compares a display point with a row and column within a thousandth. MyFloatPoint carries the row
// in x and the column in y, as GetPnCorner and GetPnQZCorner return them.
bool same(const MyFloatPoint &p, float row, float column)
{
    return std::fabs(p.x - row) < 1e-3 && std::fabs(p.y - column) < 1e-3;
}

// Also swaps the two drawing hooks for the recorders. The saved hooks return in TearDown before
// PostalFrame's TearDown drops the results.
class PostalOverlay : public PostalFrame {
protected:
    void SetUp() override
    {
        PostalFrame::SetUp();
        savedLine = drawSegmentLine;
        savedArea = setCodeArea;
        drawnLines.clear();
        codeAreas.clear();
    }
    void TearDown() override
    {
        drawSegmentLine = savedLine;
        setCodeArea = savedArea;
        drawnLines.clear();
        codeAreas.clear();
        PostalFrame::TearDown();
    }
    DrawSegmentLineFn savedLine = nullptr;
    SetCodeAreaFn savedArea = nullptr;
};

// A record with no bar code: the getters report 0 bars and (0,0) for quiet-zone and bar corners,
// bar 0 included. DrawPnGrid then draws only the four quiet-zone sides and sets no code area.
TEST_F(PostalOverlay, WithoutABarCodeNothingButTheQuietZone)
{
    postal::postNetResults = std::make_unique<postal::PostNetResults>();
    EXPECT_EQ(GetPnBarCount(), 0);
    EXPECT_TRUE(same(GetPnQZCorner(1), 0, 0));
    EXPECT_TRUE(same(GetPnCorner(0, 1), 0, 0));
    drawSegmentLine = recordLine;
    setCodeArea = recordArea;
    DrawPnGrid();
    EXPECT_EQ(drawnLines.size(), 4u);
    EXPECT_TRUE(codeAreas.empty());
}

TEST_F(PostalOverlay, ColoursFollowEachBarsAcceptance)
{
    // PostNet long bars of 185 mils (above 179.4: FAIL) and 29 mils wide
    // (GOOD): green horizontal sides, red vertical ones; short bars of 50
    // pass their height.
    Grade("40", "12345", {"--postal-bar", "29,45.8", "--postal-heights", "185,50"});
    const PostNetBarCode &code = *postal::postNetResults->barCode;
    ASSERT_EQ(GetPnBarCount(), 32);
    int longBars = 0;
    for (int b = 0; b < 32; ++b) {
        const PostNetBar &bar = *code.bars[size_t(b)];
        EXPECT_EQ(GetPnBarWidthColor(b), COLOR_GREEN) << b;
        EXPECT_EQ(GetPnBarHeightColor(b), bar.type == LONGBAR ? COLOR_RED : COLOR_GREEN) << b;
        longBars += bar.type == LONGBAR;
        // Corner 1 is the bar's topLeft and corner 4 its bottomRight, each swapped into a row (x)
        // and column (y).
        EXPECT_TRUE(same(GetPnCorner(b, 1), bar.topLeft->y, bar.topLeft->x));
        EXPECT_TRUE(same(GetPnCorner(b, 4), bar.bottomRight->y, bar.bottomRight->x));
    }
    // Frame bars, and two long bars in each of the six digits.
    EXPECT_EQ(longBars, 14);
    // The space after a 29-mil bar at a 45.8 pitch: 16.8 mils, PASS.
    EXPECT_EQ(GetPnSpaceColor(0), COLOR_GREEN);
    // Bars run 0 to 31 and gaps 0 to 30; one past either end throws std::out_of_range.
    EXPECT_THROW(GetPnBarWidthColor(32), std::out_of_range);
    EXPECT_THROW(GetPnCenterLineSpacingPoint(31, true), std::out_of_range);

    drawSegmentLine = recordLine;
    setCodeArea = recordArea;
    DrawPnGrid();
    // The quiet-zone border, four sides per bar and a line per gap.
    ASSERT_EQ(drawnLines.size(), 4u + 32 * 4 + 31);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(drawnLines[i].colour, COLOR_MAGENTA);
    // The first border line runs from quiet-zone corner 1 to corner 3.
    const MyFloatPoint qzBottomLeft = GetPnQZCorner(1), qzTopLeft = GetPnQZCorner(3);
    EXPECT_FLOAT_EQ(drawnLines[0].row1, qzBottomLeft.x);
    EXPECT_FLOAT_EQ(drawnLines[0].row2, qzTopLeft.x);
    for (int b = 0; b < 32; ++b) {
        // After the border the lines come five per bar, its four sides then the gap after it, so
        // bar b starts at 4 + 5b. The last bar has no gap, which gives 4 + 32 x 4 + 31 = 163
        // lines.
        const size_t at = 4 + size_t(b) * 5;
        const PostNetBar &bar = *code.bars[size_t(b)];
        const int height = bar.type == LONGBAR ? COLOR_RED : COLOR_GREEN;
        EXPECT_EQ(drawnLines[at].colour, COLOR_GREEN) << b;
        EXPECT_EQ(drawnLines[at + 1].colour, height) << b;
        EXPECT_EQ(drawnLines[at + 2].colour, COLOR_GREEN) << b;
        EXPECT_EQ(drawnLines[at + 3].colour, height) << b;
        if (b < 31) {
            const MyFloatPoint from = GetPnCenterLineSpacingPoint(b, true);
            EXPECT_EQ(drawnLines[at + 4].colour, GetPnSpaceColor(b));
            EXPECT_FLOAT_EQ(drawnLines[at + 4].row1, from.x);
            EXPECT_FLOAT_EQ(drawnLines[at + 4].column1, from.y);
            // The gap line runs from this bar's right edge to the next one's left.
            EXPECT_NEAR(from.y, bar.topRight->x, 1.5);
            EXPECT_NEAR(GetPnCenterLineSpacingPoint(b, false).y, code.bars[size_t(b) + 1]->topLeft->x, 1.5);
        }
    }
    // An area is x, y, width, height; it spans from the first bar's left edge to the last bar's
    // right edge.
    ASSERT_EQ(codeAreas.size(), 1u);
    const PostNetBar &first = *code.bars.front(), &last = *code.bars.back();
    EXPECT_NEAR(codeAreas[0][0], first.topLeft->x, 1.5);
    EXPECT_NEAR(codeAreas[0][0] + codeAreas[0][2], last.topRight->x, 1.5);
}

}  // namespace

namespace {

// Drops the hand-made record and clears focusOverrideUsed, which the second test sets.
class PostalXmlEntry : public dmxtest::DmxTest {
protected:
    void TearDown() override
    {
        postal::postNetResults.reset();
        focusOverrideUsed = 0;
        dmxtest::DmxTest::TearDown();
    }
};

// The PostNet "12345", check digit 5: frame bar, 00011 00101 00110 01001
// 01010 01010, frame bar; 1 is a long bar.
const char *const kPostnet12345 = "L" "SSSLL" "SSLSL" "SSLLS" "SLSSL" "SLSLS" "SLSLS" "L";

// Builds a record by hand: 32 bars from kPostnet12345 with fixed per-bar measures, and symbol
// grades set directly, not computed, so each report row has a known value.
std::unique_ptr<postal::PostNetResults> postnetRecord()
{
    auto results = std::make_unique<postal::PostNetResults>();
    results->decodedText = "12345";
    results->barCode = std::make_unique<PostNetBarCode>();
    PostNetBarCode &code = *results->barCode;
    code.type = TWO_STATE;
    for (const char *k = kPostnet12345; *k != 0; ++k) {
        auto bar = std::make_unique<PostNetBar>();
        const bool isLong = *k == 'L';
        bar->type = isLong ? LONGBAR : SHORTBAR;
        PostNetBarGrading &b = bar->grading;
        // Long bars 125 mils and short ones 50.4; these, with width 20, rotation 0.3 or 1.25,
        // space 25.8 and pitch 45.8, appear in the element groups.
        b.height = isLong ? 125.0f : 50.4f;
        b.width = 20.0f;
        b.rotation = isLong ? 0.3f : 1.25f;
        b.space = 25.8f;
        b.pitch = 45.8f;
        code.bars.push_back(std::move(bar));
    }
    PostNetGrades &g = results->grades;
    g.overallAcceptance = WARN;
    g.decodeAcceptance = PASS;
    g.pitchAcceptance = PASS;
    g.pitch = 44.0f;
    g.spaceAcceptance = PASS;
    g.space = 24.0f;
    g.barHeightAcceptance = PASS;
    g.barHeight = 50.4f;
    g.barWidthAcceptance = PASS;
    g.barWidth = 22.0f;
    g.skewAcceptance = PASS;
    // A skew and bar rotation of 1.25 print as 1.2 at one decimal; a total tilt of 2 prints as
    // 2.0.
    g.skew = 1.25f;
    g.barRotationAcceptance = PASS;
    g.barRotation = 1.25f;
    g.totalTiltAcceptance = PASS;
    g.totalTilt = 2;
    g.clearZoneAcceptance = WARN;
    g.clearZoneReflectance = 0.184f;
    g.printReflectanceDifferenceAcceptance = PASS;
    g.printReflectanceDifference = 0.812f;
    g.barContinuityAcceptance = PASS;
    g.barContinuity = 4.0f;
    g.insideLengthAcceptance = FAIL;  // measured, not reported for PostNet
    g.direction = 0;
    return results;
}

// The writer lives only in the inner block, so it is destroyed before the file is read back. The
// entry is deleted here, so each call hands over a new one.
std::string written(BWXmlReport::ElementSymbolData *entry, const qmtest::TempDir &dir)
{
    {
        BWXmlReport::XmlWriter writer(dir.file("entry.xml").c_str());
        entry->AddElementToReport(&writer);
        delete entry;
    }
    return qmtest::readFile(dir.file("entry.xml"));
}

// US units with no mirror mode or focus override. The entry is compared as text: its start up to
// bar 2, and its end from bar 32.
TEST_F(PostalXmlEntry, PostNetEntryAsWrittenByHand)
{
    op_settings1.SetMetricSystem(0);
    op_settings1.SetMirrorMode(0);
    focusOverrideUsed = 0;
    postal::postNetResults = postnetRecord();
    qmtest::TempDir dir;
    const std::string xml = written(PostNetXMLReport(), dir);
    // The Decode row has a grade but no value.
    const std::string head =
        "<SymbolData symbolID=\"0\">\n"
        "    <SymbologyType>PostNet</SymbologyType>\n"
        "    <RawData>\n"
        "        <AsciiFrm>\n"
        "            MTIzNDU=\n"
        "        </AsciiFrm>\n"
        "    </RawData>\n"
        "    <ReportSection sectionType=\"GradingInfo\" sectionTitle=\"Verification Grades\" sectionID=\"1\">\n"
        "        <GradeInfo isOverall=\"false\">\n"
        "            <Standard>USPS-B-3200</Standard>\n"
        "            <Grade>WARN</Grade>\n"
        "        </GradeInfo>\n"
        "    </ReportSection>\n"
        "    <ReportSection sectionType=\"Table\" sectionTitle=\"USPS-B-3200 Quality Parameters\" sectionID=\"2\">\n"
        "        <ParameterTable tableType=\"None\">\n"
        "            <Parameter>\n"
        "                <Number>1</Number>\n"
        "                <Name>Decode</Name>\n"
        "                <Grade>PASS</Grade>\n"
        "            </Parameter>\n";
    // One parameter row, with number, name, grade and value at the table's indentation.
    const auto row = [](const char *number, const char *name, const char *grade, const char *value) {
        return std::string("            <Parameter>\n                <Number>") + number +
               "</Number>\n                <Name>" + name + "</Name>\n                <Grade>" + grade +
               "</Grade>\n                <Value>" + value + "</Value>\n            </Parameter>\n";
    };
    // Grades print at one decimal in mils and degrees, and 0.184 and 0.812 as 18% and 81%. No
    // length row appears, although insideLengthAcceptance is set.
    const std::string rows = row("2", "Pitch", "PASS", "44.0 Mils") + row("3", "Space Size", "PASS", "24.0 Mils") +
                             row("4", "Bar Height", "PASS", "50.4 Mils") + row("5", "Bar Width", "PASS", "22.0 Mils") +
                             row("6", "Skew", "PASS", "1.2 Degrees") +
                             row("7", "Bar Rotation", "PASS", "1.2 Degrees") +
                             row("8", "Total Tilt", "PASS", "2.0 Degrees") +
                             row("9", "Clear Zone Reflectance", "WARN", "18%") +
                             row("10", "Print Reflectance Difference", "PASS", "81%") +
                             row("11", "Bar Continuity", "PASS", "4.0 Mils") +
                             "        </ParameterTable>\n    </ReportSection>\n";
    // The titles name the five element parameters. A bar group gives type, height, width and
    // rotation; a space group gives the bar's space as width, and its pitch. Group names are
    // padded to eight characters.
    const std::string firstGroups =
        "    <ReportSection sectionType=\"DataSet\" sectionTitle=\"Element Dimension\" sectionID=\"24\">\n"
        "        <DataSet>\n"
        "            <Data>\n"
        "                <Titles>\n"
        "                    <Parameter>\n                        <Name>PNT</Name>\n                        <Title>type</Title>\n                    </Parameter>\n"
        "                    <Parameter>\n                        <Name>PNH</Name>\n                        <Title>height</Title>\n                    </Parameter>\n"
        "                    <Parameter>\n                        <Name>PNW</Name>\n                        <Title>width</Title>\n                    </Parameter>\n"
        "                    <Parameter>\n                        <Name>PNR</Name>\n                        <Title>rotation</Title>\n                    </Parameter>\n"
        "                    <Parameter>\n                        <Name>PNP</Name>\n                        <Title>pitch</Title>\n                    </Parameter>\n"
        "                </Titles>\n"
        "                <Group name=\"Bar    1\">\n"
        "                    <Datum>\n"
        "                        <Parameter>\n                            <Value>Longbar</Value>\n                            <Name>PNT</Name>\n                        </Parameter>\n"
        "                        <Parameter>\n                            <Value>125.0</Value>\n                            <Name>PNH</Name>\n                        </Parameter>\n"
        "                        <Parameter>\n                            <Value>20.0</Value>\n                            <Name>PNW</Name>\n                        </Parameter>\n"
        "                        <Parameter>\n                            <Value>0.3</Value>\n                            <Name>PNR</Name>\n                        </Parameter>\n"
        "                    </Datum>\n"
        "                </Group>\n"
        "                <Group name=\"Space  1\">\n"
        "                    <Datum>\n"
        "                        <Parameter>\n                            <Value>25.8</Value>\n                            <Name>PNW</Name>\n                        </Parameter>\n"
        "                        <Parameter>\n                            <Value>45.8</Value>\n                            <Name>PNP</Name>\n                        </Parameter>\n"
        "                    </Datum>\n"
        "                </Group>\n"
        "                <Group name=\"Bar    2\">\n"
        "                    <Datum>\n"
        "                        <Parameter>\n                            <Value>Shortbar</Value>\n                            <Name>PNT</Name>\n                        </Parameter>\n"
        "                        <Parameter>\n                            <Value>50.4</Value>\n                            <Name>PNH</Name>\n                        </Parameter>\n"
        "                        <Parameter>\n                            <Value>20.0</Value>\n                            <Name>PNW</Name>\n                        </Parameter>\n"
        "                        <Parameter>\n                            <Value>1.2</Value>\n                            <Name>PNR</Name>\n                        </Parameter>\n"
        "                    </Datum>\n"
        "                </Group>\n";
    // The last group is bar 32 with no space after it, followed by the bar count, the code type
    // and direction 0 as Normal.
    const std::string tail =
        "                <Group name=\"Bar   32\">\n"
        "                    <Datum>\n"
        "                        <Parameter>\n                            <Value>Longbar</Value>\n                            <Name>PNT</Name>\n                        </Parameter>\n"
        "                        <Parameter>\n                            <Value>125.0</Value>\n                            <Name>PNH</Name>\n                        </Parameter>\n"
        "                        <Parameter>\n                            <Value>20.0</Value>\n                            <Name>PNW</Name>\n                        </Parameter>\n"
        "                        <Parameter>\n                            <Value>0.3</Value>\n                            <Name>PNR</Name>\n                        </Parameter>\n"
        "                    </Datum>\n"
        "                </Group>\n"
        "            </Data>\n"
        "        </DataSet>\n"
        "    </ReportSection>\n"
        "    <ReportSection sectionType=\"Table\" sectionTitle=\"General Characteristics\" sectionID=\"6\">\n"
        "        <ParameterTable tableType=\"None\">\n"
        "            <Parameter>\n                <Name>Number of bars</Name>\n                <Data>32</Data>\n            </Parameter>\n"
        "            <Parameter>\n                <Name>Barcode Type</Name>\n                <Data>Two State PostNet</Data>\n            </Parameter>\n"
        "            <Parameter>\n                <Name>Direction</Name>\n                <Data>Normal</Data>\n            </Parameter>\n"
        "        </ParameterTable>\n"
        "    </ReportSection>\n"
        " </SymbolData>\n";
    // The written file can hold text before the entry, so the comparison starts at <SymbolData.
    const size_t start = xml.find("<SymbolData");
    ASSERT_NE(start, std::string::npos) << xml;
    const std::string entry = xml.substr(start);
    // The prefix covers head, rows and the first groups; the groups between bar 2 and bar 32 are
    // not compared.
    EXPECT_EQ(entry.substr(0, head.size() + rows.size() + firstGroups.size()), head + rows + firstGroups);
    ASSERT_GE(entry.size(), tail.size());
    EXPECT_EQ(entry.substr(entry.size() - tail.size()), tail);
}

// Metric units, mirror mode and a focus override, with direction 2 and a failed decode.
TEST_F(PostalXmlEntry, NotesMetricUnitsAndATurnedCode)
{
    op_settings1.SetMetricSystem(1);
    op_settings1.SetMirrorMode(1);
    focusOverrideUsed = 1;
    postal::postNetResults = postnetRecord();
    postal::postNetResults->grades.direction = 2;
    postal::postNetResults->grades.decodeAcceptance = FAIL;
    postal::postNetResults->grades.barWidth = 20.0f;
    postal::postNetResults->grades.clearZoneReflectance = 0.084f;
    qmtest::TempDir dir;
    const std::string xml = written(PostNetXMLReport(), dir);
    // With direction 2 the failed Decode row shows Mirrored as its value, and the general table's
    // Direction reads Mirrored.
    EXPECT_NE(xml.find("<Name>Decode</Name>\n                <Grade>FAIL</Grade>\n                <Value>Mirrored</Value>"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<Data>Mirrored</Data>"), std::string::npos);
    // 20 mils are 508 um; 0.084 is 8 %.
    EXPECT_NE(xml.find("<Value>508 um</Value>"), std::string::npos);
    EXPECT_NE(xml.find("<Value>8%</Value>"), std::string::npos);
    // The per-bar width of 20 mils prints as 508 with no unit.
    EXPECT_NE(xml.find("<Value>508</Value>\n                            <Name>PNW</Name>"), std::string::npos);
    // Mirror mode and the focus override each add a note to the entry.
    EXPECT_NE(xml.find("<Note>Image evaluated in mirror mode</Note>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<Note>Focus check was overridden</Note>"), std::string::npos);
}

}  // namespace
