// The postal overlay as the facade hands it to the result display after a
// verification: the quiet-zone, bar and gap regions of the symbol record with
// the colours of their acceptances, and the postal grid drawn through the
// display hooks.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Geometry.h"
#include "QuilmarkCore/QuilmarkCore.h"
#include "QuilmarkCore/QuilmarkSettings.h"
#include "QuilmarkCore/SymbolDecodeList.h"
#include "engine/datamatrix/SymbolOverlays.h"
#include "engine/postal/PostalVerify.h"
#include "tests/engine/postal/DrawHooks.h"
#include "tests/engine/xmlreport/EngineOnce.h"
#include "tests/support/RenderCommand.h"
#include "tests/support/TempDir.h"

namespace {

using postaltest::codeAreas;
using postaltest::drawnLines;

// A PostNet "12345" at 2 mils a pixel with bars 29 mils wide (GOOD, from 25)
// and long bars of 185 mils (FAIL, above 179.4), short ones of 50 (PASS):
// 32 bars, the two frame bars and two in each of the six digits long; the
// space, 45.8 - 29 = 16.8 mils, and the pitch pass.
TEST(PostalFacadeOverlay, RegionsAndGridCarryTheAcceptanceColours)
{
    qmtest::inOwnProcess([] {
        qmtest::TempDir dir;
        const qmtest::Frame frame = qmtest::renderCommand(qmtest::parseRenderCommand(
            {"-b", "40", "-d", "12345", "--postal", "2", "--size", "2048x1536", "--postal-bar", "29,45.8",
             "--postal-heights", "185,50"}));
        auto core = std::make_unique<QuilmarkCore>();
        core->InitQuilmark(static_cast<unsigned>(frame.height), static_cast<unsigned>(frame.width));
        core->settingsHolder->systemSettings->SetSystemMilFactor(1040);
        core->settingsHolder->systemSettings->SetSystemV0(0);
        core->settingsHolder->systemSettings->SetSystemV1(255);
        ASSERT_TRUE(qmtest::verify_through_facade(*core, frame, [](QuilmarkContextSettings &c) {
            c.SetContextPnEnabled(1);
        }));
        int record = -1;
        for (int i = 0; i < core->GetSymbolDecodeInfoListCount(); ++i)
            if (core->GetSymbolSymbology(i) == 5)
                record = i;
        ASSERT_GE(record, 0);
        ASSERT_EQ(GetPnBarCount(), 32);
        ASSERT_EQ(core->GetNumberOfDefinedRegions(record), 1 + 32 + 31);

        const auto vertex = [&](int k, int v) {
            return MyFloatPoint{float(core->GetRegionYDir(record, k, v)), float(core->GetRegionXDir(record, k, v))};
        };
        const auto same = [](const MyFloatPoint &a, const MyFloatPoint &b) { return a.x == b.x && a.y == b.y; };
        // The quiet zone: corners 1, 2, 4, 3 (bottom-left, bottom-right,
        // top-right, top-left), every edge in the clear zone's colour, green
        // on a clean frame.
        const int corners[4] = {1, 2, 4, 3};
        ASSERT_EQ(core->GetRegionVertexCount(record, 0), 4);
        for (int v = 0; v < 4; ++v) {
            EXPECT_TRUE(same(vertex(0, v), GetPnQZCorner(corners[v]))) << v;
            EXPECT_EQ(core->GetRegionEdgeColor(record, 0, v), COLOR_GREEN) << v;
        }
        // Each bar: top-left, top-right, bottom-right, bottom-left; the top
        // and bottom edges green (width GOOD), the right and left ones red on
        // a long bar (height FAIL), green on a short one.
        int redBars = 0;
        for (int b = 0; b < 32; ++b) {
            const int k = 1 + b;
            ASSERT_EQ(core->GetRegionVertexCount(record, k), 4);
            for (int v = 0; v < 4; ++v)
                EXPECT_TRUE(same(vertex(k, v), GetPnCorner(b, corners[v]))) << b << '/' << v;
            const int height = core->GetRegionEdgeColor(record, k, 1);
            EXPECT_EQ(core->GetRegionEdgeColor(record, k, 0), COLOR_GREEN) << b;
            EXPECT_EQ(core->GetRegionEdgeColor(record, k, 2), COLOR_GREEN) << b;
            EXPECT_EQ(core->GetRegionEdgeColor(record, k, 3), height) << b;
            EXPECT_TRUE(height == COLOR_RED || height == COLOR_GREEN) << b;
            EXPECT_EQ(height, GetPnBarHeightColor(b)) << b;
            redBars += height == COLOR_RED;
        }
        EXPECT_EQ(redBars, 14);
        EXPECT_EQ(core->GetRegionEdgeColor(record, 1, 1), COLOR_RED);
        EXPECT_EQ(core->GetRegionEdgeColor(record, 32, 1), COLOR_RED);
        // Each gap: a line from this bar's right edge to the next one's left,
        // green.
        for (int g = 0; g < 31; ++g) {
            const int k = 33 + g;
            ASSERT_EQ(core->GetRegionVertexCount(record, k), 2);
            EXPECT_TRUE(same(vertex(k, 0), GetPnCenterLineSpacingPoint(g, true))) << g;
            EXPECT_TRUE(same(vertex(k, 1), GetPnCenterLineSpacingPoint(g, false))) << g;
            EXPECT_EQ(core->GetRegionEdgeColor(record, k, 0), COLOR_GREEN) << g;
            EXPECT_EQ(core->GetRegionEdgeColor(record, k, 1), COLOR_GREEN) << g;
        }

        // The display's grid of the postal result: the quiet-zone border in
        // magenta, four sides a bar and a line a gap in the same colours, then
        // the code area around the bars.
        drawnLines.clear();
        codeAreas.clear();
        drawSegmentLine = postaltest::recordLine;
        setCodeArea = postaltest::recordArea;
        show_grid();
        ASSERT_EQ(drawnLines.size(), 4u + 32 * 4 + 31);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(drawnLines[i].colour, COLOR_MAGENTA) << i;
        for (int b = 0; b < 32; ++b) {
            const size_t at = 4 + size_t(b) * 5;
            const int height = core->GetRegionEdgeColor(record, 1 + b, 1);
            // Bottom, right, top and left sides.
            EXPECT_EQ(drawnLines[at].colour, COLOR_GREEN) << b;
            EXPECT_EQ(drawnLines[at + 1].colour, height) << b;
            EXPECT_EQ(drawnLines[at + 2].colour, COLOR_GREEN) << b;
            EXPECT_EQ(drawnLines[at + 3].colour, height) << b;
            if (b < 31) {
                EXPECT_EQ(drawnLines[at + 4].colour, COLOR_GREEN) << b;
            }
        }
        ASSERT_EQ(codeAreas.size(), 1u);
        // Its left side is the first bar's left edge, truncated.
        EXPECT_EQ(codeAreas[0][0], std::min(int(GetPnCorner(0, 1).y), int(GetPnCorner(0, 3).y)));
        EXPECT_GT(codeAreas[0][2], 0);
        EXPECT_GT(codeAreas[0][3], 0);
    });
}

}  // namespace
