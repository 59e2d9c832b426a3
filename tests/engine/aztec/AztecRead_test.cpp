// Whole Aztec runs on drawn frames: compact and full-range symbols of every
// size class, turned, inverted, mirrored, tilted, blurred, noisy, grown and
// shrunk, damaged within and beyond the error correction; frames without
// an Aztec symbol; structured append and reader initialisation.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <algorithm>

#include "QuilmarkCore/Settings.h"
#include "engine/aztec/AztecBullsEye.h"
#include "engine/aztec/AztecDriver.h"
#include "engine/aztec/AztecReportServices.h"
#include "tests/engine/aztec/AztecReferenceStream.h"
#include "tests/engine/aztec/AztecRunFixture.h"
#include "tests/support/CandidateCount.h"

namespace aztest {
namespace {

constexpr const char *kData = "AZTEC SWEEP";

struct FrameCase {
    const char *name;
    int option2;           // zint's size: 1-4 compact, 5 + n - 1 full-range of n layers
    double pixelsPerModule;
    double angle;
    int width, height;
    void (*look)(qmtest::FrameSpec &);
    int doBlur = 0;
    int aztecAperture = -1;  // the built-in 0 runs the 50 and 120 ladder as qmverify does
};

void plain(qmtest::FrameSpec &) {}
void inverted(qmtest::FrameSpec &f) { f.lightOnDark = true; }
void tilted(qmtest::FrameSpec &f) { f.tiltXDeg = 15; f.tiltYDeg = -10; }
// Tilted further, the two axes' pitches part by some 10 %: each walk keeps
// to its own axis's pitch.
void tiltedFurther(qmtest::FrameSpec &f) { f.tiltXDeg = 20; f.tiltYDeg = -15; }
void blurred(qmtest::FrameSpec &f) { f.blurSigma = 1.5; }
void noisy(qmtest::FrameSpec &f) { f.noiseSigma = 12; }
void grown(qmtest::FrameSpec &f) { f.printGrowth = 0.2; }
void shrunk(qmtest::FrameSpec &f) { f.printGrowth = -0.2; }
void mirrored(qmtest::FrameSpec &f) { f.mirror = true; }

class AztecFrames : public AztecRun, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(AztecFrames, DecodeToZintsDataWithMirrorModeUnchanged)
{
    const FrameCase &c = GetParam();
    StartImage(c.width, c.height);
    qmtest::FrameSpec f;
    f.pixelsPerModule = c.pixelsPerModule;
    f.angleDeg = c.angle;
    c.look(f);
    op_settings1.SetDoBlur(static_cast<int8_t>(c.doBlur));
    op_settings1.SetAztecAperture(c.aztecAperture);
    Paint(Encode(kData, c.option2), f);
    ASSERT_EQ(Run(), 1);
    EXPECT_NE(az_decoded, nullptr);
    EXPECT_EQ(Message(), kData);
    EXPECT_EQ(IsCompactAztec(), c.option2 <= 4 ? 1 : 0);
    EXPECT_EQ(op_settings1.MirrorMode(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, AztecFrames,
    ::testing::Values(FrameCase{"compact1", 1, 4, 0, 640, 480, plain}, FrameCase{"compact2", 2, 6, 15, 640, 480, plain},
                      FrameCase{"compact3", 3, 8, 30, 640, 480, plain}, FrameCase{"compact4", 4, 12, 45, 640, 480, plain},
                      FrameCase{"full1", 5, 5, 60, 640, 480, plain}, FrameCase{"full5", 9, 6, 75, 640, 480, plain},
                      FrameCase{"full10", 14, 4, 90, 640, 480, plain},
                      FrameCase{"full20", 24, 4, 135, 640, 480, plain},
                      FrameCase{"full32", 36, 4, 180, 1280, 960, plain},
                      // At 45 degrees the corner line and the bull's-eye axes
                      // have slopes of about 1 either way: the grid lines are
                      // walked by the corners, not by the lines' types.
                      FrameCase{"full1At45", 5, 12, 45, 640, 480, plain, 0, 0},
                      // and mirrored, its y axis still turned from x as read
                      FrameCase{"mirroredFull1At45", 5, 12, 45, 640, 480, mirrored, 0, 0},
                      // The bull's-eye candidate row crosses the first light
                      // ring, not the centre module: the rings are probed
                      // again from the centre they give.
                      FrameCase{"full5At255", 9, 6, 255, 1280, 960, plain, 0, 0}),
    [](const auto &info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Looks, AztecFrames,
    ::testing::Values(FrameCase{"inverted", 2, 6, 210, 640, 480, inverted},
                      // Light-on-dark, a full-range bull's eye's ring 5 is
                      // dark in the frame and light in the symbol: it still
                      // says full-range.
                      FrameCase{"invertedFull1", 5, 8, 15, 640, 480, inverted},
                      FrameCase{"invertedFull5", 9, 6, 120, 640, 480, inverted},
                      FrameCase{"invertedFull10", 14, 4, 300, 640, 480, inverted},
                      FrameCase{"tilted", 9, 6, 240, 640, 480, tilted},
                      FrameCase{"tiltedFurtherCompact", 4, 6, 60, 640, 480, tiltedFurther},
                      FrameCase{"tiltedFurther", 9, 6, 240, 640, 480, tiltedFurther},
                      FrameCase{"tiltedFurtherTenLayers", 14, 6, 135, 640, 480, tiltedFurther},
                      FrameCase{"tiltedFurtherFiveLayersAt0", 9, 6, 0, 640, 480, tiltedFurther},
                      // Square to the rows, the perspective skews the compact
                      // mode ring's corners by some 5 degrees: still a quarter
                      // turn between neighbours, not a diagonal's eighth.
                      FrameCase{"tiltedFurtherCompact2At0", 2, 6, 0, 640, 480, tiltedFurther},
                      FrameCase{"tiltedFurtherCompact4At0", 4, 6, 0, 640, 480, tiltedFurther},
                      // Turned off the rows as well, such perspective skews
                      // the bull's eye's corners by some 5 degrees: opposite
                      // sides parallel, the corners within 10 of square.
                      FrameCase{"tiltedFurtherCompact1At75", 1, 8, 75, 1280, 960, tiltedFurther, 0, 0},
                      FrameCase{"tiltedFurtherTwentyLayersAt0", 24, 4, 0, 1280, 960, tiltedFurther, 0, 0},
                      // Across a large symbol so seen the pitch changes by
                      // some 10 % and the grid lines converge: walked with one
                      // module size the grid ran off the modules by its edge.
                      FrameCase{"tiltedThirtyTwoLayersAt45", 36, 4, 45, 1280, 960, tilted},
                      FrameCase{"tiltedFurtherTwentyLayersAt8", 24, 8, 0, 1280, 960, tiltedFurther},
                      FrameCase{"tiltedFurtherThirtyTwoLayers", 36, 4, 180, 1280, 960, tiltedFurther},
                      FrameCase{"blurred", 3, 6, 285, 640, 480, blurred},
                      FrameCase{"noisy", 9, 6, 300, 640, 480, noisy},
                      FrameCase{"grown", 4, 6, 330, 640, 480, grown},
                      // Shrunk modules leave light gaps between neighbours: read, as the
                      // verifier does, through the aperture-blurred plane.
                      FrameCase{"shrunk", 3, 6, 345, 640, 480, shrunk, 1},
                      // Shrunk, a dark ring's inner edge moves out and its
                      // outer edge in: the module size comes from edges of
                      // one kind, or from a ring's two edges together.
                      FrameCase{"shrunkCompact2At4", 2, 4, 90, 640, 480, shrunk, 1},
                      FrameCase{"shrunkCompact1At6", 1, 6, 90, 640, 480, shrunk, 1},
                      FrameCase{"shrunkCompact3At8", 3, 8, 90, 640, 480, shrunk, 1},
                      FrameCase{"shrunkCompact3At12", 3, 12, 90, 640, 480, shrunk, 1},
                      // Turned a quarter, a ring's side runs along a pixel row
                      // and the gap at its corner leaves that row's count
                      // unlevelled: the bull's eye is still confirmed.
                      FrameCase{"shrunkCompact1At12Turned", 1, 12, 90, 1280, 960, shrunk, 1},
                      FrameCase{"shrunkCompact3At8Turned", 3, 8, 270, 1280, 960, shrunk, 1},
                      FrameCase{"shrunkCompact4At12Turned", 4, 12, 90, 1280, 960, shrunk, 1},
                      FrameCase{"shrunkFull1At12Turned", 5, 12, 270, 1280, 960, shrunk, 1},
                      FrameCase{"shrunkFull5At12Turned", 9, 12, 90, 1280, 960, shrunk, 1}),
    [](const auto &info) { return std::string(info.param.name); });

// Modules of 4 pixels (4.4 mil at 570) printed a fifth of a module small or
// large and seen with a quarter module's blur merge with their neighbours at
// 5 and 12 mil: both automatic roads, the application's zero aperture and
// the fixed 5 mil under the automatic image aperture, read them at 2 mil.
TEST_F(AztecRun, SmallModulesPrintedSmallOrLargeReadAtTheSmallRung)
{
    struct Case {
        int option2;
        double angle, growth;
        int aztecAperture;
    };
    const Case cases[] = {{1, 0, -0.2, 50}, {14, 90, -0.2, 50}, {2, 90, 0.2, 50}, {3, 45, -0.2, 0}};
    StartImage(1280, 960);
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << "option2 " << c.option2 << " at " << c.angle << " growth " << c.growth
                                          << " AztecAperture " << c.aztecAperture);
        op_settings1.SetPixelMil(200);
        op_settings1.SetMilFactor(570);
        op_settings1.SetDoBlur(1);
        op_settings1.SetAztecAperture(static_cast<int16_t>(c.aztecAperture));
        qmtest::FrameSpec f;
        f.pixelsPerModule = 4;
        f.angleDeg = c.angle;
        f.printGrowth = c.growth;
        f.blurSigma = 1.0;
        f.noiseSigma = 2;
        Paint(Encode(kData, c.option2), f);
        ASSERT_EQ(Run(), 1);
        EXPECT_EQ(Message(), kData);
        EXPECT_EQ(op_settings1.MirrorMode(), 0);
    }
}

TEST_F(AztecRun, MirroredSymbolReadsThroughTheMirrorRetryAndModeIsRestored)
{
    StartImage(640, 480);
    qmtest::FrameSpec f;
    f.pixelsPerModule = 6;
    f.mirror = true;
    Paint(Encode(kData, 9), f);
    ASSERT_EQ(Run(), 1);
    EXPECT_EQ(Message(), kData);
    EXPECT_EQ(op_settings1.MirrorMode(), 0);
}

TEST_F(AztecRun, DamageWithinTheCorrectionStillDecodes)
{
    StartImage(640, 480);
    qmtest::FrameSpec f;
    f.pixelsPerModule = 6;
    // Five layers hold the short message with most codewords checks: a void
    // of 5 modules at a data corner is well within them.
    f.damage.voids.push_back({3.5, 3.5, 5});
    Paint(Encode(kData, 9), f);
    ASSERT_EQ(Run(), 1);
    EXPECT_EQ(Message(), kData);
    EXPECT_GT(AztecSymbol.errorsCorrected, 0);
}

TEST_F(AztecRun, DamageBeyondTheCorrectionGivesNoDecode)
{
    StartImage(640, 480);
    qmtest::FrameSpec f;
    f.pixelsPerModule = 6;
    // One compact layer has 7 check codewords for 10 of data: voids over
    // its four sides wipe out far more than 3 codewords.
    for (const double at : {1.5, 13.5})
        for (const double other : {7.5}) {
            f.damage.voids.push_back({at, other, 4});
            f.damage.voids.push_back({other, at, 4});
        }
    Paint(Encode(kData, 1), f);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(az_decoded, nullptr);
    EXPECT_EQ(op_settings1.MirrorMode(), 0);
}

// Damage beyond the correction on symbols of every size class, turned: the
// core (bull's eye and mode message) is left whole so the symbol is found and
// its layers read, and discs painted along the four sides of the data layers
// (light voids or dark spots, each as wide as the band of data layers) turn
// most of the data modules to one colour. Far more codewords are wrong than
// half the check codewords can mend, so nothing may decode, and above all no
// other data may come out.
TEST_F(AztecRun, DamageBeyondTheCorrectionGivesNoDecodeOnEveryShape)
{
    struct Shape {
        const char *name;
        int option2;
        double pixelsPerModule;
    };
    const Shape shapes[] = {{"compact 1", 1, 6}, {"compact 2", 2, 6}, {"compact 3", 3, 6}, {"compact 4", 4, 6},
                            {"full 1", 5, 6},    {"full 5", 9, 6},    {"full 10", 14, 4}};
    const double angles[] = {0, 30, 75, 120, 165, 210, 255, 300};
    StartImage(640, 480);
    int frame = 0;
    for (const Shape &shape : shapes) {
        const qmtest::Symbol symbol = Encode(kData, shape.option2);
        const double size = symbol.width;                    // no quiet zone: the symbol's modules
        const double core = shape.option2 <= 4 ? 11.0 : 15.0;  // bull's eye and mode-message ring
        const double band = (size - core) / 2.0;
        for (const bool dark : {false, true})
            for (int turn = 0; turn < 2; ++turn, ++frame) {
                const double angle = angles[frame % 8];
                SCOPED_TRACE(std::string(shape.name) + (dark ? " spots " : " voids ") + std::to_string(angle));
                qmtest::FrameSpec f;
                f.pixelsPerModule = shape.pixelsPerModule;
                f.angleDeg = angle;
                // Whole, the same frame reads: the damage alone stops it.
                Paint(symbol, f);
                ASSERT_EQ(Run(), 1);
                ASSERT_EQ(Message(), kData);
                AztecSymbol = AZTEC_SYMBOL{};
                az_decoded = nullptr;
                az_decoded_fifty = az_decoded_eighty = 0;
                std::vector<qmtest::Blot> &blots = dark ? f.damage.spots : f.damage.voids;
                const double inner = band / 2.0, outer = size - band / 2.0;
                for (double along = inner; along <= outer + 1e-9; along += band / 2.0) {
                    blots.push_back({along, inner, band});
                    blots.push_back({along, outer, band});
                    blots.push_back({inner, along, band});
                    blots.push_back({outer, along, band});
                }
                Paint(symbol, f);
                EXPECT_EQ(Run(), 0) << "decoded " << Message();
                EXPECT_EQ(az_decoded, nullptr);
                EXPECT_EQ(op_settings1.MirrorMode(), 0);
            }
    }
}

TEST_F(AztecRun, StructuredAppendGivesTheMessageWithoutItsHeader)
{
    StartImage(640, 480);
    qmtest::SymbolSpec s;
    s.symbology = BARCODE_AZTEC;
    s.data = "PART TWO";
    s.structappIndex = 2;
    s.structappCount = 3;
    s.structappId = "DOC7";
    qmtest::FrameSpec f;
    f.pixelsPerModule = 6;
    Paint(qmtest::encodeSymbol(s), f);
    ASSERT_EQ(Run(), 1);
    EXPECT_EQ(Message(), "PART TWO");
    EXPECT_EQ(AztecSymbol.appendPosition, 'B');
    EXPECT_EQ(AztecSymbol.appendTotal, 'C');
    EXPECT_EQ(std::string(AztecAppendMsg(), static_cast<size_t>(AztecAppendMsgLen())), "DOC7");
}

TEST_F(AztecRun, ReaderInitialisationIsFlagged)
{
    StartImage(640, 480);
    qmtest::FrameSpec f;
    f.pixelsPerModule = 6;
    Paint(Encode("INIT", 0, READER_INIT), f);
    ASSERT_EQ(Run(), 1);
    EXPECT_EQ(Message(), "INIT");
    EXPECT_EQ(IsReaderInitSymbol(), 1);
}

TEST_F(AztecRun, MessageKeepsItsNulBytes)
{
    StartImage(640, 480);
    qmtest::FrameSpec f;
    f.pixelsPerModule = 6;
    const std::string data("A\0B", 3);
    Paint(Encode(data), f);
    ASSERT_EQ(Run(), 1);
    EXPECT_EQ(Message(), data);
}

// Digits and bytes in turn, as zint writes them, and an ECI designator,
// which is no data.
TEST_F(AztecRun, DigitByteMixesAndEciReadAsTheirData)
{
    struct Case {
        const char *data;
        int eci;
    };
    const Case cases[] = {{"3333h3i3jITIT", 0}, {"1234x5678y9012zABCD", 0}, {"caf\xC3\xA9", 26}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.data);
        StartImage(640, 480);
        qmtest::SymbolSpec s;
        s.symbology = BARCODE_AZTEC;
        s.data = c.data;
        s.eci = c.eci;
        qmtest::FrameSpec f;
        f.pixelsPerModule = 6;
        f.angleDeg = 10;
        Paint(qmtest::encodeSymbol(s), f);
        ASSERT_EQ(Run(), 1);
        EXPECT_EQ(Message(), c.data);
    }
}

// The data modules of a compact symbol in reading order, innermost layer
// first, as (row, column) from the centre: each layer a band of two rings
// read in pairs, inner module first, round the core clockwise from the
// upper-left corner, each side reaching into the next one's corner.
std::vector<std::pair<int, int>> compactDataModules(int layers)
{
    std::vector<std::pair<int, int>> m;
    for (int layer = 1; layer <= layers; ++layer) {
        const int r = 4 + 2 * layer;
        for (int k = -r + 1; k <= r + 1; ++k) m.insert(m.end(), {{-r, k}, {-r - 1, k}});
        for (int k = -r + 1; k <= r + 1; ++k) m.insert(m.end(), {{k, r}, {k, r + 1}});
        for (int k = r - 1; k >= -r - 1; --k) m.insert(m.end(), {{r, k}, {r + 1, k}});
        for (int k = r - 1; k >= -r - 1; --k) m.insert(m.end(), {{k, -r}, {k, -r - 1}});
    }
    return m;
}

// Codeword n - 1 - k / 6 holds reading-order bit k, least significant bit
// first: the first codeword lies outermost.
bool codewordBit(const std::vector<int> &codewords, size_t k)
{
    return ((codewords[codewords.size() - 1 - k / 6] >> (k % 6)) & 1) != 0;
}

// Bytes after U/S B/S out of Digit mode, then Upper letters, as a symbol
// drawn from Digit mode holds them (zint itself latches to Upper first): a
// compact symbol of two layers from zint, its data layers redrawn with
// codewords of the reference encoder's stream under their own check
// codewords.
TEST_F(AztecRun, BytesAfterAnUpperShiftOutOfDigitsThenUpperLetters)
{
    const qmtest::AztecGrid zint = qmtest::aztecGridOf([] {
        qmtest::SymbolSpec s;
        s.data = "3333h3i3jITIT";
        s.option2 = 2;
        return s;
    }());
    ASSERT_TRUE(zint.compact);
    ASSERT_EQ(zint.size, 19);
    // The mode message's first eight bits: layers - 1, data codewords - 1.
    const std::vector<uint8_t> mode = zint.modeBits();
    int dataCount = 0;
    for (int k = 2; k < 8; ++k) dataCount = dataCount << 1 | mode[static_cast<size_t>(k)];
    ++dataCount;
    const std::vector<std::pair<int, int>> modules = compactDataModules(2);
    ASSERT_EQ(modules.size(), 240u);

    // The walk reads zint's own symbol into codewords its check codewords
    // hold.
    std::vector<int> read(40, 0);
    for (size_t k = 0; k < modules.size(); ++k)
        read[read.size() - 1 - k / 6] |= (zint.at(modules[k].first, modules[k].second) ? 1 : 0) << (k % 6);
    ASSERT_EQ(rsEncode(std::vector<int>(read.begin(), read.begin() + dataCount), 40 - dataCount, 64, 67), read);

    ref::Stream stream;
    stream.latch(ref::D).text("3333").shift(ref::U).binary("h3i3j").text("ITIT");
    while (stuff(stream.bits.bits, 6).size() < static_cast<size_t>(dataCount)) stream.text("A");
    const std::vector<int> data = stuff(stream.bits.bits, 6);
    ASSERT_EQ(data.size(), static_cast<size_t>(dataCount));
    const std::vector<int> codewords = rsEncode(data, 40 - dataCount, 64, 67);

    qmtest::Symbol symbol = Encode("3333h3i3jITIT", 2);
    const int a = (zint.size - 1) / 2;
    for (size_t k = 0; k < modules.size(); ++k) {
        qmtest::Shape cell = symbol.module(modules[k].first + a, modules[k].second + a).cell;
        cell.light = !codewordBit(codewords, k);
        symbol.shapes.push_back(cell);
    }
    StartImage(640, 480);
    qmtest::FrameSpec f;
    f.pixelsPerModule = 6;
    f.angleDeg = -20;
    Paint(symbol, f);
    ASSERT_EQ(Run(), 1);
    EXPECT_EQ(Message(), stream.expected);
    EXPECT_EQ(Message().substr(0, 13), "3333h3i3jITIT");
}

struct Blank {
    const char *name;
    int (*grey)(int row, int column);
};

class AztecNoSymbol : public AztecRun, public ::testing::WithParamInterface<Blank> {};

TEST_P(AztecNoSymbol, GivesNoDecode)
{
    StartImage(640, 480);
    Paint(GetParam().grey);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(az_decoded, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, AztecNoSymbol,
    ::testing::Values(Blank{"blank", [](int, int) { return 200; }},
                      Blank{"noise", [](int r, int c) { return static_cast<int>((r * 7919u + c * 104729u) * 2654435761u >> 24); }},
                      Blank{"stripes", [](int, int c) { return (c / 6) % 2 != 0 ? 30 : 220; }},
                      Blank{"rings", [](int r, int c) {
                          // Concentric squares of 6 px with no symbol round them.
                          const int d = std::max(std::abs(r - 240), std::abs(c - 320)) / 6;
                          return d % 2 == 0 ? 30 : 220;
                      }}),
    [](const auto &info) { return std::string(info.param.name); });

struct OtherSymbol {
    const char *name;
    int symbology;
    const char *data;
};

class AztecOtherSymbols : public AztecRun, public ::testing::WithParamInterface<OtherSymbol> {};

TEST_P(AztecOtherSymbols, GiveNoAztecDecode)
{
    StartImage(640, 480);
    qmtest::SymbolSpec s;
    s.symbology = GetParam().symbology;
    s.data = GetParam().data;
    s.quietZones = true;
    qmtest::FrameSpec f;
    f.pixelsPerModule = 4;
    Paint(qmtest::encodeSymbol(s), f);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(az_decoded, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Symbols, AztecOtherSymbols,
                         ::testing::Values(OtherSymbol{"code39", BARCODE_CODE39, "CODE39"},
                                           OtherSymbol{"qr", BARCODE_QRCODE, "QR CODE SWEEP"},
                                           OtherSymbol{"datamatrix", BARCODE_DATAMATRIX, "DATA MATRIX SWEEP"}),
                         [](const auto &info) { return std::string(info.param.name); });

// The bull's eyes found, whole or damaged, are the search's candidates. A
// symbol damaged beyond its correction decodes from none: unhindered, the
// run tries each at every attempt of its ladder and on the mirror image;
// aborted as the second starts, it ends there, MirrorMode restored.
TEST_F(AztecRun, AbortAfterTheFirstCandidateStartsNoOther)
{
    StartImage(640, 480);
    qmtest::FrameSpec f;
    f.pixelsPerModule = 6;
    for (const double at : {1.5, 13.5}) {
        f.damage.voids.push_back({at, 7.5, 4});
        f.damage.voids.push_back({7.5, at, 4});
    }
    Paint(Encode(kData, 1), f);
    {
        const qmtest::CandidateCount count(0);
        EXPECT_EQ(Run(), 0);
        EXPECT_GT(count.calls, 2);
    }
    const qmtest::CandidateCount count(2);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(count.calls, 2);
    EXPECT_EQ(az_decoded, nullptr);
    EXPECT_EQ(op_settings1.MirrorMode(), 0);
}

TEST_F(AztecRun, CancelBeforeTheRunReturnsNothingWithMirrorModeRestored)
{
    StartImage(640, 480);
    qmtest::FrameSpec f;
    f.pixelsPerModule = 6;
    Paint(Encode(kData, 2), f);
    abort_verification = 1;
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(az_decoded, nullptr);
    EXPECT_EQ(op_settings1.MirrorMode(), 0);
}

}  // namespace
}  // namespace aztest

namespace aztest {
namespace {

// Symbols whose modules are 6 pixels along one of their axes and 6 (1 + s)
// along the other, turned: each axis keeps its own pitch, so the module
// centres must be predicted with it, or walks of 15 modules and more drift
// by a module's width (one mean pitch read none of these at 15 %, and not
// all at 9 %).
TEST_F(AztecRun, SymbolsStretchedAlongOneAxisRead)
{
    struct Shape {
        const char *name;
        int option2;
    };
    struct Pose {
        bool columns;  // the symbol's columns stretched, else its rows
        double angle;
    };
    const Shape shapes[] = {{"compact 2", 2}, {"compact 4", 4}, {"full 1", 5}, {"full 5", 9}, {"full 10", 14}};
    const Pose poses[] = {{true, 30.0}, {false, 105.0}};
    StartImage(640, 480);
    for (const Shape &shape : shapes)
        for (const double stretch : {0.09, 0.15})
            for (const Pose &pose : poses) {
                SCOPED_TRACE(std::string(shape.name) + " stretch " + std::to_string(stretch) +
                             (pose.columns ? " columns " : " rows ") + std::to_string(pose.angle));
                const qmtest::Symbol symbol = Encode(kData, shape.option2);
                const double t = pose.angle * 3.14159265358979 / 180.0;
                const double across = 6.0 * (pose.columns ? 1.0 + stretch : 1.0);
                const double down = 6.0 * (pose.columns ? 1.0 : 1.0 + stretch);
                const double a = std::cos(t) * across, b = -std::sin(t) * down;
                const double d = std::sin(t) * across, e = std::cos(t) * down;
                const double w = symbol.width / 2.0, h = symbol.height / 2.0;
                qmtest::FrameSpec f;
                f.homography = std::array<double, 9>{a, b, 320.0 - a * w - b * h, d, e, 240.0 - d * w - e * h, 0, 0, 1};
                Paint(symbol, f);
                if (Run() != 1) {
                    ADD_FAILURE() << "no decode";
                    continue;
                }
                EXPECT_EQ(Message(), kData);
                EXPECT_EQ(IsCompactAztec(), shape.option2 <= 4 ? 1 : 0);
            }
}

}  // namespace
}  // namespace aztest

namespace aztest {
namespace {

constexpr const char *kDamageData = "AZTEC DAMAGE TEST FULL RANGE 0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ";

class AztecRuns : public AztecRun {
protected:
    // One more run, on its own frame, the record and the driver's results of
    // the run before forgotten; true when it read `data`.
    bool ReadsAfresh(const qmtest::Symbol &symbol, const qmtest::FrameSpec &f, const char *data)
    {
        AztecSymbol = AZTEC_SYMBOL{};
        az_decoded = nullptr;
        az_decoded_fifty = az_decoded_eighty = 0;
        Paint(symbol, f);
        if (Run() != 1) {
            ADD_FAILURE() << "no decode";
            return false;
        }
        EXPECT_EQ(Message(), data);
        return Message() == data;
    }
};

// One module of the bull's eye in the other colour, on every ring and on
// each of the four rays from the centre module along the symbol's axes:
// the ring's count skips two rings past it, down the map and along the
// probe that crosses it. The symbol reads, and the one damaged module of
// the finder pattern takes its fixed-pattern grade from 4 to 3.
TEST_F(AztecRuns, OneDamagedBullsEyeModuleOnAnyRingAndRayReads)
{
    struct Shape {
        const char *name;
        int option2, rings;
    };
    const Shape shapes[] = {{"compact 4", 4, 4}, {"full 5", 9, 6}};
    // (row, column) steps: up, down, left, right.
    const int rays[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    const double pitches[] = {6, 8, 10, 12};
    StartImage(640, 480);
    for (const Shape &shape : shapes) {
        const qmtest::Symbol symbol = Encode(kDamageData, shape.option2);
        const int centre = symbol.pieces[0].rows / 2;
        for (int ring = 1; ring <= shape.rings; ++ring)
            for (const auto &ray : rays)
                for (const double pitch : pitches) {
                    qmtest::FrameSpec f;
                    f.pixelsPerModule = pitch;
                    const qmtest::ModuleRef m{centre + ring * ray[0], centre + ring * ray[1], 0};
                    SCOPED_TRACE(::testing::Message() << shape.name << " ring " << ring << " module " << m.row << ","
                                                      << m.col << " at " << f.pixelsPerModule << " px");
                    // The centre module and the even rings are dark.
                    const bool dark = ring % 2 == 0;
                    ASSERT_EQ(symbol.pieces[0].at(m.row, m.col).dark, dark);
                    (dark ? f.damage.erase : f.damage.blacken).push_back(m);
                    if (!ReadsAfresh(symbol, f, kDamageData)) continue;
                    EXPECT_EQ(AztecSymbol.segmentAGrade, 3);
                    EXPECT_EQ(AztecSymbol.fpdGrade, 3);
                }
    }
}

// Counts travel down the ring-count map and along its rows, never up: a
// ring's count can reach one side of the bull's eye by a path the other side
// cannot take, and the row through the centre then rises again on that side
// before it falls. These compact symbols of four layers read at most angles
// but not turned a quarter one way or the other (90 or 270 degrees); both
// read turned a quarter either way at every pitch, and at every twelfth of a
// turn.
TEST_F(AztecRuns, CompactFourLayersReadTurnedAQuarterAndAllRound)
{
    const char *const data[] = {"SAJ08X UI6D39ZZZZG4ZDMEN2KHV", "OAA8T3RUP47P9PB0TDBM50FQO1XO"};
    const double quarters[] = {89, 90, 91, 269, 270, 271};
    const double pitches[] = {6, 8, 10, 12};
    StartImage(640, 480);
    auto reads = [&](const qmtest::Symbol &symbol, const char *message, double angle, double pitch) {
        SCOPED_TRACE(::testing::Message() << message << " at " << angle << " degrees, " << pitch << " px");
        qmtest::FrameSpec f;
        f.pixelsPerModule = pitch;
        f.angleDeg = angle;
        ReadsAfresh(symbol, f, message);
    };
    for (int k = 0; k < 2; ++k) {
        const qmtest::Symbol symbol = Encode(data[k], 4);
        for (const double angle : quarters)
            for (const double pitch : pitches) reads(symbol, data[k], angle, pitch);
        for (int turn = 0; turn < 12; ++turn) reads(symbol, data[k], 30.0 * turn, pitches[turn % 4]);
    }
}

}  // namespace
}  // namespace aztest
