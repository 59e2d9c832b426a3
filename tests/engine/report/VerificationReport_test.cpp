#include "engine/report/VerificationReport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "QuilmarkCore/CalibrationMeasures.h"
#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/VerificationEntry.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/Reflectance.h"
#include "engine/report/LegacyResultDisplay.h"
#include "tests/engine/report/ReportFixture.h"
#include "tests/support/AbortedPasses.h"

namespace {

class VerificationReportTest : public ReportSinkTest {
protected:
    void SetUp() override
    {
        ReportSinkTest::SetUp();
        std::strcpy(timeStamp, "01/01/2024 12:00:00");
        std::strcpy(unitSoftwareVersion, "1.2");
        std::strcpy(unitSerialNumber, "SN");
        std::strcpy(unitLastCalDate, "2024-01-01 10:00");
        userName[0] = '\0';
        printVerifiedBy = 0;
        abort_verification = 0;
        start_verification_passes();
        // The verification's last pass read the frame through 8 mil.
        passes_ended(80);
        // Reflectances in tenths of a percent equal grey levels over 0..1000.
        set_full_range(0, 1000);
        gtmax = 823;
        gtmin = 95;
        openFiles();
    }

    void TearDown() override
    {
        ReportSinkTest::TearDown();
        set_full_range(0, 4095);
        gtmax = gtmin = 0;
        abort_verification = 0;
        start_verification_passes();
        userName[0] = '\0';
        printVerifiedBy = 0;
    }

    void setOperator(const char *name)
    {
        std::strcpy(userName, name);
        printVerifiedBy = 1;
    }

    // print.txt of one undecoded report.
    std::string undecoded()
    {
        print_non_decoded_report();
        closeFiles();
        return printTxt();
    }
};

const char kHeader[] =
    "\r\n"
    "  Brenwix Quilmark \r\n"
    "01/01/2024 12:00:00\r\n"
    "Software Version: 1.2\r\n"
    "Unit Serial: SN\r\n"
    "Calibration Date: 2024-01-01 10:00\r\n"
    " \r\n";

const char kUndecodedBody[] =
    " \r\n"
    "Symbology: Symbol Not Decoded\r\n"
    " \r\n"
    " \r\n"
    "APERTURE:8.0\r\n"
    " \r\n"
    "SC:73%\r\n"
    " \r\n"
    "Rl:82/Rd:9\r\n"
    " \r\n"
    " \r\n"
    "                                \r\n";

}  // namespace

TEST_F(VerificationReportTest, UndecodedReportWithOperator)
{
    setOperator("Ann");
    EXPECT_EQ(undecoded(), std::string(kHeader) + "Verified by: Ann\r\n \r\n" + kUndecodedBody);
    EXPECT_STREQ(guiResults.primary.data, "(RMax: 82, RMin: 9)");
    EXPECT_STREQ(guiResults.primary.symbology, "No Decode");
    EXPECT_STREQ(guiResults.overallGrade, "F(0.0)");
}

TEST_F(VerificationReportTest, OperatorLineRules)
{
    struct Case {
        const char *name;
        const char *printed;  // null: no line
    };
    const Case cases[] = {
        {"Ann", "Verified by: Ann\r\n \r\n"},
        {"Ren\xe9", nullptr},
        // Control bytes never reach the printer.
        {"A\x1b" "Bx\x07", "Verified by: ABx\r\n \r\n"},
    };
    for (const Case &c : cases) {
        setOperator(c.name);
        const std::string text = undecoded();
        const std::string expected =
            std::string(kHeader) + (c.printed != nullptr ? c.printed : "") + kUndecodedBody;
        EXPECT_EQ(text, expected) << c.name;
        openFiles();
    }
    // A name without the print flag is not printed.
    std::strcpy(userName, "Ann");
    printVerifiedBy = 0;
    EXPECT_EQ(undecoded(), std::string(kHeader) + kUndecodedBody);
}

TEST_F(VerificationReportTest, CompanyTextOrCertificateText)
{
    qmtest::writeFile(dir.file("coc.txt"), "CERT\r\n");
    op_settings1.SetPrintCompanyInfo(1);
    op_settings1.SetPrintCertif(1);
    // The company text is chosen, and missing: nothing is printed and the
    // certificate text is not tried.
    EXPECT_EQ(undecoded(), std::string(kHeader) + kUndecodedBody);

    openFiles();
    qmtest::writeFile(dir.file("compinfo.txt"), "ACME & <Co>\r\nLine 2\r\n");
    EXPECT_EQ(undecoded(), std::string(kHeader) + "ACME & <Co>\r\nLine 2\r\n" + kUndecodedBody);
    // Every byte is a block of its own, escaped in the HTML page.
    const std::string page = html();
    EXPECT_NE(page.find(">&amp;</span>"), std::string::npos);
    EXPECT_NE(page.find(">&lt;</span>"), std::string::npos);
    EXPECT_EQ(page.find("<Co>"), std::string::npos);

    openFiles();
    op_settings1.SetPrintCompanyInfo(0);
    EXPECT_EQ(undecoded(), std::string(kHeader) + "CERT\r\n" + kUndecodedBody);
}

TEST_F(VerificationReportTest, CancelledVerification)
{
    const qmtest::AbortedPasses aborted;
    const std::string text = undecoded();
    EXPECT_NE(text.find(" \r\nSymbology: Verification Aborted\r\n \r\n \r\n"), std::string::npos) << text;
    EXPECT_STREQ(guiResults.primary.symbology, "Scan Aborted");
    EXPECT_STREQ(guiResults.overallGrade, "");
}

// The aperture an undecoded report names and measures the frame through:
// that of the last pass that read the frame, not the two-dimensional
// record's, which may be left from an earlier verification when no
// two-dimensional decoder started; with no pass read, the setup's, an
// automatic one as the frame's measure takes it (5 mil). Apertures in
// tenths of a mil; -1: a pass that read nothing.
TEST_F(VerificationReportTest, TheUndecodedApertureIsThatOfTheLastPassThatReadTheFrame)
{
    DmxVerifyInfo earlier;
    earlier.aperture = 96;
    DmxVerifyInfo *const kept = dvi;
    dvi = &earlier;
    const struct {
        int passes[2];
        int16_t setup;
        const char *line;
    } cases[] = {
        {{50, -1}, 60, "\r\nAPERTURE:5.0\r\n"},  {{50, 30}, 60, "\r\nAPERTURE:3.0\r\n"},
        {{100, -1}, 60, "\r\nAPERTURE:10.0\r\n"}, {{-1, -1}, 60, "\r\nAPERTURE:6.0\r\n"},
        {{-1, -1}, 2108, "\r\nAPERTURE:5.0\r\n"},
    };
    for (const auto &c : cases) {
        op_settings1.SetImageAperture(c.setup);
        start_verification_passes();
        for (int aperture : c.passes)
            passes_ended(aperture);
        const std::string text = undecoded();
        EXPECT_NE(text.find(c.line), std::string::npos) << c.passes[0] << " " << c.passes[1] << text;
        openFiles();
    }
    dvi = kept;
}

// The short summary printout of an attempt that decoded nothing: the reason,
// the failing grade and the aperture the last pass read the frame through
// (8 mil), aborted or not; under the direct-part-mark method also the
// lighting, without the slash of the formal grade.
TEST_F(VerificationReportTest, OverallPrintoutOfAnUndecodedAttempt)
{
    d_decoded = nullptr;
    struct Case {
        int abort;
        int dpm;
        int specular;
        int lights;
        const char *expected;
    } const cases[] = {
        {0, 0, 0, 1, " \r\n \r\nSymbology: Symbol Not Decoded\r\nOverall Grade: F(0.0)\r\nAPERTURE:8.0\r\n"},
        {1, 0, 0, 1, " \r\n \r\nSymbology: Scan Aborted\r\nOverall Grade: F(0.0)\r\nAPERTURE:8.0\r\n"},
        {0, 1, 0, 1,
         " \r\n \r\nSymbology: Symbol Not Decoded\r\nOverall Grade: F(0.0)\r\nAPERTURE:8.0\r\n"
         "Light Configuration: 30Q\r\n"},
        {0, 1, 0, 5,
         " \r\n \r\nSymbology: Symbol Not Decoded\r\nOverall Grade: F(0.0)\r\nAPERTURE:8.0\r\n"
         "Light Configuration: 30S\r\n"},
        {0, 1, 1, 5,
         " \r\n \r\nSymbology: Symbol Not Decoded\r\nOverall Grade: F(0.0)\r\nAPERTURE:8.0\r\n"
         "Light Configuration: 90 (specular mode)\r\n"},
    };
    for (const Case &c : cases) {
        op_settings1.SetNewGrade(static_cast<int8_t>(c.dpm));
        op_settings1.SetSpecularMode(static_cast<int8_t>(c.specular));
        selectedLights = static_cast<unsigned char>(c.lights);
        closeFiles();
        openFiles();
        passes_ended(80);
        {
            std::optional<qmtest::AbortedPasses> aborted;
            if (c.abort != 0)
                aborted.emplace();
            PrintOverallReport();
        }
        closeFiles();
        EXPECT_EQ(printTxt(), c.expected) << c.abort << c.dpm << c.specular << c.lights;
    }
    selectedLights = 0;
}

// The receipt bytes of a whole verification report on the default printer:
// opening with its control sequences, bold header, closing bar, paper feed.
TEST_F(VerificationReportTest, VerificationReportBytes)
{
    Quilmark record{};
    print_verification_report(&record);
    closeFiles();
    const std::string expected = std::string("\x1b\x40\x1e"  // reset
                                             "\x1b\x4d"      // pitch 12
                                             "\x1b\x34"      // highlight on
                                             "\x0e"          // double width on
                                             "\x1b\x45"      // bold on
                                             "\r\n"
                                             "\x1b\x0e"      // double height on
                                             "  Brenwix Quilmark \r\n"
                                             "\x1b\x46"      // bold off
                                             "\x1b\x35"      // highlight off
                                             "\x14"          // double width off
                                             "\x1b\x14"      // double height off
                                             "\x1b\x3a"      // pitch 16
                                             "\x1b\x45"      // bold on
                                             "01/01/2024 12:00:00\r\n"
                                             "Software Version: 1.2\r\n"
                                             "Unit Serial: SN\r\n"
                                             "Calibration Date: 2024-01-01 10:00\r\n"
                                             " \r\n"
                                             "\x1b\x34"
                                             "                                \r\n"
                                             "\x1b\x35"
                                             "\x1b\x64\x03");
    EXPECT_EQ(tsp(), expected);
}

// The receipt printer also gets the line spacing of the verification report.
TEST_F(VerificationReportTest, ReceiptPrinterLineSpacing)
{
    closeFiles();
    setPrinterType(PRINTER_TYPE_RECEIPT);
    openFiles();
    Quilmark record{};
    print_verification_report(&record);
    closeFiles();
    EXPECT_EQ(tsp().substr(0, 15), std::string("\x1b\x4d\x1b\x34\x0e\x1b\x45\x1b\x7a\x01\r\n\x1b\x68\x01", 15));
}

TEST_F(VerificationReportTest, CantVerifyMessageEmptiesTheCurrentAccumulator)
{
    ANSI_Accum *accum = new ANSI_Accum();
    ASSERT_EQ(Accum_Init(accum), 1);
    set_this_ANSI(accum);
    accum->committed_scans = 7;
    accum->good_decode_count = 3;
    std::strcpy(accum->average_profile.decoded_data, "*CODE39*");
    display_cant_verify_msg("Can't verify");
    EXPECT_EQ(accum->committed_scans, 0);
    EXPECT_EQ(accum->good_decode_count, 0);
    EXPECT_EQ(accum->current_index, 0);
    EXPECT_STREQ(accum->average_profile.decoded_data, "");
    Accum_Free(accum);
    delete accum;
    this_accum = nullptr;
    this_profile = nullptr;
    set_fly_mode(3);
    EXPECT_EQ(fly_mode, 3);
    set_fly_mode(0);
}

// Operator and company texts come from outside: the HTML page shows them
// escaped, and control bytes of the operator never reach any output.
TEST_F(VerificationReportTest, HostileHeaderTextsAreEscapedInThePage)
{
    setOperator("<script>&\"'\x1b");
    std::string company;
    for (int b = 0; b < 256; ++b)
        company += static_cast<char>(b);
    qmtest::writeFile(dir.file("compinfo.txt"), company);
    op_settings1.SetPrintCompanyInfo(1);
    const std::string text = undecoded();
    EXPECT_NE(text.find("Verified by: <script>&\"'\r\n"), std::string::npos);
    EXPECT_EQ(tsp().find("<script>&\"'\x1b"), std::string::npos);
    const std::string page = html();
    EXPECT_NE(page.find(">Verified by: &lt;script&gt;&amp;&quot;&#39;</span>"), std::string::npos) << page;
    EXPECT_EQ(page.find("<script>"), std::string::npos);
    for (const char *escaped : {">&lt;</span>", ">&gt;</span>", ">&amp;</span>", ">&quot;</span>", ">&#39;</span>"})
        EXPECT_NE(page.find(escaped), std::string::npos) << escaped;
    EXPECT_EQ(page.find(">\x1b"), std::string::npos);
}
