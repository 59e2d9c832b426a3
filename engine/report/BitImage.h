#pragma once

// Pictures for the receipt printer: a one-bit frame (bit 7 of each byte the
// leftmost dot) drawn in the shared scratch area and sent as bit-image escape
// sequences (ESC K bands of 8 rows for printer type 2, ESC k bands of 24 rows
// otherwise).

// Prepares an empty frame; 1, or 0 when width is 0 or above 600 or rows is
// 32,768 or more. The frame is cut to the scratch area.
int frame_set(int rows, int width);
// Plotted points are scaled from this logical size when both are non-zero.
void frame_logical(unsigned xSize, unsigned ySize);
// Subtracted from plotted points.
void frame_origin(unsigned x, unsigned y);
// Marks dots at row x, column y: mode 0 clears, 1 sets, 2 inverts; pen 1 adds
// the row above, pen 2 the rows above and below; extra 1 adds the column to the
// right, extra 2 the columns on both sides. Dots outside the frame are ignored.
void image_bit(unsigned x, unsigned y, int mode, int pen, int extra);
// Sends the frame to the printer.
void frame_print();
// Frames always live in the scratch area: nothing to release.
void frame_free();
// The printer's test picture: a 1,000 x 256 frame holding a sine curve and a
// diagonal, printed and freed.
void frame_test();
// Points count pointers at consecutive size-byte slices of the scratch area;
// 0 (and no pointer set) when they would not fit, else 1.
int init_stat_mem(unsigned char **pointers, int size, int count);
// Turns 8 frame rows into width column bytes (bit 7 the top row).
void translate_bit_image(unsigned char *out, const unsigned char *in, int bytesPerRow, int width);
// Sends raw bytes with every 0x1A replaced by 0x3A.
void print_hmem(const unsigned char *bytes, int length);
// 1 when the printer type takes pictures (types 0 and 2).
int printer_supports_srp();

// Frame geometry, for the drawing code and tests.
int frame_rows();
int frame_width();
const unsigned char *frame_buffer();
