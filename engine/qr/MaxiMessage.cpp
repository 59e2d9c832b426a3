#include "engine/qr/MaxiMessage.h"

#include <cstdio>
#include <cstring>

#include "engine/qr/MaxiDecoder.h"
#include "engine/qr/MaxiErrorCorrection.h"

namespace {

const uint8_t dtableA[64] = {
    0x0D, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F,
    0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x00, 0x1C, 0x1D, 0x1E, 0x00,
    0x20, 0x00, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F,
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
const uint8_t dtableB[64] = {
    0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F,
    0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x00, 0x1C, 0x1D, 0x1E, 0x00,
    0x7B, 0x00, 0x7D, 0x7E, 0x7F, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F, 0x20,
    0x2C, 0x2E, 0x2F, 0x3A, 0x40, 0x21, 0x7C, 0x00, 0x38, 0x39, 0x00, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
const uint8_t dtableC[64] = {
    0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF,
    0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0x00, 0x1C, 0x1D, 0x1E, 0x00,
    0xDB, 0xDC, 0xDD, 0xDE, 0xDF, 0xAA, 0xAC, 0xB1, 0xB2, 0xB3, 0xB5, 0xB9, 0xBA, 0xBC, 0xBD, 0xBE,
    0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x00, 0x20, 0x3C, 0x3D, 0x3E, 0x3F};
const uint8_t dtableD[64] = {
    0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF,
    0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0x00, 0x1C, 0x1D, 0x1E, 0x00,
    0xFB, 0xFC, 0xFD, 0xFE, 0xFF, 0xA1, 0xA8, 0xAB, 0xAF, 0xB0, 0xB4, 0xB7, 0xB8, 0xBB, 0xBF, 0x8A,
    0x8B, 0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x91, 0x92, 0x93, 0x94, 0x00, 0x20, 0x3C, 0x3D, 0x3E, 0x3F};
const uint8_t dtableE[64] = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
    0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x00, 0x00, 0x00, 0x1B, 0x00,
    0x1C, 0x1D, 0x1E, 0x1F, 0x9F, 0xA0, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA9, 0xAD, 0xAE, 0xB6,
    0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F, 0x20, 0x3C, 0x3D, 0x3E, 0x3F};

const uint8_t *const tables[5] = {dtableA, dtableB, dtableC, dtableD, dtableE};

enum { SET_A, SET_B, SET_C, SET_D, SET_E };
constexpr int kDone = -1;

constexpr int kEci = 27;
constexpr int kNumericShift = 31;
constexpr int kPad = 33;

void put(MaxiTextCursor &c, uint8_t byte)
{
    if (c.out < c.end)
        *c.out++ = static_cast<char>(byte);
}

int take(MaxiTextCursor &c)
{
    --c.remaining;
    return *c.codeword++;
}

// One character of a set's table. Code set E's NUL is a character; every
// other zero entry writes nothing.
void character(MaxiTextCursor &c, int set, int value)
{
    const uint8_t byte = tables[set][value & 63];
    if (byte != 0 || (set == SET_E && value == 0))
        put(c, byte);
}

// An ECI escape: its number takes one to four codewords, told by the leading
// bits of the first (0xxxxx, 10xxxx, 110xxx, 1110xx). The designator is no
// text.
void eci(MaxiTextCursor &c)
{
    if (c.remaining <= 0)
        return;
    const int first = take(c);
    int more = (first & 0x20) == 0 ? 0 : (first & 0x10) == 0 ? 1 : (first & 0x08) == 0 ? 2 : 3;
    for (; more > 0 && c.remaining > 0; --more)
        take(c);
}

// The codewords every set reads alike: the numeric shift and the ECI escape.
bool common(MaxiTextCursor &c, int value)
{
    if (value == kNumericShift) {
        dsetN(c);
        return true;
    }
    if (value == kEci) {
        eci(c);
        return true;
    }
    return false;
}

// A shift to another set: its next codeword, a latch when that codeword is the
// same shift again.
int shiftOrLatch(MaxiTextCursor &c, int value, int set)
{
    if (c.remaining > 0 && *c.codeword == value) {
        take(c);
        return set;
    }
    if (c.remaining > 0)
        character(c, set, take(c));
    return kDone;
}

// The shift codes of sets C, D and E; each is also that set's lock-in, so
// a shift followed by the same code latches.
constexpr int kShiftC = 60, kShiftD = 61, kShiftE = 62;
constexpr int kLatchA = 58, kLatchB = 63;
constexpr int kPlain = -2;

// One codeword of a set other than a plain character: kPlain for a plain
// character, kDone when handled, else the set latched to.
int special(MaxiTextCursor &c, int set, int v)
{
    if (set == SET_A || set == SET_B) {
        if (set == SET_B && (v == 56 || v == 57 || v == 59)) {
            for (int n = v == 59 ? 1 : v - 54; n > 0 && c.remaining > 0; --n)
                character(c, SET_A, take(c));
            return kDone;
        }
        if (set == SET_A && v == 59) {
            if (c.remaining > 0)
                character(c, SET_B, take(c));
            return kDone;
        }
        if (set == SET_B && v == kLatchA)
            return kDone;
        if (v == kLatchB)
            return set == SET_A ? SET_B : SET_A;
    } else {
        if (v == kLatchA)
            return SET_A;
        if (v == kLatchB)
            return SET_B;
        // A set's own shift code is its lock-in: nothing changes.
        if (v == kShiftC + set - SET_C)
            return kDone;
    }
    if (v == kShiftC)
        return shiftOrLatch(c, kShiftC, SET_C);
    if (v == kShiftD)
        return shiftOrLatch(c, kShiftD, SET_D);
    if (v == kShiftE)
        return shiftOrLatch(c, kShiftE, SET_E);
    return kPlain;
}

// Runs a set until the message ends or a latch.
int run(MaxiTextCursor &c, int set)
{
    while (c.remaining > 0) {
        const int value = take(c);
        if (common(c, value))
            continue;
        const int latched = special(c, set, value);
        if (latched == kPlain)
            character(c, set, value);
        else if (latched != kDone)
            return latched;
    }
    return kDone;
}

// Mode 2 carries the postal code's length in the six bits after its number,
// so a code of fewer than nine digits is as long as it was written, leading
// zeros and all. A length no postal code has leaves the field's nine digits.
int postalCodeDigits(const int *c)
{
    const int length = ((c[5] >> 4) & 3) + 4 * (c[6] & 15);
    return length >= 1 && length <= 9 ? length : 9;
}

}  // namespace

int dsetN(MaxiTextCursor &c)
{
    if (c.remaining < 5) {
        c.codeword += c.remaining > 0 ? c.remaining : 0;
        c.remaining = 0;
        return 0;
    }
    long value = 0;
    for (int i = 0; i < 5; ++i)
        value = (value << 6) | take(c);
    char digits[16];
    const int n = std::snprintf(digits, sizeof digits, "%09ld", value);
    for (int i = 0; i < n; ++i)
        put(c, static_cast<uint8_t>(digits[i]));
    return n;
}

int dsetA(MaxiTextCursor &c)
{
    return run(c, SET_A);
}

int dsetB(MaxiTextCursor &c)
{
    return run(c, SET_B);
}

int dsetC(MaxiTextCursor &c)
{
    return run(c, SET_C);
}

int dsetD(MaxiTextCursor &c)
{
    return run(c, SET_D);
}

int dsetE(MaxiTextCursor &c)
{
    return run(c, SET_E);
}

int mcwta(const uint8_t *codewords, int length, char *text, int capacity)
{
    if (capacity <= 0)
        return 0;
    MaxiTextCursor c{codewords, length, text, text + capacity - 1};
    int (*const sets[5])(MaxiTextCursor &) = {dsetA, dsetB, dsetC, dsetD, dsetE};
    for (int set = SET_A; set != kDone;)
        set = sets[set](c);
    *c.out = 0;
    return static_cast<int>(c.out - text);
}

void maxiCarrierFields(MaxiDecoder &d, const int *c)
{
    d.countryCode = ((c[6] >> 4) & 3) + 4 * c[7] + 256 * (c[8] & 3);
    d.serviceClass = (c[8] >> 2) + 16 * c[9];
    d.postalCodeNumber = 0;
    std::memset(d.postalCodeText, 0, 7);
    if (d.mode == 2) {
        int weight = 1;
        for (int i = 0; i < 5; ++i, weight *= 64)
            d.postalCodeNumber += (((c[i] >> 4) & 3) + 4 * (c[i + 1] & 15)) * weight;
    } else if (d.mode == 3) {
        uint8_t values[6];
        for (int j = 0; j < 6; ++j)
            values[j] = static_cast<uint8_t>(((c[6 - j] & 15) << 2) + ((c[5 - j] >> 4) & 3));
        // Each value is one character of set A; a shift, latch or numeric
        // shift among them is no postal code character.
        int n = 0;
        for (const uint8_t v : values)
            if (n < 6 && dtableA[v] != 0 && v < 59)
                d.postalCodeText[n++] = static_cast<char>(dtableA[v]);
        d.postalCodeText[n] = 0;
    }
}

int maxiBuildMessage(MaxiDecoder &d)
{
    const bool secondaryOk = d.evenErrors != MAXI_UNCORRECTABLE && d.oddErrors != MAXI_UNCORRECTABLE;
    uint8_t *m = d.messageCodewords;
    int length = 0;
    if (d.mode == 2 || d.mode == 3) {
        if (secondaryOk)
            for (int i = 0; i < 42; ++i) {
                m[length++] = static_cast<uint8_t>(d.secondaryEven[i]);
                m[length++] = static_cast<uint8_t>(d.secondaryOdd[i]);
            }
    } else if (d.mode >= 4 && d.mode <= 6) {
        // Mode 6 has the layout of mode 4.
        const int full = d.mode == 5 ? 77 : 93;
        for (int i = 1; i <= 9; ++i)
            m[length++] = static_cast<uint8_t>(d.primaryCodewords[i]);
        if (secondaryOk)
            for (int i = 0; length < full; ++i) {
                m[length++] = static_cast<uint8_t>(d.secondaryEven[i]);
                if (length < full)
                    m[length++] = static_cast<uint8_t>(d.secondaryOdd[i]);
            }
    } else {
        d.messageLength = 0;
        d.messageText[0] = 0;
        d.structuredAppend = false;
        return 0;
    }
    // A structured-append series opens the message with the pad codeword
    // and the position and count; neither is text.
    int start = 0;
    d.structuredAppend = length >= 2 && m[0] == kPad;
    if (d.structuredAppend) {
        d.appendPosition = ((m[1] >> 3) & 7) + 1;
        d.appendTotal = (m[1] & 7) + 1;
        start = 2;
    }
    d.messageLength = mcwta(m + start, length - start, d.messageText, MAXI_TEXT_SIZE);
    if (d.mode == 2 || d.mode == 3) {
        char carrier[40];
        const int n = d.mode == 2 ? std::snprintf(carrier, sizeof carrier, "%0*i%c%03i%c%03i%c",
                                                  postalCodeDigits(d.primaryCodewords), d.postalCodeNumber, 29,
                                                  d.countryCode, 29, d.serviceClass, 29)
                                  : std::snprintf(carrier, sizeof carrier, "%6s%c%03i%c%03i%c", d.postalCodeText, 29,
                                                  d.countryCode, 29, d.serviceClass, 29);
        static const char header[] = "[)>\x1e" "01\x1d";
        const int at = d.messageLength >= 7 && std::memcmp(d.messageText, header, 7) == 0 ? 9 : 0;
        const int total = d.messageLength + n < MAXI_TEXT_SIZE ? d.messageLength + n : MAXI_TEXT_SIZE - 1;
        const int at2 = at < d.messageLength ? at : d.messageLength;
        std::memmove(d.messageText + at2 + n, d.messageText + at2,
                     static_cast<size_t>(total - n - at2 > 0 ? total - n - at2 : 0));
        std::memcpy(d.messageText + at2, carrier, static_cast<size_t>(n));
        d.messageLength = total;
        d.messageText[total] = 0;
    }
    return 1;
}
