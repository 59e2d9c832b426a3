// Dots on a 10-pixel grid offer the postal search a candidate bar at every
// dot of the frame: a run follows a bounded number with the tracking pole
// and ends there, as at the end of the image.

#include <gtest/gtest.h>

#include <string>

#include "engine/postal/PostalVerify.h"
#include "tests/engine/datamatrix/DmxFixture.h"
#include "tests/support/HostileFrames.h"

namespace {

class PostalSearchBounds : public dmxtest::DmxTest {
protected:
    void TearDown() override
    {
        postal::postNetResults.reset();
        dmxtest::DmxTest::TearDown();
    }
};

TEST_F(PostalSearchBounds, DotsEndTheRunAfterItsCandidateBars)
{
    const qmtest::Frame dots = qmtest::hostileFrame("dots");
    StartImage(dots.width, dots.height);
    Paint([&dots](int r, int c) { return dots.at(c, r); });
    // The camera's built-in scale, as qmverify runs: 1.1 mils a pixel.
    op_settings1.SetMilFactor(570);
    bmp->SetActiveImage(0);
    bmp->InitBlurAperture();
    EXPECT_EQ(RunPostNet(bmp, 0, dots.height, 0, dots.width), 0);
    const std::string &log = postal::postNetResults->log;
    EXPECT_NE(log.find("The candidate bars used up the search\n"), std::string::npos) << log.substr(0, 200);
}

}  // namespace
