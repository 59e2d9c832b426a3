/*
 * Decodes the data codewords in one pass, with a mode that ASCII latch codewords change. ParseCws
 * reads each codeword by the current mode. It hands C40, Text and X12 runs to DecC40, EDIFACT
 * triples to Edifact and Base 256 fields to DecBase256; each consumes its run and sets the mode
 * back to ASCII. Every helper writes through put, which keeps the text and flag buffers in step,
 * and reports each codeword to the encodation analysis when one is attached. A codeword no encoder
 * writes sets malformed, which stops the loop and makes ParseCws clear the text.
 */
#include "engine/datamatrix/HighLevelDecode.h"

#include <cstdio>

#include "engine/appstd/EncodationAnalysis.h"
#include "engine/report/ReportText.h"

// Set when an 05 or 06 macro codeword is decoded. ParseCws then closes the text with RS EOT, and
// clears both flags again when the stream is malformed.
int16_t macro_05_flag = 0;
int16_t macro_06_flag = 0;

namespace {

// Encodation modes, as the analysis numbers them.
constexpr int kAscii = 0;
constexpr int kC40 = 1;
constexpr int kBase256 = 2;
constexpr int kText = 4;
constexpr int kEdifact = 5;
constexpr int kX12 = 6;
constexpr int kFnc1Mode = 13;
constexpr int kCheckMode = 18;
constexpr int kInvalidMode = 19;

constexpr int kSymbologyDataMatrix = 20;

// FNC1 goes into the text as this same byte with flag 1, so only its flag tells it from a data
// byte 232.
constexpr unsigned char kFnc1 = 232;
// ASCII encodation uses no codeword from here on (0 neither).
constexpr unsigned char kFirstUnused = 242;
constexpr unsigned char kUnlatch = 254;
constexpr unsigned char kRS = 30;
constexpr unsigned char kEOT = 4;
constexpr unsigned char kGS = 29;
// The EDIFACT unlatch value, as its character.
constexpr int kEdifactUnlatch = '_';
// Codewords that follow a Structured Append codeword: symbol position and file id.
constexpr int kStructuredAppendParameters = 3;

// An ASCII codeword that switches the mode, with the label the analysis shows for it.
struct Latch {
    unsigned char codeword;
    int mode;
    const char *name;
};

constexpr Latch kLatches[] = {
    {230, kC40, "SWITCH TO C40 MODE"},   {231, kBase256, "SWITCH TO BASE 256 MODE"},
    {238, kX12, "SWITCH TO X12 MODE"},   {239, kText, "SWITCH TO TEXT MODE"},
    {240, kEdifact, "SWITCH TO EDIFACT MODE"},
};

const Latch *latch_of(unsigned char cw) {
    for (const Latch &l : kLatches)
        if (l.codeword == cw) return &l;
    return nullptr;
}

// Forwards to the encodation analysis only when one is attached, so decoding runs the same without
// it.
template <typename... Args>
void analyse(Args... args) {
    if (encodationAnalysis != nullptr) encodationAnalysis->AddCodewordInterpretation(args...);
}

// Codewords of an ECI designator after the ECI codeword, by its first one.
int eci_length(unsigned char first) { return first <= 127 ? 1 : (first <= 191 ? 2 : 3); }

// An ECI designator's codewords take the values 1 to 254, its first one at
// most 207 (ECI 999999).
bool eci_designator(const unsigned char *c) {
    // Example: a first codeword of 150 makes a two-codeword designator, so the loop checks only
    // the second one for 0 and 255.
    const int n = eci_length(c[0]);
    if (c[0] == 0 || c[0] > 207) return false;
    for (int k = 1; k < n; ++k)
        if (c[k] == 0 || c[k] == 255) return false;
    return true;
}

}  // namespace

// A negative data count is taken as no data, so ParseCws writes only the 0 terminator.
DM_Hidec::DM_Hidec(unsigned char *codewords, unsigned char *out, unsigned char *outFlags, int data, int total)
    : cws(codewords), text(out), flags(outFlags), numData(data < 0 ? 0 : data), numTotal(total) {
    gs1FuncFlag = 0;
    macro_05_flag = 0;
    macro_06_flag = 0;
}

void DM_Hidec::put(int c, unsigned char flag) {
    // One byte is held back so ParseCws can always store the 0 that ends the text.
    if (len >= DM_TEXT_SIZE - 1) {
        malformed = true;
        return;
    }
    text[len] = static_cast<unsigned char>(c);
    flags[len] = flag;
    ++len;
}

void DM_Hidec::putText(const char *s) {
    while (*s != '\0') put(static_cast<unsigned char>(*s++));
}

int DM_Hidec::edifact_to_ascii(char v) {
    // Bit 5 set keeps the value (32-63, space to '?'); otherwise 64 is added (0-31 become '@' to
    // '_'). Example: 1 gives 'A', and 31 gives '_', the unlatch.
    const int value = v & 63;
    return (value & 32) != 0 ? value : value + 64;
}

int DM_Hidec::UnEncodeB256(unsigned char v, int k) {
    // Undoes the 255-state randomising. At position 1, r is 150, so a codeword 154 there gives 4;
    // the double modulo brings a negative difference back into 0-255.
    const int r = (149 * k) % 255 + 1;
    return ((v - r) % 256 + 256) % 256;
}

// In set 0, values 0-2 only choose the shift set for the next value, 3 is space, 4-13 are digits,
// and 14-39 are capitals in C40 and small letters in Text. A shift lasts one value, so it is read
// and reset before the value is placed.
int DM_Hidec::C40lookup(unsigned char v) {
    const bool textMode = mode == kText;
    const unsigned char set = shiftSet;
    shiftSet = 0;
    int c = -1;
    switch (set) {
    case 0:
        if (v <= 2) {
            shiftSet = static_cast<unsigned char>(v + 1);
            return 0;
        }
        if (v == 3)
            c = ' ';
        else if (v <= 13)
            c = v + 44;
        else if (v <= 39)
            c = textMode ? v + 83 : v + 51;
        break;
    case 1:
        if (v <= 31) c = v;
        break;
    // Shift 2 holds punctuation in three ranges (33-47, 58-64, 91-95), FNC1 at 27 and the upper
    // shift at 30; any other value is invalid.
    case 2:
        if (v <= 14)
            c = v + 33;
        else if (v <= 21)
            c = v + 43;
        else if (v <= 26)
            c = v + 69;
        else if (v == 27) {
            // FNC1 leaves a pending upper shift for the next character.
            put(kFnc1, 1);
            return 0;
        } else if (v == 30) {
            upperShift = 1;
            return 0;
        }
        break;
    // Shift 3: letters 1-26 are capitals in Text and small letters in C40; 0 and 27-31 are the
    // same in both.
    default:
        if (v == 0)
            c = '`';
        else if (v <= 26)
            c = textMode ? v + 64 : v + 96;
        else if (v <= 31)
            c = v + 96;
        break;
    }
    if (c < 0) {
        // No encoder writes a value outside its set.
        malformed = true;
        return 1;
    }
    // An upper shift adds 128 to the next character placed, so 'A' becomes 193.
    if (upperShift != 0) {
        c += 128;
        upperShift = 0;
    }
    put(c);
    return 0;
}

void DM_Hidec::AnsiX12lookup(unsigned char v) {
    // X12 values 0-3 are CR, '*', '>' and space; 4-13 are digits and 14-39 capitals.
    static const char kSpecials[] = {13, '*', '>', ' '};
    if (v <= 3)
        put(kSpecials[v]);
    else if (v <= 13)
        put(v + 44);
    else if (v <= 39)
        put(v + 51);
    else
        malformed = true;  // beyond the set: only a pair value of 64000 or more gives it
}

// Decodes the whole run in one call, a pair at a time, until an unlatch, the end of the data or an
// invalid value. Each pair carries three values. Example: 91, 11 give 23306 = 14*1600 + 22*40 +
// 26, which is 'A', 'I', 'M' in C40.
void DM_Hidec::DecC40() {
    while (pos + 1 < numData && cws[pos] != kUnlatch && !malformed) {
        const int v = cws[pos] * 256 + cws[pos + 1] - 1;
        const int values[3] = {v / 1600, (v % 1600) / 40, v % 40};
        const int first = len;
        for (int value : values) {
            // A pair below 1 (both codewords 0) has no values: invalid.
            const unsigned char u = static_cast<unsigned char>(value < 0 ? 255 : value);
            if (mode == kX12)
                AnsiX12lookup(u);
            else
                C40lookup(u);
            if (malformed) return;
        }
        // Holds three characters, each at most the four bytes of <F1>, plus the 0.
        char shown[16];
        int n = 0;
        for (int i = first; i < len; ++i) {
            if (text[i] == kFnc1 && flags[i] == 1)
                n += std::snprintf(shown + n, sizeof shown - n, "<F1>");
            else
                shown[n++] = static_cast<char>(text[i]);
        }
        shown[n] = '\0';
        analyse(static_cast<const unsigned char *>(cws + pos), 2, mode, static_cast<const char *>(shown));
        pos += 2;
    }
    // pos is left on the unlatch so that ParseCws's step passes it. A lone last codeword is
    // stepped back to, so that the same step lands on it in ASCII.
    if (pos < numData && cws[pos] == kUnlatch)
        analyse(cws[pos], mode, mode == kText ? "TEXT UNLATCH" : "C40 UNLATCH");
    else if (pos == numData - 1)
        --pos;  // the last codeword alone is ASCII
    // Shift state does not carry over into a later C40 or Text run.
    mode = kAscii;
    shiftSet = 0;
    upperShift = 0;
}

void DM_Hidec::Edifact() {
    // One or two codewords at the end of the data are ASCII.
    if (numData - pos < 3) {
        mode = kAscii;
        return;
    }
    const unsigned char c0 = cws[pos], c1 = cws[pos + 1], c2 = cws[pos + 2];
    // Three codewords hold four 6-bit values: the first comes from the top of c0, and each next
    // one from the bits that remain.
    const int values[4] = {c0 >> 2, (c0 & 3) << 4 | c1 >> 4, (c1 & 15) << 2 | c2 >> 6, c2 & 63};
    char shown[5];
    int n = 0;
    int unlatch = -1;
    for (int i = 0; i < 4; ++i) {
        const int c = edifact_to_ascii(static_cast<char>(values[i]));
        if (c == kEdifactUnlatch) {
            unlatch = i;
            break;
        }
        put(c);
        shown[n++] = static_cast<char>(c);
    }
    shown[n] = '\0';
    // An unlatch as the first value leaves no character to show, so that triple gets no analysis
    // entry.
    if (unlatch != 0) analyse(static_cast<const unsigned char *>(cws + pos), 3, kEdifact, static_cast<const char *>(shown));
    // The rest of the codeword holding the unlatch is padding.
    static const int kResume[4] = {1, 2, 3, 3};
    const int next = pos + 3;
    // Example: an unlatch as the second value sits in c0's low bits and c1's high bits, so
    // decoding resumes at pos + 2.
    pos += unlatch < 0 ? 3 : kResume[unlatch];
    // EDIFACT continues only when more than two codewords follow the triple; fewer are read as
    // ASCII.
    mode = unlatch < 0 && numData - next > 2 ? kEdifact : kAscii;
}

void DM_Hidec::DecBase256() {
    // The first codeword of the field is its length. A length of 0 means the field runs to the end
    // of the data; if no data is left, the field ends with no bytes.
    int length = UnEncodeB256(cws[pos], pos + 1);
    char shown[32];
    std::snprintf(shown, sizeof shown, "Length:%d", length);
    analyse(cws[pos], kBase256, static_cast<const char *>(shown));
    ++pos;
    if (length == 0) {
        length = numData - pos;
        if (length <= 0) {
            --pos;
            mode = kAscii;
            return;
        }
    }
    // A length beyond the remaining data cannot be decoded whole.
    if (length > numData - pos) {
        malformed = true;
        return;
    }
    for (int i = 0; i < length; ++i) {
        const int b = UnEncodeB256(cws[pos], pos + 1);
        put(b);
        analyse(cws[pos], kBase256, static_cast<char>(b), 0);
        ++pos;
    }
    // pos is stepped back because ParseCws steps past the last codeword consumed.
    --pos;
    mode = kAscii;
}

void DM_Hidec::decodeAscii() {
    char shown[48];
    if (cw == 0 || cw >= kFirstUnused) {
        // Not codewords of ASCII encodation: no encoder writes them.
        analyse(cw, kInvalidMode, ' ', 0);
        malformed = true;
    } else if (cw <= 128) {
        put(cw - 1);
        analyse(cw, kAscii, static_cast<char>(cw - 1), 0);
    } else if (cw == 129) {
        // Pads fill the rest of the data; their values are not examined.
        for (; pos < numData; ++pos) analyse(cws[pos], kAscii, "ASCII PAD");
        return;
    } else if (cw <= 229) {
        // Codewords 130-229 are digit pairs: 175 gives 45, written as '4' then '5'.
        const int digits = cw - 130;
        put('0' + digits / 10);
        put('0' + digits % 10);
        std::snprintf(shown, sizeof shown, "%c%c", '0' + digits / 10, '0' + digits % 10);
        analyse(cw, kAscii, static_cast<const char *>(shown));
    } else if (const Latch *latch = latch_of(cw)) {
        mode = latch->mode;
        analyse(cw, kAscii, latch->name);
    } else {
        switch (cw) {
        case kFnc1:
            put(kFnc1, 1);
            // Bits 0 and 1 record an FNC1 at position 0 or 1, the positions that mark GS1 and AIM
            // data.
            if (pos <= 1) gs1FuncFlag |= static_cast<unsigned char>(1 << pos);
            analyse(cw, kFnc1Mode, "<F1>");
            break;
        case 233:
            // Structured Append, first in the symbol: its position and file id are no data.
            if (pos != 0 || pos + kStructuredAppendParameters >= numData) malformed = true;
            // Skips the three parameter codewords; the ++pos at the end passes the last of them.
            pos += kStructuredAppendParameters;
            break;
        case 234:
            // Reader programming stands first; its data is not interpreted.
            if (pos != 0) malformed = true;
            break;
        case 235: {
            analyse(cw, kAscii, "ASCII UPPER SHIFT");
            // The shifted character is an ASCII character codeword, 1 to 128.
            if (pos + 1 >= numData || cws[pos + 1] == 0 || cws[pos + 1] > 128) {
                malformed = true;
                break;
            }
            ++pos;
            // The shifted value is the next codeword minus 1, plus 128: (66 + 127) % 256 gives
            // 193, which is 'A' + 128.
            const int c = (cws[pos] + 127) % 256;
            put(c);
            analyse(cws[pos], kAscii, static_cast<char>(c), 0);
            break;
        }
        case 236:
        case 237: {
            // A macro header stands only as the first codeword.
            if (pos != 0) {
                malformed = true;
                break;
            }
            const bool five = cw == 236;
            put('[');
            put(')');
            put('>');
            put(kRS);
            putText(five ? "05" : "06");
            put(kGS);
            (five ? macro_05_flag : macro_06_flag) = 1;
            analyse(cw, kAscii, five ? "05 Macro: [)>RS05GS" : "06 Macro: [)>RS06GS");
            break;
        }
        case 241:
            // ECI: the designator that follows is no data.
            if (pos + 1 >= numData || pos + eci_length(cws[pos + 1]) >= numData || !eci_designator(cws + pos + 1)) {
                malformed = true;
                break;
            }
            // pos ends on the designator's last codeword, which the final ++pos passes.
            pos += eci_length(cws[pos + 1]);
            break;
        default:
            break;
        }
    }
    ++pos;
}

// Modes that consume a run (C40, Text, X12, Base 256) leave pos on their last codeword, hence the
// ++pos after them. EDIFACT and ASCII advance pos themselves.
int DM_Hidec::ParseCws() {
    mode = kAscii;
    if (encodationAnalysis != nullptr) encodationAnalysis->InitEncodationAnalysis(kSymbologyDataMatrix, true);
    while (pos < numData && !malformed) {
        cw = cws[pos];
        switch (mode) {
        case kC40:
        case kText:
        case kX12:
            if (cw == kUnlatch) {
                analyse(cw, mode, mode == kText ? "TEXT UNLATCH" : "C40 UNLATCH");
                mode = kAscii;
            } else {
                DecC40();
            }
            ++pos;
            break;
        case kEdifact:
            Edifact();
            break;
        case kBase256:
            DecBase256();
            ++pos;
            break;
        default:
            decodeAscii();
            break;
        }
    }
    if (macro_05_flag != 0 || macro_06_flag != 0) {
        put(kRS);
        put(kEOT);
    }
    // A malformed stream reports nothing: flags and length are cleared, so no partial text or FNC1
    // reaches the caller.
    if (malformed) {
        for (int i = 0; i < len; ++i) flags[i] = 0;
        len = 0;
        gs1FuncFlag = 0;
        macro_05_flag = macro_06_flag = 0;
    }
    text[len] = 0;
    // The codewords after the data are the error-correction ones, shown to the analysis as one
    // block.
    if (numTotal > numData)
        analyse(static_cast<const unsigned char *>(cws + numData), numTotal - numData, kCheckMode, "");
    return len;
}
