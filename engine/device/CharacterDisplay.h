#pragma once

#include <cstdint>

// The 4-line, 20-column character display of the older instruments. The
// device has none: every write ends in a no-op, so the engine's messages and
// set-up calls run without visible effect.

// Custom characters defined at start-up.
enum LcdCustomChar {
    Dispbar1 = 0, Dispbar2, Dispbar3, Dispbar4, Dispbar5,
    Checkmk = 5,
    Uparrow = 6,
    Dnarrow = 7
};

// 1 once lcd_init has run.
extern int init;

int lcd_putc(int c);
int lcd_write(int rs, int byte);
int lcd_read();
// The address counter as the address command setaddr takes (bit 7 set), a
// signed byte; and the busy flag (bit 7 of the read).
int getaddr();
int chkbsy();
void lcd_puts(const char *text);
void lcd_puts_at(const char *text, int row, int column);
void lcd_init();
void lcd_clear();
void lcd_home();
void lcd_cursor_ctrl(int on);
void setaddr(int address);
void lcd_set_position(int row, int column);
void lcd_defchar(int n, const uint8_t pattern[8]);
void lcd_initbar();
void lcd_initchkmk();
void lcd_initarrow();
void lcd_dispbar(int row, int column, int value);
