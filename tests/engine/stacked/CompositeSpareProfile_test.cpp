// The accumulator's spare profile after a MicroPDF417 or a composite
// component was graded from a camera frame: it holds the traditional
// measures of the symbol's top row, the first line graded, with that line's
// element range from its left RAP to its right one. And the camera's
// inspection zone the grading leaves in the accumulator's symbol box.

#include <gtest/gtest.h>

#include <algorithm>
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

struct Extent {
    double left, top, right, bottom;  // frame pixels of the symbol's dark marks
};

// Where the renderer puts the symbol's marks: the centre of its extent on
// (centreX, centreY), kPixelsPerModule pixels a module.
Extent mark_extent(const qmtest::Symbol &symbol, double centreX, double centreY)
{
    Extent e{symbol.width, symbol.height, 0, 0};
    for (const qmtest::Shape &s : symbol.shapes) {
        if (s.light)
            continue;
        e.left = std::min(e.left, s.x);
        e.top = std::min(e.top, s.y);
        e.right = std::max(e.right, s.x + s.width);
        e.bottom = std::max(e.bottom, s.y + s.height);
    }
    const auto x = [&](double m) { return centreX + (m - symbol.width / 2.0) * kPixelsPerModule; };
    const auto y = [&](double m) { return centreY + (m - symbol.height / 2.0) * kPixelsPerModule; };
    return {x(e.left), y(e.top), x(e.right), y(e.bottom)};
}

// What a MicroPDF417's grading left in its accumulator: its graded image
// lines and its symbol box.
struct Zone {
    int firstLine, lastLine;
    int top, bottom, left, right;
};

// The zone after a verification of the frame; false when no MicroPDF417
// was read.
bool verified_micropdf(const qmtest::Frame &frame, Zone *zone)
{
    auto core = std::make_unique<QuilmarkCore>();
    core->InitQuilmark(static_cast<unsigned>(frame.height), static_cast<unsigned>(frame.width));
    const bool decoded = qmtest::verify_through_facade(*core, frame, [](QuilmarkContextSettings &s) {
        s.SetContextUpdfEnter(1);
        s.SetContextImageAperture(2108);
    });
    if (!decoded)
        return false;
    for (const ANSI_Accum *a : {qm.primary_accum, qm.component_accum})
        if (a != nullptr && a->symbology == 16) {
            *zone = {a->first_line_1, a->last_line_1, a->symbol_top, a->symbol_bottom, a->symbol_left, a->symbol_right};
            return true;
        }
    return false;
}

// The graded lines lie inside the symbol, in from its top and bottom rows;
// the zone adds a fifth of their span above and below them, and a quarter
// of the graded columns' width on each side. The columns run from inside
// the left RAP (its third element) to inside the last codeword (the fifth
// element before the right RAP), so the zone's left side stands out from
// the symbol by up to a quarter of its width and its right side lies within
// a quarter of the width of the symbol's right edge.
TEST(CompositeInspectionZone, WidensTheGradedLinesAndClampsAtTheFrameEdge)
{
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const qmtest::SymbolSpec spec = qmtest::microPdf417Spec(letters + letters, 4);
    qmtest::inOwnProcess([&spec] {
        qmtest::TempDir dir;
        qmtest::installShippedTables(dir);
        const qmtest::Frame frame = qmtest::goldenFrame(spec, kPixelsPerModule);
        Zone z{};
        ASSERT_TRUE(verified_micropdf(frame, &z));
        qmtest::SymbolSpec drawn = spec;
        drawn.quietZones = true;  // as the golden frame draws it
        const Extent e = mark_extent(qmtest::encodeSymbol(drawn), frame.width / 2.0, frame.height / 2.0);
        const double h = e.bottom - e.top;
        const double w = e.right - e.left;
        const int top = std::min(z.firstLine, z.lastLine);
        const int bottom = std::max(z.firstLine, z.lastLine);
        EXPECT_GE(top, e.top);
        EXPECT_LE(bottom, e.bottom);
        EXPECT_NEAR(z.top, top - (bottom - top) / 5.0, 1);
        EXPECT_NEAR(z.bottom, bottom + (bottom - top) / 5.0, 1);
        EXPECT_GE(z.top, e.top - h / 5 - 1);
        EXPECT_LE(z.bottom, e.bottom + h / 5 + 1);
        EXPECT_LT(z.left, e.left);
        EXPECT_GE(z.left, e.left - w / 4);
        EXPECT_GT(z.right, e.right - w / 4);
        EXPECT_LE(z.right, e.right + w / 4);
    });
    qmtest::inOwnProcess([&spec] {
        qmtest::TempDir dir;
        qmtest::installShippedTables(dir);
        // The symbol's left side 20 pixels inside the frame: widened by a
        // quarter of some 75 modules the zone would start some 50 pixels
        // left of the frame, so its left side is set the aperture's
        // diameter inside it.
        const qmtest::Symbol symbol = qmtest::encodeSymbol(spec);
        qmtest::FrameSpec f;
        f.pixelsPerModule = kPixelsPerModule;
        f.dark = 30;
        f.light = 210;
        f.centreX = symbol.width / 2.0 * kPixelsPerModule + 20;
        Zone z{};
        ASSERT_TRUE(verified_micropdf(qmtest::renderFrame(symbol, f), &z));
        EXPECT_GT(z.left, 0);
        EXPECT_LT(z.left, 20);
        EXPECT_GT(z.top, 0);
    });
}

}  // namespace
