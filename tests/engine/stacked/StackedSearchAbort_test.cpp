// The PDF417 and MicroPDF417 searches stop at Abort: over the lines a
// verification of the symbol stored, each reads the symbol unhindered, and
// with the abort flag set as its second line starts it reads no other line
// and finds nothing.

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

TEST(StackedSearchAbort, AbortAfterTheFirstLineStartsNoOther)
{
    const SearchCase cases[] = {
        {"PDF417", qmtest::pdf417Spec("ABORTED PDF417", 2, 3),
         [](QuilmarkContextSettings &c) { c.SetContextPdfEnter(1); }, 15,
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
            qmtest::TempDir dir;
            qmtest::installShippedTables(dir);
            const qmtest::Frame frame = qmtest::goldenFrame(c.spec, 4.0);
            auto core = std::make_unique<QuilmarkCore>();
            core->InitQuilmark(static_cast<unsigned>(frame.height), static_cast<unsigned>(frame.width));
            ASSERT_TRUE(qmtest::verify_through_facade(*core, frame, [&c](QuilmarkContextSettings &s) {
                c.enable(s);
                s.SetContextImageAperture(2108);
            }));
            ASSERT_EQ(qm.current_accum->symbology, c.code);
            qmtest::expectAbortAtTheSecondCandidateStartsNoOther(
                [&c](bool cancelled) { EXPECT_EQ(c.search(), !cancelled); });
        });
    }
}

}  // namespace
