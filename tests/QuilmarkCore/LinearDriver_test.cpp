#include <gtest/gtest.h>

#include "QuilmarkCore/EngineStartup.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/QuilmarkSettings.h"
#include "QuilmarkCore/Settings.h"
#include "engine/linear/Accumulator.h"
#include "tests/QuilmarkCore/VerifyFixture.h"
#include "tests/support/CandidateCount.h"

namespace {

using qmtest::VerifyTest;

const ANSI_Profile &average()
{
    return qm.primary_accum->average_profile;
}

// X = 6 pixels, aperture 6 mil fixed (the default).
qmtest::Frame frame(double blurSigma, const std::vector<qmtest::Blot> &spots = {})
{
    qmtest::FrameSpec spec;
    spec.pixelsPerModule = 6;
    spec.blurSigma = blurSigma;
    spec.damage.spots = spots;
    return qmtest::renderFrame(VerifyTest::code39(), spec);
}

TEST_F(VerifyTest, ACleanSymbolGradesA)
{
    inEngineProcess([&] {
        verify(frame(0), 1);
        ASSERT_EQ(core->Decoded1D(), 1);
        EXPECT_EQ(qm.primary_accum->symbology, 5);
        EXPECT_EQ(average().scan_grade, 4);
        EXPECT_EQ(average().scan_grade_tenths, 40);
        EXPECT_GT(average().mod_value, 70);
        // The default NumScans.
        EXPECT_EQ(qm.primary_accum->committed_scans, 10);
    });
}

// The symbol is graded on NumScans scans, at most 100.
TEST_F(VerifyTest, TheSymbolIsGradedOnNumScansScansAtMostAHundred)
{
    inEngineProcess([&] {
        const struct {
            int numScans;
            int graded;
        } cases[] = {{1, 1}, {25, 25}, {100, 100}, {500, 100}};
        for (const auto &c : cases) {
            core->settingsHolder->contextSettings1->SetContextNumScans(c.numScans);
            verify(frame(0), 1);
            ASSERT_EQ(core->Decoded1D(), 1) << c.numScans;
            EXPECT_EQ(qm.primary_accum->committed_scans, c.graded) << c.numScans;
        }
    });
}

TEST_F(VerifyTest, BlurLowersModulation)
{
    inEngineProcess([&] {
        verify(frame(0), 1);
        ASSERT_EQ(core->Decoded1D(), 1);
        const int sharp = average().mod_value;
        verify(frame(2.5), 1);
        ASSERT_EQ(core->Decoded1D(), 1);
        EXPECT_LT(average().mod_value, sharp - 10);
        EXPECT_LE(average().scan_grade, 3);
    });
}

TEST_F(VerifyTest, SpotsRaiseDefects)
{
    inEngineProcess([&] {
        verify(frame(0), 1);
        ASSERT_EQ(core->Decoded1D(), 1);
        EXPECT_EQ(average().defects_value, 0);
        // Dark spots of half a module down the middle of the start character's
        // wide space (two modules wide, after the 10-module quiet zone and the
        // first bar): every scan crosses one or passes close to one.
        std::vector<qmtest::Blot> spots;
        for (double y = 0.5; y < 30; y += 1)
            spots.push_back(qmtest::Blot{12, y, 0.5});
        verify(frame(0, spots), 1);
        ASSERT_EQ(core->Decoded1D(), 1);
        EXPECT_GT(average().defects_value, 10);
        EXPECT_LT(average().defects_cgrade, 40);
    });
}

// X = 3 pixels (3.3 mil) under the fixed 6-mil aperture (5.5 pixels): the
// first grading pass reads the blurred plane and decodes, the second measures
// through the aperture, which fills every narrow element, and decodes nothing.
// The symbol closes with no elected symbology, so nothing was decoded.
TEST_F(VerifyTest, ADecodeOfTheFirstGradingPassAloneIsNoDecode)
{
    inEngineProcess([&] {
        qmtest::FrameSpec spec;
        spec.pixelsPerModule = 3;
        verify(qmtest::renderFrame(code39(), spec), 1);
        EXPECT_EQ(qm.primary_accum->symbology, 0);
        EXPECT_EQ(qm.primary_accum->good_decode_count, 0);
        EXPECT_EQ(core->Decoded1D(), 0);
        EXPECT_EQ(core->GetIsVerifyValid(), 0);
    });
}

// The linear road's search lines are its candidates. With the composite,
// MicroPDF417 and PDF417 searches off, they are the first lines the search
// hook sees: unhindered the search reads the symbol and its scans are graded;
// aborted as its second line starts, it reads no other line, and no scan is
// graded or decoded.
TEST_F(VerifyTest, AbortAfterTheFirstSearchLineStartsNoOther)
{
    inEngineProcess([&] {
        do_cca = 0;
        for (QuilmarkContextSettings *c : {core->settingsHolder->context(1), core->settingsHolder->context(2)}) {
            c->SetContextUpdfEnter(0);
            c->SetContextPdfEnter(0);
        }
        qmtest::expectAbortAtTheSecondCandidateStartsNoOther([&](bool cancelled) {
            verify(frame(0), 1);
            EXPECT_EQ(core->Decoded1D(), cancelled ? 0 : 1);
            EXPECT_EQ(qm.primary_accum->committed_scans, cancelled ? 0 : 10);
        });
    });
}

}  // namespace
