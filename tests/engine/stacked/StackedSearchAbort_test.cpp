// The PDF417 and MicroPDF417 searches stop at Abort: over the lines a
// verification of the symbol stored, each reads the symbol unhindered, and
// with the abort flag set as its second line starts it reads no other line
// and finds nothing; and a cancel in the search over a PDF417's graded
// lines leaves no decode.

#include <gtest/gtest.h>

#include <memory>

#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/QuilmarkCore.h"
#include "engine/linear/Accumulator.h"
#include "engine/stacked/Pdf417Decoder.h"
#include "engine/stacked/StackedPasses.h"
#include "engine/stacked/StackedReportServices.h"
#include "tests/engine/report/GoldenFiles.h"
#include "tests/engine/stacked/StackedTables.h"
#include "tests/engine/xmlreport/EngineOnce.h"
#include "tests/support/CandidateCount.h"
#include "tests/support/TempDir.h"
#include "tests/tools/StackedSpecs.h"

namespace {

struct SearchCase {
    const char *name;
    qmtest::SymbolSpec spec;
    void (*enable)(QuilmarkContextSettings &);
    int code;  // the symbology the verification reads
    // The search over the stored lines: true when it found the symbol.
    bool (*search)();
};

void enablePdf417(QuilmarkContextSettings &c)
{
    c.SetContextPdfEnter(1);
}

// The engine, started in the test's own process for the symbol's frame,
// and a verification of the frame through the facade at a fixed aperture.
struct Verification {
    Verification(const qmtest::SymbolSpec &spec, void (*enable)(QuilmarkContextSettings &))
        : frame(qmtest::goldenFrame(spec, 4.0)), enable(enable)
    {
        qmtest::installShippedTables(dir);
        core->InitQuilmark(static_cast<unsigned>(frame.height), static_cast<unsigned>(frame.width));
    }

    bool run()
    {
        return qmtest::verify_through_facade(*core, frame, [this](QuilmarkContextSettings &s) {
            enable(s);
            s.SetContextImageAperture(2108);
        });
    }

    qmtest::TempDir dir;
    const qmtest::Frame frame;
    void (*const enable)(QuilmarkContextSettings &);
    std::unique_ptr<QuilmarkCore> core = std::make_unique<QuilmarkCore>();
};

TEST(StackedSearchAbort, AbortAfterTheFirstLineStartsNoOther)
{
    const SearchCase cases[] = {
        {"PDF417", qmtest::pdf417Spec("ABORTED PDF417", 2, 3), enablePdf417, 15,
         [] {
             image_pdf_decode();
             return p_detected != 0;
         }},
        {"MicroPDF417", qmtest::microPdf417Spec("ABORTED MICRO", 2),
         [](QuilmarkContextSettings &c) { c.SetContextUpdfEnter(1); }, 16, [] { return image_cca_dec(1); }},
    };
    for (const SearchCase &c : cases) {
        SCOPED_TRACE(c.name);
        qmtest::inOwnProcess([&c] {
            Verification v(c.spec, c.enable);
            ASSERT_TRUE(v.run());
            ASSERT_EQ(qm.current_accum->symbology, c.code);
            qmtest::expectAbortAtTheSecondCandidateStartsNoOther(
                [&c](bool cancelled) { EXPECT_EQ(c.search(), !cancelled); });
        });
    }
}

// A PDF417 is graded on its lines stored again after the search that read
// it, and searched for again over them. Aborted as the second of those lines
// starts, the verification keeps no PDF417: the earlier decode was graded on
// lines that store replaced.
TEST(StackedSearchAbort, AbortInTheSearchOverTheGradedLinesLeavesNoDecode)
{
    qmtest::inOwnProcess([] {
        Verification v(qmtest::pdf417Spec("ABORTED PDF417", 2, 3), enablePdf417);
        qmtest::expectAbortAtTheLastSearchsSecondLineStartsNoOther([&v](bool cancelled) {
            ASSERT_TRUE(v.run());
            EXPECT_EQ(v.core->Decoded1D(), cancelled ? 0 : 1);
            EXPECT_EQ(v.core->Decoded2D(), 0);
        });
    });
}

}  // namespace
