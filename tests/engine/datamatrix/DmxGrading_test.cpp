// Grading of Data Matrix symbols drawn as camera frames: each measure follows
// the defect drawn, with the expected values worked out from the standards'
// formulas and the drawing.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "DmxFixture.h"
#include "QuilmarkCore/EngineStartup.h"
#include "engine/datamatrix/ClockTrack.h"
#include "engine/datamatrix/DmxAccessors.h"
#include "engine/datamatrix/DmxReportLines.h"
#include "engine/datamatrix/DmxReportServices.h"
#include "engine/datamatrix/DmxResults.h"
#include "engine/datamatrix/DmxVerify.h"
#include "engine/datamatrix/Ecc200Placement.h"
#include "engine/datamatrix/GradeLetters.h"
#include "engine/report/ReportText.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

qmtest::Symbol dmx(int zintSize, const char *data) {
    qmtest::SymbolSpec s;
    s.symbology = BARCODE_DATAMATRIX;
    s.option2 = zintSize;
    s.data = data;
    s.quietZones = true;
    return qmtest::encodeSymbol(s);
}

qmtest::FrameSpec frame(double pixels) {
    qmtest::FrameSpec f;
    f.width = kWidth;
    f.height = kHeight;
    f.pixelsPerModule = pixels;
    return f;
}

class GradingRun : public dmxtest::DmxTest {
protected:
    void SetUp() override {
        DmxTest::SetUp();
        StartImage(kWidth, kHeight);
        // The tables the engine start-up takes from its memory bank.
        bad_circles = badCircles;
        left_ct_info = leftDots;
        right_ct_info = rightDots;
        // The aperture from the measured X.
        // The application's Data Matrix aperture of 5 mil, blurring on.
        op_settings1.SetDmxAperture(50);
        op_settings1.SetDoBlur(1);
        op_settings1.SetV0(0);
        op_settings1.SetV1(255);
    }

    // A frame as the facade hands it over, then the run on all of it.
    int run(const qmtest::Frame &f) {
        if (bmp->CopyCameraFrame(f.pixels.data(), unsigned(f.height), unsigned(f.width)) == 0) return 0;
        bmp->SetActiveImage(CAMERA_PLANE);
        return dm_main(bmp, 0, kHeight - 1, 0, kWidth - 1);
    }
    int run(const qmtest::Symbol &symbol, const qmtest::FrameSpec &spec) { return run(qmtest::renderFrame(symbol, spec)); }

    void TearDown() override {
        bad_circles = left_ct_info = right_ct_info = nullptr;
        DmxTest::TearDown();
    }

    alignas(8) unsigned char badCircles[BAD_CIRCLES_SIZE] = {};
    alignas(8) unsigned char leftDots[CT_INFO_SIZE] = {};
    alignas(8) unsigned char rightDots[CT_INFO_SIZE] = {};

};

// Frame pixels whose centre lies inside the square of symbol module (row,
// col), -1 and the size being the quiet zone around it, set to grey(old).
template <typename F>
void paint_module(qmtest::Frame &f, const qmtest::Symbol &s, const qmtest::FrameSpec &spec, int row, int col, F grey) {
    const qmtest::Piece &p = s.pieces[0];
    const double x0 = p.modules[0].cell.x + col, y0 = p.modules[0].cell.y + row;
    const qmtest::Point a = qmtest::toFrame(s, spec, qmtest::Point{x0, y0});
    const qmtest::Point b = qmtest::toFrame(s, spec, qmtest::Point{x0 + 1.0, y0 + 1.0});
    for (int y = int(std::floor(std::min(a.y, b.y))) - 1; y <= int(std::ceil(std::max(a.y, b.y))) + 1; ++y)
        for (int x = int(std::floor(std::min(a.x, b.x))) - 1; x <= int(std::ceil(std::max(a.x, b.x))) + 1; ++x) {
            const qmtest::Point m = qmtest::toSymbol(s, spec, qmtest::Point{x + 0.5, y + 0.5});
            if (m.x > x0 && m.x < x0 + 1.0 && m.y > y0 && m.y < y0 + 1.0)
                f.pixels[size_t(y) * f.width + x] = uint8_t(grey(f.pixels[size_t(y) * f.width + x]));
        }
}

std::array<double, 9> stretch(const qmtest::Symbol &s, double sx, double sy, double shear = 0) {
    const double cx = kWidth / 2.0, cy = kHeight / 2.0;
    return {sx, shear * sy, cx - sx * s.width / 2 - shear * sy * s.height / 2, 0, sy, cy - sy * s.height / 2, 0, 0, 1};
}

const qmtest::Symbol &square22() {
    static const qmtest::Symbol s = dmx(7, "QUILMARK-22-SQUARE");
    return s;
}

// Axial non-uniformity: one axis stretched, the other shrunk by half the
// target each, so that |V - H| / mean(V, H) is the target; 8 px modules,
// 22 x 22, ISO/IEC 15415 (AN in thousandths: A <= 60, B <= 80, C <= 100,
// D <= 120).
TEST_F(GradingRun, AxialNonUniformityFollowsTheStretch) {
    const struct {
        double an;
        char letter;
    } cases[] = {{0.03, 'A'}, {0.07, 'B'}, {0.09, 'C'}, {0.11, 'D'}, {0.15, 'F'}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.an);
        qmtest::FrameSpec f = frame(8);
        f.homography = stretch(square22(), 8 * (1 + c.an / 2), 8 * (1 - c.an / 2));
        ASSERT_NE(run(square22(), f), 0);
        EXPECT_NEAR(dmx_anu(), c.an * 1000, 5);
        EXPECT_EQ(dmx_letter_grade(DMX_PARAM_AN, dmx_anu()), c.letter);
        EXPECT_EQ(dmx_iso_overall_letter(), c.letter);
    }
}

// Symbol contrast (rmax - rmin) x 100 / (V1 - V0) with the calibration's
// levels 0 and 255, white drawn at 230: SC 80, 62, 47 and 30 percent, ISO/IEC
// 15415 (A >= 70, B >= 55, C >= 40, D >= 20); 8 px modules, 22 x 22.
TEST_F(GradingRun, SymbolContrastAtFourLevels) {
    const struct {
        int dark;
        char letter;
    } cases[] = {{26, 'A'}, {72, 'B'}, {110, 'C'}, {153, 'D'}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dark);
        qmtest::FrameSpec f = frame(8);
        f.light = 230;
        f.dark = c.dark;
        ASSERT_NE(run(square22(), f), 0);
        EXPECT_EQ(dmx_sc_value(), ((230 - c.dark) * 100 + 127) / 255);
        EXPECT_EQ(dmx_letter_grade(DMX_PARAM_SC, dmx_sc_value()), c.letter);
        EXPECT_EQ(dmx_iso_overall_letter(), c.letter);
    }
}

// Light data modules printed grey: with rmin 20, rmax 220 and the threshold
// at 120 their modulation is (g - 120) / 100, so 165, 155 and 145 give 0.45,
// 0.35 and 0.25 in every codeword; codeword modulation grades B, C and D
// (ISO/IEC 15415, 8 px modules, 22 x 22).
TEST_F(GradingRun, GreyModulesLowerModulation) {
    const struct {
        int grey;
        int grade;
    } cases[] = {{165, 3}, {155, 2}, {145, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.grey);
        const qmtest::FrameSpec spec = frame(8);
        qmtest::Frame f = qmtest::renderFrame(square22(), spec);
        for (int r = 1; r < 21; ++r)
            for (int col = 1; col < 21; ++col)
                if (!square22().module(r, col).dark)
                    paint_module(f, square22(), spec, r, col, [&](int) { return c.grey; });
        ASSERT_NE(run(f), 0);
        EXPECT_EQ(dvi->modGrade, c.grade);
        EXPECT_EQ(dmx_iso_overall_letter(), letter_grades[c.grade]);
        // The minimum module modulation, percent.
        EXPECT_NEAR(GetCU(), c.grey - 120, 2);
    }
}

// A 16 x 16 symbol (12 data and 12 check codewords) with one module flipped
// in each of e codewords: UEC = 1 - 2e / 12, that is 83, 67, 50, 33 and 17
// percent (A >= 62, B >= 50, C >= 37, D >= 25); 8 px modules, ISO/IEC 15415.
TEST_F(GradingRun, UnusedErrorCorrectionOfDamagedCodewords) {
    const qmtest::Symbol s = dmx(4, "QM16X16");
    ASSERT_NE(run(s, frame(8)), 0);
    ASSERT_EQ(dmx_budget(), 12);
    // A module of each of the first five codewords, from the placement.
    std::vector<qmtest::ModuleRef> flips;
    for (int n = 1; n <= 5; ++n)
        for (int i = 0; i < tdm->rows * tdm->cols; ++i)
            if (arrayVals[i] == n * 10 + 4) {
                flips.push_back(qmtest::ModuleRef{i / tdm->cols + 1, i % tdm->cols + 1, 0});
                break;
            }
    ASSERT_EQ(flips.size(), 5u);
    const char letters[] = {'A', 'A', 'B', 'D', 'F'};
    for (int e = 1; e <= 5; ++e) {
        SCOPED_TRACE(e);
        qmtest::FrameSpec f = frame(8);
        for (int k = 0; k < e; ++k)
            (s.module(flips[k].row, flips[k].col).dark ? f.damage.erase : f.damage.blacken).push_back(flips[k]);
        ASSERT_NE(run(s, f), 0);
        EXPECT_EQ(dmx_errorcount, e);
        EXPECT_EQ(dmx_uec_value(), ((12 - 2 * e) * 100 + 6) / 12);
        EXPECT_EQ(dmx_letter_grade(DMX_PARAM_UEC, dmx_uec_value()), letters[e - 1]);
        EXPECT_EQ(dmx_iso_overall_letter(), letters[e - 1]);
    }
}

// Fixed pattern damage, ISO/IEC 15415, 8 px modules, 22 x 22: one missing
// module of the left L side (1 of 22, 4.5 %) and one dark module in the
// quiet zone beside it (1 of 24, 4.2 %) fall under the L-side table (B up to
// 9 %); one dark module of the top quiet zone (1 of 23) under the clock-side
// table stays A (below 10 %).
TEST_F(GradingRun, FixedPatternDamageOfTheLAndTheQuietZones) {
    qmtest::FrameSpec spec = frame(8);
    spec.damage.erase.push_back(qmtest::ModuleRef{11, 0, 0});
    ASSERT_NE(run(square22(), spec), 0);
    EXPECT_EQ(dmx_finder_grade(1), 3);
    EXPECT_EQ(fpd_calculate_grade(), 3);
    EXPECT_EQ(dmx_iso_overall_letter(), 'B');

    spec.damage.erase.clear();
    qmtest::Frame f = qmtest::renderFrame(square22(), spec);
    paint_module(f, square22(), spec, 11, -1, [](int) { return 20; });
    ASSERT_NE(run(f), 0);
    EXPECT_EQ(dmx_finder_grade(3), 3);
    EXPECT_EQ(dmx_iso_overall_letter(), 'B');

    f = qmtest::renderFrame(square22(), spec);
    paint_module(f, square22(), spec, -1, 12, [](int) { return 20; });
    ASSERT_NE(run(f), 0);
    EXPECT_EQ(dmx_finder_grade(5), 4);
    EXPECT_EQ(dmx_iso_overall_letter(), 'A');
}

// AIM grading (PrintAim 1, PrintAve 0): every mark grown by g modules, so
// that a clock track's dark share is (1 + g) / 2 and the AIM figure
// |(share - 0.5) / 0.15| x 100 = g / 0.003: 30, 60, 77, 93 and 120 for g =
// 0.09, 0.18, 0.23, 0.28 and 0.36 (A <= 50, B <= 70, C <= 85, D <= 100);
// 8 px modules, 22 x 22. The reported letter is the AIM letter.
TEST_F(GradingRun, PrintGrowthUnderAimGrading) {
    op_settings1.SetPrintAim(1);
    op_settings1.SetPrintAve(0);
    const struct {
        double growth;
        char letter;
    } cases[] = {{0.09, 'A'}, {0.18, 'B'}, {0.23, 'C'}, {0.28, 'D'}, {0.36, 'F'}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.growth);
        qmtest::FrameSpec f = frame(8);
        f.printGrowth = c.growth;
        ASSERT_NE(run(square22(), f), 0);
        EXPECT_NEAR(dmx_aimbwg(), c.growth / 0.003, 10);
        EXPECT_EQ(dmx_letter_grade(DMX_PARAM_PRINT_GROWTH, dmx_aimbwg()), c.letter);
        EXPECT_EQ(dmx_aim_overall_letter(), c.letter);
        EXPECT_EQ(dmx_overall_letter(), c.letter);
    }
}

// Direct-part-mark grading (NewGrade): symbol contrast from the means,
// (light - dark) x 100 / light: 180 and 60 give 67 % (A >= 30), 180 and 140
// give 22 % (C >= 20); 8 px modules give X = 8 x 915 / 52 = 140.8 tenths of
// a mil, so the re-decodes run at 70 (50 %) and 112 (80 %), and with equal
// grades the results are reported at 80 %.
TEST_F(GradingRun, DirectPartMarkGradingAtItsTwoApertures) {
    op_settings1.SetNewGrade(1);
    const struct {
        int dark;
        int sc;
        char letter;
    } cases[] = {{60, 67, 'A'}, {140, 22, 'C'}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dark);
        qmtest::FrameSpec f = frame(8);
        f.light = 180;
        f.dark = c.dark;
        ASSERT_NE(run(square22(), f), 0);
        EXPECT_EQ(dmx_sc_value(), c.sc);
        EXPECT_EQ(dmx_letter_grade(DMX_PARAM_SC, dmx_sc_value()), c.letter);
        EXPECT_EQ(dpm_decoded1, 1);
        EXPECT_EQ(dpm_decoded2, 1);
        EXPECT_EQ(DPM_Decode(), 4);
        EXPECT_EQ(GetDecodedAperture(), 112);
        EXPECT_EQ(dmx_iso_overall_letter(), c.letter);
    }
}

// Light rings in the dark data modules between 0.2 and 0.46 of a module from
// their centres: the 50 % aperture (radius 0.25 X) reads them, the 80 % one
// (radius 0.4 X) does not; the results are those of the 50 % aperture
// (10 px modules: X = 176 tenths of a mil, 50 % = 88).
TEST_F(GradingRun, DirectPartMarkReportsTheApertureThatRead) {
    op_settings1.SetNewGrade(1);
    const qmtest::FrameSpec spec = frame(10);
    qmtest::Frame f = qmtest::renderFrame(square22(), spec);
    const qmtest::Module &origin = square22().pieces[0].modules[0];
    for (int r = 1; r < 21; ++r)
        for (int c = 1; c < 21; ++c) {
            if (!square22().module(r, c).dark) continue;
            const qmtest::Point m = qmtest::toFrame(square22(), spec, qmtest::Point{origin.cell.x + c + 0.5, origin.cell.y + r + 0.5});
            for (int y = int(m.y) - 6; y <= int(m.y) + 6; ++y)
                for (int x = int(m.x) - 6; x <= int(m.x) + 6; ++x) {
                    const double d = std::hypot(x + 0.5 - m.x, y + 0.5 - m.y) / 10.0;
                    if (d >= 0.2 && d <= 0.46) f.pixels[size_t(y) * f.width + x] = 220;
                }
        }
    ASSERT_NE(run(f), 0);
    EXPECT_EQ(dpm_decoded1, 1);
    EXPECT_EQ(dpm_decoded2, 0);
    EXPECT_EQ(GetDecodedAperture(), 88);
}

// AS9132 distortion angle: a shear of 4 degrees between the L sides passes
// (|angle| below 7); the same sides turned to 9 degrees fail. 8 px modules.
TEST_F(GradingRun, DistortionAngleOfTheL) {
    op_settings1.SetPrintAiqg(1);
    qmtest::FrameSpec f = frame(8);
    f.homography = stretch(square22(), 8, 8, std::tan(4.0 * 3.14159265358979 / 180.0));
    ASSERT_NE(run(square22(), f), 0);
    EXPECT_NEAR(std::fabs(dvi->distortionAngle), 4.0, 0.2);
    EXPECT_EQ(dvi->anglePass, 1);

    ASSERT_NE(run(square22(), frame(8)), 0);
    EXPECT_NEAR(dvi->distortionAngle, 0.0, 0.2);
    // The bottom side turned about the corner by 9 degrees.
    TempEdgeInfo *side = tdm->vertTrack->crossSide;
    MyFloatPoint &corner = side->cornerEnd == 2 ? side->P2 : side->P1;
    MyFloatPoint &far = side->cornerEnd == 2 ? side->P1 : side->P2;
    const double t = 9.0 * 3.14159265358979 / 180.0;
    const double dx = far.x - corner.x, dy = far.y - corner.y;
    far = MyFloatPoint{float(corner.x + dx * std::cos(t) - dy * std::sin(t)), float(corner.y + dx * std::sin(t) + dy * std::cos(t))};
    tdm->DoCircleSearch(0);
    EXPECT_NEAR(std::fabs(dvi->distortionAngle), 9.0, 0.2);
    EXPECT_EQ(dvi->anglePass, 0);
    EXPECT_EQ(iaqg_overall_letter(), 'F');
}

// The report lines of a decoded symbol: its bytes eight to a line, and its
// modulation grid row by row from the quiet-zone ring (rows -1 .. 22, so 24
// lines after the heading), "**" for full modulation and two digits below.
TEST_F(GradingRun, ReportLinesOfTheDecodedSymbol) {
    const qmtest::FrameSpec spec = frame(8);
    qmtest::Frame f = qmtest::renderFrame(square22(), spec);
    // One light data module of row 2 at modulation 0.45.
    int col = 1;
    while (square22().module(2, col).dark) ++col;
    paint_module(f, square22(), spec, 2, col, [](int) { return 165; });
    ASSERT_NE(run(f), 0);
    EXPECT_STREQ(dm_ascii_text_lines(0), "081 085 073 076 077 065 082 075");
    EXPECT_STREQ(dm_ascii_text_lines(1), "045 050 050 045 083 081 085 065");
    EXPECT_STREQ(dm_ascii_text_lines(2), "082 069");
    EXPECT_EQ(dm_ascii_text_lines(3), nullptr);

    EXPECT_STREQ(modValueTextLines(0), "Modulation Values");
    std::string ring;
    for (int k = 0; k < 24; ++k) ring += k == 0 ? "**" : " **";
    EXPECT_EQ(std::string(modValueTextLines(1)), ring);
    // Row 2 is line 4; its values start at column -1.
    EXPECT_EQ(std::string(modValueTextLines(4)).substr(size_t(3 * (col + 1)), 2), "45");
    EXPECT_NE(modValueTextLines(24), nullptr);
    EXPECT_EQ(modValueTextLines(25), nullptr);
    EXPECT_EQ(GetModulationValue(2, col), 45);
    EXPECT_EQ(GetGradeFomMod(45), 3);
}

// GS1 data begins with FNC1: its byte lines start with the second byte.
TEST_F(GradingRun, ByteLinesOfGs1DataSkipTheLeadingFnc1) {
    qmtest::SymbolSpec spec;
    spec.symbology = BARCODE_DATAMATRIX;
    spec.data = "[01]09501101530003";
    spec.inputMode = GS1_MODE;
    spec.quietZones = true;
    ASSERT_NE(run(qmtest::encodeSymbol(spec), frame(8)), 0);
    EXPECT_STREQ(dm_ascii_text_lines(0), "048 049 048 057 053 048 049 049");
}

// A 22 x 22 at 8 px shrunk by g modules: its modules stand apart, the L's
// sides broken into pieces by light where the rows meet. The 5-mil aperture
// is 4.56 px here (0.57 of a module): down to 0.55 of a module (g = -0.45) a
// module is about as wide as the aperture, so its centre reads nearly the
// full dark and the contrast, the modulation and the grade stay those of the
// clean symbol, A.
TEST_F(GradingRun, ModulesShrunkToTheApertureGradeA) {
    op_settings1.SetPixelMil(200);
    op_settings1.SetMilFactor(570);
    const qmtest::Symbol s = dmx(7, "AUDIT-DM 0123");
    for (const double shrink : {-0.36, -0.38, -0.39, -0.4, -0.41, -0.43, -0.44, -0.45}) {
        SCOPED_TRACE(shrink);
        qmtest::FrameSpec f = frame(8);
        f.printGrowth = shrink;
        ASSERT_NE(run(s, f), 0);
        EXPECT_EQ(dmx_iso_overall_letter(), 'A');
    }
}

// The same symbol shrunk by g = -0.27 .. -0.30 under the 7-mil aperture,
// 6.39 px (0.8 of a module): the L's left side is drawn in pieces, a single
// module between longer runs, and the aperture leaves the light gaps
// between them dark in part, so the edge is dented where the pieces meet. A
// lone dark module of 8 (1 + g) >= 5.6 px read through the disc at its
// centre keeps at least 0.89 of it dark: 42 at most against the threshold
// of 120 (rmin 20, rmax 220), a modulation of at least 0.78; a light one
// lies at least 5.1 px from the nearest dark one, beyond the disc's radius
// of 3.2 px: full light. So every codeword and the L grade A, provided each
// module is read at its own centre.
TEST_F(GradingRun, ShrunkModulesUnderTheSevenMilApertureGradeA) {
    op_settings1.SetPixelMil(200);
    op_settings1.SetMilFactor(570);
    op_settings1.SetDmxAperture(70);
    const qmtest::Symbol s = dmx(7, "AUDIT-DM 0123");
    for (const double shrink : {-0.27, -0.28, -0.29, -0.3}) {
        SCOPED_TRACE(shrink);
        qmtest::FrameSpec f = frame(8);
        f.printGrowth = shrink;
        ASSERT_NE(run(s, f), 0);
        EXPECT_EQ(GetDecodedAperture(), 70);
        EXPECT_EQ(dmx_iso_overall_letter(), 'A');
    }
}

// One defect drawn ever larger on a 22 x 22 at 8 px, with the application's
// pixel factor (570) and its 4- and 5-mil apertures (3.65 and 4.56 px, no
// wider than the 5 mil the symbol's X of 8.8 mil calls for, so that a symbol
// they do not read is not graded at another): the overall grade never gets better as the defect grows, from A on the
// clean symbol to D or worse (a symbol not read is F). Bow: the interior
// columns moved sideways by a x (1 - (2v / 22)^2) modules, up to the half
// module at which the middle rows' modules straddle two columns, and a
// little past it. Growth: dark modules grown or shrunk by g modules; shrunk
// to 0.3 of a module (g = -0.7) a module of 2.4 px lies whole inside either
// aperture and darkens a third (5 mil) or a little over half (4 mil) of it,
// leaving at most half of the drawn contrast of 78 %: D at best. Blur: the
// lens blur's sigma in pixels.
TEST_F(GradingRun, GradesNeverImproveAsADefectGrows) {
    op_settings1.SetPixelMil(200);
    op_settings1.SetMilFactor(570);
    const qmtest::Symbol s = dmx(7, "AUDIT-DM 0123");
    enum Defect { kBow, kGrowth, kBlur };
    const struct {
        Defect defect;
        const char *name;
        std::vector<double> sizes;
    } ladders[] = {
        {kBow, "bow", {0.0, 0.3, 0.4, 0.44, 0.45, 0.46, 0.47, 0.48, 0.49, 0.5, 0.51, 0.52, 0.54, 0.56}},
        {kGrowth, "growth", {0.0, 0.3, 0.5, 0.6, 0.65, 0.7, 0.8}},
        {kGrowth, "shrink", {0.0, -0.2, -0.3, -0.35, -0.38, -0.39, -0.43, -0.44, -0.45, -0.5, -0.55, -0.58, -0.6, -0.65, -0.7}},
        {kBlur, "blur", {0.0, 1.5, 2.2, 2.6, 2.8, 3.0, 3.4}},
    };
    for (const int aperture : {40, 50}) {
        op_settings1.SetDmxAperture(int16_t(aperture));
        for (const auto &ladder : ladders) {
            int previous = 4;
            for (const double size : ladder.sizes) {
                SCOPED_TRACE(::testing::Message() << aperture << " " << ladder.name << " " << size);
                qmtest::FrameSpec f = frame(8);
                if (ladder.defect == kBow) f.bow = size;
                if (ladder.defect == kGrowth) f.printGrowth = size;
                if (ladder.defect == kBlur) f.blurSigma = size;
                // F, D, C, B, A as 0 .. 4.
                const int value = run(s, f) != 0 ? int(std::string("FDCBA").find(dmx_iso_overall_letter())) : 0;
                if (size == 0.0) {
                    EXPECT_EQ(value, 4);
                }
                EXPECT_LE(value, previous);
                previous = value;
            }
            EXPECT_LE(previous, 1) << aperture << " " << ladder.name;
        }
    }
}

}  // namespace
