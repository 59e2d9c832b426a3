// The GS1 check of decoded data through qmverify as a user runs it: zint's
// GS1 symbols report their element strings in the printed report's
// application-standard section and in report.xml's "Data Format Check".

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/xmlreport/XmlText.h"
#include "tests/tools/DataCheckRun.h"

namespace {

// GS1 string with AIs 01, 17 and 10; the GTIN's final digit 3 is its check digit, so the check
// passes.
const char *const kDmGs1 = "[01]09501101530003[17]250228[10]ABC123";

TEST(QmverifyGs1Test, DataMatrixPasses)
{
    // CheckUCC=2 makes the GS1 check run on every read, and DmxEnabled=1 turns on the Data Matrix
    // decoder.
    const DataCheckRun r = verify(BARCODE_DATAMATRIX, kDmGs1, GS1_MODE, 8, "--set CheckUCC=2 --set DmxEnabled=1");
    EXPECT_EQ(r.line.decoded, 1);
    EXPECT_EQ(r.line.code, 20);
    // The leading \xE8 is Data Matrix's FNC1 and shows as the <F1> header. AIs 01 and 17 are fixed
    // length, so no separator comes before AI 10.
    EXPECT_EQ(r.line.data, "\\xE801095011015300031725022810ABC123");
    // Expiry 250228 is reported by its day field alone, DD 28.
    expect_lines(r.print, {"GS1 Application Data Format: PASS", "GS1 Header      <F1>              PASS",
                           "GTIN            0950110153000     PASS", "Chk Digit       3                 PASS",
                           "DD              28                PASS", "BatchLot        ABC123            PASS"});
    EXPECT_EQ(r.xmllint, 0);
    EXPECT_EQ(data_check(r.xml), "PASS");
}

TEST(QmverifyGs1Test, DataMatrixWrongCheckDigitFails)
{
    // GS1NOCHECK_MODE lets zint encode the wrong check digit 4. The right one weighs the first 13
    // digits 3,1 from the right: 0+0+0+3+15+1+0+1+3+0+15+9+0 = 47, and (10 - 7) mod 10 = 3.
    const DataCheckRun r = verify(BARCODE_DATAMATRIX, "[01]09501101530004[17]250228[10]ABC123", GS1_MODE | GS1NOCHECK_MODE, 8,
                         "--set CheckUCC=2 --set DmxEnabled=1");
    EXPECT_EQ(r.line.decoded, 1);
    expect_lines(r.print, {"GS1 Application Data Format: FAIL", "Chk Digit       4                 FAIL",
                           "Error: Check Digit error. Value should be 3."});
    // Checking stops at the failed check digit, so AI 17, which follows, never gets a row.
    EXPECT_EQ(r.print.find("AI:Expiry"), std::string::npos);
    EXPECT_EQ(r.xmllint, 0);
    EXPECT_EQ(data_check(r.xml), "FAIL");
}

TEST(QmverifyGs1Test, SeparatorRowBySymbology)
{
    struct Case {
        int symbology;
        double pixels;
        const char *options;
        int code;
        const char *row;
    };
    // Each symbology has its own code and pixel size. AI 10 is variable length, so a separator row
    // comes before AI 21; QR reports it as <GS> and the others as <F1>.
    const Case cases[] = {
        {BARCODE_GS1_128, 4, "", 6, "Sep Char        <F1>              PASS"},
        {BARCODE_DATAMATRIX, 8, "--set DmxEnabled=1", 20, "Sep Char        <F1>              PASS"},
        {BARCODE_QRCODE, 8, "--set QrEnabled=1", 22, "Sep Char        <GS>              PASS"},
        {BARCODE_DBAR_EXP, 3, "--set RssEnabled=2", 14, "Sep Char        <F1>              PASS"},
    };
    for (const Case &c : cases) {
        // Each case has a unique code, so the trace identifies the failing symbology.
        SCOPED_TRACE(c.code);
        const DataCheckRun r = verify(c.symbology, "[01]09501101530003[10]ABC123[21]XYZ", GS1_MODE, c.pixels,
                             std::string("--set CheckUCC=2 ") + c.options);
        EXPECT_EQ(r.line.decoded, 1);
        EXPECT_EQ(r.line.code, c.code);
        expect_lines(r.print, {"GS1 Application Data Format: PASS", c.row, "Serial          XYZ               PASS"});
    }
}

// A MicroPDF417 read on its own is checked on its own message, with its
// FNC1 bytes (0x81) as the header and the separator; nothing of a composite
// is added to it.
TEST(QmverifyGs1Test, MicroPdf417StandingAlone)
{
    const DataCheckRun r = verify(BARCODE_MICROPDF417, "\\x81010950110153000310ABC123\\x8121XYZ", ESCAPE_MODE, 4,
                                  "--set CheckUCC=2 --set UpdfEnter=1");
    EXPECT_EQ(r.line.decoded, 1);
    EXPECT_EQ(r.line.code, 16);
    EXPECT_EQ(r.line.data, "\\x81010950110153000310ABC123\\x8121XYZ");
    expect_lines(r.print, {"GS1 Application Data Format: PASS", "GS1 Header      <F1>              PASS",
                           "GTIN            0950110153000     PASS", "BatchLot        ABC123            PASS",
                           "Sep Char        <F1>              PASS", "Serial          XYZ               PASS"});
    EXPECT_EQ(r.xmllint, 0);
    EXPECT_EQ(data_check(r.xml), "PASS");
    // Section 9 of report.xml is the data format check. Each AI gets an "AI:" row before its
    // value, and the GTIN adds a Chk Digit row.
    const std::vector<std::string> names = qmtest::texts(qmtest::section(r.xml, 9), "Name");
    EXPECT_EQ(names, (std::vector<std::string>{"GS1 Header", "AI:GTIN", "GTIN", "Chk Digit", "AI:BatchLot", "BatchLot",
                                               "Sep Char", "AI:Serial", "Serial"}));
}

TEST(QmverifyGs1Test, AutomaticDetection)
{
    // CheckUCC=3 checks GS1 data when the message begins with a GS1 header.
    DataCheckRun r = verify(BARCODE_DATAMATRIX, kDmGs1, GS1_MODE, 8, "--set CheckUCC=3 --set DmxEnabled=1");
    expect_lines(r.print, {"GS1 Application Data Format: PASS"});

    // Data without a header gets no check at all, either in print.txt or in section 9 of
    // report.xml.
    r = verify(BARCODE_DATAMATRIX, "QUILMARK", DATA_MODE, 8, "--set CheckUCC=3 --set DmxEnabled=1");
    EXPECT_EQ(r.line.decoded, 1);
    EXPECT_EQ(r.line.data, "QUILMARK");
    EXPECT_EQ(r.print.find("Application Data Format"), std::string::npos);
    EXPECT_TRUE(qmtest::section(r.xml, 9).empty());

    r = verify(BARCODE_CODE39, "QUILMARK", DATA_MODE, 4, "--set CheckUCC=3");
    EXPECT_EQ(r.line.decoded, 1);
    // Only containment is tested, so any extra characters around the Code 39 text do not matter
    // here.
    EXPECT_NE(r.line.data.find("QUILMARK"), std::string::npos);
    EXPECT_EQ(r.print.find("Application Data Format"), std::string::npos);

    // With CheckUCC=2 the same plain data is checked anyway and fails for lack of a header.
    r = verify(BARCODE_DATAMATRIX, "QUILMARK", DATA_MODE, 8, "--set CheckUCC=2 --set DmxEnabled=1");
    expect_lines(r.print, {"GS1 Application Data Format: FAIL", "Error: Application Header is Expected."});
    EXPECT_EQ(data_check(r.xml), "FAIL");
}

}  // namespace
