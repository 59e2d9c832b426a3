/*
 * Tests the card measurements taken from one decoded scan. The fixture lays out element widths and
 * their running edges in arrays, points the scan globals (load_buf, run_count,
 * qmglobal_left/right, data_len) at them, and sets the decoded symbology and text.
 * info_adjust_range, itf_cal_symbol, auto_adjust and make_pending_adjustments are then called, and
 * the tests check the settings fields and globals they write. SetUp resets the settings to the
 * built-in ones and the level and direction globals. TearDown restores the saved buffer pointers,
 * because the arrays die with the fixture. The exposure conversions are tested as plain functions.
 */
#include "engine/device/CalSymbolMeasures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "QuilmarkCore/Settings.h"
#include "engine/device/Board.h"
#include "engine/device/CameraCalibration.h"
#include "engine/device/LegacyAutoAdjust.h"
#include "engine/linear/CurrentScan.h"
#include "engine/linear/Digitiser.h"
#include "engine/linear/ScanMemory.h"
#include "engine/linear/SymbologyTable.h"

namespace {

// Widths are in sixteenths of a sample, so each 1600-wide margin is 100 samples. The expected
// SosLen equals kSampleLen, and the expected centres add kLeftTrim.
constexpr int kMargin = 1600;
constexpr int kSampleLen = 900;
constexpr int kLeftTrim = 10;

// One decoded scan laid out by hand: a left margin, the symbol's elements,
// a right margin; widths and edges in sixteenths of a sample.
class CalSymbolMeasuresTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved because link() points these globals at the fixture's arrays, which do not outlive
        // the test.
        savedLoadBuf_ = load_buf;
        savedRunCount_ = run_count;
        op_settings1 = BuiltInSettings();
        currentSystemSetup = &op_settings1;
        aaInfo = AutoAdjustInfo{};
        systemPixDimmed = 0;
        white_v = black_v = 0;
        got_forward = got_reverse = 0;
        direct = 0;
        left_trim = kLeftTrim;
        sample_len = kSampleLen;
        std::memset(real_samples, 0, sizeof real_samples);
        real_samples[kSampleLen - 1] = 1;
        mid_max = mid_min = 0;
    }
    void TearDown() override
    {
        load_buf = savedLoadBuf_;
        run_count = savedRunCount_;
        // Cleared so nothing is left pointing at the destroyed widths_ array.
        qmglobal_left = qmglobal_right = nullptr;
        data_len = 0;
    }

    // count symbol elements of width each; the width of element k can be
    // changed afterwards through setWidth.
    void layOut(int count, uint32_t width)
    {
        widths_[0] = kMargin;
        for (int k = 1; k <= count; ++k)
            widths_[k] = width;
        widths_[count + 1] = kMargin;
        count_ = count;
        link();
    }
    void setWidth(int element, uint32_t width)
    {
        // Here element counts from 0 for the first symbol element, hence the + 1. link()
        // recomputes every edge after it.
        widths_[element + 1] = width;
        link();
    }
    void decoded(SymbologyCode code, const std::string &text)
    {
        symbology_decoded = code;
        // No terminator is copied; num_chars alone gives the length, counting any leading byte.
        std::memcpy(decode_data, text.data(), text.size());
        num_chars = static_cast<uint16_t>(text.size());
    }

    uint32_t *savedLoadBuf_ = nullptr;
    uint32_t *savedRunCount_ = nullptr;
    uint32_t widths_[MAX_ELEMENTS] = {};
    uint32_t edges_[MAX_ELEMENTS] = {};
    int count_ = 0;

private:
    void link()
    {
        // Each edge is a running sum, so edges_[j] is where entry j ends; a 1600 margin then a 150
        // element gives 1600 and 1750.
        uint32_t position = 0;
        for (int j = 0; j < count_ + 2; ++j) {
            position += widths_[j];
            edges_[j] = position;
        }
        load_buf = widths_;
        run_count = edges_;
        qmglobal_left = widths_;
        // The right pointer addresses the right margin, and data_len counts both margins.
        qmglobal_right = widths_ + count_ + 1;
        data_len = static_cast<uint16_t>(count_ + 2);
    }
};

TEST_F(CalSymbolMeasuresTest, TheGs1128CardGivesTheCameraPixelSizeFromItsBars)
{
    op_settings1.SetCamera(1);
    layOut(85, 150);
    // Elements 36 to 47: eleven of 150 and one of 110, D = 1760.
    setWidth(47, 110);
    decoded(SYMBOLOGY_C128, std::string("\x81") + "00006141411234567890");
    info_adjust_range(200, 20, 5, 1);
    // truncate(3660800 / 1760 + 0.5)
    EXPECT_EQ(op_settings1.MilFactor(), 2080);
    EXPECT_EQ(systemPixDimmed, 1);
    // Elements 29 to 60: 31 x 150 + 110.
    EXPECT_EQ(op_settings1.LmagFactor(), 4760u);
    EXPECT_EQ(op_settings1.MagFactor(), 4760 / 16);
    // Centre between the edges of elements 42 and 43: 1600 + 42 x 150 and
    // 150 further, (7900 + 8050 + 1) / 2 >> 4 = 498, plus the window offset.
    EXPECT_EQ(op_settings1.Center(), 498 + kLeftTrim);
    EXPECT_EQ(op_settings1.ForwardSosLen(), kSampleLen);
    EXPECT_EQ(got_forward, 1);
    EXPECT_EQ(op_settings1.ForwardSos(), 1);
    EXPECT_EQ(op_settings1.OptLeft(), 1);
}

TEST_F(CalSymbolMeasuresTest, AReversedItfCardOnAScannerWritesTheReverseFields)
{
    op_settings1.SetCamera(0);
    op_settings1.SetMilFactor(333);
    layOut(77, 80);
    direct = 1;
    decoded(SYMBOLOGY_I25, "00614141012343");
    // Return 2 marks this text with 77 elements; the next test shows 1 for the other card and 0
    // otherwise.
    EXPECT_EQ(itf_cal_symbol(), 2);
    info_adjust_range(200, 20, 5, 1);
    // Edges 53 and 23: 30 elements of 80.
    EXPECT_EQ(op_settings1.RevLMagFactor(), 2400u);
    // 2400 / 16 = 150; the RevMilFactor formula below gives 125400 / 1200, truncated to 104.
    EXPECT_EQ(op_settings1.RevMagFactor(), 150);
    // (2400 x 52 + 600) / 1200
    EXPECT_EQ(op_settings1.RevMilFactor(), 104);
    // With camera 0 and direct 1, the forward MilFactor and systemPixDimmed stay as they were.
    EXPECT_EQ(op_settings1.MilFactor(), 333);
    EXPECT_EQ(systemPixDimmed, 0);
    // The middle element's edge: 1600 + 38 x 80 = 4640 >> 4.
    EXPECT_EQ(op_settings1.ReverseCenter(), 290 + kLeftTrim);
    EXPECT_EQ(op_settings1.ReverseSosLen(), kSampleLen);
    EXPECT_EQ(got_reverse, 1);
    EXPECT_EQ(op_settings1.ForwardSos(), 0);
}

TEST_F(CalSymbolMeasuresTest, TheItfCardsAreKnownByTextAndLength)
{
    layOut(77, 80);
    decoded(SYMBOLOGY_I25, "10614141000415");
    EXPECT_EQ(itf_cal_symbol(), 1);
    // The earlier decoded text stays; only the element count changes, and 67 is not the card's
    // count.
    layOut(67, 80);
    EXPECT_EQ(itf_cal_symbol(), 0);
    decoded(SYMBOLOGY_I25, "00614141012343");
    EXPECT_EQ(itf_cal_symbol(), 2);
    decoded(SYMBOLOGY_C128, "00614141012343");
    EXPECT_EQ(itf_cal_symbol(), 0);
}

TEST_F(CalSymbolMeasuresTest, TheFirstTwoDecodedScansGiveTheLevels)
{
    layOut(29, 80);
    decoded(SYMBOLOGY_C39, "*CAL*");
    // Each level is the mean of the two scans: (200 + 210) / 2 = 205 and (20 + 30) / 2 = 25, and
    // the margin argument (4 + 6) / 2 = 5.
    info_adjust_range(200, 20, 4, 1);
    info_adjust_range(210, 30, 6, 1);
    EXPECT_EQ(white_v, 205);
    EXPECT_EQ(black_v, 25);
    EXPECT_EQ(aaInfo.margin_sum, 5);
    EXPECT_EQ(aaInfo.decoded_scans, 100);
    // A third scan changes nothing.
    info_adjust_range(255, 0, 100, 1);
    EXPECT_EQ(white_v, 205);
    EXPECT_EQ(black_v, 25);
    EXPECT_EQ(aaInfo.white_sum, 205);
    EXPECT_EQ(op_settings1.MilFactor(), 0);
}

TEST_F(CalSymbolMeasuresTest, UndecodedScansGiveHalfTheMiddleLevels)
{
    layOut(29, 80);
    symbology_decoded = SYMBOLOGY_NONE;
    mid_max = 180;
    mid_min = 40;
    // For undecoded scans the levels come from mid_max and mid_min, not from the arguments: (180 +
    // 190) / 2 = 185 and (40 + 50) / 2 = 45.
    info_adjust_range(250, 5, 0, 0);
    mid_max = 190;
    mid_min = 50;
    info_adjust_range(250, 5, 0, 0);
    EXPECT_EQ(white_v, 185);
    EXPECT_EQ(black_v, 45);
    EXPECT_EQ(aaInfo.decoded_scans, 0);
}

TEST_F(CalSymbolMeasuresTest, TheStateMachineRestartsTheMeasurementBeforeEachCard)
{
    aaInfo.phase = 0;
    aaInfo.scan_count = 7;
    aaInfo.step_count = 2;
    // Phase 0 moves to 2 and resets both counts; the board argument is null.
    auto_adjust(nullptr, 0);
    EXPECT_EQ(aaInfo.phase, 2);
    EXPECT_EQ(aaInfo.scan_count, 0);
    EXPECT_EQ(aaInfo.step_count, 0);
    // Settling: fewer than three scans keep the phase.
    aaInfo.scan_count = 2;
    auto_adjust(nullptr, 1);
    EXPECT_EQ(aaInfo.phase, 2);
    EXPECT_EQ(aaInfo.scan_count, 2);
    aaInfo.scan_count = 3;
    auto_adjust(nullptr, 1);
    EXPECT_EQ(aaInfo.phase, 1);
    EXPECT_EQ(aaInfo.scan_count, 0);
    // Stepping with no step set: only the scan count starts over.
    aaInfo.scan_count = 4;
    aaInfo.active = 1;
    auto_adjust(nullptr, 1);
    EXPECT_EQ(aaInfo.phase, 1);
    EXPECT_EQ(aaInfo.scan_count, 0);
    EXPECT_EQ(aaInfo.step_count, 0);
    EXPECT_EQ(aaInfo.active, 1);
}

TEST_F(CalSymbolMeasuresTest, PendingAdjustmentsBecomeTheCurrentOnes)
{
    Qmboard board{};
    const int32_t pending[4] = {3200, 1600, 20000, 190};
    // All four pending board values become working values. With a camera, the detector is also
    // flagged for a fresh init.
    std::memcpy(board.board_value, pending, sizeof pending);
    need_to_init_detector = 0;
    op_settings1.SetCamera(1);
    make_pending_adjustments(&board);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(board.working_value[i], pending[i]) << i;
    EXPECT_EQ(need_to_init_detector, 1);
}

TEST(ExposureConversion, RegisterValuesToMilliseconds)
{
    struct Row {
        int value;
        double ms;
    } const rows[] = {{0, 0.0}, {8, 0.0}, {9, 1.0}, {73, 65.0}, {74, 73.0}, {100, 281.0}};
    for (const Row &r : rows)
        EXPECT_EQ(ConvertPGRExposureToMS(r.value), r.ms) << r.value;
}

TEST(ExposureConversion, MillisecondsToRegisterValues)
{
    struct Row {
        double ms;
        int value;
    } const rows[] = {{-3.0, 8},  {0.0, 8},   {1.0, 9},    {1.4, 9},    {1.5, 10},
                      {65.0, 73}, {65.1, 73}, {69.0, 74}, {73.0, 74}, {281.0, 100}};
    for (const Row &r : rows)
        EXPECT_EQ(ConvertMSToPGRExposure(r.ms), r.value) << r.ms;
}

TEST_F(CalSymbolMeasuresTest, ShowInfoWritesWithOrWithoutABoard)
{
    // the_board is global, so it is restored at the end. show_info runs first with no board;
    // info_adjust_range on an undecoded scan then returns 0 and counts one scan.
    Qmboard *kept = the_board;
    the_board = nullptr;
    show_info();
    Qmboard board{};
    board.working_value[0] = 2000;
    board.working_value[1] = 16;
    the_board = &board;
    aaInfo.scan_count = 0;
    EXPECT_EQ(info_adjust_range(200, 20, 0, 0), 0);
    EXPECT_EQ(aaInfo.scan_count, 1);
    the_board = kept;
}

}  // namespace
