// The Aztec run's ladders seen through a link-time seam on its single
// attempt: the apertures, stick sizes and mirror state of every attempt,
// the reporting aperture, and what a failed later attempt leaves of the
// decode the run found.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Settings.h"
#include "engine/aztec/AztecDriver.h"
#include "engine/aztec/AztecReportServices.h"
#include "engine/aztec/AztecSymbol.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/datamatrix/GradeLetters.h"
#include "tests/engine/aztec/AztecRunFixture.h"

namespace {

struct Call {
    int aperture;
    int stickSize;
    int mirror;
    bool operator==(const Call &o) const
    {
        return aperture == o.aperture && stickSize == o.stickSize && mirror == o.mirror;
    }
};

std::ostream &operator<<(std::ostream &os, const Call &c)
{
    return os << "{" << c.aperture << ", " << c.stickSize << ", " << c.mirror << "}";
}

// The attempts' results in turn (missing entries fail), the module size a
// decode measures, and the attempt after which the user cancels (-1 none).
std::vector<Call> calls;
std::vector<int> script;
float measuredModule = 8.0f;
int cancelAfter = -1;
// The fixed-pattern damage grade each decoding attempt measures (missing
// entries: 4); every other grade of a decode is A.
std::vector<int> fpdScript;
// The rings of the bull's eye an attempt's search crosses at 5 mil or less
// (0: no candidate); a wider aperture blurs them away.
int ringsSeen = 0;

}  // namespace

// An attempt resets the record as the real one does; a decode leaves a
// message with structured-append fields and the measured module size.
extern "C" int __wrap__Z11AztecDecodeiiii(int, int, int, int)
{
    const size_t k = calls.size();
    calls.push_back({dvi->aperture, currentSystemSetup->StickSize(), currentSystemSetup->MirrorMode()});
    if (abort_verification != 0) return 0;
    Init_Aztec_params();
    be_index = dvi->aperture <= 50 && ringsSeen > 0 ? 1 : 0;
    bullseyes[0].count = static_cast<int16_t>(ringsSeen);
    const int decoded = k < script.size() ? script[k] : 0;
    if (decoded != 0) {
        AztecSymbol.moduleSize = measuredModule;
        std::memcpy(AztecSymbol.msgBuff, "FOUND\0IT", 8);
        AztecSymbol.msgLen = 8;
        AztecSymbol.appendPosition = 'B';
        AztecSymbol.appendTotal = 'D';
        AztecSymbol.fpdGrade = k < fpdScript.size() ? fpdScript[k] : 4;
        dvi->lightMean = 200;
        dvi->darkMean = 20;
        dvi->rmax = 200;
        dvi->rmin = 20;
        dvi->modGrade = 4;
        dvi->axialNonuniformity = 0.0f;
        dvi->gridNonuniformity = 0.0f;
    }
    if (static_cast<int>(k) == cancelAfter) abort_verification = 1;
    return decoded;
}

namespace aztest {
namespace {

class AztecLadders : public AztecRun {
protected:
    void SetUp() override
    {
        AztecRun::SetUp();
        StartImage(320, 240);
        Paint([](int, int) { return 200; });
        calls.clear();
        script.clear();
        measuredModule = 8.0f;
        cancelAfter = -1;
        fpdScript.clear();
        ringsSeen = 0;
        Settings &s = op_settings1;
        s.SetPixelMil(1);
        s.SetMilFactor(570);
        s.SetCheckHIBC(0);
        s.SetNewGrade(0);
        s.SetDotPeen(0);
        s.SetDoBlur(0);
        s.SetSpecularMode(0);
        s.SetSaveWidMode(0);
        s.SetStickMin(0);
        s.SetStickMax(0);
        s.SetStickSize(0);
        inAutoMode = autoModeDecoded = 0;
    }

    std::vector<int> apertures() const
    {
        std::vector<int> a;
        for (const Call &c : calls) a.push_back(c.aperture);
        return a;
    }
    std::vector<int> mirrors() const
    {
        std::vector<int> m;
        for (const Call &c : calls) m.push_back(c.mirror);
        return m;
    }
};

TEST_F(AztecLadders, ZeroApertureTriesFiftyThenOneTwentyThenEightyPercentOfX)
{
    op_settings1.SetImageAperture(50);
    op_settings1.SetAztecAperture(0);
    // Fails at 50 and mirrored, decodes at 120, then at 0.8 X: 8 px of
    // 570 / 52 mil-hundredths give 876, X = 88, 0.8 X = 70.
    script = {0, 0, 1, 1};
    ASSERT_EQ(Run(), 1);
    EXPECT_EQ(apertures(), (std::vector<int>{50, 50, 120, 70}));
    EXPECT_EQ(mirrors(), (std::vector<int>{0, 1, 0, 0}));
    EXPECT_EQ(inAutoMode, 1);
    EXPECT_EQ(autoModeDecoded, 1);
    EXPECT_EQ(op_settings1.MirrorMode(), 0);
}

TEST_F(AztecLadders, AutomaticImageApertureWithFixedAztecApertureStartsThereThenFiftyAndOneTwenty)
{
    op_settings1.SetImageAperture(2108);
    op_settings1.SetAztecAperture(80);
    script = {0, 0, 0, 0, 1, 1};
    ASSERT_EQ(Run(), 1);
    // 80, mirrored, 50, mirrored, 120 decodes; reported at 50 for X 8.8 mil.
    EXPECT_EQ(apertures(), (std::vector<int>{80, 80, 50, 50, 120, 50}));
    EXPECT_EQ(mirrors(), (std::vector<int>{0, 1, 0, 1, 0, 0}));
    EXPECT_EQ(dvi->aperture, 50);
}

// Where both automatic rungs fail but the search at 5 mil crossed the rings
// of an Aztec bull's eye (four or more; a QR Code finder gives three), the
// run tries 2 mil, unless it started there; a run started at 5 mil does not
// try that rung twice. 4 px give X = 44 (4 x 570 / 52 x 10 = 438), 0.8 X = 35.
TEST_F(AztecLadders, SmallModulesGetASmallApertureWhereTheRingsShowed)
{
    struct Case {
        const char *name;
        int image, aztec, rings;
        std::vector<int> script, apertures, mirrors;
        int decoded;
    };
    const Case cases[] = {
        {"zero aperture", 50, 0, 4, {0, 0, 0, 0, 1, 1}, {50, 50, 120, 120, 20, 35}, {0, 1, 0, 1, 0, 0}, 1},
        {"zero aperture, mirrored", 50, 0, 6, {0, 0, 0, 0, 0, 1, 1}, {50, 50, 120, 120, 20, 20, 35},
         {0, 1, 0, 1, 0, 1, 1}, 1},
        {"QR Code finder", 50, 0, 3, {}, {50, 50, 120, 120}, {0, 1, 0, 1}, 0},
        {"no candidate", 50, 0, 0, {}, {50, 50, 120, 120}, {0, 1, 0, 1}, 0},
        {"automatic image aperture", 2108, 50, 4, {}, {50, 50, 120, 120, 20, 20}, {0, 1, 0, 1, 0, 1}, 0},
        {"automatic image aperture, from 8 mil", 2108, 80, 4, {}, {80, 80, 50, 50, 120, 120, 20, 20},
         {0, 1, 0, 1, 0, 1, 0, 1}, 0},
        {"started at 2 mil", 2108, -1, 4, {}, {20, 20, 50, 50, 120, 120}, {0, 1, 0, 1, 0, 1}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        op_settings1.SetImageAperture(static_cast<int16_t>(c.image));
        op_settings1.SetAztecAperture(static_cast<int16_t>(c.aztec));
        ringsSeen = c.rings;
        measuredModule = 4.0f;
        script = c.script;
        EXPECT_EQ(Run(), c.decoded);
        EXPECT_EQ(apertures(), c.apertures);
        EXPECT_EQ(mirrors(), c.mirrors);
        EXPECT_EQ(op_settings1.MirrorMode(), 0);
    }
}

struct Reporting {
    float module;
    int hibc;
    int first, reported;
};

class AztecReporting : public AztecLadders, public ::testing::WithParamInterface<Reporting> {};

TEST_P(AztecReporting, ApertureFollowsTheMeasuredX)
{
    const Reporting &r = GetParam();
    op_settings1.SetImageAperture(2108);
    op_settings1.SetAztecAperture(-1);
    op_settings1.SetCheckHIBC(static_cast<int8_t>(r.hibc));
    measuredModule = r.module;
    script = {1, 1};
    ASSERT_EQ(Run(), 1);
    EXPECT_EQ(apertures(), (std::vector<int>{r.first, r.reported}));
}

// X = trunc(px x 570 / 52 x 10): 6 px 6.6 mil, 8 px 8.8, 12 px 13.2.
INSTANTIATE_TEST_SUITE_P(Modules, AztecReporting,
                         ::testing::Values(Reporting{6, 0, 20, 30}, Reporting{8, 0, 20, 50}, Reporting{12, 0, 20, 80},
                                           Reporting{8, 1, 60, 60}));

TEST_F(AztecLadders, StickSizesRunOutwardsFromTheMiddleUntilTheLimits)
{
    op_settings1.SetImageAperture(50);
    op_settings1.SetAztecAperture(-1);
    op_settings1.SetNewGrade(1);
    op_settings1.SetStickMin(40);
    op_settings1.SetStickMax(120);
    ASSERT_EQ(Run(), 0);
    std::vector<Call> expected;
    const std::vector<int> sizes{80, 85, 75, 90, 70, 95, 65, 100, 60, 105, 55, 110, 50, 115, 45, 120, 40};
    for (const int size : sizes)
        for (const int mirror : {0, 1}) expected.push_back({static_cast<int>(size * 0.8f), size, mirror});
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(op_settings1.MirrorMode(), 0);
}

TEST_F(AztecLadders, FailedReportingAttemptReportsTheDecodeFound)
{
    op_settings1.SetImageAperture(2108);
    op_settings1.SetAztecAperture(-1);
    script = {1, 0, 1};
    ASSERT_EQ(Run(), 1);
    EXPECT_EQ(apertures(), (std::vector<int>{20, 50, 20}));
    EXPECT_NE(az_decoded, nullptr);
}

TEST_F(AztecLadders, FailedDirectPartMarkAttemptsLeaveTheFoundDecodeWhole)
{
    op_settings1.SetImageAperture(50);
    op_settings1.SetAztecAperture(-1);
    op_settings1.SetNewGrade(1);
    op_settings1.SetStickMin(62);
    op_settings1.SetStickMax(62);
    script = {1, 0, 0};
    ASSERT_EQ(Run(), 1);
    // Found at 0.8 x 62; then 50 % and 80 % of X = 88.
    EXPECT_EQ(apertures(), (std::vector<int>{49, 44, 70}));
    EXPECT_EQ(az_decoded_fifty, 0);
    EXPECT_EQ(az_decoded_eighty, 0);
    EXPECT_EQ(std::string(AztecMsg(), static_cast<size_t>(AztecMsgLen())), std::string("FOUND\0IT", 8));
    EXPECT_EQ(AztecSymbol.appendPosition, 'B');
    EXPECT_EQ(AztecSymbol.appendTotal, 'D');
    EXPECT_EQ(DPM_Decode(), 0);
}

// With the AIM DPM grading the run keeps the 80 % decode unless the 50 %
// one grades better by the partial overall grade; the two differ here only
// in their fixed-pattern damage. Found at 0.8 x 62 = 49, then 50 % and 80 %
// of X = 88: 44 and 70; a better 50 % decode is read again at 44.
TEST_F(AztecLadders, DirectPartMarkApertureFollowsTheFixedPatternDamage)
{
    struct Case {
        int fpd50, fpd80;
        std::vector<int> apertures;
        int reported, fpd;
    };
    const Case cases[] = {
        {3, 1, {49, 44, 70, 44}, 44, 3},
        {1, 3, {49, 44, 70}, 70, 3},
        {2, 2, {49, 44, 70}, 70, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.fpd50 << " at 50 %, " << c.fpd80 << " at 80 %");
        calls.clear();
        op_settings1.SetImageAperture(50);
        op_settings1.SetAztecAperture(-1);
        op_settings1.SetNewGrade(1);
        op_settings1.SetStickMin(62);
        op_settings1.SetStickMax(62);
        op_settings1.SetV0(0);
        op_settings1.SetV1(250);
        script = {1, 1, 1, 1};
        fpdScript = {4, c.fpd50, c.fpd80, c.fpd50};
        ASSERT_EQ(Run(), 1);
        EXPECT_EQ(apertures(), c.apertures);
        EXPECT_EQ(dvi->aperture, c.reported);
        EXPECT_EQ(AztecSymbol.fpdGrade, c.fpd);
        EXPECT_EQ(az_decoded_fifty_grade, c.fpd50);
        EXPECT_EQ(az_decoded_eighty_grade, c.fpd80);
        EXPECT_EQ(PartialDPM_OverallGrade(), c.fpd);
    }
}

struct Cancel {
    const char *name;
    std::vector<int> script;
    int cancelAfter;
};

class AztecCancel : public AztecLadders, public ::testing::WithParamInterface<Cancel> {};

TEST_P(AztecCancel, ReturnsNothingWithMirrorModeRestored)
{
    op_settings1.SetImageAperture(2108);
    op_settings1.SetAztecAperture(-1);
    script = GetParam().script;
    cancelAfter = GetParam().cancelAfter;
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(az_decoded, nullptr);
    EXPECT_EQ(op_settings1.MirrorMode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Points, AztecCancel,
                         ::testing::Values(Cancel{"beforeMirror", {0, 1}, 0}, Cancel{"afterMirror", {0, 1}, 1}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace aztest
