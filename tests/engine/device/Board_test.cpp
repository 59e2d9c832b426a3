#include "engine/device/Board.h"

#include <gtest/gtest.h>

#include "QuilmarkCore/Settings.h"

namespace {

class BoardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_setup = op_settings1;
        currentSystemSetup = &op_settings1;
        init_board(&board, 0x260, 3);
    }
    void TearDown() override
    {
        op_settings1 = saved_setup;
        the_board = nullptr;
        two_scanner_system = 0;
        no_laser = 0;
        board_rev = 0;
        invert_switch = 0;
    }

    Qmboard board{};
    Settings saved_setup;
};

TEST_F(BoardTest, InitBoardSetsShadowsAndBecomesCurrent)
{
    EXPECT_EQ(the_board, &board);
    EXPECT_EQ(board.base_value, 0x260);
    EXPECT_EQ(board.port8, 0xE3);
    EXPECT_EQ(board.port12, 0x18 & ~0x10);  // outputs enabled: bit 4 is active low
    EXPECT_EQ(board.port9, 0);
    EXPECT_EQ(board.port10, 0);
    EXPECT_EQ(board.test_register, 0);
    EXPECT_EQ(board_rev, 0);
    EXPECT_EQ(hardware, 1);
}

TEST_F(BoardTest, DividerDependsOnBoardRevision)
{
    const struct {
        int revision, divider, expected;
    } cases[] = {
        {0, 14, 14}, {1, 14, 11}, {1, 20, 26}, {2, 20, 4}, {2, 14, 13}, {2, 15, 14}, {3, 9, 9},
    };
    for (const auto &c : cases)
        EXPECT_EQ(determine_divider(c.revision, c.divider), c.expected)
            << "revision " << c.revision << " divider " << c.divider;
}

TEST_F(BoardTest, LedMaskChangesOnlyTheNamedLeds)
{
    set_leds(7, 1);
    EXPECT_EQ(board.port12 & 0x07, 0x07);
    set_leds(2, 0);
    EXPECT_EQ(board.port12 & 0x07, 0x05);
    set_led(0, 0);
    EXPECT_EQ(board.port12 & 0x07, 0x04);
    EXPECT_EQ(board.port12 & 0xF8, 0x08);  // the other bits untouched
}

TEST_F(BoardTest, PortTwelveLineSetters)
{
    set_mux(0);
    EXPECT_TRUE(board.port12 & 0x40);
    set_mux(2);
    EXPECT_FALSE(board.port12 & 0x40);

    set_dir(1);
    EXPECT_TRUE(board.port12 & 0x20);
    awo(0);
    EXPECT_TRUE(board.port12 & 0x10);
    awo(1);
    EXPECT_FALSE(board.port12 & 0x10);

    scanner_enable(1);
    EXPECT_EQ(board.port12 & 0xC0, 0xC0);
    scanner_enable(0);
    EXPECT_EQ(board.port12 & 0xC0, 0x00);

    // Two scanners: only bit 7, its sense set by InvertLaserEnable.
    two_scanner_system = 1;
    op_settings1.SetInvertLaserEnable(0);
    scanner_enable(1);
    EXPECT_FALSE(board.port12 & 0x80);
    scanner_enable(0);
    EXPECT_TRUE(board.port12 & 0x80);
    op_settings1.SetInvertLaserEnable(1);
    scanner_enable(1);
    EXPECT_TRUE(board.port12 & 0x80);
}

TEST_F(BoardTest, CameraEnableIsActiveLowOnThePortOfTheSetup)
{
    op_settings1.SetCameraPort(0);
    set_camera_enable(1);
    EXPECT_EQ(board.port8 & 0x60, 0x00);
    set_camera_enable(0);
    EXPECT_EQ(board.port8 & 0x60, 0x60);
    op_settings1.SetCameraPort(1);
    set_camera_enable(1);
    EXPECT_FALSE(board.port8 & 0x80);
}

TEST_F(BoardTest, ShutterLightWordFromSetupOrArgument)
{
    op_settings1.SetSpecularMode(0);
    op_settings1.SetNorth(1);
    op_settings1.SetSouth(1);
    op_settings1.SetEast(1);
    op_settings1.SetWest(1);
    EXPECT_EQ(setShutterLights(0, -1), 0x01);

    op_settings1.SetSpecularMode(1);
    op_settings1.SetWest(0);
    op_settings1.SetNorth(0);
    EXPECT_EQ(setShutterLights(0, -1), 0x12);

    EXPECT_EQ(setShutterLights(0, 0x3F), 0x1F);
    EXPECT_EQ(setShutterLights(0x04, 0), 0x20);  // flag bit 2 joins bit 5
    EXPECT_EQ(setShutterLights(0x02, 0), 0x40);
    EXPECT_EQ(setShutterLights(0x01, 0), 0x80);
    EXPECT_EQ(setShutterLights(0xE0, 0), 0xE0);
    // The clock line ends low after every bit.
    EXPECT_FALSE(board.port8 & 0x20);
}

TEST_F(BoardTest, DaConverterRemembersNonZeroValues)
{
    const int first[2] = {1200, 800};
    set_da(first);
    EXPECT_EQ(board.working_value[0], 1200);
    EXPECT_EQ(board.working_value[1], 800);
    const int keep_first[2] = {0, 900};
    set_da(keep_first);
    EXPECT_EQ(board.working_value[0], 1200);
    EXPECT_EQ(board.working_value[1], 900);
    EXPECT_TRUE(board.port9 & 0x08);   // chip-select released
    EXPECT_FALSE(board.port9 & 0x02);  // clock low
}

TEST_F(BoardTest, CurrentScannerTakesTheSetupsAnalogSettings)
{
    op_settings1.SetPotSettings0(2000);
    op_settings1.SetPotSettings1(2001);
    op_settings1.SetPotSettings2(2002);
    op_settings1.SetPotSettings3(2003);
    EXPECT_EQ(setup_current_scanner(7), 7);
    EXPECT_EQ(board.board_value[0], 2000);
    EXPECT_EQ(board.board_value[3], 2003);
}

TEST_F(BoardTest, DetectorIsReportedAbsentAtOnce)
{
    EXPECT_EQ(io_in(10), 0);
    EXPECT_EQ(io_out(12, 0x5A), 0x5A);
    EXPECT_EQ(check_laser(), 0);
    EXPECT_EQ(no_laser, 1);
    EXPECT_FALSE(board.port9 & 0x10);  // hold-off released
    no_laser = 0;
    EXPECT_EQ(init_detector(1), 0);
    EXPECT_EQ(no_laser, 1);
}

// Every port reads 0 here: the lines read as a board with nothing
// attached gives them, whatever the board revision and the number of
// scanners; the forward test and the inverted home switch still follow
// their settings.
TEST_F(BoardTest, InputLinesReadWhatThePortsGive)
{
    invert_switch = 0;
    for (const int revision : {0, 1}) {
        for (const int mux : {0, 3, 4}) {
            board_rev = revision;
            op_settings1.SetMuxSystem(static_cast<int8_t>(mux));
            const struct {
                const char *name;
                int value;
            } lines[] = {{"read_ready", read_ready()},         {"read_error", read_error()},
                         {"read_sos_in", read_sos_in()},       {"zero_switch", zero_switch()},
                         {"read_opto1", read_opto1()},         {"read_opto2", read_opto2()},
                         {"remote_button1", remote_button1()}, {"remote_button2", remote_button2()},
                         {"remote_button3", remote_button3()}, {"remote_button4", remote_button4()},
                         {"get_raw_length", get_raw_length()}};
            for (const auto &l : lines)
                EXPECT_EQ(l.value, 0) << l.name << " revision " << revision << " mux " << mux;
        }
    }
    board_rev = 0;
    // The start-of-scan line reads 0: forward only when the setup says a
    // forward scan starts low.
    op_settings1.SetForwardSos(1);
    EXPECT_EQ(forward_scan(), 0);
    op_settings1.SetForwardSos(0);
    EXPECT_EQ(forward_scan(), 1);
    // A low home-switch line reads closed when the switch is wired inverted.
    invert_switch = 1;
    EXPECT_EQ(zero_switch(), 1);
    invert_switch = 0;
}

// The registers of the record that the line setters change.
struct Shadows {
    uint8_t test, port8, port9, port10, spare, port12;
    bool operator==(const Shadows &o) const
    {
        return test == o.test && port8 == o.port8 && port9 == o.port9 && port10 == o.port10 && spare == o.spare &&
               port12 == o.port12;
    }
};

Shadows shadows(const Qmboard &b)
{
    return {b.test_register, b.port8, b.port9, b.port10, b.spare_register, b.port12};
}

// Each legacy line setter turns its one bit of its shadow on and off and
// leaves every other register as it was; set_out_bits names the lines by
// kind (1 OUT1, 2 .. 5 port 8 bits 7 .. 4), the clock being the camera clock
// line and the start of scan OUT1.
TEST_F(BoardTest, LegacyLineSettersTurnOneShadowBit)
{
    const struct {
        const char *name;
        void (*set)(int);
        uint8_t Qmboard::*shadow;
        uint8_t bit;
    } cases[] = {
        {"set_test", set_test, &Qmboard::port9, 0x80},
        {"test_probe", test_probe, &Qmboard::port8, 0x80},
        {"set_clock", set_clock, &Qmboard::port8, 0x20},
        {"set_sos", set_sos, &Qmboard::port9, 0x01},
        {"set_out_bits 1", [](int on) { set_out_bits(1, on); }, &Qmboard::port9, 0x01},
        {"set_out_bits 2", [](int on) { set_out_bits(2, on); }, &Qmboard::port8, 0x80},
        {"set_out_bits 3", [](int on) { set_out_bits(3, on); }, &Qmboard::port8, 0x40},
        {"set_out_bits 4", [](int on) { set_out_bits(4, on); }, &Qmboard::port8, 0x20},
        {"set_out_bits 5", [](int on) { set_out_bits(5, on); }, &Qmboard::port8, 0x10},
        {"set_lcd_data_ins_bit", set_lcd_data_ins_bit, &Qmboard::port10, 0x80},
        {"set_lcd_strobe", set_lcd_strobe, &Qmboard::port10, 0x40},
        {"set_dsply_inout_bit", set_dsply_inout_bit, &Qmboard::port10, 0x20},
        {"set_dsply_in_out", set_dsply_in_out, &Qmboard::port10, 0x20},
    };
    for (const auto &c : cases) {
        for (const int on : {1, 0, 1}) {
            Qmboard expected = board;
            expected.*c.shadow = static_cast<uint8_t>(on ? board.*c.shadow | c.bit : board.*c.shadow & ~c.bit);
            c.set(on);
            EXPECT_TRUE(shadows(board) == shadows(expected)) << c.name << " " << on;
        }
    }
    // Kinds without a line change nothing.
    const Shadows before = shadows(board);
    set_out_bits(0, 1);
    set_out_bits(6, 1);
    EXPECT_TRUE(shadows(board) == before);
}

TEST_F(BoardTest, ClockAndStartOfScanToggles)
{
    set_clock(0);
    toggle_clock();
    EXPECT_TRUE(board.port8 & 0x20);
    cyc_clock_twice();  // four toggles: where it was
    EXPECT_TRUE(board.port8 & 0x20);
    toggle_clock();
    EXPECT_FALSE(board.port8 & 0x20);
    set_sos(1);
    toggle_sos();
    EXPECT_FALSE(board.port9 & 0x01);
    toggle_sos();
    EXPECT_TRUE(board.port9 & 0x01);
}

// The divider bits take 0 .. 15 and leave the camera lines above them; the
// test register is written whole; the display's data register goes to its
// port, which reads 0 like every port.
TEST_F(BoardTest, DividerTestRegisterAndDisplayData)
{
    set_pep(9);
    EXPECT_EQ(board.port8, 0xE9);
    set_pep(16);
    set_pep(-1);
    EXPECT_EQ(board.port8, 0xE9);
    load_test_reg(0xA5);
    EXPECT_EQ(board.test_register, 0xA5);
    const Shadows before = shadows(board);
    EXPECT_EQ(load_write_disp_reg(0x1C3), 0xC3);
    EXPECT_EQ(lcd_read_data(), 0);
    EXPECT_TRUE(shadows(board) == before);
}

TEST(BoardWithoutRecord, SettersDoNothingBeforeInitBoard)
{
    the_board = nullptr;
    set_leds(7, 1);
    set_mux(1);
    scanner_enable(1);
    setShutterLights(0, -1);
    const int values[2] = {1, 2};
    set_da(values);
    set_out_bits(2, 1);
    toggle_clock();
    set_lcd_strobe(1);
    load_test_reg(1);
    set_pep(3);
    EXPECT_EQ(the_board, nullptr);
}

}  // namespace
