// Whole postal runs in process on frames the shared renderer draws at
// nominal postal sizes: the data zint encoded comes back, a symbol turned
// half round is marked upside down, a mirrored one mirrored; a cancelled
// run and a symbol at the frame's edge end cleanly.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/postal/PostalVerify.h"
#include "tests/engine/datamatrix/DmxFixture.h"
#include "tests/support/RenderCommand.h"

namespace {

class PostalRun : public dmxtest::DmxTest {
protected:
    void TearDown() override
    {
        postal::postNetResults.reset();
        abort_verification = 0;
        dmxtest::DmxTest::TearDown();
    }

    // Draws the qmrender command at S mils a pixel and runs the postal
    // pipeline over the whole frame; the run's result.
    int Run(const std::vector<std::string> &command, double mils)
    {
        const qmtest::Frame frame = qmtest::renderCommand(qmtest::parseRenderCommand(command));
        if (bmp == nullptr)
            StartImage(frame.width, frame.height);
        Paint([&](int r, int c) { return frame.at(c, r); });
        op_settings1.SetMilFactor(static_cast<uint16_t>(520 * mils + 0.5));
        bmp->SetActiveImage(0);
        bmp->InitBlurAperture();
        return RunPostNet(bmp, 0, frame.height, 0, frame.width);
    }

    static std::string Text() { return postal::postNetResults->decodedText; }
    static const postal::PostNetBarCode &Code() { return *postal::postNetResults->barCode; }
};

TEST_F(PostalRun, TurnedHalfRoundReadsTheSameDataMarkedUpsideDown)
{
    struct Case {
        const char *symbology, *data, *angle, *text;
    };
    // A PostNet turned half round reads as other valid digits in the plain
    // order: "00047" (check digit 9) would read "27811".
    const Case cases[] = {
        {"40", "00047", "180", "00047"},
        {"40", "12345", "180", "12345"},
        {"40", "00047", "176", "00047"},
        {"85", "01234567094987654321-01234567891", "180", "01:234:567094:987654321:01234567891"},
        {"40", "00047", "0", "00047"},
        {"85", "01234567094987654321-01234567891", "0", "01:234:567094:987654321:01234567891"},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(Run({"-b", c.symbology, "-d", c.data, "--postal", "4", "--angle", c.angle}, 4), 1) << c.data;
        EXPECT_EQ(Text(), c.text) << c.data << " at " << c.angle;
        EXPECT_EQ(Code().upsideDown, std::string(c.angle) != "0") << c.data << " at " << c.angle;
        EXPECT_FALSE(Code().mirrored);
        EXPECT_EQ(postal::postNetResults->version, "2.0");
        EXPECT_FALSE(postal::postNetResults->timing.empty());
    }
}

TEST_F(PostalRun, MirroredIntelligentMailDecodesThroughTheMirrorRetry)
{
    ASSERT_EQ(Run({"-b", "85", "-d", "01234567094987654321-01234567891", "--postal", "3", "--mirror"}, 3), 1);
    EXPECT_EQ(Text(), "01:234:567094:987654321:01234567891");
    EXPECT_TRUE(Code().mirrored);
    EXPECT_FALSE(Code().upsideDown);
}

TEST_F(PostalRun, ACancelSetBeforeTheRunReturnsNothing)
{
    abort_verification = 1;
    EXPECT_EQ(Run({"-b", "40", "-d", "12345", "--postal", "4"}, 4), 0);
    EXPECT_EQ(Text(), "");
    abort_verification = 0;
    EXPECT_EQ(Run({"-b", "40", "-d", "12345", "--postal", "4"}, 4), 1);
    EXPECT_EQ(Text(), "12345");
}

TEST_F(PostalRun, SymbolsAtTheFrameEdgeStayInsideTheImage)
{
    // The bars reach the frame's left, top and bottom edges: the refinement's
    // probes that would leave the image give no point instead of reading
    // outside it (the sanitizer build checks the reads).
    for (const char *centre : {"150,480", "640,25", "640,935", "1130,480"}) {
        Run({"-b", "85", "-d", "01234567094987654321-01234567891", "--postal", "4", "--centre", centre}, 4);
        const auto &r = *postal::postNetResults;
        if (r.barCode != nullptr && !r.decodedText.empty()) {
            EXPECT_EQ(r.decodedText, "01:234:567094:987654321:01234567891") << centre;
        }
    }
}

TEST_F(PostalRun, NothingPostalInAnEmptyFrameEndsAtTheEndOfTheImage)
{
    ASSERT_EQ(Run({"--text", "POSTAL", "--ppm", "0.5"}, 4), 0);
    const auto &r = *postal::postNetResults;
    EXPECT_EQ(r.timing, "");
    EXPECT_NE(r.log.find("VerticalScanner reach the end of the image"), std::string::npos);
}

}  // namespace
