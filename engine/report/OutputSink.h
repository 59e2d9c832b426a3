#pragma once

// The report output sink: every report line and printer control sequence goes
// through DosPrinter::PrnPutBlock, which writes "tsp.dat", copies readable
// blocks to "print.txt" and the HTML report, and files them into the pages of
// guiResults by the section headings that pass by.
//
// The streams themselves (starPrinterFile, printerOutFile) are facade globals
// (QuilmarkCore/FacadeGlobals.h); the facade opens and closes them.

#include <cstdint>

class DosPrinter {
public:
    // Name and number carry no meaning; returns 1.
    int Init(const char *name, int number);
    // Routes one block; len bytes go to "tsp.dat".
    void PrnPutBlock(const char *str, int len);
    // Printer data only: len bytes go to "tsp.dat" and to no readable copy.
    void PrnPutRaw(const char *bytes, int len);
    void Done();
};

// The one printer object; null before engine start and after tear-down.
extern DosPrinter *MyPrinter;

// guiResults page receiving report lines: 0 none, 1 general characteristics,
// 2 data detail, 3 print quality, 4 advanced details.
extern int32_t whichTabData;
// When set, the next end-of-line request is swallowed and the flag cleared.
extern unsigned char noNewLine;
// Printer status of the last line; 144 is ready, 40/48/16 stop all sending.
extern int32_t error_status;
// While non-zero (legacy result display) print_buffer sends nothing.
extern int16_t laser_display_flag;

// Routing state back to its start: no page, no swallowed line end, every
// page taking lines again. Part of clearing the results record.
void reset_line_routing();

// Printer types (byte 128 of op_settings1).
constexpr int PRINTER_TYPE_ESC = 0;
constexpr int PRINTER_TYPE_TEXT = 1;
constexpr int PRINTER_TYPE_RECEIPT = 2;
constexpr int PRINTER_TYPE_PAGE = 5;

// Printer type in force: byte 128 of op_settings1.
int printer_type();

// One report line followed by CR LF.
void print_buffer(const char *text);
// Raw bytes, or the zero-terminated string when length is 0; no line end.
void print_mem(const char *bytes, int length);
// Picture or other binary bytes for the printer alone: never filed into the
// readable copies, whatever byte they start with.
void print_raw(const char *bytes, int length);
// CR LF, unless noNewLine is set (then the flag is cleared and nothing sent).
void print_nl();

// Engine start / tear-down of the printer object. A failed creation appends
// "Printer mem NOT allocated!!" to "alloc.txt".
void alloc_printer_mem();
void free_printer_mem();

// Printer control operations; their bytes depend on the printer type.
void printer_emphasized_type(int on);
void printer_hilite(int on);
void printer_double_width(int on);
void printer_double_height(int on);
void printer_pitch(int pitch);
void printer_line_spacing(int spacing);
void printer_4mm();
void printer_3mm();
void printer_reset();
void advance_paper();
