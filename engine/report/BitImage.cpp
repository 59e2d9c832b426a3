/*
 * Rasterizes a picture into a one-bit frame in the shared scratch memory and sends it to the
 * printer as banded escape sequences. frame_set must come first: it sizes and clears the frame.
 * frame_logical and frame_origin set the scaling and offset that image_bit applies to each point,
 * and frame_print then sends the whole bands. Receipt printers get 8-row ESC K bands translated
 * into column bytes, while the others get 24-row ESC k bands of row bytes. All band data passes
 * through bandBlock, where each 0x1A byte is replaced before sending.
 */
#include "engine/report/BitImage.h"

#include "engine/report/OutputSink.h"
#include "engine/report/ScratchMemory.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Frames wider than this many dots are refused.
constexpr int kMaxWidth = 600;
constexpr int kMaxRows = 32768;
// Row budget of an ESC k frame before rounding to whole bands.
constexpr int kEscKDotBudget = 524288;
constexpr int kEscKBand = 24;
constexpr int kEscCapitalKBand = 8;
// Receipt frames taller than 500 rows are fixed at 504 rows, which is 63 whole 8-row bands.
constexpr int kReceiptMaxRows = 500;
constexpr int kReceiptRows = 504;

// buffer holds rows x width bits row by row, with the leftmost dot in each byte's most significant
// bit, and width is a multiple of 8 after frame_set. When logicalX and logicalY are both non-zero,
// image_bit maps those coordinate ranges onto rows and width.
struct Frame {
    unsigned originX;
    unsigned originY;
    int rows;
    int width;
    unsigned logicalX;
    unsigned logicalY;
    unsigned char *buffer;
    int size;
};

// The only frame. Its buffer is always the scratch memory, so slices handed out by init_stat_mem
// share the same bytes.
Frame plot = {0, 0, 0, 0, 0, 0, big_mem_mem, 0};

int roundUp(int value, int step)
{
    // Example: roundUp(21, 8) is 24.
    return (value + step - 1) / step * step;
}

void markDot(unsigned row, unsigned column, int mode)
{
    // Out-of-range dots are dropped, and the unsigned compare also drops a row or column that
    // wrapped below zero. For example, row 2, column 13 and width 16 give byte 5 and bit 0x04.
    if (row >= static_cast<unsigned>(plot.rows) || column >= static_cast<unsigned>(plot.width))
        return;
    unsigned char &byte = plot.buffer[row * static_cast<unsigned>(plot.width) / 8 + column / 8];
    const unsigned char bit = static_cast<unsigned char>(0x80u >> (column % 8));
    // Mode 0 clears the bit, 1 sets it and 2 toggles it; any other mode leaves it unchanged.
    switch (mode) {
    case 0: byte = static_cast<unsigned char>(byte & ~bit); break;
    case 1: byte = static_cast<unsigned char>(byte | bit); break;
    case 2: byte = static_cast<unsigned char>(byte ^ bit); break;
    default: break;
    }
}

// Data bytes of a band after its escape header, in one block so the picture
// never reaches the text copies of the report.
unsigned char bandBlock[4 + kEscKBand * kMaxWidth / 8];

int appendData(int at, const unsigned char *bytes, int length)
{
    // Copies bytes starting at offset at, replacing 0x1A with 0x3A. The return value is the end
    // offset, which is the full block length.
    for (int i = 0; i < length; ++i)
        bandBlock[at + i] = bytes[i] == 0x1A ? 0x3A : bytes[i];
    return at + length;
}

void sendBlock(int length)
{
    print_mem(reinterpret_cast<const char *>(bandBlock), length);
}

}  // namespace

int frame_set(int rows, int width)
{
    // Returns 0 unless width is 1-600 and rows is 0-32767; width is then rounded up to a multiple
    // of 8.
    if (width <= 0 || width > kMaxWidth || rows < 0 || rows >= kMaxRows)
        return 0;
    width = roundUp(width, 8);
    if (printer_type() == PRINTER_TYPE_RECEIPT) {
        rows = rows > kReceiptMaxRows ? kReceiptRows : roundUp(rows, kEscCapitalKBand);
    } else {
        // Example for a non-receipt frame of width 600: the limit is 524288 / 600 - 24 = 849, so
        // 1000 rows become 849 and round up to 864. That is then reduced 24 at a time while it
        // exceeds BIG_MEM_SIZE.
        const int limit = kEscKDotBudget / width - kEscKBand;
        rows = roundUp(rows < limit ? rows : limit, kEscKBand);
        // Whole bands that still fit the scratch area.
        while (rows * (width / 8) > BIG_MEM_SIZE)
            rows -= kEscKBand;
    }
    plot.rows = rows;
    plot.width = width;
    plot.buffer = big_mem_mem;
    plot.size = rows * width / 8;
    std::memset(plot.buffer, 0, static_cast<size_t>(plot.size));
    return 1;
}

void frame_logical(unsigned xSize, unsigned ySize)
{
    plot.logicalX = xSize;
    plot.logicalY = ySize;
}

void frame_origin(unsigned x, unsigned y)
{
    plot.originX = x;
    plot.originY = y;
}

void image_bit(unsigned x, unsigned y, int mode, int pen, int extra)
{
    unsigned row = x - plot.originX;
    unsigned column = y - plot.originY;
    if (plot.logicalX != 0 && plot.logicalY != 0) {
        // 64-bit products keep the scaling from overflowing. For example, logicalX 1000 with 500
        // rows puts x 300 on row 150.
        row = static_cast<unsigned>(uint64_t{row} * static_cast<unsigned>(plot.rows) / plot.logicalX);
        column = static_cast<unsigned>(uint64_t{column} * static_cast<unsigned>(plot.width) / plot.logicalY);
    }
    markDot(row, column, mode);
    // pen widens a dot vertically (1 adds the row above, 2 also the row below). extra widens it
    // horizontally (1 adds the column to the right, 2 also the column to the left).
    if (pen >= 1)
        markDot(row - 1, column, mode);
    if (pen == 2)
        markDot(row + 1, column, mode);
    if (extra >= 1)
        markDot(row, column + 1, mode);
    if (extra == 2)
        markDot(row, column - 1, mode);
}

// Turns eight bit rows into one byte per column, with the top row in the most significant bit.
// This is the column layout of the receipt bands.
void translate_bit_image(unsigned char *out, const unsigned char *in, int bytesPerRow, int width)
{
    for (int column = 0; column < width; ++column) {
        unsigned char value = 0;
        const unsigned char bit = static_cast<unsigned char>(0x80u >> (column % 8));
        for (int r = 0; r < 8; ++r)
            if (in[r * bytesPerRow + column / 8] & bit)
                value = static_cast<unsigned char>(value | (0x80u >> r));
        out[column] = value;
    }
}

void frame_print()
{
    const int bytesPerRow = plot.width / 8;
    if (printer_type() == PRINTER_TYPE_RECEIPT) {
        unsigned char columns[kMaxWidth];
        // Only whole bands are sent; the rounding in frame_set makes the row count a multiple of
        // the band.
        for (int band = 0; band + kEscCapitalKBand <= plot.rows; band += kEscCapitalKBand) {
            bandBlock[0] = 0x1B;
            bandBlock[1] = 0x4B;
            bandBlock[2] = static_cast<unsigned char>(plot.width);
            bandBlock[3] = 0;
            translate_bit_image(columns, plot.buffer + band * bytesPerRow, bytesPerRow, plot.width);
            sendBlock(appendData(4, columns, plot.width));
            print_mem("\x1b\x4a\x08", 3);
        }
        // Line spacing is reset after the last receipt band.
        printer_line_spacing(0);
        return;
    }
    // Byte 2 of the header carries the bytes per row, and each band is 24 rows of row bytes.
    for (int band = 0; band + kEscKBand <= plot.rows; band += kEscKBand) {
        bandBlock[0] = 0x1B;
        bandBlock[1] = 0x6B;
        bandBlock[2] = static_cast<unsigned char>(bytesPerRow);
        bandBlock[3] = 0;
        sendBlock(appendData(4, plot.buffer + band * bytesPerRow, kEscKBand * bytesPerRow));
        print_mem("\x1b\x30\x0a", 3);
    }
    print_mem("\x1b\x7a\x31", 3);
    print_mem("\n", 1);
}

// There is nothing to release, because the frame lives in the scratch memory.
void frame_free() {}

void print_hmem(const unsigned char *bytes, int length)
{
    // Sent in pieces through the band buffer; the 0x1A byte would end a
    // transfer on the legacy printers. Picture bytes are printer data only:
    // a piece must never reach the readable copies by the byte it starts with.
    constexpr int kPiece = static_cast<int>(sizeof bandBlock);
    // Data is sent in pieces no larger than bandBlock, each one copied through appendData so that
    // 0x1A is replaced.
    for (int at = 0; at < length; at += kPiece) {
        const int piece = length - at < kPiece ? length - at : kPiece;
        print_raw(reinterpret_cast<const char *>(bandBlock), appendData(0, bytes + at, piece));
    }
}

int printer_supports_srp()
{
    const int type = printer_type();
    // Returns 1 for ESC and receipt printer types, otherwise 0.
    return type == PRINTER_TYPE_ESC || type == PRINTER_TYPE_RECEIPT ? 1 : 0;
}

int frame_rows()
{
    return plot.rows;
}

int frame_width()
{
    return plot.width;
}

const unsigned char *frame_buffer()
{
    return plot.buffer;
}

void frame_test()
{
    constexpr int kRows = 1000;
    // Test picture: 1000 rows by 256 dots, with a sine curve over columns 0-200 and a slope at
    // column i/4. A receipt printer gets 504 rows, so later points are dropped.
    if (frame_set(kRows, 256) == 0)
        return;
    for (int i = 0; i < kRows; ++i) {
        image_bit(unsigned(i), unsigned((std::sin(i * 3.14 / 100) + 1) * 100), 1, 0, 0);
        image_bit(unsigned(i), unsigned(i / 4), 1, 0, 0);
    }
    frame_print();
    frame_free();
}

int init_stat_mem(unsigned char **pointers, int size, int count)
{
    // Hands out count pointers to consecutive size-byte slices of the scratch memory. Returns 0
    // when an argument is negative or the total exceeds BIG_MEM_SIZE.
    if (size < 0 || count < 0 || static_cast<long long>(count) * size > BIG_MEM_SIZE)
        return 0;
    for (int i = 0; i < count; ++i)
        pointers[i] = big_mem_mem + static_cast<long long>(i) * size;
    return 1;
}
