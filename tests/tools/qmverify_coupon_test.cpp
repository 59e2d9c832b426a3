// The coupon explanation of UPC-A and EAN-13 coupon codes through qmverify as
// a user runs it: the printed section and report.xml's "Coupon Data" table.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/DataCheckRun.h"

namespace {

// The rows of the "Coupon Data" table: Name and Data of each Parameter.
std::vector<std::pair<std::string, std::string>> coupon_rows(const std::string &xml)
{
    std::vector<std::pair<std::string, std::string>> rows;
    // Without the coupon section's heading the result is empty, so a caller's size check fails
    // rather than reading another table.
    const size_t at = xml.find("<Standard>Coupon Data</Standard>");
    if (at == std::string::npos)
        return rows;
    // If no closing tag follows, the slice runs to the end of the XML instead of failing.
    const std::string table = xml.substr(at, xml.find("</ParameterTable>", at) - at);
    // The .at(0) calls throw when a Parameter lacks a Name or Data, failing the test at that
    // point.
    for (const std::string &p : qmtest::texts(table, "Parameter"))
        rows.emplace_back(qmtest::texts(p, "Name").at(0), qmtest::texts(p, "Data").at(0));
    return rows;
}

TEST(QmverifyCouponTest, UpcACoupon)
{
    // The 11 digits given are read back with their check digit 4 appended: "512345001234".
    const DataCheckRun r = verify(BARCODE_UPCA, "51234500123", DATA_MODE, 4, "");
    ASSERT_EQ(r.line.decoded, 1);
    ASSERT_EQ(r.line.code, 1);
    ASSERT_EQ(r.line.data, "512345001234");
    // The shipped "coupons.dat" has no value code 23.
    expect_lines(r.print, {"Coupon Code Detected", "5       This is a Coupon", "12345   Digits 2-6 of Mfg UCC Prefix",
                           "001     Family code of discounted items", "23      Value Code", "4       Check Digit"});
    EXPECT_EQ(r.xmllint, 0);
    const auto rows = coupon_rows(r.xml);
    // Six rows: a heading row, then the five fields of the printed section, counted without its
    // "Coupon Code Detected" line.
    ASSERT_EQ(rows.size(), 6u) << r.xml;
    // Each Data cell is padded to eight characters, as the printed column is: "001" becomes "001
    // ".
    EXPECT_EQ(rows[0], std::make_pair(std::string("Meaning of these Digits"), std::string("Digits  ")));
    EXPECT_EQ(rows[3], std::make_pair(std::string("Family code of discounted items"), std::string("001     ")));
    EXPECT_EQ(rows[4], std::make_pair(std::string("Value Code"), std::string("23      ")));
}

TEST(QmverifyCouponTest, Ean13CouponTakesItsValueFromTheFile)
{
    // The leading 99 marks the EAN-13 as a coupon, and its check digit 9 makes the 13-digit data.
    const DataCheckRun r = verify(BARCODE_EANX, "991234567890", DATA_MODE, 4, "");
    ASSERT_EQ(r.line.decoded, 1);
    ASSERT_EQ(r.line.code, 4);
    ASSERT_EQ(r.line.data, "9912345678909");
    // Value code 90 is "$0.90" in the shipped file.
    expect_lines(r.print, {"99      This is a Coupon", "678     Family code of discounted items",
                           "90      Value = $0.90", "9       Check Digit"});
    EXPECT_EQ(r.xmllint, 0);
    const auto rows = coupon_rows(r.xml);
    ASSERT_EQ(rows.size(), 6u) << r.xml;
    // Row 1 follows the heading row and carries the two-digit prefix.
    EXPECT_EQ(rows[1], std::make_pair(std::string("This is a Coupon"), std::string("99      ")));
}

TEST(QmverifyCouponTest, OtherNumbersAreNoCoupons)
{
    // Neither prefix 50 on EAN-13 nor number system 0 on UPC-A is a coupon, so neither report may
    // mention one.
    for (const auto &symbol : {std::make_pair(BARCODE_EANX, "501234567890"), std::make_pair(BARCODE_UPCA, "01234567890")}) {
        const DataCheckRun r = verify(symbol.first, symbol.second, DATA_MODE, 4, "");
        ASSERT_EQ(r.line.decoded, 1) << symbol.second;
        EXPECT_EQ(r.print.find("Coupon"), std::string::npos) << symbol.second;
        EXPECT_EQ(r.xml.find("Coupon Data"), std::string::npos) << symbol.second;
        EXPECT_EQ(r.xmllint, 0);
    }
}

}  // namespace
