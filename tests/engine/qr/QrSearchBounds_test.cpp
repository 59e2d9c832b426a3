// The QR Code run on frames that hold no symbol but finder-like runs
// everywhere: it ends, reading nothing, once its confirming scans or its
// decode thresholds have sampled their budget of pixels; a symbol's own run
// stays far inside both of its budgets, and texture around a symbol does
// not keep it from its decode.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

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
// confirmed by scans down its columns that find little, and triples of
// them decoded over the area they span. The run reads nothing, and its
// budgets bound it: the confirming scans overshoot theirs by at most the
// one record's scans that crossed it (a few columns of at most the frame's
// height), the decode thresholds theirs by at most the one attempt that
// crossed it (at most the frame). The noise's run ends at one of them,
// starting no further attempt; the tiles' records seldom show the finder's
// pattern down neighbouring columns, and the few confirmed may leave both
// passes to end at their last decode attempt first.
TEST_F(QrSearchBounds, TextureEndsTheRunAtItsBudgets) {
    const struct {
        const char *name;
        bool endsAtABudget;
    } cases[] = {{"large_noise", true}, {"tiles", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Hostile(c.name);
        EXPECT_EQ(Run(), nullptr);
        EXPECT_EQ(qrBudget.confirmBudget, QR_CONFIRM_FRAMES * FramePixels());
        EXPECT_EQ(qrBudget.thresholdBudget, QR_THRESHOLD_FRAMES * FramePixels());
        if (c.endsAtABudget) {
            EXPECT_TRUE(qrBudget.Spent());
        }
        EXPECT_LE(qrBudget.confirmSamples, qrBudget.confirmBudget + 16L * imageHeight);
        EXPECT_LE(qrBudget.thresholdSamples, qrBudget.thresholdBudget + FramePixels());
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

// A symbol in the middle of the larger camera's frame with blurred noise
// all around it, from 300 pixels beyond its modules on: the noise's records
// lie above and beside the symbol's finders in the table, and its triples
// took the search's every decode attempt. The symbol reads as it reads
// alone, at the fixed and at the automatic image aperture.
TEST_F(QrSearchBounds, ASymbolAmidTextureReadsAsAlone) {
    const struct {
        int version;
        const char *data;
    } cases[] = {{-1, "HELLO QR 2026"}, {10, "TEXTURE 10"}};
    const qmtest::Frame texture = qmtest::hostileFrame("large_noise");
    for (const auto &k : cases)
        for (const int aperture : {50, 0x800 | 60}) {
            SCOPED_TRACE(testing::Message() << k.data << " at aperture " << aperture);
            const qmtest::Symbol symbol = Encode(BARCODE_QRCODE, -1, k.version, k.data);
            StartImage(texture.width, texture.height);
            qmtest::FrameSpec f;
            f.pixelsPerModule = 6;
            f.blurSigma = 0.5;
            f.noiseSigma = 1;
            f.noiseSeed = 2;
            Paint(symbol, f);
            // The symbol's modules, without their quiet zone, centred.
            const int modules = 17 + 4 * std::max(k.version, 1);
            const int reach = 3 * modules + 300;
            for (int r = 0; r < imageHeight; ++r)
                for (int c = 0; c < imageWidth; ++c)
                    if (std::abs(r - imageHeight / 2) >= reach || std::abs(c - imageWidth / 2) >= reach)
                        camera_rows[r][c] = texture.at(c, r);
            op_settings1.SetDoBlur(1);
            op_settings1.SetImageAperture(int16_t(aperture));
            op_settings1.SetQrAperture(-1);
            ASSERT_NE(Run(), nullptr);
            EXPECT_STREQ(GetQRMessage(), k.data);
        }
}

}  // namespace
