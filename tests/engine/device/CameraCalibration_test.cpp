#include "engine/device/CameraCalibration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/QuilmarkCore.h"
#include "QuilmarkCore/QuilmarkSettings.h"
#include "QuilmarkCore/Settings.h"
#include "engine/device/Board.h"
#include "engine/device/CalSymbolMeasures.h"
#include "engine/linear/Reflectance.h"
#include "tests/support/OwnProcess.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"
#include "tests/support/SimulatedCamera.h"
#include "tests/support/TempDir.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 960;
// The card's white and black, as the settings' references give them.
constexpr double kWhite = 0.85;
constexpr double kBlack = 0.05;
constexpr int kMaxSteps = 49;

using qmtest::SimulatedCamera;

SimulatedCamera cardCamera(const qmtest::Symbol &symbol, double x)
{
    return qmtest::cardCamera(symbol, x, kWhite, kBlack, kWidth, kHeight);
}

qmtest::Symbol linearSymbol(int symbology, const std::string &data)
{
    qmtest::SymbolSpec spec;
    spec.symbology = symbology;
    spec.data = data;
    spec.quietZones = true;
    spec.height = 40;
    return qmtest::encodeSymbol(spec);
}

// The symbol's element boundaries in modules from its first bar, from the
// module row zint drew: boundary k is where element k begins.
std::vector<int> elementEdges(const qmtest::Symbol &symbol)
{
    const qmtest::Piece &piece = symbol.pieces.at(0);
    int first = 0;
    while (!piece.at(0, first).dark)
        ++first;
    int last = piece.cols - 1;
    while (!piece.at(0, last).dark)
        --last;
    std::vector<int> edges{0};
    for (int c = first + 1; c <= last; ++c)
        if (piece.at(0, c).dark != piece.at(0, c - 1).dark)
            edges.push_back(c - first);
    edges.push_back(last + 1 - first);
    return edges;
}

// The engine started for a full frame in a process of its own, the settings
// of a camera with the references 85 % and 5 %.
class CameraCalibrationTest : public ::testing::Test {
protected:
    template <typename Steps>
    void inEngineProcess(Steps steps)
    {
        qmtest::inOwnProcess([&] {
            abort_verification = 0;
            core = new QuilmarkCore();
            core->InitQuilmark(kHeight, kWidth);
            core->SetQuilmarkSettings(1);
            Settings &s = *currentSystemSetup;
            s.SetCamera(1);
            s.SetWhiteRef(85);
            s.SetBlackRef(5);
            s.SetImageAperture(30);
            s.SetPixelMil(0);
            s.SetMilFactor(0);
            systemPixDimmed = 0;
            steps();
            delete core;
            core = nullptr;
        });
    }

    // One calibration from exposure 10 until a step answers 0; the exposure
    // of that last step, or -1 when it did not finish within the steps the
    // application allows.
    double calibrate(SimulatedCamera &camera, bool dmxCard, int *steps = nullptr)
    {
        double exposure = 10.0;
        for (int step = 1; step <= kMaxSteps; ++step) {
            std::vector<unsigned char> frame = camera.capture(exposure);
            const double next = core->CalibrateCamera(frame.data(), kHeight, kWidth, exposure, dmxCard, 0, 0);
            if (next == 0.0) {
                if (steps != nullptr)
                    *steps = step;
                return exposure;
            }
            EXPECT_GT(next, 0.0);
            exposure = next;
        }
        return -1.0;
    }

    qmtest::TempDir dir;
    QuilmarkCore *core = nullptr;
};

TEST_F(CameraCalibrationTest, TheLinearCardSetsTheLevelsAndThePixelSize)
{
    inEngineProcess([&] {
        // GS1-128 (00)006141411234567890: 85 elements.
        const qmtest::Symbol card = linearSymbol(BARCODE_GS1_128, "[00]006141411234567890");
        const std::vector<int> edges = elementEdges(card);
        ASSERT_EQ(edges.size(), 86u);
        constexpr double x = 5.0;
        SimulatedCamera camera = cardCamera(card, x);
        int steps = 0;
        const double exposure = calibrate(camera, false, &steps);
        ASSERT_GT(exposure, 0.0) << "no finish within " << kMaxSteps << " steps";

        const Settings &s = *currentSystemSetup;
        // The drawn white and black read as the card's reflectances within
        // 1 %, through the levels the calibration put in force.
        set_full_range(s.V0(), s.V1());
        EXPECT_NEAR(ad_to_refl(static_cast<int>(std::lround(camera.level(kWhite, exposure)))), 850, 10);
        EXPECT_NEAR(ad_to_refl(static_cast<int>(std::lround(camera.level(kBlack, exposure)))), 50, 10);
        EXPECT_EQ(s.WhiteRefMeasured(), 85);
        EXPECT_EQ(s.BlackRefMeasured(), 5);
        EXPECT_EQ(lum_factors.gain, exposure);
        EXPECT_EQ(lum_factors.maxLevel, static_cast<uint32_t>(white_v));
        EXPECT_EQ(the_board->working_value[1], -16);
        EXPECT_EQ(the_board->working_value[2], static_cast<int>(exposure * 1000));

        // D: from the leading edge of element 36 to that of element 48,
        // 22 modules, in sixteenths of a sample; the measured scans are those
        // of the first grading pass, one sample a pixel. MilFactor =
        // 3660800 / D rounded.
        const double d = (edges[48] - edges[36]) * x * 16;
        EXPECT_NEAR(s.MilFactor(), std::trunc(3660800.0 / d + 0.5), 1.0);
        EXPECT_EQ(systemPixDimmed, 1);
        // The step's own settings are back.
        EXPECT_EQ(s.ImageAperture(), 30);
        EXPECT_EQ(in_calibrate_mode, 0);
    });
}


TEST_F(CameraCalibrationTest, TheStandardStepSettlesTheWhiteBetween185And205)
{
    inEngineProcess([&] {
        // A uniform frame's bright level is its grey level; the target is
        // 2 x (85 + 10) = 190, the window 185 to 205.
        struct Case {
            int level;
            double exposure;
            double next;
        };
        const Case cases[] = {
            {184, 10.0, 190.0 * 10.0 / 184.0}, {185, 10.0, 0.0},  {205, 10.0, 0.0},
            {206, 10.0, 190.0 * 10.0 / 206.0}, {235, 10.0, 190.0 * 10.0 / 235.0}, {236, 10.0, 5.0},
            // The darkest frame: the camera plane keeps its levels from 1 up.
            {0, 10.0, 1900.0},
            // Exposure 0 gives no next exposure: the step finishes.
            {100, 0.0, 0.0},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.level);
            std::vector<unsigned char> frame(static_cast<size_t>(kWidth) * kHeight,
                                             static_cast<unsigned char>(c.level));
            currentSystemSetup->SetPixelMil(0);
            currentSystemSetup->SetMilFactor(0);
            const double next = core->CalibrateCamera(frame.data(), kHeight, kWidth, c.exposure, false, 0, 0);
            EXPECT_DOUBLE_EQ(next, c.next);
            EXPECT_EQ(core->GetAdjustImgMax(), static_cast<unsigned>(std::max(c.level, 1)));
            if (c.next == 0.0) {
                // A blank card does not verify: the fallback pixel size.
                EXPECT_EQ(currentSystemSetup->PixelMil(), 197);
                EXPECT_EQ(currentSystemSetup->MilFactor(), 670);
            } else {
                EXPECT_EQ(currentSystemSetup->MilFactor(), 0);
            }
            EXPECT_EQ(in_calibrate_mode, 0);
        }
        // A frame of another geometry is no step.
        std::vector<unsigned char> small(100, 190);
        EXPECT_EQ(core->CalibrateCamera(small.data(), 10, 10, 10.0, false, 0, 0), -1.0);
    });
}

TEST_F(CameraCalibrationTest, TheDirectPartMarkingStepWalksLightsOnThenLightsOff)
{
    inEngineProcess([&] {
        Settings &s = *currentSystemSetup;
        s.SetStickMin(11);
        s.SetStickMax(22);
        s.SetWhiteRefMeasured(77);
        const qmtest::Symbol card = linearSymbol(BARCODE_GS1_128, "[00]006141411234567890");
        SimulatedCamera camera = cardCamera(card, 5.0);

        // Lights on: exposure steps towards a bright level of 200 until it
        // lies in 180 to 220, then -1.0 for a frame with the lights off.
        double exposure = 10.0;
        double next = 0.0;
        int steps = 0;
        std::vector<unsigned char> frame;
        do {
            frame = camera.capture(exposure);
            next = core->CalibrateCamera(frame.data(), kHeight, kWidth, exposure, false, 1, 0);
            ++steps;
            if (next > 0.0)
                exposure = next;
        } while (next > 0.0 && steps < kMaxSteps);
        ASSERT_EQ(next, -1.0);
        const unsigned rmax = core->GetAdjustImgMax();
        EXPECT_GE(rmax, 180u);
        EXPECT_LE(rmax, 220u);
        EXPECT_EQ(core->GetDpmCalibratedGain(), exposure);

        // A call with -1.0 waits for the lights-off frame.
        EXPECT_EQ(core->CalibrateCamera(frame.data(), kHeight, kWidth, -1.0, false, 1, 0), -1.0);

        // The lights-off frame: its darkest pixel of the centre window is the
        // black level; the measured levels are kept as they are.
        camera.lightsOn = false;
        frame = camera.capture(exposure);
        int darkest = 255;
        for (int r = kHeight / 4; r < kHeight - kHeight / 4; ++r)
            for (int c = kWidth / 4; c < kWidth - kWidth / 4; ++c)
                darkest = std::min<int>(darkest, frame[static_cast<size_t>(r) * kWidth + c]);
        EXPECT_EQ(core->CalibrateCamera(frame.data(), kHeight, kWidth, exposure, false, 1, 0), 0.0);
        EXPECT_EQ(s.V1(), static_cast<int>(rmax));
        EXPECT_EQ(s.V0(), darkest);
        EXPECT_EQ(lum_factors.maxLevel, rmax);
        EXPECT_EQ(lum_factors.minLevel, static_cast<unsigned>(darkest));
        EXPECT_EQ(the_board->working_value[2], static_cast<int>(exposure * 1000));
        EXPECT_EQ(the_board->working_value[3], static_cast<int>(rmax));
        EXPECT_EQ(s.WhiteRefMeasured(), 77);
        EXPECT_EQ(s.ImageAperture(), 30);
        EXPECT_EQ(s.StickMin(), 11);
        EXPECT_EQ(s.StickMax(), 22);

        // Finished: the next frame starts with the lights on again.
        camera.lightsOn = true;
        frame = camera.capture(1.0);
        EXPECT_GT(core->CalibrateCamera(frame.data(), kHeight, kWidth, 1.0, false, 1, 0), 1.0);
    });
}

// The linear calibration cards whose bar edges give the pixel size on a
// camera, each with MilFactor from its drawn edges (modules from the first
// bar, X pixels a module, one sample a pixel, sixteenths of a sample).
struct LinearCard {
    const char *name;
    int symbology;
    const char *data;
    double x;
    int pixelMil;  // written by the card, 0 when it writes none
    double (*milFactor)(const std::vector<int> &edges, double x);
};

double Span(const std::vector<int> &edges, int from, int to, double x)
{
    return (edges[static_cast<size_t>(to)] - edges[static_cast<size_t>(from)]) * x * 16;
}

const LinearCard kLinearCards[] = {
    {"Gs1_128", BARCODE_GS1_128, "[00]006141411234567890", 4.0, 0,
     [](const std::vector<int> &e, double x) { return std::trunc(3660800.0 / Span(e, 36, 48, x) + 0.5); }},
    {"Itf10614141000415", BARCODE_C25INTER, "10614141000415", 5.0, 0,
     [](const std::vector<int> &e, double x) { return std::trunc((Span(e, 3, 13, x) * 52 + 320) / 640); }},
    {"Itf00614141012343", BARCODE_C25INTER, "00614141012343", 5.0, 0,
     [](const std::vector<int> &e, double x) { return std::trunc(9984000.0 / Span(e, 24, 54, x) + 0.5); }},
    // The centre guard's space, bar, space (elements 29 to 31) as G; v = G / 64.
    {"UpcA012345678905", BARCODE_UPCA, "01234567890", 5.0, 130,
     [](const std::vector<int> &e, double x) {
         const double v = (Span(e, 29, 30, x) + 2 * Span(e, 30, 31, x) + Span(e, 31, 32, x)) * 0.25 * 0.0625;
         return std::trunc((6760 + v * 0.5) / v + 0.5);
     }},
};

class LinearCardTest : public CameraCalibrationTest, public ::testing::WithParamInterface<LinearCard> {};

TEST_P(LinearCardTest, TheCardsEdgesGiveThePixelSize)
{
    const LinearCard &card = GetParam();
    inEngineProcess([&] {
        const qmtest::Symbol symbol = linearSymbol(card.symbology, card.data);
        SimulatedCamera camera = cardCamera(symbol, card.x);
        ASSERT_GT(calibrate(camera, false), 0.0);
        const Settings &s = *currentSystemSetup;
        EXPECT_NEAR(s.MilFactor(), card.milFactor(elementEdges(symbol), card.x), 1.0);
        EXPECT_EQ(s.PixelMil(), card.pixelMil);
        EXPECT_EQ(systemPixDimmed, 1);
        EXPECT_EQ(s.WhiteRefMeasured(), 85);
        EXPECT_EQ(s.BlackRefMeasured(), 5);
    });
}

INSTANTIATE_TEST_SUITE_P(Cards, LinearCardTest, ::testing::ValuesIn(kLinearCards),
                         [](const ::testing::TestParamInfo<LinearCard> &info) { return info.param.name; });

TEST_F(CameraCalibrationTest, ALinearSymbolThatIsNoCardKeepsThePixelSizeUnset)
{
    inEngineProcess([&] {
        // Code 128 that verifies but is none of the calibration symbols: the
        // levels are calibrated, the pixel size is left as it was.
        const qmtest::Symbol symbol = linearSymbol(BARCODE_CODE128, "CALIBRATE");
        SimulatedCamera camera = cardCamera(symbol, 5.0);
        ASSERT_GT(calibrate(camera, false), 0.0);
        EXPECT_EQ(currentSystemSetup->MilFactor(), 0);
        EXPECT_EQ(currentSystemSetup->PixelMil(), 0);
        EXPECT_EQ(systemPixDimmed, 0);
        EXPECT_EQ(currentSystemSetup->WhiteRefMeasured(), 85);
    });
}


// A square Data Matrix; size 0 lets zint choose.
qmtest::Symbol dataMatrix(const std::string &data, int size = 0)
{
    qmtest::SymbolSpec spec;
    spec.symbology = BARCODE_DATAMATRIX;
    spec.data = data;
    spec.option2 = size;
    spec.option3 = DM_SQUARE;
    spec.quietZones = true;
    return qmtest::encodeSymbol(spec);
}

TEST_F(CameraCalibrationTest, ADataMatrixCardGivesThePixelSizeFromItsModules)
{
    inEngineProcess([&] {
        // Card 2: modules of 20.0 mil; at 8 pixels a module MilFactor =
        // (10400 + 4) / 8 truncated = 1300, within the measured module size.
        constexpr double x = 8.0;
        SimulatedCamera camera = cardCamera(dataMatrix("BRENWIX 020 CAL."), x);
        ASSERT_GT(calibrate(camera, true), 0.0);
        const Settings &s = *currentSystemSetup;
        EXPECT_EQ(s.PixelMil(), 200);
        EXPECT_NEAR(s.MilFactor(), 1300, 13);
        EXPECT_EQ(systemPixDimmed, 1);
        EXPECT_EQ(s.WhiteRefMeasured(), 85);
        EXPECT_EQ(s.BlackRefMeasured(), 5);
        EXPECT_EQ(s.ImageAperture(), 30);
    });
}

TEST_F(CameraCalibrationTest, ADataMatrixThatIsNoCardGivesTheFallbackPixelSize)
{
    inEngineProcess([&] {
        SimulatedCamera camera = cardCamera(dataMatrix("NOT A CARD"), 8.0);
        ASSERT_GT(calibrate(camera, true), 0.0);
        EXPECT_EQ(currentSystemSetup->PixelMil(), 197);
        EXPECT_EQ(currentSystemSetup->MilFactor(), 670);
        EXPECT_EQ(systemPixDimmed, 0);
    });
}

TEST_F(CameraCalibrationTest, CardThreeIs197MilInTheStandardAnd200InTheDirectPartMarkingCalibration)
{
    inEngineProcess([&] {
        constexpr double x = 8.0;
        SimulatedCamera camera = cardCamera(dataMatrix("#1, X=0.5mm, Grade 4, AI, Inc."), x);
        ASSERT_GT(calibrate(camera, true), 0.0);
        EXPECT_EQ(currentSystemSetup->PixelMil(), 197);
        EXPECT_NEAR(currentSystemSetup->MilFactor(), 10244 / x, 13);

        systemPixDimmed = 0;
        double exposure = 10.0;
        double next = 0.0;
        for (int step = 0; step < kMaxSteps; ++step) {
            std::vector<unsigned char> frame = camera.capture(exposure);
            next = core->CalibrateCamera(frame.data(), kHeight, kWidth, exposure, true, 1, 0);
            if (next <= 0.0)
                break;
            exposure = next;
        }
        ASSERT_EQ(next, -1.0);
        EXPECT_EQ(currentSystemSetup->PixelMil(), 200);
        EXPECT_NEAR(currentSystemSetup->MilFactor(), 10400 / x, 13);
        EXPECT_EQ(systemPixDimmed, 1);
    });
}


// A Data Matrix verification measures the pixel size when asked to, with the
// setup's module size: MilFactor = (197 x 52 + p / 2) / p, p = 8 pixels a
// module as drawn.
TEST_F(CameraCalibrationTest, APixelSizeRequestIsMetByTheNextDataMatrixVerification)
{
    inEngineProcess([&] {
        core->settingsHolder->contextSettings2->SetContextDmxEnabled(1);
        core->SetQuilmarkSettings(2);
        Settings &s = *currentSystemSetup;
        s.SetImageAperture(30);
        s.SetPixelMil(197);
        s.SetMilFactor(670);
        core->PreScan(0, 0, 0);
        SimulatedCamera camera = cardCamera(dataMatrix("PIXEL SIZE"), 8.0);
        std::vector<unsigned char> frame = camera.capture(20.0);
        ASSERT_EQ(core->PrepareCameraImage(frame.data(), kHeight, kWidth), 1);
        core->SetPixelDimension(0);
        EXPECT_EQ(setPixDimension, 0);
        EXPECT_EQ(core->GetSystemPixDimmed(), 1);
        EXPECT_NEAR(s.MilFactor(), 10244 / 8.0, 13);
        EXPECT_EQ(s.PixelMil(), 197);
    });
}

// The 18 x 18 calibration symbol "Brenwix Quilmark" sets 20-mil modules
// whenever it is verified.
TEST_F(CameraCalibrationTest, TheQuilmarkCalibrationSymbolSetsThePixelSizeInAVerification)
{
    inEngineProcess([&] {
        core->settingsHolder->contextSettings2->SetContextDmxEnabled(1);
        core->settingsHolder->contextSettings2->SetContextImageAperture(30);
        // zint's size 5 is 18 x 18.
        const qmtest::Symbol symbol = dataMatrix("Brenwix Quilmark", 5);
        ASSERT_EQ(symbol.pieces.at(0).rows, 18);
        SimulatedCamera camera = cardCamera(symbol, 8.0);
        std::vector<unsigned char> frame = camera.capture(20.0);
        core->CloseReportFiles();
        core->PreScan(0, 0, 0);
        core->InitSrp(0, 1);
        ASSERT_EQ(core->PrepareCameraImage(frame.data(), kHeight, kWidth), 1);
        core->InitializeReport();
        core->ResetSymbolDecodeInfoList(1);
        core->VerifySymbol(false, kHeight - 1, 0, 0, 0, kHeight - 1, 0, kWidth - 1, false, 2, 2);
        EXPECT_NE(core->Decoded2D(), 0);
        EXPECT_EQ(currentSystemSetup->PixelMil(), 200);
        EXPECT_NEAR(currentSystemSetup->MilFactor(), 10400 / 8.0, 13);
        EXPECT_EQ(systemPixDimmed, 1);
    });
}

TEST_F(CameraCalibrationTest, TheLightingRecordIsReadAndWrittenThroughTheFacade)
{
    inEngineProcess([&] {
        core->SetLuminationGain(12.5);
        core->SetLuminationBrightness(130);
        core->SetLuminationContrast(250);
        core->SetLuminationMax(190);
        core->SetLuminationMin(12);
        EXPECT_EQ(lum_factors.gain, 12.5);
        EXPECT_EQ(core->GetLuminationGain(), 12.5);
        EXPECT_EQ(core->GetLuminationBrightness(), 130u);
        EXPECT_EQ(core->GetLuminationContrast(), 250u);
        EXPECT_EQ(core->GetLuminationMax(), 190u);
        EXPECT_EQ(core->GetLuminationMin(), 12u);
        EXPECT_EQ(core->GetDpmCalibratedGain(), 12.5);
        core->SetSystemPixDimmed(1);
        EXPECT_EQ(core->GetSystemPixDimmed(), 1);
        core->SetSetPixDimension(1);
        EXPECT_EQ(setPixDimension, 1);
        core->SetFocusOverrideUsed(true);
        EXPECT_TRUE(core->GetFocusOverrideUsed());
    });
}

}  // namespace
