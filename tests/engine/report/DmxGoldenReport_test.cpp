// A golden Data Matrix report under ISO/IEC 15415, written by hand: a 10 x 10
// symbol read from a rendered frame, its measured values then replaced by
// chosen ones, and the printed report and the key sections of its XML entry
// compared with the fixture files in fixtures/datamatrix.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "QuilmarkCore/CalibrationMeasures.h"
#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/EngineStartup.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/QuilmarkCore.h"
#include "QuilmarkCore/Settings.h"
#include "engine/aztec/AztecDriver.h"
#include "engine/datamatrix/ClockTrack.h"
#include "engine/datamatrix/DmxAccessors.h"
#include "engine/datamatrix/DmxCodewords.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/datamatrix/TdmFinder.h"
#include "engine/linear/LinearReportServices.h"
#include "engine/qr/QrDriver.h"
#include "engine/report/DmxReport.h"
#include "engine/report/GuiResults.h"
#include "engine/report/OutputSink.h"
#include "engine/report/ReportText.h"
#include "engine/report/VerificationReport.h"
#include "engine/xmlreport/DmxXmlReport.h"
#include "engine/xmlreport/ReportElements.h"
#include "engine/xmlreport/XmlReportFrame.h"
#include "tests/engine/report/DmxGoldenMeasures.h"
#include "tests/engine/report/GoldenFiles.h"
#include "tests/engine/xmlreport/EngineOnce.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"
#include "tests/support/TempDir.h"

namespace {

std::string golden(const std::string &name)
{
    return qmtest::goldenFile("datamatrix", name);
}

// 10 x 10 "123456", the encodation example of ISO/IEC 16022: data codewords
// 142 164 186 (8E A4 BA), error correction 114 25 5 88 102 (72 19 05 58 66).
// With the values above worked by hand from the report's line formats:
// UEC ((4 - 2) x 100 + 2) / 4 = 50 % B with the budget of 5 - 1 codewords;
// SC (190 - 40) x 100 / 250 = 60 % B, Rl/Rd 76/16; MOD C; ANU 62.5
// thousandths cut to 62, printed (62 + 5) / 10 = 6 %, B; TQZ B; AG 2 x
// (4 + 4 + 4 + 4 + 3) = 38, 3.8 B; FPD the worst of AG and the patterns, B;
// overall C(2.0) by MOD. Growth 12.5 % cut to 12 and -6.25 % to -6;
// stability 100 - (0.75 x 100 / 150 - 0.25) x 100 / 1.15 + 0.5 = 78.76, 78.
// The data goes to the printer without a line end; the blank line after it
// ends its line.
TEST(DmxGoldenReport, SmallSymbolUnderIso15415)
{
    qmtest::inOwnProcess([] {
        qmtest::TempDir dir;
        qmtest::SymbolSpec spec;
        spec.symbology = BARCODE_DATAMATRIX;
        spec.data = "123456";
        spec.option2 = 1;
        const qmtest::Frame frame = qmtest::goldenFrame(spec, 8.0);

        auto core = std::make_unique<QuilmarkCore>();
        core->InitQuilmark(static_cast<unsigned>(frame.height), static_cast<unsigned>(frame.width));
        ASSERT_TRUE(qmtest::verify_through_facade(*core, frame, [](QuilmarkContextSettings &c) {
            c.SetContextDmxEnabled(1);
            c.SetContextImageAperture(2108);
        }));
        ASSERT_NE(core->Decoded2D(), 0);
        ASSERT_EQ(std::string(reinterpret_cast<const char *>(dm_out()), static_cast<size_t>(dm_len())), "123456");
        core->CloseReportFiles();

        iso15415_settings(*currentSystemSetup);
        choose_measures();
        ResetForNewCode();

        const std::string print = golden("print.txt");
        EXPECT_EQ(qmtest::printedText(dir, "print.txt", [] { print_dmx_report(&qm); }), print);

        // The results pages: the grade lines, then the printed lines under each
        // heading that files them, from the heading's own line end on; the data
        // page built for itself.
        const auto between = [&print](const char *from, const char *to) {
            const size_t start = print.find(from) + std::string(from).size();
            return print.substr(start, print.find(to) - start);
        };
        EXPECT_EQ(std::string(guiResults.printQualityParam),
                  "Overall ISO15415 Grade: C(2.0)\r\n2.0/05/660/45\r\n\r\n\r\n" +
                      between("Print Quality Parameters:\r\n", "ASCII Values:\r\n"));
        EXPECT_EQ(std::string(guiResults.genCharacteristic),
                  "\r\n" + between("General Characteristics:\r\n", "Print Quality Parameters:\r\n"));
        EXPECT_STREQ(guiResults.dataDetail, "ASCII Values:\r\n"
                                            "049 050 051 052 053 054\r\n"
                                            "\r\n"
                                            "Data Matrix Codewords:\r\n"
                                            "  8E *A4  BA  72  19  05  58  66\r\n"
                                            "  *=Fixed by Error Correction\r\n");
        EXPECT_STREQ(guiResults.iso15415Grade, "C(2.0)");
        EXPECT_STREQ(guiResults.overallGrade, "C(2.0)");
        EXPECT_STREQ(guiResults.primary.data, "123456");
        EXPECT_STREQ(guiResults.primary.uec, "B (50%)");
        EXPECT_STREQ(guiResults.primary.sc, "B (60%)");
        EXPECT_STREQ(guiResults.primary.anu, "B (6%)");

        const std::string xml = qmtest::writtenEntry(dir, [] { return CreateDmxSymbolData(); });
        std::string sections;
        for (int id : {1, 2, 6, 16, 13})
            sections += qmtest::wholeSection(xml, id);
        EXPECT_EQ(sections, golden("sections.xml"));

        // The short summary printout of the same symbol: the data, the
        // overall grade and the formal grade without a lighting, as the
        // method is not the direct-part-mark one.
        EXPECT_EQ(qmtest::printedText(dir, "overall.txt", [] { PrintOverallReport(); }),
                  " \r\n \r\nSymbology: Data Matrix\r\nData:\r\n123456 \r\nOverall Grade: C(2.0)\r\n2.0/05/660\r\n");
    });
}

}  // namespace
