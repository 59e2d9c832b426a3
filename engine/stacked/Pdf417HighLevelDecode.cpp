// PDF417 high-level decoding: the compaction modes of ISO/IEC 15438 (text with
// its four sub-modes, byte, numeric), the mode and shift codewords and the
// Macro PDF417 control block, each codeword also described to the encodation
// analysis. MicroPDF417 and CC-B components use it too.

#include "engine/stacked/Pdf417Decoder.h"

#include <cstdio>
#include <cstring>

#include "engine/appstd/EncodationAnalysis.h"

namespace {

constexpr int kSymbologyPdf417 = 15;

// Interpretation modes of the encodation analysis.
constexpr int kModeNone = 7;
constexpr int kModeEci = 15;
constexpr int kModeAfterData = 18;
constexpr int kModeNumeric = 20;
constexpr int kModeByte = 21;
// The text modes go one per sub-mode, since GetEncodationMode returns 22 + subMode: 22 alpha, 23
// lower, 24 mixed, 25 punctuation.
constexpr int kModeTextAlpha = 22;
constexpr int kModeControlBlock = 26;

// These are the mode and control codewords, each 900 or above; every value below 900 is data.
constexpr int kTextLatch = 900;
constexpr int kByteLatch = 901;
constexpr int kNumericLatch = 902;
constexpr int kByteShift = 913;
constexpr int kCompositeFlag = 920;
constexpr int kReaderInit = 921;
constexpr int kControlBlockEnd = 922;
constexpr int kSequenceTag = 923;
constexpr int kByteLatchSix = 924;
constexpr int kUserEci = 925;
constexpr int kGeneralEci = 926;
constexpr int kCharacterSetEci = 927;
constexpr int kMacroMarker = 928;

// Longest numeric group: 15 codewords give at most 45 digits.
constexpr int kNumericGroup = 15;
// This sizes the digit buffers. The loop that empties the accumulator stops at 47 digits, so the
// terminator written at text[count] stays in range.
constexpr int kNumericDigits = 48;

// Data codewords are 0 .. 899. A -1 left at an unrestored position is not data, so it ends a byte,
// numeric or file ID group.
bool is_data(int32_t c)
{
    return c >= 0 && c < kTextLatch;
}

}  // namespace

// Each table is indexed by a text value 0 .. 29, and entry 26 is the space in the alpha, lower and
// mixed tables. The zero entries sit at values that TextCompactionSub handles as latches or shifts
// before it reads a table, so a zero is never appended.
const char PDF417Decoder::textCompactionAlphaKey[30] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J',
                                                        'K', 'L', 'M', 'N', 'O', 'P', 'Q', 'R', 'S', 'T',
                                                        'U', 'V', 'W', 'X', 'Y', 'Z', ' ', 0,   0,   0};
const char PDF417Decoder::textCompactionLowerKey[30] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j',
                                                        'k', 'l', 'm', 'n', 'o', 'p', 'q', 'r', 's', 't',
                                                        'u', 'v', 'w', 'x', 'y', 'z', ' ', 0,   0,   0};
const char PDF417Decoder::textCompactionMixedKey[30] = {'0', '1', '2', '3', '4',  '5', '6', '7', '8', '9',
                                                        '&', '\r', '\t', ',', ':', '#', '-', '.', '$', '/',
                                                        '+', '%', '*', '=', '^', 0,   ' ', 0,   0,   0};
const char PDF417Decoder::textCompactionPunctKey[30] = {';', '<', '>', '@', '[', '\\', ']', '_', '`', '~',
                                                        '!', '\r', '\t', ',', ':', '\n', '-', '.', '$', '/',
                                                        '"', '|', '*', '(', ')', '?', '{', '}', '\'', 0};

// A space is spelled out so it shows in the analysis text. The piece is appended only when it fits
// with the terminator (n <= 27 - used). Example: with 20 characters used, "<Space>" (7) just fits;
// with 21 used it is dropped and the text stays as it was.
void AddChar(char *text, char character)
{
    const char *add = character == ' ' ? "<Space>" : nullptr;
    const char one[2] = {character, '\0'};
    if (add == nullptr)
        add = one;
    const size_t used = std::strlen(text);
    const size_t room = PDF_INTERPRET_LEN - 1 - used;
    const size_t n = std::strlen(add);
    if (n <= room)
        std::memcpy(text + used, add, n + 1);
}

namespace {

// Labels follow the same fit rule. Every latch or shift label is 13 characters, so two labels and
// the terminator fit in the 28 bytes.
void append_label(char *text, const char *label)
{
    const size_t used = std::strlen(text);
    const size_t n = std::strlen(label);
    if (used + n < PDF_INTERPRET_LEN)
        std::memcpy(text + used, label, n + 1);
}

}  // namespace

// Text with NO_SUB_MODE, or any mode other than the three compaction modes, gives kModeNone.
int PDF417Decoder::GetEncodationMode(int mode, int subMode)
{
    if (mode == BYTE_COMPACTION)
        return kModeByte;
    if (mode == NUMERIC_COMPACTION)
        return kModeNumeric;
    if (mode == TEXT_COMPACTION && subMode >= ALPHA && subMode <= PUNCTUATION)
        return kModeTextAlpha + subMode;
    return kModeNone;
}

// The symbol length descriptor, never beyond the stream given and never
// before the codeword after it: a descriptor the correction could not
// restore (-1) or a zero leaves no data, and the codewords after the data
// then start right behind it.
int PDF417Decoder::DataEnd() const
{
    if (streamLength < 1)
        return 0;
    const int sld = cwStream[0];
    // Example: with 10 codewords given, a descriptor of 7 ends the data at 7, a descriptor of 20
    // at 10, and -1 or 0 at 1.
    return sld > streamLength ? streamLength : sld < 1 ? 1 : sld;
}

void PDF417Decoder::AppendByte(int byte)
{
    // One byte is kept free for the terminator that PDFHighLevelDecode writes at
    // dataBytes[dataLength]. Bytes beyond 2710 are dropped without notice.
    if (dataLength < PDF_DATA_LEN - 1)
        dataBytes[dataLength++] = static_cast<unsigned char>(byte);
}

// The codeword goes whole: PDF417 codewords run to 928, beyond one byte.
void PDF417Decoder::Note(int32_t codeword, int mode, const char *text) const
{
    if (encodationAnalysis != nullptr)
        encodationAnalysis->AddCodewordInterpretation(&codeword, 1, mode, text, 1);
}

void PDF417Decoder::NoteGroup(int first, int count, int mode, const char *text) const
{
    // The count check keeps empty groups out of the analysis, such as the after-data group when
    // the descriptor covers the whole stream.
    if (encodationAnalysis != nullptr && count > 0)
        encodationAnalysis->AddCodewordInterpretation(cwStream + first, count, mode, text, 1);
}

// Decodes one half of a text codeword. A latch changes textSubMode for all following values, and a
// shift sets shiftSubMode for the next value only. Any other value appends its table character to
// the data and to interpretText.
void PDF417Decoder::TextCompactionSub(int value, PDFHighLevelTextCompactionSubMode subMode)
{
    const char *table = nullptr;
    switch (subMode) {
    case ALPHA:
    case LOWER:
        // Value 27 latches alpha to lower but shifts lower back to alpha for one character. Values
        // 28 and 29 act the same in both sub-modes.
        if (value == 27 && subMode == ALPHA) {
            textSubMode = LOWER;
            append_label(interpretText, "<Lower Latch>");
        } else if (value == 27) {
            shiftSubMode = ALPHA;
            append_label(interpretText, "<Alpha Shift>");
        } else if (value == 28) {
            textSubMode = MIXED;
            append_label(interpretText, "<Mixed Latch>");
        } else if (value == 29) {
            shiftSubMode = PUNCTUATION;
            append_label(interpretText, "<Punct Shift>");
        } else {
            table = subMode == ALPHA ? textCompactionAlphaKey : textCompactionLowerKey;
        }
        break;
    case MIXED:
        // Mixed leaves to alpha and lower only by latches. Value 25 latches to punctuation and 29
        // shifts to it.
        if (value == 25) {
            textSubMode = PUNCTUATION;
            append_label(interpretText, "<Punct Latch>");
        } else if (value == 27) {
            textSubMode = LOWER;
            append_label(interpretText, "<Lower Latch>");
        } else if (value == 28) {
            textSubMode = ALPHA;
            append_label(interpretText, "<Alpha Latch>");
        } else if (value == 29) {
            shiftSubMode = PUNCTUATION;
            append_label(interpretText, "<Punct Shift>");
        } else {
            table = textCompactionMixedKey;
        }
        break;
    case PUNCTUATION:
        // Punctuation is left only through 29, which latches back to alpha; values 0 .. 28 are all
        // characters.
        if (value == 29) {
            textSubMode = ALPHA;
            append_label(interpretText, "<Alpha Latch>");
        } else {
            table = textCompactionPunctKey;
        }
        break;
    case NO_SUB_MODE:
        break;
    }
    if (table != nullptr) {
        AppendByte(static_cast<unsigned char>(table[value]));
        AddChar(interpretText, table[value]);
    }
}

// Each codeword holds two values, c / 30 first and c % 30 second. Example: in alpha, c = 32 gives
// 1 and 2, so 'B' then 'C'.
void PDF417Decoder::TextCompaction()
{
    const int c = cwStream[readIndex++];
    // The codeword is reported under the sub-mode it began in, even when one of its halves latches
    // elsewhere.
    const PDFHighLevelTextCompactionSubMode atEntry = textSubMode;
    interpretText[0] = '\0';
    if (shiftSubMode == NO_SUB_MODE) {
        TextCompactionSub(c / 30, textSubMode);
        // A shift set by the first half applies to the second half only. It is cleared before that
        // call, so the second half may set a new one.
        if (shiftSubMode != NO_SUB_MODE) {
            const PDFHighLevelTextCompactionSubMode shift = shiftSubMode;
            shiftSubMode = NO_SUB_MODE;
            TextCompactionSub(c % 30, shift);
        } else {
            TextCompactionSub(c % 30, textSubMode);
        }
    } else {
        // A shift set by the previous codeword's second half applies to this first half; the
        // second half goes back to the latched sub-mode.
        const PDFHighLevelTextCompactionSubMode shift = shiftSubMode;
        shiftSubMode = NO_SUB_MODE;
        TextCompactionSub(c / 30, shift);
        TextCompactionSub(c % 30, textSubMode);
    }
    Note(c, GetEncodationMode(TEXT_COMPACTION, atEntry), interpretText);
}

// Reads one group of up to five codewords, stopping at the data end or at a mode codeword. The
// caller guarantees a data codeword at readIndex, so at least one codeword is consumed.
void PDF417Decoder::ByteCompaction()
{
    const int end = DataEnd();
    const int s = readIndex;
    const int k = end - s < 5 ? end - s : 5;
    int n = 0;
    uint64_t v = 0;
    while (n < k && is_data(cwStream[s + n])) {
        v = v * 900 + static_cast<uint64_t>(cwStream[s + n]);
        ++n;
    }
    readIndex = s + n;
    // A group becomes six bytes after every 924. After 901 it does so only when five codewords are
    // followed by another data codeword. A shorter or final group gives the low byte of each
    // codeword; for example, 65 and 66 give bytes 65 and 66.
    const bool sixBytes =
        latchCodeword != kByteLatch || (n == 5 && s + 5 < end && is_data(cwStream[s + 5]));
    char text[7] = {};
    if (sixBytes) {
        for (int i = 0; i < 6; ++i)
            text[i] = static_cast<char>((v >> (8 * (5 - i))) & 0xFF);
        for (int i = 0; i < 6; ++i)
            AppendByte(static_cast<unsigned char>(text[i]));
    } else {
        for (int i = 0; i < n; ++i) {
            text[i] = static_cast<char>(cwStream[s + i] & 0xFF);
            AppendByte(static_cast<unsigned char>(text[i]));
        }
    }
    NoteGroup(s, n, kModeByte, text);
}

// Takes up to fifteen data codewords from readIndex, stopping before the data end or a mode
// codeword, and turns them into decimal digits.
void PDF417Decoder::NumericCompaction()
{
    const int end = DataEnd();
    const int s = readIndex;
    int e = s;
    while (e + 1 < end && e + 1 - s < kNumericGroup && is_data(cwStream[e + 1]))
        ++e;
    readIndex = e + 1;

    // Base 900 to base 10 a digit at a time: 900^m = 9^m x 10^(2m), so the
    // m-th codeword from the end joins the accumulator at digit 2m.
    char digits[kNumericDigits];
    int count = 0;
    uint64_t a = 0;
    uint64_t nine = 1;
    // Digits come out least significant first. The group's first codeword is added last, and the
    // loop stops right after emitting the digit where it joined.
    for (int next = e, j = 0;; ++j) {
        bool addedFirst = false;
        if (j % 2 == 0) {
            a += static_cast<uint64_t>(cwStream[next]) * nine;
            nine *= 9;
            addedFirst = next == s;
            --next;
        }
        digits[count++] = static_cast<char>('0' + a % 10);
        a /= 10;
        if (addedFirst)
            break;
    }
    // Empties the accumulator down to its final digit, which is not output. Example: a single
    // codeword 123 emits 3 in the loop and 2 here, leaving 1 in a.
    while (a > 9 && count < kNumericDigits - 1) {
        digits[count++] = static_cast<char>('0' + a % 10);
        a /= 10;
    }
    char text[kNumericDigits];
    for (int i = 0; i < count; ++i) {
        text[i] = digits[count - 1 - i];
        AppendByte(static_cast<unsigned char>(text[i]));
    }
    text[count] = '\0';
    // What remains is the leading 1 that numeric compaction puts in front.
    if (a >= 2)
        Note(cwStream[s], kModeNumeric, "Invalid Codeword Sequence");
    NoteGroup(s, e + 1 - s, kModeNumeric, text);
}

// Reads the Macro PDF417 control block after 928: a two-codeword segment index, a file ID, then
// the optional fields up to the data end. The caller leaves at least three codewords, so c1 lies
// before the end.
void PDF417Decoder::ReadControlBlock()
{
    const int end = DataEnd();
    const int r = readIndex;
    const int32_t c0 = cwStream[r];
    const int32_t c1 = cwStream[r + 1];
    // The segment index is 900 x c0 + c1, or 0 when either codeword is out of range. Valid values
    // are 100000 .. 199998, and the last five digits are kept. Example: c0 = 111, c1 = 101 give
    // 100001 and "00001".
    const int32_t q = c0 >= 0 && c0 < 929 && c1 >= 0 && c1 < 929 ? 900 * c0 + c1 : 0;
    NoteGroup(r, 2, kModeControlBlock,
              q >= 100000 && q - 100000 < 99999 ? "Segment Index" : "Invalid Segment Index");
    readIndex += 2;
    std::snprintf(segmentIndexText, sizeof segmentIndexText, "%05d", static_cast<int>(q % 100000));

    const int fileId = readIndex;
    int length = 0;
    // Each file ID codeword becomes three digits, e.g. 17 gives "017". The room check keeps the
    // terminator inside fileIdText; codewords past that room are still consumed.
    while (readIndex < end && is_data(cwStream[readIndex])) {
        if (length + 3 < PDF_FILE_ID_LEN) {
            const int c = cwStream[readIndex];
            fileIdText[length++] = static_cast<char>('0' + c / 100);
            fileIdText[length++] = static_cast<char>('0' + c / 10 % 10);
            fileIdText[length++] = static_cast<char>('0' + c % 10);
        }
        ++readIndex;
    }
    fileIdText[length] = '\0';
    if (encodationAnalysis != nullptr)
        encodationAnalysis->AddCodewordInterpretation(cwStream + fileId, readIndex - fileId, kModeControlBlock,
                                                      "File ID", 1);
    // Everything after the file ID, 922 and 923 included, is noted as one group and not decoded,
    // because readIndex jumps to the data end.
    NoteGroup(readIndex, end - readIndex, kModeControlBlock, "Optional Control Fields");
    readIndex = end;
}

// The parameters after an ECI codeword name a character set or an
// application; they are recorded, never decoded as data.
void PDF417Decoder::ConsumeEciParameters(int count)
{
    const int end = DataEnd();
    const int start = readIndex;
    int32_t p[2] = {0, 0};
    int n = 0;
    // Up to count parameter codewords are taken whatever their values, fewer when the data end
    // comes first.
    while (n < count && readIndex < end) {
        p[n++] = cwStream[readIndex];
        ++readIndex;
    }
    // A two-codeword ECI is 900 x (p0 + 1) + p1, e.g. 0 and 5 give 905. A one-codeword ECI is the
    // codeword itself.
    const int32_t eci = count == 2 ? 900 * (p[0] + 1) + p[1] : p[0];
    char text[24];
    // cwStream[start - 1] is the ECI codeword, because the main loop stepped past it before the
    // call. A 925 ECI is offset by 810900, e.g. parameter 5 gives "ECI 810905".
    std::snprintf(text, sizeof text, "ECI %06d", static_cast<int>(cwStream[start - 1] == kUserEci ? 810900 + eci : eci));
    NoteGroup(start, n, kModeEci, text);
}

// Walks cwStream from position 1 to the data end, starting in text alpha. Data codewords go to the
// current compaction handler, which advances readIndex itself. Mode and control codewords are
// stepped over here and change the mode or consume their parameters.
void PDF417Decoder::PDFHighLevelDecode()
{
    if (encodationAnalysis != nullptr)
        encodationAnalysis->InitEncodationAnalysis(kSymbologyPdf417, true);
    if (streamLength > 0)
        Note(cwStream[0], kModeNone, "Symbol Length Desc.");

    dataLength = 0;
    latchCodeword = 0;
    compactionMode = TEXT_COMPACTION;
    textSubMode = ALPHA;
    hasControlBlock = 0;
    segmentIndexText[0] = '\0';
    fileIdText[0] = '\0';
    readIndex = 1;
    shiftSubMode = NO_SUB_MODE;

    const int end = DataEnd();
    while (readIndex < end) {
        const int32_t c = cwStream[readIndex];
        const int mode = GetEncodationMode(compactionMode, textSubMode);
        // A codeword outside 0 .. 928 ends decoding. The data so far is kept and terminated, and
        // the after-data group is not noted.
        if (c < 0 || c >= 929) {
            Note(c, mode, "Invalid Codeword");
            dataBytes[dataLength] = 0;
            return;
        }
        if (c < kTextLatch) {
            if (compactionMode == BYTE_COMPACTION)
                ByteCompaction();
            else if (compactionMode == NUMERIC_COMPACTION)
                NumericCompaction();
            else
                TextCompaction();
            continue;
        }
        ++readIndex;
        switch (c) {
        case kTextLatch:
            Note(c, mode, "Latch to Text Mode");
            compactionMode = TEXT_COMPACTION;
            textSubMode = ALPHA;
            shiftSubMode = NO_SUB_MODE;
            latchCodeword = c;
            break;
        // latchCodeword tells ByteCompaction whether 901 or 924 opened byte mode.
        case kByteLatch:
            Note(c, mode, "Latch to Byte Mode");
            compactionMode = BYTE_COMPACTION;
            latchCodeword = c;
            break;
        case kNumericLatch:
            Note(c, mode, "Latch to Numeric Mode");
            compactionMode = NUMERIC_COMPACTION;
            latchCodeword = c;
            break;
        // Takes the low byte of the next codeword as one data byte and skips that codeword. The
        // compaction mode stays and any pending text shift is dropped.
        case kByteShift:
            shiftSubMode = NO_SUB_MODE;
            Note(c, mode, "Shift Byte Mode");
            if (readIndex < end)
                AppendByte(cwStream[readIndex] & 0xFF);
            ++readIndex;
            break;
        case kCompositeFlag:
            // readIndex is 2 only when 920 stood right after the descriptor.
            if (readIndex == 2) {
                Note(c, mode, "CCC Flag");
                isCCC = 1;
            } else {
                Note(c, mode, "No Meaning");
            }
            break;
        case kReaderInit:
            Note(c, mode, "Reader Initialization Symbol");
            break;
        case kControlBlockEnd:
            Note(c, mode, "Terminator Codeword for Control Block");
            break;
        case kSequenceTag:
            Note(c, mode, "Sequence Tag");
            break;
        case kUserEci:
            Note(c, mode, "User Defined ECI");
            ConsumeEciParameters(1);
            break;
        case kGeneralEci:
            Note(c, mode, "General Purpose ECI");
            ConsumeEciParameters(2);
            break;
        case kCharacterSetEci:
            Note(c, mode, "ECI of Character Set or Code Page");
            ConsumeEciParameters(1);
            break;
        case kByteLatchSix:
            compactionMode = BYTE_COMPACTION;
            latchCodeword = c;
            Note(c, kModeByte, "Latch Byte Mode");
            break;
        case kMacroMarker:
            Note(c, mode, "Macro Marker");
            hasControlBlock = 1;
            // The segment index pair and at least one more codeword must remain; otherwise the
            // rest is noted as invalid and skipped. hasControlBlock is set either way.
            if (end - readIndex > 2) {
                ReadControlBlock();
            } else {
                NoteGroup(readIndex, end - readIndex, kModeControlBlock, "Invalid Control Block");
                readIndex = end;
            }
            break;
        default:
            Note(c, mode, "No Meaning");
            break;
        }
    }
    // dataLength excludes this zero, and byte values of 0 can still occur inside the data.
    dataBytes[dataLength] = 0;
    NoteGroup(end, streamLength - end, kModeAfterData, "");
}

// Clamps count to 0 .. 929 and copies the codewords before decoding. out receives dataLength bytes
// and a zero, at most PDF_DATA_LEN in all.
int PDF417Decoder::PerformHighLevelDecode(const int32_t *codewords, int count, char *out)
{
    if (count < 0)
        count = 0;
    if (count > PDF_STREAM_LEN)
        count = PDF_STREAM_LEN;
    streamLength = count;
    std::memcpy(cwStream, codewords, sizeof(int32_t) * static_cast<size_t>(count));
    PDFHighLevelDecode();
    std::memcpy(out, dataBytes, static_cast<size_t>(dataLength));
    out[dataLength] = '\0';
    return dataLength;
}

int PerformPDFHighLevelDecode(const int32_t *codewords, int count, char *out)
{
    // InitPDF also empties the record's row indicator votes and start and stop counts, so a call
    // between the search and the election loses the search's votes.
    InitPDF();
    if (pdfDecoder == nullptr) {
        out[0] = '\0';
        return 0;
    }
    return pdfDecoder->PerformHighLevelDecode(codewords, count, out);
}
