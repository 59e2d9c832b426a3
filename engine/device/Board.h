#pragma once

#include <cstdint>

// Register shadows and line setters of the analog I/O board of the older
// instruments. The ports do not exist on this device: output goes nowhere and
// every input line reads 0, but the shadows are kept so the start-up and
// pre-scan sequences run unchanged.

// The board record, allocated by Quilmark_Init. working_value holds the
// current analog adjustments (D/A channels 0 and 1 as last sent by set_da,
// then the calibrations' gain x 1000 and measured maximum); board_value the
// active setup's PotSettings0..3.
struct Qmboard {
    int32_t working_value[4];
    int32_t base_value;
    uint8_t test_register;   // port 13
    uint8_t port8;           // bits 0-3 clock divider, 5 camera clock, 6 camera data, 7 test probe
    uint8_t port9;           // detector handshake and serial D/A lines
    uint8_t port10;          // character-display lines
    uint8_t spare_register;
    uint8_t port12;          // bits 0-2 LEDs, 4 output enable (low), 5 motor direction, 6-7 mux and scanner enables
    int32_t board_value[4];
};
static_assert(sizeof(Qmboard) == 44, "the board record is 44 bytes");

// Always 1 on this device: the setters keep their shadows and "write" them.
extern const int hardware;
extern Qmboard *the_board;
extern int board_rev;
extern int two_scanner_system;
extern int no_laser;
extern int scanner_status;
extern int io_rd_a_image;
extern char scanner_indicator[3];
// The home switch reads closed when its line is low.
extern int invert_switch;

// Port access: output returns its value and writes nothing; input reads 0.
int io_out(int port, int value);
int io_in(int port);

void init_board(Qmboard *board, int value, int divider);
int determine_divider(int revision, int divider);
int get_board_rev();
int setup_current_scanner(int v);
void set_mem_base(int base);

void set_leds(int mask, int on);
void set_led(int bit, int on);
void set_OUT1(int on);
void awo(int on);
void set_dir(int direction);
void set_mux(int m);
void mux_transient_delay();
void scanner_enable(int on);
void set_camera_enable(int on);
void set_divider(int divider);

// Detector handshake and serial D/A lines (port 9).
void set_clr_rdy(int on);
void set_res_err(int on);
void set_holdoff(int on);
void set_s_cl(int on);
void set_s_da(int on);
void set_s_cs_ld(int on);
void clear_ready();
// Clocks two 12-bit values to the D/A converter; a 0 entry sends the value
// remembered for its channel, a non-zero one is remembered.
void set_da(const int values[2]);

void set_camera_data_line(int on);
void set_camera_clk_line(int on);
// Clocks the camera lighting word out; lights -1 takes the light bits from
// the active setup. Returns the word sent.
int setShutterLights(int flags, int lights);

// Input lines of the board; every port reads 0 here, so each reads what a
// board with nothing attached would give.
// Detector lines of port 10: ready (bit 7), error (bit 6), start of scan
// (bit 5).
int read_ready();
int read_error();
int read_sos_in();
// 1 when the start-of-scan line shows the setup's forward direction
// (ForwardSos).
int forward_scan();
// The traverse's home switch (port 10 bit 4), inverted when invert_switch is
// set.
int zero_switch();
// Opto inputs of port 12 (bits 0 and 1).
int read_opto1();
int read_opto2();
// The remote buttons: bits 0-3 of port 13 on boards of revision 1 or later,
// buttons 3 and 4 only with three or four scanners; the opto inputs on
// older boards.
int remote_button1();
int remote_button2();
int remote_button3();
int remote_button4();
// Length and direction (bit 15) of the detector's last scan: port 8 the
// high byte, port 9 the low byte.
int get_raw_length();

// The laser detector is absent on this device: both report it at once
// ("No Laser Remote") instead of waiting for a ready line that never rises.
int check_laser();
int init_detector(int n);

// Lines that only the legacy test fixtures and the older display drove.
// Port 8 bits 0-3 as set_divider sets them; a value above 15 is refused
// rather than spilling into the camera lines.
void set_pep(int p);
// The test register (port 13) as a whole.
void load_test_reg(int value);
// Test line of port 9 (bit 7).
void set_test(int on);
// Test probe line of port 8 (bit 7).
void test_probe(int on);
// Output line `kind`: 1 OUT1 (port 9 bit 0), 2 to 5 port 8 bits 7 to 4;
// other kinds change nothing.
void set_out_bits(int kind, int on);
// The clock is the camera clock line (kind 4), the start of scan OUT1
// (kind 1).
void set_clock(int on);
void set_sos(int on);
void toggle_clock();
// Two whole clock cycles: four toggles.
void cyc_clock_twice();
void toggle_sos();

// Character-display lines of port 10: data/instruction (bit 7), strobe
// (bit 6), data direction (bit 5, 1 = the display drives the data lines).
void set_lcd_data_ins_bit(int on);
void set_lcd_strobe(int on);
void set_dsply_inout_bit(int on);
void set_dsply_in_out(int in);
// The display's data register (port 11): written byte returned; the read
// gives what the port gives, 0 here.
int load_write_disp_reg(int value);
int lcd_read_data();
