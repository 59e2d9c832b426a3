// The GS1 element-string report checker: its lines, step by step, in both
// layouts, over the shipped "aitable.dat".

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Settings.h"
#include "engine/appstd/Gs1ReportChecker.h"
#include "engine/appstd/IsoParser.h"
#include "engine/report/ReportText.h"
#include "tests/support/TempDir.h"

namespace {

// Each test sets up the global state the report checker reads: built-in settings with add-ons off,
// installed through currentSystemSetup, a cleared FNC1 flag, an empty batch buffer and a fresh
// copy of the shipped table. dir is a member, so it exists before SetUp writes the table.
class Gs1ReportCheckerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings = BuiltInSettings();
        // Add-ons off, so a '+' after an EAN-13 is read as data unless a test turns add-ons on.
        settings.SetUpcSupp(0);
        currentSystemSetup = &settings;
        // Tests that feed a leading FNC1 byte with code 6 set this to 1 themselves.
        gs1FuncFlag = 0;
        batchNumber[0] = '\0';
        // Written under the bare name the checker opens; TableProblems replaces or removes it.
        qmtest::writeFile("aitable.dat",
                          qmtest::readFile(std::string(std::getenv("QM_SOURCE_DIR")) + "/resources/aitable.dat"));
    }
    // currentSystemSetup points into this fixture, so it is cleared before the fixture is
    // destroyed.
    void TearDown() override { currentSystemSetup = nullptr; }

    // Every line of a check of text.
    std::vector<std::string> lines(std::string text, int code, int layout = GS1_TEXT_LAYOUT)
    {
        // text is a by-value copy, so the parser may write into this copy. The steps run in order:
        // init_parser, verify_data until it returns null, then cleanup_parser with the same buffer
        // and code. Each returned line is copied into a string before the next call.
        std::vector<std::string> out;
        init_parser(&text[0], code, layout);
        while (const char *line = verify_data())
            out.emplace_back(line);
        cleanup_parser(&text[0], code);
        return out;
    }

    qmtest::TempDir dir;
    Settings settings;
};

// A text line: data in 16 columns, name in 18, then the status; a text that
// fills its column is followed by one blank all the same.
std::string row(const std::string &data, const std::string &name, const std::string &status)
{
    // Pads data to 16 columns and name to 18. A longer text gets a single blank. Example:
    // row("01", "AI:GTIN", "PASS") is "01", 14 blanks, "AI:GTIN", 11 blanks, then "PASS".
    return data + std::string(data.size() < 16 ? 16 - data.size() : 1, ' ') + name +
           std::string(name.size() < 18 ? 18 - name.size() : 1, ' ') + status;
}

std::string xml(const std::string &data, const std::string &name, const std::string &status)
{
    // The XML layout separates data, name and status with two 0xFF bytes and pads nothing.
    return data + "\xFF\xFF" + name + "\xFF\xFF" + status;
}

// The same element string as the parser test's message, without a lead byte.
const char *const kMessage = "01095011015300031725022810ABC123";

TEST_F(Gs1ReportCheckerTest, GtinExpiryAndBatchInBothLayouts)
{
    const std::vector<std::vector<std::string>> expected = {
        {"01", "AI:GTIN", "PASS"},      {"0950110153000", "GTIN", "PASS"}, {"3", "Chk Digit", "PASS"},
        {"17", "AI:Expiry", "PASS"},    {"25", "YY", "PASS"},              {"02", "MM", "PASS"},
        {"28", "DD", "PASS"},           {"10", "AI:BatchLot", "PASS"},     {"ABC123", "BatchLot", "PASS"},
    };
    std::vector<std::string> text, inXml;
    for (const auto &e : expected) {
        text.push_back(row(e[0], e[1], e[2]));
        inXml.push_back(xml(e[0], e[1], e[2]));
    }
    EXPECT_EQ(text[0], "01              AI:GTIN           PASS");
    // Code 128 with FNC1 in first position: the lead is skipped.
    gs1FuncFlag = 1;
    // With gs1FuncFlag 1 and code 6, the leading FNC1 produces no row.
    EXPECT_EQ(lines(std::string("\x81") + kMessage, 6), text);
    // 0 after a passing check; the batch text is stored in batchNumber as part of the same check.
    EXPECT_EQ(show_parse_status(), 0);
    EXPECT_STREQ(batchNumber, "ABC123");
    EXPECT_EQ(lines(std::string("\x81") + kMessage, 6, GS1_XML_LAYOUT), inXml);
    gs1FuncFlag = 0;
    // With the flag cleared and code 12, the message without a lead byte gives the same rows.
    EXPECT_EQ(lines(kMessage, 12), text);
}

// One failing or boundary input per case, checked through its last line, the parse status and the
// error text.
struct EdgeCase {
    const char *name;
    const char *text;
    int code;
    // The last line and the status afterwards.
    std::string lastLine;
    // 0x8000 after each failing case here, 0 after each passing one.
    int status;
    // The text left in display_string by print_error_msg. Several failing cases expect it to be
    // empty.
    const char *error;
};

TEST_F(Gs1ReportCheckerTest, EdgeCases)
{
    // The rows show how far each field was read: 8 digits for the short GTIN, 2 or 4 characters
    // for a bad AI, 8 for the overlong count and 20 for the overlong batch. A day of 00 passes. 29
    // February passes only in 2024 and 2000.
    const EdgeCase cases[] = {
        {"WrongCheckDigit", "0109501101530004", 12, row("4", "Chk Digit", "FAIL"), 0x8000,
         "Check Digit value should be 3"},
        {"MissingCheckDigit", "010950110153000", 12, row("Missing", "Chk Digit", "FAIL"), 0x8000, ""},
        {"FieldCutShort", "0109501101", 12, row("09501101", "GTIN", "FAIL"), 0x8000, ""},
        {"LetterInAi", "1A23", 12, row("1A", "INVAL. AI", "FAIL"), 0x8000, ""},
        {"UnknownAi", "0699", 12, row("0699", "INVAL. AI", "FAIL"), 0x8000, ""},
        {"NumericTooLong", "30123456789", 12, row("12345678", "VAR. COUNT", "FAIL"), 0x8000,
         "Field exceeded maximum length"},
        {"NumericWithLetter", "3012A4", 12, row("12A4", "VAR. COUNT", "FAIL"), 0x8000, ""},
        {"FebruaryThirtieth", "11240230", 12, row("30", "DD", "FAIL"), 0x8000, ""},
        {"DayZero", "11240200", 12, row("00", "DD", "PASS"), 0, ""},
        {"CommonYearFebruary29", "17230229", 12, row("29", "DD", "FAIL"), 0x8000, ""},
        {"LeapYearFebruary29", "17240229", 12, row("29", "DD", "PASS"), 0, ""},
        {"Year2000February29", "17000229", 12, row("29", "DD", "PASS"), 0, ""},
        {"AprilThirtyFirst", "11240431", 12, row("31", "DD", "FAIL"), 0x8000, ""},
        {"MonthThirteen", "11241301", 12, row("13", "MM", "FAIL"), 0x8000, ""},
        {"IllegalCharacter", "10AB#C", 12, row("AB#C", "BatchLot", "FAIL"), 0x8000, "Illegal character in field"},
        {"AlphanumericTooLong", "10ABCDEFGHIJKLMNOPQRSTU", 12, row("ABCDEFGHIJKLMNOPQRST", "BatchLot", "FAIL"), 0x8000,
         "Field exceeded maximum length"},
        // Read beyond the first 140 lines of the file: date with time.
        {"ExpiryTime", "70032502281030", 12, row("30", "MM", "PASS"), 0, ""},
        {"ExpiryTimeHour24", "70032502282430", 12, row("24", "HH", "FAIL"), 0x8000, ""},
        // Whole-message presets: no AI line.
        {"Ean13", "9501101530003", 4, row("3", "Chk Digit", "PASS"), 0, ""},
        {"UpcA", "012345678905", 1, row("5", "Chk Digit", "PASS"), 0, ""},
        {"UpcE", "01234565", 2, row("01234565", "ZERO SUPPR UPC", "PASS"), 0, ""},
        {"Itf14", "19501101530000", 7, row("0", "Chk Digit", "PASS"), 0, ""},
        {"Itf14WrongCheck", "19501101530001", 7, row("1", "Chk Digit", "FAIL"), 0x8000,
         "Check Digit value should be 0"},
    };
    // All cases share one fixture and its globals; each check starts with init_parser.
    for (const EdgeCase &c : cases) {
        const std::vector<std::string> l = lines(c.text, c.code);
        ASSERT_FALSE(l.empty()) << c.name;
        EXPECT_EQ(l.back(), c.lastLine) << c.name;
        EXPECT_EQ(show_parse_status(), c.status) << c.name;
        // Called after passing cases as well, where display_string is expected to be empty.
        print_error_msg();
        EXPECT_STREQ(display_string, c.error) << c.name;
    }
}

TEST_F(Gs1ReportCheckerTest, SeparatorsAndTheirWarnings)
{
    gs1FuncFlag = 1;
    // An FNC1 after the variable batch field, then one after the fixed GTIN.
    const std::string text = std::string("\x81") + "10ABC" + "\x81" + "0109501101530003" + "\x81" + "21X9";
    // The whole check first, as the reports run it; the markers come back
    // after it.
    std::string kept = text;
    // parse_fields runs the whole check on a writable buffer and returns 9, the same count as the
    // lines() run below. The buffer is then compared with the original to show it was restored.
    EXPECT_EQ(parse_fields(&kept[0], 6), 9);
    EXPECT_EQ(kept, text);
    // Only the FNC1 after the fixed-length GTIN warns; the one after the variable batch is
    // expected.
    EXPECT_EQ(check_warning(), GS1_WARNING_FNC1_AFTER_FIXED);
    print_warning_msg();
    EXPECT_STREQ(display_string, "Warning: F1 detected at the end of a fixed lenght field");
    const std::vector<std::string> l = lines(text, 6);
    ASSERT_EQ(l.size(), 9u);
    // With gs1FuncFlag 1, the lead byte gives no row. That puts the two separators at rows 2 and
    // 6: after 10/ABC, and after the GTIN's three rows.
    EXPECT_EQ(l[2], row("<GS>", "Sep Char", "PASS"));
    EXPECT_EQ(l[6], row("<GS>", "Sep Char", "PASS"));
    EXPECT_EQ(l[8], row("X9", "Serial", "PASS"));

    // A GS that is data, not an FNC1, is warned about.
    const std::string gs = std::string("\x81") + "10ABC\x1D" + "21X9";
    std::string copy = gs;
    // Five results: the batch AI and value, a separator row for the GS, then the serial AI and
    // value.
    EXPECT_EQ(parse_fields(&copy[0], 6), 5);
    // Only the GS bit is tested, since other warning bits may also be set.
    EXPECT_EQ(check_warning() & GS1_WARNING_GS_FOR_FNC1, GS1_WARNING_GS_FOR_FNC1);
    print_warning_msg();
    EXPECT_STREQ(display_string, "Warning: <GS> encoded instead of <F1>");
    // A warning alone leaves the status at 0.
    EXPECT_EQ(show_parse_status(), 0);
}

TEST_F(Gs1ReportCheckerTest, DataBarExpandedMayNotStartWithFnc1)
{
    gs1FuncFlag = 0;
    // Code 14 with the flag cleared: the leading FNC1 byte fails as a separator, and nothing after
    // it is parsed.
    const std::vector<std::string> l = lines("\x81" "0109501101530003", 14);
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0], row("<F1>", "Sep Char", "FAIL"));
    print_error_msg();
    EXPECT_STREQ(display_string, "<F1> Not allowed at beginning of RSSE");
}

TEST_F(Gs1ReportCheckerTest, AddOnLine)
{
    // currentSystemSetup points at this object, so a change takes effect on the next check.
    settings.SetUpcSupp(1);
    // Three rows: the 12-digit GTIN, the check digit and the add-on.
    const std::vector<std::string> l = lines("9501101530003+12345", 4);
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0], row("950110153000", "GTIN", "PASS"));
    EXPECT_EQ(l[2], row("12345", "5 Dgt Add-on", "PASS"));
    EXPECT_EQ(lines("9501101530003+12", 4).back(), row("12", "2 Dgt Add-on", "PASS"));
    // Without add-ons the '+' is no digit.
    settings.SetUpcSupp(0);
    // Still 0 from the passing two-digit add-on check just above.
    EXPECT_EQ(show_parse_status(), 0);
    // With add-ons off, only two characters, "+1", are shown as the invalid AI.
    EXPECT_EQ(lines("9501101530003+12", 4).back(), row("+1", "INVAL. AI", "FAIL"));
}

TEST_F(Gs1ReportCheckerTest, XmlLayoutNamesControlBytesAndKeepsSeparators)
{
    // Code 12 in the XML layout: byte 0x01 is named <SH> and 0xE9 is shown as <xE9>. The field
    // fails on them.
    const std::vector<std::string> l = lines("90AB\x01\xE9" "C", 12, GS1_XML_LAYOUT);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0], xml("90", "AI:INTERNAL", "PASS"));
    EXPECT_EQ(l[1], xml("AB<SH><xE9>C", "INTERNAL", "FAIL"));
    // A byte just before a separator passes unchanged.
    EXPECT_EQ(lines("90C\xE9", 12, GS1_XML_LAYOUT).back(), xml("C\xE9", "INTERNAL", "FAIL"));
}

// Expected rows are given as data, name and status, and are built with row() in the loop.
struct SpecialCase {
    const char *name;
    std::string text;
    std::vector<std::vector<std::string>> rows;
    int status;
    const char *error;
};

TEST_F(Gs1ReportCheckerTest, SpecialAis)
{
    const std::string gs = "\x1D";
    // The cases cover a decimal-point digit (7 fails), country-code splits and GDTI with and
    // without a serial. A too-long coupon serial, GRAI followed by an amount, production times (12
    // digits pass, 9 fail, and so do impossible dates) and part-ID prefixes follow. A serial may
    // be "0" but may not start with 0; a blank ends the URL. The check digits match the GTIN's sum
    // of 47.
    const SpecialCase cases[] = {
        {"Measure", "3103000123",
         {{"310", "AI:NET WEIGHT (kg)", "PASS"}, {"3", "DEC. PT.", "PASS"}, {"000123", "NET WEIGHT (kg)", "PASS"}},
         0, ""},
        {"MeasureDecimalSeven", "3107000123", {{"310", "AI:NET WEIGHT (kg)", "PASS"}, {"7", "DEC. PT.", "FAIL"}},
         0x8000, ""},
        {"ShipToPost", "42184012345",
         {{"421", "AI:SHIP TO POST", "PASS"}, {"840", "ISO Country Code", "PASS"}, {"12345", "SHIP TO POST", "PASS"}},
         0, ""},
        {"Processor", "7030840ABC",
         {{"703", "AI:PROCESSOR # s", "PASS"},
          {"0", "Processing Loc.", "PASS"},
          {"840", "ISO Country Code", "PASS"},
          {"ABC", "PROCESSOR # s", "PASS"}},
         0, ""},
        {"GdtiWithSerial", "253950110153000312345",
         {{"253", "AI:GDTI", "PASS"},
          {"950110153000", "Doc. Type", "PASS"},
          {"3", "Chk Digit", "PASS"},
          {"12345", "Serial", "PASS"}},
         0, ""},
        {"GdtiWithoutSerial", "2539501101530003",
         {{"253", "AI:GDTI", "PASS"}, {"950110153000", "Doc. Type", "PASS"}, {"3", "Chk Digit", "PASS"}}, 0, ""},
        {"GdtiClosedBySeparator", "2539501101530003" + gs + "10AB",
         {{"253", "AI:GDTI", "PASS"},
          {"950110153000", "Doc. Type", "PASS"},
          {"3", "Chk Digit", "PASS"},
          {"<GS>", "Sep Char", "PASS"},
          {"10", "AI:BatchLot", "PASS"},
          {"AB", "BatchLot", "PASS"}},
         0, ""},
        {"CouponReference", "25595011015300031234567890123",
         {{"255", "AI:GCN", "PASS"},
          {"950110153000", "Coupon Ref.", "PASS"},
          {"3", "Chk Digit", "PASS"},
          {"123456789012", "Serial", "FAIL"}},
         0x8000, "Field exceeded maximum length"},
        {"GraiThenAmount", "800309501101530003SER1" + gs + "39118401000",
         {{"8003", "AI:GRAI", "PASS"},
          {"0950110153000", "GRAI", "PASS"},
          {"3", "Chk Digit", "PASS"},
          {"SER1", "Serial", "PASS"},
          {"<GS>", "Sep Char", "PASS"},
          {"391", "AI:AMOUNT", "PASS"},
          {"1", "Decimal Point", "PASS"},
          {"840", "ISO Currency Code", "PASS"},
          {"1000", "AMOUNT", "PASS"}},
         0, ""},
        {"ProductionTime", "8008240229103015", {{"8008", "AI:PROD TIME", "PASS"}, {"240229103015", "PROD TIME", "PASS"}},
         0, ""},
        {"ProductionTimeOdd", "8008240229103", {{"8008", "AI:PROD TIME", "PASS"}, {"240229103", "PROD TIME", "FAIL"}},
         0x8000, ""},
        {"ProductionTimeFebruary30", "800824023010", {{"8008", "AI:PROD TIME", "PASS"}, {"24023010", "PROD TIME", "FAIL"}},
         0x8000, ""},
        {"ProductionTimeCommonYearFebruary29", "800823022910",
         {{"8008", "AI:PROD TIME", "PASS"}, {"23022910", "PROD TIME", "FAIL"}}, 0x8000, ""},
        {"PartIdLetterInPrefix", "801012A4XY", {{"8010", "AI:CPID", "PASS"}, {"12A", "Comp. Prefix", "FAIL"}}, 0x8000,
         ""},
        {"PartId", "80101234AB-7/#", {{"8010", "AI:CPID", "PASS"}, {"1234AB-7/#", "CPID", "PASS"}}, 0, ""},
        {"PartSerialLeadingZero", "801101", {{"8011", "AI:CPID SERIAL", "PASS"}, {"01", "CPID SERIAL", "FAIL"}},
         0x8000, "Field cannot start with digit 0"},
        {"PartSerialZero", "80110", {{"8011", "AI:CPID SERIAL", "PASS"}, {"0", "CPID SERIAL", "PASS"}}, 0, ""},
        {"ServiceRelation", "8018095011015300000003",
         {{"8018", "AI:GSRN RECIPIENT", "PASS"},
          {"09501101530000000", "GSRN RECIPIENT", "PASS"},
          {"3", "Chk Digit", "PASS"}},
         0, ""},
        {"ProductUrl", "8200http://x.example/a",
         {{"8200", "AI:PRODUCT URL", "PASS"}, {"http://x.example/a", "PRODUCT URL", "PASS"}}, 0, ""},
        {"ProductUrlWithBlank", "8200a b", {{"8200", "AI:PRODUCT URL", "PASS"}, {"a", "PRODUCT URL", "FAIL"}}, 0x8000,
         ""},
    };
    for (const SpecialCase &c : cases) {
        std::vector<std::string> expected;
        for (const auto &r : c.rows)
            expected.push_back(row(r[0], r[1], r[2]));
        // All special cases are read as code 12.
        EXPECT_EQ(lines(c.text, 12), expected) << c.name;
        EXPECT_EQ(show_parse_status(), c.status) << c.name;
        print_error_msg();
        EXPECT_STREQ(display_string, c.error) << c.name;
    }
}

TEST_F(Gs1ReportCheckerTest, CouponAndSecondaryDataAis)
{
    struct CouponCase {
        const char *name;
        const char *text;
        int code;
        std::vector<std::vector<std::string>> rows;
        int status;
    };
    // The UPC coupon's check digit: 51234500123 weighted 3,1,… from the right sums to 56, which
    // gives 4, so 5 fails. AI 22's flag digit chooses the order of the fields: 2 is MM DD YY, 3 is
    // YY MM DD, 8 is a quantity, 5 is YY JJJ, and 7 is lot only. The last character is the link
    // digit. A missing day digit shows as "-".
    const CouponCase cases[] = {
        {"UpcCoupon", "512345001234", 1,
         {{"5", "AI:COUPON", "PASS"},
          {"12345", "UCC PREFIX", "PASS"},
          {"001", "FAMILY CODE", "PASS"},
          {"23", "VALUE CODE", "PASS"},
          {"4", "Chk Digit", "PASS"}},
         0},
        {"UpcCouponWrongCheck", "512345001235", 1,
         {{"5", "AI:COUPON", "PASS"},
          {"12345", "UCC PREFIX", "PASS"},
          {"001", "FAMILY CODE", "PASS"},
          {"23", "VALUE CODE", "PASS"},
          {"5", "Chk Digit", "FAIL"}},
         0x8000},
        {"SecondaryMmddyy", "2220615" "26LOT7X", 12,
         {{"22", "AI:CPV", "PASS"},
          {"2", "EXP=MMDDYY", "PASS"},
          {"06", "MM", "PASS"},
          {"15", "DD", "PASS"},
          {"26", "YY", "PASS"},
          {"LOT7", "LOT NUMBER", "PASS"},
          {"X", "LINK DIGIT", "PASS"}},
         0},
        {"SecondaryFebruary30", "2232602" "30L1", 12,
         {{"22", "AI:CPV", "PASS"},
          {"3", "EXP=YYMMDD", "PASS"},
          {"26", "YY", "PASS"},
          {"02", "MM", "PASS"},
          {"30", "DD", "FAIL"}},
         0x8000},
        // 2023 is a common year, 2024 a leap year.
        {"SecondaryCommonYearFebruary29", "2232302" "29L1", 12,
         {{"22", "AI:CPV", "PASS"},
          {"3", "EXP=YYMMDD", "PASS"},
          {"23", "YY", "PASS"},
          {"02", "MM", "PASS"},
          {"29", "DD", "FAIL"}},
         0x8000},
        {"SecondaryLeapYearFebruary29", "2232402" "29L1", 12,
         {{"22", "AI:CPV", "PASS"},
          {"3", "EXP=YYMMDD", "PASS"},
          {"24", "YY", "PASS"},
          {"02", "MM", "PASS"},
          {"29", "DD", "PASS"},
          {"L", "LOT NUMBER", "PASS"},
          {"1", "LINK DIGIT", "PASS"}},
         0},
        {"SecondaryDayCutShort", "22206" "1", 12,
         {{"22", "AI:CPV", "PASS"}, {"2", "EXP=MMDDYY", "PASS"}, {"06", "MM", "PASS"}, {"1-", "DD", "FAIL"}},
         0x8000},
        {"SecondaryQuantityThenMonth", "22812" "0626ABC", 12,
         {{"22", "AI:CPV", "PASS"},
          {"8", "QTY. FLAG", "PASS"},
          {"12", "QQ", "PASS"},
          {"06", "MM", "PASS"},
          {"26", "YY", "PASS"},
          {"AB", "LOT NUMBER", "PASS"},
          {"C", "LINK DIGIT", "PASS"}},
         0},
        {"SecondaryJulian", "22526100LZ", 12,
         {{"22", "AI:CPV", "PASS"},
          {"5", "EXP=YYJJJ", "PASS"},
          {"26", "YY", "PASS"},
          {"100", "JJJ", "PASS"},
          {"L", "LOT NUMBER", "PASS"},
          {"Z", "LINK DIGIT", "PASS"}},
         0},
        {"SecondaryLotTooLong", "227ABCDEFGHIJKLMN", 12,
         {{"22", "AI:CPV", "PASS"}, {"ABCDEFGHIJKLM", "LOT NUMBER", "FAIL"}}, 0x8000},
        {"ExtendedFillerOne", "810215", 12, {{"8102", "AI:COUPON", "PASS"}, {"1", "FILLER DIGIT", "FAIL"}}, 0x8000},
        {"ExtendedWithExpiry", "81010123451226", 12,
         {{"8101", "AI:COUPON", "PASS"},
          {"0", "UCC PREFIX", "PASS"},
          {"12345", "OFFER CODE", "PASS"},
          {"1226", "OFFER EXP.", "PASS"}},
         0},
    };
    for (const CouponCase &c : cases) {
        std::vector<std::string> expected;
        for (const auto &r : c.rows)
            expected.push_back(row(r[0], r[1], r[2]));
        EXPECT_EQ(lines(c.text, c.code), expected) << c.name;
        // Only the status is checked here; these cases use no error text.
        EXPECT_EQ(show_parse_status(), c.status) << c.name;
    }
    // The value code's text from "coupons.dat".
    qmtest::writeFile("coupons.dat", "23 $0.23\n");
    // Written after the earlier checks, so only this check shows the value code's text in its
    // name.
    EXPECT_EQ(lines("512345001234", 1)[3], row("23", "VALUE = $0.23", "PASS"));
}

// An AI 8110 offer: VLI 0 and company prefix, offer code, save value,
// primary requirement, its code and family code.
const std::string kOffer = "8110" "0123456" "123456" "3150" "12" "0" "001";

TEST_F(Gs1ReportCheckerTest, CouponCodeAndItsInterpretation)
{
    // The expected rows follow kOffer's fields, then data field 3 with its YYMMDD date.
    std::vector<std::string> expected;
    for (const auto &r : std::vector<std::vector<std::string>>{{"8110", "AI:COUPON", "PASS"},
                                                                {"0", "VLI (LENGTH)", "PASS"},
                                                                {"123456", "COMPANY PREFIX", "PASS"},
                                                                {"123456", "OFFER CODE", "PASS"},
                                                                {"3", "VLI (LENGTH)", "PASS"},
                                                                {"150", "SAVE VALUE", "PASS"},
                                                                {"1", "VLI (LENGTH)", "PASS"},
                                                                {"2", "PURCHASE REQ.", "PASS"},
                                                                {"0", "PURCH REQ CODE", "PASS"},
                                                                {"001", "PUR FAMILY CODE", "PASS"},
                                                                {"3", "DF:EXPIRY DATE", "PASS"},
                                                                {"26", "YY", "PASS"},
                                                                {"12", "MM", "PASS"},
                                                                {"31", "DD", "PASS"}})
        expected.push_back(row(r[0], r[1], r[2]));
    // kOffer followed by data field 3 and the date 261231.
    EXPECT_EQ(lines(kOffer + "3261231", 12), expected);
    EXPECT_EQ(show_parse_status(), 0);
    // Nonzero after a complete offer; CouponCodeFailures shows 0 for one cut before its family
    // code.
    EXPECT_NE(check_coupon_8110(), 0);
    // The three save-value digits 150 read as 1.50, requirement code 0 gives item(s), and the
    // YYMMDD date 261231 is shown as 12/31/26.
    EXPECT_STREQ(print_coupon_interpretation(),
                 "Save 1.50 with the purchase of 2 item(s) of family code 001. This offer has an expiration date of "
                 "12/31/26.");
}

TEST_F(Gs1ReportCheckerTest, CouponCodeSecondPurchaseAndFreeItem)
{
    // Save value of no digits, a second purchase whose company prefix has
    // VLI 9, and the miscellaneous elements with save value code 1.
    const std::string text = "8110" "0123456" "123456" "0" "12" "0" "001" "1" "0" "1" "1" "0" "002" "9" "9" "1000";
    // A save-value VLI of 0 reads no digits, so the SAVE VALUE row is empty.
    const std::vector<std::string> l = lines(text, 12);
    // Twenty-three rows in all; only the rows that show a rule are checked.
    ASSERT_EQ(l.size(), 23u);
    EXPECT_EQ(l[5], row("", "SAVE VALUE", "PASS"));
    EXPECT_EQ(l[10], row("1", "DF:2ND PURCHASE", "PASS"));
    EXPECT_EQ(l[11], row("0", "ADD. PURCH. RULES", "PASS"));
    EXPECT_EQ(l[13], row("1", "2ND PUR. REQ.", "PASS"));
    EXPECT_EQ(l[15], row("002", "PUR. FAMILY CODE", "PASS"));
    // A prefix VLI of 9 reads no digits and shows N/A. The next 9 therefore starts the
    // miscellaneous field.
    EXPECT_EQ(l[17], row("N/A", "COMPANY PREFIX", "PASS"));
    EXPECT_EQ(l[18], row("9", "DF:MISC. ELEMENTS", "PASS"));
    EXPECT_EQ(l[19], row("1", "SAVE VALUE CODE", "PASS"));
    EXPECT_EQ(l[22], row("0", "DON'T MULTIPLY", "PASS"));
    EXPECT_EQ(show_parse_status(), 0);
    // One item free: no primary phrase; the second one leads in.
    EXPECT_STREQ(print_coupon_interpretation(),
                 "One item free of family code 001 with the purchase of 1 item(s) of family code 002.");
}

TEST_F(Gs1ReportCheckerTest, CouponCodeThirdPurchase)
{
    // Second purchase: rules 1 ("and"), length 1, requirement 3, code 3
    // (pounds), family 045, prefix length 0 + 6; third purchase: length 2,
    // requirement 15, code 9 (cashier), family 067, prefix length 1 + 6.
    const std::string text = kOffer + "1" "1" "1" "3" "3" "045" "0" "054321" + "2" "2" "15" "9" "067" "1" "1234567";
    // Each VLI gives the digit count: a requirement of VLI 2 reads "15", and a prefix of VLI 1
    // reads 1 + 6 = 7 digits.
    const std::vector<std::string> l = lines(text, 12);
    ASSERT_GE(l.size(), 7u);
    // The last seven rows are the third-purchase block.
    const std::vector<std::string> tail(l.end() - 7, l.end());
    EXPECT_EQ(tail, (std::vector<std::string>{row("2", "DF:3RD PURCHASE", "PASS"), row("2", "VLI (LENGTH)", "PASS"),
                                              row("15", "3RD PUR. REQ.", "PASS"), row("9", "PUR. REQ. CODE", "PASS"),
                                              row("067", "PUR. FAMILY CODE", "PASS"),
                                              row("1", "VLI (LENGTH)", "PASS"),
                                              row("1234567", "COMPANY PREFIX", "PASS")}));
    EXPECT_EQ(show_parse_status(), 0);
    // Rules 1 joins the purchases with "and"; requirement code 3 gives lbs and code 9 gives
    // cashier intervention.
    EXPECT_STREQ(print_coupon_interpretation(),
                 "Save 1.50 with the purchase of 2 item(s) of family code 001 and 3 lbs of the item of family code "
                 "045 and (cashier intervention for item of family code 067).");
}

TEST_F(Gs1ReportCheckerTest, CouponCodeFailures)
{
    // Save value code 3 has no offer text; the requirement still follows.
    lines(kOffer + "93000", 12);
    // Save value code 3 gives no offer text, but the check still passes.
    EXPECT_EQ(show_parse_status(), 0);
    // The sentence starts with the requirement phrase, including its leading blank.
    EXPECT_STREQ(print_coupon_interpretation(), " with the purchase of 2 item(s) of family code 001.");

    // One digit short of "93000": the missing data fails with an empty data column.
    EXPECT_EQ(lines(kOffer + "9300", 12).back(), row("", "MISSING DATA", "FAIL"));
    // An unknown data-field digit fails with an empty name.
    EXPECT_EQ(lines(kOffer + "7", 12).back(), row("7", "", "FAIL"));
    // A company-prefix VLI of 7 fails straight after the AI.
    EXPECT_EQ(lines("81107", 12).back(), row("7", "VLI (LENGTH)", "FAIL"));
    // The status of the last check in this group.
    EXPECT_EQ(show_parse_status(), 0x8000);
    // An offer cut before its family code is no offer.
    lines("8110" "0123456" "123456" "3150" "12" "0", 12);
    EXPECT_EQ(check_coupon_8110(), 0);
}

TEST_F(Gs1ReportCheckerTest, TableProblems)
{
    // No table: every AI is invalid.
    std::remove("aitable.dat");
    // With no table, the first four digits fail as one invalid AI, and no further rows follow.
    EXPECT_EQ(lines("0109501101530003", 12), (std::vector<std::string>{row("0109", "INVAL. AI", "FAIL")}));
    // The table read back is empty once the file is gone.
    EXPECT_TRUE(ai_table().empty());
    // A table without entry 1: a whole-message preset has nothing to check
    // against.
    qmtest::writeFile("aitable.dat", "00:SSCC:18:0:1:1\n10:BatchLot:20:2:0:1\n");
    // The EAN-13 preset looks up AI 01, which this table lacks.
    EXPECT_EQ(lines("9501101530003", 4), (std::vector<std::string>{row("01", "INVAL. AI", "FAIL")}));
    EXPECT_EQ(show_parse_status(), 0x8000);
}

TEST_F(Gs1ReportCheckerTest, ShippedTableIsReadWhole)
{
    // Reads the shipped file explicitly before ai_table() is inspected.
    load_table();
    // Every AI line of the 261; the data identifier lines ("25P") are no AIs.
    EXPECT_EQ(ai_table().size(), 225u);
    // The first entry is the SSCC: AI 0, length 18, fixed length.
    EXPECT_EQ(ai_table().front().ai, 0);
    EXPECT_EQ(ai_table().front().title, "SSCC");
    EXPECT_EQ(ai_table().front().length, 18);
    EXPECT_EQ(ai_table().front().fixedLength, 1);
    // The last of the 225 entries is AI 5, COUPON.
    EXPECT_EQ(ai_table()[224].ai, 5);
    EXPECT_EQ(ai_table()[224].title, "COUPON");
}

TEST_F(Gs1ReportCheckerTest, EveryCheckClearsTheMilFlag)
{
    // init_iso_parse sets doMILparsing to 1, and a check through lines() leaves it at 0.
    init_iso_parse(nullptr);
    EXPECT_EQ(doMILparsing, 1);
    lines(kMessage, 12);
    EXPECT_EQ(doMILparsing, 0);
    // Called again at the end so the flag is left at 1, as init_iso_parse sets it, for later tests
    // that share the global.
    init_iso_parse(nullptr);
}

}  // namespace
