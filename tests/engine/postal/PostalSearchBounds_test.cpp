// Dots on a 10-pixel grid offer the postal search a candidate bar at every
// dot of the frame: a run follows a bounded number with the tracking pole
// and ends there, as at the end of the image; an Abort as it takes the
// second to the tracking pole ends it there.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/datamatrix/Threshold2D.h"
#include "engine/postal/PostalVerify.h"
#include "tests/engine/datamatrix/DmxFixture.h"
#include "tests/support/CandidateCount.h"
#include "tests/support/HostileFrames.h"

namespace {

class PostalSearchBounds : public dmxtest::DmxTest {
protected:
    void TearDown() override
    {
        postal::postNetResults.reset();
        dmxtest::DmxTest::TearDown();
    }

    void DrawDots()
    {
        const qmtest::Frame dots = qmtest::hostileFrame("dots");
        StartImage(dots.width, dots.height);
        Paint([&dots](int r, int c) { return dots.at(c, r); });
        // The camera's built-in scale, as qmverify runs: 1.1 mils a pixel.
        op_settings1.SetMilFactor(570);
        bmp->SetActiveImage(0);
        bmp->InitBlurAperture();
    }

    // The search over the whole frame through the blur RunPostNet puts
    // before it; the search's own result, which tells a cancel from the end
    // of the search (RunPostNet's tells only whether it decoded).
    static unsigned Search()
    {
        bmp->BlurImage(static_cast<float>(CalcApertureDiam(80)));
        postal::postNetResults = std::make_unique<postal::PostNetResults>();
        return postal::processBarCode(bmp, 0, imageHeight, 0, imageWidth, postal::postNetResults.get());
    }
};

TEST_F(PostalSearchBounds, DotsEndTheRunAfterItsCandidateBars)
{
    DrawDots();
    // Each bar the run follows is a candidate of the search hook.
    const qmtest::CandidateCount count(0);
    EXPECT_EQ(RunPostNet(bmp, 0, imageHeight, 0, imageWidth), 0);
    EXPECT_EQ(count.calls, postal::kMostPoleScans);
    const std::string &log = postal::postNetResults->log;
    EXPECT_NE(log.find("The candidate bars used up the search\n"), std::string::npos) << log.substr(0, 200);
}

// Abort as the second bar is taken to the tracking pole: the search follows
// no other, grades nothing and returns cancelled.
TEST_F(PostalSearchBounds, AbortAfterTheFirstCandidateStartsNoOther)
{
    DrawDots();
    qmtest::expectAbortAtTheSecondCandidateStartsNoOther([](bool cancelled) {
        EXPECT_EQ(Search(), cancelled ? 5u : 4u);
        EXPECT_EQ(postal::postNetResults->decodedText, "");
        EXPECT_EQ(postal::postNetResults->timing, "");
    });
}

}  // namespace
