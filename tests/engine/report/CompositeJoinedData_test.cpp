// A composite whose joined data is longer than 200 characters, read from a
// rendered frame: the results record, the printed composite report and the
// legacy display's data lines keep all of it.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/QuilmarkCore.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/SymbologyTable.h"
#include "engine/report/GuiResults.h"
#include "engine/report/StackedReport.h"
#include "engine/stacked/StackedReportServices.h"
#include "tests/engine/report/GoldenFiles.h"
#include "tests/engine/stacked/StackedTables.h"
#include "tests/engine/xmlreport/EngineOnce.h"
#include "tests/support/RenderSymbol.h"
#include "tests/support/TempDir.h"

namespace {

constexpr char kFnc1 = '\x81';
constexpr int kDisplayWidth = 20;

// DataBar Expanded (01)09501101530003 over a CC-B of AIs 91, 92 and 93, each
// holding 90 digits: the linear part's 16 characters and the component's
// 3 x 92 + 2 separators = 278 give 294 joined characters, slices 1 to 15 of
// 20 characters, the last 14 long (characters 280 to 293). Digits fill the
// most data into the CC-B that a 4 px DataBar Expanded of this width takes.
TEST(CompositeJoinedData, LongerThanTwoHundredCharactersIsKeptWhole)
{
    qmtest::inOwnProcess([] {
        qmtest::TempDir dir;
        qmtest::installShippedTables(dir);
        std::string digits;
        for (int i = 0; i < 90; ++i)
            digits.push_back(static_cast<char>('0' + i % 10));
        qmtest::SymbolSpec spec;
        spec.symbology = BARCODE_DBAR_EXP_CC;
        spec.primary = "[01]09501101530003";
        spec.data = "[91]" + digits + "[92]" + digits + "[93]" + digits;
        spec.option1 = 2;
        spec.inputMode = GS1_MODE;
        const qmtest::Frame frame = qmtest::goldenFrame(spec, 4.0);
        const std::string primaryData = "0109501101530003";
        const std::string componentData = "91" + digits + kFnc1 + "92" + digits + kFnc1 + "93" + digits;
        const std::string joined = primaryData + componentData;
        ASSERT_EQ(joined.size(), 294u);

        auto core = std::make_unique<QuilmarkCore>();
        core->InitQuilmark(static_cast<unsigned>(frame.height), static_cast<unsigned>(frame.width));
        ASSERT_TRUE(qmtest::verify_through_facade(*core, frame, [](QuilmarkContextSettings &c) {
            c.SetContextRssEnabled(2);
            c.SetContextUpdfEnter(1);
            c.SetContextImageAperture(2108);
        }));
        ASSERT_NE(qm.primary_accum, nullptr);
        ASSERT_NE(qm.component_accum, nullptr);
        ASSERT_EQ(c_detected, 1);
        ASSERT_EQ(stand_alone_composite, 0);
        ASSERT_EQ(qm.primary_accum->symbology, SYMBOLOGY_RSSE);
        ASSERT_EQ(qm.primary_accum->average_profile.decoded_data, primaryData);
        ASSERT_EQ(qm.component_accum->average_profile.decoded_data, componentData);
        core->CloseReportFiles();

        // The composite report prints both parts whole and files them whole
        // in the results record.
        make_accumulator_current(&qm, qm.primary_accum);
        const std::string print = qmtest::printedText(dir, "print.txt", [] { print_composite_report(&qm); });
        const size_t data = print.find("UCC Composite Data:\r\n" + primaryData + "\r\n91" + digits);
        ASSERT_NE(data, std::string::npos) << print;
        EXPECT_NE(print.find("93" + digits + "\r\n", data), std::string::npos) << print;
        EXPECT_EQ(guiResults.primary.data, primaryData);
        EXPECT_EQ(guiResults.secondary.data, componentData);

        // The legacy display's data lines: 20-character slices of the whole
        // joined text, past its 200th character to its end.
        std::string slices;
        int n = 1;
        for (; n <= 20; ++n) {
            const char *slice = cresults_text_lines(n);
            if (slice == nullptr)
                break;
            slices += slice;
        }
        EXPECT_EQ(n, 16);
        EXPECT_EQ(slices, joined);
        ASSERT_NE(cresults_text_lines(11), nullptr);
        EXPECT_EQ(std::string(cresults_text_lines(11)), joined.substr(200, kDisplayWidth));
        ASSERT_NE(cresults_text_lines(15), nullptr);
        EXPECT_EQ(std::string(cresults_text_lines(15)), joined.substr(280));
    });
}

}  // namespace
