// The walks that seat an alignment pattern end eight search distances from
// where they start, inside a run of one colour too: a plain ground or a
// light lane of a dotted texture gives no edge, and the walk along it no
// longer crosses the frame. A walk that leaves the inner area before that
// still rejects the triple.

#include <gtest/gtest.h>

#include <functional>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/DmxVerifyInfo.h"
#include "engine/qr/QrDecodeState.h"
#include "engine/qr/QrFinder.h"
#include "engine/qr/QrGeometry.h"
#include "tests/engine/qr/QrRunFixture.h"

namespace {

class QrAlignmentWalk : public qrtest::QrRun {
protected:
    // A version 2 triple, 6 pixels a module, on the black/white plane drawn
    // by dark(row, column): finder centres at modules (3, 3), (3, 21) and
    // (21, 3) on pixels (100, 100), (100, 208) and (208, 100), each 24
    // pixels across four modules, so the search distance v is 6 pixels and a
    // walk ends 48 pixels out. The alignment pattern at module (18, 18) is
    // predicted 15 modules on from the upper-left finder each way, at
    // (190, 190).
    int Search(const std::function<bool(int, int)> &dark, int areaRight)
    {
        for (int r = 0; r < imageHeight; ++r)
            for (int c = 0; c < imageWidth; ++c)
                bmp->blackWhiteRows[r][c] = dark(r, c) ? PIXEL_BLACK : PIXEL_WHITE;
        bmp->areaTop = 10;
        bmp->areaBottom = imageHeight - 11;
        bmp->areaLeft = 10;
        bmp->areaRight = areaRight;
        init_qr_patterns();
        const float centres[3][2] = {{100, 100}, {100, 208}, {208, 100}};
        for (int k = 0; k < 3; ++k) {
            qr_patterns[k].centreY = centres[k][0];
            qr_patterns[k].centreX = centres[k][1];
            qr_patterns[k].size = 24;
        }
        intqrsize = 25;
        dvi->light_module_flag = 0;
        SetSymbolSlopes(0, 1, 2);
        return FindAlgnPatsCenters(0, 0, 1, 2);
    }
};

// On a light ground and a dark one the walks find no second edge: they end
// 48 pixels out each way, and the box they give, centred on the prediction,
// is the node. On light lanes three rows high every six rows (the
// prediction's row among them) the walks along the lane end alike, and the
// node lies within the search distance of the prediction.
TEST_F(QrAlignmentWalk, AWalkWithoutEdgesEndsAtEightSearchDistances)
{
    const struct {
        const char *name;
        std::function<bool(int, int)> dark;
        bool onPrediction;
    } grounds[] = {
        {"light", [](int, int) { return false; }, true},
        {"dark", [](int, int) { return true; }, true},
        {"light lanes", [](int r, int) { return r % 6 < 3; }, false},
    };
    for (const auto &g : grounds) {
        SCOPED_TRACE(g.name);
        ASSERT_EQ(Search(g.dark, imageWidth - 11), 1);
        EXPECT_EQ(qrDec.alignRows, 2);
        const MyFloatPoint node = AlPatterns[QR_ALIGN_STRIDE + 1];
        if (g.onPrediction) {
            EXPECT_FLOAT_EQ(node.x, 190.0f);
            EXPECT_FLOAT_EQ(node.y, 190.0f);
        } else {
            EXPECT_LE(std::abs(node.x - 190.0f), 6.0f);
            EXPECT_LE(std::abs(node.y - 190.0f), 6.0f);
        }
    }
}

// The inner area ending 5 pixels right of the prediction: the walk to the
// right leaves it before its 48 pixels and the triple is rejected.
TEST_F(QrAlignmentWalk, AWalkThatLeavesTheInnerAreaWithinItsReachRejectsTheTriple)
{
    EXPECT_EQ(Search([](int, int) { return false; }, 195), 0);
}

}  // namespace
