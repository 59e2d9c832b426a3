/*
 * Collects report lines for the page printer in a two-column grid of PAGE_ROWS rows and prints the
 * grid as one page. page_print_text_line fills the current column, moves from the left to the
 * right column when the left is full, and prints and empties the page when the right column is
 * full. page_printer_print_page prints the rows side by side when there is a right column or an
 * earlier page, and otherwise prints the left column alone, indented by 20 spaces; a form feed
 * ends the page. printer_error_handle shows a message for a printer status on the character
 * display and waits for a key.
 */
#include "engine/report/PagePrinter.h"

#include "QuilmarkCore/Settings.h"
#include "engine/device/CharacterDisplay.h"
#include "engine/device/Keypad.h"
#include "engine/report/OutputSink.h"

#include <cstring>

namespace {

constexpr int kColumnWidth = 40;
constexpr int kLineWidth = 80;

// Rows by column, each cell up to 40 characters plus terminator; static storage starts zeroed, so
// unused cells print as empty strings.
char printout_mem[PAGE_ROWS][2][PAGE_CELL];
int lineCount[2];
int pageColumn = 0;
int pageNumber = 0;

void padTo(char *line, int width)
{
    int n = static_cast<int>(std::strlen(line));
    while (n < width)
        line[n++] = ' ';
    line[n] = '\0';
}

}  // namespace

void page_print_text_line(const char *text)
{
    if (text == nullptr)
        return;
    // Only a left column that has reached 55 lines sends the next line to the right column.
    if (pageColumn == 0 && lineCount[0] >= PAGE_ROWS)
        pageColumn = 1;
    // The right column may have been filled first through set_page_column.
    if (pageColumn == 1 && lineCount[1] >= PAGE_ROWS) {
        page_printer_print_page();
        page_printer_reset();
    }
    // A column set outside 0..1 through set_page_column drops the line instead of indexing outside
    // the grid.
    if (pageColumn < 0 || pageColumn > 1)
        return;
    char *cell = printout_mem[lineCount[pageColumn]][pageColumn];
    std::strncpy(cell, text, kColumnWidth);
    cell[kColumnWidth] = '\0';
    ++lineCount[pageColumn];
}

void page_printer_print_page()
{
    const int savedType = op_settings1.PrinterType();
    op_settings1.SetPrinterType(PRINTER_TYPE_TEXT);
    print_mem("\x1b(s24.0V", 8);
    const bool twoColumns = pageNumber != 0 || lineCount[1] > 0;
    for (int row = 0; row < PAGE_ROWS; ++row) {
        char line[kLineWidth + 1];
        if (twoColumns) {
            std::strcpy(line, printout_mem[row][0]);
            // The left cell is padded to 40 characters so the right column always starts at offset
            // 40, and the whole line is padded to 80, which fits the 81-byte buffer.
            padTo(line, kColumnWidth);
            std::strcat(line, printout_mem[row][1]);
            padTo(line, kLineWidth);
        } else {
            // 20 spaces plus at most 40 characters keeps the single-column line inside the buffer.
            std::memset(line, ' ', 20);
            std::strcpy(line + 20, printout_mem[row][0]);
        }
        print_buffer(line);
    }
    print_mem("\x0c", 1);
    // The caller's printer type is back in force once the form feed has gone out.
    op_settings1.SetPrinterType(static_cast<int8_t>(savedType));
    ++pageNumber;
}

void page_printer_reset()
{
    std::memset(printout_mem, 0, sizeof printout_mem);
    lineCount[0] = 0;
    lineCount[1] = 0;
    pageColumn = 0;
    pageNumber = 0;
}

void set_page_column(int column)
{
    pageColumn = column;
}

void printer_error_handle(int status)
{
    lcd_clear();
    switch (status) {
    // Status 48, 40 and 16 get specific instructions; any other status gets the generic message.
    case 48:
        lcd_puts_at("Check if Printer is", 0, 0);
        lcd_puts_at("ON and connected to", 1, 0);
        lcd_puts_at("Parallel Port", 2, 0);
        break;
    case 40: lcd_puts_at("Printer out of Paper", 0, 0); break;
    case 16:
        lcd_puts_at("Please turn OFF the", 0, 0);
        lcd_puts_at("printer and then", 1, 0);
        lcd_puts_at("turn it ON", 2, 0);
        break;
    default: lcd_puts_at("Printer Error!!!", 0, 0); break;
    }
    lcd_puts_at("Press any key...", 3, 0);
    // The call does not return until the keypad has been pressed, so the message stays up for the
    // operator.
    waitrel(debounce());
}
