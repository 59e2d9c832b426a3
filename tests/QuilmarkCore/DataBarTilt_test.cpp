// The row tilt of a GS1 DataBar symbol measured by the linear driver from
// the decoders' points: the scan lines laid along the drawn angle. And the
// DataBar search under Abort.

#include <gtest/gtest.h>

#include <cmath>

#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/ScanGeometry.h"
#include "engine/linear/Accumulator.h"
#include "tests/QuilmarkCore/VerifyFixture.h"
#include "tests/support/CandidateCount.h"

namespace {

using qmtest::VerifyTest;

qmtest::Frame Tilted(double angle, const char *data = "0950110153000")
{
    qmtest::SymbolSpec spec;
    spec.symbology = BARCODE_DBAR_OMN;
    spec.data = data;
    spec.quietZones = true;
    qmtest::FrameSpec frame;
    frame.pixelsPerModule = 4;
    frame.angleDeg = angle;
    return qmtest::renderFrame(qmtest::encodeSymbol(spec), frame);
}

TEST_F(VerifyTest, TheMeasuredDataBarTiltIsTheDrawnAngle)
{
    inEngineProcess([&] {
        core->settingsHolder->contextSettings1->SetContextRssEnabled(2);
        for (double angle : {3.0, 5.0, 8.0, -8.0}) {
            verify(Tilted(angle), 1);
            ASSERT_EQ(core->Decoded1D(), 1) << angle;
            EXPECT_EQ(qm.primary_accum->symbology, 12) << angle;
            // A line turned anticlockwise in the image rises to the right:
            // its rows fall as its columns grow.
            const double measured = std::atan(-scanSlope) * 180.0 / M_PI;
            EXPECT_NEAR(measured, angle, 0.5);
            EXPECT_GE(qm.primary_accum->average_profile.scan_grade, 3) << angle;
        }
    });
}

TEST_F(VerifyTest, AnUprightDataBarIsScannedLevel)
{
    inEngineProcess([&] {
        core->settingsHolder->contextSettings1->SetContextRssEnabled(2);
        verify(Tilted(0), 1);
        ASSERT_EQ(core->Decoded1D(), 1);
        EXPECT_NEAR(scanSlope, 0.0, 0.002);
    });
}

// The character votes live for one verification: a second one reads its own
// symbol, never the data of the one before.
TEST_F(VerifyTest, EachVerificationReadsItsOwnDataBarSymbol)
{
    inEngineProcess([&] {
        core->settingsHolder->contextSettings1->SetContextRssEnabled(2);
        verify(Tilted(0, "0950110153000"), 1);
        ASSERT_EQ(core->Decoded1D(), 1);
        EXPECT_STREQ(qm.primary_accum->average_profile.decoded_data, "0109501101530003");
        verify(Tilted(0, "1234567890123"), 1);
        ASSERT_EQ(core->Decoded1D(), 1);
        EXPECT_STREQ(qm.primary_accum->average_profile.decoded_data, "0112345678901231");
    });
}

// The DataBar search runs first in the linear pass, and its lines are its
// candidates: unhindered it reads the symbol and grades its scans; aborted
// as its second line starts, it reads no other line, the searches after it
// start none, and no scan is graded or decoded.
TEST_F(VerifyTest, AbortAfterTheFirstDataBarLineStartsNoOther)
{
    inEngineProcess([&] {
        core->settingsHolder->contextSettings1->SetContextRssEnabled(2);
        const qmtest::Frame frame = Tilted(0);
        qmtest::expectAbortAtTheSecondCandidateStartsNoOther([&](bool cancelled) {
            verify(frame, 1);
            EXPECT_EQ(core->Decoded1D(), cancelled ? 0 : 1);
            EXPECT_EQ(qm.primary_accum->symbology, cancelled ? 0 : 12);
            if (cancelled) {
                EXPECT_EQ(qm.primary_accum->committed_scans, 0);
            } else {
                EXPECT_GT(qm.primary_accum->committed_scans, 0);
            }
        });
    });
}

// A tilted DataBar is read again on its lines stored along its tilt, and
// graded there. Aborted as the second of those lines starts, the
// verification keeps no DataBar: the decode before was graded on lines that
// store replaced.
TEST_F(VerifyTest, AbortInTheSearchAlongTheTiltLeavesNoDecode)
{
    inEngineProcess([&] {
        core->settingsHolder->contextSettings1->SetContextRssEnabled(2);
        const qmtest::Frame frame = Tilted(5.0);
        qmtest::expectAbortAtTheLastSearchsSecondLineStartsNoOther([&](bool cancelled) {
            verify(frame, 1);
            EXPECT_EQ(core->Decoded1D(), cancelled ? 0 : 1);
            if (!cancelled) {
                EXPECT_NE(scanSlope, 0.0);
            }
        });
    });
}

}  // namespace
