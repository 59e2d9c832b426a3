// qmverify with every decoder on, on frames that once read as data their
// symbol does not hold: damaged Codabar and MSI, a blurred EAN-13 whose
// characters slip into others of the other parity, print beside a UPC-E
// where an add-on would be, a five-digit add-on with modules cut out, and two
// DataBar symbols over each other. Each frame reads its own data or nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"
#include "tests/support/TempDir.h"
#include "tests/tools/ToolRun.h"

namespace {

const std::string kAllDecoders = "--set RssEnabled=2 --set UpcSupp=1 --set EnablePharma=1 --set MsiEnable=3 "
                                 "--set DmxEnabled=1 --set QrEnabled=1";

qmtest::Symbol Encode(int symbology, const std::string &data, int option2 = 0, bool quietZones = true)
{
    qmtest::SymbolSpec spec;
    spec.symbology = symbology;
    spec.data = data;
    spec.option2 = option2;
    spec.quietZones = quietZones;
    return qmtest::encodeSymbol(spec);
}

qmtest::FrameSpec Look(double pixels, double blur = 0, double noise = 0, uint32_t seed = 1)
{
    qmtest::FrameSpec f;
    f.pixelsPerModule = pixels;
    f.blurSigma = blur;
    f.noiseSigma = noise;
    f.noiseSeed = seed;
    return f;
}

// A fraction of the dark modules erased, chosen by the seed.
qmtest::FrameSpec Erased(double pixels, uint32_t seed)
{
    qmtest::FrameSpec f = Look(pixels);
    f.damage.eraseFraction = 0.03;
    f.damage.seed = seed;
    return f;
}

// Modules of a single-row symbol turned over: a bar module erased, a space
// module printed.
qmtest::FrameSpec Flipped(const qmtest::Symbol &symbol, double pixels, const std::vector<int> &columns)
{
    qmtest::FrameSpec f = Look(pixels);
    for (int column : columns) {
        const qmtest::ModuleRef m{0, column, 0};
        (symbol.module(0, column).dark ? f.damage.erase : f.damage.blacken).push_back(m);
    }
    return f;
}

struct RuleCase {
    const char *name;
    std::function<qmtest::Frame()> draw;
    // What the frame may read; the first is its symbol's data.
    std::vector<std::string> data;
    bool mustRead;
};

void PrintTo(const RuleCase &c, std::ostream *os)
{
    *os << c.name;
}

class DecodeRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(DecodeRules, TheFrameReadsItsOwnDataOrNothing)
{
    const RuleCase &c = GetParam();
    qmtest::TempDir dir;
    const qmtest::Line l = qmtest::verify_frame(c.draw(), kAllDecoders, dir);
    if (c.mustRead) {
        EXPECT_EQ(l.decoded, 1);
    }
    if (l.decoded == 1) {
        EXPECT_NE(std::find(c.data.begin(), c.data.end(), l.data), c.data.end()) << l.data;
    }
}

qmtest::Frame Ean13Blurred(double pixels, double blur, uint32_t seed)
{
    return qmtest::renderFrame(Encode(BARCODE_EANX, "501234567890"), Look(pixels, blur, 2, seed));
}

// A DataBar with a DataBar Expanded drawn over its right end.
qmtest::Frame DataBarOverlappedByExpanded()
{
    qmtest::SymbolSpec omni;
    omni.symbology = BARCODE_DBAR_OMN;
    omni.data = "0950110153000";
    omni.quietZones = true;
    omni.height = 33;
    qmtest::SymbolSpec expanded;
    expanded.symbology = BARCODE_DBAR_EXP;
    expanded.data = "[01]98898765432106[3103]001750";
    expanded.inputMode = GS1_MODE;
    return qmtest::renderFrame(
        qmtest::joinSideBySide(qmtest::encodeSymbol(omni), qmtest::encodeSymbol(expanded), 0, 10), Look(3));
}

const qmtest::Symbol &UpcAWithFiveDigitAddOn()
{
    static const qmtest::Symbol symbol = Encode(BARCODE_UPCA, "01234567890+12345");
    return symbol;
}

INSTANTIATE_TEST_SUITE_P(
    Frames, DecodeRules,
    ::testing::Values(
        // The "+" with a module erased reads as the letter B.
        RuleCase{"CodabarLetterInsideTheData",
                 [] { return qmtest::renderFrame(Encode(BARCODE_CODABAR, "A80125178+B"), Erased(3, 15)); },
                 {"a80125178+b"},
                 false},
        // 1234 with its check 4: the digit next to the check digit doubles.
        RuleCase{"MsiOfFourDigitsAndItsCheck",
                 [] { return qmtest::renderFrame(Encode(BARCODE_MSI_PLESSEY, "1234", 1), Look(4)); },
                 {"12344"},
                 true},
        // A bar erased reads 02344.
        RuleCase{"MsiWithABarErased",
                 [] { return qmtest::renderFrame(Encode(BARCODE_MSI_PLESSEY, "1234", 1), Erased(4, 5)); },
                 {"12344"},
                 false},
        // So blurred that a digit of the left half reads as one of the other
        // parity, and a second substitution keeps the check digit.
        RuleCase{"Ean13BlurredAtFourPixels", [] { return Ean13Blurred(4, 2.2, 1); }, {"5012345678900"}, false},
        RuleCase{"Ean13BlurredAtThreePixels", [] { return Ean13Blurred(3, 1.8, 1); }, {"5012345678900"}, false},
        RuleCase{"Ean13BlurredAtThreePixelsOtherNoise", [] { return Ean13Blurred(3, 1.8, 2); }, {"5012345678900"},
                 false},
        // Interleaved 2 of 5 where an add-on would stand: its start pattern
        // is no add-on guard.
        RuleCase{"UpcEBesideInterleaved2of5",
                 [] {
                     const qmtest::Symbol itf = Encode(BARCODE_C25INTER, "12345678", 0, false);
                     return qmtest::renderFrame(qmtest::joinSideBySide(Encode(BARCODE_UPCE, "0496340"), itf, 0),
                                                Look(4));
                 },
                 {"04963406"},
                 true},
        // Three modules of the add-on turned over: its first two characters
        // are no two-digit add-on.
        RuleCase{"UpcAFiveDigitAddOnCut",
                 [] {
                     const qmtest::Symbol &s = UpcAWithFiveDigitAddOn();
                     return qmtest::renderFrame(s, Flipped(s, 4, {121, 130, 135}));
                 },
                 {"012345678905", "012345678905+12345"},
                 true},
        RuleCase{"UpcAFiveDigitAddOnCutElsewhere",
                 [] {
                     const qmtest::Symbol &s = UpcAWithFiveDigitAddOn();
                     return qmtest::renderFrame(s, Flipped(s, 4, {118, 109, 145}));
                 },
                 {"012345678905", "012345678905+12345"},
                 true},
        // Both decode on their own lines: the one verified is the one whose
        // items the decoder kept, with its data.
        RuleCase{"DataBarOverlappedByExpanded", DataBarOverlappedByExpanded,
                 {"01988987654321063103001750", "0109501101530003"}, true}),
    [](const ::testing::TestParamInfo<RuleCase> &info) { return std::string(info.param.name); });

}  // namespace
