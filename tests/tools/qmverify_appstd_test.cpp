// The HIBC, ISO/IEC 15434 and MIL-STD-130 checks of decoded data through
// qmverify as a user runs them: the printed report's application-standard
// section, the grade the MIL-STD-130 data check sets, and report.xml.

#include <gtest/gtest.h>

#include <string>

#include "tests/tools/DataCheckRun.h"

namespace {

// zint's escape mode: \R, \G and \E stand for RS, GS and EOT.
constexpr int ESCAPES = ESCAPE_MODE;
const char *const kUii = "[)>\\R06\\G17V1A2B3\\G1PABC-123\\GS98765\\R\\E";
// kUiiNoSerial is kUii without its "\GS98765" field, so it keeps the envelope and the trailer but
// leaves out one data element.
const char *const kUiiNoSerial = "[)>\\R06\\G17V1A2B3\\G1PABC-123\\R\\E";
const char *const kUiiNoTrailer = "[)>\\R06\\G17V1A2B3\\G1PABC-123\\GS98765\\R";
// kMil turns on Data Matrix decoding and the MIL-STD-130M check and prints its result, while kIso
// turns on the ISO/IEC 15434 envelope check instead.
const char *const kMil = "--set DmxEnabled=1 --set GrMil130m=4 --set PrintMil=1";
const char *const kIso = "--set DmxEnabled=1 --set EnableISO15434=1";

// The Check of the GradeInfo whose Standard is standard.
std::string acceptance(const std::string &xml, const std::string &standard)
{
    // The search starts at the Standard element whose text is exactly standard. If that standard
    // is absent, the function returns "".
    const size_t at = xml.find("<Standard>" + standard + "</Standard>");
    if (at == std::string::npos)
        return "";
    // The first <Check> at or after that Standard is taken to be its verdict.
    const size_t open = xml.find("<Check>", at);
    const size_t close = xml.find("</Check>", open);
    // The offset 7 is the length of "<Check>". For example, with "<Check>FAIL</Check>" and open at
    // 0, the substring runs from 7 for 4 characters and gives "FAIL".
    return open == std::string::npos || close == std::string::npos ? "" : xml.substr(open + 7, close - open - 7);
}

TEST(QmverifyAppStdTest, HibcCode128Passes)
{
    const DataCheckRun r = verify(BARCODE_CODE128, "+A123BJC5D6E71G", DATA_MODE, 4, "--set CheckHIBC=1");
    EXPECT_EQ(r.line.decoded, 1);
    EXPECT_EQ(r.line.data, "+A123BJC5D6E71G");
    // The Product/Catalog line wraps in the printed report, so its expected text carries the
    // report's CRLF and the indent before the value.
    expect_lines(r.print, {"HIBC Application Data Format: PASS", "Product/Catalog Num\r\n                BJC5D6E7          PASS",
                           "Check Character G                 PASS"});
    EXPECT_EQ(r.xmllint, 0);
    EXPECT_EQ(data_check(r.xml), "PASS");
}

TEST(QmverifyAppStdTest, HibcWrongCheckCharacterFails)
{
    const DataCheckRun r = verify(BARCODE_CODE128, "+A123BJC5D6E71H", DATA_MODE, 4, "--set CheckHIBC=1");
    EXPECT_EQ(r.line.decoded, 1);
    expect_lines(r.print, {"HIBC Application Data Format: FAIL", "Check Character H                 FAIL",
                           "Error: Check Character error. Value should be G."});
    EXPECT_EQ(r.xmllint, 0);
    EXPECT_EQ(data_check(r.xml), "FAIL");
    EXPECT_EQ(acceptance(r.xml, "HIBC Acceptance Criteria"), "FAIL (Data Format)");
}

TEST(QmverifyAppStdTest, HibcCode39Passes)
{
    const DataCheckRun r = verify(BARCODE_CODE39, "+A123BJC5D6E71G", DATA_MODE, 4, "--set CheckHIBC=1");
    EXPECT_EQ(r.line.decoded, 1);
    EXPECT_EQ(r.line.code, 5);
    // For Code 39, qmverify's line shows the data between the '*' start and stop characters, while
    // the HIBC check still passes on the same data.
    EXPECT_EQ(r.line.data, "*+A123BJC5D6E71G*");
    expect_lines(r.print, {"HIBC Application Data Format: PASS", "Check Character G                 PASS"});
    EXPECT_EQ(r.xmllint, 0);
}

TEST(QmverifyAppStdTest, MilUniqueItemIdentifier)
{
    const DataCheckRun r = verify(BARCODE_DATAMATRIX, kUii, ESCAPES, 8, kMil);
    EXPECT_EQ(r.line.decoded, 1);
    // With the MIL check on, the line's grade letter comes from that check. A complete identifier
    // gives 'P' here, while the missing serial below gives 'G' with value 0.0.
    EXPECT_EQ(r.line.grade, 'P');
    expect_lines(r.print, {"MIL-STD-130M Application Data Format: PASS",
                           "Construct#2 - Serialization within the original PIN or LOT or BATCH number using DI.",
                           "D1A2B3ABC-12398765"});
    EXPECT_EQ(r.xmllint, 0);
    EXPECT_EQ(data_check(r.xml), "PASS");
}

TEST(QmverifyAppStdTest, MilMissingSerialFails)
{
    const DataCheckRun r = verify(BARCODE_DATAMATRIX, kUiiNoSerial, ESCAPES, 8, kMil);
    EXPECT_EQ(r.line.decoded, 1);
    EXPECT_EQ(r.line.grade, 'G');
    EXPECT_DOUBLE_EQ(r.line.value, 0.0);
    expect_lines(r.print, {"Error: Vendor OR Part Number OR Serial Number are/is missing.",
                           "MIL-STD-130M Acceptance: FAIL (DATA FORMAT)"});
    EXPECT_EQ(r.xmllint, 0);
    EXPECT_EQ(data_check(r.xml), "FAIL");
}

TEST(QmverifyAppStdTest, EnvelopeWithAndWithoutTrailer)
{
    DataCheckRun r = verify(BARCODE_DATAMATRIX, kUii, ESCAPES, 8, kIso);
    EXPECT_EQ(r.line.decoded, 1);
    expect_lines(r.print, {"ISO15434 Application Data Format: PASS"});
    EXPECT_EQ(r.xmllint, 0);
    // r is reused for the second run. Only the second run's report.xml is checked for the FAIL
    // data check.
    r = verify(BARCODE_DATAMATRIX, kUiiNoTrailer, ESCAPES, 8, kIso);
    EXPECT_EQ(r.line.decoded, 1);
    expect_lines(r.print, {"ISO15434 Application Data Format: FAIL", "Error: Message Trailer (EOT) NOT Found."});
    EXPECT_EQ(r.xmllint, 0);
    EXPECT_EQ(data_check(r.xml), "FAIL");
}

}  // namespace
