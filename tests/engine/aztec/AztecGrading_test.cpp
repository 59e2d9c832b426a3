// Grades of drawn Aztec frames (ISO/IEC 15415, aperture from ImageAperture
// 2108, 6 pixels per module): each follows the defect drawn.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "engine/aztec/AztecGrading.h"
#include "engine/aztec/AztecModuleValues.h"
#include "engine/aztec/AztecModuleWalks.h"
#include "engine/aztec/AztecVerify.h"
#include "engine/aztec/AztecReferenceGrid.h"
#include "engine/aztec/AztecReportServices.h"
#include "engine/datamatrix/DmxAccessors.h"
#include "engine/datamatrix/DmxResults.h"
#include "engine/datamatrix/GradeLetters.h"
#include "tests/engine/aztec/AztecRunFixture.h"
#include "tests/engine/postal/DrawHooks.h"

namespace {

using aztest::AztecRun;

const std::string kCompactData = "AZTEC 42";
const std::string kFullData = "FULL 19X19";

struct Shape {
    const char *name;
    int option2;  // zint: 1 compact of 1 layer, 5 full-range of 1 layer (19 x 19)
    const std::string *data;
};
const Shape kShapes[] = {{"compact", 1, &kCompactData}, {"full-range", 5, &kFullData}};

class AztecGrading : public AztecRun {
protected:
    void SetUp() override
    {
        AztecRun::SetUp();
        op_settings1.SetNewGrade(0);
        op_settings1.SetSpecularMode(0);
        // Symbol contrast against a calibration of 0 to 250.
        op_settings1.SetV0(0);
        op_settings1.SetV1(250);
        op_settings1.SetPassGrade(0);
        StartImage(640, 480);
    }

    // The symbol drawn upright at 6 pixels per module; module (x, y) from
    // the centre is zint's row h + x, column h + y.
    int Verify(const Shape &shape, qmtest::FrameSpec f)
    {
        f.pixelsPerModule = 6;
        Paint(Encode(*shape.data, shape.option2), f);
        const int decoded = Run();
        if (decoded == 1) {
            EXPECT_EQ(Message(), *shape.data) << shape.name;
        }
        return decoded;
    }

    // The module (x, y) from the centre drawn in the other colour.
    static void Flip(const Shape &shape, qmtest::FrameSpec *f, int x, int y)
    {
        const qmtest::Symbol symbol = Encode(*shape.data, shape.option2);
        const qmtest::ModuleRef m = At(shape, x, y);
        (symbol.module(m.row, m.col).dark ? f->damage.erase : f->damage.blacken).push_back(m);
    }

    static qmtest::ModuleRef At(const Shape &shape, int x, int y)
    {
        const int h = shape.option2 == 1 ? 7 : 9;
        return qmtest::ModuleRef{h + x, h + y, 0};
    }
};

TEST_F(AztecGrading, CleanSymbolsGradeA)
{
    for (const Shape &shape : kShapes) {
        ASSERT_EQ(Verify(shape, {}), 1) << shape.name;
        EXPECT_EQ(aztec_iso_overall_letter(), 'A') << shape.name;
        EXPECT_EQ(AztecSymbol.fpdGrade, 4) << shape.name;
        EXPECT_EQ(AztecSymbol.errorLocCount, 0u) << shape.name;
        EXPECT_EQ(dvi->modGrade, 4) << shape.name;
        EXPECT_EQ(dvi->rmGrade, 4) << shape.name;
        EXPECT_LT(dvi->gridNonuniformity, 8.0f) << shape.name;
    }
}

// Symbol contrast = (light - dark) x 100 / 250; mid-band values 80 %, 62 %,
// 47 % and 30 % grade A, B, C and D. Modulation and margin are measured
// against the symbol's own extremes and stay A.
TEST_F(AztecGrading, SymbolContrastLandsInItsBand)
{
    struct Level {
        int dark, light;
        char letter;
    };
    const Level levels[] = {{20, 220, 'A'}, {40, 195, 'B'}, {60, 178, 'C'}, {90, 165, 'D'}};
    for (const Shape &shape : kShapes)
        for (const Level &l : levels) {
            qmtest::FrameSpec f;
            f.dark = l.dark;
            f.light = l.light;
            ASSERT_EQ(Verify(shape, f), 1) << shape.name << " " << l.dark;
            EXPECT_EQ(dvi->rmin, l.dark) << shape.name;
            EXPECT_EQ(dvi->rmax, l.light) << shape.name;
            EXPECT_EQ(dmx_letter_grade(DMX_PARAM_SC, dmx_sc_value()), l.letter) << shape.name << " " << l.dark;
            EXPECT_EQ(dvi->modGrade, 4) << shape.name << " " << l.dark;
            EXPECT_EQ(dvi->rmGrade, 4) << shape.name << " " << l.dark;
            EXPECT_EQ(aztec_iso_overall_letter(), l.letter) << shape.name << " " << l.dark;
        }
}

// Print growth drawn as a fraction of a module: dark elements 1 + g wide,
// light ones 1 - g, so each edge gives (Wc - Wo) / (Wc + Wo) = g.
TEST_F(AztecGrading, PrintGrowthReadsTheDrawnGrowthOnBothAxes)
{
    for (const Shape &shape : kShapes)
        for (const double g : {0.18, -0.10}) {
            qmtest::FrameSpec f;
            f.printGrowth = g;
            ASSERT_EQ(Verify(shape, f), 1) << shape.name << " " << g;
            EXPECT_NEAR(dvi->horzGrowth, g, 0.03) << shape.name;
            EXPECT_NEAR(dvi->vertGrowth, g, 0.03) << shape.name;
        }
}

// Segment A: one orientation-mark module gives 3; two light modules of
// ring 3 blackened give 2 (one ring, at most two of its modules).
TEST_F(AztecGrading, BullsEyeDamageGradesSegmentA)
{
    for (const Shape &shape : kShapes) {
        const int mark = shape.option2 == 1 ? 5 : 7;
        qmtest::FrameSpec one;
        one.damage.erase = {At(shape, -mark, -mark)};
        ASSERT_EQ(Verify(shape, one), 1) << shape.name;
        EXPECT_EQ(AztecSymbol.segmentAGrade, 3) << shape.name;
        EXPECT_EQ(AztecSymbol.fpdGrade, 3) << shape.name;
        EXPECT_EQ(aztec_iso_overall_letter(), 'B') << shape.name;
    }
    // The compact finder needs ring 3 whole to be found.
    {
        const Shape &shape = kShapes[1];
        qmtest::FrameSpec ring;
        ring.damage.blacken = {At(shape, -3, 1), At(shape, -3, 2)};
        ASSERT_EQ(Verify(shape, ring), 1) << shape.name;
        EXPECT_EQ(AztecSymbol.segmentAGrade, 2) << shape.name;
        EXPECT_EQ(aztec_iso_overall_letter(), 'C') << shape.name;
    }
}

// Segment B of a 19 x 19 symbol: one grid line per direction, 38 modules;
// 2 damaged are 5.3 % (3), 3 damaged 7.9 % (2).
TEST_F(AztecGrading, ReferenceGridDamageGradesSegmentB)
{
    const Shape &shape = kShapes[1];
    struct Case {
        std::vector<qmtest::ModuleRef> erase;
        int grade;
    };
    const Case cases[] = {{{At(shape, 0, 8), At(shape, 8, 0)}, 3},
                          {{At(shape, 0, 8), At(shape, 8, 0), At(shape, 0, -8)}, 2}};
    for (const Case &c : cases) {
        qmtest::FrameSpec f;
        f.damage.erase = c.erase;
        ASSERT_EQ(Verify(shape, f), 1);
        EXPECT_EQ(AztecSymbol.segmentAGrade, 4);
        EXPECT_EQ(AztecSymbol.segmentBGrade, c.grade) << c.erase.size();
        EXPECT_EQ(AztecSymbol.fpdGrade, c.grade);
        EXPECT_EQ(AztecSymbol.errorLocCount, c.erase.size());
    }
}

// With NewGrade the partial overall grade of the 50 % and 80 % decodes
// takes the fixed-pattern damage in.
TEST_F(AztecGrading, PartialDpmGradeIncludesFixedPatternDamage)
{
    const Shape &shape = kShapes[1];
    op_settings1.SetNewGrade(1);
    qmtest::FrameSpec f;
    f.damage.erase = {At(shape, 0, 8), At(shape, 8, 0), At(shape, 0, -8)};
    ASSERT_EQ(Verify(shape, f), 1);
    EXPECT_EQ(AztecSymbol.fpdGrade, 2);
    EXPECT_LE(PartialDPM_OverallGrade(), 2);
}

// Unused error correction of the mode message: 2 of a full-range symbol's
// 6 check codewords used twice over leave 100 x (1 - 4 / 6) = 33 % (D);
// 1 of a compact symbol's 5 leaves 60 % (B). The compact modulation grades
// the mode message as a block of its own: the listed module has no margin,
// and 1 codeword below every level of 5 check codewords is 60 % too (B).
TEST_F(AztecGrading, DamagedModeMessageCodewordsUseItsCorrection)
{
    struct Case {
        const Shape &shape;
        std::vector<std::pair<int, int>> modules;
        int modeErrors, uec;
        char letter;
    };
    const Case cases[] = {
        // Full-range codewords 1 and 2: mode positions 0 (-7, -5) and 4 (-7, -1).
        {kShapes[1], {{-7, -5}, {-7, -1}}, 2, 33, 'D'},
        // Compact codeword 1: bit 1, module 82 = (-5, -3).
        {kShapes[0], {{-5, -3}}, 1, 60, 'B'},
    };
    for (const Case &c : cases) {
        qmtest::FrameSpec f;
        for (const auto &m : c.modules) Flip(c.shape, &f, m.first, m.second);
        ASSERT_EQ(Verify(c.shape, f), 1) << c.shape.name;
        EXPECT_EQ(AztecSymbol.modeErrorsCorrected, c.modeErrors) << c.shape.name;
        EXPECT_EQ(AztecModeUEC(&AztecSymbol), c.uec) << c.shape.name;
        EXPECT_EQ(AztecUEC(&AztecSymbol), c.uec) << c.shape.name;
        EXPECT_EQ(AztecSymbol.errorLocCount, c.modules.size()) << c.shape.name;
        EXPECT_EQ(aztec_iso_overall_letter(), c.letter) << c.shape.name;
    }
}

// Data codewords of the 19 x 19 symbol: 21 codewords, 11 of them checks, 2
// reserved: e damaged leave 100 x (1 - 2e / 9): 55 % (B) for 2, 33 % (D)
// for 3. Bit 0 of the last codewords lies on walk modules 0, 6 and 12:
// (-8, -7), (-8, -4) and (-8, -1).
TEST_F(AztecGrading, DamagedDataCodewordsUseTheDataCorrection)
{
    const Shape &shape = kShapes[1];
    const std::pair<int, int> modules[] = {{-8, -7}, {-8, -4}, {-8, -1}};
    struct Case {
        int damaged, uec;
        char letter;
    };
    for (const Case c : {Case{2, 55, 'B'}, Case{3, 33, 'D'}}) {
        qmtest::FrameSpec f;
        for (int k = 0; k < c.damaged; ++k) Flip(shape, &f, modules[k].first, modules[k].second);
        ASSERT_EQ(Verify(shape, f), 1) << c.damaged;
        ASSERT_EQ(AztecSymbol.aztecEccCwds, 11);
        EXPECT_EQ(AztecSymbol.errorsCorrected + static_cast<int>(AztecSymbol.erasuresCorrected), c.damaged);
        EXPECT_EQ(AztecDataUEC(&AztecSymbol), c.uec) << c.damaged;
        EXPECT_EQ(aztec_iso_overall_letter(), c.letter) << c.damaged;
        // Each damaged module is listed where it was read.
        ASSERT_EQ(AztecSymbol.errorLocCount, static_cast<uint32_t>(c.damaged));
        for (int k = 0; k < c.damaged; ++k) {
            EXPECT_EQ(AztecSymbol.errorLocs[k].x, modules[c.damaged - 1 - k].first);
            EXPECT_EQ(AztecSymbol.errorLocs[k].y, modules[c.damaged - 1 - k].second);
        }
    }
}

// Data codewords of a 1-layer compact symbol: "AZTECCODE" takes 9 upper-case
// letters of 5 bits, 45 bits in 8 codewords of 6 bits (none stuffed), so 9
// of its 17 codewords are checks, 2 of them reserved: e damaged
// leave 100 x (1 - 2e / 7): 71 % (A) for 1, 42 % (C, mid-band) for 2. Bit 0
// of the last codewords lies on walk modules 0 and 6: (-6, -5) and (-6, -2).
TEST_F(AztecGrading, DamagedCompactDataCodewordsUseTheDataCorrection)
{
    const std::string data = "AZTECCODE";
    const Shape shape{"compact", 1, &data};
    const std::pair<int, int> modules[] = {{-6, -5}, {-6, -2}};
    struct Case {
        int damaged, uec;
        char letter;
    };
    for (const Case c : {Case{1, 71, 'A'}, Case{2, 42, 'C'}}) {
        SCOPED_TRACE(c.damaged);
        qmtest::FrameSpec f;
        for (int k = 0; k < c.damaged; ++k) Flip(shape, &f, modules[k].first, modules[k].second);
        ASSERT_EQ(Verify(shape, f), 1);
        ASSERT_EQ(AztecSymbol.aztecDataCwds, 8);
        ASSERT_EQ(AztecSymbol.aztecEccCwds, 9);
        EXPECT_EQ(AztecSymbol.errorsCorrected + static_cast<int>(AztecSymbol.erasuresCorrected), c.damaged);
        EXPECT_EQ(AztecSymbol.modeErrorsCorrected, 0);
        EXPECT_EQ(AztecDataUEC(&AztecSymbol), c.uec);
        EXPECT_EQ(AztecUEC(&AztecSymbol), c.uec);
        EXPECT_EQ(aztec_iso_overall_letter(), c.letter);
        // Each damaged module is listed by its compact module number.
        ASSERT_EQ(AztecSymbol.errorLocCount, static_cast<uint32_t>(c.damaged));
        std::vector<int> listed, flipped;
        for (int k = 0; k < c.damaged; ++k) {
            listed.push_back(AztecSymbol.errorLocs[k].x);
            flipped.push_back(AztecCompactNumber(modules[k].first, modules[k].second));
        }
        std::sort(listed.begin(), listed.end());
        std::sort(flipped.begin(), flipped.end());
        EXPECT_EQ(listed, flipped);
    }
}

// A void half a module across in one dark data module lowers that module's
// modulation below every other: contrast uniformity names it.
TEST_F(AztecGrading, ContrastUniformityNamesTheVoidedModule)
{
    for (const Shape &shape : kShapes) {
        const qmtest::Symbol symbol = Encode(*shape.data, shape.option2);
        const int h = shape.option2 == 1 ? 7 : 9;
        const int ring = shape.option2 == 1 ? 6 : 8;
        int y = -ring + 2;
        while (!symbol.module(h - ring, h + y).dark) ++y;
        qmtest::FrameSpec f;
        f.pixelsPerModule = 6;
        f.damage.voids.push_back({h + y + 0.5, h - ring + 0.5, 0.5});
        Paint(symbol, f);
        ASSERT_EQ(Run(), 1) << shape.name;
        EXPECT_EQ(dvi->cuRow, -ring) << shape.name;
        EXPECT_EQ(dvi->cuCol, y) << shape.name;
        EXPECT_LT(GetCU(), 90) << shape.name;
    }
}

// Grid non-uniformity of an undistorted symbol stays small at any angle,
// 45 degrees included, where the two axes' line types meet.
TEST_F(AztecGrading, GridNonUniformityOfAnUndistortedSymbolIsSmall)
{
    for (const Shape &shape : kShapes)
        for (const double angle : {0.0, 30.0, 45.0, 135.0}) {
            qmtest::FrameSpec f;
            f.angleDeg = angle;
            ASSERT_EQ(Verify(shape, f), 1) << shape.name << " " << angle;
            EXPECT_LT(dvi->gridNonuniformity, 8.0f) << shape.name << " " << angle;
            EXPECT_LE(dmx_anu(), 10) << shape.name << " " << angle;
        }
}

// Axial non-uniformity of a symbol drawn with its columns stretched by s
// (6 (1 + s) pixels per module across, 6 down), upright and turned 30
// degrees: the row axis spans L, the column axis L (1 + s), so
// |D1 - D2| / mean = s / (1 + s / 2): 3 % gives 0.0296 (A, at most 0.06),
// 7 % 0.0676 (B, at most 0.08), 9 % 0.0861 (C, at most 0.10), 11 % 0.1043
// (D, at most 0.12), 15 % 0.1395 (F); ISO/IEC 15415, aperture from
// ImageAperture 2108.
TEST_F(AztecGrading, AxialNonUniformityFollowsTheStretch)
{
    struct Case {
        double stretch;
        int thousandths;
        char letter;
    };
    const Case cases[] = {{0.03, 30, 'A'}, {0.07, 68, 'B'}, {0.09, 86, 'C'}, {0.11, 104, 'D'}, {0.15, 140, 'F'}};
    for (const Shape &shape : kShapes)
        for (const double angle : {0.0, 30.0})
            for (const Case &c : cases) {
                SCOPED_TRACE(std::string(shape.name) + " " + std::to_string(angle) + " " + std::to_string(c.stretch));
                const qmtest::Symbol symbol = Encode(*shape.data, shape.option2);
                const double t = angle * 3.14159265358979 / 180.0;
                const double across = 6.0 * (1.0 + c.stretch), down = 6.0;
                const double a = std::cos(t) * across, b = -std::sin(t) * down;
                const double d = std::sin(t) * across, e = std::cos(t) * down;
                const double w = symbol.width / 2, h = symbol.height / 2;
                qmtest::FrameSpec f;
                f.homography = std::array<double, 9>{a, b, 320.0 - a * w - b * h, d, e, 240.0 - d * w - e * h, 0, 0, 1};
                ASSERT_EQ(Verify(shape, f), 1);
                EXPECT_NEAR(dmx_anu(), c.thousandths, 4);
                EXPECT_EQ(dmx_letter_grade(DMX_PARAM_AN, dmx_anu()), c.letter);
            }
}

// A mirrored symbol is read mirrored: the module listed for a damaged data
// codeword is where the damage was drawn. Bit 0 of the last codeword, walk
// module 0, is (-8, -7); drawn mirrored about the frame's centre column at
// 6 pixels per module.
TEST_F(AztecGrading, MirroredSymbolListsTheModulesRead)
{
    const Shape &shape = kShapes[1];
    const qmtest::Symbol symbol = Encode(*shape.data, shape.option2);
    qmtest::FrameSpec f;
    f.mirror = true;
    Flip(shape, &f, -8, -7);
    ASSERT_EQ(Verify(shape, f), 1);
    ASSERT_EQ(AztecSymbol.errorLocCount, 1u);
    const MySignedPoint e = AztecSymbol.errorLocs[0];
    const MyFloatPoint read = GetAztecAddress(&AztecSymbol, e.x, e.y);
    const int h = 9;
    const double row = 240.0 + (h - 8 + 0.5 - symbol.height / 2) * 6.0;
    const double column = 320.0 - (h - 7 + 0.5 - symbol.width / 2) * 6.0;
    EXPECT_NEAR(read.x, row, 2.0);
    EXPECT_NEAR(read.y, column, 2.0);
}

// The compact bull's-eye rings are walked along the symbol's own axes: a
// damaged ring module is listed by its own module number whichever way the
// symbol is turned. Ring 4 counts from 49 at (-4, -3) along increasing i
// to (-4, 4) = 56, then along increasing n: (-4, 1) is 53, (1, 4) is 61.
TEST_F(AztecGrading, CompactRingEntriesFollowTheSymbolAxes)
{
    const Shape &shape = kShapes[0];
    struct Case {
        int x, y, number;
    };
    for (const Case c : {Case{-4, 1, 53}, Case{1, 4, 61}})
        for (const double angle : {0.0, 90.0, 180.0, 270.0}) {
            qmtest::FrameSpec f;
            f.angleDeg = angle;
            Flip(shape, &f, c.x, c.y);
            ASSERT_EQ(Verify(shape, f), 1) << angle << " " << c.number;
            EXPECT_EQ(AztecSymbol.segmentAGrade, 3) << angle;
            ASSERT_EQ(AztecSymbol.errorLocCount, 1u) << angle;
            EXPECT_EQ(AztecSymbol.errorLocs[0].x, c.number) << angle;
        }
}

// Circle colours by modulation: red below 0.3, yellow below 0.4, green
// from 0.4.
TEST(AztecCircleColours, FollowTheModulation)
{
    EXPECT_EQ(AztecCircleColorOf(0.29), COLOR_RED);
    EXPECT_EQ(AztecCircleColorOf(0.35), COLOR_YELLOW);
    EXPECT_EQ(AztecCircleColorOf(0.40), COLOR_GREEN);
}

// A listed module is red whatever its reading, and its value is 0 with the
// colour opposite to the one read; a clean module is green with its own
// colour. The damaged module (-8, -7) was drawn light in place of dark.
TEST_F(AztecGrading, ListedModulesAreWrongInCirclesAndValues)
{
    const Shape &shape = kShapes[1];
    const qmtest::Symbol symbol = Encode(*shape.data, shape.option2);
    const qmtest::ModuleRef damaged = At(shape, -8, -7);
    ASSERT_TRUE(symbol.module(damaged.row, damaged.col).dark);
    qmtest::FrameSpec f;
    Flip(shape, &f, -8, -7);
    ASSERT_EQ(Verify(shape, f), 1);
    EXPECT_EQ(GetAztecCircleColor(-8, -7), COLOR_RED);
    unsigned char colour = 9;
    EXPECT_EQ(PrintAztecModValue(-8, -7, &colour), 0.0f);
    EXPECT_EQ(colour, 1);  // read light, so reported dark
    const qmtest::ModuleRef clean = At(shape, -8, -6);
    EXPECT_EQ(GetAztecCircleColor(-8, -6), COLOR_GREEN);
    EXPECT_GT(PrintAztecModValue(-8, -6, &colour), 0.4f);
    EXPECT_EQ(colour, symbol.module(clean.row, clean.col).dark ? 1 : 0);
}

// Every module gets its circle: 15 x 15 of a compact symbol, 19 x 19 of
// the full-range one, each at the aperture's diameter.
TEST_F(AztecGrading, EveryModuleGetsACircle)
{
    static int circles;
    circles = 0;
    struct Restore {
        DrawACircleFn saved = drawACircle;
        ~Restore() { drawACircle = saved; }
    } restore;
    drawACircle = [](float, float, float, int) { ++circles; };
    struct Case {
        const Shape &shape;
        int expected;
    };
    for (const Case c : {Case{kShapes[0], 225}, Case{kShapes[1], 361}}) {
        ASSERT_EQ(Verify(c.shape, {}), 1);
        circles = 0;
        DrawAztecModCircles();
        EXPECT_EQ(circles, c.expected) << c.shape.name;
    }
}

// The theoretical lattice of a symbol with reference-grid lines is drawn in
// pieces that break where they cross those lines, every 16 modules from the
// centre, and at the symbol's edges: a 67 x 67 symbol (h = 33, m = 4 bands
// from -32 to 32) breaks every module row and column at -33, -32, -16, 0, 16,
// 32 and 33, 6 pieces each, 2 x 67 x 6 = 804 pieces. A 27 x 27 symbol has no
// such lines: each of its 2 x 27 rows and columns is one piece from edge to
// edge. A compact symbol draws nothing.
TEST_F(AztecGrading, TheoreticalGridBreaksAtTheReferenceGridLines)
{
    const std::string large = "LATTICE IN BANDS OF SIXTEEN";
    struct Restore {
        DrawSegmentLineFn saved = drawSegmentLine;
        ~Restore()
        {
            drawSegmentLine = saved;
            postaltest::drawnLines.clear();
        }
    } restore;
    using Piece = std::tuple<float, float, float, float>;
    struct Case {
        Shape shape;
        std::vector<int> breaks;
        size_t pieces;
    };
    const Case cases[] = {
        {{"67x67", 16, &large}, {-33, -32, -16, 0, 16, 32, 33}, 804},
        {{"27x27", 7, &kFullData}, {-13, 13}, 54},
        {kShapes[0], {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shape.name);
        ASSERT_EQ(Verify(c.shape, {}), 1);
        std::vector<Piece> expected;
        for (size_t b = 0; b + 1 < c.breaks.size(); ++b)
            for (int k = c.breaks.front(); k <= c.breaks.back(); ++k) {
                const MyFloatPoint r0 = GetIdealAztecPoint(k, c.breaks[b]), r1 = GetIdealAztecPoint(k, c.breaks[b + 1]);
                const MyFloatPoint c0 = GetIdealAztecPoint(c.breaks[b], k), c1 = GetIdealAztecPoint(c.breaks[b + 1], k);
                expected.emplace_back(r0.x, r0.y, r1.x, r1.y);
                expected.emplace_back(c0.x, c0.y, c1.x, c1.y);
            }
        postaltest::drawnLines.clear();
        drawSegmentLine = postaltest::recordLine;
        DrawTheoreticalAzGrid();
        drawSegmentLine = restore.saved;
        std::vector<Piece> drawn;
        for (const postaltest::DrawnLine &l : postaltest::drawnLines) {
            EXPECT_EQ(l.colour, COLOR_RED);
            drawn.emplace_back(l.row1, l.column1, l.row2, l.column2);
        }
        EXPECT_EQ(drawn.size(), c.pieces);
        std::sort(expected.begin(), expected.end());
        std::sort(drawn.begin(), drawn.end());
        EXPECT_EQ(drawn, expected);
    }
}

}  // namespace
