#pragma once

#include <cstdint>

// Small shared tools of the linear road: a least-squares line fit, sums of
// adjacent element widths, rounding divisions and percentages, unit
// conversions between mils and samples or pixels, report-column padding,
// byte and bit order reversal, and the percent-decode ring.

// Least-squares fit of y on x. The sums grow with every point; the means,
// slope and intercept are valid after linreg_compute.
struct LinReg {
    double sumXY;
    double sumX;
    double sumY;
    double sumXX;
    double count;
    double meanY;
    double meanX;
    double slope;
    double intercept;
};

LinReg *linreg_clear(LinReg *fit);
void linreg_addpoint(LinReg *fit, double x, double y);
// A vertical or one-point set gets slope 0 and intercept meanY.
void linreg_compute(LinReg *fit);

// Sums of adjacent element widths of the current scan.
constexpr int PAIRS_LEN = 512;
extern uint32_t pairs[PAIRS_LEN];
// pairs[i] = widths[i] + widths[i + 1] for i < n (n + 1 widths are read),
// at most PAIRS_LEN sums.
void pair_sum(const uint32_t *widths, int n);

// Rounding divisions; all give 0 for a zero divisor.
// (a + b/2) / b for a >= 0, (a - b/2) / b for a < 0.
int sint_div(int a, int b);
// a * 100 / b as a percentage rounded half away from zero.
int lint_div(int a, int b);
// (a + b/2) / b.
int rdiv(int a, int b);

// Mils to sample counts of the current scan line.
int mil_to_count(int mils);
// Mils to image pixels, rounded.
int ConvertMilsToPixs(float mils);
// Camera lines: mils x 520 / MilFactor, truncated (0 without a factor);
// scanner lines: the mils themselves.
int MilsToPixels(int mils);

// Marks a value in a character-information line: walking back from the end
// over at most n characters, the first blank met after a non-blank becomes c.
char *precede(char *text, char c, int n);
// Copies source to destination (when they differ) and pads it with blanks to
// width characters; destination must hold width + 1 bytes when source is
// shorter than width.
char *pad_space(const char *source, int width, char *destination);
// Moves the non-blank characters of text (at most its first 39) to its front
// and blanks the rest of that length.
char *unpack_space(char *text);
// The clock's date (kind 1, "%m-%d-%Y"), time (2, "%H:%M:%S") or both
// (3, "%a %d-%b-%Y %I:%M:%S%p") into buffer (40 bytes), or into an internal
// one when buffer is null; other kinds leave the buffer as it is.
char *time_string(char *buffer, int kind);
// The legacy time printout: prints nothing and returns p.
void *print_time_values(void *p);

// Reverses n bytes in place.
void reverse_data(unsigned char *buffer, int n);
// Entry i holds i with its eight bits in reverse order; filled at start-up.
extern unsigned char reverse_byte[256];
void setup_reverse_byte();

// Percent-decode ring: entries 0..99 the outcomes (0 or 1) of the last 100
// scans, entry 100 the number of 1s among them, entry 101 the next slot.
constexpr int PD_RING_SCANS = 100;
constexpr int PD_RING_COUNT = 100;
constexpr int PD_RING_NEXT = 101;
int32_t *init_pd(int32_t *ring);
void add_pd_scan(int32_t *ring, int decoded);
int show_pd(const int32_t *ring);
// Ends the use of a ring; a null ring is ignored.
void done_pd(int32_t *ring);
