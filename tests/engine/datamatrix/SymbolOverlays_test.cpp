// The overlays the facade asks for: drawn for the first decoded
// two-dimensional symbol, Data Matrix first, through the display hooks;
// nothing without a decode.

#include <gtest/gtest.h>

#include <vector>

#include "engine/aztec/AztecDriver.h"
#include "engine/datamatrix/ClockTrack.h"
#include "engine/datamatrix/SymbolOverlays.h"
#include "engine/postal/PostalDriver.h"
#include "engine/qr/MaxiRun.h"
#include "engine/qr/QrDecodeState.h"
#include "engine/qr/QrDriver.h"
#include "tests/engine/datamatrix/DmxFixture.h"

namespace {

struct Segment {
    float x1, y1, x2, y2;
};
struct CodeArea {
    int left, top, width, height, regions;
};
std::vector<Segment> segments;
std::vector<CodeArea> areas;

class SymbolOverlaysTest : public dmxtest::DmxTest {
protected:
    void SetUp() override {
        DmxTest::SetUp();
        maxi_decoded = nullptr;
        pn_decoded = nullptr;
        intqrsize = 0;
        segments.clear();
        areas.clear();
        savedSegment = drawSegmentLine;
        savedArea = setCodeArea;
        drawSegmentLine = [](int, float x1, float y1, float x2, float y2, int) {
            segments.push_back(Segment{x1, y1, x2, y2});
        };
        setCodeArea = [](int left, int top, int width, int height, int regions) {
            areas.push_back(CodeArea{left, top, width, height, regions});
        };
        StartImage(120, 100);
        tdm = new TdmFinder(bmp, dvi, 3.0f);
        tdm->horzTrack = &h;
        tdm->vertTrack = &v;
        // A 4 x 4 symbol (2 x 2 mapped), corners as (row, column).
        tdm->rows = 2;
        tdm->cols = 2;
        tdm->outerCorners[0] = MyFloatPoint{10.6f, 20.2f};
        tdm->outerCorners[1] = MyFloatPoint{10.4f, 60.9f};
        tdm->outerCorners[2] = MyFloatPoint{50.3f, 20.7f};
        tdm->outerCorners[3] = MyFloatPoint{50.8f, 61.5f};
        for (int i = 1; i <= 4; ++i)
            for (int j = 1; j <= 4; ++j) dvi->idealCentres[i][j] = MyFloatPoint{10.0f * i, 10.0f * j};
    }
    void TearDown() override {
        drawSegmentLine = savedSegment;
        setCodeArea = savedArea;
        q_decoded = nullptr;
        DmxTest::TearDown();
    }

    void DrawEach() {
        show_grid();
        drawRealGrid();
        drawIdealGrid();
        ShowModCircles();
    }

    ClockTrack h{}, v{};
    DrawSegmentLineFn savedSegment = nullptr;
    SetCodeAreaFn savedArea = nullptr;
};

TEST_F(SymbolOverlaysTest, NothingIsDrawnWithoutADataMatrixDecode) {
    DrawEach();
    EXPECT_TRUE(segments.empty());
    EXPECT_TRUE(areas.empty());
    // A decoded QR Code draws its own overlays, never the Data Matrix finder's
    // box or ideal grid.
    q_decoded = dmxtest::decoded_text();
    DrawEach();
    for (const CodeArea &a : areas) EXPECT_FALSE(a.left == 20 && a.top == 10 && a.width == 41 && a.height == 40);
    const auto onDataMatrixGrid = [](float x, float y) {
        return x >= 10.0f && x <= 40.0f && y >= 10.0f && y <= 40.0f && int(x) % 10 == 0 && int(y) % 10 == 0 &&
               float(int(x)) == x && float(int(y)) == y;
    };
    for (const Segment &g : segments) EXPECT_FALSE(onDataMatrixGrid(g.x1, g.y1) && onDataMatrixGrid(g.x2, g.y2));
}

TEST_F(SymbolOverlaysTest, MeasuredGridHandsTheSymbolsBoundingBoxToTheDisplay) {
    d_decoded = dmxtest::decoded_text();
    // Data Matrix comes first whatever else decoded.
    q_decoded = dmxtest::decoded_text();
    drawRealGrid();
    show_grid();
    ASSERT_EQ(areas.size(), 2u);
    for (const CodeArea &a : areas) {
        // Rows 10.4 to 50.8 and columns 20.2 to 61.5, truncated.
        EXPECT_EQ(a.left, 20);
        EXPECT_EQ(a.top, 10);
        EXPECT_EQ(a.width, 41);
        EXPECT_EQ(a.height, 40);
        EXPECT_EQ(a.regions, 0);
    }
    EXPECT_TRUE(segments.empty());
}

TEST_F(SymbolOverlaysTest, IdealGridJoinsNeighbouringIdealCentres) {
    d_decoded = dmxtest::decoded_text();
    drawIdealGrid();
    // Four rows and four columns of three lines each.
    ASSERT_EQ(segments.size(), 24u);
    for (const Segment &s : segments) {
        const float step = (s.x2 - s.x1) + (s.y2 - s.y1);
        EXPECT_FLOAT_EQ(step, 10.0f);
        EXPECT_TRUE(s.x1 == s.x2 || s.y1 == s.y2);
    }
    // A centre the ideal grid could not place takes none of its four lines.
    segments.clear();
    dvi->idealCentres[2][3] = MyFloatPoint{0.0f, 0.0f};
    drawIdealGrid();
    EXPECT_EQ(segments.size(), 20u);
    EXPECT_TRUE(areas.empty());
}

}  // namespace
