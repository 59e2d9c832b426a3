/*
 * Drives a character display through command and data writes that all end in lcd_write or
 * lcd_putc, which do nothing and read back 0. The set-up routines send command sequences and load
 * the custom character patterns, and the bar routine draws a level in fifths of a cell.
 */
#include "engine/device/CharacterDisplay.h"

#include "engine/device/Clock.h"

namespace {

enum LcdCommand {
    LCD_CLEAR = 1,
    LCD_HOME = 2,
    LCD_CURSOR_OFF = 12,
    LCD_CURSOR_ON = 15,
    LCD_FUNCTION_SET = 63
};
enum LcdRegister { LCD_INSTRUCTION = 0, LCD_DATA = 1 };

const int row_address[4] = {0x80, 0xC0, 0x94, 0xD4};

// Bar cells one to five columns wide, then the check mark and the arrows.
const uint8_t bar_patterns[5][8] = {
    {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10},
    {0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18},
    {0x1C, 0x1C, 0x1C, 0x1C, 0x1C, 0x1C, 0x1C, 0x1C},
    {0x1E, 0x1E, 0x1E, 0x1E, 0x1E, 0x1E, 0x1E, 0x1E},
    {0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F},
};
const uint8_t check_pattern[8] = {0x00, 0x01, 0x03, 0x16, 0x1C, 0x08, 0x00, 0x00};
const uint8_t up_arrow_pattern[8] = {0x04, 0x0E, 0x15, 0x04, 0x04, 0x04, 0x04, 0x00};
const uint8_t down_arrow_pattern[8] = {0x04, 0x04, 0x04, 0x04, 0x15, 0x0E, 0x04, 0x00};

}  // namespace

int init = 0;

int lcd_putc(int c)
{
    return c;
}

int lcd_write(int rs, int)
{
    return rs;
}

int lcd_read()
{
    return 0;
}

int getaddr()
{
    // lcd_read gives 0 here, so this is 0x80 taken as a signed byte, which is -128.
    return static_cast<int8_t>(0x80 | (lcd_read() & 0x7F));
}

int chkbsy()
{
    return lcd_read() & 0x80;
}

void lcd_puts(const char *text)
{
    if (text == nullptr)
        return;
    for (const char *p = text; *p != '\0'; ++p)
        lcd_putc(static_cast<unsigned char>(*p));
}

void lcd_puts_at(const char *, int, int)
{
}

void lcd_init()
{
    for (int i = 0; i < 4; ++i) {
        lcd_write(LCD_INSTRUCTION, LCD_FUNCTION_SET);
        timer_delay(3125);
    }
    lcd_write(LCD_INSTRUCTION, LCD_CURSOR_ON);
    timer_delay(3125);
    init = 1;
}

void lcd_clear()
{
    lcd_write(LCD_INSTRUCTION, LCD_CLEAR);
}

void lcd_home()
{
    lcd_write(LCD_INSTRUCTION, LCD_HOME);
}

void lcd_cursor_ctrl(int on)
{
    lcd_write(LCD_INSTRUCTION, on ? LCD_CURSOR_ON : LCD_CURSOR_OFF);
}

void setaddr(int address)
{
    lcd_write(LCD_INSTRUCTION, address);
}

void lcd_set_position(int row, int column)
{
    // Only the row is checked. The column is added to the row's base address unchecked, e.g. row
    // 2, column 5 gives 0x94 + 5 = 0x99.
    if (row < 0 || row > 3)
        return;
    setaddr(row_address[row] + column);
}

void lcd_defchar(int n, const uint8_t pattern[8])
{
    // This is the character-pattern address command, at eight bytes per character: n = 6 gives
    // 112. The eight data writes that follow are the pattern's rows, top first.
    lcd_write(LCD_INSTRUCTION, (8 * n + 64) & 0xF8);
    for (int i = 0; i < 8; ++i)
        lcd_write(LCD_DATA, pattern[i]);
}

void lcd_initbar()
{
    for (int n = Dispbar1; n <= Dispbar5; ++n)
        lcd_defchar(n, bar_patterns[n]);
}

void lcd_initchkmk()
{
    lcd_defchar(Checkmk, check_pattern);
}

void lcd_initarrow()
{
    lcd_defchar(Uparrow, up_arrow_pattern);
    lcd_defchar(Dnarrow, down_arrow_pattern);
}

void lcd_dispbar(int row, int column, int value)
{
    // value counts fifths of a cell: 12 gives two whole cells, then one cell with character code
    // 2, then a blank. The call is rejected when the whole cells would pass column 16, e.g. column
    // 10 with value 40.
    if (row > 3 || column + value / 5 > 16)
        return;
    lcd_set_position(row, column);
    for (int i = 0; i < value / 5; ++i)
        lcd_putc(Checkmk);
    if (value % 5 != 0)
        lcd_putc(value % 5);
    lcd_putc(' ');
}
