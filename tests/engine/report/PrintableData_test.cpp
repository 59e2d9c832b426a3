/*
 * Tests how decoded bytes become printable text. formatOutputData builds guiResults.overallData
 * from the primary data, and from the secondary data when hasSecondary is set. It gives bytes
 * outside space to tilde bracketed names, writes GS1 and Code 128 function characters as <F1>, and
 * cuts the text at the record's end without splitting a name. xmlFormatOutputData writes the same
 * kind of text into a caller's buffer and lets chosen line-end and tab characters through. Both
 * read shared globals (settings, accumulator, gs1FuncFlag, Kanji slots and hooks), so the fixture
 * sets all of them before each test.
 */
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/Settings.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/linear/Accumulator.h"
#include "engine/report/GuiResults.h"
#include "engine/report/PrintableData.h"
#include "engine/report/ReportText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

class PrintableDataTest : public ::testing::Test {
protected:
    // Tests share these globals in one process, so each one is reset here. Both hooks point at the
    // ASCII routine, so Kanji segments render like ASCII unless a test replaces the hook.
    void SetUp() override
    {
        op_settings1 = BuiltInSettings();
        currentSystemSetup = &op_settings1;
        accum = std::make_unique<ANSI_Accum>();
        qm.primary_accum = accum.get();
        qm.current_accum = accum.get();
        gs1FuncFlag = 0;
        send_flag = 0;
        numKanjiIndexes = 0;
        processASCIICharacters = FncProcessASCIICharacters;
        processKanjiCharacters = FncProcessASCIICharacters;
        std::memset(&guiResults, 0, sizeof guiResults);
    }

    // The fixture's unique_ptr frees the accumulator, so both globals are cleared first and keep
    // no address of freed memory.
    void TearDown() override
    {
        qm.primary_accum = nullptr;
        qm.current_accum = nullptr;
    }

    // Copies by length so that embedded NUL bytes survive, then adds a terminator; data must be
    // shorter than primary.data.
    void setPrimary(const std::string &data, const char *symbology = "Code 39")
    {
        std::memcpy(guiResults.primary.data, data.data(), data.size());
        guiResults.primary.data[data.size()] = '\0';
        guiResults.primary.dataLen = static_cast<int32_t>(data.size());
        std::strcpy(guiResults.primary.symbology, symbology);
    }

    std::string formatted() const { return std::string(guiResults.overallData, guiResults.dataLength); }

    // The '#' fill marks bytes the formatter never wrote; the result is read up to the first NUL,
    // so the formatter's terminator sets its length.
    std::string xml(const std::string &data, int size = 256)
    {
        std::vector<char> out(static_cast<size_t>(size), '#');
        xmlFormatOutputData(data.data(), static_cast<int>(data.size()), out.data(), size);
        return std::string(out.data());
    }

    std::unique_ptr<ANSI_Accum> accum;
};

}  // namespace

TEST_F(PrintableDataTest, PrintableBytesStayAsTheyAre)
{
    setPrimary("AB");
    formatOutputData();
    EXPECT_EQ(formatted(), "AB");
    EXPECT_EQ(guiResults.dataLength, 2);
    EXPECT_STREQ(guiResults.overallSymbology, "Code 39");
}

TEST_F(PrintableDataTest, OtherBytesTakeTheirNames)
{
    // Trace of the 26 bytes: A 1, <NU> 4, B 1, <CR> 4, <GS> 4, <x7F> 5, <xC5> 5, space 1, tilde 1;
    // from 0x7F upward, bytes take hex names.
    setPrimary(std::string("A\0B\r\x1d\x7f\xc5 ~", 9));
    formatOutputData();
    EXPECT_EQ(formatted(), "A<NU>B<CR><GS><x7F><xC5> ~");
    EXPECT_EQ(guiResults.dataLength, 26);
}

TEST_F(PrintableDataTest, GS1FunctionCharacterInFirstPosition)
{
    // Flag 1 replaces the first byte with <F1>, and flag 2 (next test) the second.
    gs1FuncFlag = 1;
    setPrimary("12345");
    formatOutputData();
    EXPECT_EQ(formatted(), "<F1>2345");
}

TEST_F(PrintableDataTest, GS1FunctionCharacterInSecondPosition)
{
    gs1FuncFlag = 2;
    setPrimary("12345");
    formatOutputData();
    EXPECT_EQ(formatted(), "1<F1>345");
}

TEST_F(PrintableDataTest, Code128FunctionCharacter)
{
    // Under symbology 6, the byte 0x81 is shown as <F1>.
    accum->symbology = 6;
    setPrimary("\x81" "10AB\r");
    formatOutputData();
    EXPECT_EQ(formatted(), "<F1>10AB<CR>");
}

TEST_F(PrintableDataTest, LeadingFlaggedGroupSeparator)
{
    // Without a flag array a leading GS is a plain control character.
    setPrimary("\x1d" "01");
    formatOutputData();
    EXPECT_EQ(formatted(), "<GS>01");
}

TEST_F(PrintableDataTest, FlaggedFunctionCharactersOfDataMatrixData)
{
    char text[] = "decoded";
    // Pointed at local storage and cleared at the end, so no later test sees a pointer to this
    // stack frame.
    d_decoded = text;
    char data[] = "\xe8" "01\xe8" "21\x1d" "9";
    // Positions 0 and 3 hold 0xE8 and are flagged; once flag 3 is cleared, the second 0xE8 falls
    // back to its hex name.
    unsigned char flags[8] = {1, 0, 0, 1, 0, 0, 0, 0};
    unsigned char out[64];
    int length = 0;
    // The end is exclusive: 8 covers all eight data bytes. length is the write position in out, so
    // it is reset before each call.
    FncProcessASCIICharacters(0, 8, data, &length, out, flags);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(out), static_cast<size_t>(length)), "<F1>01<F1>21<GS>9");
    flags[3] = 0;
    length = 0;
    FncProcessASCIICharacters(0, 8, data, &length, out, flags);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(out), static_cast<size_t>(length)), "<F1>01<xE8>21<GS>9");
    // A leading group separator flagged as FNC1 is shown once, as <F1>.
    char gs[] = "\x1d" "01";
    flags[0] = 1;
    length = 0;
    FncProcessASCIICharacters(0, 3, gs, &length, out, flags);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(out), static_cast<size_t>(length)), "<F1>01");
    d_decoded = nullptr;
}

TEST_F(PrintableDataTest, SecondaryComponentIsJoined)
{
    setPrimary("0123", "GS1 DataBar");
    // The secondary data's leading GS shows as <GS> after the primary, and its length of 5 is
    // counted from the string.
    std::strcpy(guiResults.secondary.data, "\x1d" "21AB");
    guiResults.hasSecondary = 1;
    std::strcpy(guiResults.overallSymbology, "GS1 Composite");
    formatOutputData();
    EXPECT_EQ(formatted(), "0123<GS>21AB");
    EXPECT_EQ(guiResults.secondary.dataLen, 5);
    EXPECT_STREQ(guiResults.overallSymbology, "GS1 Composite");
}

TEST_F(PrintableDataTest, LengthZeroCountsTheString)
{
    std::strcpy(guiResults.primary.data, "XYZ");
    // A zero length makes the formatter count the string itself: 3 for "XYZ".
    guiResults.primary.dataLen = 0;
    formatOutputData();
    EXPECT_EQ(guiResults.primary.dataLen, 3);
    EXPECT_EQ(formatted(), "XYZ");
}

TEST_F(PrintableDataTest, RenderedDataIsCutToTheRecord)
{
    setPrimary(std::string(GUI_DATA_SIZE - 1, '\x01'));
    // The preset symbology stays as it is even with a secondary present; the full record leaves no
    // room for the secondary's bytes.
    std::strcpy(guiResults.overallSymbology, "kept");
    guiResults.hasSecondary = 1;
    std::memset(guiResults.secondary.data, '\x02', GUI_DATA_SIZE);
    guiResults.secondary.dataLen = GUI_DATA_SIZE;
    formatOutputData();
    // 1,023 whole "<SH>" names fill 4,092 of the 4,095 bytes; a 1,024th does
    // not fit and is not begun.
    EXPECT_EQ(guiResults.dataLength, 4092);
    EXPECT_EQ(guiResults.overallData[4092], '\0');
    EXPECT_EQ(std::string(guiResults.overallData, 8), "<SH><SH>");
    EXPECT_EQ(std::string(guiResults.overallData + 4088, 4), "<SH>");
    EXPECT_STREQ(guiResults.overallSymbology, "kept");
}

TEST_F(PrintableDataTest, DataFullOfAngleBracketsIsCutAtTheRecord)
{
    // '<' is printable and stays one byte, so 4,095 of them fill the record exactly, with nothing
    // escaped.
    setPrimary(std::string(GUI_DATA_SIZE - 1, '<'));
    formatOutputData();
    EXPECT_EQ(formatted(), std::string(GUI_DATA_SIZE - 1, '<'));
}

TEST_F(PrintableDataTest, KanjiSegmentsGoThroughTheirSlots)
{
    gs1FuncFlag = 1;
    setPrimary("12345");
    // Slot 0 (type 1) covers bytes 0 to 2 and goes through the Kanji hook; slot 1 (type 0) starts
    // at byte 3. The single counted call shows only the type-1 slot used the hook, yet <F1> still
    // applies to its first byte.
    numKanjiIndexes = 2;
    kanjiIndexes.start[0] = 0;
    kanjiIndexes.type[0] = 1;
    kanjiIndexes.start[1] = 3;
    kanjiIndexes.type[1] = 0;
    // Static so that the lambda needs no capture and can still convert to the hook's function
    // pointer.
    static int kanjiCalls;
    kanjiCalls = 0;
    processKanjiCharacters = [](int start, int end, char *data, int *outLength, unsigned char *out,
                                unsigned char *flags) {
        ++kanjiCalls;
        FncProcessASCIICharacters(start, end, data, outLength, out, flags);
    };
    formatOutputData();
    EXPECT_EQ(formatted(), "<F1>2345");
    EXPECT_EQ(kanjiCalls, 1);
}

// The record holds 4,095 rendered bytes: 4,093 letters leave two bytes, too
// few for "<xC5>" (five), so the text ends after the letters; one letter fewer
// leaves room for the whole name, and the name is the last thing kept.
TEST_F(PrintableDataTest, TheCutToTheRecordNeverSplitsAName)
{
    for (const int letters : {4093, 4090}) {
        std::memset(&guiResults, 0, sizeof guiResults);
        // 4,095 data bytes: the letters, the byte 0xC5 and letters B.
        setPrimary(std::string(static_cast<size_t>(letters), 'A') + "\xc5" +
                   std::string(static_cast<size_t>(GUI_DATA_SIZE - 2 - letters), 'B'));
        formatOutputData();
        const std::string text = formatted();
        if (letters == 4093) {
            EXPECT_EQ(text, std::string(4093, 'A'));
        } else {
            // 4,090 letters plus the 5-byte <xC5> make exactly 4,095, so the name is kept whole
            // and the Bs after it are dropped.
            EXPECT_EQ(text.size(), 4095u);
            EXPECT_EQ(text.substr(4090), "<xC5>");
        }
        EXPECT_EQ(guiResults.overallData[text.size()], '\0');
    }
}

TEST_F(PrintableDataTest, XmlFormPassesChosenLineEnds)
{
    // Pass 1 lets CR and LF through, 0 neither; 2 lets the tab through but names the form feed; 3
    // lets both through; 4 only CR; 5 only LF.
    op_settings1.SetPrintPass(1);
    EXPECT_EQ(xml("A\r\nB"), "A\r\nB");
    op_settings1.SetPrintPass(0);
    EXPECT_EQ(xml("A\r\nB"), "A<CR><LF>B");
    op_settings1.SetPrintPass(2);
    EXPECT_EQ(xml("A\t\fB"), "A\t<FF>B");
    op_settings1.SetPrintPass(3);
    EXPECT_EQ(xml("A\t\fB"), "A\t\fB");
    op_settings1.SetPrintPass(4);
    EXPECT_EQ(xml("A\r\nB"), "A\r<LF>B");
    op_settings1.SetPrintPass(5);
    EXPECT_EQ(xml("A\r\nB"), "A<CR>\nB");
}

TEST_F(PrintableDataTest, XmlFormExpandsPassedLineEnds)
{
    // With pass 5, expand 1 turns a passed LF into CR LF; with pass 4, expand 2 does the same for
    // a passed CR.
    op_settings1.SetPrintPass(5);
    op_settings1.SetExpandChar(1);
    EXPECT_EQ(xml("A\nB"), "A\r\nB");
    op_settings1.SetPrintPass(4);
    op_settings1.SetExpandChar(2);
    EXPECT_EQ(xml("A\rB"), "A\r\nB");
}

TEST_F(PrintableDataTest, XmlFormNames)
{
    // <, > and & are left as they are; 0xE8 takes its hex name outside symbology 6.
    EXPECT_EQ(xml(std::string("\x1d" "A<>&\x7f\xe8", 7)), "<GS>A<>&<x7F><xE8>");
    accum->symbology = 6;
    gs1FuncFlag = 1;
    EXPECT_EQ(xml("\x81\x82\x83\x84" "1"), "<F1><F2><F3><F4>1");
    // Rendering under symbology 6 clears gs1FuncFlag, so it is set again before the next case.
    EXPECT_EQ(gs1FuncFlag, 0);
    accum->symbology = 0;
    gs1FuncFlag = 1;
    EXPECT_EQ(xml("1234"), "<F1>234");
}

TEST_F(PrintableDataTest, XmlFormUpToTheFirstNul)
{
    char out[32];
    // A length of -1 reads up to the first NUL.
    xmlFormatOutputData("AB\0CD", -1, out, sizeof out);
    EXPECT_STREQ(out, "AB");
}

TEST_F(PrintableDataTest, XmlFormOfAnOverlongQrMessageStopsAtTheBound)
{
    std::string message;
    // Every third byte is 0x01, which renders as the 4-byte <SH>, so the rendered text far exceeds
    // 4,096 bytes and stops within one name's width of the end.
    for (int i = 0; i < 7089; ++i)
        message += static_cast<char>(i % 3 == 0 ? 0x01 : 'q');
    const int size = 4096;
    auto out = std::make_unique<char[]>(size);
    xmlFormatOutputData(message.data(), static_cast<int>(message.size()), out.get(), size);
    const size_t length = strnlen(out.get(), size);
    EXPECT_LT(length, static_cast<size_t>(size));
    EXPECT_GT(length, static_cast<size_t>(size - 8));
    // A name that does not fit whole is left out.
    EXPECT_EQ(std::string(out.get(), 10), "<SH>qq<SH>");
    const std::string text(out.get());
    EXPECT_EQ(text.back() == '>' || text.back() == 'q', true);
}

TEST_F(PrintableDataTest, XmlFormNeverCutsAName)
{
    // With 6 bytes, one <SH> and its NUL fit but a second does not. With 2, one letter and the NUL
    // fit. With 1, only the NUL fits.
    EXPECT_EQ(xml("\x01\x01", 6), "<SH>");
    EXPECT_EQ(xml("ab", 2), "a");
    EXPECT_EQ(xml("ab", 1), "");
}

TEST_F(PrintableDataTest, HexDigits)
{
    // Maps 0 to 15 onto the hex digits, with upper-case letters.
    EXPECT_EQ(getHexOfDecimal(0), '0');
    EXPECT_EQ(getHexOfDecimal(10), 'A');
    EXPECT_EQ(getHexOfDecimal(15), 'F');
}
