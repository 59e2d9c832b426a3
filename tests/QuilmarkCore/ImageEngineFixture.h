#pragma once

// The image side of the engine as the start-up leaves it, for a small frame:
// memory bank, built-in settings, image size, the image object with all its
// planes. Each test runs in a fresh temporary working directory.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/MemoryBank.h"
#include "QuilmarkCore/Settings.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/linear/ApertureBlur.h"
#include "tests/support/TempDir.h"

namespace qmtest {

class ImageEngineTest : public ::testing::Test {
protected:
    void StartEngine(int width, int height) {
        ASSERT_EQ(AllocMemoryBank(), 1);
        op_settings1 = BuiltInSettings();
        currentSystemSetup = &op_settings1;
        selectedLights = 0;
        d_decoded = nullptr;
        imageWidth = width;
        imageHeight = height;
        bmp = new Bitmapfile(width, height);
        ASSERT_EQ(bmp->GetStatus(), 1);
        ASSERT_EQ(bmp->AllocSecondImage(), 1);
        ASSERT_EQ(bmp->AllocSpecularImage(), 1);
        ASSERT_EQ(bmp->AllocBlackWhiteImg(), 1);
        ASSERT_EQ(bmp->AllocTmpImgArray(), 1);
    }

    void TearDown() override {
        delete bmp;
        bmp = nullptr;
        CleanUpMemoryBank();
        input_image = dest_image = nullptr;
    }

    // A frame of width x height grey bytes, row-major.
    static std::vector<uint8_t> Frame(int width, int height, uint8_t (*grey)(int row, int column)) {
        std::vector<uint8_t> f(static_cast<size_t>(width) * height);
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < width; ++c) f[static_cast<size_t>(r) * width + c] = grey(r, c);
        return f;
    }

    void HandOver(const std::vector<uint8_t> &frame) {
        ASSERT_EQ(bmp->CopyCameraFrame(frame.data(), unsigned(imageHeight), unsigned(imageWidth)), 1);
    }

    TempDir dir;
};

}  // namespace qmtest
