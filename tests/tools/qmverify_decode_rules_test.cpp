// qmverify with every decoder on, on frames that once read as data their
// symbol does not hold: damaged Codabar and MSI, a blotted PostNet read as
// MSI, blurred EAN-13 and UPC-E symbols whose characters slip into others,
// print beside a UPC-E where an add-on would be, a five-digit add-on with
// modules cut out, two DataBar symbols over each other, a GS1-128 whose
// first characters pass as a symbol of their own, and Codabar digits
// blurred into characters of three wide bars. Each frame reads its own data
// or nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/RenderCommand.h"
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

// A frame described as qmrender's options.
qmtest::Frame Drawn(const std::vector<std::string> &options)
{
    return qmtest::renderCommand(qmtest::parseRenderCommand(options));
}

// The UPC-E 0843202 (check digit 7) turned 2.48 degrees and smeared along
// 19.7 degrees by the given number of pixels, at 2.57 pixels a module.
qmtest::Frame UpcESmeared(const std::string &pixels)
{
    return Drawn({"-b", "37", "-d", "0843202", "--quiet", "--ppm", "2.57", "--centre", "653.35,466.12", "--angle",
                  "-2.48", "--dark", "10", "--light", "193", "--noise", "3.48", "--seed", "30031", "--motion",
                  pixels + ",19.7"});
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

// The PostNet 123456789 at 4 pixels a module with six light rectangles
// (x, y, width, height) over its bars.
qmtest::Frame PostNetWithBlots()
{
    qmtest::Frame f = Drawn({"-b", "40", "-d", "123456789", "--quiet", "--ppm", "4"});
    const int blots[6][4] = {{630, 457, 15, 10}, {494, 475, 50, 6}, {727, 477, 12, 10},
                             {475, 491, 38, 10}, {534, 491, 40, 8}, {787, 491, 71, 5}};
    for (const auto &b : blots)
        for (int y = b[1]; y < b[1] + b[3]; ++y)
            std::fill_n(f.pixels.begin() + y * f.width + b[0], b[2], uint8_t{230});
    return f;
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
        // Across the lower halves of its bars, where the blots leave the
        // last bar short, a PostNet is a run of even bars and spaces that
        // reads as MSI 000000: every bit a narrow bar and a space no
        // narrower, the check 0. Its bars and spaces are of one width and
        // its stop's space no wider than the bar before it: no MSI, and
        // PostNet is off.
        RuleCase{"PostNetWithBlotsIsNoMsi", PostNetWithBlots, {}, false},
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
        // Turned over, tilted and smeared: the scans miss the stop end, and
        // Start C, FNC1 and the 01 that follows pass the check on their own
        // when the 79 after them reads as a stop.
        RuleCase{"Gs1128WhoseFirstCharactersLookLikeASymbol",
                 [] {
                     return Drawn({"-b", "16", "-d", "[01]79238999148414[17]290213[3103]150004", "--quiet", "--ppm",
                                   "3.54", "--centre", "663.92,498.8", "--angle", "176.7", "--tilt", "-0.79,-13.45",
                                   "--dark", "33", "--light", "172", "--noise", "3.55", "--seed", "68659",
                                   "--gradient", "3,256.67", "--motion", "2.16,32.65"});
                 },
                 {"\\x810179238999148414172902133103150004"},
                 false},
        // Two pixels a module, turned -7 degrees and blurred: on one line
        // after another the last "3" reads as "7" and the check character 66
        // as 31, the check that "7" asks, "...10ABC127"; the bars of both
        // total what their own characters' do.
        RuleCase{"Gs1128WhoseTwoMisreadCharactersMeetTheCheck",
                 [] {
                     return Drawn({"-b", "16", "-d", "[01]09501101530003[10]ABC123", "--quiet", "--ppm", "2",
                                   "--centre", "574.17,386.54", "--angle", "-7", "--noise", "3", "--seed", "531",
                                   "--blur", "0.7"});
                 },
                 {"\\x81010950110153000310ABC123"},
                 false},
        // 2.25 pixels a module, blurred: on the lower lines across it the
        // first "C" reads as '"' and the last "S" as "&", misreads that
        // meet the check character, '"TMURFS55I67&B', while the upper lines
        // read the symbol; each misread edge distance lies within a twentieth
        // of a module of the middle, where the bars fit the characters drawn.
        RuleCase{"Code128WhoseTwoNearTiedMisreadsMeetTheCheck",
                 [] {
                     return Drawn({"-b", "20", "-d", "CTMURFS55I67SB", "--quiet", "--ppm", "2.25", "--angle", "0.4",
                                   "--blur", "0.8", "--noise", "4", "--seed", "207"});
                 },
                 {"CTMURFS55I67SB"},
                 false},
        // Blurred at a low wide-to-narrow ratio: a digit's narrow bars pass
        // for wide while its wide space stands as wide as they are, and 5
        // and 4 read as ":" and "+".
        RuleCase{"CodabarDigitsReadAsThreeWideBars",
                 [] {
                     return Drawn({"-b", "18", "-d", "D-5/441C", "--quiet", "--ppm", "3.09", "--centre",
                                   "634.35,497.64", "--angle", "2.18", "--tilt", "-2.16,-18.76", "--dark", "50",
                                   "--light", "213", "--noise", "0.82", "--seed", "8115", "--blur", "1.03"});
                 },
                 {"d-5/441c"},
                 false},
        RuleCase{"CodabarDigitsReadAsThreeWideBarsAmongText",
                 [] {
                     return Drawn({"-b", "18", "-d", "D/2093:-0+.C", "--quiet", "--ppm", "3.23", "--centre",
                                   "676.51,480.08", "--angle", "1.95", "--add", "--text",
                                   "12/2026 Pack 2025-11-30|500g Code Keep www.brenwix.example|IIII Code IIII only Lot",
                                   "--growth", "0.33", "--ppm", "2.06", "--centre", "237.29,347.9", "--angle",
                                   "312.53", "--add", "--text",
                                   "Made Batch water dry of|LOT --- Best in|Made lll the Pack Rx|Sterile|Invoice === "
                                   "Batch and weight",
                                   "--ppm", "2.04", "--centre", "1141.83,660.07", "--angle", "244.17", "--dark", "54",
                                   "--light", "171", "--noise", "0.58", "--seed", "38298", "--blur", "1.13"});
                 },
                 {"d/2093:-0+.c"},
                 false},
        // About 2.2 pixels a module and blurred: on every line the blur moves
        // an edge distance of two or three digits across the middle between
        // two module counts, alike, and the digits so misread meet the parity
        // pattern and the check digit: the UPC-E 0427699 read 04276225 and
        // 0891910 read 02212104, the EAN-13 8114059377074 read
        // 7114012377074. The digits drawn lie as near on the other side.
        RuleCase{"UpcEBlurredAtTwoPixels",
                 [] {
                     return Drawn({"-b", "37", "-d", "0427699", "--quiet", "--ppm", "2.2", "--blur", "0.9",
                                   "--noise", "3", "--seed", "5"});
                 },
                 {"04276999"},
                 false},
        RuleCase{"UpcEBlurredAtTwoPixelsTurned",
                 [] {
                     return Drawn({"-b", "37", "-d", "0891910", "--quiet", "--ppm", "2.17", "--angle", "-3.96",
                                   "--blur", "1.24", "--noise", "3", "--seed", "56939"});
                 },
                 {"08919100"},
                 false},
        RuleCase{"Ean13BlurredAtTwoPixels",
                 [] {
                     return Drawn({"-b", "13", "-d", "811405937707", "--quiet", "--ppm", "2.21", "--angle", "0.54",
                                   "--blur", "1.12", "--noise", "3", "--seed", "82469"});
                 },
                 {"8114059377074"},
                 false},
        // Smeared over 1.17 modules the UPC-E still reads its own digits.
        RuleCase{"UpcESmearedOverAModule", [] { return UpcESmeared("3.0"); }, {"08432027"}, true},
        // Smeared over 1.43 modules, one grading scan of ten reads 08441025
        // and no other scan reads anything: a UPC/EAN read on one scan alone
        // is no decode.
        RuleCase{"UpcESmearedReadOnOneScanOfTen", [] { return UpcESmeared("3.68"); }, {"08432027"}, false},
        // Both decode on their own lines: the one verified is the one whose
        // items the decoder kept, with its data.
        RuleCase{"DataBarOverlappedByExpanded", DataBarOverlappedByExpanded,
                 {"01988987654321063103001750", "0109501101530003"}, true}),
    [](const ::testing::TestParamInfo<RuleCase> &info) { return std::string(info.param.name); });

// Smeared over 1.36 modules or more, the even-parity 3 of 0843202 loses a
// module of its wide space to the bar beside it and reads as an odd-parity
// 4, and on some scans the last 2 reads as an even-parity 1: 08441025 has a
// valid parity pattern and check digit, and at 1.5 modules nine scans of ten
// read it. Nothing in the character, parity or check rules tells it from a
// printed 08441025, and from 1.5 modules more than one scan agrees on it;
// what the verifier owes its user is the grade: the decodability left is a
// few percent and the symbol fails.
// A UPC-A and its five-digit add-on blurred at 2.15 pixels a module, its
// grey range low: the add-on's bars and spaces of one and two modules,
// between its quiet zones, read against their character widths as the
// Codabar "b.d". Three characters are too few for a Codabar that only blur
// lets read.
TEST(DecodeRulesBlurred, AUpcAddOnIsNoCodabar)
{
    qmtest::TempDir dir;
    const qmtest::Line l =
        qmtest::verify_frame(Drawn({"-b", "34", "-d", "19652100355+33751", "--quiet", "--ppm", "2.149", "--angle",
                                    "-2.03", "--blur", "1.259", "--noise", "2.90", "--dark", "12", "--light", "157",
                                    "--seed", "22876"}),
                             kAllDecoders + " --set ImageAperture=2108", dir);
    if (l.decoded == 1) {
        EXPECT_TRUE(l.data == "196521003559" || l.data == "196521003559+33751") << l.data;
    }
}

TEST(DecodeRulesLimit, AUpcESmearedPastItsCharactersFailsItsGrade)
{
    for (const char *pixels : {"3.5", "3.68", "3.9"}) {
        qmtest::TempDir dir;
        const qmtest::Line l = qmtest::verify_frame(UpcESmeared(pixels), kAllDecoders, dir);
        if (l.decoded == 1) {
            EXPECT_EQ(l.grade, 'F') << pixels << " " << l.data;
            EXPECT_LT(l.value, 0.5) << pixels;
        }
    }
}

// About 2.1 to 2.3 pixels a module, blurred, verified with the aperture
// taken from X: on every line the blur draws the wide edge distances and bar
// totals of the characters in and the narrow ones out. The bars of a 7 or 8
// lie near the bound between it and the 1 or 2 of its table entry, near
// enough on several that the other digits would meet the check digit as
// well; against the line's other characters they lie far from it, and the
// UPC-A and EAN-13 read their own data. The UPC-E and EAN-13 that read other
// digits before still read their own or nothing: the EAN-13's 5 reads as a
// 1, a five-module distance measured 4.1 modules, which against the line's
// other distances lies near the bound.
TEST(DecodeRulesBlurred, RetailSymbolsJudgedAgainstTheirLines)
{
    struct Case {
        const char *name;
        std::vector<std::string> options;
        const char *data;
        bool mustRead;
    };
    const Case cases[] = {
        {"upca",
         {"-b", "34", "-d", "28967458676", "--quiet", "--ppm", "2.28", "--angle", "9.03", "--blur", "0.99", "--noise",
          "3.08", "--dark", "17", "--light", "182", "--seed", "28432"},
         "289674586762", true},
        {"ean13",
         {"-b", "13", "-d", "629862827777", "--quiet", "--ppm", "2.088", "--angle", "6.54", "--blur", "0.742",
          "--noise", "2.99", "--dark", "18", "--light", "156", "--seed", "66823"},
         "6298628277773", true},
        {"upce misread",
         {"-b", "37", "-d", "0427699", "--quiet", "--ppm", "2.2", "--blur", "0.9", "--noise", "3", "--seed", "5"},
         "04276999", false},
        {"upce misread turned",
         {"-b", "37", "-d", "0891910", "--quiet", "--ppm", "2.17", "--angle", "-3.96", "--blur", "1.24", "--noise", "3",
          "--seed", "56939"},
         "08919100", false},
        {"ean13 misread",
         {"-b", "13", "-d", "811405937707", "--quiet", "--ppm", "2.21", "--angle", "0.54", "--blur", "1.12", "--noise",
          "3", "--seed", "82469"},
         "8114059377074", false},
    };
    for (const Case &c : cases) {
        qmtest::TempDir dir;
        const qmtest::Line l = qmtest::verify_frame(Drawn(c.options), kAllDecoders + " --set ImageAperture=2108", dir);
        if (c.mustRead) {
            EXPECT_EQ(l.decoded, 1) << c.name;
        }
        if (l.decoded == 1) {
            EXPECT_EQ(l.data, c.data) << c.name;
        }
    }
}

}  // namespace
