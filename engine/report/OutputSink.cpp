/*
 * Sends report lines to the printer and copies each readable block to a text file, the HTML report
 * and one of four results pages. print_buffer checks the printer object and the last status, and
 * hands lines for page printers to page_print_text_line. For other printers it sends the line
 * through DosPrinter::PrnPutBlock, followed by print_nl. PrnPutBlock writes the raw bytes, then
 * routes readable blocks: routeByHeading picks the page in whichTabData, which stays in force for
 * later blocks until another heading changes it. reset_line_routing clears the page choice,
 * noNewLine and the page-full flags.
 */
#include "engine/report/OutputSink.h"

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Settings.h"
#include "engine/device/DeviceStubs.h"
#include "engine/report/GuiResults.h"
#include "engine/report/HtmlReport.h"
#include "engine/report/PagePrinter.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <thread>

// Created by alloc_printer_mem and deleted by free_printer_mem. While it is null, print_buffer
// logs to alloc.txt and the byte-level output calls do nothing.
DosPrinter *MyPrinter = nullptr;
// Page that the next routed block is filed to; it is set by headings and persists between blocks.
int32_t whichTabData = 0;
// When set, the next print_nl is skipped and the flag is cleared.
unsigned char noNewLine = 0;
// Last masked printer status; print_buffer drops lines while it holds an out-of-paper, offline or
// busy state.
int32_t error_status = 0;
// Nonzero makes print_buffer drop every line.
int16_t laser_display_flag = 0;

namespace {

constexpr int kStatusReady = 144;
constexpr int kStatusBusy = 16;
constexpr int kStatusOutOfPaper = 40;
constexpr int kStatusOffline = 48;
// printer_status is masked with this before it is compared with the states above.
constexpr int kStatusMask = 0xB9;
// A busy printer is polled every 100 ms, for at most this long.
constexpr auto kBusyWait = std::chrono::seconds(60);

// Values match whichTabData; PageNone files nothing.
enum Page { PageNone = 0, PageGeneral = 1, PageData = 2, PageQuality = 3, PageAdvanced = 4 };

void appendAllocLine(const char *line)
{
    // The file is opened and closed for each line; if it cannot be opened, the line is dropped.
    FILE *f = std::fopen("alloc.txt", "a");
    if (f == nullptr)
        return;
    std::fprintf(f, "%s\n", line);
    std::fclose(f);
}

bool statusStopsPrinting(int status)
{
    // Only these three states stop output; any other masked status lets printing go on.
    return status == kStatusOutOfPaper || status == kStatusOffline || status == kStatusBusy;
}

bool contains(const char *text, const char *heading)
{
    return std::strstr(text, heading) != nullptr;
}

bool containsAny(const char *text, const char *const *headings, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (contains(text, headings[i]))
            return true;
    return false;
}

const char *mil130Heading()
{
    // GrMil130m values 1, 2, 4 and 8 choose their headings; any other value, including 0, gives
    // the "130N" heading.
    switch (currentSystemSetup->GrMil130m()) {
    case 1: return "MIL-STD-130L Application";
    case 2: return "MIL-STD-130L-ch1 Application";
    case 4: return "MIL-STD-130M Application";
    case 8: return "MIL-STD-130M-ch1 Application";
    default: return "MIL-STD-130N Application";
    }
}

bool isDataHeading(const char *text)
{
    static const char *const headings[] = {"GS1 Data Format",  "C128(A) Encodation",      "C128(B) Encodation",
                                           "C128(C) Encodation", "HIBC Application Format", "Partial Match:"};
    // Headings are matched anywhere in the block, so a block that contains any of them counts.
    return containsAny(text, headings, sizeof headings / sizeof headings[0]) || contains(text, mil130Heading()) ||
           contains(text, "MIL-STD Application");
}

bool isUnfiledHeading(const char *text)
{
    static const char *const headings[] = {"Symbology:",
                                           "ASCII Values:",
                                           "Modulation Values",
                                           "Primary Component:",
                                           "Secondary Component:",
                                           "Aztec Compact Code Codewords:",
                                           "Aztec Code Codewords:",
                                           "Data Matrix Codewords:",
                                           "QR Codewords:",
                                           "uQR Codewords:",
                                           "Raw PDF Codewords:",
                                           "Raw uPDF Codewords:"};
    // These headings set PageNone, so each one and the blocks after it are not filed until another
    // heading is matched.
    return containsAny(text, headings, sizeof headings / sizeof headings[0]);
}

// A page that refused a block takes nothing more in this pass, so it never
// ends in line ends of lines it did not take.
bool pageFull[PageAdvanced + 1];

void fileTo(int page, const char *text)
{
    // A page number out of range, including PageNone, or a page already full files nothing.
    if (page <= PageNone || page > PageAdvanced || pageFull[page])
        return;
    int accepted = 0;
    switch (page) {
    case PageGeneral: accepted = AppendToPage(guiResults.genCharacteristic, GUI_GEN_CHARACTERISTIC_SIZE, text); break;
    case PageData: accepted = AppendToPage(guiResults.dataDetail, GUI_DATA_DETAIL_SIZE, text); break;
    case PageQuality: accepted = AppendToPage(guiResults.printQualityParam, GUI_PRINT_QUALITY_SIZE, text); break;
    default: accepted = AppendToPage(guiResults.advDetails, GUI_ADV_DETAILS_SIZE, text); break;
    }
    // E.g. once the data page refuses a long block, a later "\r\n" meant for it is dropped as
    // well.
    if (!accepted)
        pageFull[page] = true;
}

// Chooses the page by the heading in the block; returns false when the block
// itself is not filed.
bool routeByHeading(const char *text)
{
    // A data heading opens a new paragraph with a line end on the data page, and then the heading
    // itself is filed there.
    if (isDataHeading(text)) {
        fileTo(PageData, "\r\n");
        whichTabData = PageData;
        return true;
    }
    // These headings and "Print Quality Parameters:" switch the page but are not filed themselves.
    if (contains(text, "General Characteristics:") || contains(text, "Symbol Matrix Info:")) {
        whichTabData = PageGeneral;
        return false;
    }
    if (isUnfiledHeading(text)) {
        whichTabData = PageNone;
        return true;
    }
    if (contains(text, "Print Quality Parameters:")) {
        whichTabData = PageQuality;
        return false;
    }
    if (contains(text, "ANSI/ISO Parameter Avg Values:") || contains(text, "Results of each scan:")) {
        whichTabData = PageQuality;
        return true;
    }
    // print_ansi_report appends this heading to the quality page directly, so here it only
    // switches filing off, which also drops the grade line printed after it.
    if (contains(text, "Overall ANSI/ISO Grade")) {
        whichTabData = PageNone;
        return true;
    }
    if (contains(text, "AS9132 Quality Parameters:")) {
        fileTo(PageQuality, "\r\n");
        whichTabData = PageQuality;
        return true;
    }
    if (contains(text, "AIM USS Data Matrix(ISO/IEC 16022:2000)  Quality Parameters:")) {
        whichTabData = PageQuality;
        return true;
    }
    // Element headings switch to the advanced page; a block with no known heading is filed to the
    // current page.
    if (contains(text, "Element Width Summary") || contains(text, "Element Sizes"))
        whichTabData = PageAdvanced;
    return true;
}

// Reads the printer status, waiting out a busy printer for a while. Returns
// true when the line may be sent.
bool printerReady()
{
    error_status = printer_status() & kStatusMask;
    const auto deadline = std::chrono::steady_clock::now() + kBusyWait;
    // The wait is timed on the steady clock, so a printer that stays busy holds the caller for up
    // to a minute.
    while (error_status == kStatusBusy && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        error_status = printer_status() & kStatusMask;
    }
    // A stopping state is logged in hex to alloc.txt and handed to printer_error_handle, and the
    // line is not sent.
    if (!statusStopsPrinting(error_status))
        return true;
    char line[48];
    std::snprintf(line, sizeof line, "Printer status error:%x", static_cast<unsigned>(error_status));
    appendAllocLine(line);
    printer_error_handle(error_status);
    return false;
}

}  // namespace

int DosPrinter::Init(const char *, int)
{
    // Always reports success; print_buffer calls it before each line.
    return 1;
}

void DosPrinter::Done() {}

void DosPrinter::PrnPutRaw(const char *bytes, int len)
{
    // Raw bytes, printer control sequences included, go only to starPrinterFile, which is flushed
    // after each write. A null file or a length of 0 or less writes nothing.
    if (bytes != nullptr && starPrinterFile != nullptr && len > 0) {
        std::fwrite(bytes, 1, static_cast<size_t>(len), starPrinterFile);
        std::fflush(starPrinterFile);
    }
}

void DosPrinter::PrnPutBlock(const char *str, int len)
{
    if (str == nullptr)
        return;
    PrnPutRaw(str, len);
    const unsigned char first = static_cast<unsigned char>(str[0]);
    // A block that starts with a control byte other than CR or LF reaches only the raw file, not
    // the readable copies or the pages.
    if (first < 32 && first != '\r' && first != '\n')
        return;
    // The readable copies take the block up to its first NUL, never past len.
    const std::string text(str, len > 0 ? strnlen(str, static_cast<size_t>(len)) : 0);
    if (printerOutFile != nullptr) {
        std::fwrite(text.data(), 1, text.size(), printerOutFile);
        std::fflush(printerOutFile);
    }
    // A block that starts with CR or LF reaches the HTML report as "NewLine".
    htmlPrinterPrintString(first == '\r' || first == '\n' ? "NewLine" : text.c_str());
    // Line ends from print_nl are routed too, so each one lands on the page of the line before it.
    if (routeByHeading(text.c_str()))
        fileTo(whichTabData, text.c_str());
}

void reset_line_routing()
{
    whichTabData = PageNone;
    noNewLine = 0;
    for (bool &full : pageFull)
        full = false;
}

int printer_type()
{
    // The printer type comes from op_settings1, not from currentSystemSetup.
    return op_settings1.PrinterType();
}

void print_buffer(const char *text)
{
    if (text == nullptr || laser_display_flag != 0)
        return;
    if (MyPrinter == nullptr) {
        appendAllocLine("Printer memory NOT allocated");
        return;
    }
    if (statusStopsPrinting(error_status))
        return;
    // Page printers take the line through page_print_text_line and skip Init, the status wait and
    // the line end here.
    if (printer_type() == PRINTER_TYPE_PAGE) {
        page_print_text_line(text);
        return;
    }
    // Each line runs Init, the status wait, the block, the line end and Done, in that order; a
    // failed status check returns before Done.
    MyPrinter->Init("", 0);
    if (!printerReady())
        return;
    MyPrinter->PrnPutBlock(text, static_cast<int>(std::strlen(text)));
    print_nl();
    MyPrinter->Done();
}

void print_mem(const char *bytes, int length)
{
    if (MyPrinter == nullptr || bytes == nullptr)
        return;
    // A length of 0 means the bytes are NUL-terminated, and their strlen is used.
    MyPrinter->PrnPutBlock(bytes, length != 0 ? length : static_cast<int>(std::strlen(bytes)));
}

void print_raw(const char *bytes, int length)
{
    if (MyPrinter != nullptr)
        MyPrinter->PrnPutRaw(bytes, length);
}

void print_nl()
{
    if (noNewLine) {
        noNewLine = 0;
        return;
    }
    print_mem("\r\n", 2);
}

void alloc_printer_mem()
{
    // A second call keeps the existing printer object.
    if (MyPrinter != nullptr)
        return;
    MyPrinter = new (std::nothrow) DosPrinter;
    // On a failed allocation the printer stays null, and every later print_buffer logs to
    // alloc.txt.
    if (MyPrinter == nullptr)
        appendAllocLine("Printer mem NOT allocated!!");
}

void free_printer_mem()
{
    delete MyPrinter;
    // Resetting to null lets alloc_printer_mem create a new printer, and until then the output
    // calls do nothing.
    MyPrinter = nullptr;
}

void printer_emphasized_type(int on)
{
    const int type = printer_type();
    // Only ESC and receipt printers get the two-byte sequence; the HTML copy is set to bold for
    // every printer type.
    if (type == PRINTER_TYPE_ESC || type == PRINTER_TYPE_RECEIPT)
        print_mem(on ? "\x1b\x45" : "\x1b\x46", 2);
    htmlPrinterBold(on);
}

void printer_hilite(int on)
{
    const int type = printer_type();
    if (type == PRINTER_TYPE_ESC || type == PRINTER_TYPE_RECEIPT)
        print_mem(on ? "\x1b\x34" : "\x1b\x35", 2);
    htmlPrinterHilite(on);
}

void printer_double_width(int on)
{
    const int type = printer_type();
    // Only ESC and receipt printers get a sequence; the HTML report is not told about double
    // width.
    if (type == PRINTER_TYPE_ESC || type == PRINTER_TYPE_RECEIPT)
        print_mem(on ? "\x0e" : "\x14", 1);
}

void printer_double_height(int on)
{
    const int type = printer_type();
    // ESC and receipt printers use different sequences; the HTML copy gets double height for every
    // type.
    if (type == PRINTER_TYPE_ESC)
        print_mem(on ? "\x1b\x0e" : "\x1b\x14", 2);
    else if (type == PRINTER_TYPE_RECEIPT)
        print_mem(on ? "\x1b\x68\x01" : "\x1b\x68\x00", 3);
    htmlPrinterDoubleHeight(on);
}

void printer_pitch(int pitch)
{
    const int type = printer_type();
    if (type == PRINTER_TYPE_ESC) {
        // A pitch not listed sends nothing; receipt printers send one sequence for both 12 and 15.
        switch (pitch) {
        case 12: print_mem("\x1b\x4d", 2); break;
        case 14: print_mem("\x1b\x20\x31", 3); break;
        case 15: print_mem("\x1b\x50", 2); break;
        case 16: print_mem("\x1b\x3a", 2); break;
        default: break;
        }
    } else if (type == PRINTER_TYPE_RECEIPT) {
        switch (pitch) {
        case 12:
        case 15: print_mem("\x1b\x4d", 2); break;
        case 16: print_mem("\x1b\x50", 2); break;
        default: break;
        }
    }
}

void printer_line_spacing(int spacing)
{
    // Only spacing 0 on a receipt printer sends anything.
    if (spacing == 0 && printer_type() == PRINTER_TYPE_RECEIPT)
        print_mem("\x1b\x7a\x01", 3);
}

void printer_4mm()
{
    if (printer_type() == PRINTER_TYPE_ESC)
        print_mem("\x1b\x7a\x31", 3);
}

void printer_3mm()
{
    if (printer_type() == PRINTER_TYPE_ESC)
        print_mem("\x1b\x30", 2);
}

void printer_reset()
{
    const int type = printer_type();
    // Page printers are reset through page_printer_reset; types other than ESC and page get
    // nothing.
    if (type == PRINTER_TYPE_ESC)
        print_mem("\x1b\x40\x1e", 3);
    else if (type == PRINTER_TYPE_PAGE)
        page_printer_reset();
}

void advance_paper()
{
    static const char kNineLineEnds[] = "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n";
    static const char kSixLineEnds[] = "\r\n\r\n\r\n\r\n\r\n\r\n";
    const int type = printer_type();
    // Receipt printers get nine line ends before the same three-byte sequence that ESC printers
    // get. Page printers print and reset the page. Any other type gets six line ends; the lengths
    // 18 and 12 are two bytes per CR LF pair.
    if (type == PRINTER_TYPE_ESC) {
        print_mem("\x1b\x64\x03", 3);
    } else if (type == PRINTER_TYPE_RECEIPT) {
        print_mem(kNineLineEnds, 18);
        print_mem("\x1b\x64\x03", 3);
    } else if (type == PRINTER_TYPE_PAGE) {
        page_printer_print_page();
        page_printer_reset();
    } else {
        print_mem(kSixLineEnds, 12);
    }
}
