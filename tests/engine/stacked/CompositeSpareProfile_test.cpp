// The accumulator's spare profile after a MicroPDF417 or a composite
// component was graded from a camera frame: it holds the traditional
// measures of the symbol's top row, the first line graded, with that line's
// element range from its left RAP to its right one.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/QuilmarkCore.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/ScanLineCreator.h"
#include "tests/engine/report/GoldenFiles.h"
#include "tests/engine/stacked/StackedTables.h"
#include "tests/engine/xmlreport/EngineOnce.h"
#include "tests/support/RenderSymbol.h"
#include "tests/support/TempDir.h"
#include "tests/tools/StackedSpecs.h"

namespace {

constexpr double kPixelsPerModule = 4.0;
constexpr int kFrameHeight = 960;

struct SpareCase {
    const char *name;
    qmtest::SymbolSpec spec;
    int code;      // the accumulator's symbology: 16 MicroPDF417, 17 component
    int elements;  // left RAP's first bar to the right RAP's first bar, both counted
    std::string data;
};

// Image row of the symbol's topmost mark in a frame of kFrameHeight rows,
// the symbol's extent centred on the frame.
double top_mark_row(const qmtest::Symbol &symbol)
{
    double top = symbol.height;
    for (const qmtest::Shape &s : symbol.shapes)
        if (!s.light && s.y < top)
            top = s.y;
    return kFrameHeight / 2.0 + (top - symbol.height / 2.0) * kPixelsPerModule;
}

// A row's elements: a RAP is 3 bars and 3 spaces (6 elements), a codeword 4
// and 4 (8); the range runs from the left RAP's first bar to the right
// RAP's first bar. 1 column: RAP, codeword, RAP: 6 + 8 + 1 = 15; 2 columns:
// 6 + 2 x 8 + 1 = 23; 4 columns (and the 4-column CC-A over an EAN-13):
// RAP, 2 codewords, centre RAP, 2 codewords, RAP: 6 + 16 + 6 + 16 + 1 = 45.
TEST(CompositeSpareProfile, HoldsTheTopRowsRapToRapRangeAndItsTraditionalMeasures)
{
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const SpareCase cases[] = {
        {"MicroPDF417, 1 column", qmtest::microPdf417Spec("ABC123", 1), 16, 15, "ABC123"},
        {"MicroPDF417, 2 columns", qmtest::microPdf417Spec(letters, 2), 16, 23, letters},
        {"MicroPDF417, 4 columns", qmtest::microPdf417Spec(letters, 4), 16, 45, letters},
        {"EAN-13 with a CC-A", qmtest::compositeSpec(BARCODE_EANX_CC, "9501101530003", "[10]ABC123", 1), 17, 45,
         "10ABC123"},
    };
    for (const SpareCase &c : cases) {
        SCOPED_TRACE(c.name);
        qmtest::inOwnProcess([&c] {
            qmtest::TempDir dir;
            qmtest::installShippedTables(dir);
            const qmtest::Frame frame = qmtest::goldenFrame(c.spec, kPixelsPerModule);
            ASSERT_EQ(frame.height, kFrameHeight);

            auto core = std::make_unique<QuilmarkCore>();
            core->InitQuilmark(static_cast<unsigned>(frame.height), static_cast<unsigned>(frame.width));
            ASSERT_TRUE(qmtest::verify_through_facade(*core, frame, [](QuilmarkContextSettings &s) {
                s.SetContextUpdfEnter(1);
                s.SetContextImageAperture(2108);
            }));
            ANSI_Accum *a = nullptr;
            for (ANSI_Accum *candidate : {qm.primary_accum, qm.component_accum})
                if (candidate != nullptr && candidate->symbology == c.code)
                    a = candidate;
            ASSERT_NE(a, nullptr);
            ASSERT_STREQ(a->average_profile.decoded_data, c.data.c_str());
            const ANSI_Profile &spare = a->spare_profile;

            EXPECT_EQ(spare.trad_valid, 1);
            EXPECT_EQ(spare.stacked_info[1], c.elements);
            // Its line crosses the top row, 2 modules high.
            const double row = scanStart + spare.scan_number;
            const double top = top_mark_row(qmtest::encodeSymbol(c.spec));
            EXPECT_GE(row, top);
            EXPECT_LT(row, top + 2 * kPixelsPerModule);
            // Each RAP measured adds its width, 10 modules in sixteenths of a
            // sample, as a nominal width: 10 x 4 px x 16 = 640 a sample to
            // the pixel, within a pixel.
            ASSERT_GT(spare.nominal_count, 0);
            EXPECT_NEAR(spare.nominal_sum / spare.nominal_count, 10 * kPixelsPerModule * 16 * a->samples_per_pixel,
                        16 * a->samples_per_pixel);
        });
    }
}

}  // namespace
