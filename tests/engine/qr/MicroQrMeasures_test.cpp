// Micro QR timing widths, print growth and grid non-uniformity on drawn
// frames, ISO/IEC 15415 with ISO/IEC 18004: symbols measured through a 6.0 mil
// aperture (3.4 pixels) with blurring on, calibrated white 250 and black 0.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "engine/datamatrix/DmxAccessors.h"
#include "engine/qr/QrReportServices.h"
#include "tests/engine/qr/QrRunFixture.h"

namespace {

class MicroQrMeasures : public qrtest::QrRun {
protected:
    void SetUp() override
    {
        QrRun::SetUp();
        op_settings1.SetQrAperture(60);
        op_settings1.SetDoBlur(1);
        op_settings1.SetV0(0);
        op_settings1.SetV1(250);
    }

    // Micro QR version (zint's option2 1-4) holding "12345".
    void Verify(int version, const qmtest::FrameSpec &spec)
    {
        qmtest::FrameSpec f = spec;
        f.light = 240;
        f.dark = 20;
        Paint(Encode(BARCODE_MICROQR, -1, version, "12345"), f);
        ASSERT_NE(Run(), nullptr);
        ASSERT_EQ(IsMicroQR(), 1);
        ASSERT_EQ(qrDec.version, version);
        ASSERT_EQ(std::string(GetQRMessage(), size_t(GetQRMessageLength())), "12345");
    }
};


// A perfect symbol: dark and light timing modules are one module wide, so the
// print growth is nought, and the measured centres lie on the ideal grid, so
// GNU is nought, but for the sub-pixel error of the edges. An edge is placed
// to within about 0.15 pixel; a width is then off by at most 0.3 pixel, 7.5 %
// of a 4-pixel module, and a centre by 0.15 pixel in each axis, 5 % of the
// pitch: 8 % bounds both at 4 to 6 pixels a module, however the symbol is
// turned. Whole-pixel widths read -20 % and GNU 21 % at 5 pixels.
TEST_F(MicroQrMeasures, PerfectSymbolsReadNoGrowthAndAnEvenGrid)
{
    for (const int version : {1, 2, 3, 4})
        for (const double ppm : {4.0, 5.0, 6.0})
            for (const double angle : {0.0, 90.0, 180.0, 270.0, 10.0, 30.0}) {
                SCOPED_TRACE(testing::Message() << "M" << version << " at " << ppm << " px, " << angle << " deg");
                qmtest::FrameSpec f;
                f.pixelsPerModule = ppm;
                f.angleDeg = angle;
                Verify(version, f);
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
TEST_F(MicroQrMeasures, DrawnGrowthIsRead)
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
            qmtest::FrameSpec f;
            f.pixelsPerModule = 5;
            f.angleDeg = angle;
            f.printGrowth = c.growth;
            Verify(4, f);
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
TEST_F(MicroQrMeasures, LastTimingModuleCutShortTakesTheMeanWidth)
{
    for (const double angle : {0.0, 180.0}) {
        SCOPED_TRACE(angle);
        qmtest::FrameSpec f;
        f.pixelsPerModule = 5;
        f.angleDeg = angle;
        f.damage.spots.push_back(qmtest::Blot{15.5, 2.5, 0.9});
        std::fill(std::begin(qrDec.hTimingWidths), std::end(qrDec.hTimingWidths), 0.0f);
        Verify(2, f);
        EXPECT_NEAR(qrDec.hTimingWidths[5], 5.0f, 0.2f);
        EXPECT_LT(std::fabs(dvi->horzGrowth), 0.08);
        EXPECT_LT(dvi->gridNonuniformity, 8.0f);
    }
}

}  // namespace
