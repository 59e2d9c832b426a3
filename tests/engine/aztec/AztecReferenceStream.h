#pragma once

// A reference Aztec bit-stream encoder for the tests: the character tables
// and the latch and shift codes of ISO/IEC 24778 written out here, apart from
// the decoder's.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tests/engine/aztec/AztecFixture.h"

namespace aztest {

namespace ref {

enum Mode { U, L, M, P, D };
inline const char *const kModeName[] = {"Upper", "Lower", "Mixed", "Punct", "Digit"};

// Characters by value; an empty entry is a code, no character.
inline const std::array<std::string, 32> &characters(Mode m)
{
    static const std::array<std::string, 32> tables[] = {
        {"", " ", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N",
         "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "", "", "", ""},
        {"", " ", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n",
         "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "", "", "", ""},
        {"", " ", "\x01", "\x02", "\x03", "\x04", "\x05", "\x06", "\x07", "\x08", "\x09", "\x0A", "\x0B", "\x0C",
         "\x0D", "\x1B", "\x1C", "\x1D", "\x1E", "\x1F", "@", "\\", "^", "_", "`", "|", "~", "\x7F", "", "", "", ""},
        {"", "\r", "\r\n", ". ", ", ", ": ", "!", "\"", "#", "$", "%", "&", "'", "(", ")", "*",
         "+", ",", "-", ".", "/", ":", ";", "<", "=", ">", "?", "[", "]", "{", "}", ""},
        {"", " ", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ",", ".", "", "",
         "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""},
    };
    return tables[m];
}

enum Kind { LATCH, SHIFT };

struct Code {
    Mode from;
    Kind kind;
    Mode to;
    unsigned value;
};

// Every latch and shift the standard gives, by the mode it is read in.
inline const Code kCodes[] = {
    {U, LATCH, L, 28}, {U, LATCH, M, 29}, {U, LATCH, D, 30}, {U, SHIFT, P, 0},
    {L, SHIFT, U, 28}, {L, LATCH, M, 29}, {L, LATCH, D, 30}, {L, SHIFT, P, 0},
    {M, LATCH, L, 28}, {M, LATCH, U, 29}, {M, LATCH, P, 30}, {M, SHIFT, P, 0},
    {P, LATCH, U, 31},
    {D, LATCH, U, 14}, {D, SHIFT, U, 15}, {D, SHIFT, P, 0},
};

constexpr unsigned kBinaryShift = 31;  // in Upper, Lower and Mixed
constexpr unsigned kFlg = 0;           // in Punct

// Each step names its way; the stream follows the mode it is in and collects
// the text a decoder must give back.
class Stream {
public:
    Stream &text(const std::string &s)
    {
        for (size_t at = 0; at < s.size();) {
            int best = -1;
            size_t length = 0;
            for (int v = 0; v < 32; ++v) {
                const std::string &c = characters(mode)[static_cast<size_t>(v)];
                if (!c.empty() && c.size() > length && s.compare(at, c.size(), c) == 0) {
                    best = v;
                    length = c.size();
                }
            }
            if (best < 0) {
                ADD_FAILURE() << "no " << kModeName[mode] << " character at " << s.substr(at);
                return *this;
            }
            put(static_cast<unsigned>(best));
            expected += s.substr(at, length);
            at += length;
            oneDone();
        }
        return *this;
    }

    Stream &latch(Mode to) { return code(LATCH, to); }
    Stream &shift(Mode to) { return code(SHIFT, to); }

    // Binary Shift returns to the mode it was read in, so after U/S B/S the
    // stream goes on in Upper: the shift is spent on the Binary Shift.
    Stream &binary(const std::string &bytes)
    {
        EXPECT_TRUE(mode == U || mode == L || mode == M) << kModeName[mode];
        put(kBinaryShift);
        const unsigned n = static_cast<unsigned>(bytes.size());
        if (n <= 31) {
            bits.put(n, 5);
        } else {
            bits.put(0, 5).put(n - 31, 11);
        }
        for (char b : bytes) bits.put(static_cast<unsigned char>(b), 8);
        expected += bytes;
        shifted = false;
        return *this;
    }

    // FLG(n) in Punct: FNC1 for 0, else an ECI of n digits, which are no
    // data. A P/S is spent on it.
    Stream &flg(const std::string &eciDigits = "")
    {
        EXPECT_EQ(mode, P);
        put(kFlg);
        bits.put(static_cast<unsigned>(eciDigits.size()), 3);
        if (eciDigits.empty()) expected += '\x1D';
        for (char c : eciDigits) bits.put(static_cast<unsigned>(c - '0' + 2), 4);
        oneDone();
        return *this;
    }

    // From Upper, where every stream starts, by the standard's latches.
    Stream &enter(Mode m)
    {
        if (m == L || m == M || m == D) return latch(m);
        if (m == P) return latch(M).latch(P);
        return *this;
    }

    BitWriter bits;
    std::string expected;
    Mode mode = U;

private:
    Mode back_ = U;
    bool shifted = false;

    void put(unsigned v) { bits.put(v, mode == D ? 4 : 5); }

    void oneDone()
    {
        if (shifted) mode = back_;
        shifted = false;
    }

    Stream &code(Kind kind, Mode to)
    {
        for (const Code &c : kCodes) {
            if (c.from != mode || c.kind != kind || c.to != to) continue;
            put(c.value);
            if (kind == SHIFT) {
                back_ = mode;
                shifted = true;
            }
            mode = to;
            return *this;
        }
        ADD_FAILURE() << "no way from " << kModeName[mode] << " to " << kModeName[to];
        return *this;
    }
};

// One character of each mode.
inline const char *sample(Mode m)
{
    static const char *const kSample[] = {"Q", "q", "@", "!", "7"};
    return kSample[m];
}

inline std::string describe(const Code &c)
{
    return std::string(kModeName[c.from]) + (c.kind == LATCH ? " latches to " : " shifts to ") + kModeName[c.to];
}

}  // namespace ref

}  // namespace aztest
