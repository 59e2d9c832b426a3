/*
 * Checks how an AI 8110 coupon is parsed and the sentence built from it. check() puts the 0x81
 * marker and "8110" before the element digits and runs Gs1Checker with symbology 6. It then calls
 * CouponInterpretation on the same checker, so the sentence comes from the run just made. Each row
 * reads name|data|PASS or FAIL, one row per element and one per length digit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/appstd/Gs1Check.h"

namespace {

using Rows = std::vector<std::string>;

constexpr int CODE128 = 6;

struct Coupon {
    Gs1Outcome outcome;
    std::string sentence;
    int isCoupon;
};

Coupon check(const std::string &elements, size_t sentenceSize = 1000)
{
    qmtest::TempDir dir;
    Gs1Checker c;
    const std::string data = "\x81" "8110" + elements;
    Coupon out;
    out.outcome = c.check({CODE128, data, flags_at(data.size(), {0})});
    // The buffer has 8 guard bytes of 0xAA past sentenceSize; any change to them means the
    // sentence was written past its limit. The buffer is then read as a C string, so the sentence
    // has to end within the first sentenceSize bytes.
    std::vector<unsigned char> sentence(sentenceSize + 8, 0xAA);
    c.checker->CouponInterpretation(sentence.data(), sentenceSize);
    for (size_t k = sentenceSize; k < sentence.size(); ++k)
        EXPECT_EQ(sentence[k], 0xAA) << "written past the buffer";
    out.sentence = reinterpret_cast<const char *>(sentence.data());
    // IsCoupon8110 is read from the same checker after the run.
    out.isCoupon = c.checker->IsCoupon8110();
    return out;
}

// Prefix 0012345 (length digit 1), offer 123456, save value 150 (length 3),
// purchase requirement 2 (length 1), code 0, family 012.
const std::string kBase = "1" "0012345" "123456" "3" "150" "1" "2" "0" "012";

// The 10 rows are the AI, three length digits and six elements. The save value 150 is printed as
// 1.50.
TEST(Coupon8110Test, MainElementsAndSentence)
{
    const Coupon c = check(kBase);
    const Rows expected = {"AI:COUPON|8110|PASS",        "VLI (LENGTH)|1|PASS",  "COMPANY PREFIX|0012345|PASS",
                           "OFFER CODE|123456|PASS",     "VLI (LENGTH)|3|PASS",  "SAVE VALUE|150|PASS",
                           "VLI (LENGTH)|1|PASS",        "PURCHASE REQ.|2|PASS", "PURCH REQ CODE|0|PASS",
                           "PUR FAMILY CODE|012|PASS"};
    EXPECT_EQ(c.outcome.rows, expected);
    EXPECT_EQ(c.outcome.failed, 0);
    EXPECT_EQ(c.isCoupon, 1);
    EXPECT_EQ(c.sentence,
              "Save 1.50 with the purchase of 2 item(s) of family code 012 with Primary GS1 Company Prefix 0012345.");
}

TEST(Coupon8110Test, SecondPurchaseAndExpiry)
{
    // Second purchase: rules 0, length 1, requirement 3, code 0, family 045,
    // prefix length 9 (the primary's); then an expiry date.
    const Coupon c = check(kBase + "1" "0" "1" "3" "0" "045" "9" + "3" "251231");
    // The last 12 rows are six for the second purchase, two for its company prefix and four for
    // the expiry. The date 251231 is read as YY MM DD and printed as 12/31/25.
    const Rows tail(c.outcome.rows.end() - 12, c.outcome.rows.end());
    const Rows expected = {"DF:2ND PURCHASE|1|PASS",  "ADD. PURCH. RULES|0|PASS", "VLI (LENGTH)|1|PASS",
                           "2ND PUR. REQ.|3|PASS",    "PUR. REQ. CODE|0|PASS",   "PUR. FAMILY CODE|045|PASS",
                           "VLI (LENGTH)|9|PASS",     "COMPANY PREFIX|N/A|PASS", "DF:EXPIRY DATE|3|PASS",
                           "YY|25|PASS",              "MM|12|PASS",              "DD|31|PASS"};
    EXPECT_EQ(tail, expected);
    EXPECT_EQ(c.outcome.failed, 0);
    EXPECT_EQ(c.sentence, "Save 1.50 with the purchase of 2 item(s) of family code 012 with Primary GS1 Company "
                          "Prefix 0012345 or 3 item(s) of family code 045. This offer has an expiration date of "
                          "12/31/25.");
}

TEST(Coupon8110Test, SecondAndThirdClausesWithTheirPrefixes)
{
    // Second purchase: rules 1 ("and"), length 1, requirement 3, code 3
    // (pounds), family 045, prefix length 0 + 6. Third purchase: length 2,
    // requirement 15, code 9 (cashier), family 067, prefix length 1 + 6.
    const Coupon c = check(kBase + "1" "1" "1" "3" "3" "045" "0" "054321" + "2" "2" "15" "9" "067" "1" "1234567");
    EXPECT_EQ(c.outcome.failed, 0);
    // The last 7 rows are the third purchase clause, from its indicator to its 7-digit prefix. In
    // the sentence, the secondary prefix shows as the 6 digits 054321 and the third as the 7
    // digits 1234567.
    const Rows tail(c.outcome.rows.end() - 7, c.outcome.rows.end());
    const Rows expected = {"DF:3ND PURCHASE|2|PASS", "VLI (LENGTH)|2|PASS",       "3RD PUR. REQ.|15|PASS",
                           "PUR. REQ. CODE|9|PASS",  "PUR. FAMILY CODE|067|PASS", "VLI (LENGTH)|1|PASS",
                           "COMPANY PREFIX|1234567|PASS"};
    EXPECT_EQ(tail, expected);
    EXPECT_EQ(c.sentence, "Save 1.50 with the purchase of 2 item(s) of family code 012 with Primary GS1 Company "
                          "Prefix 0012345 and 3 lbs of the item of family code 045 with secondary GS1 Company "
                          "Prefix 054321 and (cashier intervention for item of family code 067 with third GS1 "
                          "Company Prefix 1234567).");
}

TEST(Coupon8110Test, FreeItem)
{
    // Save value 0 (length 1), family 007; misc. elements: save value code 1.
    const std::string elements = "1" "0012345" "123456" "1" "0" "1" "2" "0" "007" "9" "1000";
    const Coupon c = check(elements);
    EXPECT_EQ(c.outcome.failed, 0);
    EXPECT_EQ(c.sentence, "One item free of family code 007.");
    // A 10-byte buffer holds the 9 characters "One item " plus the terminator, so the sentence is
    // cut short instead of running past the buffer.
    const Coupon shortBuffer = check(elements, 10);
    EXPECT_EQ(shortBuffer.sentence, "One item ");
}

TEST(Coupon8110Test, IndicatorAndMiscErrors)
{
    // Indicator 7 names no known data field. Its row fails, the parse goes on to the expiry field
    // that follows, and exactly one parse error is reported.
    Coupon c = check(kBase + "7" "3" "251231");
    ASSERT_GE(c.outcome.rows.size(), 5u);
    EXPECT_EQ(c.outcome.rows[10], "DF:UNKNOWN|7|FAIL");
    EXPECT_EQ(c.outcome.rows[11], "DF:EXPIRY DATE|3|PASS");
    EXPECT_EQ(c.outcome.errors, Rows{"Error: Parse error occurred - encountered a values not expected."});
    // Indicator 9 followed by only three digits: the missing data gets a failing row of its own,
    // and the coupon fails.
    c = check(kBase + "9" "100");
    EXPECT_EQ(c.outcome.rows[11], "MISSING DATA|<SP>|FAIL");
    EXPECT_EQ(c.outcome.failed, 1);
    // A first length digit above 6 is out of range.
    c = check("7" "0012345678901" "123456");
    EXPECT_EQ(c.outcome.rows[1], "VLI (LENGTH)|7|FAIL");
}

}  // namespace
