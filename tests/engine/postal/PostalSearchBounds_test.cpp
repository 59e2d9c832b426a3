// Dots on a 10-pixel grid offer the postal search a candidate bar at every
// dot of the frame: a run follows a bounded number with the tracking pole
// and ends there, as at the end of the image; an Abort as it takes the
// second to the tracking pole ends it there. Nested squares offer bars
// hundreds of pixels tall: a run ends as the pixels its pole and probe
// examine reach their budget, which a symbol behind a tall linear symbol
// stays far within; bands of them wider than tall are no bars, and a symbol
// amid them reads.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/datamatrix/Threshold2D.h"
#include "engine/postal/PostalVerify.h"
#include "tests/engine/datamatrix/DmxFixture.h"
#include "tests/support/CandidateCount.h"
#include "tests/support/HostileFrames.h"
#include "tests/support/RenderCommand.h"

namespace {

class PostalSearchBounds : public dmxtest::DmxTest {
protected:
    void TearDown() override
    {
        postal::postNetResults.reset();
        dmxtest::DmxTest::TearDown();
    }

    // The frame at the mil factor given; by default the camera's built-in
    // scale, as qmverify runs: 1.1 mils a pixel.
    void Draw(const qmtest::Frame &frame, uint16_t milFactor = 570)
    {
        StartImage(frame.width, frame.height);
        Paint([&frame](int r, int c) { return frame.at(c, r); });
        op_settings1.SetMilFactor(milFactor);
        bmp->SetActiveImage(0);
        bmp->InitBlurAperture();
    }

    // The camera's pixel size as qmverify's, which widens the aperture's
    // blur before the search to what the device's runs see.
    static void AsTheCamera()
    {
        op_settings1.SetCamera(1);
        op_settings1.SetPixelMil(200);
    }

    static int Run() { return RunPostNet(bmp, 0, imageHeight, 0, imageWidth); }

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
    Draw(qmtest::hostileFrame("dots"));
    // Each bar the run follows is a candidate of the search hook.
    const qmtest::CandidateCount count(0);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(count.calls, postal::kMostPoleScans);
    const std::string &log = postal::postNetResults->log;
    EXPECT_NE(log.find("The candidate bars used up the search\n"), std::string::npos) << log.substr(0, 200);
}

// Abort as the second bar is taken to the tracking pole: the search follows
// no other, grades nothing and returns cancelled.
TEST_F(PostalSearchBounds, AbortAfterTheFirstCandidateStartsNoOther)
{
    Draw(qmtest::hostileFrame("dots"));
    qmtest::expectAbortAtTheSecondCandidateStartsNoOther([](bool cancelled) {
        EXPECT_EQ(Search(), cancelled ? 5u : 4u);
        EXPECT_EQ(postal::postNetResults->decodedText, "");
        EXPECT_EQ(postal::postNetResults->timing, "");
    });
}

// Squares of a 6-pixel period nested about (0.71 W, 0.62 H) of the larger
// camera's frame: the bars of their left and right sides stand hundreds of
// pixels tall, each followed from end to end by a probe tens of pixels
// across. The run stops short of the pixel that would pass the budget, long
// before its most candidate bars, and reads nothing. What it refused is one
// probe circle or one pole, either smaller than the frame.
TEST_F(PostalSearchBounds, NestedSquaresEndTheRunAtItsPixelBudget)
{
    AsTheCamera();
    Draw(qmtest::hostileFrame("large_squareperiod6"));
    const qmtest::CandidateCount count(0);
    EXPECT_EQ(Run(), 0);
    const postal::PostNetResults &r = *postal::postNetResults;
    EXPECT_NE(r.log.find("The pixels the tracking pole examined used up the search\n"), std::string::npos)
        << r.log.substr(0, 200);
    EXPECT_LT(count.calls, postal::kMostPoleScans);
    EXPECT_LE(r.pixelsExamined, postal::kMostPixelsExamined);
    EXPECT_GT(r.pixelsExamined, postal::kMostPixelsExamined - uint64_t(imageWidth) * uint64_t(imageHeight));
    EXPECT_EQ(r.decodedText, "");
    EXPECT_EQ(r.timing, "");
}

// A postal symbol beside a tall GS1-128 that stands across the frame's
// middle column: the search follows the linear symbol's bars first, each
// taller than a postal bar, then reads the postal symbol within a quarter of
// the budget. At 1.5 mils a pixel, the finest a whole Intelligent Mail fits
// the larger frame, its bars are followed by the widest probe a postal
// symbol meets.
TEST_F(PostalSearchBounds, APostalSymbolBehindATallLinearSymbolReadsWellWithinTheBudget)
{
    const struct {
        std::vector<std::string> command;
        double mils;
        const char *text;
    } cases[] = {
        {{"-b", "16", "-d", "[01]09501101530003", "--ppm", "4", "--height", "120", "--quiet", "--centre", "1024,500",
          "--add", "-b", "40", "-d", "12345678901", "--postal", "4", "--centre", "400,1200", "--size", "2048x1536",
          "--blur", "1", "--noise", "2"},
         4, "12345678901"},
        {{"-b", "85", "-d", "01234567094987654321-01234567891", "--postal", "1.5", "--angle", "5", "--size",
          "2048x1536", "--blur", "2", "--noise", "4"},
         1.5, "01:234:567094:987654321:01234567891"},
    };
    AsTheCamera();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        Draw(qmtest::drawnFrame(c.command), static_cast<uint16_t>(520 * c.mils + 0.5));
        ASSERT_EQ(Run(), 1) << postal::postNetResults->log.substr(0, 200);
        EXPECT_EQ(postal::postNetResults->decodedText, c.text);
        EXPECT_LT(postal::postNetResults->pixelsExamined, postal::kMostPixelsExamined / 4);
    }
}

// A KIX and a PostNet in the middle of the larger camera's frame, amid
// squares of a 6-pixel period nested about the frame's middle from 300
// pixels beyond their bars on: the top sides of the squares above the
// symbol, cut short by the clear area around it, are bands a few pixels
// tall and hundreds wide that the first-bar search offers as bars. A pole
// crossing such a band, and a probe as wide as it, spent the run's pixel
// budget before the symbol's bars came up. Each reads as it reads alone.
TEST_F(PostalSearchBounds, APostalSymbolAmidNestedSquaresReadsAsAlone)
{
    const struct {
        const char *symbology, *data;
    } cases[] = {{"90", "2500GG30"}, {"40", "12345"}};
    AsTheCamera();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.data);
        qmtest::Frame frame =
            qmtest::drawnFrame({"-b", c.symbology, "-d", c.data, "--postal", "2", "--size", "2048x1536"});
        int top = frame.height, bottom = 0, left = frame.width, right = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
                if (frame.at(x, y) < 100) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        const int clear = 300;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) {
                if (y >= top - clear && y <= bottom + clear && x >= left - clear && x <= right + clear)
                    continue;
                const double fromMiddle = std::max(std::abs(x - frame.width / 2.0), std::abs(y - frame.height / 2.0));
                frame.pixels[std::size_t(y) * frame.width + x] = std::fmod(fromMiddle, 6.0) < 3.0 ? 20 : 220;
            }
        Draw(frame, 1040);
        ASSERT_EQ(Run(), 1) << postal::postNetResults->log.substr(0, 200);
        EXPECT_EQ(postal::postNetResults->decodedText, c.data);
    }
}

}  // namespace
