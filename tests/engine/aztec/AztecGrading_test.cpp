// Grades of drawn Aztec frames (ISO/IEC 15415, aperture from ImageAperture
// 2108, 6 pixels per module): each follows the defect drawn.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "QuilmarkCore/DmxVerifyInfo.h"
#include "engine/aztec/AztecReportServices.h"
#include "engine/datamatrix/GradeLetters.h"
#include "tests/engine/aztec/AztecRunFixture.h"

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
        if (decoded == 1) EXPECT_EQ(Message(), *shape.data) << shape.name;
        return decoded;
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

}  // namespace
