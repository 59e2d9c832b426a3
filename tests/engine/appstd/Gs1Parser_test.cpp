/*
 * Runs whole messages through Gs1Checker and compares the reported rows, header, errors, warnings
 * and batch/lot against fixed expectations. Most cases build a new TempDir and a new Gs1Checker,
 * so each run starts from a fresh copy of the shipped table. The composite and separator tests
 * reuse one checker for a second message. A flag byte marks a byte as a function character: the
 * same lead byte is a header only when flagged. The last test bypasses the helper and drives
 * ApplicationStdMain against a one-line table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/appstd/Gs1Check.h"

namespace {

using Rows = std::vector<std::string>;

// Symbology codes in the form the checker takes them in Gs1Message::code and code2.
constexpr int UPCA = 1, UPCE = 2, EAN13 = 4, CODE39 = 5, CODE128 = 6, I25 = 7, DATABAR = 12, DATABAR_E = 14,
              DMX = 20, QR = 22;

// A lead byte, GTIN 09501101530003, expiry 250228 and batch ABC123. When the lead byte is flagged,
// the report shows it as the <F1> header.
const std::string kDmGs1 = "\xE8" "01095011015300031725022810ABC123";

TEST(Gs1ParserTest, DataMatrixElementStrings)
{
    qmtest::TempDir dir;
    Gs1Checker c;
    // Only the lead byte is flagged. The batch is the last element, so the end of the data closes
    // it without a separator.
    const Gs1Outcome o = c.check({DMX, kDmGs1, flags_at(kDmGs1.size(), {0})});
    EXPECT_EQ(o.notChecked, 0);
    EXPECT_EQ(o.failed, 0);
    EXPECT_EQ(o.header, "GS1 Application Data Format");
    EXPECT_EQ(o.headerRow, "GS1 Header|<F1>|PASS");
    // The 14-digit GTIN splits into 13 digits and a check digit. Weighting 0950110153000 by 3,1,3…
    // from the right sums to 47, so the check digit is (10 - 7) % 10 = 3.
    const Rows expected = {"AI:GTIN|01|PASS",   "GTIN|0950110153000|PASS", "Chk Digit|3|PASS",
                           "AI:Expiry|17|PASS", "YY|25|PASS",              "MM|02|PASS",
                           "DD|28|PASS",        "AI:BatchLot|10|PASS",     "BatchLot|ABC123|PASS"};
    EXPECT_EQ(o.rows, expected);
    EXPECT_TRUE(o.errors.empty());
    EXPECT_TRUE(o.warnings.empty());
    // The batch text is also read back on its own through GetBatchLotData.
    EXPECT_EQ(o.batchLot, "ABC123");
}

// The day of a date field counts February's length in the year it names:
// 29 February 2023 does not exist, 2024 and 2000 are leap years; 00 names
// no day and passes.
TEST(Gs1ParserTest, TwentyNinthOfFebruaryOnlyInLeapYears)
{
    const struct {
        const char *date;
        const char *day;
        bool pass;
    } cases[] = {{"230229", "DD|29|FAIL", false}, {"240229", "DD|29|PASS", true}, {"000229", "DD|29|PASS", true},
                 {"230228", "DD|28|PASS", true},  {"230200", "DD|00|PASS", true}, {"240230", "DD|30|FAIL", false}};
    // Every date AI gets every case. The rows are AI, YY, MM, DD, so rows[3] holds the day.
    for (const char *ai : {"11", "13", "15", "17"}) {
        for (const auto &k : cases) {
            SCOPED_TRACE(std::string(ai) + k.date);
            qmtest::TempDir dir;
            Gs1Checker c;
            const std::string data = "\xE8" + std::string(ai) + k.date;
            // Mode 2 is given explicitly so that a failed day counts as failed, not as unchecked.
            const Gs1Outcome o = c.check({DMX, data, flags_at(data.size(), {0}), 2});
            EXPECT_EQ(o.failed, k.pass ? 0 : 1);
            ASSERT_EQ(o.rows.size(), 4u);
            EXPECT_EQ(o.rows[3], k.day);
        }
    }
}

TEST(Gs1ParserTest, WrongCheckDigitStopsTheParse)
{
    qmtest::TempDir dir;
    Gs1Checker c;
    // kDmGs1 with the GTIN's check digit changed to 4. The parse stops at that row, so no expiry
    // or batch rows follow it.
    const std::string data = "\xE8" "01095011015300041725022810ABC123";
    const Gs1Outcome o = c.check({DMX, data, flags_at(data.size(), {0})});
    EXPECT_EQ(o.notChecked, 0);
    EXPECT_EQ(o.failed, 1);
    const Rows expected = {"AI:GTIN|01|PASS", "GTIN|0950110153000|PASS", "Chk Digit|4|FAIL"};
    EXPECT_EQ(o.rows, expected);
    EXPECT_EQ(o.errors, Rows{"Error: Check Digit error. Value should be 3."});
}

// A NUL inside the length is a character of the message, not its end.
TEST(Gs1ParserTest, NulInsideTheMessageFails)
{
    qmtest::TempDir dir;
    Gs1Checker c;
    // The count 17 keeps the lead byte and 16 digits. The NUL is appended as a separate
    // std::string, because a C string literal would end at it.
    const std::string data = std::string("\xE8" "0109501101530003", 17) + std::string(1, '\0') + "10AB";
    ASSERT_EQ(data.size(), 22u);
    const Gs1Outcome o = c.check({DMX, data, flags_at(data.size(), {0})});
    EXPECT_EQ(o.notChecked, 0);
    EXPECT_EQ(o.failed, 1);
    ASSERT_FALSE(o.rows.empty());
    // The NUL stands where the next AI should begin, so it and the rest form one invalid AI row,
    // with the NUL shown as <NU>.
    EXPECT_EQ(o.rows.back(), "INVALID AI|<NU>10AB|FAIL");
    EXPECT_EQ(o.errors, Rows{"Error: Invalid character(s) in identifier."});
}

TEST(Gs1ParserTest, SeparatorsBySymbology)
{
    struct Case {
        int code;
        std::string data;
        std::string flags;
        const char *separator;
    };
    const std::string body = "0109501101530003" "10ABC123";
    // Each symbology carries the same elements and its own separator byte. 30 bytes are the lead,
    // 24 body bytes, the separator and 5 more, so positions 0 and 25 are flagged. DataBar Expanded
    // has no lead byte: 29 bytes with the separator at 24.
    const Case cases[] = {
        {DMX, "\xE8" + body + "\xE8" "21XYZ", flags_at(30, {0, 25}), "Sep Char|<F1>|PASS"},
        {QR, "\x1D" + body + "\x1D" "21XYZ", flags_at(30, {0, 25}, 2), "Sep Char|<GS>|PASS"},
        {CODE128, "\x81" + body + "\x81" "21XYZ", flags_at(30, {0, 25}), "Sep Char|<F1>|PASS"},
        {DATABAR_E, body + "\x81" "21XYZ", flags_at(29, {24}), "Sep Char|<F1>|PASS"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.code);
        qmtest::TempDir dir;
        Gs1Checker c;
        const Gs1Outcome o = c.check({k.code, k.data, k.flags});
        EXPECT_EQ(o.failed, 0);
        EXPECT_EQ(o.notChecked, 0);
        const Rows expected = {"AI:GTIN|01|PASS",     "GTIN|0950110153000|PASS", "Chk Digit|3|PASS",
                               "AI:BatchLot|10|PASS", "BatchLot|ABC123|PASS",    k.separator,
                               "AI:Serial|21|PASS",   "Serial|XYZ|PASS"};
        EXPECT_EQ(o.rows, expected);
        EXPECT_TRUE(o.errors.empty());
        // Only DataBar Expanded reports no header row, since its data begins without a lead byte.
        EXPECT_EQ(o.headerRow, k.code == DATABAR_E ? "" : "GS1 Header|<F1>|PASS");
    }
}

TEST(Gs1ParserTest, SeparatorAfterFixedFieldAndUnexpectedCharacter)
{
    qmtest::TempDir dir;
    Gs1Checker c;
    // GS after a complete fixed-length field: "Sep Char*" and the warning.
    std::string data = "\x1D" "0109501101530003" "\x1D" "10A";
    // Positions 0 and 17 are the lead byte and the GS that follows the 16-digit GTIN element.
    // rows[3] comes right after the AI, GTIN and check-digit rows.
    Gs1Outcome o = c.check({QR, data, flags_at(data.size(), {0, 17}, 2)});
    EXPECT_EQ(o.failed, 0);
    ASSERT_GE(o.rows.size(), 4u);
    EXPECT_EQ(o.rows[3], "Sep Char*|<GS>|PASS");
    EXPECT_EQ(o.warnings, Rows{"*Warning: Sep Char detected at the end of a fixed lenght field."});
    // Anything else where a separator is due fails and stops the parse.
    data = "\x1D" "10A" "\x1E" "21X";
    // Only the lead byte is flagged; the byte after the one-character batch is reported as <RS>
    // and fails.
    o = c.check({QR, data, flags_at(data.size(), {0}, 2)});
    EXPECT_EQ(o.failed, 1);
    EXPECT_EQ(o.rows.back(), "Sep Char|<RS>|FAIL");
    EXPECT_EQ(o.errors, Rows{"Error: Expected Data Element Separator Character."});
}

TEST(Gs1ParserTest, HeaderAndDetection)
{
    struct Case {
        int code;
        std::string data;
        std::string flags;
        int checkUCC;
        int notChecked;
        int failed;
        Rows errors;
    };
    // For a message without a header, mode 3 gives not checked, while modes 2 and 4 fail it. For
    // ITF, 1009501101530 weighted 3,1,… from the right sums to 50, so 0 is its check digit and 3
    // fails. The 12-digit ITF message is either unchecked or fails, depending on the mode.
    const Case cases[] = {
        {DMX, "QUILMARK", "", 3, 1, 0, {}},
        {DMX, "QUILMARK", "", 2, 0, 1, {"Error: Application Header is Expected."}},
        {DMX, "QUILMARK", "", 4, 0, 1, {"Error: Application Header is Expected."}},
        {CODE39, "QUILMARK", "", 3, 1, 0, {}},
        // The FNC1 byte without its flag is data, not a header.
        {DMX, kDmGs1, "", 3, 1, 0, {}},
        {DMX, kDmGs1, "", 2, 0, 1, {"Error: Application Header is Expected."}},
        // An FNC1 in second position is a header with the byte before it.
        {CODE128, "A\x81" "10ABC", flags_at(7, {1}), 2, 0, 0, {}},
        {DATABAR_E, "\x81" "10ABC", flags_at(6, {0}), 2, 0, 1, {"Error: <F1> Not allowed at beginning of RSSE."}},
        {DATABAR_E, "10ABC", "", 3, 0, 0, {}},
        {I25, "10095011015303", "", 3, 0, 1, {"Error: Check Digit error. Value should be 0."}},
        {I25, "10095011015300", "", 3, 0, 0, {}},
        {I25, "123456789012", "", 3, 1, 0, {}},
        {I25, "123456789012", "", 2, 0, 1, {"Error: Illegal character in field."}},
        // A header with nothing after it holds no element string.
        {DMX, "\xE8", flags_at(1, {0}), 2, 0, 1, {"Error: Field length is less than expected."}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.data + " mode " + std::to_string(k.checkUCC));
        qmtest::TempDir dir;
        Gs1Checker c;
        // Aggregate initialisation fills code, data and flags; the mode is set after it because it
        // follows the flags.
        Gs1Message m{k.code, k.data, k.flags};
        m.checkUCC = k.checkUCC;
        const Gs1Outcome o = c.check(m);
        EXPECT_EQ(o.notChecked, k.notChecked);
        EXPECT_EQ(o.failed, k.failed);
        EXPECT_EQ(o.errors, k.errors);
        // Every case, whether unchecked, failed or passed, reports the same header title.
        EXPECT_EQ(o.header, "GS1 Application Data Format");
    }
}

TEST(Gs1ParserTest, WholeMessageSymbols)
{
    struct Case {
        int code;
        std::string data;
        int upcSupp;
        Rows rows;
    };
    // EAN-13 and UPC-A are checked as whole messages with no AI row. For UPC-A, 03600029145
    // weighted 3,1,… from the right sums to 58, which gives the check digit 2. The add-on cases
    // need upcSupp 1.
    const Case cases[] = {
        {EAN13, "9501101530003", 0, {"GTIN|950110153000|PASS", "Chk Digit|3|PASS"}},
        {EAN13, "9501101530003+12", 1, {"GTIN|950110153000|PASS", "Chk Digit|3|PASS", "2 Dgt Add-on|12|PASS"}},
        {EAN13, "9501101530003+52495", 1,
         {"GTIN|950110153000|PASS", "Chk Digit|3|PASS", "5 Dgt Add-on|52495|PASS"}},
        {UPCE, "01234565", 0, {"ZERO SUPPR UPC|01234565|PASS"}},
        {UPCA, "036000291452", 0, {"GTIN|03600029145|PASS", "Chk Digit|2|PASS"}},
        // Number system 2: the first digit is read again as data, not shown.
        {UPCA, "212345678909", 0,
         {"AI:VARIABLE MEASURE|2|PASS", "VARIABLE MEASURE|1234567890|PASS", "Chk Digit|9|PASS"}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.data);
        qmtest::TempDir dir;
        Gs1Checker c;
        Gs1Message m{k.code, k.data};
        m.upcSupp = k.upcSupp;
        const Gs1Outcome o = c.check(m);
        EXPECT_EQ(o.notChecked, 0);
        EXPECT_EQ(o.failed, 0);
        EXPECT_EQ(o.rows, k.rows);
        // Whole-message symbols show no header row.
        EXPECT_EQ(o.headerRow, "");
    }
    // Without add-ons decoded the '+' stays in the data and fails it.
    qmtest::TempDir dir;
    Gs1Checker c;
    // upcSupp stays at its default 0 here.
    const Gs1Outcome o = c.check({EAN13, "9501101530003+12"});
    EXPECT_EQ(o.failed, 1);
    ASSERT_EQ(o.rows.size(), 3u);
    // The third row holds the "+12" that follows the GTIN and check digit.
    EXPECT_EQ(o.rows[2], "INVALID AI|+12|FAIL");
}

TEST(Gs1ParserTest, CompositeComponentIsParsedAfterItsPrimary)
{
    qmtest::TempDir dir;
    Gs1Checker c;
    // The primary holds only the GTIN. The component's batch rows come straight after it, with no
    // separator row in between.
    Gs1Message m{DATABAR, "0109501101530003"};
    m.code2 = 17;
    m.data2 = "10ABC";
    // All-zero but not empty, so a flag pointer is still passed for the component.
    m.flags2 = std::string(5, '\0');
    Gs1Outcome o = c.check(m);
    EXPECT_EQ(o.failed, 0);
    const Rows expected = {"AI:GTIN|01|PASS", "GTIN|0950110153000|PASS", "Chk Digit|3|PASS", "AI:BatchLot|10|PASS",
                           "BatchLot|ABC|PASS"};
    EXPECT_EQ(o.rows, expected);
    // A failing primary leaves the component unparsed.
    m.data = "0109501101530004";
    // The same checker is used again; InitApplicationStdMain in check() runs before this second
    // message.
    o = c.check(m);
    EXPECT_EQ(o.failed, 1);
    // The rows end at the failing check digit, and no batch row follows.
    EXPECT_EQ(o.rows.back(), "Chk Digit|4|FAIL");
}

// A table without the entry for whole messages cannot check them: not
// checked, never passed.
TEST(Gs1ParserTest, TableWithoutWholeMessageEntry)
{
    qmtest::TempDir dir;
    // The table holds only the GTIN entry and no entry for whole messages.
    qmtest::writeFile("aitable.dat", "01:GTIN:14:0:1:1\n");
    Settings s;
    // Sets up the same zeroed settings as Gs1Checker, but with the mode set directly.
    std::memset(s.bytes, 0, sizeof s.bytes);
    s.SetCheckUCC(2);
    PhraseTable phrases;
    ApplicationStdMain checker;
    const std::string data = "9501101530003";
    // Called straight on a new ApplicationStdMain, with null second data and null flags, and the
    // same trailing arguments as Gs1Checker::check.
    checker.RunApplicationStandard(&s, EAN13, 0, 13, 0, reinterpret_cast<const unsigned char *>(data.data()),
                                   nullptr, nullptr, nullptr, inputReportStrings, 0, 0, 0);
    EXPECT_EQ(checker.IsAppStdNotChecked(), 1);
}

}  // namespace
