/*
 * Starts the engine at two frame sizes, each in a process of its own, and checks the finder object
 * startup leaves behind: bound to the global image and verify info, aperture 1, centred at half
 * the frame, a line length within TDM_MAX_LINE_LENGTH and an empty quick-decode record. Every edge
 * record is then taken and marked good until the pool returns null, and TdmInit with a new
 * aperture must leave no good lines. Destroying the core at the end of the inner block must null
 * tdm and dvi.
 */
#include <gtest/gtest.h>

#include <memory>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/EngineStartup.h"
#include "QuilmarkCore/QuilmarkCore.h"
#include "engine/datamatrix/ClockTrack.h"
#include "engine/datamatrix/QuickDecodeInfo.h"
#include "engine/datamatrix/TdmFinder.h"
#include "tests/support/OwnProcess.h"
#include "tests/support/TempDir.h"

namespace {

// The engine starts once per process: each start runs in a process of its own.
void StartAndTearDown(unsigned rows, unsigned columns) {
    // Declared outside the block so the directory outlives the core, which is destroyed at the
    // inner closing brace.
    qmtest::TempDir dir;
    {
        std::unique_ptr<QuilmarkCore> core(new QuilmarkCore());
        const int status = core->InitQuilmark(rows, columns);
        ASSERT_TRUE(status == ENGINE_START_OK || status == ENGINE_START_SYMBOLOGIES) << status;

        ASSERT_NE(tdm, nullptr);
        EXPECT_EQ(tdm->image, bmp);
        EXPECT_EQ(tdm->verifyInfo, dvi);
        EXPECT_FLOAT_EQ(tdm->apertureDiam, 1.0f);
        EXPECT_FLOAT_EQ(tdm->centerRow, float(rows / 2));
        EXPECT_FLOAT_EQ(tdm->centerCol, float(columns / 2));
        EXPECT_GT(tdm->maxLineLength, 0);
        EXPECT_LE(tdm->maxLineLength, TDM_MAX_LINE_LENGTH);
        EXPECT_EQ(tdm->track1, &mem1);
        ASSERT_NE(tdm->quickInfo, nullptr);
        EXPECT_EQ(tdm->quickInfo->state, QUICK_DECODE_EMPTY);

        // The edge pool is ready: every record can be taken once.
        for (int i = 0; i < EDGE_POOL_SIZE; ++i) {
            TempEdgeInfo *line = tdm->edgeMgr.GetNextEdge();
            ASSERT_NE(line, nullptr) << i;
            line->state = EDGE_GOOD;
            line->points[EDGE_MAX_POINTS - 1] = MyFloatPoint{1.0f, 2.0f};
        }
        EXPECT_EQ(tdm->edgeMgr.GetNextEdge(), nullptr);
        tdm->TdmInit(bmp, dvi, 2.0f);
        EXPECT_EQ(tdm->edgeMgr.NumGoodLines(), 0);
    }
    EXPECT_EQ(tdm, nullptr);
    EXPECT_EQ(dvi, nullptr);
}

TEST(FinderStartup, SmallFrame) {
    qmtest::inOwnProcess([] { StartAndTearDown(960, 1280); });
}

TEST(FinderStartup, LargeFrame) {
    qmtest::inOwnProcess([] { StartAndTearDown(1536, 2048); });
}

}  // namespace
