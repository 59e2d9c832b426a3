#pragma once

// A finder object without an image, for the symbol attributes, the module
// placement and the codeword correction, which need only its sizes.

#include <gtest/gtest.h>

#include "engine/datamatrix/TdmFinder.h"

namespace dmxtest {

class PlacementTest : public ::testing::Test {
protected:
    void SetUp() override { tdm = new TdmFinder(nullptr, nullptr, 1.0f); }
    void TearDown() override {
        delete tdm;
        tdm = nullptr;
    }

    // The whole symbol's size looked up, then the mapping matrix placed.
    void Place(int rows, int cols, int mappingRows, int mappingCols) {
        tdm->rows = rows;
        tdm->cols = cols;
        ASSERT_EQ(tdm->CalcCWinfo(), 1) << rows << " x " << cols;
        tdm->rows = mappingRows;
        tdm->cols = mappingCols;
        tdm->ecc200();
    }
};

}  // namespace dmxtest
