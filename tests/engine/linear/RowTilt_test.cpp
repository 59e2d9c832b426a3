/*
 * Checks InitParams, which prepares a region of the image for the finder. On its first call it
 * makes the global dvi and tdm objects, and on later calls it re-arms them. It also sets the
 * search area on bmp, using an aperture diameter taken from qm.aperture, and returns a threshold
 * midway between the region's darkest and lightest grey. SetUp builds a 640 x 480 image with a
 * dark bar across a light ground. TearDown deletes what InitParams made and nulls the globals, so
 * the next test starts with none.
 */
#include "engine/linear/RowTilt.h"

#include <gtest/gtest.h>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/CalibrationMeasures.h"
#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/MemoryBank.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/Settings.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/datamatrix/TdmFinder.h"
#include "engine/linear/ApertureBlur.h"
#include "tests/support/TempDir.h"

namespace {

class InitParamsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(AllocMemoryBank(), 1);
        op_settings1 = BuiltInSettings();
        currentSystemSetup = &op_settings1;
        d_decoded = nullptr;
        imageWidth = 640;
        imageHeight = 480;
        bmp = new Bitmapfile(640, 480);
        ASSERT_EQ(bmp->GetStatus(), 1);
        ASSERT_EQ(bmp->AllocSecondImage(), 1);
        // Light ground with a dark bar across the middle.
        for (int r = 0; r < 480; ++r)
            for (int c = 0; c < 640; ++c) camera_rows[r][c] = (r >= 230 && r < 250) ? 30 : 210;
        qm.aperture = 100;  // 10 mil: 5.68 pixels
    }

    void TearDown() override {
        // InitParams allocates these objects; nulling the pointers lets the next test's first call
        // make them afresh.
        delete tdm;
        tdm = nullptr;
        delete dvi;
        dvi = nullptr;
        delete bmp;
        bmp = nullptr;
        CleanUpMemoryBank();
        input_image = dest_image = nullptr;
        qm.aperture = 0;
    }

    qmtest::TempDir dir;
};

TEST_F(InitParamsTest, MakesTheFinderObjectsAndThresholdsTheRegion) {
    ASSERT_EQ(dvi, nullptr);
    ASSERT_EQ(tdm, nullptr);
    // The region's extremes are 30 and 210, so the returned threshold is 120.
    EXPECT_EQ(InitParams(200, 280, 100, 500), (210 + 30) / 2);
    ASSERT_NE(dvi, nullptr);
    ASSERT_NE(tdm, nullptr);
    const double d = 100 * 52.0 / 915.0;
    EXPECT_FLOAT_EQ(aptdiam, float(d));
    EXPECT_FLOAT_EQ(tdm->apertureDiam, float(d));
    EXPECT_FLOAT_EQ(tdm->slineOffset, 7.5f * float(d));
    EXPECT_EQ(bmp->areaTop, 200);
    EXPECT_EQ(bmp->areaBottom, 280);
    EXPECT_EQ(bmp->areaLeft, 100);
    EXPECT_EQ(bmp->areaRight, 500);
    EXPECT_FLOAT_EQ(tdm->centerRow, 240.0f);
    EXPECT_FLOAT_EQ(tdm->centerCol, 300.0f);
    EXPECT_EQ(bmp->GetThresh(), 120u);
    EXPECT_EQ(gtmin, 30u);
    EXPECT_EQ(gtmax, 210u);
}

TEST_F(InitParamsTest, RegionAtTheImageEdgeKeepsAnApertureInside) {
    const double d = 100 * 52.0 / 915.0;
    // The rows 0..480 and columns -3..700 are pulled in to one aperture diameter from each edge: 5
    // at the top and left, 474 at the bottom and 634 at the right.
    InitParams(0, 480, -3, 700);
    EXPECT_EQ(bmp->areaTop, int(d));
    EXPECT_EQ(bmp->areaLeft, int(d));
    EXPECT_EQ(bmp->areaBottom, int(480 - d));
    EXPECT_EQ(bmp->areaRight, int(640 - d));
    EXPECT_FLOAT_EQ(tdm->centerRow, float((int(d) + int(480 - d)) / 2));
    EXPECT_FLOAT_EQ(tdm->centerCol, float((int(d) + int(640 - d)) / 2));
}

TEST_F(InitParamsTest, ReArmsTheObjectsItFinds) {
    InitParams(200, 280, 100, 500);
    DmxVerifyInfo *record = dvi;
    TdmFinder *finder = tdm;
    TempEdgeInfo *line = tdm->edgeMgr.GetNextEdge();
    line->state = EDGE_GOOD;
    record->noFailedCandidate = 0;
    qm.aperture = 200;
    // This second call keeps the same objects but sets noFailedCandidate back to 1, drops the good
    // lines and takes the new aperture.
    InitParams(10, 470, 10, 630);
    EXPECT_EQ(dvi, record);
    EXPECT_EQ(tdm, finder);
    EXPECT_EQ(record->noFailedCandidate, 1);
    EXPECT_EQ(tdm->edgeMgr.NumGoodLines(), 0);
    EXPECT_FLOAT_EQ(tdm->apertureDiam, float(200 * 52.0 / 915.0));
}

TEST_F(InitParamsTest, WithoutAnImageNothingIsMade) {
    delete bmp;
    bmp = nullptr;
    // Without an image the call returns 0 and leaves tdm unmade.
    EXPECT_EQ(InitParams(0, 480, 0, 640), 0);
    EXPECT_EQ(tdm, nullptr);
}

}  // namespace
