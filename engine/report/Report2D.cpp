#include "engine/report/Report2D.h"

#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/RemoteInfo.h"
#include "QuilmarkCore/Settings.h"
#include "engine/aztec/AztecDriver.h"
#include "engine/aztec/AztecReportServices.h"
#include "engine/datamatrix/DmxReportServices.h"
#include "engine/datamatrix/DmxResults.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/linear/Accumulator.h"
#include "engine/qr/QrReportServices.h"
#include "engine/report/BitImage.h"
#include "engine/report/ByteNames.h"
#include "engine/report/LineFormat.h"
#include "engine/report/OutputSink.h"
#include "engine/report/ReportText.h"
#include "engine/stacked/StackedReportServices.h"

#include <cctype>
#include <cstdio>
#include <cstring>

int pix_per_module = 10;

namespace {

constexpr int kIndicatorTextSize = 12;
constexpr int kQrTextLimit = 199;
constexpr int kDisplayLineLimit = 21;

// Position of the codeword listing, kept between calls.
int listRow = 0;
int listColumn = 0;

int codewordsPerLine()
{
    const int type = printer_type();
    return type == PRINTER_TYPE_RECEIPT || type == PRINTER_TYPE_PAGE ? 7 : 9;
}

// Mark beside a codeword: erased, corrected, or blank.
char codewordMark(int row, int column, int width)
{
    const bool indicatorColumn = p_detected && (column == 0 || column == width - 1);
    if (indicatorColumn || errindexes == nullptr)
        return ' ';
    const int m = row * width + column;
    const int position = p_detected ? m - 2 * row - 2 : m;
    for (int i = 0; i < num_erasures + num_errors; ++i) {
        if (errindexes[i] != position)
            continue;
        if (i < num_erasures)
            return print_flag ? printer_erase_char : '#';
        if (print_flag)
            return printer_err_char;
        return send_flag || xmlReport ? '*' : ' ';
    }
    return ' ';
}

bool isCodeword128Fnc1(unsigned char b, int position, const unsigned char *flags)
{
    if (d_decoded != nullptr)
        return b == 232 && function_flag(flags, position);
    return b == 129 && qm.current_accum != nullptr && qm.current_accum->symbology == 6;
}

}  // namespace

int print_subscript_letter_param(int number, const char *subscript, const char *label, int grade)
{
    std::snprintf(display_string, DISPLAY_STRING_SIZE, "%d%s.%s             ", number, subscript, label);
    display_string[11] = display_string[12] = display_string[13] = ' ';
    const int threshold = letter_line_threshold(label, currentSystemSetup->PassGrade());
    display_string[15] = grade_letter(grade);
    if (send_flag) {
        display_string[16] = '\0';
        return 1;
    }
    display_string[16] = ' ';
    display_string[17] = ' ';
    display_string[18] = grade >= threshold ? PASS_MARK : 'X';
    display_string[19] = '\0';
    return 4;
}

void print_subscript_param(char *buffer, const char *label, const char *subscript, int number, int value,
                           char letter, char pass_letter, int at)
{
    char line[DISPLAY_STRING_SIZE];
    param_line_head(line, number, subscript, label, value, at, true);
    const int mark = param_mark(letter, pass_letter);
    if (mark != 0)
        appendf(line, "  %c  %c", letter, mark);
    else
        appendf(line, "  %c", letter);
    if (send_flag && std::strlen(line) > 16)
        line[16] = '\0';
    std::memcpy(buffer, line, std::strlen(line) + 1);
}

const char *GetDPMLighting(int code, const char *fallback)
{
    switch (code) {
    case 1: return "30Q";
    case 2:
    case 3: return "30T";
    case 4:
    case 5:
    case 6:
    case 7: return "30S";
    case 9: return "D";
    case 15: return isDPMCamera != 0 ? "30Q" : "45Q";
    case 128: return isDPMCamera == 3 ? "45Q" : fallback;
    default: return currentSystemSetup->NewGrade() != 0 ? "45Q" : "45";
    }
}

char *codeword_text_lines(int more, int indicators, char *left_text, char *right_text)
{
    if (more == 0) {
        listRow = 0;
        listColumn = 0;
    }
    if (codewords == nullptr || numrows <= 0)
        return nullptr;
    if (listRow >= numrows) {
        if (!print_flag && !send_flag && listRow == numrows) {
            ++listRow;
            std::snprintf(display_string, DISPLAY_STRING_SIZE, "#=ND, %c=ERR", '*');
            return display_string;
        }
        return nullptr;
    }
    if (send_flag)
        display_string[0] = '\0';
    else if (listColumn > 0)
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "   ");
    else
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "%2d.", listRow + 1);
    if (indicators) {
        if (left_text != nullptr)
            std::snprintf(left_text, kIndicatorTextSize, "%d", GetLeftIndicatorValue(listRow));
        if (right_text != nullptr && !IsPDFTruncated())
            std::snprintf(right_text, kIndicatorTextSize, "%d", GetRightIndicatorValue(listRow));
    }
    const int width = numcols + (p_detected ? 2 : 0);
    const int perLine = print_flag ? codewordsPerLine() : width;
    int column = listColumn;
    for (int n = 0; column < width && n < perLine; ++column, ++n) {
        const long value = codewords[listRow * width + column];
        const char mark = codewordMark(listRow, column, width);
        if (xmlReport)
            appendf(display_string, " %c%ld", mark, value);
        else if (print_flag)
            appendf(display_string, " %c%03ld", mark, value);
        else
            appendf(display_string, "%c%3ld", mark, value);
        if (send_flag)
            appendf(display_string, ";");
    }
    if (column >= width) {
        ++listRow;
        listColumn = 0;
    } else {
        listColumn = column;
    }
    if (display_flag && std::strlen(display_string) > kDisplayLineLimit)
        display_string[kDisplayLineLimit] = '\0';
    return display_string;
}

int FormatStringToDisplay(char *buffer, const char *data, int buffer_len, int data_len)
{
    if (buffer == nullptr || data == nullptr)
        return 0;
    const int capacity = buffer_len < 0 ? static_cast<int>(std::strlen(buffer)) + 1 : buffer_len;
    const int length = data_len < 0 ? static_cast<int>(std::strlen(data)) : data_len;
    if (capacity <= 0)
        return 0;
    const unsigned char *flags = dm_outFlags();
    int written = 0;
    auto put = [&](const char *text, int n) {
        for (int k = 0; k < n && written < capacity - 1; ++k)
            buffer[written++] = text[k];
    };
    for (int i = 0; i < length && written < capacity - 1; ++i) {
        const unsigned char b = static_cast<unsigned char>(data[i]);
        if (b < 128 && std::isprint(b)) {
            buffer[written++] = static_cast<char>(b);
            continue;
        }
        char name[BYTE_NAME_SIZE];
        const int n = isCodeword128Fnc1(b, i, flags) ? std::snprintf(name, sizeof name, "<F1>")
                                                      : plain_byte_name(name, b);
        put(name, n);
    }
    buffer[written] = '\0';
    return written;
}

char *FormatQRString()
{
    const char *message = GetQRMessage();
    const int length = GetQRMessageLength();
    int written = 0;
    for (int i = 0; message != nullptr && i < length && written < kQrTextLimit; ++i)
        if (message[i] != '\0')
            display_string[written++] = message[i];
    display_string[written] = '\0';
    return display_string;
}

void paint_module(int a, int b)
{
    const int p = pix_per_module;
    for (int x = b * p; x < (b + 1) * p; ++x)
        for (int y = a * p; y < (a + 1) * p; ++y)
            image_bit(static_cast<unsigned>(x), static_cast<unsigned>(y), 1, 0, 0);
}

void paint_x_module(int a, int b)
{
    const int p = pix_per_module;
    if (p <= 2)
        return;
    for (int k = 0; k < p - 2; ++k)
        image_bit(static_cast<unsigned>((b + 1) * p + 1 + k), static_cast<unsigned>(a * p - 1 - k), 2, 2, 2);
}

void print_dmx_symbol()
{
    const bool aztec = az_decoded != nullptr;
    const int columns = aztec ? AztecSize() : dmx_total_symbol_cols(0);
    const int rows = aztec ? AztecSize() : dmx_total_symbol_rows(0);
    pix_per_module = printer_type() == PRINTER_TYPE_RECEIPT ? 4 : 10;
    if (columns > MAX_PRINTED_MODULES || rows > MAX_PRINTED_MODULES) {
        print_buffer("Symbol image too large to print");
        return;
    }
    if (!printer_supports_srp())
        return;
    const int frameRows = (rows + 4) * pix_per_module;
    const int frameWidth = (columns + 4) * pix_per_module;
    frame_origin(0, 0);
    frame_logical(static_cast<unsigned>(frameRows), static_cast<unsigned>(frameWidth));
    if (!frame_set(frameRows, frameWidth))
        return;
    const int inverted = dmx_inverted();
    if (aztec) {
        const int half = columns / 2;
        for (int i = -half; i <= half; ++i)
            for (int j = -half; j <= half; ++j)
                if (dmx_new_color_of_module(i, j) != inverted)
                    paint_module(half + i + 2, half + j + 2);
    } else {
        for (int i = -1; i <= columns; ++i) {
            for (int j = -1; j <= rows; ++j) {
                if (dmx_new_color_of_module(i, j) != inverted)
                    paint_module(i + 2, j + 2);
                if (dmx_module_error(i, j))
                    paint_x_module(i + 2, j + 2);
            }
        }
    }
    frame_print();
    frame_free();
}
