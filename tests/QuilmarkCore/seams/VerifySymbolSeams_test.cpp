// Call counts and order of the passes, seen through link-time wrappers: this
// binary is linked with --wrap for Verify1D and the five two-dimensional
// attempts, so the engine's calls arrive here first and go on to the real
// functions.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/Settings.h"
#include "tests/QuilmarkCore/VerifyFixture.h"

class Bitmapfile;

namespace {

std::vector<std::string> calls;
std::vector<int> verify1dTypes;
// The attempt that cancels the verification when it is called.
std::string abortIn;

void note(const char *name)
{
    calls.push_back(name);
    if (abortIn == name)
        abort_verification = 1;
}

}  // namespace

extern "C" {
void __real__Z8Verify1DP8Quilmarkiiiii(Quilmark *, int, int, int, int, int);
char *__real__Z12Decode_AztecP10Bitmapfileiiii(Bitmapfile *, int, int, int, int);
char *__real__Z12FindPatternsiiii(int, int, int, int);
int __real__Z7dm_mainP10Bitmapfileiiii(Bitmapfile *, int, int, int, int);
int __real__Z7RunmaxiP10Bitmapfileiiii(Bitmapfile *, int, int, int, int);
int __real__Z10RunPostNetP10Bitmapfileiiii(Bitmapfile *, int, int, int, int);

void __wrap__Z8Verify1DP8Quilmarkiiiii(Quilmark *q, int top, int bottom, int left, int right, int type)
{
    verify1dTypes.push_back(type);
    __real__Z8Verify1DP8Quilmarkiiiii(q, top, bottom, left, right, type);
}

char *__wrap__Z12Decode_AztecP10Bitmapfileiiii(Bitmapfile *b, int t, int bo, int l, int r)
{
    note("aztec");
    return __real__Z12Decode_AztecP10Bitmapfileiiii(b, t, bo, l, r);
}

char *__wrap__Z12FindPatternsiiii(int t, int bo, int l, int r)
{
    note("qr");
    return __real__Z12FindPatternsiiii(t, bo, l, r);
}

int __wrap__Z7dm_mainP10Bitmapfileiiii(Bitmapfile *b, int t, int bo, int l, int r)
{
    note("datamatrix");
    return __real__Z7dm_mainP10Bitmapfileiiii(b, t, bo, l, r);
}

int __wrap__Z7RunmaxiP10Bitmapfileiiii(Bitmapfile *b, int t, int bo, int l, int r)
{
    note("maxicode");
    return __real__Z7RunmaxiP10Bitmapfileiiii(b, t, bo, l, r);
}

int __wrap__Z10RunPostNetP10Bitmapfileiiii(Bitmapfile *b, int t, int bo, int l, int r)
{
    note("postal");
    return __real__Z10RunPostNetP10Bitmapfileiiii(b, t, bo, l, r);
}
}

namespace {

class PassSeams : public qmtest::VerifyTest {
protected:
    void SetUp() override
    {
        qmtest::VerifyTest::SetUp();
        calls.clear();
        verify1dTypes.clear();
        abortIn.clear();
    }

    // Every two-dimensional symbology switched on in both contexts.
    void enable_all_two_dimensional()
    {
        for (QuilmarkContextSettings *c : {core->settingsHolder->contextSettings1, core->settingsHolder->contextSettings2}) {
            c->SetContextAztecEnabled(1);
            c->SetContextQrEnabled(1);
            c->SetContextDmxEnabled(1);
            c->SetContextMaxiEnabled(1);
            c->SetContextPnEnabled(1);
        }
    }

    void set_aperture(int aperture)
    {
        core->settingsHolder->contextSettings1->SetContextImageAperture(aperture);
        core->settingsHolder->contextSettings2->SetContextImageAperture(aperture);
    }
};

TEST_F(PassSeams, ABlankFrameWithAnAutomaticApertureTakesThreeLinearAttempts)
{
    set_aperture(0x800);
    verify(blank(), 1);
    EXPECT_EQ(verify1dTypes, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(core->Decoded1D(), 0);
}

TEST_F(PassSeams, AFixedApertureTakesOneLinearAttempt)
{
    set_aperture(60);
    verify(blank(), 1);
    EXPECT_EQ(verify1dTypes, (std::vector<int>{0}));
}

TEST_F(PassSeams, ADecodedSymbolEndsTheLadderAtOnce)
{
    set_aperture(0x800);
    qmtest::FrameSpec spec;
    spec.pixelsPerModule = 8;
    verify(qmtest::renderFrame(code39(), spec), 3);
    EXPECT_EQ(verify1dTypes, (std::vector<int>{0}));
    EXPECT_TRUE(calls.empty());
}

TEST_F(PassSeams, TheTwoDimensionalPassTriesTheSymbologiesInOrder)
{
    enable_all_two_dimensional();
    verify(blank(), 2);
    EXPECT_TRUE(verify1dTypes.empty());
    EXPECT_EQ(calls, (std::vector<std::string>{"aztec", "qr", "datamatrix", "maxicode", "postal"}));
    EXPECT_EQ(core->GetSymbolSymbology(0), 6u);
}

TEST_F(PassSeams, ASymbologySwitchedOffIsNotTried)
{
    enable_all_two_dimensional();
    core->settingsHolder->contextSettings2->SetContextQrEnabled(0);
    verify(blank(), 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"aztec", "datamatrix", "maxicode", "postal"}));
}

TEST_F(PassSeams, CancellingStopsFurtherAttempts)
{
    enable_all_two_dimensional();
    abortIn = "qr";
    verify(blank(), 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"aztec", "qr"}));
    EXPECT_EQ(core->GetSymbolSymbology(0), 6u);
    EXPECT_EQ(core->Decoded2D(), 0);
}

}  // namespace
