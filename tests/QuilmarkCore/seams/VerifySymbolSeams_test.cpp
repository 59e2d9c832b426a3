// Call counts and order of the passes, seen through link-time wrappers: this
// binary is linked with --wrap for Verify1D, the DataBar verification, the
// five two-dimensional attempts and the two reports a driver writes, so the
// engine's calls arrive here first and go on to the real functions.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/Settings.h"
#include "engine/datamatrix/DmxReportServices.h"
#include "tests/QuilmarkCore/VerifyFixture.h"
#include "tests/engine/xmlreport/XmlText.h"
#include "tests/support/AbortAtReport.h"
#include "tests/support/HostileFrames.h"

class Bitmapfile;

namespace {

std::vector<std::string> calls;
std::vector<int> verify1dTypes;
// The engine record's aperture when each linear attempt returns.
std::vector<int> verify1dApertures;
// The attempt that cancels the verification when it is called: "linear"
// (each linear attempt) or a two-dimensional decoder.
std::string abortIn;
// The DataBar verification keeps nothing: a decode whose grading scans all
// failed.
bool dropRssVerify = false;
// Sides of the linear lines' ends measured, stores of the lines along a
// tilt, and reads of the stored lines for a MicroPDF417 or a component.
int sideMeasures = 0;
int tiltedStores = 0;
int componentReads = 0;

void note(const char *name)
{
    calls.push_back(name);
    if (abortIn == name)
        abort_verification = 1;
}

}  // namespace

extern "C" {
void __real__Z8Verify1DP8Quilmarkiiiii(Quilmark *, int, int, int, int, int);
void __real__Z16image_rss_verifyi(int);
int __real__Z12Decode_AztecP10Bitmapfileiiii(Bitmapfile *, int, int, int, int);
char *__real__Z12FindPatternsiiii(int, int, int, int);
int __real__Z7dm_mainP10Bitmapfileiiii(Bitmapfile *, int, int, int, int);
int __real__Z7RunmaxiP10Bitmapfileiiii(Bitmapfile *, int, int, int, int);
int __real__Z10RunPostNetP10Bitmapfileiiii(Bitmapfile *, int, int, int, int);
int __real__Z32image_updf_side_tilt_calculationv();
void __real__Z18store_tilted_scansi(int);
bool __real__Z13image_cca_deci(int);

// The side the stored lines' ends trace, measured, and the lines stored
// along a tilt.
int __wrap__Z32image_updf_side_tilt_calculationv()
{
    ++sideMeasures;
    return __real__Z32image_updf_side_tilt_calculationv();
}

void __wrap__Z18store_tilted_scansi(int digitiserMode)
{
    ++tiltedStores;
    __real__Z18store_tilted_scansi(digitiserMode);
}

bool __wrap__Z13image_cca_deci(int mode)
{
    ++componentReads;
    return __real__Z13image_cca_deci(mode);
}

void __wrap__Z8Verify1DP8Quilmarkiiiii(Quilmark *q, int top, int bottom, int left, int right, int type)
{
    if (abortIn == "linear")
        abort_verification = 1;
    verify1dTypes.push_back(type);
    __real__Z8Verify1DP8Quilmarkiiiii(q, top, bottom, left, right, type);
    verify1dApertures.push_back(q->aperture);
}

void __wrap__Z16image_rss_verifyi(int mult)
{
    if (!dropRssVerify)
        __real__Z16image_rss_verifyi(mult);
}

int __wrap__Z12Decode_AztecP10Bitmapfileiiii(Bitmapfile *b, int t, int bo, int l, int r)
{
    note("aztec");
    return __real__Z12Decode_AztecP10Bitmapfileiiii(b, t, bo, l, r);
}

char *__wrap__Z12FindPatternsiiii(int t, int bo, int l, int r)
{
    note("qr");
    return __real__Z12FindPatternsiiii(t, bo, l, r);
}

int __wrap__Z7dm_mainP10Bitmapfileiiii(Bitmapfile *b, int t, int bo, int l, int r)
{
    note("datamatrix");
    return __real__Z7dm_mainP10Bitmapfileiiii(b, t, bo, l, r);
}

int __wrap__Z7RunmaxiP10Bitmapfileiiii(Bitmapfile *b, int t, int bo, int l, int r)
{
    note("maxicode");
    return __real__Z7RunmaxiP10Bitmapfileiiii(b, t, bo, l, r);
}

int __wrap__Z10RunPostNetP10Bitmapfileiiii(Bitmapfile *b, int t, int bo, int l, int r)
{
    note("postal");
    return __real__Z10RunPostNetP10Bitmapfileiiii(b, t, bo, l, r);
}
}

namespace {

class PassSeams : public qmtest::VerifyTest {
protected:
    void SetUp() override
    {
        qmtest::VerifyTest::SetUp();
        calls.clear();
        verify1dTypes.clear();
        verify1dApertures.clear();
        abortIn.clear();
        dropRssVerify = false;
        qmtest::abortAtReport = false;
        sideMeasures = 0;
        tiltedStores = 0;
        componentReads = 0;
    }

    // Every two-dimensional symbology switched on in both contexts.
    void enable_all_two_dimensional()
    {
        for (QuilmarkContextSettings *c : {core->settingsHolder->contextSettings1, core->settingsHolder->contextSettings2}) {
            c->SetContextAztecEnabled(1);
            c->SetContextQrEnabled(1);
            c->SetContextDmxEnabled(1);
            c->SetContextMaxiEnabled(1);
            c->SetContextPnEnabled(1);
        }
    }

    void set_aperture(int aperture)
    {
        core->settingsHolder->contextSettings1->SetContextImageAperture(aperture);
        core->settingsHolder->contextSettings2->SetContextImageAperture(aperture);
    }
};

TEST_F(PassSeams, ABlankFrameWithAnAutomaticApertureTakesThreeLinearAttempts)
{
    inEngineProcess([&] {
        set_aperture(0x800);
        verify(blank(), 1);
        EXPECT_EQ(verify1dTypes, (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(core->Decoded1D(), 0);
    });
}

// Cancelled during the first linear attempt, a blank frame takes no other
// attempt of the ladder, and that attempt reports.
TEST_F(PassSeams, ACancelledLinearAttemptEndsTheLadder)
{
    inEngineProcess([&] {
        set_aperture(0x800);
        abortIn = "linear";
        verify(blank(), 1);
        EXPECT_EQ(verify1dTypes, (std::vector<int>{0}));
        EXPECT_EQ(core->Decoded1D(), 0);
        // The receipt is that attempt's undecoded report, at its 3-mil
        // aperture.
        const std::string receipt = qmtest::readFile(dir.file("print.txt"));
        EXPECT_NE(receipt.find("Symbology: Verification Aborted"), std::string::npos) << receipt;
        EXPECT_NE(receipt.find("APERTURE:3.0\r\n"), std::string::npos) << receipt;
    });
}

TEST_F(PassSeams, AFixedApertureTakesOneLinearAttempt)
{
    inEngineProcess([&] {
        set_aperture(60);
        verify(blank(), 1);
        EXPECT_EQ(verify1dTypes, (std::vector<int>{0}));
    });
}

TEST_F(PassSeams, ADecodedSymbolEndsTheLadderAtOnce)
{
    inEngineProcess([&] {
        set_aperture(0x800);
        qmtest::FrameSpec spec;
        spec.pixelsPerModule = 8;
        verify(qmtest::renderFrame(code39(), spec), 3);
        EXPECT_EQ(verify1dTypes, (std::vector<int>{0}));
        EXPECT_TRUE(calls.empty());
    });
}

// Stripes of 16 pixels at 45 degrees across the whole frame: the level
// lines' ends on them trace a side to store the lines along. The composite
// search measures that side once in each attempt of the ladder, stores the
// lines along it and reads nothing there, having read nothing on the level
// lines, over every line; the stand-alone MicroPDF417 search after it reads
// neither the level lines again nor the lines along the side, which it does
// not store again: two reads an attempt.
TEST_F(PassSeams, TheStandAloneSearchRepeatsNoReadOfTheCompositeSearch)
{
    inEngineProcess([&] {
        set_aperture(0x800);
        for (QuilmarkContextSettings *c : {core->settingsHolder->contextSettings1, core->settingsHolder->contextSettings2}) {
            c->SetContextRssEnabled(2);
            c->SetContextUpdfEnter(1);
            c->SetContextPdfEnter(0);
        }
        verify(qmtest::hostileFrame("stripes45_16"), 1);
        EXPECT_EQ(verify1dTypes, (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(core->Decoded1D(), 0);
        EXPECT_EQ(sideMeasures, 3);
        EXPECT_EQ(tiltedStores, 3);
        EXPECT_EQ(componentReads, 6);
    });
}

// The grading pass measures with the aperture the X dimension asks for:
// below 180 um 3 mil, below 330 um 5 mil, below 635 um 10 mil, else 20 mil
// (tenths of a mil below). One pixel is 570 / 520 = 1.096 mil at the default
// pixel size, so X = pixels x 27.84 um. Code 39 keeps the ladder's choice.
struct ApertureCase {
    const char *name;
    const char *data;
    double pixelsPerModule;
    int aperture;
};

class AutomaticAperture : public PassSeams, public ::testing::WithParamInterface<ApertureCase> {};

TEST_P(AutomaticAperture, FollowsTheMeasuredXDimension)
{
    inEngineProcess([&] {
        const ApertureCase &c = GetParam();
        set_aperture(0x800);
        qmtest::SymbolSpec symbol;
        symbol.symbology = BARCODE_CODE39;
        symbol.data = c.data;
        symbol.quietZones = true;
        symbol.height = 30;
        qmtest::FrameSpec spec;
        spec.pixelsPerModule = c.pixelsPerModule;
        verify(qmtest::renderFrame(qmtest::encodeSymbol(symbol), spec), 1);
        ASSERT_EQ(core->Decoded1D(), 1);
        EXPECT_EQ(verify1dApertures, (std::vector<int>{c.aperture}));
    });
}

INSTANTIATE_TEST_SUITE_P(
    Code39, AutomaticAperture,
    ::testing::Values(ApertureCase{"X139um", "CODE39", 5.0, 30},   // 5.5 mil
                      ApertureCase{"X195um", "CODE39", 7.0, 50},   // 7.7 mil
                      ApertureCase{"X306um", "AB", 11.0, 50},      // 12.1 mil
                      ApertureCase{"X362um", "AB", 13.0, 100},     // 14.2 mil
                      ApertureCase{"X668um", "A", 24.0, 200}),     // 26.3 mil
    [](const ::testing::TestParamInfo<ApertureCase> &info) { return std::string(info.param.name); });

// A DataBar decoded but kept by no grading scan is no decode: the
// verification never reports a linear symbol without its data.
TEST_F(PassSeams, ADataBarDecodeWithoutGradedDataIsNoDecode)
{
    qmtest::SymbolSpec symbol;
    symbol.symbology = BARCODE_DBAR_OMN;
    symbol.data = "0950110153000";
    symbol.quietZones = true;
    symbol.height = 33;
    qmtest::FrameSpec spec;
    spec.pixelsPerModule = 4;
    const qmtest::Frame frame = qmtest::renderFrame(qmtest::encodeSymbol(symbol), spec);
    for (bool drop : {false, true}) {
        inEngineProcess([&] {
            core->settingsHolder->contextSettings1->SetContextRssEnabled(2);
            dropRssVerify = drop;
            verify(frame, 1);
            EXPECT_EQ(core->Decoded1D(), drop ? 0 : 1) << drop;
        });
    }
}

TEST_F(PassSeams, TheTwoDimensionalPassTriesTheSymbologiesInOrder)
{
    inEngineProcess([&] {
        enable_all_two_dimensional();
        verify(blank(), 2);
        EXPECT_TRUE(verify1dTypes.empty());
        EXPECT_EQ(calls, (std::vector<std::string>{"aztec", "qr", "datamatrix", "maxicode", "postal"}));
        EXPECT_EQ(core->GetSymbolSymbology(0), 6u);
    });
}

TEST_F(PassSeams, ASymbologySwitchedOffIsNotTried)
{
    inEngineProcess([&] {
        enable_all_two_dimensional();
        core->settingsHolder->contextSettings2->SetContextQrEnabled(0);
        verify(blank(), 2);
        EXPECT_EQ(calls, (std::vector<std::string>{"aztec", "datamatrix", "maxicode", "postal"}));
    });
}

TEST_F(PassSeams, CancellingStopsFurtherAttempts)
{
    inEngineProcess([&] {
        enable_all_two_dimensional();
        abortIn = "qr";
        verify(blank(), 2);
        EXPECT_EQ(calls, (std::vector<std::string>{"aztec", "qr"}));
        EXPECT_EQ(core->GetSymbolSymbology(0), 6u);
        EXPECT_EQ(core->Decoded2D(), 0);
    });
}

TEST_F(PassSeams, ACancelBeforeTheStartHolds)
{
    inEngineProcess([&] {
        enable_all_two_dimensional();
        abort_verification = 1;
        verify(blank(), 2);
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(abort_verification.load(), 1);
        EXPECT_EQ(core->Decoded2D(), 0);
    });
}

// The aperture a cancelled verification's receipt and report.xml name: the
// one the pass it stopped in read the frame through, the linear attempt's or
// the two-dimensional decoder's own (the postal decoder reads through a
// fixed 8 mil), never one left from an earlier verification; with no pass
// read, the setup's. Each case cancels on a blank frame in a fresh process,
// then again after a Data Matrix verified at 3 mil. Apertures in tenths of a
// mil.
TEST_F(PassSeams, ACancelledVerificationNamesTheApertureOfThePassItStoppedIn)
{
    constexpr int kLinear = 50;
    constexpr int kAztec = 20;
    constexpr int kQr = 40;
    constexpr int kDataMatrix = 60;
    constexpr int kMaxiCode = 70;
    constexpr int kEarlierDataMatrix = 30;
    struct Case {
        unsigned short mask;
        // Where the cancel comes: as that attempt starts, or "start", before
        // the verification.
        const char *abortIn;
        const char *aperture;
        const char *xmlAperture;
    } const cases[] = {
        {1, "linear", "5.0", "05"},     {3, "linear", "5.0", "05"},     {2, "aztec", "2.0", "02"},
        {2, "qr", "4.0", "04"},         {2, "datamatrix", "6.0", "06"}, {2, "maxicode", "7.0", "07"},
        {2, "postal", "8.0", "08"},     {3, "datamatrix", "6.0", "06"}, {2, "start", "5.0", "05"},
    };
    qmtest::SymbolSpec symbol;
    symbol.symbology = BARCODE_DATAMATRIX;
    symbol.data = "QUILMARK";
    symbol.quietZones = true;
    qmtest::FrameSpec spec;
    spec.pixelsPerModule = 8;
    const qmtest::Frame dataMatrix = qmtest::renderFrame(qmtest::encodeSymbol(symbol), spec);
    static const std::regex apertureLine("\r\nAPERTURE:([0-9]+\\.[0-9])\r\n");
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.abortIn) + " " + std::to_string(c.mask));
        inEngineProcess([&] {
            enable_all_two_dimensional();
            set_aperture(kLinear);
            for (QuilmarkContextSettings *s : {core->settingsHolder->contextSettings1, core->settingsHolder->contextSettings2}) {
                s->SetContextAztecAperture(kAztec);
                s->SetContextQrAperture(kQr);
                s->SetContextMaxiAperture(kMaxiCode);
            }
            const auto setDataMatrixAperture = [&](int aperture) {
                core->settingsHolder->contextSettings1->SetContextDmxAperture(aperture);
                core->settingsHolder->contextSettings2->SetContextDmxAperture(aperture);
            };
            for (const bool afterDataMatrix : {false, true}) {
                SCOPED_TRACE(afterDataMatrix ? "after a Data Matrix" : "fresh");
                if (afterDataMatrix) {
                    setDataMatrixAperture(kEarlierDataMatrix);
                    abortIn.clear();
                    verify(dataMatrix, 2);
                    ASSERT_EQ(core->Decoded2D(), 1);
                    ASSERT_EQ(GetDecodedAperture(), kEarlierDataMatrix);
                }
                setDataMatrixAperture(kDataMatrix);
                abortIn = c.abortIn;
                if (abortIn == "start")
                    abort_verification = 1;
                verify(blank(), c.mask);
                abort_verification = 0;
                EXPECT_EQ(core->VerificationAborted(), 1);
                const std::string receipt = qmtest::readFile(dir.file("print.txt"));
                EXPECT_NE(receipt.find("Symbology: Verification Aborted"), std::string::npos) << receipt;
                std::smatch m;
                ASSERT_TRUE(std::regex_search(receipt, m, apertureLine)) << receipt;
                EXPECT_EQ(m[1], c.aperture);
                const std::string xml = qmtest::readFile(dir.file("report.xml"));
                EXPECT_EQ(qmtest::texts(xml, "SymbologyType"), std::vector<std::string>{"Verification Aborted"});
                EXPECT_EQ(qmtest::texts(xml, "Aperture"), std::vector<std::string>{c.xmlAperture}) << xml;
            }
        });
    }
}

// Whether a verification was aborted is decided as its passes end: a cancel
// that comes as its reports are written changes nothing in the receipt, the
// report.xml or the serial record, which are those of the same verification
// left alone; a cancel in a pass names the abort in all three.
TEST_F(PassSeams, ACancelAfterThePassesChangesNoReport)
{
    qmtest::FrameSpec spec;
    spec.pixelsPerModule = 8;
    const qmtest::Frame code39 = qmtest::renderFrame(VerifyTest::code39(), spec);
    const qmtest::Frame empty = blank();
    const struct Case {
        const char *name;
        const qmtest::Frame &frame;
        unsigned short mask;
    } cases[] = {
        {"nothing read by the linear pass", empty, 1},
        {"nothing read by either pass", empty, 3},
        {"a Code 39 read", code39, 1},
    };
    const auto reports = [&](const Case &c) {
        verify(c.frame, c.mask);
        abort_verification = 0;
        std::string serial = qmtest::readFile(dir.file("serial.txt"));
        // The record's date and time are the clock's.
        serial = std::regex_replace(serial, std::regex("Date: [^,]*,( ?)Time: [^,]*,"), "Date: D,$1Time: T,");
        return std::vector<std::string>{qmtest::readFile(dir.file("print.txt")), qmtest::readFile(dir.file("report.xml")),
                                        serial};
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        inEngineProcess([&] {
            core->settingsHolder->systemSettings->SetSystemComPort(2);
            for (QuilmarkContextSettings *s : {core->settingsHolder->contextSettings1, core->settingsHolder->contextSettings2}) {
                s->SetContextAutoSend(1);
                s->SetContextDmxEnabled(1);
            }
            qmtest::abortAtReport = false;
            const std::vector<std::string> alone = reports(c);
            for (const std::string &text : alone)
                ASSERT_EQ(text.find("Aborted"), std::string::npos) << text;
            ASSERT_FALSE(alone[2].empty());
            qmtest::abortAtReport = true;
            EXPECT_EQ(reports(c), alone);
            EXPECT_EQ(core->VerificationAborted(), 0);
            qmtest::abortAtReport = false;
        });
    }
    inEngineProcess([&] {
        core->settingsHolder->systemSettings->SetSystemComPort(2);
        core->settingsHolder->contextSettings1->SetContextAutoSend(1);
        abortIn = "linear";
        const std::vector<std::string> cancelled = reports(cases[0]);
        EXPECT_EQ(core->VerificationAborted(), 1);
        EXPECT_NE(cancelled[0].find("Symbology: Verification Aborted"), std::string::npos) << cancelled[0];
        EXPECT_EQ(qmtest::texts(cancelled[1], "SymbologyType"), std::vector<std::string>{"Verification Aborted"});
        EXPECT_EQ(cancelled[2].rfind("Symbology: Verification Aborted, ", 0), 0u) << cancelled[2];
    });
}

}  // namespace
