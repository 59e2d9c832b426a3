// A verification cancelled in any of its searches, whatever passes it asks
// for, reports the abort: the receipt's undecoded report names it and holds
// nothing but the frame's aperture and reflectances, and report.xml has the
// undecoded entry, graded F and failed. No report gives the measures of the
// pass that was abandoned.

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "QuilmarkCore/EngineStartup.h"
#include "QuilmarkCore/QuilmarkSettings.h"
#include "tests/QuilmarkCore/VerifyFixture.h"
#include "tests/engine/stacked/StackedTables.h"
#include "tests/engine/xmlreport/XmlText.h"
#include "tests/support/CandidateCount.h"
#include "tests/tools/StackedSpecs.h"

namespace {

using qmtest::VerifyTest;

constexpr int kLinearPass = 1;
constexpr int kTwoDimensionalPass = 2;
// The fixed aperture of the linear attempts and of the Data Matrix decoder,
// in tenths of a mil.
constexpr int kAperture = 50;

struct AbortCase {
    const char *name;
    qmtest::SymbolSpec spec;
    double pixelsPerModule;
    // The pass whose search the abort stops, and the pass masks asked for.
    int pass;
    int masks[2];
    // The switches of one context (both get the same).
    void (*enable)(QuilmarkContextSettings &);
};

qmtest::SymbolSpec spec(int symbology, const char *data)
{
    qmtest::SymbolSpec s;
    s.symbology = symbology;
    s.data = data;
    s.quietZones = true;
    return s;
}

// What a receipt says after its header, and its parts.
struct Receipt {
    bool undecodedReport = false;
    std::string aperture;
    int sc = -1, rl = -1, rd = -1;
};

// The receipt holds one report: the header, then the undecoded report of
// the abort and the closing bar, nothing else.
Receipt readReceipt(const std::string &text)
{
    static const std::regex undecoded(
        "Calibration Date: [^\r]*\r\n \r\n \r\nSymbology: Verification Aborted\r\n \r\n \r\n"
        "APERTURE:([0-9]+\\.[0-9])\r\n \r\nSC:(-?[0-9]+)%\r\n \r\nRl:([0-9]+)/Rd:([0-9]+)\r\n \r\n \r\n {32}\r\n");
    Receipt r;
    std::smatch m;
    if (!std::regex_search(text, m, undecoded) || m.suffix().str().find_first_not_of("\r\n") != std::string::npos)
        return r;
    r.undecodedReport = text.find("Symbology:") == text.rfind("Symbology:");
    r.aperture = m[1];
    r.sc = std::stoi(m[2]);
    r.rl = std::stoi(m[3]);
    r.rd = std::stoi(m[4]);
    return r;
}

void expectAbortReported(const qmtest::TempDir &dir)
{
    const Receipt receipt = readReceipt(qmtest::readFile(dir.file("print.txt")));
    ASSERT_TRUE(receipt.undecodedReport) << qmtest::readFile(dir.file("print.txt"));
    // Measured on the frame: its light background and dark marks.
    EXPECT_GT(receipt.rl, receipt.rd);
    EXPECT_EQ(receipt.sc, receipt.rl - receipt.rd);
    // The aperture of the pass the cancel stopped: every pass reads at 5 mil.
    EXPECT_EQ(receipt.aperture, "5.0");

    const std::string xml = qmtest::readFile(dir.file("report.xml"));
    EXPECT_EQ(qmtest::texts(xml, "SymbologyType"), std::vector<std::string>{"Verification Aborted"}) << xml;
    const std::string grading = qmtest::section(xml, 1);
    EXPECT_EQ(qmtest::texts(grading, "Grade"), (std::vector<std::string>{"F", "F"}));
    EXPECT_EQ(qmtest::texts(grading, "ValueGrade"), (std::vector<std::string>{"0.0", "0.0"}));
    EXPECT_EQ(qmtest::texts(grading, "Check"), std::vector<std::string>{"FAIL"});
    EXPECT_EQ(qmtest::texts(grading, "Aperture"), std::vector<std::string>{"05"});
    // The quality table is the receipt's one measure, and no scan is listed.
    const std::string quality = qmtest::section(xml, 2);
    EXPECT_EQ(qmtest::texts(quality, "Name"), std::vector<std::string>{"SC"});
    EXPECT_EQ(qmtest::texts(quality, "Value"), std::vector<std::string>{std::to_string(receipt.sc) + "%"});
    EXPECT_EQ(qmtest::texts(quality, "Data"),
              std::vector<std::string>{"Rl/Rd (" + std::to_string(receipt.rl) + "/" + std::to_string(receipt.rd) +
                                       ")"});
    EXPECT_EQ(xml.find("scanNum"), std::string::npos);
}

// Each case's symbol is read unhindered; with the abort flag set as the
// second candidate of its search starts, that search starts no other and the
// verification reports the abort.
TEST_F(VerifyTest, ACancelledSearchReportsTheAbortWhateverThePasses)
{
    const AbortCase cases[] = {
        {"linear", spec(BARCODE_EANX, "590123412345"), 4, kLinearPass, {1, 3},
         [](QuilmarkContextSettings &) {}},
        {"DataBar", spec(BARCODE_DBAR_OMN, "0950110153000"), 4, kLinearPass, {1, 3},
         [](QuilmarkContextSettings &c) { c.SetContextRssEnabled(2); }},
        {"PDF417", qmtest::pdf417Spec("ABORTED PDF417", 2, 3), 6, kLinearPass, {1, 3},
         [](QuilmarkContextSettings &c) { c.SetContextPdfEnter(1); }},
        {"Data Matrix", spec(BARCODE_DATAMATRIX, "QUILMARK"), 8, kTwoDimensionalPass, {2, 3},
         [](QuilmarkContextSettings &c) { c.SetContextDmxEnabled(1); }},
    };
    qmtest::installShippedTables(dir);
    for (const AbortCase &c : cases) {
        SCOPED_TRACE(c.name);
        qmtest::FrameSpec frameSpec;
        frameSpec.pixelsPerModule = c.pixelsPerModule;
        const qmtest::Frame frame = qmtest::renderFrame(qmtest::encodeSymbol(c.spec), frameSpec);
        inEngineProcess([&] {
            // The searches before the case's own stay off: its second
            // candidate is the second the pass starts.
            do_cca = 0;
            for (QuilmarkContextSettings *s : {core->settingsHolder->context(1), core->settingsHolder->context(2)}) {
                s->SetContextImageAperture(kAperture);
                s->SetContextDmxAperture(kAperture);
                c.enable(*s);
            }
            for (int mask : c.masks) {
                SCOPED_TRACE(mask);
                {
                    const qmtest::CandidateCount count(0, c.pass);
                    verify(frame, static_cast<unsigned short>(mask));
                    // Read at the second candidate or later: the cancel
                    // comes before the search has read it.
                    EXPECT_GE(qmtest::CandidateCount::calls, 2);
                    EXPECT_EQ(c.pass == kLinearPass ? core->Decoded1D() : core->Decoded2D(), 1);
                    EXPECT_EQ(qmtest::readFile(dir.file("print.txt")).find("Aborted"), std::string::npos);
                }
                const qmtest::CandidateCount count(2, c.pass);
                verify(frame, static_cast<unsigned short>(mask));
                EXPECT_EQ(qmtest::CandidateCount::calls, 2);
                EXPECT_EQ(core->Decoded1D(), 0);
                EXPECT_EQ(core->Decoded2D(), 0);
                expectAbortReported(dir);
            }
        });
    }
}

// A DataBar Expanded Stacked of 2.5 pixels a module, drawn in one row: the
// linear search reads it on level lines and loses that read as it measures
// and follows the tilt of its rows, so the pass reads nothing. Cancelled as
// the tilt's search starts a line, the pass has not finished its read: the
// verification is aborted, with no data.
TEST_F(VerifyTest, APassCancelledBeforeItsReadIsFinishedReadsNothing)
{
    // The line of the tilt's search the cancel comes at, counted over the
    // candidates the linear pass starts.
    constexpr int kCancelAt = 1152;
    qmtest::SymbolSpec symbol = spec(BARCODE_DBAR_EXPSTK, "[01]98898765432106[3202]012345[15]991231");
    symbol.option2 = 4;
    qmtest::FrameSpec frameSpec;
    frameSpec.pixelsPerModule = 2.5;
    const qmtest::Frame frame = qmtest::renderFrame(qmtest::encodeSymbol(symbol), frameSpec);
    qmtest::installShippedTables(dir);
    inEngineProcess([&] {
        for (QuilmarkContextSettings *s : {core->settingsHolder->context(1), core->settingsHolder->context(2)}) {
            s->SetContextImageAperture(kAperture);
            s->SetContextRssEnabled(2);
        }
        {
            const qmtest::CandidateCount count(0, kLinearPass);
            verify(frame, 1);
            EXPECT_GT(qmtest::CandidateCount::calls, kCancelAt);
            EXPECT_EQ(core->Decoded1D(), 0);
            EXPECT_EQ(core->VerificationAborted(), 0);
        }
        const qmtest::CandidateCount count(kCancelAt, kLinearPass);
        verify(frame, 1);
        EXPECT_EQ(core->Decoded1D(), 0);
        EXPECT_EQ(core->VerificationAborted(), 1);
        expectAbortReported(dir);
    });
}

}  // namespace
