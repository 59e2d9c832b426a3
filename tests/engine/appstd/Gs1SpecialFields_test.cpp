/*
 * Runs a GS1 checker over GS1-128 messages whose identifiers hold structured fields: AI 22's
 * quantity, expiry and lot, 723's certification reference, 8008's production time, and coupon,
 * document and asset identifiers. It also checks a UPC-A coupon whose value code is looked up in
 * coupons.dat. Most tests fill a Case table and pass it to run_cases. run_cases prepends the
 * leading FNC1, checks each message with a new checker, and compares the rows after the identifier
 * row, the error texts and the failure count.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/appstd/Gs1Check.h"

namespace {

using Rows = std::vector<std::string>;

constexpr int CODE128 = 6;
constexpr int UPCA = 1;

struct Case {
    const char *elements;  // after the leading FNC1 of a GS1-128 message
    Rows rows;             // the rows after the identifier's own "AI:" row
    Rows errors;
};

void run_cases(const Case *cases, size_t count)
{
    for (size_t n = 0; n < count; ++n) {
        const Case &k = cases[n];
        SCOPED_TRACE(k.elements);
        qmtest::TempDir dir;
        Gs1Checker c;
        // The prepended "\x81" byte is the leading FNC1 that the elements follow. flags_at is
        // given the message length and position 0, the place of that byte.
        const std::string data = std::string("\x81") + k.elements;
        const Gs1Outcome o = c.check({CODE128, data, flags_at(data.size(), {0})});
        // The first row is the identifier's own "AI:" row, which rest drops. Asserting a non-empty
        // list keeps begin() + 1 in range.
        ASSERT_FALSE(o.rows.empty());
        const Rows rest(o.rows.begin() + 1, o.rows.end());
        EXPECT_EQ(rest, k.rows);
        EXPECT_EQ(o.errors, k.errors);
        // failed counts failing messages, not errors, so "723X" with two error texts still expects
        // 1.
        EXPECT_EQ(o.failed, k.errors.empty() ? 0 : 1);
    }
}

TEST(Gs1SpecialFieldsTest, Ai22)
{
    // The first literal joins to 22 9 12345 3 250101 AB1 C. Flag 9 takes a five-digit quantity,
    // format 3 a YYMMDD date, and what stays before the last link character is the lot. In
    // "2201253AB" the digit after 22 starts the month, giving MM 01 and YY 25 with no flag row. In
    // "225253661" the lot is empty yet passes.
    const Case cases[] = {
        {"22912345325010" "1AB1C",
         {"QTY. FLAG|9|PASS", "QQQQQ|12345|PASS", "EXP=YYMMDD|3|PASS", "YY|25|PASS", "MM|01|PASS", "DD|01|PASS",
          "LOT NUMBER|AB1|PASS", "LINK CHAR|C|PASS"},
         {}},
        {"22A1", {"Format Digit|A|FAIL"}, {"Error: Field Expected to be Numeric."}},
        // A letter after the quantity starts the lot.
        {"22812X9", {"QTY. FLAG|8|PASS", "QQ|12|PASS", "LOT NUMBER|X|PASS", "LINK CHAR|9|PASS"}, {}},
        // A single character after the quantity is the link digit.
        {"22812X", {"QTY. FLAG|8|PASS", "QQ|12|PASS", "LINK DIGIT|X|PASS"}, {}},
        {"2201253AB", {"MM|01|PASS", "YY|25|PASS", "LOT NUMBER|3A|PASS", "LINK CHAR|B|PASS"}, {}},
        {"225253661", {"EXP=YYJJJ|5|PASS", "YY|25|PASS", "JJJ|366|FAIL", "LOT NUMBER||PASS", "LINK CHAR|1|PASS"},
         {"Error: Data not within range."}},
        {"227L0T1", {"LOT|7|PASS", "LOT NUMBER|L0T|PASS", "LINK CHAR|1|PASS"}, {}},
        // The expiry day counts the month's length, February's in the year
        // given before it; a year after the day leaves 29 February open.
        {"22912345323022912",
         {"QTY. FLAG|9|PASS", "QQQQQ|12345|PASS", "EXP=YYMMDD|3|PASS", "YY|23|PASS", "MM|02|PASS", "DD|29|FAIL",
          "LOT NUMBER|1|PASS", "LINK CHAR|2|PASS"},
         {"Error: Data not within range."}},
        {"22912345324022912",
         {"QTY. FLAG|9|PASS", "QQQQQ|12345|PASS", "EXP=YYMMDD|3|PASS", "YY|24|PASS", "MM|02|PASS", "DD|29|PASS",
          "LOT NUMBER|1|PASS", "LINK CHAR|2|PASS"},
         {}},
        {"22912345325043112",
         {"QTY. FLAG|9|PASS", "QQQQQ|12345|PASS", "EXP=YYMMDD|3|PASS", "YY|25|PASS", "MM|04|PASS", "DD|31|FAIL",
          "LOT NUMBER|1|PASS", "LINK CHAR|2|PASS"},
         {"Error: Data not within range."}},
        {"22912345202292312",
         {"QTY. FLAG|9|PASS", "QQQQQ|12345|PASS", "EXP=MMDDYY|2|PASS", "MM|02|PASS", "DD|29|PASS", "YY|23|PASS",
          "LOT NUMBER|1|PASS", "LINK CHAR|2|PASS"},
         {}},
    };
    run_cases(cases, sizeof cases / sizeof cases[0]);
}

TEST(Gs1SpecialFieldsTest, Ai723CertificationReference)
{
    // ok holds exactly 28 characters after "7231AB" and passes. long29 adds one Z and fails, with
    // all 29 characters shown in the row.
    const std::string ref28(28, 'R');
    const std::string long29 = "7231AB" + ref28 + "Z";
    const std::string ok = "7231AB" + ref28;
    // ok and long29 are declared before the array, so the c_str() pointers kept in cases stay
    // valid through run_cases.
    const Case cases[] = {
        {"7231ABCERT123", {"S|1|PASS", "Scheme|AB|PASS", "Cert Ref|CERT123|PASS"}, {}},
        {ok.c_str(), {"S|1|PASS", "Scheme|AB|PASS", "Cert Ref|" + ref28 + "|PASS"}, {}},
        {long29.c_str(),
         {"S|1|PASS", "Scheme|AB|PASS", "Cert Ref|" + ref28 + "Z|FAIL"},
         {"Error: Field exceeded maximum length."}},
        {"723X", {"S|X|FAIL", "Scheme||FAIL", "Cert Ref||PASS"},
         {"Error: Field Expected to be Numeric.", "Error: Illegal character in field."}},
    };
    run_cases(cases, sizeof cases / sizeof cases[0]);
}

TEST(Gs1SpecialFieldsTest, Ai8008ProductionTime)
{
    // 8008 reads YYMMDDHH with optional MN and SS pairs. In "80082502281" HH is left as "1", which
    // raises both the even-length error and the too-short error.
    const Case cases[] = {
        {"800825022812", {"YY|25|PASS", "MM|02|PASS", "DD|28|PASS", "HH|12|PASS"}, {}},
        {"80082502281",
         {"YY|25|PASS", "MM|02|PASS", "DD|28|PASS", "HH|1|PASS"},
         {"Error: Field expected to have even number of characters.",
          "Error: Field length is less than expected."}},
        {"8008250228123456",
         {"YY|25|PASS", "MM|02|PASS", "DD|28|PASS", "HH|12|PASS", "MN|34|PASS", "SS|56|PASS"},
         {}},
        {"800825023012", {"YY|25|PASS", "MM|02|PASS", "DD|30|FAIL", "HH|12|PASS"}, {"Error: Data not within range."}},
        {"800823022912", {"YY|23|PASS", "MM|02|PASS", "DD|29|FAIL", "HH|12|PASS"}, {"Error: Data not within range."}},
        {"800824022912", {"YY|24|PASS", "MM|02|PASS", "DD|29|PASS", "HH|12|PASS"}, {}},
    };
    run_cases(cases, sizeof cases / sizeof cases[0]);
}

TEST(Gs1SpecialFieldsTest, Ai8010And8011)
{
    // 8011 allows up to twelve digits with no leading zero, except the single "0". A
    // thirteen-digit value fails and its row shows only the first twelve. 8010's CPID takes the
    // '-', '#' and '/' shown here but rejects lower case.
    const Case cases[] = {
        {"80110", {"CPID SERIAL|0|PASS"}, {}},
        {"801101", {"CPID SERIAL|01|FAIL"}, {"Error: Field cannot start with digit 0."}},
        {"8011123456789012", {"CPID SERIAL|123456789012|PASS"}, {}},
        {"80111234567890123", {"CPID SERIAL|123456789012|FAIL"}, {"Error: Field exceeded maximum length."}},
        {"801012A4XYZ", {"Comp. Prefix|12A|FAIL"}, {"Error: Field Expected to be Numeric."}},
        {"80101234AB-#/9", {"Comp. Prefix|1234|PASS", "CPID|AB-#/9|PASS"}, {}},
        {"80101234ab", {"Comp. Prefix|1234|PASS", "CPID|ab|FAIL"}, {"Error: Illegal character in field."}},
    };
    run_cases(cases, sizeof cases / sizeof cases[0]);
}

TEST(Gs1SpecialFieldsTest, CouponCodes)
{
    // 8102's filler digit must be 0, so "11" fails on the filler alone. 8101 adds a four-digit
    // expiry to 8100's prefix and offer code.
    const Case cases[] = {
        {"810201", {"FILLER DIGIT|0|PASS", "UCC PREFIX|1|PASS"}, {}},
        {"810211", {"FILLER DIGIT|1|FAIL", "UCC PREFIX|1|PASS"}, {"Error: Data not within range."}},
        {"8100012345", {"UCC PREFIX|0|PASS", "OFFER CODE|12345|PASS"}, {}},
        {"81010123451231", {"UCC PREFIX|0|PASS", "OFFER CODE|12345|PASS", "OFFER EXP|1231|PASS"}, {}},
    };
    run_cases(cases, sizeof cases / sizeof cases[0]);
}

// Weights 3 and 1 from the right give 950110153000 the sum 0+0+0+3+15+1+0+1+3+0+15+9 = 47, and 50
// - 47 = 3. The GRAI adds one leading zero. The GSRN adds a leading zero and four more trailing
// zeros, which keep every weight in place. So both also need 3.
TEST(Gs1SpecialFieldsTest, DocumentAndAssetIdentifiers)
{
    // Check digits by hand: 950110153000 -> 3; 0950110153000 -> 3.
    const Case cases[] = {
        {"2539501101530003ABC", {"Doc. Type|950110153000|PASS", "Chk Digit|3|PASS", "Serial|ABC|PASS"}, {}},
        {"2559501101530004", {"Coupon Ref.|950110153000|PASS", "Chk Digit|4|FAIL"},
         {"Error: Check Digit error. Value should be 3."}},
        {"800309501101530003XY", {"GRAI|0950110153000|PASS", "Chk Digit|3|PASS", "Serial|XY|PASS"}, {}},
        {"8017095011015300000008",
         {"GSRN PROVIDER|09501101530000000|PASS", "Chk Digit|8|FAIL"},
         {"Error: Check Digit error. Value should be 3."}},
        {"8200http://a.example/x", {"PRODUCT URL|http://a.example/x|PASS"}, {}},
        {"3103001250", {"DEC. PT.|3|PASS", "NET WEIGHT (kg)|001250|PASS"}, {}},
        {"3107001250", {"DEC. PT.|7|FAIL", "NET WEIGHT (kg)|001250|PASS"}, {"Error: Data not within range."}},
        {"3912978123", {"Decimal Point|2|PASS", "ISO Currency Code|978|PASS", "Applicable Amount Payable|123|PASS"},
         {}},
    };
    run_cases(cases, sizeof cases / sizeof cases[0]);
}

// A UPC-A coupon (number system 5) with its value code looked up in the
// coupon file.
TEST(Gs1SpecialFieldsTest, UpcaCoupon)
{
    struct UpcCase {
        const char *file;
        const char *title;
    };
    // Only a file that names value code 90 turns the title into "VALUE = " plus its text. A file
    // naming only 91, or no file at all, leaves "VALUE CODE".
    const UpcCase cases[] = {{"90 Free item\n", "VALUE = Free item"}, {"91 Other\n", "VALUE CODE"}, {nullptr, "VALUE CODE"}};
    for (const UpcCase &k : cases) {
        qmtest::TempDir dir;
        if (k.file != nullptr)
            qmtest::writeFile("coupons.dat", k.file);
        Gs1Checker c;
        // 5 12345 678 90 and check digit 0 (sum 100).
        const Gs1Outcome o = c.check({UPCA, "512345678900"});
        // The ten digits between number system 5 and the check digit split into prefix 12345,
        // family 678 and value code 90. For the check digit, the odd positions 5,2,4,6,8,0 sum to
        // 25, times 3 gives 75, and the even positions 1,3,5,7,9 add 25, making 100.
        const Rows expected = {"AI:COUPON|5|PASS",       "COUPON|1234567890|PASS", "UCC PREFIX|12345|PASS",
                               "FAMILY CODE|678|PASS",   std::string(k.title) + "|90|PASS", "Chk Digit|0|PASS"};
        EXPECT_EQ(o.rows, expected);
        EXPECT_EQ(o.failed, 0);
    }
}

}  // namespace
