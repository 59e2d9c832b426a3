// MaxiCode grades: drawn frames graded in process (16 pixels per module, the
// density of a 0.88 mm pitch at MilFactor 1126), and the grade rules on
// decoder records filled by hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "QuilmarkCore/FacadeGlobals.h"
#include "engine/datamatrix/DmxAccessors.h"
#include "engine/qr/MaxiDecoder.h"
#include "engine/qr/MaxiReport.h"
#include "engine/qr/MaxiVerify.h"
#include "engine/report/GuiResults.h"
#include "tests/engine/datamatrix/DmxFixture.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"

namespace {

struct CodeArea {
    int x = 0, y = 0, width = 0, height = 0, calls = 0;
};
CodeArea codeArea;

void recordCodeArea(int x, int y, int width, int height, int)
{
    codeArea = CodeArea{x, y, width, height, codeArea.calls + 1};
}

// Position (row, column) of each bit number 1..864 of the module sequence.
struct BitPlace {
    int row = -1, column = -1;
};
std::vector<BitPlace> bitPlaces()
{
    std::vector<BitPlace> places(MAXI_BITS + 1);
    for (int r = 0; r < MAXI_ROWS; ++r)
        for (int c = 0; c < MAXI_COLUMNS; ++c)
            if (maxbits[r][c] > 0)
                places[maxbits[r][c]] = BitPlace{r, c};
    return places;
}

class MaxiGrading : public dmxtest::DmxTest {
protected:
    void SetUp() override
    {
        dmxtest::DmxTest::SetUp();
        StartImage(1280, 960);
        codeArea = CodeArea{};
        setCodeArea = recordCodeArea;
        currentSystemSetup->SetMaxiAperture(-1);
        currentSystemSetup->SetImageAperture(0);
        currentSystemSetup->SetMilFactor(1126);
        spec.symbology = BARCODE_MAXICODE;
        spec.option1 = 4;
        spec.data = "GRADED MAXICODE SYMBOL";
        spec.quietZones = true;
        frame.pixelsPerModule = 16;
    }

    void TearDown() override
    {
        setCodeArea = FncSetCodeArea;
        set_maxi_verinfo(nullptr);
        dmxtest::DmxTest::TearDown();
    }

    // Redraws module (row, column) in the other colour.
    static void flip(qmtest::Symbol &s, int row, int column)
    {
        qmtest::Shape cell = s.module(row, column).cell;
        cell.light = s.module(row, column).dark;
        s.shapes.push_back(cell);
    }

    // Draws the symbol into the camera plane and runs the decoder.
    int Run(const qmtest::Symbol &s)
    {
        drawn = s;
        const qmtest::Frame f = qmtest::renderFrame(s, frame);
        Paint([&f](int r, int c) { return f.at(c, r); });
        bmp->InitBlurAperture();
        return Runmaxi(bmp, 0, imageHeight - 1, 0, imageWidth - 1);
    }
    int Run() { return Run(qmtest::encodeSymbol(spec)); }

    const int *grades() const { return maxiDecoder->grades; }

    qmtest::SymbolSpec spec;
    qmtest::FrameSpec frame;
    qmtest::Symbol drawn;
};

TEST_F(MaxiGrading, CleanSymbolGradesAOnEveryParameterAtItsDrawnSize)
{
    ASSERT_EQ(Run(), 1);
    const MaxiDecoder &d = *maxiDecoder;
    for (int g : {MAXI_OVERALL, MAXI_UEC, MAXI_SC, MAXI_MODULATION, MAXI_MARGIN, MAXI_ANU, MAXI_GNU, MAXI_FPD,
                  MAXI_ORIENTATION, MAXI_RING_CONTINUITY, MAXI_RING_GROWTH, MAXI_DECODE})
        EXPECT_EQ(grades()[g], 4) << g;
    EXPECT_EQ(grades()[MAXI_UEC_PERCENT], 100);
    EXPECT_EQ(maxiReportedGrade(d), 4);
    // 29 pitches of 16 pixels at 0.055 mm per pixel (1126 / 520 x 0.0254):
    // 25.5 mm; 32 rows of sqrt(3)/2 pitches: 24.4 mm.
    EXPECT_NEAR(d.horizontalSize, 25.5, 0.2);
    EXPECT_NEAR(d.verticalSize, 24.4, 0.2);
    EXPECT_NEAR(d.verticalSize / d.horizontalSize, 0.956, 0.01);
    EXPECT_FALSE(d.sizeOutOfRange);
}

TEST_F(MaxiGrading, ModuleCentresAndCodeAreaAreInImagePixels)
{
    ASSERT_EQ(Run(), 1);
    // Image positions count whole pixels from their corner; the drawing's
    // from the frame's edge: a pixel's centre lies half a pixel further.
    for (const auto &rc : {std::pair<int, int>{0, 0}, {0, 29}, {32, 0}, {32, 29}, {7, 20}}) {
        const qmtest::Shape &cell = drawn.module(rc.first, rc.second).cell;
        const qmtest::Point p = qmtest::toFrame(drawn, frame, qmtest::Point{cell.x, cell.y});
        // The overlay points give (row, column) of the image.
        const MyFloatPoint m = GetMaxiPoint(rc.second, rc.first);
        EXPECT_NEAR(m.y + 0.5, p.x, 1.0) << rc.first << "," << rc.second;
        EXPECT_NEAR(m.x + 0.5, p.y, 1.0) << rc.first << "," << rc.second;
    }
    const qmtest::Point tl = qmtest::toFrame(drawn, frame, {drawn.module(0, 0).cell.x, drawn.module(0, 0).cell.y});
    const qmtest::Point br =
        qmtest::toFrame(drawn, frame, {drawn.module(32, 29).cell.x, drawn.module(32, 29).cell.y});
    EXPECT_EQ(codeArea.calls, 1);
    EXPECT_NEAR(codeArea.x + 0.5, tl.x, 1.5);
    EXPECT_NEAR(codeArea.y + 0.5, tl.y, 1.5);
    EXPECT_NEAR(codeArea.width, br.x - tl.x, 2.0);
    EXPECT_NEAR(codeArea.height, br.y - tl.y, 2.0);
}

// Every module centre the walks reach lies on its drawn hexagon, however far
// out from the bull's eye, also when a blur of 0.35 of the pitch softens the
// edges the lattice is found from: a hexagon's inscribed radius is 0.43 of
// the pitch, and a centre within a quarter pitch reads the module's own ink.
TEST_F(MaxiGrading, ModuleCentresStayOnTheDrawnLatticeUnderBlur)
{
    const struct {
        double pixels, degrees;
    } cases[] = {{5, 45}, {6, 20}, {8, 80}, {10, 60}, {16, 0}, {16, 80}};
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.pixels << " px, " << c.degrees << " degrees");
        frame.pixelsPerModule = c.pixels;
        frame.angleDeg = c.degrees;
        frame.blurSigma = 0.35 * c.pixels;
        ASSERT_EQ(Run(), 1);
        double worst = 0;
        for (int row = 0; row < MAXI_ROWS; ++row)
            for (int column = 0; column < MAXI_COLUMNS - (row & 1); ++column) {
                if (maxiInBullseye(row, column))
                    continue;
                const qmtest::Shape &cell = drawn.module(row, column).cell;
                const qmtest::Point p = qmtest::toFrame(drawn, frame, qmtest::Point{cell.x, cell.y});
                const MyFloatPoint m = GetMaxiPoint(column, row);
                worst = std::max(worst, std::hypot(m.y + 0.5 - p.x, m.x + 0.5 - p.y) / c.pixels);
            }
        EXPECT_LT(worst, 0.25);
    }
}

TEST_F(MaxiGrading, OrientationModulesInTheWrongColourLowerTheOverallGrade)
{
    // (row, column) of orientation modules.
    const std::pair<int, int> wrong[] = {{9, 10}, {9, 11}, {10, 11}, {15, 7}};
    const struct {
        int count, grade;
    } cases[] = {{1, 3}, {2, 2}, {4, 0}};
    for (const auto &c : cases) {
        qmtest::Symbol s = qmtest::encodeSymbol(spec);
        for (int i = 0; i < c.count; ++i)
            flip(s, wrong[i].first, wrong[i].second);
        ASSERT_EQ(Run(s), 1) << c.count;
        EXPECT_EQ(maxiDecoder->orientationErrors, c.count);
        EXPECT_EQ(grades()[MAXI_ORIENTATION], c.grade) << c.count;
        EXPECT_EQ(grades()[MAXI_FPD], c.grade) << c.count;
        EXPECT_EQ(grades()[MAXI_OVERALL], c.grade) << c.count;
        EXPECT_EQ(maxiReportedGrade(*maxiDecoder), c.grade) << c.count;
    }
}

TEST_F(MaxiGrading, WrongCodewordsInOneSecondaryHalfSpendItsErrorCorrection)
{
    const std::vector<BitPlace> places = bitPlaces();
    // One wrong bit in each of the first codewords of the even half (20, 22,
    // ...): U = 2(t - e) / n with the primary message whole.
    const struct {
        int mode, errors, percent, uec;
    } cases[] = {{4, 2, 80, 4}, {4, 4, 60, 3}, {4, 6, 40, 2}, {4, 7, 30, 1}, {4, 8, 20, 0}, {5, 12, 14, 0}};
    for (const auto &c : cases) {
        spec.option1 = c.mode;
        qmtest::Symbol s = qmtest::encodeSymbol(spec);
        for (int e = 0; e < c.errors; ++e) {
            const BitPlace &b = places[6 * (20 + 2 * e) + 1];
            flip(s, b.row, b.column);
        }
        ASSERT_EQ(Run(s), 1) << c.errors;
        EXPECT_EQ(std::string(maxiDecoder->messageText), spec.data);
        EXPECT_EQ(maxiDecoder->evenErrors, c.errors);
        EXPECT_EQ(grades()[MAXI_UEC_PERCENT], c.percent) << c.errors;
        EXPECT_EQ(grades()[MAXI_UEC], c.uec) << c.errors;
        // The corrected codewords count as without modulation.
        EXPECT_EQ(grades()[MAXI_MARGIN], c.uec) << c.errors;
        EXPECT_EQ(grades()[MAXI_DECODE], 4) << c.errors;
        EXPECT_EQ(maxiReportedGrade(*maxiDecoder), c.uec) << c.errors;
    }
}

TEST_F(MaxiGrading, HalfBeyondCorrectionIsNoDecodeAndGradesF)
{
    const std::vector<BitPlace> places = bitPlaces();
    qmtest::Symbol s = qmtest::encodeSymbol(spec);
    for (int e = 0; e < 11; ++e) {
        const BitPlace &b = places[6 * (21 + 2 * e) + 1];
        flip(s, b.row, b.column);
    }
    EXPECT_EQ(Run(s), 0);
    EXPECT_EQ(grades()[MAXI_UEC], 0);
    EXPECT_EQ(grades()[MAXI_UEC_PERCENT], 0);
    EXPECT_EQ(grades()[MAXI_DECODE], 0);
    EXPECT_EQ(grades()[MAXI_OVERALL], 0);
}

TEST_F(MaxiGrading, PrintGrowthFollowsTheDrawnHexagons)
{
    // g worked from zint's drawing: hexagons one pitch from corner to corner
    // (flat width sqrt(3)/2 = 0.8660 of the pitch). Grown by e, a hexagon is
    // 0.8660 + e wide: d = 0.8660 + e, g = (d - 0.866) / 0.1087 above 0.866,
    // (d - 0.866) / 0.1244 below, each in the middle of its band:
    //   e +0.06: g 0.552 (B);  +0.08: 0.736 (C);  +0.095: 0.874 (D);
    //   +0.14: 1.288 (F);  -0.075: -0.603 (B).
    const struct {
        double growth, g;
        int grade;
    } cases[] = {{0.06, 0.552, 3}, {0.08, 0.736, 2}, {0.095, 0.874, 1}, {0.14, 1.288, 0}, {-0.075, -0.603, 3}};
    for (const auto &c : cases) {
        frame.printGrowth = c.growth;
        ASSERT_EQ(Run(), 1) << c.growth;
        ASSERT_FALSE(maxiDecoder->noIsolatedModules);
        // The hexagons' ink to a fraction of a pixel: d within 0.8 % of
        // the pitch.
        EXPECT_NEAR(maxiDecoder->printGrowth, c.g, 0.07) << c.growth;
        EXPECT_EQ(grades()[MAXI_PRINT_GROWTH], c.grade) << c.growth;
    }
}

// Clean symbols of 5 to 16 pixels a module, turned, blurred by a camera up
// to 0.35 of the pitch. Blur moves the hexagons' ink but makes none, and the
// rings are drawn through the bull's eye's own centre and diameter, so
// print growth and ring continuity grade A, and the symbol grades C or
// better overall. A print grown by 0.14 of a module
// (hexagons 1.006 of the pitch wide, g 1.29 when sharp) grades worse in
// print growth under the same blur.
TEST_F(MaxiGrading, BlurredCleanSymbolsGradeAInPrintGrowthAndRingContinuity)
{
    const struct {
        double pixels, degrees, blur, growth;
    } cases[] = {{5, 0, 0.35, 0},  {5, 45, 0.2, 0},  {6, 80, 0.3, 0},   {8, 20, 0.3, 0},     {10, 20, 0.2, 0},
                 {10, 60, 0.35, 0}, {12, 80, 0.1, 0}, {16, 35, 0.35, 0}, {10, 20, 0.2, 0.14}};
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.pixels << " px, " << c.degrees << " degrees, blur " << c.blur
                                          << ", growth " << c.growth);
        frame.pixelsPerModule = c.pixels;
        frame.angleDeg = c.degrees;
        frame.blurSigma = c.blur * c.pixels;
        frame.printGrowth = c.growth;
        ASSERT_EQ(Run(), 1);
        EXPECT_EQ(grades()[MAXI_RING_CONTINUITY], 4);
        if (c.growth > 0) {
            EXPECT_LE(grades()[MAXI_PRINT_GROWTH], 2);
            continue;
        }
        EXPECT_EQ(grades()[MAXI_PRINT_GROWTH], 4);
        EXPECT_GE(grades()[MAXI_OVERALL], 2);
    }
}

// A ladder of clean symbols: each pitch from 5 to 16 pixels at two angles
// between 0 and 80 degrees, blurred by a camera from none to 0.35 of the
// pitch. Blur spreads the ink symmetrically, so the hexagons' edges and the
// rings' stay where they were drawn: print growth, ring growth and ring
// continuity grade A on every rung. The modulation blur honestly costs
// leaves the symbol C or better overall, and no grade gets better as the
// blur grows.
TEST_F(MaxiGrading, BlurLadderKeepsGrowthAndRingsAAndGradesNeverImprove)
{
    const struct {
        double pixels, degrees;
    } series[] = {{5, 0}, {5, 45}, {6, 20}, {6, 80}, {8, 35}, {8, 80}, {10, 5}, {10, 60}, {12, 30}, {12, 70}, {16, 10}, {16, 80}};
    const double blurs[] = {0, 0.1, 0.2, 0.3, 0.35};
    const int watched[] = {MAXI_OVERALL, MAXI_MODULATION, MAXI_PRINT_GROWTH, MAXI_RING_GROWTH, MAXI_RING_CONTINUITY};
    for (const auto &s : series) {
        int previous[std::size(watched)];
        std::fill(std::begin(previous), std::end(previous), 4);
        for (const double blur : blurs) {
            SCOPED_TRACE(::testing::Message() << s.pixels << " px, " << s.degrees << " degrees, blur " << blur);
            frame.pixelsPerModule = s.pixels;
            frame.angleDeg = s.degrees;
            frame.blurSigma = blur * s.pixels;
            ASSERT_EQ(Run(), 1);
            EXPECT_EQ(grades()[MAXI_PRINT_GROWTH], 4);
            EXPECT_EQ(grades()[MAXI_RING_GROWTH], 4);
            EXPECT_EQ(grades()[MAXI_RING_CONTINUITY], 4);
            EXPECT_GE(grades()[MAXI_OVERALL], 2);
            for (size_t i = 0; i < std::size(watched); ++i) {
                EXPECT_LE(grades()[watched[i]], previous[i]) << "grade " << watched[i];
                previous[i] = grades()[watched[i]];
            }
        }
    }
}

// Symbol contrast drawn at four levels, light 220 and the dark level below
// it, with the reflectance scale V1 - V0 = 250: SC = (220 - dark) x 100 /
// 250 rounded, graded A from 70, B from 55, C from 40, D from 20; every
// other parameter stays A, so the overall grade follows.
TEST_F(MaxiGrading, SymbolContrastAtFourLevels)
{
    currentSystemSetup->SetV0(0);
    currentSystemSetup->SetV1(250);
    const struct {
        int dark, sc, grade;
    } cases[] = {{20, 80, 4}, {65, 62, 3}, {103, 47, 2}, {145, 30, 1}};
    for (const auto &c : cases) {
        frame.dark = c.dark;
        frame.light = 220;
        ASSERT_EQ(Run(), 1) << c.dark;
        EXPECT_EQ(grades()[MAXI_SC_VALUE], c.sc) << c.dark;
        EXPECT_EQ(grades()[MAXI_SC], c.grade) << c.dark;
        EXPECT_EQ(grades()[MAXI_OVERALL], c.grade) << c.dark;
        EXPECT_EQ(maxiReportedGrade(*maxiDecoder), c.grade) << c.dark;
    }
}

// A light gap across the middle dark ring, centred up and right at 45
// degrees, of a share of its circumference: the ring's error is that share
// of the circle measured inside it, graded B to 3 %, C to 6 %, D to 9 %, F
// beyond. The gap is a row of light discs from the ring's inner to its
// outer edge, each as wide as the gap's angle at its distance.
TEST_F(MaxiGrading, GapInTheMiddleRingLowersRingContinuity)
{
    const struct {
        double share;
        int grade;
    } cases[] = {{0.02, 3}, {0.045, 2}, {0.075, 1}, {0.12, 0}};
    for (const auto &c : cases) {
        qmtest::Symbol s = qmtest::encodeSymbol(spec);
        const qmtest::Shape *middle = nullptr;
        for (const qmtest::Shape &shape : s.shapes)
            if (shape.kind == qmtest::ShapeKind::Ring &&
                (middle == nullptr || std::abs(shape.diameter - 5.08) < std::abs(middle->diameter - 5.08)))
                middle = &shape;
        ASSERT_NE(middle, nullptr);
        const qmtest::Shape ring = *middle;
        const double halfAngle = c.share * M_PI;
        const double inner = (ring.diameter - ring.ringWidth) / 2 - 0.05;
        const double outer = (ring.diameter + ring.ringWidth) / 2 + 0.05;
        for (double r = inner; r <= outer; r += 0.02) {
            qmtest::Shape gap;
            gap.kind = qmtest::ShapeKind::Disc;
            gap.x = ring.x + r * std::cos(M_PI / 4);
            gap.y = ring.y - r * std::sin(M_PI / 4);
            gap.diameter = 4 * r * std::sin(halfAngle / 2);
            gap.light = true;
            s.shapes.push_back(gap);
        }
        ASSERT_EQ(Run(s), 1) << c.share;
        EXPECT_NEAR(maxiDecoder->ringError, c.share, 0.01) << c.share;
        EXPECT_EQ(grades()[MAXI_RING_CONTINUITY], c.grade) << c.share;
        EXPECT_EQ(grades()[MAXI_FPD], c.grade) << c.share;
        EXPECT_EQ(maxiReportedGrade(*maxiDecoder), c.grade) << c.share;
    }
}

// The printed report fills the result record: the symbology and data, the
// parameter fields as percent and letter, the ISO/IEC 15415 grade; the
// ASCII values of the data ("GRADED MAXICODE SYMBOL") and the 144 corrected
// codewords on the data-detail page, the codeword whose bit was flipped
// marked; the modulation values of the 33 module rows on the advanced page,
// bull's-eye positions blank, the odd rows half a module in.
TEST_F(MaxiGrading, PrintedReportFillsTheResultRecord)
{
    Settings &s = *currentSystemSetup;
    s.SetPrintTrad(1);
    s.SetPrintCodewords(1);
    s.SetPrintElements(1);
    s.SetPrintSecurity(0);
    s.SetMetricSystem(1);
    // Codeword 20 (the first of the even half) read with one wrong bit.
    qmtest::Symbol symbol = qmtest::encodeSymbol(spec);
    const BitPlace b = bitPlaces()[6 * 20 + 1];
    flip(symbol, b.row, b.column);
    ASSERT_EQ(Run(symbol), 1);
    ResetForNewCode();
    print_maxi_report();

    const GuiComponentResult &block = guiResults.primary;
    EXPECT_STREQ(block.symbology, "MaxiCode");
    EXPECT_STREQ(block.data, "GRADED MAXICODE SYMBOL");
    EXPECT_EQ(block.dataLen, 0);
    // One error in a half of 10: U = 2 (10 - 1) / 20 = 90 %.
    EXPECT_STREQ(block.uec, "90% A");
    EXPECT_STREQ(block.fpd, "A");
    EXPECT_STREQ(guiResults.iso15415Grade, "A(4.0)");

    const std::string detail = guiResults.dataDetail;
    // G R A D E D space M / A X I C O D E space S / Y M B O L.
    EXPECT_EQ(detail.rfind("  47  52  41  44  45  44  20  4D\r\n  41  58  49  43  4F  44  45  20\r\n"
                           "  53  59  4D  42  4F  4C\r\n\r\n\r\nMaxiCode Codewords:\r\n",
                           0),
              0u)
        << detail;
    const size_t words = detail.find("Codewords:\r\n") + 12;
    for (int line = 0; line < 18; ++line) {
        const std::string text = detail.substr(words + 34 * line, 34);
        ASSERT_EQ(text.substr(32), "\r\n") << line;
        for (int k = 0; k < 8; ++k) {
            const std::string cell = text.substr(4 * k, 4);
            EXPECT_EQ(cell[0], ' ');
            EXPECT_EQ(cell[1], 8 * line + k == 20 ? '*' : ' ') << 8 * line + k;
            EXPECT_TRUE(std::isxdigit(cell[2]) && std::isxdigit(cell[3])) << cell;
        }
    }

    const std::string advanced = guiResults.advDetails;
    ASSERT_EQ(advanced.rfind("\r\nModulation Values:\r\n", 0), 0u) << advanced;
    std::vector<std::string> rows;
    for (size_t at = 22, end; (end = advanced.find("\r\n", at)) != std::string::npos; at = end + 2)
        rows.push_back(advanced.substr(at, end - at));
    ASSERT_EQ(rows.size(), 33u);
    for (size_t r = 0; r < rows.size(); ++r)
        EXPECT_EQ(rows[r].size(), r % 2 == 0 ? 90u : 88u) << r;
    // Row 16: columns 9 to 19 in the bull's eye, the light centre at 14 at
    // the top of its range (99.9 of 100).
    EXPECT_EQ(rows[16].substr(27, 15), std::string(15, ' '));
    EXPECT_EQ(rows[16].substr(42, 3), " 99");
    EXPECT_EQ(rows[16].substr(45, 15), std::string(15, ' '));
}

// The grade rules on a record filled by hand: a mode 4 symbol read without
// errors, every measure at its best.
class MaxiGradeRules : public dmxtest::DmxTest {
protected:
    void SetUp() override
    {
        dmxtest::DmxTest::SetUp();
        currentSystemSetup->SetMilFactor(1126);
        d = std::make_unique<MaxiDecoder>();
        d->correctedCodewords = corrected;
        d->mode = 4;
        d->noIsolatedModules = true;
        for (int a = 0; a < 3; ++a) {
            d->axisCount[a] = 10;
            d->axisSum[a] = 10 * 8 * 0.88;
        }
        for (int &m : d->codewordModulation)
            m = 4;
        dvi = new DmxVerifyInfo();
        set_maxi_verinfo(dvi);
        dvi->rmax = 220;
        dvi->rmin = 20;
    }

    void TearDown() override
    {
        set_maxi_verinfo(nullptr);
        dmxtest::DmxTest::TearDown();
    }

    std::unique_ptr<MaxiDecoder> d;
    uint8_t corrected[MAXI_CODEWORDS] = {};
};

TEST_F(MaxiGradeRules, FinderPatternBands)
{
    const struct {
        int orientationErrors;
        double ringError, ringGrowth;
        int orientation, ring, growth;
    } cases[] = {
        {0, 0.0, 0.0, 4, 4, 4},        {1, 0.00001, 0.099, 3, 4, 4}, {2, 0.03, -0.1, 2, 3, 3},
        {3, 0.0301, 0.14, 1, 2, 2},    {4, 0.06, -0.169, 0, 2, 2},   {5, 0.09, 0.17, 0, 1, 1},
        {0, 0.0901, -0.2, 4, 0, 0},
    };
    for (const auto &c : cases) {
        d->orientationErrors = c.orientationErrors;
        d->ringError = c.ringError;
        d->ringGrowth = c.ringGrowth;
        d->computegrades();
        EXPECT_EQ(d->grades[MAXI_ORIENTATION], c.orientation) << c.orientationErrors;
        EXPECT_EQ(d->grades[MAXI_RING_CONTINUITY], c.ring) << c.ringError;
        EXPECT_EQ(d->grades[MAXI_RING_GROWTH], c.growth) << c.ringGrowth;
        EXPECT_EQ(d->grades[MAXI_FPD], std::min({c.orientation, c.ring, c.growth}));
    }
}

TEST_F(MaxiGradeRules, PrintGrowthBandsAndValue)
{
    d->computegrades();
    EXPECT_EQ(d->grades[MAXI_PRINT_GROWTH], 4);
    EXPECT_EQ(d->grades[MAXI_PRINT_GROWTH_PERCENT], 100);
    d->noIsolatedModules = false;
    // value trunc(abs(100 g + 0.5)).
    const struct {
        double g;
        int grade, percent;
    } cases[] = {{0.0, 4, 0}, {0.49, 4, 49}, {0.5, 3, 50}, {-0.64, 3, 63}, {0.7, 2, 70}, {-0.85, 1, 84},
                 {0.99, 1, 99}, {1.0, 0, 100}, {-1.2, 0, 119}};
    for (const auto &c : cases) {
        d->printGrowth = c.g;
        d->computegrades();
        EXPECT_EQ(d->grades[MAXI_PRINT_GROWTH], c.grade) << c.g;
        EXPECT_EQ(d->grades[MAXI_PRINT_GROWTH_PERCENT], c.percent) << c.g;
    }
}

TEST_F(MaxiGradeRules, ErrorCorrectionAndDecode)
{
    const struct {
        int mode, primary, even, odd;
        int uec, percent, decode;
    } cases[] = {
        {4, 0, 0, 0, 4, 100, 4},  {4, 1, 0, 0, 4, 80, 4},  {4, 3, 0, 0, 2, 40, 4},
        {4, 0, 3, 5, 3, 50, 4},   {4, 0, 10, 0, 0, 0, 4},  {5, 0, 12, 0, 0, 14, 4},
        {5, 0, 4, 0, 4, 71, 4},   {4, 0, 127, 0, 0, 0, 0}, {4, 127, 0, 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        d->mode = c.mode;
        d->primaryErrors = c.primary;
        d->evenErrors = c.even;
        d->oddErrors = c.odd;
        d->computegrades();
        EXPECT_EQ(d->grades[MAXI_UEC], c.uec) << c.primary << " " << c.even << " " << c.odd;
        EXPECT_EQ(d->grades[MAXI_UEC_PERCENT], c.percent) << c.primary << " " << c.even << " " << c.odd;
        EXPECT_EQ(d->grades[MAXI_DECODE], c.decode) << c.primary << " " << c.even << " " << c.odd;
    }
}

TEST_F(MaxiGradeRules, ModulationTakesTheHighestLevelItsBudgetCarries)
{
    // Five primary codewords at level 2: below levels 4 and 3 they spend the
    // whole primary budget (U 0), below level 2 none of it.
    for (int k = 0; k < 5; ++k)
        d->codewordModulation[k] = 2;
    d->computegrades();
    EXPECT_EQ(d->grades[MAXI_MODULATION], 2);
    // Two even-half codewords at level 3: U_4 = 2(10 - 2) / 20 = 0.8 grades 4.
    for (int k = 0; k < 5; ++k)
        d->codewordModulation[k] = 4;
    d->codewordModulation[20] = d->codewordModulation[22] = 3;
    d->computegrades();
    EXPECT_EQ(d->grades[MAXI_MODULATION], 4);
    // Four of them: U_4 = 0.6 grades 3, U_3 = 1 grades 4 >= 3.
    d->codewordModulation[24] = d->codewordModulation[26] = 3;
    d->computegrades();
    EXPECT_EQ(d->grades[MAXI_MODULATION], 3);
    // The margin counts the corrected codewords as without modulation: three
    // wrong codewords in the odd half, U = 0.7 at every level.
    for (int k : {21, 23, 25})
        corrected[k] = 1;
    d->computegrades();
    EXPECT_EQ(d->grades[MAXI_MARGIN], 3);
    EXPECT_EQ(d->grades[MAXI_MODULATION], 3);
}

TEST_F(MaxiGradeRules, AxialNonUniformityTakesTheWorstAxis)
{
    const struct {
        double meanSpacing;
        int grade, percent;
    } cases[] = {{0.88, 4, 0}, {0.93, 4, 5}, {0.95, 3, 7}, {0.79, 2, 9}, {0.99, 1, 11}, {0.75, 0, 13}};
    for (const auto &c : cases) {
        d->axisSum[1] = d->axisCount[1] * 8 * c.meanSpacing;
        d->computegrades();
        EXPECT_EQ(d->grades[MAXI_ANU], c.grade) << c.meanSpacing;
        EXPECT_EQ(d->grades[MAXI_ANU_PERCENT], c.percent) << c.meanSpacing;
    }
}

TEST_F(MaxiGradeRules, GridNonUniformityAgainstCentresSetByHand)
{
    // A perfect lattice: even rows from x = 10 in steps of 8, odd rows half a
    // step in, rows 7 apart.
    for (int r = 0; r < MAXI_ROWS; ++r)
        for (int c = 0; c < MAXI_COLUMNS; ++c) {
            d->moduleX[c][r] = 10 + 8 * c + ((r & 1) != 0 ? 4 : 0);
            d->moduleY[c][r] = 20 + 7 * r;
        }
    d->gradeLNbygrid();
    EXPECT_NEAR(d->gridDeviation, 0.0, 1e-9);
    EXPECT_NEAR(d->idealX[5][3], 54.0, 1e-9);
    EXPECT_NEAR(d->idealY[5][3], 41.0, 1e-9);
    EXPECT_NEAR(d->idealX[28][31], 238.0, 1e-9);
    // A module 3 right and 4 down is 5 off; one in the bull's eye counts not.
    d->moduleX[5][3] += 3;
    d->moduleY[5][3] += 4;
    d->moduleX[12][16] += 20;
    d->gradeLNbygrid();
    EXPECT_NEAR(d->gridDeviation, 5.0, 1e-9);
    d->computegrades();
    // 5 grid units of the nominal 0.88 x 8: trunc(5 x 12.5 / 0.88) = 71 %,
    // above 63 and at most 75: D.
    EXPECT_EQ(d->grades[MAXI_GNU_PERCENT], 71);
    EXPECT_EQ(d->grades[MAXI_GNU], 1);
}

TEST_F(MaxiGradeRules, RingWalksStopAtTheImageEdges)
{
    // A plain light image with the centre two pixels from its corner: the
    // walks run off the image at once, and the circles lie mostly outside.
    std::vector<unsigned char> plane(40 * 40, 200);
    std::vector<unsigned char *> rows(40);
    for (int r = 0; r < 40; ++r)
        rows[r] = &plane[40 * r];
    d->frameRows = rows.data();
    d->imageWidth = d->imageHeight = 40;
    d->centerX = d->centerY = 2;
    d->finderDiameter = 64;
    d->threshold = 120;
    d->gradecenter();
    EXPECT_EQ(d->ringGrowth, 0.0);
    // Every sampled pixel of a circle expected dark is light.
    EXPECT_EQ(d->ringError, 1.0);
}

}  // namespace
