// The "Encodation Analysis" section of report.xml through qmverify as a user
// runs it: one row per codeword or codeword group of the decoded Data Matrix,
// QR Code and PDF417 symbol, with its mode and what it encodes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/DataCheckRun.h"

namespace {

struct EncodationRow {
    std::string codewords, mode, result;
};

// The rows of section 25, in order.
std::vector<EncodationRow> encodation_rows(const std::string &xml)
{
    std::vector<EncodationRow> rows;
    for (const std::string &p : qmtest::texts(qmtest::section(xml, 25), "Parameter")) {
        const std::vector<std::string> name = qmtest::texts(p, "Name");
        const std::vector<std::string> value = qmtest::texts(p, "Value");
        const std::vector<std::string> data = qmtest::between(p, "<Data>", "</Data>");
        rows.push_back({name.empty() ? "" : name[0], value.empty() ? "" : value[0], data.empty() ? "" : data[0]});
    }
    return rows;
}

bool digits(const std::string &text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// The data rows of the given mode, joined.
std::string spelled(const std::vector<EncodationRow> &rows, const std::string &mode)
{
    std::string text;
    for (const EncodationRow &r : rows)
        if (r.mode == mode && digits(r.result))
            text += r.result;
    return text;
}

TEST(QmverifyEncodationTest, DataMatrixDigitPairs)
{
    const DataCheckRun r = verify(BARCODE_DATAMATRIX, "123456", DATA_MODE, 8, "--set DmxEnabled=1");
    ASSERT_EQ(r.line.decoded, 1);
    EXPECT_EQ(r.xmllint, 0);
    EXPECT_NE(r.xml.find("sectionTitle=\"Encodation Analysis\" sectionID=\"25\""), std::string::npos);
    const std::vector<std::string> columns = qmtest::texts(qmtest::section(r.xml, 25), "ColName");
    EXPECT_EQ(columns, (std::vector<std::string>{"Codeword", "Mode", "Result"}));
    // Digit pairs are ASCII codewords 130 + the pair's value; a 10 x 10
    // symbol holds three data and five check codewords.
    const std::vector<EncodationRow> rows = encodation_rows(r.xml);
    ASSERT_EQ(rows.size(), 4u);
    const EncodationRow pairs[] = {{"8E", "ASCII", "12"}, {"A4", "ASCII", "34"}, {"BA", "ASCII", "56"}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i].codewords, pairs[i].codewords) << i;
        EXPECT_EQ(rows[i].mode, pairs[i].mode) << i;
        EXPECT_EQ(rows[i].result, pairs[i].result) << i;
    }
    EXPECT_EQ(rows[3].mode, "ECC");
    EXPECT_EQ(rows[3].codewords.size(), 5 * 2 + 4 * 2u) << rows[3].codewords;
    EXPECT_EQ(rows[3].result, "");
}

TEST(QmverifyEncodationTest, NumericRowsSpellTheDigits)
{
    // QR Code: groups of three digits in ten bits (012 is 00C, 345 is 159,
    // 67 is 43); PDF417: numeric compaction of the six digits.
    struct Case {
        int symbology;
        const char *data;
        double pixels;
        const char *options;
    };
    const Case cases[] = {{BARCODE_QRCODE, "01234567", 8, "--set QrEnabled=1"},
                          {BARCODE_PDF417, "123456", 4, "--set PdfEnter=1"}};
    for (const Case &c : cases) {
        const DataCheckRun r = verify(c.symbology, c.data, DATA_MODE, c.pixels, c.options);
        ASSERT_EQ(r.line.decoded, 1) << c.data;
        EXPECT_EQ(r.xmllint, 0);
        const std::vector<EncodationRow> rows = encodation_rows(r.xml);
        ASSERT_FALSE(rows.empty()) << c.data;
        EXPECT_EQ(spelled(rows, "NUMERIC"), c.data);
        EXPECT_EQ(rows.back().mode, "ECC");
    }
}

TEST(QmverifyEncodationTest, LinearSymbolHasNoTable)
{
    const DataCheckRun r = verify(BARCODE_CODE128, "ABC123", DATA_MODE, 4, "");
    ASSERT_EQ(r.line.decoded, 1);
    EXPECT_EQ(qmtest::section(r.xml, 25), "");
}

}  // namespace
