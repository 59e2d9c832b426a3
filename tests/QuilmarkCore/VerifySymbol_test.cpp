/*
 * Tests of the facade's verification through VerifyTest. Each test starts a fresh engine in a
 * process of its own, verifies one frame with a pass mask (1 the linear pass, 2 the
 * two-dimensional pass, 3 both), then reads the outcome back. It reads through the facade's
 * getters and through engine globals: qm, verify_time, abort_verification and show_upc_dec.
 */
#include <ctime>

#include <gtest/gtest.h>

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/Verify1D.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/UpcEan.h"
#include "tests/QuilmarkCore/VerifyFixture.h"

namespace {

using qmtest::VerifyTest;

// Before any verification the decode info list has no record, so index 0 answers 0 from both
// getters.
TEST_F(VerifyTest, NoListAnswersNothing)
{
    inEngineProcess([&] {
        EXPECT_EQ(core->GetSymbolSymbology(0), 0u);
        EXPECT_EQ(core->GetSymbolResultsAvailable(0), 0);
    });
}

TEST_F(VerifyTest, ALinearSymbolGivesOneLinearRecordAndNoTwoDimensionalPass)
{
    inEngineProcess([&] {
        qmtest::FrameSpec spec;
        spec.pixelsPerModule = 8;
        // Mask 3 asks for both passes, but the decoded Code 39 leaves one record, of symbology 3,
        // and no two-dimensional decode.
        verify(qmtest::renderFrame(code39(), spec), 3);
        EXPECT_EQ(core->Decoded1D(), 1);
        EXPECT_EQ(core->Decoded2D(), 0);
        EXPECT_EQ(core->GetSymbolDecodeInfoListCount(), 1);
        EXPECT_EQ(core->GetSymbolSymbology(0), 3u);
        // The decoded data keeps Code 39's start and stop characters around the encoded text.
        EXPECT_STREQ(qm.primary_accum->average_profile.decoded_data, "*CODE39*");
        // The linear area covers the symbol: rows of the scan lines around the
        // frame's centre.
        EXPECT_LT(core->GetLinearAreaTop(), 480);
        EXPECT_GT(core->GetLinearAreaBottom(), 480);
        EXPECT_EQ(core->GetIsVerifyValid(), 1);
    });
}

TEST_F(VerifyTest, NothingDecodableWithTheLinearPassOnlyStillGivesALinearRecord)
{
    inEngineProcess([&] {
        // The blank frame is one grey value of 200 throughout, so nothing can decode.
        verify(blank(), 1);
        EXPECT_EQ(core->Decoded1D(), 0);
        EXPECT_EQ(core->GetSymbolDecodeInfoListCount(), 1);
        EXPECT_EQ(core->GetSymbolSymbology(0), 3u);
    });
}

// Each driver takes the verification time as it starts, decode or not.
TEST_F(VerifyTest, EachDriverTakesTheVerificationTime)
{
    inEngineProcess([&] {
        for (const unsigned short pass : {1, 2}) {
            // Cleared before each pass so the check proves that this verification set it, not the
            // one before.
            verify_time = nullptr;
            const std::time_t before = std::time(nullptr);
            verify(blank(), pass);
            ASSERT_NE(verify_time, nullptr) << pass;
            std::tm taken = *verify_time;
            // The tm is copied because mktime takes a non-const struct and may normalise it. The
            // time must lie between the clock read before and after verify.
            const std::time_t at = std::mktime(&taken);
            EXPECT_GE(at, before) << pass;
            EXPECT_LE(at, std::time(nullptr)) << pass;
        }
    });
}

TEST_F(VerifyTest, NothingDecodableWithTheTwoDimensionalPassGivesARecordOfNothing)
{
    inEngineProcess([&] {
        verify(blank(), 2);
        EXPECT_EQ(core->Decoded2D(), 0);
        EXPECT_EQ(core->GetSymbolDecodeInfoListCount(), 1);
        // With nothing found, the two-dimensional record has no rows and a centre of 0.
        EXPECT_EQ(core->GetSymbolSymbology(0), 6u);
        EXPECT_EQ(core->GetSymbolRows(0), 0);
        EXPECT_EQ(core->GetCenterYDir(0, 1, 0, 0), 0.0);
    });
}

TEST_F(VerifyTest, BothPassesOverABlankFrameRecordOnlyTheTwoDimensionalAttempt)
{
    inEngineProcess([&] {
        // With both passes, a blank frame keeps only the two-dimensional record (6), not the
        // linear one (3) that mask 1 leaves.
        verify(blank(), 3);
        EXPECT_EQ(core->GetSymbolDecodeInfoListCount(), 1);
        EXPECT_EQ(core->GetSymbolSymbology(0), 6u);
    });
}

// Under a cancel the linear pass starts no search and reads nothing; the
// flag stays for the caller to see.
TEST_F(VerifyTest, TheLinearPassReadsNothingUnderACancel)
{
    inEngineProcess([&] {
        // Raised before verify. The fixture sets it to 0 only once, as the process starts.
        abort_verification = 1;
        qmtest::FrameSpec spec;
        spec.pixelsPerModule = 8;
        verify(qmtest::renderFrame(code39(), spec), 1);
        EXPECT_EQ(abort_verification.load(), 1);
        EXPECT_EQ(core->Decoded1D(), 0);
    });
}

TEST_F(VerifyTest, QueriesOutsideTheRecordAnswerZero)
{
    inEngineProcess([&] {
        verify(blank(), 2);
        // Index 5 is past the single record, and the other calls take out-of-range arguments; each
        // answers 0.
        EXPECT_EQ(core->GetSymbolSymbology(5), 0u);
        EXPECT_EQ(core->GetCircleColor(0, -1, 7), 0);
        EXPECT_EQ(core->GetRegionVertexCount(0, 3), 0);
    });
}

}  // namespace

// The report shows per-digit decodabilities only when one scan of a UPC-A
// gave them; over several scans they belong to no one scan.
TEST_F(VerifyTest, UpcDigitDecodabilitiesAreShownOnlyForASingleScan)
{
    // Each scan count gets its own process, so both start from the built-in settings.
    for (const int scans : {1, 10}) {
        inEngineProcess([&] {
            qmtest::SymbolSpec symbol;
            symbol.symbology = BARCODE_UPCA;
            symbol.data = "01234567890";
            symbol.quietZones = true;
            symbol.height = 30;
            qmtest::FrameSpec spec;
            spec.pixelsPerModule = 6;
            core->settingsHolder->contextSettings1->SetContextNumScans(scans);
            core->SetQuilmarkSettings(1);
            verify(qmtest::renderFrame(qmtest::encodeSymbol(symbol), spec), 1);
            ASSERT_EQ(core->Decoded1D(), 1);
            EXPECT_EQ(qm.primary_accum->symbology, 1);
            // Expected to give 1 for one scan and 0 for ten.
            EXPECT_EQ(show_upc_dec(-1), scans == 1 ? 1 : 0) << scans << " scans";
        });
    }
}
