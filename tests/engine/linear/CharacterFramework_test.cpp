#include "engine/linear/CharacterFramework.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/Settings.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/CurrentScan.h"
#include "engine/linear/ScanLineCreator.h"
#include "engine/linear/SymbologyTable.h"
#include "engine/linear/TraditionalMeasures.h"
#include "tests/engine/linear/LinearScan.h"

namespace {

constexpr uint32_t kNarrow = 128;

// A toy symbology for the framework's ordinary pass: every character is a
// bar and a space, the bar's width in narrow modules giving the character;
// a start bar of 5 modules reads forwards, one of 6 backwards; the stop bar
// is 7 modules.
int toy_start(uint32_t *p)
{
    sim_char_sum = int(p[0] + p[1]);
    sim_ptr = p + 2;
    if (p[0] == 5 * kNarrow)
        return 'S';
    if (p[0] == 6 * kNarrow) {
        direct = 1;
        return 'S';
    }
    return 0;
}

int toy_char(uint32_t *p)
{
    sim_ptr = p + 2;
    sim_char_sum = int(p[0] + p[1]);
    sim_char_decodability = static_cast<uint16_t>(p[1] == kNarrow ? 100 : 40);
    const uint32_t modules = p[0] / kNarrow;
    return modules >= 1 && modules <= 4 ? 'A' + int(modules) - 1 : 255;
}

int toy_stop(uint32_t *p, int)
{
    return p[0] == 7 * kNarrow ? 'E' : 0;
}

int toy_post_margins(int)
{
    required_num_chars = 4;  // start and three characters
    return 1;
}

int toy_check_result;
int toy_check(unsigned char *, int)
{
    return toy_check_result;
}

class FrameworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        op_settings1 = BuiltInSettings();
        op_settings1.SetCamera(1);
        currentSystemSetup = &op_settings1;
        qm.current_accum = nullptr;
        trad_profile = nullptr;
        imageWidth = 1280;
        scanLeft = 0;
        // The sampling a margin at the line's end is measured by: one
        // sample a pixel, the lines' window inside the frame.
        SetLastUsedSamplesPerPixel(1);
        scanLeftInset = 0;
        scanRightInset = 0;
        direct = 0;
        current_symbology = SYMBOLOGY_C93;
        min_data_len = 9;
        symbolCloseToLeftImageEdge = symbolCloseToRightImageEdge = 0;
        sim_init_scan = nullptr;
        sim_find_margins = sim_auto_margins;
        sim_post_margins = toy_post_margins;
        sim_start = toy_start;
        sim_char = toy_char;
        sim_stop = toy_stop;
        sim_check = nullptr;
        sim_marg_mult = 6;
        sim_must_save_start = 1;
        sim_must_save_stop = 1;
        toy_check_result = 1;
    }

    // The digitised line: leading pseudo-elements, quiet zone, the elements,
    // quiet zone, trailing pseudo-elements.
    static void Scan(const std::vector<uint32_t> &elements, uint32_t quiet, uint32_t first = 32 * 16) {
        std::vector<uint32_t> w = {first, 160, quiet};
        w.insert(w.end(), elements.begin(), elements.end());
        w.insert(w.end(), {quiet, 160, 160});
        qmtest::LoadScan(w);
    }

    static std::vector<uint32_t> Toy(bool backwards = false) {
        std::vector<uint32_t> w = {(backwards ? 6 : 5) * kNarrow, kNarrow, 1 * kNarrow, kNarrow, 2 * kNarrow,
                                   2 * kNarrow,                   3 * kNarrow, kNarrow, 7 * kNarrow};
        return w;
    }

    static std::string Data() { return std::string(reinterpret_cast<const char *>(decode_data), num_chars); }
};

TEST_F(FrameworkTest, OrdinaryPassReadsBetweenTheMarginsAndKeepsTheWorstCharacter) {
    Scan(Toy(), 10 * kNarrow);
    ASSERT_EQ(simple_main(load_buf), 5);
    EXPECT_EQ(Data(), "SABCE");
    EXPECT_EQ(qmglobal_left, load_buf + 2);
    EXPECT_EQ(qmglobal_right, load_buf + 12);
    // "B" is followed by a wide space: decodability 40, the third character.
    EXPECT_EQ(simple_decodability(), 40);
    EXPECT_EQ(simple_decodability_char(), 3);
}

TEST_F(FrameworkTest, ABackwardsReadEndsInReadingOrder) {
    Scan(Toy(true), 10 * kNarrow);
    ASSERT_EQ(simple_main(load_buf), 5);
    EXPECT_EQ(Data(), "ECBAS");
    EXPECT_EQ(decode_data[5], 0);
    // The worst character, third read, is the third from the other end.
    EXPECT_EQ(simple_decodability_char(), 3);
}

TEST_F(FrameworkTest, AFailedCheckOrAnUnreadableCharacterDecodesNothing) {
    Scan(Toy(), 10 * kNarrow);
    sim_check = toy_check;
    toy_check_result = 0;
    EXPECT_EQ(simple_main(load_buf), 0);
    EXPECT_EQ(num_chars, 0);
    std::vector<uint32_t> w = Toy();
    w[4] = 9 * kNarrow;
    Scan(w, 10 * kNarrow);
    sim_check = nullptr;
    EXPECT_EQ(simple_main(load_buf), 0);
}

TEST_F(FrameworkTest, MarginsMustBeWiderThanTheMultipleOfTheNarrowestSpaces) {
    Scan(Toy(), 6 * kNarrow + 1);
    EXPECT_EQ(sim_auto_margins(load_buf, 6), 1);
    EXPECT_EQ(qmglobal_left, load_buf + 2);
    EXPECT_EQ(qmglobal_right, load_buf + 12);
    // Six times exactly is not enough, and the line has no wider space.
    Scan(Toy(), 6 * kNarrow);
    EXPECT_EQ(sim_auto_margins(load_buf, 6), 0);
}

TEST_F(FrameworkTest, MinSpacesStopsBeforeAFarWiderSpaceAndAtTheBufferEnd) {
    const std::vector<uint32_t> w = {10, 1, 50, 1, 200, 1, 5};
    load_buf = deltarray + 1;
    for (size_t i = 0; i < w.size(); ++i) load_buf[i] = w[i];
    data_len = static_cast<uint16_t>(w.size());
    EXPECT_EQ(min_spaces(load_buf, 4), 10u);      // 200 is more than ten times 10
    EXPECT_EQ(min_spaces(load_buf + 4, 3), 5u);   // 200, then 5; the end stops it
    EXPECT_EQ(min_spaces(load_buf + 8, 3), 0xFFFFFFFFu);
    EXPECT_EQ(min_group_el(load_buf, 4), 5u);
    EXPECT_EQ(min_group_el(load_buf, 0), 0xFFFFFFFFu);
}

TEST_F(FrameworkTest, QuietZoneOfTenNarrowSpacesPassesAndOneSampleLessFails) {
    Scan(Toy(), 10 * kNarrow);
    ASSERT_EQ(simple_main(load_buf), 5);
    EXPECT_EQ(simple_qz(0), 4);
    Scan(Toy(), 10 * kNarrow - 16);
    ASSERT_EQ(simple_main(load_buf), 5);
    EXPECT_EQ(simple_qz(1), 0);
    EXPECT_EQ(simple_qz(2), 0);
    EXPECT_EQ(symbolCloseToLeftImageEdge, 0);
    // Within the zone's width of the image's left edge the zone passes.
    Scan(Toy(), 10 * kNarrow - 16, 22 * 16);
    ASSERT_EQ(simple_main(load_buf), 5);
    EXPECT_EQ(simple_qz(1), 4);
    EXPECT_EQ(symbolCloseToLeftImageEdge, 1);
    // Likewise on the right, where the line's samples end with the margin,
    // short of the zone's width: however far the image's edge lies beyond
    // the line's end.
    Scan(Toy(), 10 * kNarrow - 16);
    ASSERT_EQ(simple_main(load_buf), 5);
    sample_len = symbol_last_bar_sample() + (10 * kNarrow - 16) / 16 + SCAN_GUARD_SAMPLES;
    EXPECT_EQ(simple_qz(2), 4);
    EXPECT_EQ(symbolCloseToRightImageEdge, 1);
}

TEST_F(FrameworkTest, QuietZoneMeasuresTheSymbolsExtremesAndWidensTheWindow) {
    Scan(Toy(), 10 * kNarrow);
    ASSERT_EQ(simple_main(load_buf), 5);
    std::memset(real_samples, 100, sizeof real_samples);
    const int firstBar = symbol_first_bar_sample();
    real_samples[firstBar + 3] = 30;
    real_samples[2] = 0;  // outside the window
    auto owned = std::make_unique<ANSI_Accum>();
    ANSI_Accum &accum = *owned;
    accum.window_left = 11000;
    accum.window_right = -1;
    qm.current_accum = &accum;
    simple_qz(0);
    EXPECT_EQ(symbolMin, 30);
    EXPECT_EQ(symbolMax, 100);
    EXPECT_EQ(accum.window_left, firstBar - 80);
    EXPECT_EQ(accum.window_right, symbol_last_bar_sample() + 80);
    // A locked window stays.
    accum.window_lock = 1;
    accum.window_left = 500;
    simple_qz(0);
    EXPECT_EQ(accum.window_left, 500);
    qm.current_accum = nullptr;
}

TEST_F(FrameworkTest, QuietZoneSizeInNarrowSpacesOnTheScansOwnSides) {
    Scan(Toy(), 11 * kNarrow);
    ASSERT_EQ(simple_main(load_buf), 5);
    EXPECT_EQ(simple_qz_size(1), 11);
    EXPECT_EQ(simple_nd_qz(0), 4);
    Scan(Toy(), 10 * kNarrow);
    ASSERT_EQ(simple_main(load_buf), 5);
    EXPECT_EQ(simple_nd_qz(0), 0);

    std::vector<uint32_t> w = {9 * kNarrow, 160, 12 * kNarrow};
    std::vector<uint32_t> toy = Toy();
    w.insert(w.end(), toy.begin(), toy.end());
    Scan(w, 20 * kNarrow);
    qmglobal_left = load_buf + 5;
    qmglobal_right = load_buf + 15;
    // Side 1 is the scan's left zone whichever way the symbol was read, as
    // the grade's side 1 is.
    for (uint8_t d : {0, 1}) {
        direct = d;
        EXPECT_EQ(simple_qz_size(1), 12);
        EXPECT_EQ(simple_qz_size(2), 20);
        EXPECT_EQ(simple_qz_size(0), 12);
    }
    direct = 0;
}

TEST_F(FrameworkTest, UpdateDecodabilityTakesOnlyALowerValue) {
    sim_scan_decodability = 60;
    sim_worst_char = 2;
    sim_char_decodability = 70;
    update_decodability(5);
    EXPECT_EQ(sim_scan_decodability, 60);
    EXPECT_EQ(sim_worst_char, 2);
    sim_char_decodability = 50;
    update_decodability(-1);
    EXPECT_EQ(sim_scan_decodability, 50);
    EXPECT_EQ(sim_worst_char, 2);
    sim_char_decodability = 40;
    update_decodability(4);
    EXPECT_EQ(sim_worst_char, 4);
}

}  // namespace
