// A golden composite report, written by hand: an EAN-13 with a CC-A read
// from a rendered frame, the measured values of both parts then replaced by
// chosen ones, and the composite's own printed lines, its component's whole
// stacked report and the overall grading section of its XML entry compared
// with the fixture files in fixtures/composite.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "QuilmarkCore/EngineStartup.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/QuilmarkCore.h"
#include "QuilmarkCore/Settings.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/Gs1BitFields.h"
#include "engine/report/StackedReport.h"
#include "engine/stacked/StackedReportServices.h"
#include "engine/stacked/StackedScanGrading.h"
#include "engine/xmlreport/CompositeXmlReport.h"
#include "engine/xmlreport/XmlReportFrame.h"
#include "tests/engine/report/GoldenFiles.h"
#include "tests/engine/report/StackedGoldenSettings.h"
#include "tests/engine/stacked/StackedTables.h"
#include "tests/engine/xmlreport/EngineOnce.h"
#include "tests/engine/xmlreport/XmlText.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"
#include "tests/support/TempDir.h"

namespace {

std::string golden(const std::string &name)
{
    return qmtest::goldenFile("composite", name);
}

// The component's figures: all its error correction unused, a bar width
// gain of 25 % (four rows of 25), compaction mode 2.
void choose_component_figures()
{
    uec_percent = 100;
    num_errors = 0;
    num_erasures = 0;
    init_updf_totals();
    for (int i = 0; i < 4; ++i)
        add_updf_bwg(25);
    u2d_compression_mode = 2;
}

// EAN-13 9501101530003 over a CC-A of "[10]ABC123", 4 px modules. The
// component starts with AI 10, so its encodation method is "10" (lot and
// expiry, ISO/IEC 24723): compaction mode 2. Its bit field (2 method bits, 2
// for no date, the alphanumeric latch and six 5-bit characters, 38 bits)
// fills the smallest CC-A of the 4 columns an EAN-13 takes: 3 rows, 12
// codewords. With the values chosen: the component's UEC 100 % is A, its
// scan grade 3.0, so it grades B(3.0) with the start/stop grade B; the
// linear part's symbol grade 2.4 is lower, so the composite is C(2.4)
// ("FDCBAX-"[(24 + 5) / 10]). Rl/Rd 80 / 8, SC 60 % B, MinEC 50 % A, MOD 65
// B, Def 10 % A, DEC 55 % B, 9 of 10 scans decoded A, quiet zone 10 A; bar
// width gain 25 % of the 4.0 mil module = 1.0 mil; aperture 5, 660 nm.
TEST(CompositeGoldenReport, Ean13WithCca)
{
    qmtest::inOwnProcess([] {
        qmtest::TempDir dir;
        qmtest::installShippedTables(dir);
        qmtest::SymbolSpec spec;
        spec.symbology = BARCODE_EANX_CC;
        spec.primary = "9501101530003";
        spec.data = "[10]ABC123";
        spec.option1 = 1;
        spec.inputMode = GS1_MODE;
        const qmtest::Frame frame = qmtest::goldenFrame(spec, 4.0);

        auto core = std::make_unique<QuilmarkCore>();
        core->InitQuilmark(static_cast<unsigned>(frame.height), static_cast<unsigned>(frame.width));
        ASSERT_TRUE(qmtest::verify_through_facade(*core, frame, [](QuilmarkContextSettings &c) {
            c.SetContextUpdfEnter(1);
            c.SetContextImageAperture(2108);
        }));
        ASSERT_NE(qm.primary_accum, nullptr);
        ASSERT_NE(qm.component_accum, nullptr);
        ASSERT_EQ(c_detected, 1);
        ASSERT_EQ(stand_alone_composite, 0);
        ASSERT_EQ(qm.primary_accum->symbology, 4);
        ASSERT_EQ(qm.component_accum->symbology, 17);
        ASSERT_STREQ(qm.primary_accum->average_profile.decoded_data, "9501101530003");
        ASSERT_STREQ(qm.component_accum->average_profile.decoded_data, "10ABC123");
        EXPECT_EQ(u2d_compression_mode, 2);
        EXPECT_EQ(numrows, 3);
        EXPECT_EQ(numcols, 4);
        EXPECT_EQ(num_codewords, 12);
        core->CloseReportFiles();

        qmtest::stacked_golden_settings(*currentSystemSetup);
        currentSystemSetup->SetPrintSecurity(0);
        currentSystemSetup->SetPrintCodewords(0);
        gs1FuncFlag = 0;
        qmtest::choose_stacked_averages(*qm.primary_accum, 24);
        qmtest::choose_stacked_averages(*qm.component_accum, 30);
        choose_component_figures();
        make_accumulator_current(&qm, qm.primary_accum);

        // The composite's lines up to the linear report, then the
        // component's whole report; the linear report between them is the
        // linear report's own.
        const std::string print = qmtest::printedText(dir, "print.txt", [] { print_composite_report(&qm); });
        const std::string head = golden("head.txt");
        EXPECT_EQ(print.substr(0, head.size()), head);
        const std::string linear = "Symbology: EAN13\r\nDecoded Data:\r\n9501101530003\r\n";
        EXPECT_EQ(print.compare(head.size(), linear.size(), linear), 0) << print;
        const size_t secondary = print.find("Secondary Component:\r\n");
        ASSERT_NE(secondary, std::string::npos) << print;
        EXPECT_EQ(print.substr(secondary), golden("secondary.txt"));

        make_accumulator_current(&qm, qm.primary_accum);
        const std::string xml = qmtest::writtenEntry(dir, [] { return CreateCompositeSymbolData(&qm); });
        EXPECT_EQ(qmtest::wholeSection(xml, 10), golden("section10.xml"));
        const std::vector<std::string> names = qmtest::texts(xml, "SymbologyType");
        EXPECT_EQ(names, (std::vector<std::string>{"GS1 Composite (EAN13+CCA)", "EAN13", "CCA"}));
    });
}

}  // namespace
