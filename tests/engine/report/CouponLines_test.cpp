// The coupon explanation of UPC-A and EAN-13 coupon codes: its table lines,
// read from the last eleven digits of the main data, and the printed section.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/report/AppStdReport.h"
#include "tests/engine/report/LinearFixture.h"
#include "tests/engine/report/ReportFixture.h"

namespace {

// Gathers the coupon table through upca_ean13_coupon_lines for the accumulator each test builds,
// and prints the coupon section through the sink files of ReportSinkTest.
class CouponLinesTest : public ReportSinkTest {
protected:
    std::vector<std::string> lines()
    {
        std::vector<std::string> out;
        for (int i = 0; const char *line = upca_ean13_coupon_lines(i); ++i)
            out.push_back(line);
        return out;
    }
};

TEST_F(CouponLinesTest, UpcACouponWithAndWithoutItsValueCode)
{
    LinearAccumulator a(SYMBOLOGY_UPCA, "512345001234", {});
    ASSERT_TRUE(decoded_symbol_is_coupon());
    // No "coupons.dat" in the working folder: the value code stands alone.
    EXPECT_EQ(lines(), (std::vector<std::string>{"Digits  Meaning of these Digits", "5       This is a Coupon",
                                                 "12345   Digits 2-6 of Mfg UCC Prefix",
                                                 "001     Family code of discounted items", "23      Value Code",
                                                 "4       Check Digit"}));
    qmtest::writeFile("coupons.dat", "22 $0.22\r\n23 $0.23\r\n");
    EXPECT_EQ(std::string(upca_ean13_coupon_lines(4)), "23      Value = $0.23");
    // The table has six lines, 0 to 5, so 6 is past its end, and a negative index is also null.
    EXPECT_EQ(upca_ean13_coupon_lines(6), nullptr);
    EXPECT_EQ(upca_ean13_coupon_lines(-1), nullptr);
    EXPECT_EQ(ean128_coupon_lines(), nullptr);
}

// Worked example: "9912345678909" has 13 digits; its last eleven split 5 + 3 + 2 + 1 as "12345",
// "678", "90" and "9", and the two before them, "99", mark the coupon.
TEST_F(CouponLinesTest, DigitsCountFromTheEndOfTheMainData)
{
    // EAN-13: the last eleven of thirteen digits; an add-on is left out.
    LinearAccumulator a(SYMBOLOGY_EAN13, "9912345678909+12", {});
    ASSERT_TRUE(decoded_symbol_is_coupon());
    const std::vector<std::string> l = lines();
    ASSERT_EQ(l.size(), 6u);
    EXPECT_EQ(l[1], "99      This is a Coupon");
    EXPECT_EQ(l[2], "12345   Digits 2-6 of Mfg UCC Prefix");
    EXPECT_EQ(l[3], "678     Family code of discounted items");
    EXPECT_EQ(l[4], "90      Value Code");
    EXPECT_EQ(l[5], "9       Check Digit");
}

TEST_F(CouponLinesTest, WhichSymbolsAreCoupons)
{
    struct Case {
        SymbologyCode symbology;
        const char *data;
        bool coupon;
    };
    // Only UPC-A led by 5 and EAN-13 led by 99 count here; 50, 98 and Code 128 with coupon digits
    // do not.
    const Case cases[] = {
        {SYMBOLOGY_UPCA, "512345001234", true},   {SYMBOLOGY_UPCA, "012345678905", false},
        {SYMBOLOGY_EAN13, "9912345678909", true}, {SYMBOLOGY_EAN13, "5012345678900", false},
        {SYMBOLOGY_EAN13, "9812345678902", false}, {SYMBOLOGY_C128, "512345001234", false},
        // Too short for the table: no coupon, no line.
        {SYMBOLOGY_UPCA, "5123450012", false},    {SYMBOLOGY_UPCA, "5123450+12345", false},
    };
    for (const Case &c : cases) {
        LinearAccumulator a(c.symbology, c.data, {});
        EXPECT_EQ(decoded_symbol_is_coupon(), c.coupon) << c.data;
        if (std::string(c.data).find('+') != std::string::npos || std::string(c.data).size() < 11) {
            EXPECT_EQ(upca_ean13_coupon_lines(0), nullptr) << c.data;
        }
    }
}

TEST_F(CouponLinesTest, PrintedSection)
{
    LinearAccumulator a(SYMBOLOGY_UPCA, "512345001234", {});
    openFiles();
    print_coupon_report(&qm);
    closeFiles();
    const std::string text = printTxt();
    const size_t heading = text.find("Coupon Code Detected");
    ASSERT_NE(heading, std::string::npos) << text;
    for (const char *line : {"5       This is a Coupon\r\n", "12345   Digits 2-6 of Mfg UCC Prefix\r\n",
                             "23      Value Code", "4       Check Digit\r\n"})
        EXPECT_GT(text.find(line), heading) << line << text;
}

// "9812345678902" is not a coupon, so the printout has no "Coupon" at all, heading included.
TEST_F(CouponLinesTest, NoSectionForOtherSymbols)
{
    LinearAccumulator a(SYMBOLOGY_EAN13, "9812345678902", {});
    openFiles();
    print_coupon_report(&qm);
    closeFiles();
    EXPECT_EQ(printTxt().find("Coupon"), std::string::npos);
}

}  // namespace
