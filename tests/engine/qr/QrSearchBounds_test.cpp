// The QR Code run on frames that hold no symbol but finder-like runs
// everywhere: it ends, reading nothing, once its confirming scans have
// sampled their budget of pixels; a symbol's own run stays far inside both
// of its budgets.

#include <gtest/gtest.h>

#include "engine/qr/QrFinder.h"
#include "engine/qr/QrReportServices.h"
#include "tests/engine/qr/QrRunFixture.h"
#include "tests/support/HostileFrames.h"

namespace {

class QrSearchBounds : public qrtest::QrRun {
protected:
    using qrtest::QrRun::Paint;

    long FramePixels() const { return long(imageWidth) * imageHeight; }

    // The hostile frame of that name as the camera gives it, read through
    // the blurred plane and the automatic image aperture, as qmverify reads.
    void Hostile(const char *name)
    {
        const qmtest::Frame frame = qmtest::hostileFrame(name);
        StartImage(frame.width, frame.height);
        for (int r = 0; r < imageHeight; ++r)
            for (int c = 0; c < imageWidth; ++c)
                camera_rows[r][c] = frame.at(c, r);
        bmp->InitBlurAperture();
        op_settings1.SetDoBlur(1);
        op_settings1.SetImageAperture(0x800 | 60);
        op_settings1.SetQrAperture(50);
    }
};

// Blurred noise on the larger camera's frame and random 8-pixel tiles pass
// the finder's run tests all over the frame: records by the hundred, each
// confirmed by scans down its columns that find little. The run ends at its
// confirming scans' budget, reading nothing and starting no further
// attempt; it overshoots by at most the one record's scans that crossed
// the budget (a few columns of at most the frame's height).
TEST_F(QrSearchBounds, TextureEndsTheRunAtItsConfirmingBudget) {
    for (const char *name : {"large_noise", "tiles"}) {
        SCOPED_TRACE(name);
        Hostile(name);
        EXPECT_EQ(Run(), nullptr);
        const long budget = QR_CONFIRM_FRAMES * FramePixels();
        EXPECT_EQ(qrBudget.confirmBudget, budget);
        EXPECT_GE(qrBudget.confirmSamples, budget);
        EXPECT_LE(qrBudget.confirmSamples, budget + 16L * imageHeight);
        EXPECT_LT(qrBudget.thresholdSamples, qrBudget.thresholdBudget);
        EXPECT_TRUE(qrBudget.Spent());
    }
}

// Symbols of many modules at 4 pixels a module, whose data areas show the
// finder's runs many times over, and a Micro QR symbol: each reads, with
// less than half of either budget spent.
TEST_F(QrSearchBounds, ASymbolsRunSpendsLessThanHalfOfEitherBudget) {
    const struct {
        int symbology, version;
        const char *data;
        double angle;
    } cases[] = {
        {BARCODE_QRCODE, 14, "BOUNDED SEARCH FOURTEEN", 0.0},
        {BARCODE_QRCODE, 14, "BOUNDED SEARCH TURNED", 30.0},
        {BARCODE_MICROQR, 4, "MICRO4", 10.0},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.data);
        qmtest::FrameSpec f;
        f.pixelsPerModule = 4;
        f.angleDeg = k.angle;
        Paint(Encode(k.symbology, -1, k.version, k.data), f);
        ASSERT_NE(Run(), nullptr);
        EXPECT_STREQ(GetQRMessage(), k.data);
        EXPECT_LT(2 * qrBudget.confirmSamples, qrBudget.confirmBudget);
        EXPECT_LT(2 * qrBudget.thresholdSamples, qrBudget.thresholdBudget);
    }
}

}  // namespace
