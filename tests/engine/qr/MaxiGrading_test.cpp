// MaxiCode grades: drawn frames graded in process (16 pixels per module, the
// density of a 0.88 mm pitch at MilFactor 1126), and the grade rules on
// decoder records filled by hand.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "QuilmarkCore/FacadeGlobals.h"
#include "engine/qr/MaxiDecoder.h"
#include "engine/qr/MaxiReport.h"
#include "engine/qr/MaxiVerify.h"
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

}  // namespace
