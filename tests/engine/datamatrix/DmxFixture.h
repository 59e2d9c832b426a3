#pragma once

// The engine state the Data Matrix finder and thresholds work on, for a small
// frame: memory bank, built-in settings, the image object with its planes,
// the two-dimensional record, nothing decoded. Each test runs in a fresh
// temporary working directory; everything is released at the end.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/MemoryBank.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/Settings.h"
#include "QuilmarkCore/VerificationEntry.h"
#include "engine/aztec/AztecDriver.h"
#include "engine/datamatrix/DmxAccessors.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/datamatrix/TdmFinder.h"
#include "engine/device/CameraCalibration.h"
#include "engine/device/CameraType.h"
#include "engine/linear/ApertureBlur.h"
#include "engine/qr/QrDriver.h"
#include "tests/support/TempDir.h"

namespace dmxtest {

class DmxTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(AllocMemoryBank(), 1);
        op_settings1 = BuiltInSettings();
        currentSystemSetup = &op_settings1;
        d_decoded = nullptr;
        q_decoded = nullptr;
        az_decoded = nullptr;
        typeOfRemote = 0;
        currentDecodeMode = 0;
        in_calibrate_mode = 0;
        abort_verification = 0;
        qm.aperture = 0;
    }

    void TearDown() override {
        delete tdm;
        tdm = nullptr;
        delete dvi;
        dvi = nullptr;
        // The reports read the record a run reported: it went with dvi.
        set_dmx_verinfo(nullptr);
        delete bmp;
        bmp = nullptr;
        CleanUpMemoryBank();
        input_image = dest_image = nullptr;
        d_decoded = nullptr;
    }

    // The image object of width x height with all planes, and the record.
    void StartImage(int width, int height) {
        // A test that starts a second image lets the first go.
        set_dmx_verinfo(nullptr);
        delete dvi;
        delete bmp;
        imageWidth = width;
        imageHeight = height;
        bmp = new Bitmapfile(width, height);
        ASSERT_EQ(bmp->GetStatus(), 1);
        ASSERT_EQ(bmp->AllocSecondImage(), 1);
        ASSERT_EQ(bmp->AllocSpecularImage(), 1);
        ASSERT_EQ(bmp->AllocBlackWhiteImg(), 1);
        ASSERT_EQ(bmp->AllocTmpImgArray(), 1);
        dvi = new DmxVerifyInfo();
    }

    // Every pixel of the camera plane from grey(row, column).
    template <typename F>
    void Paint(F grey) {
        for (int r = 0; r < imageHeight; ++r)
            for (int c = 0; c < imageWidth; ++c) camera_rows[r][c] = static_cast<uint8_t>(grey(r, c));
    }

    // The inner area with the image's own bounds, as a search region.
    void SetArea(int top, int bottom, int left, int right) {
        bmp->areaTop = top;
        bmp->areaBottom = bottom;
        bmp->areaLeft = left;
        bmp->areaRight = right;
    }

    qmtest::TempDir dir;
};

// Any non-null decode result.
inline char *decoded_text() {
    static char text[] = "decoded";
    return text;
}

}  // namespace dmxtest
