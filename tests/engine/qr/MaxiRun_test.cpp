// The MaxiCode run on drawn frames in process: the MaxiCode aperture stands
// in for the image aperture during the run only, and the overlay colours of
// a decoded symbol.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/datamatrix/Threshold2D.h"
#include "engine/qr/MaxiDecoder.h"
#include "engine/qr/MaxiVerify.h"
#include "tests/engine/datamatrix/DmxFixture.h"
#include "tests/support/CandidateCount.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"

namespace {

class MaxiRun : public dmxtest::DmxTest {
protected:
    void SetUp() override
    {
        dmxtest::DmxTest::SetUp();
        StartImage(640, 480);
    }

    // A mode 4 symbol of 6 pixels per module at the frame's centre, or a
    // blank frame.
    void Draw(bool symbol)
    {
        if (!symbol) {
            Paint([](int, int) { return 200; });
            return;
        }
        qmtest::SymbolSpec s;
        s.symbology = BARCODE_MAXICODE;
        s.option1 = 4;
        s.data = "IN PROCESS";
        s.quietZones = true;
        qmtest::FrameSpec f;
        f.width = imageWidth;
        f.height = imageHeight;
        f.pixelsPerModule = 6;
        const qmtest::Frame frame = qmtest::renderFrame(qmtest::encodeSymbol(s), f);
        Paint([&frame](int r, int c) { return frame.at(c, r); });
        bmp->InitBlurAperture();
    }

    // Stripes at 45 degrees, 16 pixels a period: along rows and columns the
    // runs are alike, 16 / cos 45 / 2 = 11.3 pixels, and both run tests pass
    // at nearly every dark run, each a candidate of the bull's-eye search.
    void DrawStripes()
    {
        Paint([](int r, int c) { return std::fmod((r + c) * std::cos(M_PI / 4), 16.0) < 8 ? 20 : 220; });
        bmp->InitBlurAperture();
    }

    int Run() { return Runmaxi(bmp, 0, imageHeight - 1, 0, imageWidth - 1); }
};

TEST_F(MaxiRun, MaxiApertureStandsInForTheImageApertureDuringTheRunOnly)
{
    for (const bool symbol : {true, false}) {
        Draw(symbol);
        currentSystemSetup->SetImageAperture(60);
        currentSystemSetup->SetMaxiAperture(30);
        EXPECT_EQ(Run(), symbol ? 1 : 0);
        EXPECT_EQ(currentSystemSetup->ImageAperture(), 60) << symbol;
        EXPECT_EQ(currentSystemSetup->MaxiAperture(), 30) << symbol;
        EXPECT_EQ(dvi->aperture, 30) << symbol;
        if (symbol) {
            EXPECT_EQ(std::string(maxiDecoder->messageText), "IN PROCESS");
            // The overlays' aperture is the run's.
            EXPECT_FLOAT_EQ(GetMaxiAperture(), float(CalcApertureDiam(30)));
        }
    }
}

TEST_F(MaxiRun, MaxiApertureOffLeavesTheImageApertureInForce)
{
    Draw(true);
    currentSystemSetup->SetImageAperture(60);
    currentSystemSetup->SetMaxiAperture(-1);
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(currentSystemSetup->ImageAperture(), 60);
    EXPECT_EQ(dvi->aperture, 60);
}

// The engine image is judged against the symbol's own mid-level after the
// run: halfway between the lightest and the darkest grey inside the
// symbol, here the drawn 220 and 20 as the module reading sees them.
TEST_F(MaxiRun, TheEngineImageTakesTheSymbolsMidLevelThreshold)
{
    Draw(true);
    currentSystemSetup->SetMaxiAperture(-1);
    bmp->SetThresh(0);
    ASSERT_EQ(Run(), 1);
    EXPECT_EQ(bmp->GetThresh(), static_cast<unsigned>((maxiDecoder->rmax + maxiDecoder->rmin) / 2));
    EXPECT_EQ(bmp->GetThresh(), static_cast<unsigned>(dvi->midLevelThreshold));
    EXPECT_NEAR(static_cast<double>(bmp->GetThresh()), 120.0, 10.0);
}

TEST_F(MaxiRun, OverlayColoursSkipPositionsWithoutModulesAndTheBullseye)
{
    Draw(true);
    currentSystemSetup->SetMaxiAperture(-1);
    ASSERT_EQ(Run(), 1);
    EXPECT_EQ(GetMaxiModCirclesColor(1, 29), 0);   // no 30th module on odd rows
    EXPECT_EQ(GetMaxiModCirclesColor(16, 10), 0);  // inside the bull's eye
    EXPECT_NE(GetMaxiModCirclesColor(16, 14), 0);  // the centre is coloured
    EXPECT_NE(GetMaxiModCirclesColor(0, 0), 0);
    EXPECT_EQ(GetMaxiModuleGrade(1, 29), 0);
}

// Each candidate's score reads at least 30 x 30 blocks of (u / 4 + 1)
// pixels a side, u the finder unit, a 6.4th of the nine runs' 101.8 pixels:
// 21,700 pixels. The run's MAXI_SCORE_WORK of 8 million lasts 368
// candidates at most (and one more start of each threshold's search finds
// it spent); the frame holds about 26 candidates a row on 480 rows.
TEST_F(MaxiRun, StripesPassingTheRunTestsEndTheRunWithinItsScoreWork)
{
    DrawStripes();
    currentSystemSetup->SetMaxiAperture(-1);
    const qmtest::CandidateCount count(0);
    EXPECT_EQ(Run(), 0);
    EXPECT_GT(count.calls, 2);
    EXPECT_LE(count.calls, 370);
}

// Abort as the second candidate starts: the first was scored, the second
// is not, and neither the search nor the run go on.
TEST_F(MaxiRun, AbortAfterTheFirstCandidateStartsNoOther)
{
    DrawStripes();
    currentSystemSetup->SetMaxiAperture(-1);
    const qmtest::CandidateCount count(2);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(count.calls, 2);
}

TEST(MaxiLetters, GradeToLetter)
{
    const char expected[] = {'F', 'D', 'C', 'B', 'A'};
    for (int g = 0; g <= 4; ++g)
        EXPECT_EQ(letterg(g), expected[g]) << g;
}

}  // namespace
