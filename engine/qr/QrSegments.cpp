#include "engine/qr/QrSegments.h"

#include <cstdio>
#include <cstring>

#include "QuilmarkCore/EngineStartup.h"
#include "QuilmarkCore/Settings.h"
#include "engine/appstd/EncodationAnalysis.h"
#include "engine/datamatrix/DmxReportServices.h"
#include "engine/qr/QrDecodeState.h"
#include "engine/qr/QrDecoder.h"
#include "engine/report/PrintableData.h"
#include "engine/report/ReportText.h"

namespace {

// Character-count field lengths: QR Code by version class (1-9, 10-26,
// 27-40), Micro QR by symbol (M1-M4).
const uint8_t numLenFld[3] = {10, 12, 14};
const uint8_t alphLenFld[3] = {9, 11, 13};
const uint8_t byteLenFld[3] = {8, 16, 16};
const uint8_t kanjiLenFld[3] = {8, 10, 12};
const uint8_t mqr_numLenFld[4] = {3, 4, 5, 6};
const uint8_t mqr_alphLenFld[4] = {0, 3, 4, 5};
const uint8_t mqr_byteLenFld[4] = {0, 0, 4, 5};
const uint8_t mqr_kanjiLenFld[4] = {0, 0, 3, 4};

const char alphaTbl[46] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";

// QR Code mode indicators.
enum Mode {
    END_OF_DATA = 0,
    NUMERIC = 1,
    ALPHANUMERIC = 2,
    STRUCTURED_APPEND = 3,
    BYTE = 4,
    FNC1_FIRST = 5,
    ECI = 7,
    KANJI = 8,
    FNC1_SECOND = 9,
};

// Mode numbers of the encodation analysis.
enum AnalysisMode {
    AN_NUMERIC = 8,
    AN_ALPHA = 9,
    AN_BYTE = 10,
    AN_KANJI = 11,
    AN_APPEND = 12,
    AN_FNC1 = 13,
    AN_FNC2 = 14,
    AN_ECI = 15,
    AN_END = 16,
    AN_TERMINATOR = 17,
    AN_ECC = 18,
};

constexpr unsigned char GS = 0x1D;
constexpr int kLargestEci = 999999;

unsigned char inKanji = 0;

struct BitStream {
    int position;
    int total;

    // The next count bits; false, reading nothing, when fewer remain.
    bool read(int count, int &value)
    {
        if (count < 0 || count > total - position)
            return false;
        value = peek(count);
        position += count;
        return true;
    }

    // The next count bits without taking them; bits past the end read 0.
    int peek(int count) const
    {
        int value = 0;
        for (int k = 0; k < count; ++k) {
            const int bit = position + k;
            const int set = bit < total ? (data[bit / 8] >> (7 - bit % 8)) & 1 : 0;
            value = (value << 1) | set;
        }
        return value;
    }
};

bool shiftJisStorage()
{
    return currentSystemSetup != nullptr && currentSystemSetup->ShiftJis() != 0;
}

bool isShiftJisFirstByte(unsigned b)
{
    return (b >= 0x81 && b <= 0x84) || (b >= 0x87 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEA) || b == 0xED ||
           b == 0xEE || (b >= 0xF0 && b <= 0xFC);
}

// Appends a byte to the message; false when the buffer is full.
bool put(unsigned char b)
{
    if (qrDec.messageLength < 0 || qrDec.messageLength >= OUT_MSG_BUF_SIZE - 1)
        return false;
    qrDec.messageText[qrDec.messageLength++] = b;
    return true;
}

// A one-byte character, stored as two bytes under the Shift JIS storage.
bool putCharacter(unsigned char b)
{
    return (!shiftJisStorage() || put(0)) && put(b);
}

void setFlag(int position, unsigned char value)
{
    unsigned char *flags = dm_outFlags();
    if (flags != nullptr && position >= 0 && position < DM_OUT_FLAGS_SIZE)
        flags[position] = value;
}

// A function-character GS at the end of the message with its flag.
bool putFunctionGs(unsigned char flag)
{
    if (!putCharacter(GS))
        return false;
    setFlag(qrDec.messageLength - 1, flag);
    return true;
}

void analysisRow(const char *codewords, int mode, const char *interpretation, int flag)
{
    if (encodationAnalysis != nullptr)
        encodationAnalysis->AddCodewordInterpretation(codewords, mode, interpretation, flag);
}

// A heading row: the bits just read as "%1X" (or "%2X") and a fixed text.
void headingRow(const char *format, int value, int mode, const char *text)
{
    char codewords[16];
    std::snprintf(codewords, sizeof codewords, format, static_cast<unsigned>(value));
    analysisRow(codewords, mode, text, 1);
}

// A data row: the bits as hexadecimal and the characters they gave, a '%'
// written twice.
void dataRow(const char *format, int value, int mode, const unsigned char *chars, int count)
{
    char codewords[16];
    std::snprintf(codewords, sizeof codewords, format, static_cast<unsigned>(value));
    char text[16];
    int used = 0;
    for (int k = 0; k < count && used < static_cast<int>(sizeof text) - 2; ++k) {
        text[used++] = static_cast<char>(chars[k]);
        if (chars[k] == '%')
            text[used++] = '%';
    }
    text[used] = '\0';
    analysisRow(codewords, mode, text, 0);
}

void addKanjiRecord(unsigned char type)
{
    kanjiIndexes.start[numKanjiIndexes] = qrDec.messageLength;
    kanjiIndexes.type[numKanjiIndexes] = type;
    ++numKanjiIndexes;
}

// A segment other than Kanji ends a run of Kanji text.
void leaveKanji()
{
    if (inKanji != 0 && numKanjiIndexes < KANJI_INDEX_MAX) {
        addKanjiRecord(0);
        inKanji = 0;
    }
}

// Length of the character-count field of a mode; 0 when the symbol has none.
int countBits(int mode)
{
    const int version = qrDec.version;
    if (qrDec.isMicro != 0) {
        if (version < 1 || version > 4)
            return 0;
        switch (mode) {
        case NUMERIC: return mqr_numLenFld[version - 1];
        case ALPHANUMERIC: return mqr_alphLenFld[version - 1];
        case BYTE: return mqr_byteLenFld[version - 1];
        case KANJI: return mqr_kanjiLenFld[version - 1];
        default: return 0;
        }
    }
    const int sizeClass = version <= 9 ? 0 : version <= 26 ? 1 : 2;
    switch (mode) {
    case NUMERIC: return numLenFld[sizeClass];
    case ALPHANUMERIC: return alphLenFld[sizeClass];
    case BYTE: return byteLenFld[sizeClass];
    case KANJI: return kanjiLenFld[sizeClass];
    default: return 0;
    }
}

// The character count of a data segment with its analysis row.
bool readCount(BitStream &bits, int mode, int analysisMode, int &count)
{
    const int width = countBits(mode);
    if (width == 0 || !bits.read(width, count))
        return false;
    headingRow("%2X", count, analysisMode, "Char count");
    return true;
}

bool numericSegment(BitStream &bits)
{
    int count;
    if (!readCount(bits, NUMERIC, AN_NUMERIC, count))
        return false;
    while (count > 0) {
        const int digits = count >= 3 ? 3 : count;
        const int width = digits == 3 ? 10 : digits == 2 ? 7 : 4;
        const int limit = digits == 3 ? 999 : digits == 2 ? 99 : 9;
        int value;
        if (!bits.read(width, value) || value > limit)
            return false;
        unsigned char chars[3];
        for (int k = digits - 1, v = value; k >= 0; --k, v /= 10)
            chars[k] = static_cast<unsigned char>('0' + v % 10);
        for (int k = 0; k < digits; ++k)
            if (!putCharacter(chars[k]))
                return false;
        dataRow(digits == 3 ? "%2X" : "%1X", value, AN_NUMERIC, chars, digits);
        count -= digits;
    }
    return true;
}

// In FNC1 mode "%%" stands for '%' and a lone '%' for FNC1 (GS); pending
// holds a '%' whose follower is not yet read.
bool putAlphanumeric(unsigned char c, bool &pending)
{
    if (gs1FuncFlag == 0)
        return putCharacter(c);
    if (pending) {
        pending = false;
        if (c == '%')
            return putCharacter('%');
        if (!putFunctionGs(2))
            return false;
    }
    if (c == '%') {
        pending = true;
        return true;
    }
    return putCharacter(c);
}

bool alphanumericSegment(BitStream &bits)
{
    int count;
    if (!readCount(bits, ALPHANUMERIC, AN_ALPHA, count))
        return false;
    bool pending = false;
    while (count > 0) {
        const int characters = count >= 2 ? 2 : 1;
        int value;
        if (!bits.read(characters == 2 ? 11 : 6, value) || value >= (characters == 2 ? 45 * 45 : 45))
            return false;
        unsigned char chars[2];
        if (characters == 2) {
            chars[0] = static_cast<unsigned char>(alphaTbl[value / 45]);
            chars[1] = static_cast<unsigned char>(alphaTbl[value % 45]);
        } else {
            chars[0] = static_cast<unsigned char>(alphaTbl[value]);
        }
        for (int k = 0; k < characters; ++k)
            if (!putAlphanumeric(chars[k], pending))
                return false;
        dataRow(characters == 2 ? "%2X" : "%1X", value, AN_ALPHA, chars, characters);
        count -= characters;
    }
    return !pending || putFunctionGs(2);
}

bool byteSegment(BitStream &bits)
{
    int count;
    if (!readCount(bits, BYTE, AN_BYTE, count))
        return false;
    const bool shiftJis = shiftJisStorage();
    bool secondByte = false;
    for (int k = 0; k < count; ++k) {
        int value;
        if (!bits.read(8, value))
            return false;
        const unsigned char b = static_cast<unsigned char>(value);
        // A two-byte Shift JIS character is stored as it stands; every other
        // byte is a character of its own.
        bool stored;
        if (secondByte) {
            stored = put(b);
            secondByte = false;
        } else if (shiftJis && isShiftJisFirstByte(b) && k + 1 < count) {
            stored = put(b);
            secondByte = true;
        } else {
            stored = putCharacter(b);
        }
        if (!stored)
            return false;
        if (gs1FuncFlag != 0 && b == GS)
            setFlag(qrDec.messageLength - 1, 2);
        dataRow("%1X", value, AN_BYTE, &b, 1);
    }
    return true;
}

bool kanjiSegment(BitStream &bits)
{
    int count;
    if (!readCount(bits, KANJI, AN_KANJI, count))
        return false;
    for (int k = 0; k < count; ++k) {
        int value;
        if (!bits.read(13, value))
            return false;
        const int offset = (value / 192) * 256 + value % 192;
        const int code = offset + (offset < 0x1F00 ? 0x8140 : 0xC140);
        // Kanji mode holds Shift JIS characters, whose second bytes are
        // 0x40-0xFC without 0x7F (13 bits reach no further than 0xEBBF).
        const int second = code & 0xFF;
        if (second == 0x7F || second > 0xFC)
            return false;
        if (inKanji == 0 && numKanjiIndexes < KANJI_INDEX_MAX) {
            addKanjiRecord(1);
            inKanji = 1;
        }
        const unsigned char chars[2] = {static_cast<unsigned char>(code >> 8), static_cast<unsigned char>(code)};
        if (!put(chars[0]) || !put(chars[1]))
            return false;
        dataRow("%2X", value, AN_KANJI, chars, 2);
    }
    return true;
}

bool structuredAppendSegment(BitStream &bits)
{
    int position, total, parity;
    if (!bits.read(4, position))
        return false;
    headingRow("%1X", position, AN_APPEND, "Symbol Id");
    if (!bits.read(4, total))
        return false;
    headingRow("%1X", total, AN_APPEND, "Num of Symbols");
    if (!bits.read(8, parity))
        return false;
    headingRow("%1X", parity, AN_APPEND, "Parity Data");
    qrDec.saPosition = position + 1;
    qrDec.saCount = total + 1;
    qrDec.saParity = static_cast<uint8_t>(parity);
    return true;
}

bool eciSegment(BitStream &bits)
{
    int first;
    if (!bits.read(8, first))
        return false;
    char codewords[16];
    int eci = qrDec.eci;
    int more;
    if (first < 0x80) {
        eci = first;
        std::snprintf(codewords, sizeof codewords, "%02X", static_cast<unsigned>(first));
    } else if (first < 0xC0) {
        if (!bits.read(8, more))
            return false;
        eci = (first & 0x3F) << 8 | more;
        std::snprintf(codewords, sizeof codewords, "%02X %02X", static_cast<unsigned>(first),
                      static_cast<unsigned>(more));
    } else if (first < 0xE0) {
        if (!bits.read(16, more))
            return false;
        eci = (first & 0x1F) << 16 | more;
        std::snprintf(codewords, sizeof codewords, "%02X %02X %02X", static_cast<unsigned>(first),
                      static_cast<unsigned>(more >> 8), static_cast<unsigned>(more & 0xFF));
    } else {
        // No designator starts with 111: no encoder writes it.
        return false;
    }
    if (eci > kLargestEci)
        return false;
    qrDec.eci = eci;
    char value[16];
    std::snprintf(value, sizeof value, "%06u", static_cast<unsigned>(eci));
    analysisRow(codewords, AN_ECI, value, 0);
    return true;
}

bool fnc1FirstSegment(BitStream &)
{
    gs1FuncFlag |= 1;
    return putFunctionGs(1);
}

// The application indicator that follows is not part of the message: two
// digits (0-99) or a letter's ASCII value plus 100.
bool fnc1SecondSegment(BitStream &bits)
{
    gs1FuncFlag |= 2;
    int a;
    return bits.read(8, a) && (a <= 99 || (a >= 'A' + 100 && a <= 'Z' + 100) || (a >= 'a' + 100 && a <= 'z' + 100));
}

// Each mode: its analysis number and heading, whether it ends a run of Kanji
// text, and the reader of what follows the indicator.
struct SegmentKind {
    int mode;
    int analysisMode;
    const char *heading;
    bool endsKanji;
    bool (*read)(BitStream &);
};

const SegmentKind segmentKinds[] = {
    {NUMERIC, AN_NUMERIC, "In Numeric mode", true, numericSegment},
    {ALPHANUMERIC, AN_ALPHA, "In Alpha mode", true, alphanumericSegment},
    {BYTE, AN_BYTE, "In Byte mode", true, byteSegment},
    {KANJI, AN_KANJI, "In Kanji mode", false, kanjiSegment},
    {STRUCTURED_APPEND, AN_APPEND, "In Append mode", true, structuredAppendSegment},
    {FNC1_FIRST, AN_FNC1, "FNC1", false, fnc1FirstSegment},
    {FNC1_SECOND, AN_FNC2, "FNC2", false, fnc1SecondSegment},
    {ECI, AN_ECI, "ECI", false, eciSegment},
};

// Reads the next mode as a QR Code mode indicator; END_OF_DATA also for a
// Micro QR terminator. -1 when the bits cannot be read.
int readMode(BitStream &bits, int &indicator)
{
    if (qrDec.isMicro == 0)
        return bits.read(4, indicator) ? indicator : -1;
    const int version = qrDec.version;
    const int terminator = 2 * version + 1;
    const int ahead = bits.peek(terminator);
    if (version > 1) {
        char text[16];
        std::snprintf(text, sizeof text, "%1X", static_cast<unsigned>(ahead));
        analysisRow(text, AN_TERMINATOR, "", 0);
    }
    indicator = 0;
    if (ahead == 0)
        return END_OF_DATA;
    // M4's three bits name four modes: the other values are no mode.
    if (!bits.read(version - 1, indicator) || indicator >= 4)
        return -1;
    static const int microModes[4] = {NUMERIC, ALPHANUMERIC, BYTE, KANJI};
    return microModes[indicator];
}

// The error-correction codewords after correction, block by block, as far
// as the report line holds them.
void eccCodewordsRow()
{
    const int nb = qrDec.numBlocks;
    const int ecc = qrDec.eccPerBlock;
    const int dataTotal = qrDec.numCodewords - nb * ecc;
    int used = 0;
    display_string[0] = '\0';
    for (int b = 0; b < nb; ++b)
        for (int j = 0; j < ecc; ++j) {
            const int s = nb * j + dataTotal + b;
            if (s < 0 || s >= QR_MAX_CODEWORDS || used + 3 >= DISPLAY_STRING_SIZE)
                continue;
            used += std::snprintf(display_string + used, static_cast<size_t>(DISPLAY_STRING_SIZE - used), "%02X ",
                                  static_cast<unsigned>(corrcw[s] & 0xFF));
        }
    if (used > 0)
        display_string[used - 1] = '\0';
    analysisRow(display_string, AN_ECC, "", 0);
}

}  // namespace

int qrDecodeSegments(int dataCodewords)
{
    if (qrDec.messageText == nullptr || dataCodewords < 0 || dataCodewords > QR_MAX_DATA_CODEWORDS)
        return 0;
    qrDec.numDataCodewords = dataCodewords;
    std::memset(qrDec.messageText, 0, 4);
    qrDec.messageLength = 0;
    qrDec.saCount = 1;
    qrDec.eci = 3;
    gs1FuncFlag = 0;
    inKanji = 0;
    numKanjiIndexes = 0;
    if (encodationAnalysis != nullptr)
        encodationAnalysis->InitEncodationAnalysis(22, false);

    // The 4-bit last codeword of Micro QR M1, M3-L and M3-M holds no more.
    const bool halfCodeword = qrHalfCodeword(qrDec.isMicro != 0, qrDec.version, qrDec.eccLevel) >= 0;
    BitStream bits{0, 8 * dataCodewords - (halfCodeword ? 4 : 0)};
    // Structured Append heads the data; FNC1 is given once, before the first
    // data segment. A message without a data segment is none.
    bool first = true, fnc1 = false, data = false;
    while (bits.position + 4 < bits.total) {
        int indicator;
        const int mode = readMode(bits, indicator);
        if (mode == END_OF_DATA) {
            headingRow("%1X", indicator, AN_END, "End of data");
            break;
        }
        const SegmentKind *kind = nullptr;
        for (const SegmentKind &k : segmentKinds)
            if (k.mode == mode)
                kind = &k;
        if (kind == nullptr)
            return 0;
        const bool isFnc1 = mode == FNC1_FIRST || mode == FNC1_SECOND;
        if ((mode == STRUCTURED_APPEND && !first) || (isFnc1 && (fnc1 || data)))
            return 0;
        first = false;
        fnc1 = fnc1 || isFnc1;
        data = data || mode == NUMERIC || mode == ALPHANUMERIC || mode == BYTE || mode == KANJI;
        headingRow("%1X", indicator, kind->analysisMode, kind->heading);
        if (kind->endsKanji)
            leaveKanji();
        if (!kind->read(bits))
            return 0;
    }
    if (!data || qrDec.messageLength == 0)
        return 0;
    eccCodewordsRow();
    qrDec.messageText[qrDec.messageLength] = 0;
    return 1;
}
