// A MicroPDF417 frame verified through the facade: the codeword section of
// "report.xml" lists the decoder's codeword matrix row by row, and the entry
// and the printed report name the symbol's row address patterns.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "QuilmarkCore/EngineStartup.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/QuilmarkCore.h"
#include "QuilmarkCore/QuilmarkSettings.h"
#include "engine/stacked/StackedReportServices.h"
#include "tests/engine/stacked/StackedTables.h"
#include "tests/engine/xmlreport/EngineOnce.h"
#include "tests/engine/xmlreport/XmlText.h"
#include "tests/support/Patience.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"
#include "tests/support/TempDir.h"

namespace {

// "MICROPDF REPORT" in text compaction, two columns: the text latch 900, the
// upper-case pairs 30 x a + b (M I = 12 8 → 368, C R → 77, O P → 435,
// D F → 95, space R = 26 17 → 797, E P → 135, O R → 437, T and the pad 29
// → 599), then 900 pads up to the 13 data codewords of the 2 x 11 symbol
// (9 data codewords are more than the 8 of 2 x 8), which holds 9 check
// codewords.
const int kDataCodewords[] = {900, 368, 77, 435, 95, 797, 135, 437, 599, 900, 900, 900, 900};
constexpr int kRows = 11;
constexpr int kColumns = 2;

qmtest::Frame reportFrame()
{
    qmtest::SymbolSpec spec;
    spec.symbology = BARCODE_MICROPDF417;
    spec.data = "MICROPDF REPORT";
    spec.option2 = kColumns;
    spec.quietZones = true;
    qmtest::FrameSpec frameSpec;
    frameSpec.pixelsPerModule = 4;
    frameSpec.dark = 20;
    frameSpec.light = 220;
    frameSpec.blurSigma = 1.2;
    frameSpec.noiseSigma = 2;
    return qmtest::renderFrame(qmtest::encodeSymbol(spec), frameSpec);
}

// Starts the engine for the frame in the working folder and verifies it.
void verifyReportFrame(std::unique_ptr<QuilmarkCore> &core, const qmtest::Frame &frame)
{
    core = std::make_unique<QuilmarkCore>();
    core->InitQuilmark(static_cast<unsigned>(frame.height), static_cast<unsigned>(frame.width));
    ASSERT_TRUE(engine_is_started());
    ASSERT_TRUE(qmtest::verify_through_facade(*core, frame, [](QuilmarkContextSettings &c) {
        c.SetContextUpdfEnter(1);
        c.SetContextImageAperture(2108);
        c.SetContextPrintAve(1);
        c.SetContextPrintCodewords(1);
    }));
}

TEST(MicroPdfEndToEnd, CodewordRowsAreTheDecodersMatrix)
{
    qmtest::inOwnProcess([] {
        qmtest::TempDir dir;
        // The engine loads the codeword pattern tables from its working
        // folder at start.
        qmtest::installShippedTables(dir);
        const qmtest::Frame frame = reportFrame();
        std::unique_ptr<QuilmarkCore> core;
        verifyReportFrame(core, frame);
        EXPECT_EQ(core->Decoded1D(), 1);

        // The decoder's matrix: the hand-worked data codewords, then the
        // check codewords.
        ASSERT_EQ(numrows, kRows);
        ASSERT_EQ(numcols, kColumns);
        ASSERT_NE(codewords, nullptr);
        const int data = static_cast<int>(sizeof kDataCodewords / sizeof kDataCodewords[0]);
        for (int i = 0; i < data; ++i)
            EXPECT_EQ(codewords[i], kDataCodewords[i]) << "codeword " << i;
        EXPECT_EQ(num_errors, 0);
        EXPECT_EQ(num_erasures, 0);

        const std::string xml = qmtest::readFile(dir.file("report.xml"));
        const std::string raw = qmtest::section(xml, 13);
        EXPECT_NE(xml.find("sectionTitle=\"Raw uPDF Codewords\" sectionID=\"13\""), std::string::npos) << xml;
        const std::vector<std::string> rows = qmtest::between(raw, "<Group name=", "</Group>");
        ASSERT_EQ(rows.size(), static_cast<size_t>(kRows)) << raw;
        for (int r = 0; r < kRows; ++r) {
            SCOPED_TRACE(r);
            EXPECT_EQ(rows[static_cast<size_t>(r)].rfind("\"" + std::to_string(r + 1) + "\">", 0), 0u);
            const std::vector<std::string> words = qmtest::texts(rows[static_cast<size_t>(r)], "Codeword");
            std::vector<std::string> expected;
            for (int c = 0; c < kColumns; ++c)
                expected.push_back(std::to_string(codewords[r * kColumns + c]));
            EXPECT_EQ(words, expected);
            // A MicroPDF417's row address patterns are no row indicators.
            EXPECT_TRUE(qmtest::texts(rows[static_cast<size_t>(r)], "RowIndicator").empty());
        }

        const std::string matrix = qmtest::section(xml, 11);
        EXPECT_NE(matrix.find("<Name>uPDF Decode</Name>"), std::string::npos) << matrix;
        EXPECT_NE(matrix.find("<Data>22 CWs</Data>"), std::string::npos) << matrix;
        EXPECT_NE(matrix.find("<Name>RAP ANSI/ISO Param Grade </Name>"), std::string::npos) << matrix;
        EXPECT_EQ(xml.find("Start/Stop"), std::string::npos);

        const std::string print = qmtest::readFile(dir.file("print.txt"));
        EXPECT_NE(print.find("\r\nuPDF Decode:  22 CWs\r\n11 Rows by 2 Cols\r\n"), std::string::npos) << print;
        EXPECT_NE(print.find("\r\nRAP ANSI/ISO Param Grade = "), std::string::npos) << print;
    });
}

// A FIFO under the codeword table's name is refused at once with a message
// (the child's standard error, matched by the parent): the engine starts
// without the tables and the same symbol is not decoded, but the
// verification ends.
TEST(MicroPdfEndToEnd, ACodewordTableThatIsAFifoFailsTheVerificationAtOnce)
{
    EXPECT_EXIT(
        {
            // A wait on the FIFO ends the child here instead of stalling the run.
            alarm(qmtest::kPatienceMs / 1000);
            qmtest::TempDir dir;
            qmtest::installShippedTables(dir);
            EXPECT_EQ(unlink(dir.file("DTDIST.DAT").c_str()), 0);
            EXPECT_EQ(mkfifo(dir.file("DTDIST.DAT").c_str(), 0600), 0);
            std::unique_ptr<QuilmarkCore> core;
            verifyReportFrame(core, reportFrame());
            EXPECT_EQ(do_cca, 0);
            EXPECT_EQ(core->Decoded1D(), 0);
            EXPECT_EQ(core->Decoded2D(), 0);
            qmtest::reportChildFailures();
            std::fflush(nullptr);
            std::exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "Engine file \"DTDIST.DAT\" refused: it is a FIFO");
}

}  // namespace
