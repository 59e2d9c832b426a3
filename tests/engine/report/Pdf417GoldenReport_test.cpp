// A golden PDF417 report, written by hand: a 3-column symbol at error
// correction level 1 read from a rendered frame, its measured values then
// replaced by chosen ones, and the printed report and the key sections of its
// XML entry compared with the fixture files in fixtures/pdf417, its codewords
// with the ones worked out from the encodation.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "QuilmarkCore/EngineStartup.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/QuilmarkCore.h"
#include "QuilmarkCore/Settings.h"
#include "engine/linear/Accumulator.h"
#include "engine/report/GuiResults.h"
#include "engine/report/StackedReport.h"
#include "engine/stacked/Pdf417Decoder.h"
#include "engine/stacked/StackedPasses.h"
#include "engine/stacked/StackedReportServices.h"
#include "engine/xmlreport/PdfXmlReport.h"
#include "engine/xmlreport/XmlReportFrame.h"
#include "tests/engine/report/GoldenFiles.h"
#include "tests/engine/report/StackedGoldenSettings.h"
#include "tests/engine/stacked/StackedTables.h"
#include "tests/engine/xmlreport/EngineOnce.h"
#include "tests/engine/xmlreport/XmlText.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"
#include "tests/support/StackedReference.h"
#include "tests/support/TempDir.h"
#include "tests/tools/StackedSpecs.h"

namespace {

std::string golden(const std::string &name)
{
    return qmtest::goldenFile("pdf417", name);
}

// Every measured value the report reads, chosen in place of the run's; the
// module width alone stays measured, 4.0 mil for the 4 px modules drawn.
void choose_measures()
{
    ANSI_Accum &a = *qm.current_accum;
    qmtest::choose_stacked_averages(a, 30);
    a.bwg_sum = 25;
    uec_percent = 100;
    num_errors = 0;
    num_erasures = 0;
    truncated = 0;
    macroPDFControlBlock = 0;
    // 3 rows 3 modules high: 9 x 4.0 = 36 mil.
    pdf_total_height = 36;
}

// "ABCD" in text compaction, upper-case sub-mode from the start: the pairs
// A B and C D are 0 x 30 + 1 = 1 and 2 x 30 + 3 = 63; 3 columns by the
// least 3 rows hold 9 codewords, 4 of them check codewords at level 1, so the
// length descriptor is 5 and two pads 900 follow the data. Row indicators of
// 3 rows, 3 columns, level 1: row 1 (cluster 0) left (3 - 1) / 3 = 0, right
// 3 - 1 = 2; row 2 (cluster 3) left 1 x 3 + (3 - 1) % 3 = 5, right 0; row 3
// (cluster 6) left 2, right 5. The report, with the values chosen above:
// UEC 100 % A and scan grade 3.0 give B(3.0); Rl/Rd 80 / 8 = 10, A; SC 60 %
// B, MOD 65 B, DEC 55 B; 9 of 10 scans decoded, round(3.6) = A; budget
// 2^2 - 2 = 2, none used; aspect ratio 36 x 100 / (40 x 3) = 30, 3.0; bar
// width gain 25 % of 4.0 mil = 1.0 mil.
TEST(Pdf417GoldenReport, ThreeColumnLevelOneSymbol)
{
    ASSERT_EQ(qmtest::gf929CheckCodewords({5, 1, 63, 900, 900}, 4), (std::vector<int>{389, 634, 433, 153}));
    qmtest::inOwnProcess([] {
        qmtest::TempDir dir;
        qmtest::installShippedTables(dir);
        const qmtest::Frame frame = qmtest::goldenFrame(qmtest::pdf417Spec("ABCD", 1, 3), 4.0);

        auto core = std::make_unique<QuilmarkCore>();
        core->InitQuilmark(static_cast<unsigned>(frame.height), static_cast<unsigned>(frame.width));
        ASSERT_TRUE(qmtest::verify_through_facade(*core, frame, [](QuilmarkContextSettings &c) {
            c.SetContextPdfEnter(1);
            c.SetContextImageAperture(2108);
        }));
        ASSERT_EQ(p_decoded, 1);
        ASSERT_NE(qm.current_accum, nullptr);
        ASSERT_STREQ(qm.current_accum->average_profile.decoded_data, "ABCD");
        ASSERT_GE(qm.current_accum->committed_scans, 10);
        core->CloseReportFiles();

        qmtest::stacked_golden_settings(*currentSystemSetup);
        choose_measures();

        EXPECT_EQ(qmtest::printedText(dir, "print.txt", [] { print_pdf_report(&qm); }), golden("print.txt"));

        const std::string xml = qmtest::writtenEntry(dir, [] { return CreatePdfReport(&qm, false); });
        std::string sections;
        for (int id : {1, 2, 11})
            sections += qmtest::wholeSection(xml, id);
        EXPECT_EQ(sections, golden("sections.xml"));
        // The codeword section: each row's codewords with its row indicators
        // first and last, unmarked, and the two notes. The grades of each
        // codeword are measured and not compared here.
        const std::string codewords = qmtest::section(xml, 13);
        const std::vector<std::string> groups = qmtest::between(codewords, "<Group name=\"", "</Group>");
        const std::vector<std::vector<std::string>> rows = {
            {"0", "5", "1", "63", "2"}, {"5", "900", "900", "389", "0"}, {"2", "634", "433", "153", "5"}};
        ASSERT_EQ(groups.size(), rows.size()) << codewords;
        for (size_t r = 0; r < rows.size(); ++r) {
            EXPECT_EQ(groups[r].rfind(std::to_string(r + 1) + "\">", 0), 0u) << groups[r];
            EXPECT_EQ(qmtest::texts(groups[r], "Codeword"), rows[r]);
        }
        EXPECT_EQ(qmtest::texts(codewords, "Note"),
                  (std::vector<std::string>{"*=Fixed by Error Correction (Decoded Wrong)",
                                            "#=Filled in by Error Correction (Not Decoded)"}));
    });
}

}  // namespace
