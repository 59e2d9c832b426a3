#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/Settings.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/ScanGrading.h"
#include "tests/QuilmarkCore/VerifyFixture.h"

// Linear symbols through the measuring apertures the driver chooses: the
// automatic aperture, the GS1-128 aperture, and what the grades read from the
// scans measured through them. 1.1 mil a pixel (mil factor 570).

namespace {

using qmtest::VerifyTest;

constexpr int kAutomatic = 0x800 | 60;

const ANSI_Accum &accum()
{
    return *qm.primary_accum;
}

// With its quiet zones; a height of 0 is libzint's own.
qmtest::Symbol linear(int symbology, const std::string &data, double height = 40)
{
    qmtest::SymbolSpec spec;
    spec.symbology = symbology;
    spec.data = data;
    if (symbology == BARCODE_GS1_128)
        spec.inputMode = GS1_MODE;
    spec.quietZones = true;
    spec.height = height;
    return qmtest::encodeSymbol(spec);
}

qmtest::Frame drawn(const qmtest::Symbol &symbol, double pixelsPerModule, double blurSigma = 0)
{
    qmtest::FrameSpec spec;
    spec.pixelsPerModule = pixelsPerModule;
    spec.blurSigma = blurSigma;
    return qmtest::renderFrame(symbol, spec);
}

class LinearApertureTest : public VerifyTest {
protected:
    void setAperture(int aperture)
    {
        core->settingsHolder->contextSettings1->SetContextImageAperture(static_cast<int16_t>(aperture));
    }
};

// The automatic aperture: ISO/IEC 15416's table from the measured X, or the
// application's own (GS1-128: 6 mil below an X of 19.4 mil; UPC/EAN: 6 mil
// below a magnification of 150 %) where that is at most 0.8 X. A sharp GS1-128
// "[10]ABC" at 4 pixels (4.4 mil) is measured through ISO's 3 mil (0.68 X),
// like the Code 128 of the same text, and grades 100 % decodability, every
// character on its module counts as the reference decode has it; through
// 6 mil (1.36 X) its edge distances moved by up to 0.21 module. At 8 pixels
// (8.8 mil) 6 mil is 0.68 X and the GS1 aperture holds. A UPC-A takes 6 mil
// from 8 pixels (magnification about 68 %, X 8.8 mil) and ISO's 3 mil at 4 pixels
// (its decodability is the disambiguation's 87 % of a 1 or a 2 at any
// aperture).
TEST_F(LinearApertureTest, ApplicationAperturesHoldUpToEightTenthsOfX)
{
    inEngineProcess([&] {
        const struct {
            int symbology;
            const char *data;
            double pixelsPerModule;
            int aperture;
        } cases[] = {
            {BARCODE_GS1_128, "[10]ABC", 4, 30}, {BARCODE_CODE128, "10ABC", 4, 30},
            {BARCODE_GS1_128, "[10]ABC", 8, 60}, {BARCODE_UPCA, "01234567890", 4, 30},
            {BARCODE_UPCA, "01234567890", 8, 60},
        };
        setAperture(kAutomatic);
        for (const auto &c : cases) {
            verify(drawn(linear(c.symbology, c.data), c.pixelsPerModule), 1);
            ASSERT_EQ(core->Decoded1D(), 1) << c.data << " " << c.pixelsPerModule;
            EXPECT_EQ(qm.aperture, c.aperture) << c.data << " " << c.pixelsPerModule;
            if (c.symbology != BARCODE_UPCA) {
                EXPECT_EQ(accum().average_profile.decodability_percent, 100) << c.data << " " << c.pixelsPerModule;
            }
            EXPECT_EQ(accum().average_profile.scan_grade, 4) << c.data << " " << c.pixelsPerModule;
        }
    });
}

// At 3 pixels (3.3 mil) 6 mil is 1.8 X: through it the grading pass filled
// the narrow elements and read nothing, so the GS1-128 was not decoded at
// all; at 3.5 pixels (3.85 mil, 6 mil 1.56 X) it read, but the wide aperture
// moved its edges so far that its decodability fell to 7 % and it graded F.
// Both read through ISO's 3 mil (0.91 X and 0.78 X) and grade A like the
// Code 128 of the same characters.
TEST_F(LinearApertureTest, GS1128AtSmallModulesReadsLikeItsCode128)
{
    inEngineProcess([&] {
        setAperture(kAutomatic);
        for (double pixelsPerModule : {3.0, 3.5}) {
            verify(drawn(linear(BARCODE_GS1_128, "[01]09501101530003[10]ABC123"), pixelsPerModule), 1);
            ASSERT_EQ(core->Decoded1D(), 1) << pixelsPerModule;
            EXPECT_EQ(std::string(accum().average_profile.decoded_data), "\x81" "0109501101530003" "10ABC123")
                << pixelsPerModule;
            EXPECT_EQ(qm.aperture, 30) << pixelsPerModule;
            EXPECT_EQ(accum().average_profile.scan_grade, 4) << pixelsPerModule;
            verify(drawn(linear(BARCODE_CODE128, "0109501101530003 10ABC123"), pixelsPerModule), 1);
            ASSERT_EQ(core->Decoded1D(), 1) << pixelsPerModule;
            EXPECT_EQ(qm.aperture, 30) << pixelsPerModule;
            EXPECT_EQ(accum().average_profile.scan_grade, 4) << pixelsPerModule;
        }
    });
}

// A camera photograph of a printed label, drawn: print growth, light falling
// to a third across the frame, lens blur, noise and the label turned away
// from the camera.
qmtest::Frame photograph(int symbology, const std::string &data, double pixelsPerModule, double growth, double noise,
                         bool turned)
{
    qmtest::FrameSpec spec;
    spec.pixelsPerModule = pixelsPerModule;
    spec.printGrowth = growth;
    spec.lightRatio = 3;
    spec.blurSigma = 0.3 * pixelsPerModule;
    spec.noiseSigma = noise;
    spec.noiseSeed = 7;
    spec.tiltXDeg = turned ? 15 : 0;
    spec.tiltYDeg = turned ? 20 : 0;
    spec.viewingDistance = 2500;
    return qmtest::renderFrame(linear(symbology, data, 0), spec);
}

struct Outcome {
    int decoded;
    std::string data;
    int aperture;
    int goodScans;
    int tenths;
};

Outcome outcome(QuilmarkCore &core)
{
    return Outcome{core.Decoded1D(), accum().average_profile.decoded_data, qm.aperture, accum().good_decode_count,
                   accum().average_profile.scan_grade_tenths};
}

// The automatic aperture searches with 3 mil, measures X and grades through
// the aperture it chose, sampling every line again for it. The lines sampled
// again kept only the last grading scan's symbol extremes, so the grading
// pass set its threshold for every line from that one scan, where a fixed
// aperture leaves each line the extremes it was given. Under uneven light and
// print gain the narrow spaces of the dim end fall below a threshold taken
// from the bright end: a fixed 3 mil (or 5 mil) read these photographs on
// some scans while the automatic aperture, choosing the same aperture, read
// none. Both now grade alike.
TEST_F(LinearApertureTest, TheAutomaticApertureGradesAsTheFixedApertureItChooses)
{
    inEngineProcess([&] {
        const struct {
            int symbology;
            const char *data;
            double pixelsPerModule;
            double growth;
            double noise;
            bool turned;
            int aperture;
        } cases[] = {
            {BARCODE_CODE128, "Photo 128", 4, 0.1, 4, false, 30},
            {BARCODE_CODE128, "Photo 128", 5, 0.1, 8, false, 30},
            {BARCODE_CODE39, "PHOTO39", 5, 0.1, 4, false, 30},
            {BARCODE_CODE39, "PHOTO39", 6, 0.1, 8, true, 30},
            {BARCODE_C25INTER, "0123456789", 6, 0.1, 4, false, 30},
            {BARCODE_C25INTER, "0123456789", 5, 0.2, 4, false, 30},
            {BARCODE_CODABAR, "A123456B", 6, 0.2, 4, true, 30},
            // X 8.8 mil (0.22 mm): ISO's 5 mil.
            {BARCODE_CODABAR, "A123456B", 8, 0.1, 4, false, 50},
        };
        for (const auto &c : cases) {
            const qmtest::Frame frame = photograph(c.symbology, c.data, c.pixelsPerModule, c.growth, c.noise, c.turned);
            setAperture(kAutomatic);
            verify(frame, 1);
            const Outcome automatic = outcome(*core);
            const std::string name = std::string(c.data) + " " + std::to_string(c.pixelsPerModule);
            ASSERT_EQ(automatic.decoded, 1) << name;
            EXPECT_EQ(automatic.aperture, c.aperture) << name;
            setAperture(automatic.aperture);
            verify(frame, 1);
            const Outcome fixed = outcome(*core);
            EXPECT_EQ(fixed.decoded, 1) << name;
            EXPECT_EQ(automatic.data, fixed.data) << name;
            EXPECT_EQ(automatic.goodScans, fixed.goodScans) << name;
            // A fixed 5 mil also searches through 5 mil, where the automatic
            // aperture searches through 3 mil: its grading scans need not lie
            // on the same lines, and the grades may part by a tenth.
            if (c.aperture == 30) {
                EXPECT_EQ(automatic.tenths, fixed.tenths) << name;
            }
        }
    });
}

// The automatic aperture has no rung below 3 mil: the search starts there and
// ISO/IEC 15416's table gives it for every X below 7.1 mil. At 3 pixels
// (3.3 mil) it is 0.91 X, and a photograph whose narrow spaces print 0.2 X
// narrow keeps them above the grading threshold only through a smaller
// aperture: a fixed 1.6 mil (0.5 X) reads it, the automatic aperture does not.
TEST_F(LinearApertureTest, BelowFourPixelsThePhotographOfAGrownSymbolNeedsLessThanThreeMil)
{
    inEngineProcess([&] {
        const qmtest::Frame frame = photograph(BARCODE_CODE128, "Photo 128", 3, 0.2, 4, false);
        setAperture(16);
        verify(frame, 1);
        ASSERT_EQ(core->Decoded1D(), 1);
        EXPECT_EQ(std::string(accum().average_profile.decoded_data), "Photo 128");
        setAperture(kAutomatic);
        verify(frame, 1);
        EXPECT_EQ(core->Decoded1D(), 0);
    });
}

// Each scan's modulation is its own minimum edge contrast over its symbol
// contrast, both as the report prints them: from the printed ECmin (percent of
// the calibrated range, rounded) the scan's edge contrast lies within half a
// percent of the range, and its MOD within the rounding of that over SC (one
// less where a MOD on a band bound was moved below it). The averages are the
// rounded means of the scans.
TEST_F(LinearApertureTest, ModulationIsEachScansEdgeContrastOverItsSymbolContrast)
{
    inEngineProcess([&] {
        setAperture(kAutomatic);
        const struct {
            int symbology;
            const char *data;
            double pixelsPerModule;
            double blur;
        } cases[] = {
            {BARCODE_CODE128, "Sweep 128 test", 5, 1.5},
            {BARCODE_C25INTER, "0123456789", 4, 2.0},
        };
        for (const auto &c : cases) {
            verify(drawn(linear(c.symbology, c.data), c.pixelsPerModule, c.blur), 1);
            ASSERT_EQ(core->Decoded1D(), 1) << c.data;
            const double range = full_range;
            int scans = 0;
            int modSum = 0;
            int ecminSum = 0;
            for (int i = 0; i < accum().committed_scans; ++i) {
                const ANSI_Profile &p = *accum().profiles[i];
                if (p.decode_grade != 4 || p.sc_raw == 0)
                    continue;
                const double low = (p.ecmin_percent - 0.5) * range / 100;
                const double high = (p.ecmin_percent + 0.5) * range / 100;
                EXPECT_GE(p.mod_value, std::floor(100 * low / p.sc_raw) - 1) << c.data << " scan " << i;
                EXPECT_LE(p.mod_value, std::ceil(100 * high / p.sc_raw)) << c.data << " scan " << i;
                ++scans;
                modSum += p.mod_value;
                ecminSum += p.ecmin_percent;
            }
            ASSERT_GT(scans, 0) << c.data;
            EXPECT_EQ(accum().average_profile.mod_value, (modSum + scans / 2) / scans) << c.data;
            EXPECT_EQ(accum().average_profile.ecmin_percent, (ecminSum + scans / 2) / scans) << c.data;
        }
    });
}

// Codabar as libzint draws it, wide elements twice the narrow ones, at
// 3 pixels a module under a lens blur of 0.35 X: every narrow element reads
// wider and every wide one narrower, and the start character's narrowest
// wide-to-narrow bar ratio falls to about 1.25. A bar is wide when it is
// more than five eighths of the character's widest bar, so such a character
// has two or four wide bars: at any aperture the scans read against the
// character width instead, and graded against the five-eighths thresholds
// their narrow bars pass, their decodability is 0. The same symbol under a
// blur of 0.7 pixel (0.23 X) keeps a ratio of 1.8, reads at five eighths and
// keeps a margin.
TEST_F(LinearApertureTest, CodabarNarrowBarsPastFiveEighthsOfTheWidestReadWithoutDecodability)
{
    inEngineProcess([&] {
        const qmtest::Symbol codabar = linear(BARCODE_CODABAR, "A123456B");
        for (int aperture : {kAutomatic, 20, 30}) {
            setAperture(aperture);
            verify(drawn(codabar, 3, 1.05), 1);
            ASSERT_EQ(core->Decoded1D(), 1) << aperture;
            EXPECT_EQ(std::string(accum().average_profile.decoded_data), "a123456b") << aperture;
            EXPECT_EQ(accum().average_profile.decodability_percent, 0) << aperture;
        }
        setAperture(kAutomatic);
        verify(drawn(codabar, 3, 0.7), 1);
        ASSERT_EQ(core->Decoded1D(), 1);
        EXPECT_EQ(std::string(accum().average_profile.decoded_data), "a123456b");
        EXPECT_GT(accum().average_profile.decodability_percent, 0);
    });
}

}  // namespace
