// The MaxiCode run on drawn frames in process: the MaxiCode aperture stands
// in for the image aperture during the run only, and the overlay colours of
// a decoded symbol.

#include <gtest/gtest.h>

#include "engine/datamatrix/Threshold2D.h"
#include "engine/qr/MaxiDecoder.h"
#include "engine/qr/MaxiVerify.h"
#include "tests/engine/datamatrix/DmxFixture.h"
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

TEST(MaxiLetters, GradeToLetter)
{
    const char expected[] = {'F', 'D', 'C', 'B', 'A'};
    for (int g = 0; g <= 4; ++g)
        EXPECT_EQ(letterg(g), expected[g]) << g;
}

}  // namespace
