// The message of hand-built bit streams: every mode with its latches and
// shifts, Binary Shift, FLG(n), the structured-append header, bit stuffing,
// and the bounds of the message, the identifier and the FNC1 flags; and
// every latch, shift and Binary Shift length against a reference encoder.

#include "engine/aztec/AztecHighLevel.h"
#include "tests/engine/aztec/AztecFixture.h"
#include "tests/engine/aztec/AztecReferenceStream.h"

namespace aztest {
namespace {

// Values of the character modes.
enum : unsigned { PS = 0, SP = 1, LL = 28, US_LOWER = 28, ML = 29, UL_MIXED = 29, DL = 30, PL = 30, BS = 31 };
// In Punct mode, 31 latches back to Upper, and 0 is FLG(n). The tests only reach FLG(n) after a PS
// shift or a PL latch into Punct.
enum : unsigned { UL_PUNCT = 31, FLG = 0 };
// Digit mode fields are 4 bits wide. 0 shifts to Punct for one value, 1 is a space, 14 latches to
// Upper and 15 shifts to Upper for one 5-bit value.
enum : unsigned { D_PS = 0, D_SP = 1, D_UL = 14, D_US = 15 };

// Letters and digits both start at value 2. 'A' is 2 and 'Z' is 27 in 5 bits, and '0' is 2 and '9'
// is 11 in Digit mode's 4 bits.
unsigned upper(char c) { return static_cast<unsigned>(c - 'A' + 2); }
unsigned lower(char c) { return static_cast<unsigned>(c - 'a' + 2); }
unsigned digit(char c) { return static_cast<unsigned>(c - '0' + 2); }

// Writes fields of 5 bits.
BitWriter &fives(BitWriter &w, std::initializer_list<unsigned> values)
{
    // Each value is put in 5 bits, most significant first. A value above 31 loses its high bits,
    // since put reads only bits 4 down to 0.
    for (unsigned v : values) w.put(v, 5);
    return w;
}

// The letters are only read as letters while the decoder is in Upper, either its start mode or
// after a latch back. Every character must be 'A' to 'Z'.
BitWriter &letters(BitWriter &w, const std::string &text)
{
    for (char c : text) w.put(upper(c), 5);
    return w;
}

class AztecHighLevel : public AztecTest {
protected:
    // The stream stuffed into codewords of b bits and decoded.
    int decode(const BitWriter &w, int b = 6)
    {
        loadDataCodewords(stuff(w.bits, b), b);
        // Returns 1 when a message is decoded and 0 when the decode is refused, as the FNC1 bound
        // test expects.
        return AztecDataDecode(&AztecSymbol);
    }
};

// One hand-built stream and the message it must give. The same stream is decoded at each codeword
// width.
struct StreamCase {
    const char *name;
    BitWriter stream;
    std::string expected;
};

std::vector<StreamCase> modeCases()
{
    std::vector<StreamCase> cases;
    {
        BitWriter w;
        letters(w, "AZ").put(SP, 5);
        letters(w, "Q");
        cases.push_back({"upper", w, "AZ Q"});
    }
    {
        BitWriter w;
        // US_LOWER (28) in Lower shifts one Upper letter, 'B', then the next 5-bit field is Lower
        // again, 'c'.
        w.put(LL, 5).put(lower('a'), 5).put(lower('z'), 5).put(SP, 5).put(US_LOWER, 5).put(upper('B'), 5);
        w.put(lower('c'), 5);
        cases.push_back({"lower with an upper shift", w, "az Bc"});
    }
    {
        BitWriter w;
        // From Mixed, LL latches Lower for 'm'. ML goes back to Mixed, and UL_MIXED (29) latches
        // Upper for 'U'.
        fives(w, {ML, 2, 14, 15, 19, 20, 21, 22, 23, 24, 25, 26, 27, SP, LL, lower('m'), ML, UL_MIXED});
        letters(w, "U");
        cases.push_back({"mixed", w, std::string("\x01\x0D\x1B\x1F@\\^_`|~\x7F m", 14) + "U"});
    }
    {
        BitWriter w;
        // Punct is latched through Mixed's PL. Value 1 gives one character, while values 2 to 5
        // each give two, so 16 fields give the 19-character message.
        fives(w, {ML, PL, 1, 2, 3, 4, 5, 6, 20, 21, 26, 27, 28, 29, 30, UL_PUNCT});
        letters(w, "P");
        cases.push_back({"punct latched", w, "\r\r\n. , : !/:?[]{}P"});
    }
    {
        BitWriter w;
        // After DL, digits take 4 bits. D_US lets 'A' take 5 bits, and D_PS lets Punct 21 ':' take
        // 5 bits, each for one field before Digit resumes. D_UL ends in Upper for 'B'.
        w.put(DL, 5).put(digit('0'), 4).put(digit('9'), 4).put(12, 4).put(13, 4).put(D_SP, 4);
        w.put(D_US, 4).put(upper('A'), 5).put(digit('1'), 4).put(D_PS, 4).put(21, 5).put(digit('5'), 4);
        w.put(D_UL, 4);
        letters(w, "B");
        cases.push_back({"digit with shifts", w, "09,. A1:5B"});
    }
    {
        BitWriter w;
        // PS spends itself on one Punct value: '!' here, and ". " later out of Lower, which then
        // goes on with 'c'.
        letters(w, "A").put(PS, 5).put(6, 5);
        letters(w, "B").put(LL, 5).put(PS, 5).put(3, 5).put(lower('c'), 5);
        cases.push_back({"punct shifts return", w, "A!B. c"});
    }
    {
        BitWriter w;
        // The 5-bit length 3 is followed by three 8-bit bytes, after which the decoder is back in
        // Upper for 'B'. The expected string carries an explicit length 7 because it holds a zero
        // byte.
        letters(w, "A").put(BS, 5).put(3, 5).put(0x00, 8).put(0xFF, 8).put(0x80, 8);
        letters(w, "B").put(LL, 5).put(BS, 5).put(1, 5).put(' ', 8).put(lower('d'), 5);
        cases.push_back({"binary shift, 5-bit length", w, std::string("A\x00\xFF\x80" "B d", 7)});
    }
    {
        BitWriter w;
        // A 5-bit length of 0 selects an 11-bit length that counts from 31, so 10 there means 31 +
        // 10 = 41 bytes.
        w.put(BS, 5).put(0, 5).put(10, 11);
        std::string bytes;
        for (int k = 0; k < 41; ++k) {
            w.put(static_cast<unsigned>(k * 6), 8);
            bytes.push_back(static_cast<char>(k * 6));
        }
        letters(w, "Z");
        cases.push_back({"binary shift, 11-bit length", w, bytes + "Z"});
    }
    {
        BitWriter w;
        // FLG with n = 2 reads two 4-bit digits, the ECI designator 26, and writes nothing to the
        // message.
        letters(w, "A").put(PS, 5).put(FLG, 5).put(2, 3).put(digit('2'), 4).put(digit('6'), 4);
        letters(w, "B");
        cases.push_back({"ECI 26: the designator is no data", w, "AB"});
    }
    {
        BitWriter w;
        // FLG with n = 6 reads six digits in a latched Punct, and the 6 after them is still Punct
        // '!'.
        w.put(ML, 5).put(PL, 5).put(FLG, 5).put(6, 3);
        for (char c : std::string("000899")) w.put(digit(c), 4);
        w.put(6, 5);
        cases.push_back({"ECI of six digits in latched punct", w, "!"});
    }
    return cases;
}

TEST_F(AztecHighLevel, ModesLatchesAndShifts)
{
    for (const StreamCase &c : modeCases()) {
        SCOPED_TRACE(c.name);
        // Stuffing and padding differ at each width, but the message must come out the same.
        for (int b : {6, 8, 10, 12}) {
            SCOPED_TRACE(b);
            ASSERT_EQ(decode(c.stream, b), 1);
            EXPECT_EQ(messageText(), c.expected);
            // The decoder ends the message with a NUL just past msgLen.
            EXPECT_EQ(AztecSymbol.msgBuff[AztecSymbol.msgLen], '\0');
            // The fixture leaves gs1FuncFlag at 0xFF, so 0 shows the decoder wrote it.
            EXPECT_EQ(gs1FuncFlag, 0);
            EXPECT_EQ(AztecSymbol.appendPosition, 0);
        }
    }
}

TEST_F(AztecHighLevel, Fnc1FirstAndInside)
{
    struct Case {
        const char *name;
        BitWriter stream;
        std::string expected;
        int gs1;
        std::vector<int> flagged;
    };
    std::vector<Case> cases;
    {
        BitWriter w;
        // FLG(0) as the first character writes a group separator (0x1D), sets gs1FuncFlag to 1 and
        // flags message position 0.
        w.put(PS, 5).put(FLG, 5).put(0, 3);
        letters(w, "A");
        cases.push_back({"first", w, "\x1D" "A", 1, {0}});
    }
    {
        BitWriter w;
        letters(w, "AB").put(PS, 5).put(FLG, 5).put(0, 3);
        // FNC1 reached through Digit's D_PS lands at position 4, after "AB", GS and "C". Neither
        // FNC1 is first, so gs1FuncFlag is 0.
        letters(w, "C").put(DL, 5).put(D_PS, 4).put(FLG, 5).put(0, 3).put(digit('7'), 4);
        cases.push_back({"inside, from upper and digit", w, "AB\x1D" "C\x1D" "7", 0, {2, 4}});
    }
    {
        BitWriter w;
        // FLG(0) in a latched Punct does not end the latch: the 6 after it is still '!'.
        w.put(ML, 5).put(PL, 5).put(FLG, 5).put(0, 3).put(6, 5).put(FLG, 5).put(0, 3).put(UL_PUNCT, 5);
        letters(w, "D");
        cases.push_back({"latched punct stays punct", w, "\x1D!\x1D" "D", 1, {0, 2}});
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Flags left by the previous case would otherwise show as extra 1s.
        std::memset(dm_outFlags(), 0, DM_OUT_FLAGS_SIZE);
        ASSERT_EQ(decode(c.stream), 1);
        EXPECT_EQ(messageText(), c.expected);
        EXPECT_EQ(gs1FuncFlag, c.gs1);
        for (int k = 0; k < static_cast<int>(c.expected.size()); ++k)
            EXPECT_EQ(dm_outFlags()[k], std::count(c.flagged.begin(), c.flagged.end(), k) ? 1 : 0) << k;
    }
}

TEST_F(AztecHighLevel, StructuredAppendHeader)
{
    struct Case {
        const char *name;
        BitWriter stream;
        std::string message, id;
        uint8_t position, total;
        uint16_t state;
    };
    std::vector<Case> cases;
    {
        BitWriter w;
        // ML UL at the very start opens a structured-append header, whose next two letters are the
        // position and the total.
        w.put(ML, 5).put(UL_MIXED, 5);
        letters(w, "ADHI");
        cases.push_back({"no identifier", w, "HI", "", 'A', 'D', 3});
    }
    {
        BitWriter w;
        w.put(ML, 5).put(UL_MIXED, 5).put(SP, 5);
        // A space right after the header latch opens an identifier, which runs to the next space
        // before the position and total.
        letters(w, "IDX").put(SP, 5);
        letters(w, "BC").put(SP, 5);
        letters(w, "HI");
        cases.push_back({"identifier, then a space in the message", w, " HI", "IDX", 'B', 'C', 3});
    }
    {
        BitWriter w;
        w.put(ML, 5).put(UL_MIXED, 5);
        letters(w, "AD").put(SP, 5);
        letters(w, "H");
        cases.push_back({"no identifier, a message starting with a space", w, " H", "", 'A', 'D', 3});
    }
    {
        BitWriter w;
        w.put(ML, 5).put(UL_MIXED, 5).put(LL, 5).put(lower('b'), 5).put(lower('c'), 5).put(lower('x'), 5);
        // Lower-case letters are taken for the position and total as they stand.
        cases.push_back({"lower-case letters", w, "x", "", 'b', 'c', 3});
    }
    {
        BitWriter w;
        // The same latch pair after the first character is only a pair of latches and gives no
        // header.
        letters(w, "A").put(ML, 5).put(UL_MIXED, 5);
        letters(w, "BC");
        cases.push_back({"after the first character only latches", w, "ABC", "", 0, 0, 0});
    }
    {
        BitWriter w;
        // A Mixed character before UL means no header, and decodeState stays 1.
        w.put(ML, 5).put(20, 5).put(UL_MIXED, 5);
        letters(w, "BC");
        cases.push_back({"a mixed character first", w, "@BC", "", 0, 0, 1});
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(decode(c.stream), 1);
        EXPECT_EQ(messageText(), c.message);
        EXPECT_EQ(std::string(AztecSymbol.appendMsgBuff, static_cast<size_t>(AztecSymbol.appendMsgLen)), c.id);
        EXPECT_EQ(AztecSymbol.appendPosition, c.position);
        // The total is only checked when a header gave a position.
        if (c.position) {
            EXPECT_EQ(AztecSymbol.appendTotal, c.total);
        }
        EXPECT_EQ(AztecSymbol.decodeState, c.state);
    }
}

// Codewords 1 and 2^b - 2 carry a stuffed bit; a trailing field shorter
// than the width is no character.
TEST_F(AztecHighLevel, StuffedCodewordsAndShortTrailingFields)
{
    struct Case {
        int bits;
        std::vector<int> words;
        std::string unstuffed;
        std::string message;
    };
    // The stuffed bit is dropped, so 1 (000001) unstuffs to 00000, and 62 (111110) unstuffs to
    // 11111. Trailing bits too few for a whole field add no character.
    const Case cases[] = {
        {6, {1, 62}, "0000011111", ""},
        {6, {0b000101, 62}, "00010111111", "A"},
        {8, {254, 1}, "11111110000000", ""},
        {10, {1022, 0b0001000011}, "1111111110001000011", "!"},
        {12, {4094, 0b000100001100}, "11111111111000100001100", "\x88"},
        {8, {0b00010101}, "00010101", "A"},
        {8, {0b11110011, 0b00100011}, "1111001100100011", "42"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.unstuffed);
        loadDataCodewords(c.words, c.bits);
        ASSERT_EQ(AztecDataDecode(&AztecSymbol), 1);
        std::string bits;
        // bits holds the unstuffed stream, one 0 or 1 per entry, bitCount long.
        for (uint32_t k = 0; k < AztecSymbol.bitCount; ++k) bits.push_back(static_cast<char>('0' + AztecSymbol.bits[k]));
        EXPECT_EQ(bits, c.unstuffed);
        EXPECT_EQ(messageText(), c.message);
    }
}

TEST_F(AztecHighLevel, IdentifierKeepsItsFirst99Characters)
{
    BitWriter w;
    // The identifier is 150 letters long, but only the first 99 are kept, and the position 'A' and
    // total 'B' still follow it.
    w.put(ML, 5).put(UL_MIXED, 5).put(SP, 5);
    std::string id;
    for (int k = 0; k < 150; ++k) id.push_back(static_cast<char>('A' + k % 26));
    letters(w, id).put(SP, 5);
    letters(w, "AB").put(DL, 5).put(digit('4'), 4);
    ASSERT_EQ(decode(w, 10), 1);
    EXPECT_EQ(AztecSymbol.appendMsgLen, 99);
    EXPECT_EQ(std::string(AztecSymbol.appendMsgBuff), id.substr(0, 99));
    EXPECT_EQ(AztecSymbol.appendPosition, 'A');
    EXPECT_EQ(AztecSymbol.appendTotal, 'B');
    EXPECT_EQ(messageText(), "4");
}

// FNC1 at message position p after p characters of ". " pairs (and a '!'
// for an odd p), in latched Punct.
BitWriter fnc1After(int p)
{
    BitWriter w;
    w.put(ML, 5).put(PL, 5);
    // Value 3 in Punct is the two-character ". ", so p / 2 of them fill an even p, and a '!' makes
    // p odd.
    for (int k = 0; k < p / 2; ++k) w.put(3, 5);
    if (p % 2) w.put(6, 5);
    // FNC1 then lands at message position p, followed by '!'.
    w.put(FLG, 5).put(0, 3).put(6, 5);
    return w;
}

TEST_F(AztecHighLevel, Fnc1FlagsEndAtTheirBuffer)
{
    // At p = DM_OUT_FLAGS_SIZE - 1, the last flag index, the message is p characters plus the GS
    // and '!', so DM_OUT_FLAGS_SIZE + 1.
    ASSERT_EQ(decode(fnc1After(DM_OUT_FLAGS_SIZE - 1), 12), 1);
    EXPECT_EQ(AztecSymbol.msgLen, DM_OUT_FLAGS_SIZE + 1);
    EXPECT_EQ(AztecSymbol.msgBuff[DM_OUT_FLAGS_SIZE - 1], '\x1D');
    EXPECT_EQ(dm_outFlags()[DM_OUT_FLAGS_SIZE - 1], 1);

    // An FNC1 at or past the flag buffer's end makes decode return 0. It empties the message and
    // leaves the last flag at 0.
    for (int p : {DM_OUT_FLAGS_SIZE, DM_OUT_FLAGS_SIZE + 1}) {
        SCOPED_TRACE(p);
        std::memset(dm_outFlags(), 0, DM_OUT_FLAGS_SIZE);
        EXPECT_EQ(decode(fnc1After(p), 12), 0);
        EXPECT_EQ(AztecSymbol.msgLen, 0);
        EXPECT_EQ(AztecSymbol.msgBuff[0], '\0');
        EXPECT_EQ(dm_outFlags()[DM_OUT_FLAGS_SIZE - 1], 0);
    }
}

// The longest stream a symbol holds (1664 codewords of 12 bits) of the
// densest characters, pairs of two per 5 bits, stays well inside the
// message buffer and decodes whole.
TEST_F(AztecHighLevel, LongestMessageOfPairsDecodesWhole)
{
    BitWriter w;
    w.put(ML, 5).put(PL, 5);
    while (stuff(w.bits, 12).size() < AZTEC_MAX_CODEWORDS) w.put(4, 5);
    while (stuff(w.bits, 12).size() > AZTEC_MAX_CODEWORDS) w.bits.resize(w.bits.size() - 5);
    // Every field after ML and PL is Punct 4, the two-character ", ". Trimming in steps of 5 bits
    // keeps whole fields.
    const int pairs = static_cast<int>(w.bits.size() / 5) - 2;
    ASSERT_EQ(decode(w, 12), 1);
    EXPECT_EQ(AztecSymbol.msgLen, 2 * pairs);
    EXPECT_GT(AztecSymbol.msgLen, 7800);
    EXPECT_LT(AztecSymbol.msgLen, OUT_MSG_BUF_SIZE);
    EXPECT_EQ(messageText().substr(0, 4), ", , ");
}

TEST_F(AztecHighLevel, EveryLatchAndShiftAsTheReferenceEncoderWritesThem)
{
    // Each reference code names a mode pair and a latch or shift. s.expected collects the text the
    // stream should decode to.
    for (const ref::Code &c : ref::kCodes) {
        SCOPED_TRACE(ref::describe(c));
        ref::Stream s;
        s.enter(c.from).text(ref::sample(c.from));
        if (c.kind == ref::LATCH) {
            // Two characters after a latch show that the new mode stays.
            s.latch(c.to).text(std::string(ref::sample(c.to)) + ref::sample(c.to));
        } else {
            // The shifted character, then the mode shifted out of again,
            // and a second shift right after the first.
            s.shift(c.to).text(ref::sample(c.to)).text(ref::sample(c.from));
            s.shift(c.to).text(ref::sample(c.to)).shift(c.to).text(ref::sample(c.to)).text(ref::sample(c.from));
        }
        for (int b : {6, 12}) {
            SCOPED_TRACE(b);
            // Both the narrowest and the widest codewords are used.
            ASSERT_EQ(decode(s.bits, b), 1);
            EXPECT_EQ(messageText(), s.expected);
        }
    }
}

// A shift into Punct spends itself on FLG(n) as on a character; a latched
// Punct stays. The ECI digits are no data.
TEST_F(AztecHighLevel, FlgOutOfEveryModeAsTheReferenceEncoderWritesIt)
{
    // Every mode but Punct must shift into Punct before FLG. The second FLG is followed by two
    // characters to show the shift was spent.
    for (ref::Mode m : {ref::U, ref::L, ref::M, ref::D, ref::P}) {
        for (const std::string eci : {"", "3", "26", "000899"}) {
            SCOPED_TRACE(std::string(ref::kModeName[m]) + " ECI " + eci);
            ref::Stream s;
            s.enter(m).text(ref::sample(m));
            if (m != ref::P) s.shift(ref::P);
            s.flg(eci).text(ref::sample(m));
            if (m != ref::P) s.shift(ref::P);
            s.flg(eci).text(std::string(ref::sample(m)) + ref::sample(m));
            ASSERT_EQ(decode(s.bits), 1);
            EXPECT_EQ(messageText(), s.expected);
        }
    }
}

// Runs of the 5-bit length (1 to 31) and of the 11-bit one (32 to 2,078),
// out of each mode that has Binary Shift and out of the Upper shift of
// Lower and Digit: the text after the bytes is read in the mode the Binary
// Shift was read in.
TEST_F(AztecHighLevel, BinaryShiftRunsAsTheReferenceEncoderWritesThem)
{
    struct Way {
        const char *name;
        ref::Mode mode;
        bool upperShift;
    };
    const Way ways[] = {{"Upper", ref::U, false}, {"Lower", ref::L, false}, {"Mixed", ref::M, false},
                        {"Lower U/S", ref::L, true}, {"Digit U/S", ref::D, true}};
    for (const Way &way : ways) {
        // The lengths include 31 and 32, the ends of the 5-bit and 11-bit lengths, and 2078 = 31 +
        // 2047, the largest 11-bit count.
        for (size_t n : {1, 2, 31, 32, 62, 63, 2078}) {
            SCOPED_TRACE(std::string(way.name) + " " + std::to_string(n));
            std::string bytes;
            // The byte pattern steps by 73 through many values, a zero byte included.
            for (size_t k = 0; k < n; ++k) bytes.push_back(static_cast<char>((k * 73 + 5) & 0xFF));
            ref::Stream s;
            s.enter(way.mode).text(ref::sample(way.mode));
            if (way.upperShift) s.shift(ref::U);
            s.binary(bytes);
            // s.mode is the mode the reference stream is in after the bytes, and the text must
            // decode in that mode.
            s.text(std::string(ref::sample(s.mode)) + ref::sample(s.mode));
            ASSERT_EQ(decode(s.bits, 12), 1);
            EXPECT_EQ(messageText(), s.expected);
        }
    }
}

// The bytes of a symbol drawn from Digit mode: D/L, digits, U/S B/S, five
// bytes, then Upper letters.
TEST_F(AztecHighLevel, DigitsThenBytesThenUpperLetters)
{
    ref::Stream s;
    // The stream latches Digit from the Upper start, and U/S then B/S carries the five bytes. The
    // Upper letters follow the bytes.
    s.latch(ref::D).text("3333").shift(ref::U).binary("h3i3j").text("ITIT");
    EXPECT_EQ(s.expected, "3333h3i3jITIT");
    ASSERT_EQ(decode(s.bits), 1);
    EXPECT_EQ(messageText(), "3333h3i3jITIT");
}

}  // namespace
}  // namespace aztest
