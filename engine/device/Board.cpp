/*
 * Keeps byte shadows of the analog I/O board's output ports in the record the_board points to.
 * Each line setter changes one shadow bit and writes the whole shadow back through io_out.
 * init_board must run first: it installs the record, reads the revision and writes the start-up
 * values, and until then every setter that goes through a shadow returns without effect. The D/A
 * converter and the camera lighting word are fed bit by bit by calling data and clock setters in
 * order. Inputs are single bits of io_in reads, so with io_in returning 0 they report idle lines.
 */
#include "engine/device/Board.h"

#include "QuilmarkCore/Settings.h"
#include "engine/device/Clock.h"
#include "engine/device/CharacterDisplay.h"
#include "engine/device/Keypad.h"

const int hardware = 1;
Qmboard *the_board = nullptr;
int board_rev = 0;
int two_scanner_system = 0;
int no_laser = 0;
int scanner_status = 0;
int io_rd_a_image = 0;
// The text check_laser shows on the display's fourth line: two characters and the terminator.
char scanner_indicator[3] = "1";
int invert_switch = 0;

namespace {

// Each enumerator's value is the port number as io_out and io_in take it.
enum BoardPort { PORT8 = 8, PORT9 = 9, PORT10 = 10, PORT12 = 12, PORT13 = 13, PORT15 = 15 };

// Works on a shadow only; nothing is written to the port.
void set_bit(uint8_t &shadow, int bit, bool on)
{
    if (on)
        shadow = static_cast<uint8_t>(shadow | (1u << bit));
    else
        shadow = static_cast<uint8_t>(shadow & ~(1u << bit));
}

// Changes one bit of a shadow and writes the whole shadow to its port.
void write_shadow_bit(uint8_t Qmboard::*shadow, int port, int bit, bool on)
{
    // Without init_board there is no shadow to change, so the call is dropped.
    if (the_board == nullptr)
        return;
    set_bit(the_board->*shadow, bit, on);
    // The whole byte is written, so the port's other lines are re-sent in their shadowed state.
    io_out(port, the_board->*shadow);
}

int port_bit(int port, int bit)
{
    return (io_in(port) >> bit) & 1;
}

// Button n (1 to 4): a revision 1 board wires buttons 3 and 4 only where the
// multiplexer configuration (codes 3 and 4) names that many scanners.
int remote_button(int n)
{
    // From revision 1 the buttons are port 13 bits 0 to 3, and only mux codes 3 and 4 enable the
    // upper ones. With mux 3, button 3 reads but button 4 gives 0; with mux 4 both read; with any
    // other code, for example 5, both give 0.
    if (board_rev >= 1) {
        const int mux = op_settings1.MuxSystem() & 7;
        if (n >= 3 && !(mux >= n && mux <= 4))
            return 0;
        return port_bit(PORT13, n - 1);
    }
    // Older boards have only two buttons, on the opto inputs.
    return n == 1 ? read_opto1() : n == 2 ? read_opto2() : 0;
}

}  // namespace

int io_out(int, int value)
{
    return value;
}

int io_in(int)
{
    return 0;
}

// Maps the requested divider to the value each board revision expects. Revision 1: divider 12
// gives (120-96)/4 = 6. Revision 2: values above 15 drop 16 (20 gives 4), and others give
// (6d-32)/4 (10 gives 7). Other revisions pass the divider through.
int determine_divider(int revision, int divider)
{
    if (revision == 1)
        return (10 * divider - 96) / 4;
    if (revision == 2)
        return divider > 15 ? divider - 16 : (6 * divider - 32) / 4;
    return divider;
}

int get_board_rev()
{
    // The revision is the high nibble of port 12, so it reads 0 while io_in returns 0.
    return (io_in(PORT12) >> 4) & 0x0F;
}

void init_board(Qmboard *board, int value, int divider)
{
    board->base_value = value;
    // Or-ing 0xE0 raises port 8 bits 5 to 7 (camera clock, camera data, test probe), with the
    // divider in the low bits.
    board->port8 = static_cast<uint8_t>(divider | 0xE0);
    board->port12 = 0x18;
    board->port9 = 0;
    board->port10 = 0;
    board->test_register = 0;
    board->spare_register = 0;
    // the_board must be set before the calls below, since set_divider and awo go through it and
    // return early on null.
    the_board = board;

    board_rev = get_board_rev();
    io_out(PORT12, board->port12);
    // set_divider replaces only the low nibble of the shadow formed above, so the revision-mapped
    // divider overrides the raw one while bits 5 to 7 stay.
    set_divider(determine_divider(board_rev, divider));
    io_out(PORT9, board->port9);
    io_out(PORT13, board->test_register);
    io_out(PORT15, 1);
    // awo(1) clears port 12 bit 4, the active-low output enable, as the last step.
    awo(1);
}

int setup_current_scanner(int v)
{
    // Copies the active setup's four pot settings into board_value. Without a board or a setup
    // nothing changes, and v is returned unchanged either way.
    if (the_board != nullptr && currentSystemSetup != nullptr) {
        the_board->board_value[0] = static_cast<int32_t>(currentSystemSetup->PotSettings0());
        the_board->board_value[1] = static_cast<int32_t>(currentSystemSetup->PotSettings1());
        the_board->board_value[2] = static_cast<int32_t>(currentSystemSetup->PotSettings2());
        the_board->board_value[3] = static_cast<int32_t>(currentSystemSetup->PotSettings3());
    }
    return v;
}

void set_mem_base(int)
{
}

void set_leds(int mask, int on)
{
    if (the_board == nullptr)
        return;
    // Only mask bits 0 to 2 count. Every selected LED takes the same state, and the port is
    // written once at the end.
    for (int bit = 0; bit < 3; ++bit)
        if (mask & (1 << bit))
            set_bit(the_board->port12, bit, on != 0);
    io_out(PORT12, the_board->port12);
}

void set_led(int bit, int on)
{
    // Bits outside the three LEDs are ignored rather than touching the port's other lines.
    if (bit < 0 || bit > 2)
        return;
    write_shadow_bit(&Qmboard::port12, PORT12, bit, on != 0);
}

void set_OUT1(int on)
{
    write_shadow_bit(&Qmboard::port9, PORT9, 0, on != 0);
}

void awo(int on)
{
    // The enable is active low: on = 1 clears bit 4.
    write_shadow_bit(&Qmboard::port12, PORT12, 4, on == 0);
}

void set_dir(int direction)
{
    write_shadow_bit(&Qmboard::port12, PORT12, 5, direction != 0);
}

void mux_transient_delay()
{
    // Five timer_delay(250000) calls, run before and after each mux change.
    for (int i = 0; i < 5; ++i)
        timer_delay(250000);
}

void set_mux(int m)
{
    mux_transient_delay();
    // Bit 6 is set for m = 0 and cleared for any other value.
    write_shadow_bit(&Qmboard::port12, PORT12, 6, m == 0);
    mux_transient_delay();
}

void scanner_enable(int on)
{
    if (the_board == nullptr)
        return;
    // With two scanners, bit 7 alone carries the enable, inverted when the setup's
    // InvertLaserEnable is set. With one scanner, bits 6 and 7 both follow on.
    if (two_scanner_system) {
        const bool invert = currentSystemSetup != nullptr && currentSystemSetup->InvertLaserEnable() != 0;
        set_bit(the_board->port12, 7, false);
        set_bit(the_board->port12, 7, invert ? on != 0 : on == 0);
    } else {
        set_bit(the_board->port12, 6, on != 0);
        set_bit(the_board->port12, 7, on != 0);
    }
    io_out(PORT12, the_board->port12);
}

void set_camera_enable(int on)
{
    if (the_board == nullptr)
        return;
    // The enables are active low. A non-zero CameraPort uses bit 7 alone; otherwise bits 5 and 6
    // switch together.
    if (currentSystemSetup != nullptr && currentSystemSetup->CameraPort() != 0) {
        set_bit(the_board->port8, 7, on == 0);
    } else {
        set_bit(the_board->port8, 5, on == 0);
        set_bit(the_board->port8, 6, on == 0);
    }
    io_out(PORT8, the_board->port8);
}

void set_divider(int divider)
{
    if (the_board == nullptr)
        return;
    // Only the low nibble is replaced, so divider bits above 3 are dropped.
    the_board->port8 = static_cast<uint8_t>((the_board->port8 & 0xF0) | (divider & 0x0F));
    io_out(PORT8, the_board->port8);
}

void set_clr_rdy(int on)
{
    write_shadow_bit(&Qmboard::port9, PORT9, 6, on != 0);
}

void set_res_err(int on)
{
    write_shadow_bit(&Qmboard::port9, PORT9, 5, on != 0);
}

void set_holdoff(int on)
{
    write_shadow_bit(&Qmboard::port9, PORT9, 4, on != 0);
}

void set_s_cl(int on)
{
    write_shadow_bit(&Qmboard::port9, PORT9, 1, on != 0);
}

void set_s_da(int on)
{
    write_shadow_bit(&Qmboard::port9, PORT9, 2, on != 0);
}

void set_s_cs_ld(int on)
{
    write_shadow_bit(&Qmboard::port9, PORT9, 3, on != 0);
}

void clear_ready()
{
    // Holdoff is raised around a low-then-high pulse of the clear-ready line and released
    // afterwards.
    set_holdoff(1);
    set_clr_rdy(0);
    set_clr_rdy(1);
    set_holdoff(0);
}

void set_da(const int values[2])
{
    if (the_board == nullptr)
        return;
    // Clock low and chip select low start the transfer.
    set_s_cl(0);
    set_s_cs_ld(0);
    for (int channel = 0; channel < 2; ++channel) {
        // A zero entry reuses the channel's stored value. For example, {0, 500} resends channel
        // 0's last value and stores 500 for channel 1.
        if (values[channel] != 0)
            the_board->working_value[channel] = values[channel];
        const int value = the_board->working_value[channel];
        // Twelve bits per channel go out most significant first, each latched by a clock pulse;
        // channel 0 goes before channel 1.
        for (int bit = 11; bit >= 0; --bit) {
            set_s_da((value >> bit) & 1);
            set_s_cl(1);
            set_s_cl(0);
        }
    }
    // Raising chip select/load after both channels ends the 24-bit frame.
    set_s_cs_ld(1);
    set_s_cl(0);
}

void set_camera_data_line(int on)
{
    write_shadow_bit(&Qmboard::port8, PORT8, 6, on != 0);
}

void set_camera_clk_line(int on)
{
    write_shadow_bit(&Qmboard::port8, PORT8, 5, on != 0);
}

int setShutterLights(int flags, int lights)
{
    int word;
    // With lights -1, bits 0 to 4 come from the setup's specular and four directional lights.
    // Without a setup the word stays 0, so every light stays on.
    if (lights == -1) {
        // A set bit switches that light off.
        const Settings *s = currentSystemSetup;
        word = 0;
        if (s != nullptr) {
            if (s->SpecularMode() == 0) word |= 0x01;
            if (s->West() == 0) word |= 0x02;
            if (s->South() == 0) word |= 0x04;
            if (s->East() == 0) word |= 0x08;
            if (s->North() == 0) word |= 0x10;
        }
    } else {
        // An explicit lights value supplies only bits 0 to 4.
        word = lights & 0x1F;
    }
    // Flag bits 0x20 or 0x04, 0x40 or 0x02, and 0x80 or 0x01 set word bits 0x20, 0x40 and 0x80.
    // For example, lights 3 with flags 0x01 gives 0x83.
    if ((flags & 0x20) || (flags & 0x04)) word |= 0x20;
    if ((flags & 0x40) || (flags & 0x02)) word |= 0x40;
    if ((flags & 0x80) || (flags & 0x01)) word |= 0x80;

    // Eight bits go out least significant first, each followed by a clock pulse.
    for (int bit = 0; bit < 8; ++bit) {
        set_camera_data_line((word >> bit) & 1);
        set_camera_clk_line(1);
        set_camera_clk_line(0);
    }
    return word;
}

int check_laser()
{
    // Clears ready and pulses the error reset, as for a present detector, before reporting it
    // absent.
    clear_ready();
    set_res_err(0);
    set_res_err(1);
    set_holdoff(0);
    // The ready line never rises here: report the detector absent at once.
    no_laser = 1;
    lcd_clear();
    lcd_puts_at("No Laser Remote", 0, 0);
    lcd_puts_at("Detected.", 1, 0);
    lcd_puts_at("Press Any Key...", 2, 0);
    lcd_puts_at(scanner_indicator, 3, 0);
    waitrel(debounce());
    return 0;
}

int init_detector(int)
{
    return check_laser();
}

int read_ready()
{
    return port_bit(PORT10, 7);
}

int read_error()
{
    return port_bit(PORT10, 6);
}

int read_sos_in()
{
    return port_bit(PORT10, 5);
}

int forward_scan()
{
    // Without a setup the result is 0, whatever the line reads.
    return currentSystemSetup != nullptr && read_sos_in() == currentSystemSetup->ForwardSos() ? 1 : 0;
}

int zero_switch()
{
    return port_bit(PORT10, 4) ^ (invert_switch != 0 ? 1 : 0);
}

int read_opto1()
{
    return port_bit(PORT12, 0);
}

int read_opto2()
{
    return port_bit(PORT12, 1);
}

int remote_button1()
{
    return remote_button(1);
}

int remote_button2()
{
    return remote_button(2);
}

int remote_button3()
{
    return remote_button(3);
}

int remote_button4()
{
    return remote_button(4);
}

int get_raw_length()
{
    // While both ports read 0, the length is 0.
    return (io_in(PORT8) & 0xFF) << 8 | (io_in(PORT9) & 0xFF);
}

namespace {

constexpr int PORT11 = 11;

// The output lines set_out_bits addresses by kind 1 to 5.
struct OutLine {
    uint8_t Qmboard::*shadow;
    int port;
    int bit;
};
// Indexed by kind - 1, in the order set_out_bits documents.
constexpr OutLine kOutLines[] = {
    {&Qmboard::port9, PORT9, 0}, {&Qmboard::port8, PORT8, 7}, {&Qmboard::port8, PORT8, 6},
    {&Qmboard::port8, PORT8, 5}, {&Qmboard::port8, PORT8, 4},
};
constexpr int kFirstOutKind = 1;
constexpr int kLastOutKind = 5;
constexpr int kSosKind = 1;
constexpr int kProbeKind = 2;
constexpr int kClockKind = 4;

// The shadow's state of output line `kind`, 0 without a board.
int out_bit(int kind)
{
    // There is no range check here; only kSosKind and kClockKind are passed.
    const OutLine &line = kOutLines[kind - kFirstOutKind];
    return the_board != nullptr ? (the_board->*line.shadow >> line.bit) & 1 : 0;
}

}  // namespace

void set_pep(int p)
{
    if (p >= 0 && p <= 15)
        set_divider(p);
}

void load_test_reg(int value)
{
    if (the_board == nullptr)
        return;
    the_board->test_register = static_cast<uint8_t>(value);
    io_out(PORT13, the_board->test_register);
}

void set_test(int on)
{
    write_shadow_bit(&Qmboard::port9, PORT9, 7, on != 0);
}

void test_probe(int on)
{
    set_out_bits(kProbeKind, on);
}

void set_out_bits(int kind, int on)
{
    // Kinds outside 1 to 5 return before kOutLines is indexed.
    if (kind < kFirstOutKind || kind > kLastOutKind)
        return;
    const OutLine &line = kOutLines[kind - kFirstOutKind];
    write_shadow_bit(line.shadow, line.port, line.bit, on != 0);
}

void set_clock(int on)
{
    set_out_bits(kClockKind, on);
}

void set_sos(int on)
{
    set_out_bits(kSosKind, on);
}

void toggle_clock()
{
    // Toggling reads the shadow rather than the port, so it alternates even though the port reads
    // 0.
    set_clock(!out_bit(kClockKind));
}

void cyc_clock_twice()
{
    // Four toggles leave the line in its starting state.
    for (int k = 0; k < 4; ++k)
        toggle_clock();
}

void toggle_sos()
{
    set_sos(!out_bit(kSosKind));
}

void set_lcd_data_ins_bit(int on)
{
    write_shadow_bit(&Qmboard::port10, PORT10, 7, on != 0);
}

void set_lcd_strobe(int on)
{
    write_shadow_bit(&Qmboard::port10, PORT10, 6, on != 0);
}

void set_dsply_inout_bit(int on)
{
    write_shadow_bit(&Qmboard::port10, PORT10, 5, on != 0);
}

void set_dsply_in_out(int in)
{
    set_dsply_inout_bit(in);
}

int load_write_disp_reg(int value)
{
    // Only the low byte is written and returned.
    return io_out(PORT11, value & 0xFF);
}

int lcd_read_data()
{
    return io_in(PORT11);
}
