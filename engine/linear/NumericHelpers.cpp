/*
 * Shared numeric and text tools of the linear road. A LinReg fit must be cleared, then fed points,
 * then solved by linreg_compute. The mil conversions read the current settings and branch on
 * camera versus scanner lines. pairs and reverse_byte are global tables, filled by pair_sum and
 * setup_reverse_byte. The percent-decode ring keeps its running count and next slot in its own
 * last two entries.
 */
#include "engine/linear/NumericHelpers.h"

#include <cctype>
#include <climits>
#include <cstring>

#include "QuilmarkCore/Settings.h"
#include "engine/device/Clock.h"
#include "engine/linear/ScanLineCreator.h"
#include "engine/linear/ScanMemory.h"

uint32_t pairs[PAIRS_LEN];
unsigned char reverse_byte[256];

LinReg *linreg_clear(LinReg *fit)
{
    *fit = LinReg{};
    return fit;
}

void linreg_addpoint(LinReg *fit, double x, double y)
{
    fit->sumXY += x * y;
    fit->sumX += x;
    fit->sumY += y;
    fit->sumXX += x * x;
    fit->count += 1.0;
}

void linreg_compute(LinReg *fit)
{
    const double n = fit->count;
    const double numerator = n * fit->sumXY - fit->sumX * fit->sumY;
    const double denominator = n * fit->sumXX - fit->sumX * fit->sumX;
    // Example: points (1,2), (2,4), (3,6) give a numerator of 3*28 - 6*12 = 12 and a denominator
    // of 3*14 - 36 = 6, so the slope is 2 and the intercept is 4 - 2*2 = 0.
    fit->slope = (numerator == 0.0 || denominator == 0.0) ? 0.0 : numerator / denominator;

    if (n == 0.0) {
        fit->meanX = 0.0;
        fit->meanY = 0.0;
    } else {
        fit->meanX = fit->sumX == 0.0 ? 0.0 : fit->sumX / n;
        fit->meanY = fit->sumY == 0.0 ? 0.0 : fit->sumY / n;
    }
    fit->intercept = fit->meanY - fit->meanX * fit->slope;
}

void pair_sum(const uint32_t *widths, int n)
{
    // The clamp bounds only the writes into pairs; the reads still reach widths[n].
    if (n > PAIRS_LEN)
        n = PAIRS_LEN;
    for (int i = 0; i < n; ++i)
        pairs[i] = widths[i] + widths[i + 1];
}

int sint_div(int a, int b)
{
    if (b == 0)
        return 0;
    // Integer division truncates towards zero, so the half is added away from zero: (7, 2) gives 4
    // and (-7, 2) gives -4.
    return a >= 0 ? (a + b / 2) / b : (a - b / 2) / b;
}

int lint_div(int a, int b)
{
    if (b == 0)
        return 0;
    // 100a would come near the 32-bit limit: divide b by 100 instead, as the
    // grade figures always have; with b below 100 take the wide product.
    if (a > 16777214) {
        const int hundredth = b / 100;
        if (hundredth != 0)
            return (a + hundredth / 2) / hundredth;
        const int64_t wide = (int64_t(a) * 100 + b / 2) / b;
        return wide > INT_MAX ? INT_MAX : wide < INT_MIN ? INT_MIN : int(wide);
    }
    const int64_t scaled = int64_t(a) * 100;
    const int64_t half = b / 2;
    // Example: lint_div(2, 3) gives (200 + 1) / 3 = 67.
    return int(scaled >= 0 ? (scaled + half) / b : (scaled - half) / b);
}

int rdiv(int a, int b)
{
    // There is no sign handling, so (-7, 2) gives -3 where sint_div gives -4.
    return b == 0 ? 0 : (a + b / 2) / b;
}

int mil_to_count(int mils)
{
    const Settings *s = currentSystemSetup;
    if (s->Camera() != 0)
        return lint_div(mils * 832, int(s->MilFactor()) * 10);
    int factor = show_this_scan_dir() != 0 ? int(s->MilFactor())
                                           : int(s->RevMilFactor());
    // A zero factor makes one count per mil.
    if (factor == 0)
        factor = 52;
    // Example: factor 104 and 10 mils give (1040 + 26) / 52 = 20.
    return (factor * mils + 26) / 52;
}

int ConvertMilsToPixs(float mils)
{
    const Settings *s = currentSystemSetup;
    if (s->Camera() != 0) {
        const double milsPerSample = GetMilsPerSample();
        if (milsPerSample <= 0.0)
            return 0;
        return int(mils / milsPerSample + 0.5);
    }
    double divisor = 915.0;
    if (s->PixelMil() != 0) {
        const unsigned milFactor = s->MilFactor();
        divisor = milFactor == 0 ? 17.7 : double(milFactor);
    }
    // Example: PixelMil set, MilFactor 52 and 10 mils give 520 * 10 / 52 = 100 pixels.
    return int(520.0 * mils / divisor + 0.5);
}

int MilsToPixels(int mils)
{
    const Settings *s = currentSystemSetup;
    if (s->Camera() == 0)
        return mils;
    const int factor = int(s->MilFactor());
    return factor == 0 ? 0 : mils * 520 / factor;
}

char *precede(char *text, char c, int n)
{
    const int length = int(std::strlen(text));
    // At most length - 1 characters are walked, so text[0] is never replaced; an empty text is
    // left as it is.
    int steps = n < length - 1 ? n : length - 1;
    bool seenNonBlank = false;
    for (int i = length - 1; steps > 0; --i, --steps) {
        if (text[i] != ' ') {
            seenNonBlank = true;
        } else if (seenNonBlank) {
            text[i] = c;
            break;
        }
    }
    return text;
}

char *pad_space(const char *source, int width, char *destination)
{
    const int length = int(std::strlen(source));
    // memmove allows the two strings to overlap; a source longer than width is copied whole and
    // not cut.
    if (destination != source)
        std::memmove(destination, source, size_t(length) + 1);
    if (length < width) {
        std::memset(destination + length, ' ', size_t(width - length));
        destination[width] = '\0';
    }
    return destination;
}

char *unpack_space(char *text)
{
    const size_t length = strnlen(text, 39);
    size_t kept = 0;
    for (size_t i = 0; i < length; ++i)
        if (!std::isspace(static_cast<unsigned char>(text[i])))
            text[kept++] = text[i];
    // The blanks refill the same length, so the terminator and any characters past the 39th stay
    // where they were.
    std::memset(text + kept, ' ', length - kept);
    return text;
}

char *time_string(char *buffer, int kind)
{
    static char own[40];
    static const char *const kFormats[] = {"%m-%d-%Y", "%H:%M:%S", "%a %d-%b-%Y %I:%M:%S%p"};
    // Calls with a null buffer share one static buffer, and each such call overwrites the last
    // result.
    char *out = buffer != nullptr ? buffer : own;
    if (kind < 1 || kind > 3)
        return out;
    // At most sizeof own (40) bytes are written, so a caller's buffer must hold that many.
    std::strftime(out, sizeof own, kFormats[kind - 1], rtc_time());
    return out;
}

void *print_time_values(void *p)
{
    return p;
}

void reverse_data(unsigned char *buffer, int n)
{
    for (int i = 0, j = n - 1; i < j; ++i, --j) {
        const unsigned char t = buffer[i];
        buffer[i] = buffer[j];
        buffer[j] = t;
    }
}

void setup_reverse_byte()
{
    for (int i = 0; i < 256; ++i) {
        unsigned v = 0;
        for (int bit = 0; bit < 8; ++bit)
            if (i & (1 << bit))
                v |= 0x80u >> bit;
        reverse_byte[i] = static_cast<unsigned char>(v);
    }
}

int32_t *init_pd(int32_t *ring)
{
    if (ring != nullptr)
        std::memset(ring, 0, sizeof(int32_t) * (PD_RING_NEXT + 1));
    return ring;
}

void add_pd_scan(int32_t *ring, int decoded)
{
    if (ring == nullptr)
        return;
    int slot = ring[PD_RING_NEXT];
    // A slot out of range, such as one read from an uncleared ring, restarts at 0.
    if (slot < 0 || slot >= PD_RING_SCANS)
        slot = 0;
    const int32_t value = decoded ? 1 : 0;
    // The count is kept incrementally: a 0 replacing a 1 lowers it by one. After 100 scans, each
    // new outcome pushes out the oldest.
    ring[PD_RING_COUNT] += value - ring[slot];
    ring[slot] = value;
    ring[PD_RING_NEXT] = slot + 1 >= PD_RING_SCANS ? 0 : slot + 1;
}

int show_pd(const int32_t *ring)
{
    return ring == nullptr ? 0 : ring[PD_RING_COUNT];
}

// The only ring is the engine record's own, which the heap never gave: it
// is given back emptied rather than freed.
void done_pd(int32_t *ring)
{
    init_pd(ring);
}
