// Postal codes drawn at the sizes mail carries them (bars 20 mils wide at a
// pitch of 1/22 inch, KIX at its own heights) and seen as the device sees
// them, 2.5 to 6 mils a pixel, level, turned and blurred, each frame drawn
// once and run through the whole postal pipeline in process: every one
// reads its data; clean level ones grade every USPS-B-3200 parameter with
// their bars measured to the drawn sizes; dark spots beside a code are read
// past and graded as clear-zone defects; Planet codes read nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/postal/BarAnalysis.h"
#include "engine/postal/PostalExceptions.h"
#include "engine/postal/PostalVerify.h"
#include "tests/engine/datamatrix/DmxFixture.h"
#include "tests/support/RenderCommand.h"

using namespace postal;

namespace {

constexpr double kPitch = 1000.0 / 22;  // mils
constexpr double kWidth = 20;

// A code as drawn: its heights in mils (PostNet long and short bar, a
// four-state full bar and tracker) and the acceptance of those heights. A
// KIX is graded in its own bands: full bar 166 to 250 mils, tracker 40 to
// 60, ascender and descender (full + tracker) / 2, 103 to 155; below a band
// good down to 0.9 and warning down to 0.8 of its lower end. Every KIX here
// passes but the last: its full bars of 0.17, 0.2 and 0.248 inch over
// trackers of 45, 55 and 45 mils have ascenders of 107.5, 127.5 and 146.5
// mils. The tallest stays 2 mils inside the band, as a bar measures within
// 2 mils of its drawn height. The last KIX has Intelligent Mail's nominal
// heights: its full bar of 145 mils lies below 149.4 and warns, its
// ascender of 96.5 below 103 and is good.
struct Drawn {
    const char *what;
    int symbology;
    const char *data, *printed;
    int bars;
    double full, tracker;
    PostNetAcceptanceValue heights;
};

const Drawn kDrawn[] = {
    {"PostNet 5", 40, "12345", "12345", 32, 125, 50, PASS},
    {"PostNet 9", 40, "123456789", "123456789", 52, 125, 50, PASS},
    {"PostNet 11", 40, "12345678901", "12345678901", 62, 125, 50, PASS},
    {"Intelligent Mail 20", 85, "01234567094987654321", "01:234:567094:987654321:", 65, 145, 48, PASS},
    {"Intelligent Mail 25", 85, "01234567094987654321-01234", "01:234:567094:987654321:01234", 65, 145, 48, PASS},
    {"Intelligent Mail 29", 85, "01234567094987654321-012345678", "01:234:567094:987654321:012345678", 65, 145, 48,
     PASS},
    {"Intelligent Mail 31", 85, "01234567094987654321-01234567891", "01:234:567094:987654321:01234567891", 65, 145, 48,
     PASS},
    {"KIX 7, 0.17 inch", 90, "0000000", "0000000", 28, 170, 45, PASS},
    {"KIX 8, 0.17 inch", 90, "3500AB12", "3500AB12", 32, 170, 45, PASS},
    {"KIX 9, 0.17 inch", 90, "ABCDEFGHI", "ABCDEFGHI", 36, 170, 45, PASS},
    {"KIX 10, 0.17 inch", 90, "2500GG30XY", "2500GG30XY", 40, 170, 45, PASS},
    {"KIX 7, 0.2 inch", 90, "1234567", "1234567", 28, 200, 55, PASS},
    {"KIX 8, 0.2 inch", 90, "3500AB12", "3500AB12", 32, 200, 55, PASS},
    {"KIX 9, 0.2 inch", 90, "ZZZZ00000", "ZZZZ00000", 36, 200, 55, PASS},
    {"KIX 10, 0.2 inch", 90, "2500GG30XY", "2500GG30XY", 40, 200, 55, PASS},
    {"KIX 7, 0.248 inch", 90, "1234567", "1234567", 28, 248, 45, PASS},
    {"KIX 8, 0.248 inch", 90, "3500AB12", "3500AB12", 32, 248, 45, PASS},
    {"KIX 9, 0.248 inch", 90, "ABCDEFGHI", "ABCDEFGHI", 36, 248, 45, PASS},
    {"KIX 10, 0.248 inch", 90, "2500GG30XY", "2500GG30XY", 40, 248, 45, PASS},
    {"KIX 8, 0.145 inch", 90, "3500AB12", "3500AB12", 32, 145, 48, WARN},
};

const double kScales[] = {2.5, 3, 4, 5, 6};

std::string text(double v)
{
    char s[32];
    std::snprintf(s, sizeof s, "%g", v);
    return s;
}

class PostalRealSizes : public dmxtest::DmxTest {
protected:
    void TearDown() override
    {
        postal::postNetResults.reset();
        dmxtest::DmxTest::TearDown();
    }

    // The qmrender command of the code at its drawn sizes.
    static std::vector<std::string> Command(const Drawn &d)
    {
        return {"-b", std::to_string(d.symbology), "-d", d.data, "--postal-bar", text(kWidth) + "," + text(kPitch),
                "--postal-heights", text(d.full) + "," + text(d.tracker)};
    }

    // Draws the command at `mils` a pixel, on a large frame where a code of
    // `bars` with its quiet zones would not fit a small one, and runs the
    // postal pipeline over the whole frame, black level 0, white level 255;
    // whether it decoded.
    bool Run(std::vector<std::string> command, double mils, int bars)
    {
        const double pixels = ((bars - 1) * kPitch + kWidth + 250) / mils;
        command.insert(command.end(), {"--postal", text(mils), "--size", pixels > 1240 ? "2048x1536" : "1280x960"});
        const qmtest::Frame frame = qmtest::renderCommand(qmtest::parseRenderCommand(command));
        if (bmp != nullptr && bmp->getwidth() != frame.width) {
            delete bmp;
            bmp = nullptr;
            delete dvi;
            dvi = nullptr;
        }
        if (bmp == nullptr)
            StartImage(frame.width, frame.height);
        Paint([&](int r, int c) { return frame.at(c, r); });
        op_settings1.SetMilFactor(static_cast<uint16_t>(520 * mils + 0.5));
        op_settings1.SetV0(0);
        op_settings1.SetV1(255);
        bmp->SetActiveImage(0);
        bmp->InitBlurAperture();
        return RunPostNet(bmp, 0, frame.height, 0, frame.width) == 1;
    }

    static const PostNetResults &Result() { return *postal::postNetResults; }
};

// The drawn height of a bar of this kind.
double drawnHeight(const Drawn &d, PostNetBarType type)
{
    switch (type) {
    case LONGBAR:
    case FULL: return d.full;
    case SHORTBAR:
    case TRACKER: return d.tracker;
    default: return (d.full + d.tracker) / 2;
    }
}

// The longest codes of each kind meet every scale; the others one each, in turn.
bool atEveryScale(const Drawn &d)
{
    return &d == &kDrawn[2] || &d == &kDrawn[6] || &d == &kDrawn[12];
}

TEST_F(PostalRealSizes, CleanLevelCodesReadWithTheirBarsMeasuredAsDrawn)
{
    int turn = 0;
    for (const Drawn &d : kDrawn)
        for (double mils : kScales) {
            if (!atEveryScale(d) && mils != kScales[turn % 5])
                continue;
            ++turn;
            const std::string what = std::string(d.what) + " at " + text(mils) + " mils a pixel";
            ASSERT_TRUE(Run(Command(d), mils, d.bars)) << what;
            const PostNetResults &r = Result();
            EXPECT_EQ(r.decodedText, d.printed) << what;
            const PostNetGrades &g = r.grades;
            EXPECT_NEAR(g.skew, 0, 0.5) << what;
            const auto &bars = r.barCode->bars;
            ASSERT_EQ(int(bars.size()), d.bars) << what;
            for (size_t i = 0; i < bars.size(); ++i) {
                const PostNetBarGrading &b = bars[i]->grading;
                EXPECT_NEAR(b.width, kWidth, 2) << what << ", bar " << i;
                EXPECT_NEAR(b.height, drawnHeight(d, bars[i]->type), 2) << what << ", bar " << i;
                EXPECT_LT(b.rotation, 0.5) << what << ", bar " << i;
                if (i + 1 < bars.size()) {
                    EXPECT_NEAR(b.pitch, kPitch, 2) << what << ", bar " << i;
                }
            }
            for (PostNetAcceptanceValue a :
                 {g.pitchAcceptance, g.spaceAcceptance, g.barWidthAcceptance, g.skewAcceptance,
                  g.barRotationAcceptance, g.totalTiltAcceptance, g.barContinuityAcceptance, g.clearZoneAcceptance,
                  g.printReflectanceDifferenceAcceptance, g.decodeAcceptance})
                EXPECT_EQ(a, PASS) << what;
            if (d.symbology == 85) {
                EXPECT_EQ(g.insideLengthAcceptance, PASS) << what;
                EXPECT_EQ(g.outsideLengthAcceptance, PASS) << what;
            }
            EXPECT_EQ(g.barHeightAcceptance, d.heights) << what;
            EXPECT_EQ(g.overallAcceptance, d.heights) << what;
        }
}

TEST_F(PostalRealSizes, TurnedAndBlurredCodesReadTheirData)
{
    // Turned 6 degrees one way or the other, softened by a lens blur of a
    // third of a bar; the angles and scales take turns.
    int turn = 0;
    for (const Drawn &d : kDrawn) {
        const double mils = kScales[turn % 5];
        const char *angle = turn++ % 2 == 0 ? "6" : "-6";
        std::vector<std::string> command = Command(d);
        command.insert(command.end(), {"--angle", angle, "--blur", text(kWidth / 3 / mils)});
        const std::string what = std::string(d.what) + " at " + text(mils) + " mils a pixel, " + angle;
        ASSERT_TRUE(Run(command, mils, d.bars)) << what;
        EXPECT_EQ(Result().decodedText, d.printed) << what;
    }
}

TEST_F(PostalRealSizes, ACodeTurnedThreeDegreesMeasuresThreeDegrees)
{
    // The bars turn with the code: skew 3, each bar square to the code's
    // axis, total tilt 3 whole degrees.
    for (const Drawn *d : {&kDrawn[2], &kDrawn[6], &kDrawn[12]})
        for (const auto &[mils, angle] : {std::pair<double, const char *>{2.5, "3"}, {6, "-3"}}) {
            std::vector<std::string> command = Command(*d);
            command.insert(command.end(), {"--angle", angle});
            const std::string what = std::string(d->what) + " at " + text(mils) + " mils a pixel, " + angle;
            ASSERT_TRUE(Run(command, mils, d->bars)) << what;
            const PostNetGrades &g = Result().grades;
            EXPECT_NEAR(g.skew, 3, 0.5) << what;
            EXPECT_EQ(g.totalTilt, 3) << what;
            EXPECT_EQ(g.barRotationAcceptance, PASS) << what;
            EXPECT_EQ(g.skewAcceptance, PASS) << what;
        }
}

TEST_F(PostalRealSizes, SpotsInTheClearZoneAreGradedBySize)
{
    // A dark spot in the left quiet zone of a PostNet at 2 mils a pixel. The
    // clear zone warns where a mark lies more than 15 % of the span from the
    // white to the black level below the light level, seen through the
    // 8-mil aperture: a 2-mil spot fills a sixteenth of the aperture, about
    // 6 % below the light level 220; a 5-mil spot 39 %; a spot of twice the
    // aperture and more shows the ink, (220 - 20) / 220 = 91 %.
    struct Case {
        double diameter;
        PostNetAcceptanceValue expected;
    };
    const Case cases[] = {{2, PASS}, {5, WARN}, {10, WARN}, {20, WARN}, {40, WARN}, {60, WARN}};
    const Drawn &postnet = kDrawn[0];
    for (const Case &c : cases) {
        std::vector<std::string> command = Command(postnet);
        command.insert(command.end(), {"--postal-spot", text(c.diameter)});
        const std::string what = text(c.diameter) + " mils";
        ASSERT_TRUE(Run(command, 2, postnet.bars)) << what;
        const PostNetGrades &g = Result().grades;
        EXPECT_EQ(Result().decodedText, postnet.printed) << what;
        EXPECT_EQ(g.clearZoneAcceptance, c.expected) << what;
        EXPECT_EQ(g.overallAcceptance, c.expected) << what;
        if (c.diameter >= 20)
            EXPECT_NEAR(g.clearZoneReflectance, 200.0 / 220, 0.03) << what;
        else if (c.expected == WARN)
            EXPECT_GT(g.clearZoneReflectance, 0.15) << what;
        else
            EXPECT_LE(g.clearZoneReflectance, 0.15) << what;
    }
}

TEST_F(PostalRealSizes, ADotBesideTheCodeIsReadPastAndGradedAsAClearZoneDefect)
{
    // A disc of 30 to 60 mils, its centre 62.5 mils left of the first bar:
    // no bar of the code, which reads whole, and a clear-zone warning.
    int turn = 0;
    for (const Drawn *d : {&kDrawn[2], &kDrawn[6], &kDrawn[12]})
        for (double diameter : {30.0, 45.0, 60.0}) {
            const double mils = turn++ % 2 == 0 ? 3 : 5;
            std::vector<std::string> command = Command(*d);
            command.insert(command.end(), {"--postal-spot", text(diameter)});
            const std::string what = std::string(d->what) + " beside a disc of " + text(diameter) + " mils at " +
                                     text(mils) + " mils a pixel";
            ASSERT_TRUE(Run(command, mils, d->bars)) << what;
            EXPECT_EQ(Result().decodedText, d->printed) << what;
            EXPECT_EQ(int(Result().barCode->bars.size()), d->bars) << what;
            EXPECT_EQ(Result().grades.clearZoneAcceptance, WARN) << what;
            EXPECT_GT(Result().grades.clearZoneReflectance, 0.8) << what;
        }
}

TEST_F(PostalRealSizes, PlanetCodesReadNothing)
{
    // A Planet digit has three long bars in five, a PostNet digit two; the
    // 12-digit Planet has the 62 bars of an 11-digit PostNet.
    int turn = 0;
    for (const auto &[data, bars] : {std::pair<const char *, int>{"12345678901", 62}, {"1234567890123", 72}})
        for (const char *angle : {"0", "180", "5"}) {
            const double mils = turn++ % 2 == 0 ? 3 : 5;
            const std::string what = std::string(data) + " at " + angle + ", " + text(mils) + " mils a pixel";
            EXPECT_FALSE(Run({"-b", "82", "-d", data, "--angle", angle}, mils, bars)) << what;
        }
}

TEST_F(PostalRealSizes, ACodeWhoseEndBarsWereNotAllCollectedIsRefused)
{
    // A KIX has no check character: one whose last or first character the
    // collection missed reads as another valid KIX. Its bars go on one
    // pitch beyond what was collected, which the look beyond the ends sees;
    // a code cut off by the search area shows no quiet zone there.
    const Drawn &kix = kDrawn[12];
    ASSERT_TRUE(Run(Command(kix), 4, kix.bars));
    const PostNetBarCode &code = *Result().barCode;
    Image view;
    view.grey = bmp->activeRows;
    view.imageWidth = view.right = unsigned(bmp->getwidth());
    view.imageHeight = view.bottom = unsigned(bmp->getheight());
    EXPECT_NO_THROW(checkEnds(code, view));
    const auto without = [&](size_t first, size_t last) {
        PostNetBarCode part;
        part = code;
        part.bars.erase(part.bars.begin() + std::ptrdiff_t(last), part.bars.end());
        part.bars.erase(part.bars.begin(), part.bars.begin() + std::ptrdiff_t(first));
        return part;
    };
    EXPECT_THROW(checkEnds(without(0, 28), view), BarCountException);
    EXPECT_THROW(checkEnds(without(4, 32), view), BarCountException);
    view.right = unsigned(code.bars.back()->topRight->x + 10);
    EXPECT_THROW(checkEnds(code, view), BarCountException);
}

}  // namespace
