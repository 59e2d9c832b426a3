/*
 * Tests the HIBC parser in four ways: its modulo-43 check character, whole primary and secondary
 * messages, fault reporting, and the choice between HIBC, GS1 and ISO 15434 envelope parsing.
 * Structures and Faults run each message through check_standard with HIBC_CHECK on a new
 * Gs1Checker. They then compare the header, the label-flag row, the field rows, the errors and the
 * batch/lot text the outcome carries. FormChoice then asks the checker's IsGS1HIBC which form was
 * read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/appstd/DataParserHIBC.h"
#include "tests/engine/appstd/StandardCheck.h"

namespace {

constexpr int CODE128 = 6;
constexpr int CODE39 = 5;
constexpr int DMX = 20;

using Rows = std::vector<std::string>;

// Check characters summed by hand over the HIBC set (0-9, A-Z = 10-35,
// '-' 36, '.' 37, space 38, '$' 39, '/' 40, '+' 41, '%' 42), modulo 43.
TEST(HibcParserTest, CheckCharacter)
{
    struct Case {
        const char *text;
        char expected;
    };
    // The length passed is the whole text, so the leading '+' enters the sum too. The empty text
    // sums to 0 and yields '0'.
    const Case cases[] = {
        {"+A123BJC5D6E71", 'G'},  // 145 = 3 * 43 + 16
        {"", '0'},
        {"%", '%'},               // 42
        {"+%", '/'},              // 83 - 43 = 40
        {"a", '%'},               // outside the set: -1, taken as 42
        {"+$$3261231LOT1X", 'U'}, // 245 - 215 = 30
    };
    for (const Case &k : cases) {
        const std::string text = k.text;
        EXPECT_EQ(DataParserHIBC::CalculateCheckCharacter(text, text.size()), k.expected) << text;
    }
}

// Whole messages: the lines of each structure, worked from the message.
TEST(HibcParserTest, Structures)
{
    struct Case {
        int code;
        const char *data;
        Rows rows;
        const char *lot;
    };
    // Each row list starts after the "HIBC Label Flag|+|PASS" row, which is checked apart as
    // headerRow. As an example, "+$LOT5XK" sums 41+39+21+24+29+5+33 = 192, and 192 - 172 leaves
    // 20, 'K'. The quantity flag sets the width: 8 takes two digits and 9 takes five. A quantity
    // alone leaves the lot empty.
    const Case cases[] = {
        {CODE128,
         "+A123BJC5D6E71G",
         {"Labeler Id. Code|A123|PASS", "Product/Catalog Num|BJC5D6E7|PASS", "Unit of Measure ID|1|PASS",
          "Check Character|G|PASS"},
         ""},
        // A Code 39 message framed by its start and stop asterisks.
        {CODE39,
         "*+A123BJC5D6E71G*",
         {"Labeler Id. Code|A123|PASS", "Product/Catalog Num|BJC5D6E7|PASS", "Unit of Measure ID|1|PASS",
          "Check Character|G|PASS"},
         ""},
        // Primary and secondary data in one symbol: no link character.
        {CODE128,
         "+A123BJC5D6E71/$$3261231LOT1C",
         {"Labeler Id. Code|A123|PASS", "Product/Catalog Num|BJC5D6E7|PASS", "Unit of Measure ID|1|PASS",
          "Data Delimiter Character|/|PASS", "HIBCC Data Flag|$$|PASS", "Date Format Flg = YYMMDD|3|PASS",
          "YY|26|PASS", "MM|12|PASS", "DD|31|PASS", "LOT/BATCH|LOT1|PASS", "Check Character|C|PASS"},
         "LOT1"},
        // Secondary data alone, closed by its link and check characters.
        {CODE128,
         "+$$3261231LOT1XU",
         {"HIBCC Data Flag|$$|PASS", "Date Format Flg = YYMMDD|3|PASS", "YY|26|PASS", "MM|12|PASS", "DD|31|PASS",
          "LOT/BATCH|LOT1|PASS", "Link Character|X|PASS", "Check Character|U|PASS"},
         "LOT1"},
        {CODE128,
         "+$LOT5XK",
         {"HIBCC Data Flag|$|PASS", "LOT/BATCH|LOT5|PASS", "Link Character|X|PASS", "Check Character|K|PASS"},
         "LOT5"},
        {CODE128,
         "+$+SER9XH",
         {"HIBCC Data Flag|$+|PASS", "SERIAL|SER9|PASS", "Link Character|X|PASS", "Check Character|H|PASS"},
         "SER9"},
        {CODE128,
         "+$$812XY",
         {"HIBCC Data Flag|$$|PASS", "Qty Format Char|8|PASS", "Qty Format|12|PASS", "Link Character|X|PASS",
          "Check Character|Y|PASS"},
         ""},
        {CODE128,
         "+$$9000107AX7",
         {"HIBCC Data Flag|$$|PASS", "Qty Format Char|9|PASS", "Qty Format|00010|PASS",
          "Date Format Flg = NONE|7|PASS", "LOT/BATCH|A|PASS", "Link Character|X|PASS", "Check Character|7|PASS"},
         "A"},
        {CODE128,
         "+$$+7SN1X.",
         {"HIBCC Data Flag|$$+|PASS", "Date Format Flg = NONE|7|PASS", "LOT/BATCH|SN1|PASS",
          "Link Character|X|PASS", "Check Character|.|PASS"},
         "SN1"},
        // No date format flag: an MMYY date begins with its month.
        {CODE128,
         "+$$1226LOTXM",
         {"HIBCC Data Flag|$$|PASS", "MM|12|PASS", "YY|26|PASS", "LOT/BATCH|LOT|PASS", "Link Character|X|PASS",
          "Check Character|M|PASS"},
         "LOT"},
        {CODE128,
         "+$$2123126AX7",
         {"HIBCC Data Flag|$$|PASS", "Date Format Flg = MMDDYY|2|PASS", "MM|12|PASS", "DD|31|PASS", "YY|26|PASS",
          "LOT/BATCH|A|PASS", "Link Character|X|PASS", "Check Character|7|PASS"},
         "A"},
        {CODE128,
         "+$$426123123AXE",
         {"HIBCC Data Flag|$$|PASS", "Date Format Flg = YYMMDDHH|4|PASS", "YY|26|PASS", "MM|12|PASS", "DD|31|PASS",
          "HH|23|PASS", "LOT/BATCH|A|PASS", "Link Character|X|PASS", "Check Character|E|PASS"},
         "A"},
        // 29 February of a leap year.
        {CODE128,
         "+$$3240229LOT1XY",
         {"HIBCC Data Flag|$$|PASS", "Date Format Flg = YYMMDD|3|PASS", "YY|24|PASS", "MM|02|PASS", "DD|29|PASS",
          "LOT/BATCH|LOT1|PASS", "Link Character|X|PASS", "Check Character|Y|PASS"},
         "LOT1"},
        {CODE128,
         "+$$526366AXI",
         {"HIBCC Data Flag|$$|PASS", "Date Format Flg = YYJJJ|5|PASS", "YY|26|PASS", "JJJ|366|PASS",
          "LOT/BATCH|A|PASS", "Link Character|X|PASS", "Check Character|I|PASS"},
         "A"},
        // The old form: a Julian date YYJJJ without any flag.
        {CODE128,
         "+26100AX7",
         {"YY|26|PASS", "DD|100|PASS", "LOT/BATCH|A|PASS", "Link Character|X|PASS", "Check Character|7|PASS"},
         "A"},
        // Supplemental Data Identifiers after the lot.
        {CODE128,
         "+$LOT5/16D20261231/S77X7",
         {"HIBCC Data Flag|$|PASS", "LOT/BATCH|LOT5|PASS", "Data Delimiter Character|/|PASS",
          "DI: Prod. Date|16D|PASS", "Prod. Date|20261231|PASS", "Data Delimiter Character|/|PASS",
          "DI: SERIAL#|S|PASS", "SERIAL#|77|PASS", "Link Character|X|PASS", "Check Character|7|PASS"},
         "LOT5"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.data);
        qmtest::TempDir dir;
        Gs1Checker c;
        // The Code 39 and Code 128 forms of the first message give the same rows and check
        // character, so the framing asterisks count in no field or sum.
        const Gs1Outcome o = check_standard(c, HIBC_CHECK, k.code, k.data);
        EXPECT_EQ(o.header, "HIBC Application Data Format");
        EXPECT_EQ(o.notChecked, 0);
        EXPECT_EQ(o.failed, 0);
        EXPECT_EQ(o.headerRow, "HIBC Label Flag|+|PASS");
        EXPECT_EQ(o.rows, k.rows);
        EXPECT_TRUE(o.errors.empty());
        // With the $+ flag the serial fills batchLot, as "SER9" (232 - 215 = 17, check 'H'). With
        // $$+ the field still shows as LOT/BATCH.
        EXPECT_EQ(o.batchLot, k.lot);
    }
}

// Each fault fails the message with its own message and the line that broke.
TEST(HibcParserTest, Faults)
{
    struct Case {
        const char *data;
        const char *failedRow;
        const char *error;
    };
    // "+A123BJC5D6E72G" differs from the good message only in its unit digit, 2 for 1. The sum
    // therefore grows by one, and the expected character moves from G (16) to H (17). Each case
    // expects exactly one error text.
    const Case cases[] = {
        {"+A123BJC5D6E71H", "Check Character|H|FAIL", "Error: Check Character error. Value should be G."},
        {"+A123BJC5D6E72G", "Check Character|G|FAIL", "Error: Check Character error. Value should be H."},
        {"A123BJC5D6E71G", "", "Error: Application Header is Expected."},
        {"+A12-BJC5D6E71G", "Labeler Id. Code|A12-|FAIL", "Error: Field Expected to be alphanumeric."},
        {"+A123ABCDEFGHIJKLMNOPQRS1X", "Product/Catalog Num|ABCDEFGHIJKLMNOPQRS|FAIL",
         "Error: Field exceeded maximum length."},
        {"+A123BJC5D6E7XG", "Unit of Measure ID|X|FAIL", "Error: Field Expected to be Numeric."},
        {"+$$$1234XX", "HIBCC Data Flag|$$$|FAIL", "Error: Illegal character in field."},
        {"+$$A26AXX", "Date Format Flg|A|FAIL", "Error: Parse error occurred - encountered a values not expected."},
        // A day past the month's end; 2023 is not a leap year.
        {"+$$3230229LOT1XX", "DD|29|FAIL", "Error: Data not within range."},
        {"+$$3260431LOT1XX", "DD|31|FAIL", "Error: Data not within range."},
        // Day 366 is out of range with hours (1 to 365), not without.
        {"+$$62636610AXK", "JJJ|366|FAIL", "Error: Data not within range."},
        {"+$LOT5/1TABCXX", "INVALID DI|1T|FAIL", "Error: Invalid character(s) in identifier."},
        {"+$LOT5/16D2026123/S7XX", "Prod. Date|2026123|FAIL", "Error: Field length is not equal to expected value."},
        // A message cut before its check character never passes.
        {"+A123", "Check Character|<SP>|FAIL", "Error: Field length is less than expected."},
        {"+", "Check Character|<SP>|FAIL", "Error: Field length is less than expected."},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.data);
        qmtest::TempDir dir;
        Gs1Checker c;
        const Gs1Outcome o = check_standard(c, HIBC_CHECK, CODE128, k.data);
        EXPECT_EQ(o.failed, 1);
        // An empty failedRow marks a fault found before any field, where the row list must stay
        // empty.
        if (k.failedRow[0] != 0) {
            EXPECT_NE(std::find(o.rows.begin(), o.rows.end(), k.failedRow), o.rows.end());
        } else {
            EXPECT_TRUE(o.rows.empty());
        }
        // The assertion ends the case before errors[0] is read when the count is wrong.
        ASSERT_EQ(o.errors.size(), 1u);
        EXPECT_EQ(o.errors[0], k.error);
    }
    // A NUL inside the length is a character outside every field's set.
    qmtest::TempDir dir;
    Gs1Checker c;
    // The explicit length 15 keeps the embedded NUL: "+A1", the NUL and the eleven characters of
    // "3BJC5D6E71G". The row prints it as <NU>, just as cut messages print their missing check
    // character as <SP>.
    const Gs1Outcome o = check_standard(c, HIBC_CHECK, CODE128, std::string("+A1\0" "3BJC5D6E71G", 15));
    EXPECT_EQ(o.failed, 1);
    ASSERT_FALSE(o.rows.empty());
    EXPECT_EQ(o.rows[0], "Labeler Id. Code|A1<NU>3|FAIL");
}

// The form of HIBC data decides the parser: an envelope, GS1 data behind a
// flagged FNC1, or plain HIBC data.
TEST(HibcParserTest, FormChoice)
{
    // One TempDir serves all three blocks. Each block has its own checker, so IsGS1HIBC reflects
    // only that block's message.
    qmtest::TempDir dir;
    {
        Gs1Checker c;
        // An envelope opening with "[)>" and format 06 still gives the HIBC header, but the header
        // row is the ISO 15434 one.
        const Gs1Outcome o = check_standard(c, HIBC_CHECK, DMX, "[)>\x1E" "06\x1D" "25SUN043325711MH8034\x1E\x04");
        EXPECT_FALSE(c.checker->IsGS1HIBC());
        EXPECT_EQ(o.header, "HIBC Application Data Format");
        EXPECT_EQ(o.headerRow, "ISO 15434 Header|[)>|PASS");
        EXPECT_EQ(o.failed, 0);
    }
    {
        Gs1Checker c;
        const std::string data = "\x81" "0109501101530003";
        // The leading FNC1 byte, flagged at position 0, switches IsGS1HIBC on and brings the GS1
        // header.
        const Gs1Outcome o = check_standard(c, HIBC_CHECK, CODE128, data, flags_at(data.size(), {0}));
        EXPECT_TRUE(c.checker->IsGS1HIBC());
        EXPECT_EQ(o.header, "GS1 Application Data Format");
        EXPECT_EQ(o.headerRow, "GS1 Header|<F1>|PASS");
        EXPECT_EQ(o.failed, 0);
    }
    {
        Gs1Checker c;
        const Gs1Outcome o = check_standard(c, HIBC_CHECK, CODE128, "+A123BJC5D6E71G");
        EXPECT_FALSE(c.checker->IsGS1HIBC());
        EXPECT_EQ(o.headerRow, "HIBC Label Flag|+|PASS");
    }
}

}  // namespace
