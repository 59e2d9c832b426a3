// qmverify on camera frames of Interleaved 2 of 5, Codabar, Code 93, MSI and
// Pharmacode: the code and data each symbol decodes to at module sizes from 2
// to 8 pixels, at 0 and 180 degrees, with blur and noise; and with all five
// decoders on, no other symbol and no noise or stripes decode as one of them.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "tests/support/Pgm.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"
#include "tests/support/TempDir.h"
#include "tests/tools/ToolRun.h"

namespace {

using qmtest::Line;
using qmtest::ToolRun;
using qmtest::parse;
using qmtest::printed;
using qmtest::run_tool;

constexpr int kItf = 7;
constexpr int kCodabar = 8;
constexpr int kCode93 = 9;
constexpr int kPharmacode = 10;
constexpr int kMsi = 11;

// Both decoders that the built-in settings leave off.
const std::string kAllOn = "--set EnablePharma=1 --set MsiEnable=1";

struct View {
    double pixelsPerModule;
    double angle;
    double blur;
    double noise;
};

// Clean frames from 3 pixels a module must grade A or B.
bool clean(const View &v)
{
    return v.blur == 0 && v.noise == 0 && v.pixelsPerModule >= 3;
}

qmtest::Symbol Encode(int symbology, const std::string &data, int option2 = 0)
{
    qmtest::SymbolSpec spec;
    spec.symbology = symbology;
    spec.data = data;
    spec.option2 = option2;
    spec.quietZones = true;
    spec.height = 40;
    return qmtest::encodeSymbol(spec);
}

qmtest::Frame Render(const qmtest::Symbol &symbol, const View &v)
{
    qmtest::FrameSpec frame;
    frame.pixelsPerModule = v.pixelsPerModule;
    frame.angleDeg = v.angle;
    frame.blurSigma = v.blur;
    frame.noiseSigma = v.noise;
    return qmtest::renderFrame(symbol, frame);
}

struct SymbolCase {
    const char *name;
    int symbology;
    std::string data;
    int option2;
    std::string options;
    int code;
    // The text at 0 degrees and, when it differs, at 180 degrees.
    std::string expected;
    std::string turned;
    std::vector<View> views;
};

// One frame of a symbol.
struct DecodeCase {
    SymbolCase symbol;
    View view;
};

class TwoWidthFrames : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(TwoWidthFrames, DecodeToWhatZintEncoded)
{
    const SymbolCase &c = GetParam().symbol;
    const View &v = GetParam().view;
    qmtest::TempDir dir;
    const Line l = qmtest::verify_frame(Render(Encode(c.symbology, c.data, c.option2), v), c.options, dir);
    EXPECT_EQ(l.decoded, 1);
    EXPECT_EQ(l.code, c.code);
    EXPECT_EQ(l.data, printed(v.angle == 180 && !c.turned.empty() ? c.turned : c.expected));
    if (clean(v)) {
        EXPECT_TRUE(l.grade == 'A' || l.grade == 'B') << l.grade;
    }
}

// Clean at 2, 4 (turned) and 8 pixels, blurred and noisy at 4 (turned) and
// 3 pixels.
const std::vector<View> kViews = {{2, 0, 0, 0}, {4, 180, 0, 0}, {8, 0, 0, 0}, {4, 180, 1.0, 6}, {3, 0, 0.8, 4}};
// Symbols too long for 8 pixels a module in the frame.
const std::vector<View> kLongViews = {{2, 0, 0, 0}, {4, 180, 0, 0}, {5, 0, 0, 0}, {4, 180, 1.0, 6}, {3, 0, 0.8, 4}};
// zint draws Codabar at a ratio of 2:1: at 2 pixels a module, and at 3 with
// blur, the sampling aperture widens the narrow elements past five eighths of
// the wide ones, and those scans are read against the character width.
const std::vector<View> kCodabarViews = {{3, 0, 0, 0},     {4, 180, 0, 0}, {7, 0, 0, 0},    {4, 180, 1.0, 6},
                                         {5, 0, 0.8, 4},   {2, 0, 0, 0},   {3, 0, 0.8, 4}};
// Pharmacode spaces (two modules) of 12 mils, 6 pixels of 1.1 mil, and
// below, down to the pixels a camera reads: 3.6 and 4 pixels a module,
// upright and turned 20 degrees.
const std::vector<View> kPharmaViews = {{6, 0, 0, 0},  {8, 180, 0, 0},  {7, 0, 0.8, 4}, {3.6, 0, 0, 0},
                                        {4, 0, 0, 0},  {3.6, 20, 0, 0}, {4, 20, 0, 0}};
// At 3 pixels a module the aperture for the symbol's X: the built-in 6 mil
// (5.5 pixels) widens the narrow bars past three quarters of a space, out of
// Pharmacode's proportions.
const std::vector<View> kPharmaThreePixels = {{3, 0, 0, 0}, {3, 20, 0, 0}};
const char kPharmaAutomatic[] = "--set EnablePharma=1 --set ImageAperture=2108";

std::vector<DecodeCase> Cases()
{
    const std::vector<SymbolCase> symbols = {
        {"Itf", BARCODE_C25INTER, "1234567890", 0, "", kItf, "1234567890", "", kViews},
        // ITF-14 of 1540014128876: the check digit is 10 - (3 x (1 + 4 + 0 +
        // 4 + 2 + 8 + 6) + 5 + 0 + 1 + 1 + 8 + 7) mod 10 = 3.
        {"Itf14", BARCODE_ITF14, "1540014128876", 0, "", kItf, "15400141288763", "", kViews},
        // Code 93 with its full-ASCII shifts: lower case, a tab, a control
        // character and DEL.
        {"Code93", BARCODE_CODE93, "Code 93\tx\x01y\x7f", 0, "", kCode93, "Code 93\tx\x01y\x7f", "", kLongViews},
        {"Code93Upper", BARCODE_CODE93, "VERIFY-93.$/+%", 0, "", kCode93, "VERIFY-93.$/+%", "", kLongViews},
        // MSI's modulo-10 check doubles the digit next to the check digit
        // and every second one leftwards, in every checking mode: MsiEnable
        // 1 and 3 read the same symbols, of either length, and the cases
        // take both. Modulo 10 of 1234: doubled 4 and 2 give 8 + 4, with 3
        // and 1 16: check 4.
        {"MsiMod10Even", BARCODE_MSI_PLESSEY, "1234", 1, "--set MsiEnable=1", kMsi, "12344", "", kViews},
        // 12345: doubled 5, 3, 1 give 1 + 6 + 2, with 4 and 2 15: check 5.
        {"MsiMod10Odd", BARCODE_MSI_PLESSEY, "12345", 1, "--set MsiEnable=3", kMsi, "123455", "", {kViews[3]}},
        // Modulo 10/10 of 1234: 12344, then doubled 4, 3, 1 give 8 + 6 + 2,
        // with 4 and 2 22: check 8. The reader checks the last digit alone,
        // over the five before it.
        {"MsiMod1010Odd", BARCODE_MSI_PLESSEY, "1234", 2, "--set MsiEnable=3", kMsi, "123448", "", {kViews[1]}},
        // 12345: 123455, then doubled 5, 4, 2 give 1 + 8 + 4, with 5, 3 and 1
        // 22: check 8, checked over the six before it.
        {"MsiMod1010Even", BARCODE_MSI_PLESSEY, "12345", 2, "--set MsiEnable=1", kMsi, "1234558", "", kViews},
        // Pharmacode, right to left: 1234 is n n w w n w n n w w from the
        // left; read from the left 1 + 2 + 8 + 16 + 16 + 64 + 64 + 128 + 512 +
        // 1024 = 1835.
        {"Pharma1234", BARCODE_PHARMA, "1234", 0, "--set EnablePharma=1", kPharmacode, "F:1234 R:1835",
         "F:1835 R:1234", kPharmaViews},
        // 100 is w n n w n w from the left: 2 + 2 + 4 + 16 + 16 + 64 = 104.
        {"Pharma100", BARCODE_PHARMA, "100", 0, "--set EnablePharma=1", kPharmacode, "F:100 R:104", "F:104 R:100",
         kPharmaViews},
        // 7 is three narrow bars, the smallest Pharmacode read.
        {"Pharma7", BARCODE_PHARMA, "7", 0, "--set EnablePharma=1", kPharmacode, "F:7 R:7", "", kPharmaViews},
        {"Pharma131070", BARCODE_PHARMA, "131070", 0, "--set EnablePharma=1", kPharmacode, "F:131070 R:131070", "",
         kPharmaViews},
        // 91 is n w w w n n from the left: 1 + 4 + 8 + 16 + 16 + 32 = 77.
        {"Pharma91", BARCODE_PHARMA, "91", 0, "--set EnablePharma=1", kPharmacode, "F:91 R:77", "F:77 R:91",
         kPharmaViews},
        {"Pharma1234At3px", BARCODE_PHARMA, "1234", 0, kPharmaAutomatic, kPharmacode, "F:1234 R:1835", "",
         kPharmaThreePixels},
        {"Pharma91At3px", BARCODE_PHARMA, "91", 0, kPharmaAutomatic, kPharmacode, "F:91 R:77", "",
         kPharmaThreePixels},
        {"Pharma131070At3px", BARCODE_PHARMA, "131070", 0, kPharmaAutomatic, kPharmacode, "F:131070 R:131070", "",
         kPharmaThreePixels},
    };
    std::vector<DecodeCase> cases;
    for (const SymbolCase &s : symbols)
        for (const View &v : s.views)
            cases.push_back({s, v});
    // Codabar with every start and stop letter pair, stored in lower case.
    const std::string letters = "ABCD";
    int n = 0;
    for (char start : letters) {
        for (char stop : letters) {
            const std::string data = std::string(1, start) + "40156-$:/.+" + std::string(1, stop);
            std::string expected = data;
            expected.front() = char(start - 'A' + 'a');
            expected.back() = char(stop - 'A' + 'a');
            cases.push_back({{"Codabar", BARCODE_CODABAR, data, 0, "", kCodabar, expected, "", {}},
                             kCodabarViews[size_t(n++) % kCodabarViews.size()]});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Symbols, TwoWidthFrames, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<DecodeCase> &info) {
                             return std::string(info.param.symbol.name) + std::to_string(info.index);
                         });

// zint's 2:1 Codabar at 2 to 3 pixels a module, blurred by 0.8 to 1.2
// pixels: the narrow elements widen and the wide ones narrow until no
// character parts at five eighths of its widest bar and space, and every scan
// reads against the character width. The thresholds it is graded against
// still misplace elements, so its decodability is 0 and the symbol fails.
struct BlurredCodabarCase {
    const char *name;
    const char *data;
    View view;
};

void PrintTo(const BlurredCodabarCase &c, std::ostream *os)
{
    *os << c.name;
}

class BlurredCodabar : public ::testing::TestWithParam<BlurredCodabarCase> {};

TEST_P(BlurredCodabar, ReadsWhatZintEncodedAndFails)
{
    const BlurredCodabarCase &c = GetParam();
    std::string expected = c.data;
    expected.front() = char(expected.front() - 'A' + 'a');
    expected.back() = char(expected.back() - 'A' + 'a');
    qmtest::TempDir dir;
    const Line l = qmtest::verify_frame(Render(Encode(BARCODE_CODABAR, c.data), c.view), "", dir);
    EXPECT_EQ(l.decoded, 1);
    EXPECT_EQ(l.code, kCodabar);
    EXPECT_EQ(l.data, printed(expected));
    EXPECT_EQ(l.grade, 'F');
}

INSTANTIATE_TEST_SUITE_P(
    Frames, BlurredCodabar,
    ::testing::Values(BlurredCodabarCase{"Digits", "A0123456789B", {2, 0, 0.9, 2}},
                      BlurredCodabarCase{"ThreeWideBarsTurned", "B-$:/.+C", {2.5, 180, 1.1, 3}},
                      BlurredCodabarCase{"ThreePixels", "C40156D", {3, 0, 1.2, 1}},
                      BlurredCodabarCase{"Tilted", "D98765A", {2.2, 5, 0.8, 2}},
                      BlurredCodabarCase{"ThreeWideBars", "A:/.+B", {2.5, 0, 1.0, 2}}),
    [](const ::testing::TestParamInfo<BlurredCodabarCase> &info) { return std::string(info.param.name); });

// zint's modulo-11 schemes and MSI without a check digit fail the modulo-10
// check (its doubled digits counted from the last digit leftwards), and MSI
// and Pharmacode are off in the built-in settings.
struct NoDecodeCase {
    const char *name;
    int symbology;
    std::string data;
    int option2;
    std::string options;
};

class TwoWidthRefused : public ::testing::TestWithParam<NoDecodeCase> {};

TEST_P(TwoWidthRefused, GivesTheNoDecodeLine)
{
    const NoDecodeCase &c = GetParam();
    qmtest::TempDir dir;
    const Line l =
        qmtest::verify_frame(Render(Encode(c.symbology, c.data, c.option2), View{4, 0, 0, 0}), c.options, dir);
    EXPECT_EQ(l.decoded, 0) << l.code << " " << l.data;
}

INSTANTIATE_TEST_SUITE_P(
    Symbols, TwoWidthRefused,
    ::testing::Values(
        // 12343 with four digits before the check: 1 + 4 + 3 + 8 + 3 = 19.
        NoDecodeCase{"MsiMod11", BARCODE_MSI_PLESSEY, "1234", 3, "--set MsiEnable=1"},
        // 12345 without a check: 5 taken as the check, 1 + 4 + 3 + 8 + 5 = 21.
        NoDecodeCase{"MsiNoCheck", BARCODE_MSI_PLESSEY, "12345", 0, "--set MsiEnable=1"},
        NoDecodeCase{"MsiOff", BARCODE_MSI_PLESSEY, "1234", 1, ""},
        NoDecodeCase{"PharmaOff", BARCODE_PHARMA, "1234", 0, ""}),
    [](const ::testing::TestParamInfo<NoDecodeCase> &info) { return std::string(info.param.name); });

bool one_of_ours(int code)
{
    return code == kItf || code == kCodabar || code == kCode93 || code == kPharmacode || code == kMsi;
}

struct OtherSymbol {
    const char *name;
    int symbology;
    std::string data;
};

class OtherSymbols : public ::testing::TestWithParam<OtherSymbol> {};

TEST_P(OtherSymbols, NeverDecodeAsTheseFive)
{
    const OtherSymbol &c = GetParam();
    const qmtest::Symbol symbol = Encode(c.symbology, c.data);
    qmtest::TempDir dir;
    for (const View &v : {View{4, 0, 0, 0}, View{3, 180, 0.8, 4}}) {
        const Line l = qmtest::verify_frame(Render(symbol, v), kAllOn, dir);
        EXPECT_FALSE(one_of_ours(l.code)) << l.code << " " << l.data;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Renderer, OtherSymbols,
    ::testing::Values(OtherSymbol{"Code39", BARCODE_CODE39, "CODE39 TEST"},
                      OtherSymbol{"Code128", BARCODE_CODE128, "Code 128 test"},
                      OtherSymbol{"Gs1128", BARCODE_GS1_128, "[01]09501101530008[10]AB12"},
                      OtherSymbol{"UpcA", BARCODE_UPCA, "01234567890"},
                      OtherSymbol{"Ean13", BARCODE_EANX, "590123412345"},
                      OtherSymbol{"Ean8", BARCODE_EANX, "9638507"},
                      OtherSymbol{"UpcE", BARCODE_UPCE, "0123456"},
                      OtherSymbol{"DataBar", BARCODE_DBAR_OMN, "0950110153000"},
                      OtherSymbol{"DataBarLimited", BARCODE_DBAR_LTD, "0950110153000"},
                      OtherSymbol{"DataBarExpanded", BARCODE_DBAR_EXP, "[01]09501101530008[3103]000123"},
                      OtherSymbol{"Pdf417", BARCODE_PDF417, "PDF417 test"},
                      OtherSymbol{"DataMatrix", BARCODE_DATAMATRIX, "Data Matrix test"},
                      OtherSymbol{"Qr", BARCODE_QRCODE, "QR test"},
                      OtherSymbol{"Aztec", BARCODE_AZTEC, "Aztec test"},
                      OtherSymbol{"PostNet", BARCODE_POSTNET, "12345678901"},
                      OtherSymbol{"Imail", BARCODE_USPS_IMAIL, "01234567094987654321"}),
    [](const ::testing::TestParamInfo<OtherSymbol> &info) { return std::string(info.param.name); });

// Seeded grey noise and seeded vertical stripes of random widths and greys.
qmtest::Frame Noise(uint32_t seed)
{
    std::mt19937 random(seed);
    qmtest::Frame f;
    f.width = 1280;
    f.height = 960;
    f.pixels.resize(size_t(f.width) * size_t(f.height));
    const bool stripes = (seed & 1) != 0;
    if (!stripes) {
        std::uniform_int_distribution<int> grey(0, 255);
        for (auto &p : f.pixels)
            p = uint8_t(grey(random));
        return f;
    }
    std::uniform_int_distribution<int> width(2, 40);
    std::uniform_int_distribution<int> grey(0, 255);
    std::vector<uint8_t> column(size_t(f.width));
    for (int x = 0; x < f.width;) {
        const int w = width(random);
        const uint8_t g = uint8_t(grey(random));
        for (int i = 0; i < w && x < f.width; ++i, ++x)
            column[size_t(x)] = g;
    }
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
            f.pixels[size_t(y) * size_t(f.width) + size_t(x)] = column[size_t(x)];
    return f;
}

// EAN and UPC symbols drawn at under two pixels a module and blurred: a few
// of their bars, or a two-digit add-on, blur into what looks like a short
// Pharmacode between margins.
TEST(SmallEanUpc, NeverDecodeAsPharmacode)
{
    qmtest::TempDir dir;
    const struct {
        int symbology;
        const char *data;
    } symbols[] = {{BARCODE_EANX, "7293874"}, {BARCODE_UPCA, "52164473437+40"}};
    for (const auto &s : symbols)
        for (double ppm : {1.5, 1.6})
            for (double blur : {0.8, 1.2}) {
                const Line l = qmtest::verify_frame(Render(Encode(s.symbology, s.data), View{ppm, 3, blur, 2}),
                                                    "--set ImageAperture=2108 " + kAllOn, dir);
                EXPECT_NE(l.code, kPharmacode) << s.data << " at " << ppm << " px, blur " << blur << ": " << l.data;
            }
}

class TwoWidthNoise : public ::testing::TestWithParam<uint32_t> {};

TEST_P(TwoWidthNoise, NeverDecodesAsTheseFive)
{
    qmtest::TempDir dir;
    const Line l = qmtest::verify_frame(Noise(GetParam()), kAllOn, dir);
    EXPECT_FALSE(one_of_ours(l.code)) << l.code << " " << l.data;
}

INSTANTIATE_TEST_SUITE_P(NoiseAndStripes, TwoWidthNoise, ::testing::Range(uint32_t{1}, uint32_t{21}),
                         [](const ::testing::TestParamInfo<uint32_t> &info) {
                             return ((info.param & 1) != 0 ? "Stripes" : "Noise") + std::to_string(info.param);
                         });

}  // namespace
