// The encodation table read back as the XML report reads it: codeword texts
// formatted by symbology, mode names, and interpretations made printable.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/appstd/EncodationAnalysis.h"

namespace {

// The three columns of one table row, as the report reads them.
struct Read {
    std::string codewords, mode, result;
};

// Row n as the report reads it; the cursor it leaves is in *cursor.
Read row(const EncodationAnalysis &table, int n, int *cursor)
{
    char text[64];
    Read r;
    *cursor = n;
    // All three getters share one cursor, so once one of them sets it to -1 the later ones see -1
    // too. Each destination is emptied first because a getter that finds no row leaves it
    // unchanged.
    text[0] = 0;
    table.GetCodeword(cursor, text, sizeof text);
    r.codewords = text;
    text[0] = 0;
    table.GetMode(cursor, text, sizeof text);
    r.mode = text;
    text[0] = 0;
    table.GetResult(cursor, text, sizeof text);
    r.result = text;
    return r;
}

// Reads row n when the cursor left behind is not needed.
Read row(const EncodationAnalysis &table, int n)
{
    int cursor = 0;
    return row(table, n, &cursor);
}

TEST(EncodationAnalysisTest, CodewordTextsFollowTheSymbology)
{
    EncodationAnalysis table;
    const unsigned char ab[] = {65, 66};
    const int32_t pdf[] = {900, 1};

    // Symbology 20 prints codewords as hexadecimal with at least two digits. Bytes 65, 66 give
    // "41, 42", and the 32-bit values 900, 1 give "384, 01".
    table.InitEncodationAnalysis(20, true);
    table.AddCodewordInterpretation(ab, 2, 0, "AB");
    table.AddCodewordInterpretation(pdf, 2, 0, "x");
    EXPECT_EQ(row(table, 0).codewords, "41, 42");
    EXPECT_EQ(row(table, 1).codewords, "384, 01");

    // Symbology 15 prints the 32-bit form as three decimal digits (900, 001) but the byte forms as
    // three hexadecimal digits. So 65 shows as 041, and 900 & 0xFF = 132 = 0x84 shows as 084.
    table.InitEncodationAnalysis(15, true);
    table.AddCodewordInterpretation(pdf, 2, 20, "x");
    table.AddCodewordInterpretation(static_cast<unsigned char>(65), 22, "A");
    table.AddCodewordInterpretation(ab, 2, 22, "AB");
    table.AddCodewordInterpretation(static_cast<unsigned char>(900 & 0xFF), 7, "latch", 1);
    EXPECT_EQ(row(table, 0).codewords, "900, 001");
    EXPECT_EQ(row(table, 1).codewords, "041");
    EXPECT_EQ(row(table, 2).codewords, "041, 042");
    EXPECT_EQ(row(table, 3).codewords, "084");

    // Any other symbology: three hexadecimal digits for both forms.
    table.InitEncodationAnalysis(0, true);
    table.AddCodewordInterpretation(pdf, 2, 0, "x");
    // A count of 0 gives an empty codeword text.
    table.AddCodewordInterpretation(ab, 0, 0, "none");
    EXPECT_EQ(row(table, 0).codewords, "384, 001");
    EXPECT_EQ(row(table, 1).codewords, "");
}

TEST(EncodationAnalysisTest, DecoderTextIsKeptWhenTheTableDoesNotFormat)
{
    EncodationAnalysis table;
    // With formatting off, string codewords keep the decoder's text as given. The 32-bit form
    // still prints three hexadecimal digits: 10 as 00A and 255 as 0FF.
    table.InitEncodationAnalysis(22, false);
    table.AddCodewordInterpretation("ABC", 8, "In Numeric mode", 1);
    table.AddCodewordInterpretation(" C", 8, "012");
    const int32_t values[] = {10, 255};
    table.AddCodewordInterpretation(values, 2, 18, "");
    EXPECT_EQ(row(table, 0).codewords, "ABC");
    EXPECT_EQ(row(table, 1).codewords, " C");
    EXPECT_EQ(row(table, 2).codewords, "00A, 0FF");

    // The same byte string under a formatting table is a list of values.
    table.InitEncodationAnalysis(20, true);
    // The char overload stores a single character as the interpretation.
    table.AddCodewordInterpretation("ABC", 0, 'x');
    EXPECT_EQ(row(table, 0).codewords, "41, 42, 43");
    EXPECT_EQ(row(table, 0).result, "x");
}

TEST(EncodationAnalysisTest, ModeNames)
{
    struct Case {
        int mode;
        const char *text;
    };
    const Case cases[] = {{0, "ASCII"},       {2, "Base 256"},       {6, "ANSI X12 EDI"}, {7, ""},
                          {8, "NUMERIC"},     {9, "ALPHA"},          {10, "BYTE"},        {13, "FNC1"},
                          {17, "TERMINATOR CHK"}, {18, "ECC"},       {19, "INVALID CW"},  {20, "NUMERIC"},
                          {21, "BYTE"},       {25, "TEXT PUNCT"},    {26, "CONTROL BLOCK"}, {27, ""},
                          {-1, ""}};
    // Each case is looked up directly and also added as a row with that mode, so the second loop
    // reads the same names back from rows 0 to 16. Unknown modes (7, 27, -1) give an empty name.
    // Some names are shared: NUMERIC for 8 and 20, BYTE for 10 and 21.
    EncodationAnalysis table;
    table.InitEncodationAnalysis(20, true);
    for (const Case &c : cases) {
        EXPECT_STREQ(table.ModeToString(c.mode), c.text) << c.mode;
        table.AddCodewordInterpretation(static_cast<unsigned char>(1), c.mode, "x");
    }
    int n = 0;
    for (const Case &c : cases)
        EXPECT_EQ(row(table, n++).mode, c.text) << c.mode;
}

TEST(EncodationAnalysisTest, InterpretationsAreMadePrintableUnlessMarked)
{
    EncodationAnalysis table;
    table.InitEncodationAnalysis(20, true);
    const std::string raw = "A B\x1D\xE8~\x7F";
    // With no last argument, or with 0, the text is made printable: a space becomes <SP>, 0x1D
    // becomes <GS>, other bytes outside printable ASCII become <xHH>, and '~' stays. Passing 1
    // keeps the text as given. A NUL character shows as <NU>.
    table.AddCodewordInterpretation(static_cast<unsigned char>(1), 0, raw.c_str());
    table.AddCodewordInterpretation(static_cast<unsigned char>(1), 0, raw.c_str(), 1);
    table.AddCodewordInterpretation(static_cast<unsigned char>(1), 0, '\0', 0);
    table.AddCodewordInterpretation(static_cast<unsigned char>(1), 0, ' ', 1);
    EXPECT_EQ(row(table, 0).result, "A<SP>B<GS><xE8>~<x7F>");
    EXPECT_EQ(row(table, 1).result, raw);
    EXPECT_EQ(row(table, 2).result, "<NU>");
    EXPECT_EQ(row(table, 3).result, " ");
}

TEST(EncodationAnalysisTest, CursorOutsideTheTable)
{
    EncodationAnalysis table;
    table.InitEncodationAnalysis(20, true);
    EXPECT_FALSE(table.HasCodewords());
    int cursor = 0;
    // On an empty table even row 0 is outside, so the cursor ends at -1.
    const Read empty = row(table, 0, &cursor);
    EXPECT_EQ(cursor, -1);
    EXPECT_EQ(empty.codewords, "");

    table.AddCodewordInterpretation(static_cast<unsigned char>(0x8E), 0, "12");
    EXPECT_TRUE(table.HasCodewords());
    // Index -1 and the index one past the single row are both outside. The cursor becomes -1 and
    // the destination keeps "kept".
    for (int outside : {-1, 1}) {
        char text[16] = "kept";
        cursor = outside;
        table.GetCodeword(&cursor, text, sizeof text);
        EXPECT_EQ(cursor, -1);
        EXPECT_STREQ(text, "kept");
        cursor = outside;
        table.GetResult(&cursor, text, sizeof text);
        EXPECT_EQ(cursor, -1);
        EXPECT_STREQ(text, "kept");
    }
    const Read first = row(table, 0, &cursor);
    EXPECT_EQ(cursor, 0);
    EXPECT_EQ(first.codewords, "8E");
    EXPECT_EQ(first.mode, "ASCII");
    EXPECT_EQ(first.result, "12");

    // A new symbol starts an empty table.
    table.InitEncodationAnalysis(0, false);
    EXPECT_FALSE(table.HasCodewords());
}

TEST(EncodationAnalysisTest, LongTextsAreCutToTheDestination)
{
    EncodationAnalysis table;
    table.InitEncodationAnalysis(20, true);
    // The 40 GS bytes expand to 160 characters of <GS>. An 8-byte destination takes the first 7 of
    // them plus the terminator: "<GS><GS".
    table.AddCodewordInterpretation(static_cast<unsigned char>(1), 0, std::string(40, '\x1D').c_str());
    char text[8];
    int cursor = 0;
    table.GetResult(&cursor, text, sizeof text);
    EXPECT_STREQ(text, "<GS><GS");
}

}  // namespace
