/*
 * Decodes GS1 general-purpose bit fields into text through a Reader over a bit buffer of 16-bit
 * words. Each mode function reads one character or latch at the reader's position and returns the
 * mode to go on in. run_modes repeats these steps until too few bits are left for a whole code.
 * dcdCCBits first reads a composite component's method bits and, for methods 2 and 3, an opening
 * that writes fixed text and picks the starting mode. Each character written also sets its slot in
 * gs1_fnc1_marks, and DataBar X-dimension and minimum-height checks sit alongside.
 */
#include "engine/linear/Gs1BitFields.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "engine/linear/Accumulator.h"
#include "engine/linear/DataBar.h"
#include "engine/linear/DataBarExpanded.h"
#include "engine/linear/LinearReportServices.h"
#include "engine/linear/SymbologyTable.h"
#include "engine/linear/TraditionalMeasures.h"
#include "engine/stacked/DataBarFlows.h"

// One slot per text position, counted from the decode's offset; put sets it with each character it
// writes.
unsigned char gs1_fnc1_marks[GS1_TEXT_LEN];
uint16_t u_chars = 0;
char u2d_compression_mode = 0;

namespace {

constexpr int kError = 0;
constexpr int kNumeric = 1;
constexpr int kAlphanumeric = 2;
constexpr int kIso646 = 3;
constexpr int kAlphabetic = 4;
constexpr int kEnd = 5;
constexpr unsigned char kFnc1 = 129;

// Indexed by the AI 90 opening's next two bits: a leading 0 (only one bit used) is alphanumeric,
// 10 numeric and 11 alphabetic.
constexpr int modeTbl[4] = {kAlphanumeric, kAlphanumeric, kNumeric, kAlphabetic};
constexpr char alphaTbl[] = "BDHIJKLNPQRSTVWZ";
constexpr char kAlnumPunct[] = "*,-./^";
// Indexed by the 8-bit value minus 232, as kAlnumPunct is by the 6-bit value minus 58; in both
// tables '^' returns to numeric.
constexpr char kIsoPunct[] = "!\"%&'()*+,-./:;<=>?_ ^";

// The decode in progress: the bits still to read and the text written.
struct Reader {
    const uint16_t *buffer;
    int pos;
    int end;
    char *out;
    // Text goes from out[0] and len counts it; offset is added to len for the marks, for the text
    // limit and for u_chars.
    int len;
    int offset;
    bool overflow;
    // An FNC1 read in alphanumeric or ISO/IEC 646 mode latches to numeric.
    bool fnc1Latches;

    int left() const { return end - pos; }
    // Bits past the field's end read as 0: a character is then known by its
    // leading bits, and one longer than the bits left is none.
    uint32_t peek(int n) const
    {
        const int inside = n < left() ? n : left();
        // Example: n 5 with only the 3 bits 101 left reads 10100, which is 20.
        return inside <= 0 ? 0 : getBits(buffer, pos, inside) << (n - inside);
    }
    uint32_t take(int n)
    {
        const uint32_t v = peek(n);
        pos += n;
        return v;
    }
    void put(unsigned char c, bool fnc1 = false)
    {
        if (offset + len >= GS1_TEXT_LEN - 1) {
            overflow = true;
            return;
        }
        out[len] = static_cast<char>(c);
        gs1_fnc1_marks[offset + len] = fnc1 ? 1 : 0;
        ++len;
    }
    void text(const char *s)
    {
        while (*s != '\0')
            put(static_cast<unsigned char>(*s++));
    }
    bool marked(int k) const { return k >= 0 && k < len && gs1_fnc1_marks[offset + k] != 0; }
};

// The field's last bits: a final digit in 4 bits (digit + 1) where 4 to 6
// bits are left, else the start of the padding (0000, then 00100 repeated)
// or nothing.
int procNumeric(Reader &r)
{
    const int left = r.left();
    if (left <= 3)
        return kEnd;
    if (left <= 6) {
        // A 4-bit value 1 to 10 is the digit v - 1, 0 is padding, and anything above 10 is an
        // error.
        const uint32_t v = r.take(4);
        if (v > 10)
            return kError;
        if (v > 0)
            r.put(static_cast<unsigned char>('0' + v - 1));
        return kEnd;
    }
    const uint32_t c = r.peek(7);
    if (c < 8) {
        r.pos += 4;
        return kAlphanumeric;
    }
    // A pair is c = 8 + 11 * d1 + d2, with 10 standing for FNC1: c 45 gives "34", and c 123 gives
    // FNC1 then '5'.
    const uint32_t d1 = (c - 8) / 11;
    const uint32_t d2 = (c - 8) % 11;
    if (d1 > 10)
        return kError;
    r.pos += 7;
    for (uint32_t d : {d1, d2}) {
        if (d == 10)
            r.put(kFnc1, true);
        else
            r.put(static_cast<unsigned char>('0' + d));
    }
    return kNumeric;
}

// The 5-bit digits and FNC1 that the alphanumeric and ISO/IEC 646 sets
// share (values 5 to 15); the mode to go on in.
int shared_digit(Reader &r, uint32_t v, int mode)
{
    r.pos += 5;
    if (v == 15) {
        r.put(kFnc1, true);
        return r.fnc1Latches ? kNumeric : mode;
    }
    // Values 5 to 14 give '0' to '9', since 5 + 43 is 48.
    r.put(static_cast<unsigned char>(v + 43));
    return mode;
}

// In alphanumeric and ISO/IEC 646 mode the field ends where the bits left
// hold no whole character: the padding, or a final digit or character
// followed by the start of it.
int procAlphanu(Reader &r)
{
    // Leading 000 is a 3-bit latch, another leading 0 a 5-bit code, and anything else 6 bits; a
    // code longer than the bits left ends the field.
    const uint32_t c = r.peek(6);
    int length = 6;
    if (c < 8)
        length = 3;
    else if (c < 32)
        length = 5;
    if (length > r.left())
        return kEnd;
    if (c < 8) {
        r.pos += 3;
        return kNumeric;
    }
    if ((c >> 1) == 4) {
        r.pos += 5;
        return kIso646;
    }
    if (c < 32)
        return shared_digit(r, c >> 1, kAlphanumeric);
    r.pos += 6;
    // 6-bit values 32 to 57 are 'A' to 'Z', since 32 + 33 is 65.
    if (c <= 57) {
        r.put(static_cast<unsigned char>(c + 33));
        return kAlphanumeric;
    }
    const char p = kAlnumPunct[c - 58];
    r.put(static_cast<unsigned char>(p));
    return p == '^' ? kNumeric : kAlphanumeric;
}

int procISO646(Reader &r)
{
    // Lengths work as in procAlphanu, with 7-bit codes for values up to 231 and 8-bit codes above.
    const uint32_t c = r.peek(8);
    int length = 8;
    if (c < 32)
        length = 3;
    else if (c < 128)
        length = 5;
    else if (c < 232)
        length = 7;
    if (length > r.left())
        return kEnd;
    if (c < 32) {
        r.pos += 3;
        return kNumeric;
    }
    if ((c >> 3) == 4) {
        r.pos += 5;
        return kAlphanumeric;
    }
    if (c < 128)
        return shared_digit(r, c >> 3, kIso646);
    if (c < 232) {
        r.pos += 7;
        // c / 2 is the 7-bit value: 64 to 89 give 'A' to 'Z' and 90 to 115 give 'a' to 'z' (c 180
        // gives 90 + 7, which is 'a').
        r.put(static_cast<unsigned char>(c < 180 ? c / 2 + 1 : c / 2 + 7));
        return kIso646;
    }
    if (c >= 254)
        return kError;
    r.pos += 8;
    const char p = kIsoPunct[c - 232];
    r.put(static_cast<unsigned char>(p));
    return p == '^' ? kNumeric : kIso646;
}

int procAlpha(Reader &r)
{
    const uint32_t c = r.peek(6);
    if ((c > 51 && c <= 61 ? 6 : 5) > r.left())
        return kEnd;
    if (c <= 51) {
        r.pos += 5;
        r.put(static_cast<unsigned char>('A' + c / 2));
        return kAlphabetic;
    }
    if (c <= 61) {
        r.pos += 6;
        r.put(static_cast<unsigned char>(c - 4));
        return kAlphabetic;
    }
    // 11111 (c 62 or 63) is FNC1; here it goes to numeric whatever fnc1Latches says.
    r.pos += 5;
    r.put(kFnc1, true);
    return kNumeric;
}

// One step of the mode; -1 for a mode that has no step here.
int step(Reader &r, int mode, bool alphabetic)
{
    switch (mode) {
    case kNumeric:
        return procNumeric(r);
    case kAlphanumeric:
        return procAlphanu(r);
    case kIso646:
        return procISO646(r);
    case kAlphabetic:
        // run_modes passes false, so alphabetic mode reaching it ends the decode with "mode bug!".
        return alphabetic ? procAlpha(r) : -1;
    default:
        return -1;
    }
}

// The general-purpose steps from the reader's position until the end;
// 1, or 0 after an error.
int run_modes(Reader &r, int mode)
{
    while (mode != kEnd) {
        if (mode == kError) {
            std::printf("\ndecode error!");
            return 0;
        }
        mode = step(r, mode, false);
        if (mode < 0) {
            std::printf("\nmode bug!");
            return 0;
        }
        if (r.overflow)
            return 0;
    }
    // Only one trailing FNC1 is dropped, and only a marked one, not a data byte 129.
    if (r.len > 0 && r.marked(r.len - 1) && static_cast<unsigned char>(r.out[r.len - 1]) == kFnc1)
        --r.len;
    r.out[r.len] = '\0';
    u_chars = static_cast<uint16_t>(r.offset + r.len);
    return 1;
}

void put_date(Reader &r, int ai, uint32_t d)
{
    char text[32];
    // Example: d 1999 with ai 11 gives 1999 / 384 = 5, (1999 % 384) / 32 + 1 = 3 and 1999 % 32 =
    // 15, so "11050315".
    std::snprintf(text, sizeof text, "%02d%02d%02d%02d", ai, static_cast<int>(d / 384),
                  static_cast<int>((d % 384) / 32 + 1), static_cast<int>(d % 32));
    r.text(text);
}

// The AI 10 opening of a composite component; the mode to go on in.
int dcdExpLot(Reader &r)
{
    if (r.left() < 2) {
        std::printf("\nMethod field too short!");
        return kError;
    }
    // If the next two bits are 11 there is no date, and those bits are skipped; otherwise 16 date
    // bits and a flag bit follow, with 1 choosing AI 17 and 0 AI 11.
    if (r.peek(2) != 3) {
        if (r.left() < 17) {
            std::printf("\nMethod field too short!");
            return kError;
        }
        const uint32_t d = r.peek(16);
        const uint32_t flag = getBits(r.buffer, r.pos + 16, 1);
        r.pos += 17;
        put_date(r, flag != 0 ? 17 : 11, d);
    } else {
        r.pos += 2;
    }
    // With fewer than 7 bits left there is no lot data, so "10" is not written.
    if (r.left() < 7)
        return kNumeric;
    const uint32_t v = r.peek(7);
    // An FNC1 at once ends an empty lot field: AI 10 is left out.
    if (v > 117) {
        // v 121 is FNC1 followed by the digit 3 in the pair coding, so only "3" is written.
        r.pos += 7;
        r.put(static_cast<unsigned char>('0' + v - 118));
        return kNumeric;
    }
    // Leading 0000 latches to alphanumeric; an FNC1 right there, or right after a further latch to
    // ISO/IEC 646, also ends an empty lot field.
    if (v <= 7) {
        r.pos += 4;
        if (r.left() >= 5 && r.peek(5) == 15) {
            r.pos += 5;
            return kNumeric;
        }
        if (r.left() >= 5 && r.peek(5) == 4) {
            if (r.left() >= 10 && getBits(r.buffer, r.pos + 5, 5) == 15) {
                r.pos += 10;
                return kNumeric;
            }
            r.text("10");
            r.pos += 5;
            return kIso646;
        }
        r.text("10");
        return kAlphanumeric;
    }
    // Any other pair starts the lot data, and its bits are left unread for run_modes in numeric
    // mode.
    r.text("10");
    return kNumeric;
}

// The AI 90 opening of a composite component; the mode to go on in.
int dcdAI90(Reader &r)
{
    // After the mode bits, a 1 bit means an AI follows the AI 90 data, and the next bit chooses
    // 8004 (1) or 21 (0).
    int mode = modeTbl[r.peek(2)];
    r.pos += mode == kAlphanumeric ? 1 : 2;
    int trailing = 0;
    if (r.take(1) != 0)
        trailing = r.take(1) != 0 ? 8004 : 21;
    r.text("90");
    uint32_t number = r.take(5);
    char letter;
    // A 5-bit 31 escapes to a 10-bit number and a letter 'A' plus 5 bits; otherwise a 4-bit index
    // into alphaTbl gives the letter.
    if (number == 31) {
        number = r.take(10);
        letter = static_cast<char>('A' + r.take(5));
    } else {
        letter = alphaTbl[r.take(4)];
    }
    // An opening cut short by the field's end holds no number and letter.
    if (r.left() < 0)
        return kError;
    if (number > 0) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%u", number);
        r.text(digits);
    }
    r.put(static_cast<unsigned char>(letter));
    // Steps until the AI 90 data ends: at an FNC1 (either the last character or the one before the
    // digit paired with it) or at '^'.
    while (mode != kEnd && mode != kError) {
        mode = step(r, mode, true);
        if (mode < 0) {
            std::printf("\nmode bug!");
            return kError;
        }
        if (r.overflow)
            return kError;
        if (r.marked(r.len - 1) || r.marked(r.len - 2) || (r.len > 0 && r.out[r.len - 1] == '^'))
            break;
    }
    if (mode == kError)
        return kError;
    int held = -1;
    // The digit that came with the FNC1 is held back so the trailing AI goes between them: FNC1
    // then '7' with 21 gives FNC1, "21", '7'.
    if (r.marked(r.len - 2)) {
        held = static_cast<unsigned char>(r.out[r.len - 1]);
        --r.len;
    }
    if (trailing != 0) {
        char ai[8];
        std::snprintf(ai, sizeof ai, "%d", trailing);
        r.text(ai);
    }
    if (held >= 0)
        r.put(static_cast<unsigned char>(held));
    return mode;
}

}  // namespace

uint32_t getBits(const uint16_t *buffer, int position, int n)
{
    uint32_t v = 0;
    if (n <= 0 || n > 32 || position < 0)
        return 0;
    for (int k = 0; k < n; ++k) {
        const int p = position + k;
        // Positions from GS1_BIT_LIMIT on read as 0. Example: word 0xA000 with position 0 and n 3
        // gives 101, which is 5.
        const uint32_t bit = p < GS1_BIT_LIMIT ? (buffer[p / 16] >> (15 - p % 16)) & 1u : 0u;
        v = (v << 1) | bit;
    }
    return v;
}

void putBits(uint16_t *buffer, int position, int n, uint32_t value)
{
    if (position > GS1_BIT_LIMIT || n > 16 || position < 0 || position + n > GS1_BIT_LIMIT) {
        std::printf("\nerror %d, %d\n", position, n);
        return;
    }
    for (int k = 0; k < n; ++k) {
        const int p = position + k;
        const uint16_t mask = static_cast<uint16_t>(1u << (15 - p % 16));
        if (((value >> (n - 1 - k)) & 1u) != 0)
            buffer[p / 16] = static_cast<uint16_t>(buffer[p / 16] | mask);
        else
            buffer[p / 16] = static_cast<uint16_t>(buffer[p / 16] & ~mask);
    }
}

int dcdBits(const uint16_t *buffer, int start, int end, char *out, int mode, int offset, bool fnc1Latches)
{
    Reader r{buffer, start, end, out, 0, offset, false, fnc1Latches};
    return run_modes(r, mode);
}

int dcdCCBits(const uint16_t *buffer, int end, char *out)
{
    Reader r{buffer, 0, end, out, 0, 0, false, true};
    // A first bit of 0 is general purpose (one bit used, numeric mode); 10 is method 2 and 11 is
    // method 3, each read through its opening.
    const uint32_t method = r.peek(2);
    int mode;
    if (method < 2) {
        u2d_compression_mode = 0;
        r.pos = 1;
        mode = kNumeric;
    } else if (method == 2) {
        u2d_compression_mode = 2;
        r.pos = 2;
        mode = dcdExpLot(r);
    } else {
        u2d_compression_mode = 3;
        r.pos = 2;
        mode = dcdAI90(r);
    }
    return run_modes(r, mode);
}

void getItem(const uint16_t *buffer, int position, char *text)
{
    char groups[48];
    std::snprintf(groups, sizeof groups, "%03u%03u%03u%03u", getBits(buffer, position, 10),
                  getBits(buffer, position + 10, 10), getBits(buffer, position + 20, 10), getBits(buffer, position + 30, 10));
    // Only the first 12 characters of groups go to text[1] to text[12] before itemParity is
    // called.
    std::memcpy(text + 1, groups, 12);
    itemParity(text);
}

int GetRSSXdim(const ANSI_Accum *accum)
{
    if (accum == nullptr)
        return 0;
    if (accum->symbology == SYMBOLOGY_RSS14 || accum->symbology == SYMBOLOGY_RSSE)
        return rss_nominal();
    if (accum->symbology == SYMBOLOGY_RSSL)
        return rss14L_nominal();
    return 0;
}

int CheckRssMinimumHeight(const ANSI_Accum *accum)
{
    // A null accumulator passes, as do codes outside SYMBOLOGY_RSS14 to SYMBOLOGY_RSSE; a code
    // inside that range whose X is 0 fails.
    if (accum == nullptr)
        return 1;
    const int code = accum->symbology;
    if (code < SYMBOLOGY_RSS14 || code > SYMBOLOGY_RSSE)
        return 1;
    const int x = GetRSSXdim(accum);
    if (x <= 0)
        return 0;
    const int r = 10 * GetSymbolHeight(rssFirstScan, rssLastScan) / x;
    if (code == SYMBOLOGY_RSS14)
        return r >= 10 ? 1 : 0;
    if (code == SYMBOLOGY_RSSL)
        return r >= 7 ? 1 : 0;
    const int rows = NumERows();
    // The remaining codes need r of at least 3 * (rows - 1) + 34 * rows - 3, which is 31 for one
    // row and 68 for two.
    return r >= 3 * (rows - 1) + 34 * rows - 3 ? 1 : 0;
}

const char *show_rss_decode_data()
{
    return rss_decode_data;
}
