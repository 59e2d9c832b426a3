/*
 * Decodes the data codewords of a Data Matrix symbol, or of a QR or Micro QR symbol, into the text
 * they carry, as a reference reading. dataMatrixText walks the codewords as ASCII and switches
 * into C40, Text, X12, EDIFACT or Base 256 segments on latch codewords, then returns to ASCII
 * after each segment. qrText reads the codewords as a bit stream through Bits, segment by segment,
 * using the mode indicators and character counts. Both return std::nullopt when the codewords
 * break the encoding rules or yield no text; otherwise they return the bytes, unconverted, in a
 * std::string.
 */
#include "tests/support/ReferenceReading.h"

#include <algorithm>

namespace qmtest {

namespace {

// The Base 256 codeword at 1-based position as its byte (255-state algorithm).
unsigned char unrandomise255(unsigned char v, int position)
{
    // Subtracts the pseudo-random value of the position modulo 256. At position 1, r = 149 + 1 =
    // 150, so a stored 10 gives (10 − 150 + 256) % 256 = 116.
    const int r = (149 * position) % 255 + 1;
    return static_cast<unsigned char>(((v - r) % 256 + 256) % 256);
}

// Data codewords as a bit string of total bits, each codeword's most
// significant bit first.
class Bits {
public:
    // Keeps a reference to the codewords, so they must outlive the Bits. total may be less than 8
    // bits per codeword, as when the last codeword is half a codeword.
    Bits(const std::vector<std::uint8_t> &cw, int total) : cw_(cw), total_(total) {}
    int left() const { return total_ - at_; }
    // The next n bits, or -1 when fewer are left.
    long read(int n)
    {
        if (n > left())
            return -1;
        long v = 0;
        for (int i = 0; i < n; ++i, ++at_)
            v = v << 1 | ((cw_[static_cast<std::size_t>(at_ / 8)] >> (7 - at_ % 8)) & 1);
        return v;
    }
    // The same without taking them.
    long peek(int n) const
    {
        Bits copy = *this;
        return copy.read(n);
    }

private:
    const std::vector<std::uint8_t> &cw_;
    int total_;
    int at_ = 0;
};

}  // namespace

std::optional<std::string> dataMatrixText(const std::vector<std::uint8_t> &cw)
{
    const int n = static_cast<int>(cw.size());
    std::string out;
    bool macro = false;
    int pos = 0;
    // Decodes a C40 segment (text and x12 both false), a Text segment (text true) or an X12
    // segment (x12 true), reading from pos and advancing it; it returns false on an invalid value.
    // Text differs from C40 only in that letters swap case between the basic set and set 3.
    const auto c40 = [&](bool text, bool x12) -> bool {
        int shift = 0;
        bool upper = false;
        const auto put = [&](int c) {
            out += static_cast<char>(upper ? c + 128 : c);
            upper = false;
        };
        // A shift or upper shift left over at the end of the segment pads it.
        while (pos < n) {
            if (cw[pos] == 254) {
                ++pos;
                return true;
            }
            if (pos + 1 >= n)
                return true;  // one codeword left: it is ASCII
            // Two codewords pack three values as v = 1600 u1 + 40 u2 + u3, stored plus one. For
            // example, codewords 89 and 233 give v = 23016, so u = 14, 15, 16, which the basic set
            // reads as "ABC".
            const int v = cw[pos] * 256 + cw[pos + 1] - 1;
            pos += 2;
            if (v < 0 || v >= 64000)
                return false;
            for (const int u : {v / 1600, (v / 40) % 40, v % 40}) {
                if (x12) {
                    static const char kSpecial[] = {13, '*', '>', ' '};
                    if (u <= 3) out += kSpecial[u];
                    else if (u <= 13) out += static_cast<char>(u - 4 + '0');
                    else out += static_cast<char>(u - 14 + 'A');
                    continue;
                }
                // A shift applies only to the next value, so it is cleared before that value is
                // read. Values 0 to 2 of the basic set select sets 1 to 3 for it.
                const int set = shift;
                shift = 0;
                if (set == 0) {
                    if (u <= 2) shift = u + 1;
                    else if (u == 3) put(' ');
                    else if (u <= 13) put(u - 4 + '0');
                    else put(u - 14 + (text ? 'a' : 'A'));
                } else if (set == 1) {
                    if (u > 31) return false;
                    put(u);
                } else if (set == 2) {
                    // Punctuation comes in three runs: 0–14 map to '!'–'/', 15–21 to ':'–'@' and
                    // 22–26 to '['–'_'. Value 27 puts the character 232 into the text, and 30 sets
                    // upper so that the next character gets 128 added.
                    if (u <= 14) put(u + 33);
                    else if (u <= 21) put(u + 43);
                    else if (u <= 26) put(u + 69);
                    else if (u == 27) out += static_cast<char>(232);
                    else if (u == 30) upper = true;
                    else return false;
                } else {
                    // Set 3 holds '`', the letters in the case opposite to the basic set, and for
                    // 27–31 the characters '{' up to 127.
                    if (u == 0) put('`');
                    else if (u <= 26) put(u - 1 + (text ? 'A' : 'a'));
                    else if (u <= 31) put(u + 96);
                    else return false;
                }
            }
        }
        return true;
    };
    while (pos < n) {
        const int c = cw[pos++];
        if (c == 0 || c >= 242)
            return std::nullopt;
        // ASCII values are stored plus one, so 66 gives 'A'. Values 130 to 229 carry two digits
        // each, so 172 gives "42".
        if (c <= 128) {
            out += static_cast<char>(c - 1);
        } else if (c == 129) {
            break;  // pads fill the rest
        } else if (c <= 229) {
            out += static_cast<char>('0' + (c - 130) / 10);
            out += static_cast<char>('0' + (c - 130) % 10);
        } else if (c == 230 || c == 239 || c == 238) {
            // 239 latches into Text and 238 into X12 in the same way; 230 leaves both flags false.
            if (!c40(c == 239, c == 238))
                return std::nullopt;
        } else if (c == 240) {
            // EDIFACT: triples of four 6-bit values; 31 returns to ASCII.
            bool unlatched = false;
            // Fewer than three codewords left end the segment, and the outer loop reads what
            // remains as ASCII.
            while (!unlatched && n - pos >= 3) {
                const int v = cw[pos] << 16 | cw[pos + 1] << 8 | cw[pos + 2];
                for (int k = 0; k < 4; ++k) {
                    const int e = (v >> (18 - 6 * k)) & 63;
                    if (e == 31) {
                        unlatched = true;
                        // The unlatch value's bits end in the first codeword when k is 0, in the
                        // second when k is 1, and in the third otherwise. The rest of that
                        // codeword is padding and is skipped along with it.
                        pos += k == 0 ? 1 : k == 1 ? 2 : 3;
                        break;
                    }
                    // Values with bit 32 set stand for themselves and the rest get 64 added, so 1
                    // gives 'A' and 33 gives '!'.
                    out += static_cast<char>(e & 32 ? e : e + 64);
                }
                if (!unlatched)
                    pos += 3;
            }
        } else if (c == 231) {
            if (pos >= n)
                break;  // a latch as the last codeword latches onto nothing
            // The length and every byte of the segment are unrandomised with their own 1-based
            // position, which is pos + 1 before pos advances.
            int length = unrandomise255(cw[pos], pos + 1);
            ++pos;
            // An unrandomised length of 0 runs the segment to the end of the codewords. A length
            // of 250 or more starts a two-codeword length, so 251 followed by 10 gives 2 × 250 +
            // 10 = 510.
            if (length == 0) {
                length = n - pos;
            } else if (length >= 250) {
                if (pos >= n)
                    return std::nullopt;
                length = (length - 249) * 250 + unrandomise255(cw[pos], pos + 1);
                ++pos;
            }
            if (length > n - pos)
                return std::nullopt;
            for (int i = 0; i < length; ++i, ++pos)
                out += static_cast<char>(unrandomise255(cw[pos], pos + 1));
        } else if (c == 232) {
            out += static_cast<char>(232);
        } else if (c == 233) {
            // Structured Append: first, with its three codewords.
            if (pos != 1 || n - pos < 3)
                return std::nullopt;
            // Reached only when this was the first codeword (pos is then 1); its three codewords
            // are skipped and add no text.
            pos += 3;
        } else if (c == 234) {
            if (pos != 1)
                return std::nullopt;
        } else if (c == 235) {
            if (pos >= n || cw[pos] == 0 || cw[pos] > 128)
                return std::nullopt;
            // The next codeword, from 1 to 128, gives a character from 128 to 255; for example, 66
            // gives 193.
            out += static_cast<char>(cw[pos++] + 127);
        } else if (c == 236 || c == 237) {
            if (pos != 1)
                return std::nullopt;
            // The header "[)>", RS, then "05" or "06", then GS starts the text, and macro makes
            // the end of the reading append RS and EOT.
            macro = true;
            out += std::string("[)>\x1e") + (c == 236 ? "05" : "06") + "\x1d";
        } else {  // 241 ECI: 1 to 3 codewords of its number
            if (pos >= n || cw[pos] == 0 || cw[pos] > 207)
                return std::nullopt;
            // The first codeword of the ECI number tells how many codewords it takes: one up to
            // 127, two up to 191, three otherwise. The number is checked but adds nothing to the
            // text.
            const int length = cw[pos] <= 127 ? 1 : cw[pos] <= 191 ? 2 : 3;
            if (n - pos < length)
                return std::nullopt;
            for (int k = 1; k < length; ++k)
                if (cw[pos + k] == 0 || cw[pos + k] == 255)
                    return std::nullopt;
            pos += length;
        }
    }
    if (macro)
        out += "\x1e\x04";
    // Codewords that hold only pads, latches or header codewords give no text, which counts as no
    // reading.
    if (out.empty())
        return std::nullopt;
    return out;
}

std::optional<std::string> qrText(const std::vector<std::uint8_t> &cw, bool micro, int version, int level)
{
    static const char kAlnum[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
    // Micro QR M1 and M3 at L and M end their data with a 4-bit codeword.
    const bool half = micro && (version == 1 || (version == 3 && level <= 1));
    Bits bits(cw, 8 * static_cast<int>(cw.size()) - (half ? 4 : 0));
    // Picks the row of count-field lengths. For QR the rows cover versions 1–9, 10–26 and 27–40;
    // for Micro QR, version − 1 selects M1 to M4. For example, QR version 20 reads a byte count in
    // 16 bits.
    const int klass = micro ? version - 1 : version <= 9 ? 0 : version <= 26 ? 1 : 2;
    // Count field lengths of numeric, alphanumeric, byte and Kanji; 0 = no such mode.
    static const int kQrCounts[3][4] = {{10, 9, 8, 8}, {12, 11, 16, 10}, {14, 13, 16, 12}};
    // M1 has only numeric mode, and M2 has no byte or Kanji mode; the zeros make those modes fail
    // below.
    static const int kMicroCounts[4][4] = {{3, 0, 0, 0}, {4, 3, 0, 0}, {5, 4, 4, 3}, {6, 5, 5, 4}};
    const int *counts = micro ? kMicroCounts[klass] : kQrCounts[klass];
    std::string out;
    bool data = false, fnc1 = false, first = true;
    for (;;) {
        int mode;  // 0 numeric, 1 alphanumeric, 2 byte, 3 Kanji, else the QR Code indicator + 10
        // Four bits or fewer hold no segment: what they are does not matter.
        if (bits.left() <= 4)
            break;
        if (micro) {
            // The Micro QR terminator is 3 zero bits at M1, growing by 2 per version to 9 at M4. A
            // shorter all-zero tail at the end of the stream also ends the data.
            const int terminator = 3 + 2 * (version - 1);
            if (bits.peek(std::min(terminator, bits.left())) == 0)
                break;
            const int width = version - 1;
            // The mode indicator is version − 1 bits wide, so M1 has no indicator and is always
            // numeric.
            mode = width == 0 ? 0 : static_cast<int>(bits.read(width));
            if (mode < 0 || mode > 3)
                return std::nullopt;
        } else {
            const long m = bits.read(4);
            if (m == 0)
                break;
            // Maps each 4-bit indicator: 1, 2, 4 and 8 give the data modes, 3, 5, 7 and 9 give
            // their own value plus 10, and the rest give −1, which fails.
            static const int kModes[16] = {-1, 0, 1, 13, 2, 15, -1, 17, 3, 19, -1, -1, -1, -1, -1, -1};
            mode = kModes[m];
            if (mode < 0)
                return std::nullopt;
        }
        const bool wasFirst = first;
        first = false;
        if (mode == 13) {  // Structured Append: first only
            if (!wasFirst || bits.read(16) < 0)
                return std::nullopt;
            continue;
        }
        if (mode == 17) {  // ECI
            const long b = bits.read(8);
            if (b < 0 || (b & 0xE0) == 0xE0)
                return std::nullopt;
            // A first byte starting with bit 0 takes no more bytes, one starting 10 takes one
            // more, and one starting 110 takes two more. A first byte starting 111 is rejected, as
            // is a three-byte number above 999999.
            const int more = (b & 0x80) == 0 ? 0 : (b & 0xC0) == 0x80 ? 1 : 2;
            const long rest = bits.read(8 * more);
            if (rest < 0 || (more == 2 && ((b & 0x1F) << 16 | rest) > 999999))
                return std::nullopt;
            continue;
        }
        if (mode == 15 || mode == 19) {  // FNC1 first or second position: before any data
            if (data || fnc1)
                return std::nullopt;
            fnc1 = true;
            // FNC1 in first position puts a GS at the start of the text. In second position, the
            // 8-bit application indicator is checked and then dropped.
            if (mode == 15) {
                out += '\x1d';
            } else {
                const long a = bits.read(8);
                if (a < 0 || !(a <= 99 || (a >= 165 && a <= 190) || (a >= 197 && a <= 222)))
                    return std::nullopt;
            }
            continue;
        }
        if (counts[mode] == 0)
            return std::nullopt;
        const long n = bits.read(counts[mode]);
        if (n < 0)
            return std::nullopt;
        data = true;
        if (mode == 0) {
            for (long left = n; left > 0; left -= 3) {
                const int k = static_cast<int>(std::min(3L, left));
                const long v = bits.read(k == 3 ? 10 : k == 2 ? 7 : 4);
                if (v < 0 || v >= (k == 3 ? 1000 : k == 2 ? 100 : 10))
                    return std::nullopt;
                // Adding 1000, 100 or 10 and dropping the leading 1 keeps leading zeros: a 3-digit
                // group of 7 becomes "1007" and then "007".
                const std::string s = std::to_string(v + (k == 3 ? 1000 : k == 2 ? 100 : 10)).substr(1);
                out += s;
            }
        } else if (mode == 1) {
            std::string s;
            for (long left = n; left > 0; left -= 2) {
                const bool pair = left >= 2;
                // A pair takes 11 bits as 45 × first + second, so "AB" is 10 × 45 + 11 = 461. An
                // odd last character takes 6 bits.
                const long v = bits.read(pair ? 11 : 6);
                if (v < 0 || v >= (pair ? 45 * 45 : 45))
                    return std::nullopt;
                if (pair)
                    s += kAlnum[v / 45];
                s += kAlnum[pair ? v % 45 : v];
            }
            // Under FNC1, a lone '%' stands for GS and "%%" stands for one '%'.
            if (fnc1) {
                std::string t;
                for (std::size_t i = 0; i < s.size(); ++i) {
                    if (s[i] != '%')
                        t += s[i];
                    else if (i + 1 < s.size() && s[i + 1] == '%')
                        t += s[i++];
                    else
                        t += '\x1d';
                }
                s = t;
            }
            out += s;
        } else if (mode == 2) {
            for (long i = 0; i < n; ++i) {
                const long v = bits.read(8);
                if (v < 0)
                    return std::nullopt;
                out += static_cast<char>(v);
            }
        } else {
            for (long i = 0; i < n; ++i) {
                const long v = bits.read(13);
                if (v < 0)
                    return std::nullopt;
                // Unpacks the 13 bits into a two-byte Shift JIS code. The quotient by 0xC0 becomes
                // the high byte and the remainder the low byte, then 0x8140 or 0xC140 is added, so
                // v = 0 gives 0x81 0x40.
                long code = (v / 0xC0) * 256 + v % 0xC0;
                code += code < 0x1F00 ? 0x8140 : 0xC140;
                const int lo = code & 0xFF;
                if (lo < 0x40 || lo == 0x7F || lo > 0xFC || code > 0xEBBF)
                    return std::nullopt;
                out += static_cast<char>(code >> 8);
                out += static_cast<char>(lo);
            }
        }
    }
    // A stream of only header segments, such as FNC1 or ECI, holds no data and counts as no
    // reading, even when FNC1 has put a GS into out.
    if (out.empty() || !data)
        return std::nullopt;
    return out;
}


}  // namespace qmtest
