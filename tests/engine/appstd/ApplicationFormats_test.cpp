// The application data-format checks: the format a linear symbol's data
// matches, or matches furthest, its summary and its report lines.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Settings.h"
#include "engine/appstd/ApplicationFormats.h"
#include "engine/report/ReportText.h"

namespace {

// What one check gives back: the return of check_applications (1 on a full match and 0 otherwise
// in these tests), the display_string summary it leaves, and the report lines in order.
struct Check {
    int result;
    std::string summary;
    std::vector<std::string> lines;
};

// Every test starts from the built-in settings with both the HIBC and UCC checks off, so a test
// turns on only the domain it checks. currentSystemSetup points at this member, so changes a test
// body makes after SetUp still reach the checker.
class ApplicationFormatsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings = BuiltInSettings();
        settings.SetCheckHIBC(0);
        settings.SetCheckUCC(0);
        currentSystemSetup = &settings;
        xmlReport = 0;
    }
    // Cleared so that nothing reads a pointer to this fixture's settings once the fixture is gone.
    void TearDown() override { currentSystemSetup = nullptr; }

    // The text is taken by value, so &text[0] is a writable, null-terminated buffer owned by this
    // call, and the caller's literal is never handed to the checker.
    Check check(std::string text, int code)
    {
        Check c;
        c.result = check_applications(&text[0], code);
        c.summary = display_string;
        // ReportLines returns null past the last line, which ends the loop. A report of 8 lines is
        // read as n = 0 to 7, and the loop stops at n = 8.
        for (int n = 0; const char *line = ReportLines(n); ++n)
            c.lines.emplace_back(line);
        return c;
    }

    Settings settings;
};

// With code 5 and HIBC on, the data splits into the flag, the LIC, the product and unit fields,
// and the MOD43 check character. That gives 8 lines: the title, the column header and 6 fields.
TEST_F(ApplicationFormatsTest, HibcPrimaryFullMatch)
{
    settings.SetCheckHIBC(1);
    const Check c = check("+A123BJC5D6E71G", 5);
    EXPECT_EQ(c.result, 1);
    EXPECT_EQ(c.summary, "HIBC Application Format PASSES");
    EXPECT_EQ(c.lines, (std::vector<std::string>{
                           "HIBC LIC PRIMARY",
                           "DATA            FIELD NAME TYPE       CHECK",
                           "+               Flag       CHAR=+     PASS",
                           "A               LIC1ALPHA  ALPHA ONLY PASS",
                           "123             LIC3DIGIT  ALPHA/NUM  PASS",
                           "BJC5D6E7        PCN        ALPHA/NUM  PASS",
                           "1               U/M        NUMS       PASS",
                           "G               L/C        MOD43      PASS",
                       }));
    // The report is read once: a second pass starts again in full mode.
    EXPECT_EQ(check("+A123BJC5D6E71G", 5).lines.size(), 8u);
}

// Only the check character changes, from G to H, so every field but the last still passes. The
// format is matched furthest, the result is 0, and all 8 lines are still produced.
TEST_F(ApplicationFormatsTest, HibcWrongCheckCharacterIsAPartialMatch)
{
    settings.SetCheckHIBC(1);
    const Check c = check("+A123BJC5D6E71H", 5);
    EXPECT_EQ(c.result, 0);
    EXPECT_EQ(c.summary, "Partial Match: HIBC");
    ASSERT_EQ(c.lines.size(), 8u);
    EXPECT_EQ(c.lines[0], "HIBC LIC PRIMARY");
    EXPECT_EQ(c.lines.back(), "H               L/C        MOD43      FAIL");
}

// Each case sets both switches itself, because they carry over from the previous case in the same
// fixture. No match means no report lines. Each enabled domain adds one CRLF-ended line to the
// summary, HIBC before UCC. With neither domain on, the summary is empty, even for data that
// passes under code 5 above.
TEST_F(ApplicationFormatsTest, SummariesWithoutAMatch)
{
    struct Case {
        const char *name;
        int hibc, ucc;
        const char *text;
        int code;
        const char *summary;
    };
    const Case cases[] = {
        {"HibcNotAllowed", 1, 0, "+A123BJC5D6E71G", 7, "HIBC: Not an allowed symbology\r\n"},
        {"UpcENumberSystemOne", 0, 1, "11234565", 2, "UCC: No matching found.\r\n"},
        {"BothDomains", 1, 1, "ABC", 3, "HIBC: Not an allowed symbology\r\nUCC: Not an allowed symbology\r\n"},
        {"NoDomain", 0, 0, "+A123BJC5D6E71G", 5, ""},
    };
    for (const Case &c : cases) {
        settings.SetCheckHIBC(static_cast<int8_t>(c.hibc));
        settings.SetCheckUCC(static_cast<int8_t>(c.ucc));
        const Check r = check(c.text, c.code);
        EXPECT_EQ(r.result, 0) << c.name;
        EXPECT_EQ(r.summary, c.summary) << c.name;
        EXPECT_TRUE(r.lines.empty()) << c.name;
    }
}

TEST_F(ApplicationFormatsTest, GtinLayouts)
{
    settings.SetCheckUCC(1);
    // A UPC-A's check digit is only tested for being a digit.
    const Check upc = check("012345678909", 1);
    EXPECT_EQ(upc.result, 1);
    EXPECT_EQ(upc.summary, "UCC Application Format PASSES");
    EXPECT_EQ(upc.lines.back(), "9               Check      NUMS       PASS");

    // With code 7, the last of the 14 digits is a MOD10 check. A 0 passes, while a 1 fails only
    // that row and turns the result into a partial match.
    const Check itf = check("19501101530000", 7);
    EXPECT_EQ(itf.result, 1);
    EXPECT_EQ(itf.lines.back(), "0               MOD10      MOD10      PASS");
    const Check wrong = check("19501101530001", 7);
    EXPECT_EQ(wrong.result, 0);
    EXPECT_EQ(wrong.summary, "Partial Match: UCC");
    EXPECT_EQ(wrong.lines.back(), "1               MOD10      MOD10      FAIL");

    // Code 128: the FNC1 marker becomes '#'.
    const Check gtin = check("\x81" "0109501101530003", 6);
    EXPECT_EQ(gtin.result, 1);
    EXPECT_EQ(gtin.lines[0], "UCC Product Number");
    EXPECT_EQ(gtin.lines[2], "#               (F1) Flag  String=  # PASS");
    // After the GTIN, "30" selects the GTIN+Qty layout but leaves its 2-digit quantity empty. The
    // last row therefore has a blank data column and fails. Adding "12" completes the quantity and
    // the format passes.
    const Check qty = check("\x81" "010950110153000330", 6);
    EXPECT_EQ(qty.result, 0);
    EXPECT_EQ(qty.lines[0], "UCC GTIN+Qty");
    EXPECT_EQ(qty.lines.back(), "                2 Dig. Qty NUMS       FAIL");
    const Check gtinQty = check("\x81" "01095011015300033012", 6);
    EXPECT_EQ(gtinQty.result, 1);
    EXPECT_EQ(gtinQty.lines[0], "UCC GTIN+Qty");
}

TEST_F(ApplicationFormatsTest, ExtraTextEndsThePartialMatch)
{
    settings.SetCheckUCC(1);
    // A 13th digit follows a full UPC-A. The title and header come first, then the four fields
    // pass in rows 2 to 5, and a seventh row reports the leftover "5" as extra characters, so the
    // match is only partial.
    const Check c = check("0123456789095", 1);
    EXPECT_EQ(c.result, 0);
    EXPECT_EQ(c.summary, "Partial Match: UCC");
    ASSERT_EQ(c.lines.size(), 7u);
    EXPECT_EQ(c.lines[5], "9               Check      NUMS       PASS");
    EXPECT_EQ(c.lines[6], "5               EXTRACHARS      FAIL");
}

TEST_F(ApplicationFormatsTest, HibcSecondaryWithDate)
{
    settings.SetCheckHIBC(1);
    // "#22" + "8" + quantity 12 + "2" + MM 06 + DD 15 + YY 26 + lot + link.
    const Check c = check("\x81" "22812206152" "6LOT7X", 6);
    EXPECT_EQ(c.result, 1);
    // The 12 lines are the title, the column header and 10 fields, the field count the table gives
    // the Q2 secondary layouts. The date fields are range-checked: months 01-12 and days 01-31.
    ASSERT_EQ(c.lines.size(), 12u);
    EXPECT_EQ(c.lines[0], "HIBC UCC/EAN-128 Secondary (Q2)");
    EXPECT_EQ(c.lines[7], "06              MM         2NUM 01-12 PASS");
    EXPECT_EQ(c.lines[8], "15              2DigitDay  2NUM 01-31 PASS");
    EXPECT_EQ(c.lines[11], "X               Link       HIBC CHARS PASS");
}

// hibc_value maps '0'-'9' to 0-9 and 'A'-'Z' to 10-35, with the listed symbols after those; it
// returns -1 for lowercase letters and '#'. The test_* helpers return 0 on pass and 1 on fail, the
// reverse of check_applications. test_itf14_check fails on 13 digits.
TEST_F(ApplicationFormatsTest, FieldTests)
{
    EXPECT_EQ(hibc_value('0'), 0);
    EXPECT_EQ(hibc_value('Z'), 35);
    EXPECT_EQ(hibc_value('-'), 36);
    EXPECT_EQ(hibc_value(' '), 38);
    EXPECT_EQ(hibc_value('%'), 42);
    EXPECT_EQ(hibc_value('a'), -1);
    EXPECT_EQ(hibc_value('#'), -1);
    EXPECT_EQ(test_hibc_check("+A123BJC5D6E71G"), 0);
    EXPECT_EQ(test_hibc_check("+a123BJC5D6E71G"), 1);
    EXPECT_EQ(test_itf14_check("19501101530000"), 0);
    EXPECT_EQ(test_itf14_check("1950110153000"), 1);
    EXPECT_EQ(test_numbers_only_field("0123"), 0);
    EXPECT_EQ(test_numbers_only_field("01A3"), 1);
    EXPECT_EQ(test_alpha_chars("ABZ"), 0);
    EXPECT_EQ(test_alpha_chars("AbZ"), 1);
    EXPECT_EQ(test_alphanum_chars("A1Z9"), 0);
    EXPECT_EQ(test_alphanum_chars("A-1"), 1);
    EXPECT_EQ(test_hibc_chars("A-1. $/+%"), 0);
    EXPECT_EQ(test_hibc_chars("A#"), 1);
}

// The first 8 table entries carry domain 0 and the HIBC names, and the last 7 carry domain 1. The
// expected arrays hold 15 entries, so HIBC_FORMAT_COUNT must not exceed 15 for the loop to stay
// inside them. A full match reports the field count plus two lines: 6 for HIBC LIC PRIMARY gives
// the 8 lines above, and 4 for UPC-A gives 6.
TEST_F(ApplicationFormatsTest, TheFifteenFormats)
{
    const char *const names[] = {"HIBC LIC PRIMARY",
                                 "HIBC LIC Secondary",
                                 "HIBC UCC/EAN-128 Secondary (Q2)",
                                 "HIBC UCC/EAN-128 Secondary (Q2)",
                                 "HIBC UCC/EAN-128 Secondary (Q2)",
                                 "HIBC UCC/EAN-128 Secondary (Q5)",
                                 "HIBC UCC/EAN-128 Secondary (Q5MMDDYY)",
                                 "HIBC UCC/EAN-128 Secondary (Q5YYMMDD)",
                                 "UCC Product Number",
                                 "UCC 2 Digit Qty",
                                 "UCC GTIN+Qty",
                                 "UPC-A",
                                 "EAN-13",
                                 "UPC-E",
                                 "ITF14"};
    const int fieldCounts[] = {6, 6, 8, 10, 10, 8, 10, 10, 6, 3, 8, 4, 5, 3, 4};
    const int domains[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1};
    for (int i = 0; i < HIBC_FORMAT_COUNT; ++i) {
        EXPECT_STREQ(HIBC_Formats[i].name, names[i]) << i;
        EXPECT_EQ(HIBC_Formats[i].fieldCount, fieldCounts[i]) << i;
        EXPECT_EQ(HIBC_Formats[i].domain, domains[i]) << i;
    }
}

}  // namespace
