// QR Code grades of whole runs on drawn frames, ISO/IEC 15415 unless a case
// says otherwise: symbols of 5 pixels per module (8.8 mil at the default
// optics), measured through a 6.0 mil aperture (3.4 pixels) with blurring on,
// calibrated white 250 and black 0. Each expected value is worked out from
// what is drawn.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <string>
#include <cmath>
#include <vector>

#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "engine/datamatrix/DmxAccessors.h"
#include "engine/datamatrix/DmxReportLines.h"
#include "engine/datamatrix/DmxReportServices.h"
#include "engine/datamatrix/GradeLetters.h"
#include "engine/qr/QrErrorModules.h"
#include "engine/qr/QrGeometry.h"
#include "engine/qr/QrModuleValues.h"
#include "engine/qr/QrSymbolMeasures.h"
#include "engine/qr/QrPatternGrades.h"
#include "engine/qr/QrReportServices.h"
#include "tests/engine/qr/QrRunFixture.h"

namespace {

constexpr int kLight = 240;

class QrGrading : public qrtest::QrRun {
protected:
    void SetUp() override
    {
        QrRun::SetUp();
        op_settings1.SetQrAperture(60);
        op_settings1.SetDoBlur(1);
        op_settings1.SetV0(0);
        op_settings1.SetV1(250);
        q_decoded_fifty = q_decoded_eighty = 0;
    }

    // Version 2-M, "MODEL-TWO-25", with the standard quiet zone.
    static qmtest::Symbol TwoM() { return Encode(BARCODE_QRCODE, 2, 2, "MODEL-TWO-25"); }

    static qmtest::FrameSpec Frame()
    {
        qmtest::FrameSpec f;
        f.pixelsPerModule = 5;
        f.light = kLight;
        f.dark = 20;
        return f;
    }

    void Verify(const qmtest::Symbol &symbol, const qmtest::FrameSpec &f)
    {
        Paint(symbol, f);
        ASSERT_NE(Run(), nullptr);
        ASSERT_EQ(std::string(GetQRMessage(), size_t(GetQRMessageLength())), "MODEL-TWO-25");
    }

    // Micro QR version (zint's option2 1-4) holding "12345".
    void VerifyMicro(int version, const qmtest::FrameSpec &f)
    {
        Paint(Encode(BARCODE_MICROQR, -1, version, "12345"), f);
        ASSERT_NE(Run(), nullptr);
        ASSERT_EQ(IsMicroQR(), 1);
        ASSERT_EQ(qrDec.version, version);
        ASSERT_EQ(std::string(GetQRMessage(), size_t(GetQRMessageLength())), "12345");
    }

    static char Letter(int grade) { return "FDCBA"[grade]; }
};

TEST_F(QrGrading, CleanSymbolGradesA)
{
    Verify(TwoM(), Frame());
    EXPECT_EQ(qr_overall_uec_value(), 100);
    EXPECT_EQ(dvi->modGrade, 4);
    EXPECT_EQ(dvi->rmGrade, 4);
    for (unsigned t = 0; t <= 6; ++t)
        EXPECT_EQ(qr_finder_grade(t), 4) << t;
    // Version 2 carries no version information.
    EXPECT_EQ(qr_vinfo_grade(), QR_GRADE_NOT_APPLICABLE);
    EXPECT_EQ(qr_finfo_grade(), 4);
    EXPECT_EQ(qr_iso_overall_letter(), 'A');
    EXPECT_EQ(nummoderrors, 0);
}

// An undistorted symbol's measured module centres sit on the ideal grid:
// GNU is nought but for the sub-pixel error of the edge measures, a few
// percent of a 5-pixel pitch however the grid falls on the pixels.
TEST_F(QrGrading, GridNonuniformityOfAnUndistortedSymbolIsNearNought)
{
    for (const double angle : {0.0, 15.0, 30.0, 45.0}) {
        SCOPED_TRACE(angle);
        qmtest::FrameSpec f = Frame();
        f.angleDeg = angle;
        Verify(TwoM(), f);
        EXPECT_LT(dmx_gnu(), 8);
        EXPECT_EQ(dmx_letter_grade(DMX_PARAM_GN, dmx_gnu()), 'A');
    }
}

// Rmax is the grey level below the brightest 0.2 % of the samples (239 for a
// background of 240), Rmin the darkest; SC = (Rmax - Rmin) x 100 / 250.
TEST_F(QrGrading, SymbolContrastFollowsTheDrawnReflectances)
{
    const struct {
        int dark, sc;
        char letter;
    } cases[] = {
        {27, 85, 'A'},   // 212 x 100 / 250 = 84.8
        {84, 62, 'B'},   // 155: 62.0
        {122, 47, 'C'},  // 117: 46.8
        {164, 30, 'D'},  // 75: 30.0
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dark);
        qmtest::FrameSpec f = Frame();
        f.dark = c.dark;
        Verify(TwoM(), f);
        EXPECT_EQ(dvi->rmax, kLight - 1);
        EXPECT_EQ(dvi->rmin, c.dark);
        EXPECT_EQ(dmx_sc_value(), c.sc);
        EXPECT_EQ(dmx_letter_grade(DMX_PARAM_SC, dmx_sc_value()), c.letter);
        EXPECT_GE(qr_iso_overall_letter(), c.letter);
    }
}

// Modules 5.0 pixels across and Y pixels down: AN = |5 - Y| / ((5 + Y) / 2).
TEST_F(QrGrading, AxialNonuniformityOfAOneAxisStretch)
{
    const struct {
        double down;
        int an;
        char letter;
    } cases[] = {
        {5.00, 0, 'A'},
        {5.36, 69, 'B'},  // 0.36 / 5.18 = 0.0695
        {5.47, 89, 'C'},  // 0.47 / 5.235 = 0.0898
    };
    const qmtest::Symbol symbol = TwoM();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.down);
        qmtest::FrameSpec f = Frame();
        f.homography = std::array<double, 9>{5.0, 0.0, 320.0 - 5.0 * symbol.width / 2, 0.0, c.down,
                                             240.0 - c.down * symbol.height / 2, 0.0, 0.0, 1.0};
        Verify(symbol, f);
        EXPECT_NEAR(dmx_anu(), c.an, 3);
        EXPECT_EQ(dmx_letter_grade(DMX_PARAM_AN, c.an), c.letter);
        EXPECT_EQ(dmx_letter_grade(DMX_PARAM_AN, dmx_anu()), c.letter);
    }
}

TEST_F(QrGrading, DamagedFixedPatternModulesGradeTheirPattern)
{
    const qmtest::Symbol symbol = TwoM();
    const struct {
        const char *what;
        std::vector<qmtest::ModuleRef> modules;
        int upperLeft, upperRight, lowerLeft, horizontal, vertical, format, fpd;
    } cases[] = {
        // One module of a finder's outer ring: one bad module at every
        // threshold, grade B.
        {"upper-left ring", {{0, 2, 0}}, 3, 4, 4, 4, 4, 4, 3},
        // Two of the lower-left finder's centre: C.
        {"lower-left centre", {{21, 3, 0}, {22, 3, 0}}, 4, 4, 2, 4, 4, 4, 2},
        // Three wrong of five consecutive timing modules: the whole track is
        // bad, F.
        {"horizontal timing", {{6, 10, 0}, {6, 11, 0}, {6, 12, 0}}, 4, 4, 4, 0, 4, 4, 0},
        // Two wrong, but never three in five: 2 of 9 timing modules, 222 per
        // thousand, F as well.
        {"vertical timing", {{8, 6, 0}, {14, 6, 0}}, 4, 4, 4, 4, 0, 4, 0},
        // One bad module in each format copy: (3 + 3) / 2.
        {"format", {{2, 8, 0}, {8, 22, 0}}, 4, 4, 4, 4, 4, 3, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        qmtest::FrameSpec f = Frame();
        Flip(symbol, f, c.modules);
        Verify(symbol, f);
        EXPECT_EQ(qr_uplfp_grade(), c.upperLeft);
        EXPECT_EQ(qr_uprfp_grade(), c.upperRight);
        EXPECT_EQ(qr_lolfp_grade(), c.lowerLeft);
        EXPECT_EQ(qr_hclktc_grade(), c.horizontal);
        EXPECT_EQ(qr_vclktc_grade(), c.vertical);
        EXPECT_EQ(qr_alpattern_grade(), 4);
        EXPECT_EQ(qr_finfo_grade(), c.format);
        EXPECT_EQ(qr_fpd_grade(), c.fpd);
        EXPECT_GE(qr_iso_overall_letter(), Letter(std::min(c.fpd, c.format)));
    }
}

// 2-M: one block of 44 codewords, 16 of them error correction, no
// misdecode-protection codewords (ISO/IEC 18004 Table 9). Two codewords in
// error: UEC = 1 - 2 x 2 / 16 = 75 %, grade A.
TEST_F(QrGrading, UnusedErrorCorrectionOfTwoDamagedCodewords)
{
    const qmtest::Symbol symbol = TwoM();
    qmtest::FrameSpec f = Frame();
    // Codeword 0 fills rows 24-21 and codeword 1 rows 20-17 of the two
    // rightmost columns; two modules of the first and one of the second.
    Flip(symbol, f, {{24, 24, 0}, {23, 23, 0}, {19, 24, 0}});
    Verify(symbol, f);
    EXPECT_EQ(qr_budget(), 16);
    EXPECT_EQ(GetWorstErrorBlock(), 2);
    EXPECT_EQ(qr_overall_uec_value(), 75);
    EXPECT_EQ(dmx_letter_grade(DMX_PARAM_UEC, qr_overall_uec_value()), 'A');
    // The three modules corrected are listed, and their codewords count
    // against the reflectance margin: 2 of 16 leave 75 %, still A.
    EXPECT_EQ(nummoderrors, 3);
    EXPECT_EQ(dvi->rmGrade, 4);
}

// Marks grown by 0.18 module: dark timing modules 1.18 and light ones 0.82
// modules wide, growth (1.18 - 1) / 1 = 0.18; AIM's figure of the dark share
// 0.59 is |0.59 - 0.5| / 0.15 x 100 = 60, grade B.
TEST_F(QrGrading, PrintGrowthUnderTheAimGrading)
{
    qmtest::FrameSpec f = Frame();
    f.printGrowth = 0.18;
    Verify(TwoM(), f);
    EXPECT_NEAR(dvi->horzGrowth, 0.18, 0.02);
    EXPECT_NEAR(dvi->vertGrowth, 0.18, 0.02);
    EXPECT_NEAR(dmx_hbwg(0), 18, 2);
    EXPECT_NEAR(dmx_aimbwg(), 60, 6);
    EXPECT_EQ(dmx_letter_grade(DMX_PARAM_PRINT_GROWTH, dmx_aimbwg()), 'B');

    // An even pattern grows by nothing.
    Verify(TwoM(), Frame());
    EXPECT_NEAR(dvi->horzGrowth, 0.0, 0.02);
    EXPECT_EQ(dmx_letter_grade(DMX_PARAM_PRINT_GROWTH, dmx_aimbwg()), 'A');
}

// The direct-part-mark grading (NewGrade, ISO/IEC 29158): after the decode
// the symbol is decoded again at 50 % and 80 % of X (8.8 mil: apertures 4.4
// and 7.0 mil) and reported with the attempt whose partial overall grade is
// higher, the 80 % one on a tie.
TEST_F(QrGrading, DirectPartMarkApertureFollowsThePartialOverallGrade)
{
    const struct {
        double growth;
        bool fiftyBetter;
    } cases[] = {
        // Even modules grade alike at both apertures.
        {0.0, false},
        // Dark modules of 0.45 module lose more modulation under the wider
        // aperture.
        {-0.55, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.growth);
        op_settings1.SetNewGrade(1);
        op_settings1.SetStickMin(0);
        op_settings1.SetStickMax(0);
        qmtest::FrameSpec f = Frame();
        f.printGrowth = c.growth;
        Verify(TwoM(), f);
        EXPECT_EQ(q_decoded_fifty, 1);
        EXPECT_EQ(q_decoded_eighty, 1);
        EXPECT_EQ(DPM_Decode(), 4);
        if (c.fiftyBetter) {
            EXPECT_GT(q_decoded_fifty_grade, q_decoded_eighty_grade);
            EXPECT_EQ(dvi->aperture, 44);
            EXPECT_EQ(PartialDPM_OverallGrade(), q_decoded_fifty_grade);
        } else {
            EXPECT_EQ(q_decoded_fifty_grade, q_decoded_eighty_grade);
            EXPECT_EQ(dvi->aperture, 70);
            EXPECT_EQ(PartialDPM_OverallGrade(), q_decoded_eighty_grade);
        }
    }
}

// Micro QR M2 drawn with its 2-module quiet zone and graded with the reduced
// quiet zone (1 module): the finder's segment and the quiet-zone checks still
// read the two quiet-zone modules beside the finder, blurred like the rest.
TEST_F(QrGrading, MicroQrWithTheReducedQuietZoneReadsTwoQuietModules)
{
    op_settings1.SetQrReducedQZMode(1);
    Paint(Encode(BARCODE_MICROQR, -1, 2, "12345"), Frame());
    ASSERT_NE(Run(), nullptr);
    ASSERT_EQ(IsMicroQR(), 1);
    EXPECT_EQ(nummoderrors, 0);
    EXPECT_EQ(qr_uplfp_grade(), 4);
    EXPECT_EQ(qr_hclktc_grade(), 4);
    EXPECT_EQ(qr_vclktc_grade(), 4);
    for (unsigned t : {2u, 3u, 6u, 7u})
        EXPECT_EQ(qr_finder_grade(t), QR_GRADE_NOT_APPLICABLE) << t;
    EXPECT_EQ(qr_fpd_grade(), 4);
    EXPECT_EQ(qr_finfo_grade(), 4);
}

// The module queries of the overlays and reports: circle colour 2 for a
// clean module and 4 for one corrected, the printed colour from the
// black/white plane, and one modulation value per module in a report line.
TEST_F(QrGrading, ModuleColoursAndModulationLines)
{
    const qmtest::Symbol symbol = TwoM();
    qmtest::FrameSpec f = Frame();
    Flip(symbol, f, {{24, 24, 0}});
    Verify(symbol, f);
    EXPECT_EQ(GetQRCircleColor(0, 0), COLOR_GREEN);
    EXPECT_EQ(GetQRCircleColor(24, 24), COLOR_RED);
    // Finder corner dark, the module inside its outer ring light; the
    // corrected module shows the colour it was drawn in.
    EXPECT_EQ(IsBitPrintable(0, 0), 1);
    EXPECT_EQ(IsBitPrintable(1, 1), 0);
    EXPECT_EQ(IsBitPrintable(24, 24), symbol.module(24, 24).dark ? 0 : 1);
    EXPECT_EQ(dmx_new_color_of_module(0, 0), 1);
    char bit = 0;
    EXPECT_EQ(PrintModValues(24, 24, &bit), 0.0f);
    EXPECT_EQ(bit, symbol.module(24, 24).dark ? 1 : 0);
    EXPECT_GE(GetQRModValue(0, 0), 50);
    // Row 0: 25 values of two digits, one blank apart.
    ASSERT_NE(modValueTextLines(1), nullptr);
    EXPECT_EQ(std::string(modValueTextLines(1)).size(), 25u * 3 - 1);
    EXPECT_EQ(modValueTextLines(26), nullptr);
}

// Version 7-M (45 modules): six alignment patterns and two copies of the
// version information.
TEST_F(QrGrading, VersionInformationAndAlignmentPatternDamage)
{
    const qmtest::Symbol symbol = Encode(BARCODE_QRCODE, 2, 7, "VERSION-SEVEN");
    const struct {
        const char *what;
        std::vector<qmtest::ModuleRef> modules;
        int versionInfo, alignment, fpd;
    } cases[] = {
        {"clean", {}, 4, 4, 4},
        // One bad module in each copy: (3 + 3) / 2.
        {"version information", {{0, 34, 0}, {34, 0, 0}}, 3, 4, 4},
        // One module of the outer ring of the pattern at (22, 22): 1 of 6
        // patterns damaged, 16 %, grade C.
        {"alignment", {{24, 23, 0}}, 4, 2, 2},
        // Two patterns: 33 %, F.
        {"two alignments", {{24, 23, 0}, {40, 23, 0}}, 4, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        qmtest::FrameSpec f = Frame();
        Flip(symbol, f, c.modules);
        Paint(symbol, f);
        ASSERT_NE(Run(), nullptr);
        ASSERT_EQ(qrDec.version, 7);
        EXPECT_EQ(qr_vinfo_grade(), c.versionInfo);
        EXPECT_EQ(qr_alpattern_grade(), c.alignment);
        EXPECT_EQ(qr_fpd_grade(), c.fpd);
        EXPECT_EQ(qr_finfo_grade(), 4);
    }
}

// The list of modules in error holds 1,976 entries: an append to a full list
// is dropped, the count stays at its bound.
TEST_F(QrGrading, ErrorModuleListStaysWithinItsBound)
{
    const qmtest::Symbol symbol = TwoM();
    qmtest::FrameSpec f = Frame();
    Flip(symbol, f, {{0, 2, 0}, {6, 10, 0}});
    Verify(symbol, f);
    const int last = QR_ERROR_MODULES - 1;
    errormods[last] = QrModule{-9, -9};
    EXPECT_EQ(FindBadModulesFinderPattern(last, errormods), QR_ERROR_MODULES);
    EXPECT_EQ(errormods[last].row, 0);
    EXPECT_EQ(errormods[last].column, 2);
    EXPECT_EQ(FindBadModulesCT(QR_ERROR_MODULES, errormods), QR_ERROR_MODULES);
    EXPECT_EQ(FindBadModulesAlPatterns(QR_ERROR_MODULES, errormods, 2), QR_ERROR_MODULES);
    EXPECT_EQ(errormods[last].column, 2);
}

// Timing widths of a perfect pattern and of dark modules 10 % wider than the
// light ones: (1.1 - 1.05) / 1.05 = +0.048 for every pair. A Micro QR track
// starts with its light separator.
TEST_F(QrGrading, PrintGrowthOfTimingWidths)
{
    intqrsize = 25;
    qrDec.isMicro = 0;
    float even[9], grown[9], micro[10];
    for (int k = 0; k < 9; ++k) {
        even[k] = 5.0f;
        grown[k] = k % 2 == 0 ? 5.5f : 5.0f;
    }
    EXPECT_FLOAT_EQ(PrintGrowth(even), 0.0f);
    EXPECT_NEAR(PrintGrowth(grown), 0.05f / 1.05f, 1e-5);
    // M3: 15 modules, entries 0 (separator) to 7.
    intqrsize = 15;
    qrDec.isMicro = 1;
    for (int k = 0; k < 8; ++k)
        micro[k] = k % 2 == 1 ? 5.5f : 5.0f;
    EXPECT_NEAR(PrintGrowth(micro), 0.05f / 1.05f, 1e-5);
    // Nothing to pair: 0.
    intqrsize = 8;
    EXPECT_EQ(PrintGrowth(micro), 0.0f);
}

TEST(QrSegmentGrades, CountsPerMilAndPercentages)
{
    const int counts[][2] = {{0, 4}, {1, 3}, {2, 2}, {3, 1}, {4, 0}};
    for (const auto &c : counts)
        EXPECT_EQ(SegAGrading(c[0]), c[1]) << c[0];
    const int perMil[][2] = {{0, 4}, {1, 3}, {70, 3}, {71, 2}, {110, 2}, {111, 1}, {140, 1}, {141, 0}};
    for (const auto &c : perMil)
        EXPECT_EQ(SegBGrading(c[0]), c[1]) << c[0];
    const int percent[][2] = {{0, 4}, {10, 3}, {11, 2}, {20, 2}, {21, 1}, {30, 1}, {31, 0}};
    for (const auto &c : percent)
        EXPECT_EQ(SegCGrading(c[0]), c[1]) << c[0];
}

std::vector<int> circleColours;
std::vector<std::array<int, 3>> centreDots;
int segmentCount = 0;
std::vector<std::array<int, 4>> codeAreas;

// The overlays of a version 2 symbol (25 modules, quiet zone 4) through the
// display hooks: one circle per module of the 33 x 33 with its quiet zone,
// 27 + 27 ideal grid lines, and the quiet zone's bounding box, 32 modules of
// 5 pixels between its corner centres.
TEST_F(QrGrading, OverlaysThroughTheDisplayHooks)
{
    const qmtest::Symbol symbol = TwoM();
    qmtest::FrameSpec f = Frame();
    Flip(symbol, f, {{24, 24, 0}});
    Verify(symbol, f);
    const DrawACircleFn circle = drawACircle;
    const DrawSegmentLineFn segment = drawSegmentLine;
    const SetCodeAreaFn area = setCodeArea;
    const PixelOnScreenFn pixel = pixelOnScreen;
    circleColours.clear();
    centreDots.clear();
    segmentCount = 0;
    codeAreas.clear();
    drawACircle = [](float, float, float, int colour) { circleColours.push_back(colour); };
    drawSegmentLine = [](int, float, float, float, float, int) { ++segmentCount; };
    setCodeArea = [](int x, int y, int w, int h, int) { codeAreas.push_back({x, y, w, h}); };
    pixelOnScreen = [](int row, int column, int index) { centreDots.push_back({row, column, index}); };
    DrawModulationCircles();
    DrawQRCenters();
    DrawTheoreticalQrGrid();
    DrawGrid();
    drawACircle = circle;
    drawSegmentLine = segment;
    setCodeArea = area;
    pixelOnScreen = pixel;
    ASSERT_EQ(circleColours.size(), 33u * 33u);
    // One magenta dot (display palette index 11) per module centre, the
    // centres rounded to the pixel; the first is module (-4, -4).
    ASSERT_EQ(centreDots.size(), 33u * 33u);
    for (const auto &d : centreDots)
        ASSERT_EQ(d[2], 11);
    const MyFloatPoint corner = GetRealQRAddress(-4, -4);
    EXPECT_EQ(centreDots[0][0], int(corner.x + 0.5f));
    EXPECT_EQ(centreDots[0][1], int(corner.y + 0.5f));
    EXPECT_NEAR(centreDots[1][1] - centreDots[0][1], 5, 1);
    EXPECT_EQ(std::count(circleColours.begin(), circleColours.end(), COLOR_RED), 1);
    EXPECT_EQ(segmentCount, 27 + 27);
    ASSERT_EQ(codeAreas.size(), 1u);
    EXPECT_NEAR(codeAreas[0][2], 160, 1);
    EXPECT_NEAR(codeAreas[0][3], 160, 1);
}

// A symbol drawn near the top of the frame, searched in a window centred on
// it: its finder in the image, two rows of its quiet zone beyond the frame's
// edge. The module blur of the grading notes the modules outside the field
// of view.
TEST_F(QrGrading, QuietZoneBeyondTheFrameIsReported)
{
    const struct {
        double top;  // the extent's first row: 33 modules of 5 pixels
        int outside;
    } cases[] = {{-10.0, 1}, {10.0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.top);
        qmtest::FrameSpec f = Frame();
        const double centre = c.top + 82.5;
        f.centreY = centre;
        Paint(TwoM(), f);
        // As the two-dimensional pass starts every verification.
        q_decoded = nullptr;
        ASSERT_NE(FindPatterns(0, int(2 * centre), 0, imageWidth - 1), nullptr);
        EXPECT_EQ(IsModOutsideFOV(), c.outside);
    }
}

// A perfect symbol: dark and light timing modules are one module wide, so the
// print growth is nought, and the measured centres lie on the ideal grid, so
// GNU is nought, but for the sub-pixel error of the edges. An edge is placed
// to within about 0.15 pixel; a width is then off by at most 0.3 pixel, 7.5 %
// of a 4-pixel module, and a centre by 0.15 pixel in each axis, 5 % of the
// pitch: 8 % bounds both at 4 to 6 pixels a module, however the symbol is
// turned. Whole-pixel widths read -20 % and GNU 21 % at 5 pixels.
TEST_F(QrGrading, MicroQrPerfectSymbolsReadNoGrowthAndAnEvenGrid)
{
    for (const int version : {1, 2, 3, 4})
        for (const double ppm : {4.0, 5.0, 6.0})
            for (const double angle : {0.0, 90.0, 180.0, 270.0, 10.0, 30.0}) {
                SCOPED_TRACE(testing::Message() << "M" << version << " at " << ppm << " px, " << angle << " deg");
                qmtest::FrameSpec f = Frame();
                f.pixelsPerModule = ppm;
                f.angleDeg = angle;
                VerifyMicro(version, f);
                EXPECT_LT(std::fabs(dvi->horzGrowth), 0.08);
                EXPECT_LT(std::fabs(dvi->vertGrowth), 0.08);
                EXPECT_LT(dvi->gridNonuniformity, 8.0f);
            }
}

// Marks grown by g module: dark timing modules (1 + g) X and light ones
// (1 - g) X wide, each pair's mean X, so every term (dark - mean) / mean is g.
// At 5 pixels a module an edge within 0.075 pixel keeps a width within 0.15
// pixel, 3 % of X. A shrunk track turned off the pixel rows reads a few per
// cent narrower where its pixels fall towards the quiet zone, so the shrunk
// symbol is read upright only.
TEST_F(QrGrading, MicroQrDrawnGrowthIsRead)
{
    const struct {
        double growth;
        std::vector<double> angles;
    } cases[] = {
        {0.18, {0.0, 90.0, 180.0, 270.0, 10.0, 30.0}},
        {-0.10, {0.0, 90.0, 180.0, 270.0}},
    };
    for (const auto &c : cases)
        for (const double angle : c.angles) {
            SCOPED_TRACE(testing::Message() << "growth " << c.growth << ", " << angle << " deg");
            qmtest::FrameSpec f = Frame();
            f.angleDeg = angle;
            f.printGrowth = c.growth;
            VerifyMicro(4, f);
            EXPECT_NEAR(dvi->horzGrowth, c.growth, 0.03);
            EXPECT_NEAR(dvi->vertGrowth, c.growth, 0.03);
        }
}

// A dark speck in the quiet zone beside the last module of the top row
// (M2, module (0, 12); the quiet zone is 2 modules wide) makes that module's
// run read two modules long, which ends the walk without its width. It is
// taken as one module of the track's mean width, 5 pixels, rather than what
// an earlier walk left (nothing: the centre then falls on the module's edge,
// GNU near 50 %, growth near -25 %).
TEST_F(QrGrading, MicroQrLastTimingModuleCutShortTakesTheMeanWidth)
{
    for (const double angle : {0.0, 180.0}) {
        SCOPED_TRACE(angle);
        qmtest::FrameSpec f = Frame();
        f.angleDeg = angle;
        f.damage.spots.push_back(qmtest::Blot{15.5, 2.5, 0.9});
        std::fill(std::begin(qrDec.hTimingWidths), std::end(qrDec.hTimingWidths), 0.0f);
        VerifyMicro(2, f);
        EXPECT_NEAR(qrDec.hTimingWidths[5], 5.0f, 0.2f);
        EXPECT_LT(std::fabs(dvi->horzGrowth), 0.08);
        EXPECT_LT(dvi->gridNonuniformity, 8.0f);
    }
}

}  // namespace
