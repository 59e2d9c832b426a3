// A verification's result depends on its frame and settings alone, never on
// what the engine verified before it in the same process: a frame of every
// built linear and two-dimensional symbology is verified first in a freshly
// started engine of its own, then in one process right after every other
// one, and gives the same data, grades and report text each time.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "QuilmarkCore/EngineStartup.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/QuilmarkCore.h"
#include "QuilmarkCore/QuilmarkSettings.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/datamatrix/GradeLetters.h"
#include "engine/linear/Accumulator.h"
#include "engine/qr/QrDriver.h"
#include "engine/qr/QrReportServices.h"
#include "engine/report/ReportText.h"
#include "tests/support/OwnProcess.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"
#include "tests/support/TempDir.h"

namespace {

struct Drawn {
    const char *name;
    int symbology;
    const char *data;
    int inputMode;
    int option2;
    double pixelsPerModule;
    // Pixels right of the frame's middle where the symbol's centre lies.
    // Codabar, Code 93 and MSI seek their margins from the middle of the
    // line: their symbols cover it.
    double shift;
    // The data as the engine reports it, check characters worked out by hand.
    std::string expected;
};

// GS1 element strings as the engine gives them: the AI digits, FNC1 as 0x81
// before a GS1-128 and after a variable-length field that is not last.
const std::vector<Drawn> &symbols()
{
    static const std::vector<Drawn> all = {
        // Code 39 reports its start and stop characters.
        {"Code39", BARCODE_CODE39, "CODE39", DATA_MODE, 0, 4, -160, "*CODE39*"},
        {"Code128", BARCODE_CODE128, "Code 128", DATA_MODE, 0, 4, 160, "Code 128"},
        // GTIN check digits weigh the digits 3, 1, 3, ... from the right:
        // 0950110153000 gives 3 x 11 + 14 = 47, check 3.
        {"Gs1128", BARCODE_GS1_128, "[01]09501101530003[10]ABC", GS1_MODE, 0, 4, 0,
         "\x81" "0109501101530003" "10ABC"},
        // 5 9 0 1 2 3 4 1 2 3 4 5: 17 + 3 x 22 = 83, check 7.
        {"Ean13", BARCODE_EANX, "590123412345", DATA_MODE, 0, 4, -160, "5901234123457"},
        // 0 1 2 3 4 5 6 7 8 9 0: 3 x 20 + 25 = 85, check 5.
        {"UpcA", BARCODE_UPCA, "01234567890", DATA_MODE, 0, 4, 160, "012345678905"},
        // 0123456 is the UPC-A 01234500006: 3 x 12 + 9 = 45, check 5.
        {"UpcE", BARCODE_UPCE, "123456", DATA_MODE, 0, 4, 0, "01234565"},
        // 9 6 3 8 5 0 7: 3 x 24 + 14 = 86, check 4.
        {"Ean8", BARCODE_EANX, "9638507", DATA_MODE, 0, 4, -160, "96385074"},
        {"Itf", BARCODE_C25INTER, "1234567890", DATA_MODE, 0, 4, 160, "1234567890"},
        // Codabar's start and stop letters in lower case.
        {"Codabar", BARCODE_CODABAR, "A40156B", DATA_MODE, 0, 4, 160, "a40156b"},
        {"Code93", BARCODE_CODE93, "CODE93", DATA_MODE, 0, 4, 0, "CODE93"},
        // Modulo 10 of 1234: doubled 4 and 2 give 8 + 4, with 3 and 1 16:
        // check 4.
        {"Msi", BARCODE_MSI_PLESSEY, "1234", DATA_MODE, 1, 4, 160, "12344"},
        // Pharmacode 1234 is the bars n n w w n w n n w w from the left;
        // read the other way round they give 1 + 2 + 8 + 16 + 16 + 64 + 64 +
        // 128 + 512 + 1024 = 1835.
        {"Pharmacode", BARCODE_PHARMA, "1234", DATA_MODE, 0, 6, -160, "F:1234 R:1835"},
        // 0950110153000: check 3, as above.
        {"DataBarOmni", BARCODE_DBAR_OMN, "0950110153000", DATA_MODE, 0, 4, -160, "0109501101530003"},
        // 1950110153001: 3 x 13 + 14 = 53, check 7.
        {"DataBarLimited", BARCODE_DBAR_LTD, "1950110153001", DATA_MODE, 0, 4, 160, "0119501101530017"},
        // 9001234567890: 3 x 29 + 25 = 112, check 8.
        {"DataBarExpanded", BARCODE_DBAR_EXP, "[01]90012345678908[3103]001750", GS1_MODE, 0, 4, 0,
         "01900123456789083103001750"},
        {"DataMatrix", BARCODE_DATAMATRIX, "DATAMATRIX", DATA_MODE, 0, 6, 0, "DATAMATRIX"},
        {"Qr", BARCODE_QRCODE, "QR CODE", DATA_MODE, 0, 6, 0, "QR CODE"},
        {"MicroQr", BARCODE_MICROQR, "MICROQR4", DATA_MODE, 4, 6, 0, "MICROQR4"},
    };
    return all;
}

// Rendered once: camera frames with some blur and noise, so that the grades
// depend on the measurements rather than all being A; the linear symbols
// stand left, right or in the middle of the frame, so that what a
// verification keeps of where its symbol stood shows in the next one.
const std::vector<qmtest::Frame> &frames()
{
    static const std::vector<qmtest::Frame> all = [] {
        std::vector<qmtest::Frame> out;
        for (const Drawn &d : symbols()) {
            qmtest::SymbolSpec spec;
            spec.symbology = d.symbology;
            spec.data = d.data;
            spec.inputMode = d.inputMode;
            spec.option2 = d.option2;
            spec.quietZones = true;
            const qmtest::Symbol symbol = qmtest::encodeSymbol(spec);
            qmtest::FrameSpec look;
            look.pixelsPerModule = d.pixelsPerModule;
            look.centreX = look.width / 2.0 + d.shift;
            look.dark = 40;
            look.light = 200;
            look.blurSigma = 1.0;
            look.noiseSigma = 3;
            look.noiseSeed = 11;
            out.push_back(qmtest::renderFrame(symbol, look));
        }
        return out;
    }();
    return all;
}

// Every built decoder on, the aperture from the measured X, the averages and
// traditional measures in the printed report.
void configure(QuilmarkCore &core)
{
    for (QuilmarkContextSettings *c : {core.settingsHolder->context(1), core.settingsHolder->context(2)}) {
        c->SetContextImageAperture(2108);
        c->SetContextRssEnabled(2);
        c->SetContextEnablePharma(1);
        c->SetContextMsiEnable(1);
        c->SetContextDmxEnabled(1);
        c->SetContextQrEnabled(1);
        c->SetContextPrintAve(1);
        c->SetContextPrintTrad(1);
    }
    core.settingsHolder->contextSettings1->SetContextLinearAutoDetect(1);
}

const char *const kReports[] = {"print.txt", "report.xml", "report.html", "tsp.dat"};

// What a verification gives: decoded flags, symbology, grade and data on one
// line, then each report file.
struct Outcome {
    std::string summary;
    std::vector<std::string> reports;
};

// Bytes outside 0x21-0x7E, and the backslash, as \xHH.
std::string escaped(const char *data, size_t length)
{
    std::string out;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char b = static_cast<unsigned char>(data[i]);
        if (b > 0x20 && b < 0x7F && b != '\\') {
            out += static_cast<char>(b);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        }
    }
    return out;
}

// The whole frame, exclusive ends, in the verifier bridge's order; the
// result is read from the engine as qmverify reads it.
Outcome verify(QuilmarkCore &core, const qmtest::Frame &frame)
{
    configure(core);
    core.SetVerifyDateTime("01/01/2024", "12:00:00");
    core.CloseReportFiles();
    core.PreScan(0, 0, 0);
    core.InitSrp(0, 1);
    EXPECT_EQ(core.PrepareCameraImage(frame.pixels.data(), 960, 1280), 1);
    core.InitializeReport();
    core.ResetSymbolDecodeInfoList(1);
    abort_verification = 0;
    EXPECT_TRUE(core.VerifySymbol(false, 960, 0, 0, 0, 960, 0, 1280, false, 3, 3));
    core.AddVerificationResultsToReport();
    core.FinalizeReport();
    core.CloseReportFiles();

    std::string summary = "1D=" + std::to_string(core.Decoded1D()) + " 2D=" + std::to_string(core.Decoded2D());
    if (core.Decoded1D() != 0 && qm.primary_accum != nullptr) {
        const ANSI_Accum *a = qm.primary_accum;
        ANSI_Accum *const reported = qm.current_accum;
        qm.current_accum = qm.primary_accum;
        summary += " code=" + std::to_string(a->symbology) + " grade=" + print_text_ansi_grade(&qm);
        qm.current_accum = reported;
        const char *data = a->average_profile.decoded_data;
        summary += " data=" + escaped(data, strnlen(data, sizeof a->average_profile.decoded_data));
    } else if (core.Decoded2D() != 0 && d_decoded != nullptr) {
        const char *text = reinterpret_cast<const char *>(dm_out());
        summary += std::string(" code=DataMatrix grade=") + dmx_overall_letter() + " data=" +
                   escaped(text, static_cast<size_t>(std::max(dm_len(), 0)));
    } else if (core.Decoded2D() != 0 && q_decoded != nullptr) {
        summary += std::string(" code=QR grade=") + qr_iso_overall_letter() + " data=" +
                   escaped(GetQRMessage(), static_cast<size_t>(std::max(GetQRMessageLength(), 0)));
    }
    Outcome o;
    o.summary = summary;
    for (const char *name : kReports)
        o.reports.push_back(qmtest::readFile(name));
    return o;
}

// The engine started in the working folder for a 1280 x 960 frame.
std::unique_ptr<QuilmarkCore> started_engine()
{
    auto core = std::make_unique<QuilmarkCore>();
    core->InitQuilmark(960, 1280);
    EXPECT_TRUE(engine_is_started());
    return core;
}

// A sequence over n frames, starting with the first, in which every frame
// comes right after every other one once: an Euler circuit of the complete
// directed graph.
std::vector<int> every_pair_sequence(int n)
{
    std::vector<std::vector<int>> unused(static_cast<size_t>(n));
    for (int v = 0; v < n; ++v)
        for (int w = n - 1; w >= 0; --w)
            if (w != v)
                unused[static_cast<size_t>(v)].push_back(w);
    std::vector<int> circuit;
    std::vector<int> path = {0};
    while (!path.empty()) {
        std::vector<int> &next = unused[static_cast<size_t>(path.back())];
        if (next.empty()) {
            circuit.push_back(path.back());
            path.pop_back();
        } else {
            path.push_back(next.back());
            next.pop_back();
        }
    }
    std::reverse(circuit.begin(), circuit.end());
    return circuit;
}

// The first line where two texts differ, as it is in each, or "" when they
// agree: a report is long, the line tells where it went another way.
std::string first_difference(const std::string &seen, const std::string &alone)
{
    if (seen == alone)
        return "";
    std::istringstream seenLines(seen);
    std::istringstream aloneLines(alone);
    std::string a;
    std::string b;
    for (int line = 1;; ++line) {
        const bool more = static_cast<bool>(std::getline(seenLines, a));
        const bool moreAlone = static_cast<bool>(std::getline(aloneLines, b));
        if (more != moreAlone || a != b || !more)
            return "line " + std::to_string(line) + ": \"" + a + "\" where alone \"" + b + "\"";
    }
}

void expect_same(const Outcome &seen, const Outcome &alone, const std::string &which)
{
    EXPECT_EQ(seen.summary, alone.summary) << which;
    for (size_t i = 0; i < alone.reports.size(); ++i)
        EXPECT_EQ(first_difference(seen.reports[i], alone.reports[i]), "") << which << ", " << kReports[i];
}

TEST(VerificationIndependence, EveryFrameGivesItsOwnResultWhateverWasVerifiedBefore)
{
    const std::vector<Drawn> &drawn = symbols();
    const std::vector<qmtest::Frame> &frame = frames();
    qmtest::TempDir dir;

    // Alone: each frame in an engine started for it, in a folder of its own.
    // The children run first: one forked after a failure would carry it.
    std::vector<Outcome> alone(drawn.size());
    for (size_t i = 0; i < drawn.size(); ++i) {
        const std::string folder = dir.file(drawn[i].name);
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        qmtest::inOwnProcess([&] {
            ASSERT_EQ(chdir(folder.c_str()), 0);
            const std::unique_ptr<QuilmarkCore> core = started_engine();
            qmtest::writeFile("summary", verify(*core, frame[i]).summary);
        });
        ASSERT_FALSE(HasFailure()) << drawn[i].name;
        alone[i].summary = qmtest::readFile(folder + "/summary");
        for (const char *name : kReports)
            alone[i].reports.push_back(qmtest::readFile(folder + "/" + name));
    }
    for (size_t i = 0; i < drawn.size(); ++i) {
        const std::string &data = drawn[i].expected;
        EXPECT_NE(alone[i].summary.find(" data=" + escaped(data.data(), data.size())), std::string::npos)
            << drawn[i].name << ": " << alone[i].summary;
    }
    ASSERT_FALSE(HasFailure());

    // In sequence: every frame right after every other one, in one process.
    const std::vector<int> order = every_pair_sequence(static_cast<int>(drawn.size()));
    ASSERT_EQ(order.size(), drawn.size() * (drawn.size() - 1) + 1);
    qmtest::inOwnProcess([&] {
        const std::unique_ptr<QuilmarkCore> core = started_engine();
        for (size_t k = 0; k < order.size(); ++k) {
            const size_t i = static_cast<size_t>(order[k]);
            const Outcome o = verify(*core, frame[i]);
            expect_same(o, alone[i],
                        std::string(drawn[i].name) + " after " +
                            (k == 0 ? "nothing" : drawn[static_cast<size_t>(order[k - 1])].name));
        }
    });
}

}  // namespace
