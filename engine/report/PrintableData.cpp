/*
 * Builds the printable form of decoded data. formatOutputData joins the primary and secondary data
 * of guiResults into overallData, renders it segment by segment through the ASCII or Kanji
 * renderer slots chosen by kanjiIndexes into renderScratch, and copies the text back, cut to the
 * record's capacity between rendered bytes. FncProcessASCIICharacters is the fallback ASCII
 * renderer: printable bytes pass, function characters become "<F1>" and other bytes get a
 * bracketed name. xmlFormatOutputData renders into a caller buffer through BoundedText, with
 * optional Shift JIS byte pairs, the pass-through control set from the setup and line-end
 * expansion.
 */
#include "engine/report/PrintableData.h"

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Settings.h"
#include "engine/aztec/AztecDriver.h"
#include "engine/datamatrix/DmxReportServices.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/qr/QrDriver.h"
#include "engine/report/ByteNames.h"
#include "engine/report/GuiResults.h"
#include "engine/report/ReportText.h"

#include <cstring>

KanjiIndexTable kanjiIndexes;
int numKanjiIndexes = 0;

namespace {

// A renderer writes at most this many bytes for one input byte ("<xHH>").
constexpr int kMaxExpansion = 5;
// Cap on the scan for the terminator when the XML caller passes a negative length.
constexpr int kXmlInputLimit = 3001;

// The rendered form of the joined data: the record's capacity and one more
// byte's worst case.
unsigned char renderScratch[GUI_DATA_SIZE + kMaxExpansion];

// A null slot falls back to FncProcessASCIICharacters, so every render call has a renderer.
ProcessCharactersFn slotOr(ProcessCharactersFn slot)
{
    return slot != nullptr ? slot : FncProcessASCIICharacters;
}

// Renders data[start..end) through a slot into out, keeping at most `keep`
// bytes; out has room for one more byte's worst case. A segment that fits
// even at its worst goes to the slot whole; otherwise it goes a byte at a
// time, so the text ends after the last byte whose whole form ("<F1>",
// "<xHH>") fits. Returns false once a byte did not fit.
bool renderSegment(ProcessCharactersFn slot, int start, int end, char *data, int *outLength, unsigned char *out,
                   int keep, unsigned char *flags)
{
    if (end <= start)
        return true;
    // Worst-case test: with *outLength 100, 20 bytes and keep 199, 100 + 5 * 20 = 200 exceeds 199,
    // so the segment goes a byte at a time.
    if (*outLength + kMaxExpansion * (end - start) <= keep) {
        slot(start, end, data, outLength, out, flags);
        return true;
    }
    for (int i = start; i < end; ++i) {
        const int before = *outLength;
        slot(i, i + 1, data, outLength, out, flags);
        // Rolling back to before removes the byte that overflowed; the kMaxExpansion slack in the
        // output means that byte's text was written in bounds.
        if (*outLength > keep) {
            *outLength = before;
            return false;
        }
    }
    return true;
}

// Segment j of the Kanji table as a range within [0, length).
void segmentRange(int j, int length, int &start, int &end)
{
    // The table holds at most KANJI_INDEX_MAX entries, so the count is clamped; the last segment
    // runs to length.
    const int count = numKanjiIndexes < KANJI_INDEX_MAX ? numKanjiIndexes : KANJI_INDEX_MAX;
    start = kanjiIndexes.start[j];
    end = j + 1 < count ? kanjiIndexes.start[j + 1] : length;
    // A start at or past length leaves end <= start after clamping, so renderSegment renders
    // nothing for that segment.
    if (start < 0)
        start = 0;
    if (end > length)
        end = length;
}

void putText(unsigned char *out, int *outLength, const char *text)
{
    const size_t n = std::strlen(text);
    // No bound is checked here; callers rely on the five-byte-per-input slack.
    std::memcpy(out + *outLength, text, n);
    *outLength += static_cast<int>(n);
}

// Bounded writer of the XML form: a piece that does not fit whole ends it.
struct BoundedText {
    char *out;
    int size;
    int used;
    bool full;

    void put(const char *text, int length)
    {
        // size - 1 keeps a byte for the terminator; once full is set, later smaller pieces are
        // dropped as well, so the output never has a gap in the middle.
        if (full || used + length > size - 1) {
            full = true;
            return;
        }
        std::memcpy(out + used, text, static_cast<size_t>(length));
        used += length;
    }
    void put(char c) { put(&c, 1); }
};

bool passesThrough(unsigned value)
{
    // The PrintPass setting picks which control characters reach the XML output as themselves; any
    // other setting passes none.
    switch (currentSystemSetup->PrintPass()) {
    case 1: return value == '\r' || value == '\n';
    case 2: return value == '\r' || value == '\n' || value == '\t';
    case 3: return value == '\r' || value == '\n' || value == '\t' || value == '\f';
    case 4: return value == '\r';
    case 5: return value == '\n';
    default: return false;
    }
}

}  // namespace

char getHexOfDecimal(int n)
{
    return dec2hex(n);
}

void FncProcessASCIICharacters(int start, int end, char *data, int *outLength, unsigned char *out,
                               unsigned char *flags)
{
    if (data == nullptr || outLength == nullptr || out == nullptr)
        return;
    int i = start;
    // A leading "<F1>" comes from bit 0 of gs1FuncFlag or from a GS byte (29) flagged as a
    // function character at position 0; that byte is then skipped.
    if (start == 0 && end > 0 &&
        ((gs1FuncFlag & 1) || (data[0] == 29 && function_flag(flags, 0)))) {
        putText(out, outLength, "<F1>");
        i = 1;
    }
    const int symbology = primary_symbology();
    for (; i < end; ++i) {
        const unsigned char b = static_cast<unsigned char>(data[i]);
        // Function characters: position 1 under bit 1 of gs1FuncFlag, a flagged 0xE8 while
        // d_decoded is set, or 0x81 when the primary symbology is 6.
        const bool functionChar = (i == 1 && (gs1FuncFlag & 2)) ||
                                  (d_decoded != nullptr && b == 0xE8 && function_flag(flags, i)) ||
                                  (symbology == 6 && b == 0x81);
        if (functionChar) {
            putText(out, outLength, "<F1>");
        } else if ((az_decoded != nullptr && b >= 0x80) || (b >= 0x20 && b <= 0x7E)) {
            out[(*outLength)++] = b;
        } else {
            char name[BYTE_NAME_SIZE];
            plain_byte_name(name, b);
            putText(out, outLength, name);
        }
    }
}

void ProcessKanjiChars(int start, int end, char *data, int *outLength, unsigned char *out, unsigned char *flags)
{
    slotOr(processKanjiCharacters)(start, end, data, outLength, out, flags);
}

void formatOutputData()
{
    unsigned char *flags = dm_outFlags();
    GuiResults &r = guiResults;
    // A length of zero or below, or above capacity, is recounted from the data up to its first
    // NUL.
    if (r.primary.dataLen <= 0 || r.primary.dataLen > GUI_DATA_SIZE)
        r.primary.dataLen = static_cast<int32_t>(strnlen(r.primary.data, GUI_DATA_SIZE));
    if (r.secondary.dataLen <= 0 || r.secondary.dataLen > GUI_DATA_SIZE)
        r.secondary.dataLen = static_cast<int32_t>(strnlen(r.secondary.data, GUI_DATA_SIZE));
    const int p = r.primary.dataLen;
    std::memcpy(r.overallData, r.primary.data, static_cast<size_t>(p));
    int length = p;
    if (r.hasSecondary) {
        // The joined data is cut to the record's capacity.
        const int s = r.secondary.dataLen < GUI_DATA_SIZE - p ? r.secondary.dataLen : GUI_DATA_SIZE - p;
        std::memcpy(r.overallData + p, r.secondary.data, static_cast<size_t>(s));
        length = p + s;
    } else {
        std::memcpy(r.overallSymbology, r.primary.symbology, sizeof r.overallSymbology - 1);
        r.overallSymbology[sizeof r.overallSymbology - 1] = '\0';
    }
    // The rendered text is cut to the record's capacity between two rendered
    // bytes, never inside a bracketed name.
    int rendered = 0;
    // One byte is kept back for the terminator written after the copy.
    const int keep = GUI_DATA_SIZE - 1;
    if (numKanjiIndexes > 0) {
        const int count = numKanjiIndexes < KANJI_INDEX_MAX ? numKanjiIndexes : KANJI_INDEX_MAX;
        for (int j = 0; j < count; ++j) {
            int start;
            int end;
            segmentRange(j, length, start, end);
            const ProcessCharactersFn slot =
                kanjiIndexes.type[j] != 0 ? slotOr(processKanjiCharacters) : slotOr(processASCIICharacters);
            // Rendering stops at the first segment that does not fit, so later segments are
            // dropped whole.
            if (!renderSegment(slot, start, end, r.overallData, &rendered, renderScratch, keep, flags))
                break;
        }
    } else {
        renderSegment(slotOr(processASCIICharacters), 0, length, r.overallData, &rendered, renderScratch, keep,
                      flags);
    }
    std::memcpy(r.overallData, renderScratch, static_cast<size_t>(rendered));
    r.overallData[rendered] = '\0';
    r.dataLength = rendered;
}

void xmlFormatOutputData(const char *data, int length, char *out, int size)
{
    if (out == nullptr || size <= 0)
        return;
    out[0] = '\0';
    if (data == nullptr)
        return;
    // Clearing gs1FuncFlag for symbology 6 changes the global for every later render as well.
    if (primary_symbology() == 6)
        gs1FuncFlag = 0;
    const int limit = length < 0 ? static_cast<int>(strnlen(data, kXmlInputLimit)) : length;
    unsigned char *flags = dm_outFlags();
    // With Shift JIS on and d_decoded or q_decoded set, each byte is joined with the next, e.g.
    // 0x82 0xA0 becomes 0x82A0, which then goes to decoded_byte_name.
    const bool joinPairs =
        currentSystemSetup->ShiftJis() != 0 && (d_decoded != nullptr || q_decoded != nullptr);
    const int expand = currentSystemSetup->ExpandChar();
    const int segments = numKanjiIndexes < KANJI_INDEX_MAX ? numKanjiIndexes : KANJI_INDEX_MAX;
    int nextSegment = 0;
    BoundedText text{out, size, 0, false};
    for (int i = 0; i < limit && !text.full && text.used < size - 1;) {
        // Kanji segments are rendered only while send_flag is set and i is at the next segment's
        // start; 64-byte chunks keep the worst case inside scratch.
        if (send_flag && nextSegment < segments && i == kanjiIndexes.start[nextSegment]) {
            int start;
            int end;
            segmentRange(nextSegment++, limit, start, end);
            unsigned char scratch[kMaxExpansion * 64 + 8];
            for (int at = start; at < end && !text.full; at += 64) {
                int written = 0;
                const int stop = end - at < 64 ? end : at + 64;
                ProcessKanjiChars(at, stop, const_cast<char *>(data), &written, scratch, flags);
                text.put(reinterpret_cast<const char *>(scratch), written);
            }
            // Moving at least one byte ensures progress when a segment is empty.
            i = end > i ? end : i + 1;
            continue;
        }
        const int position = i;
        unsigned value = static_cast<unsigned char>(data[i++]);
        // A last odd byte stays a single value.
        const bool wide = joinPairs && i < limit;
        if (wide)
            value = (value << 8) | static_cast<unsigned char>(data[i++]);
        const bool passed = passesThrough(value);
        if ((value >= 0x20 && value <= 0x7E) || passed) {
            const bool gs1Position =
                ((gs1FuncFlag & 1) && position == 0) || ((gs1FuncFlag & 2) && position == 1);
            // Without d_decoded the GS1 positions need no function flag.
            const bool flagOk = d_decoded == nullptr || function_flag(flags, position);
            if (gs1Position && flagOk) {
                text.put("<F1>", 4);
                continue;
            }
            // ExpandChar 1 puts CR before a passed LF; ExpandChar 2 puts LF after a passed CR.
            if (passed && value == '\n' && expand == 1)
                text.put('\r');
            text.put(static_cast<char>(value));
            if (passed && value == '\r' && expand == 2)
                text.put('\n');
            continue;
        }
        char name[BYTE_NAME_SIZE];
        // The position and the pair flag are passed so the name can depend on the flags at that
        // character.
        const int n = decoded_byte_name(name, value, position, wide, flags);
        text.put(name, n);
    }
    // used never exceeds size - 1, so the terminator is in bounds.
    out[text.used] = '\0';
}
