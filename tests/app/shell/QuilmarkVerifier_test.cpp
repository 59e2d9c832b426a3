// The verifier bridge with the real engine behind it. Each case has a bridge
// of its own; the engine behind every bridge is the process's one, started
// for 960 x 1280 frames beside the PDF417 tables before the first case (see
// EngineBesideItsTables). Each case sets the configuration keys it reads and
// calls Init itself.

#include "app/shell/Configuration.h"
#include "app/shell/QuilmarkVerifier.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/QuilmarkCore.h"
#include "QuilmarkCore/Settings.h"
#include "engine/device/ScanArea.h"
#include "engine/linear/Accumulator.h"
#include "tests/app/shell/EngineBesideItsTables.h"
#include "tests/app/shell/VerifierInspector.h"
#include "tests/support/Pgm.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/SimulatedCamera.h"
#include "tests/QuilmarkCore/VerifyFixture.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The geometry the one engine of this process was started with. A bridge set to any other size
// gets every frame refused (see AnotherGeometryIsRefusedWithoutRestartingTheEngine).
constexpr int kRows = qmtest::kEngineRows;
constexpr int kColumns = qmtest::kEngineColumns;

// This binary's engine starts beside its tables, before any case, whichever
// case comes first.
class EngineBesideItsTables : public ::testing::Environment
{
public:
    // gtest runs an environment's SetUp once before the first case, so the engine starts whichever
    // case a filter or shuffle puts first.
    void SetUp() override { qmtest::startEngineBesideItsTables(); }
};

// Registering at namespace scope makes the call during static initialisation, before
// RUN_ALL_TESTS. gtest takes ownership of the environment; the pointer exists only to hold the
// call.
const ::testing::Environment *const engineEnvironment =
    ::testing::AddGlobalTestEnvironment(new EngineBesideItsTables);

// Every case gets a new temporary folder and its own bridge over the shared engine. dir is
// declared before verifier, so the bridge is destroyed before its folder is removed.
class BridgeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A new start's configuration (the test's folder holds no file, and
        // no debug bundle is read), whatever an earlier test of this process
        // left.
        gDebugMode = 0;
        // Order matters: the file is reloaded first, then the pushed keys are set to their known
        // state, then the paths are pointed into this case's folder. Any save a case causes
        // therefore lands in its own folder.
        config().reload();
        resetPushedKeys();
        Configuration &c = config();
        const QString here = QString::fromStdString(dir.path());
        c.ConfigDir = here;
        c.ConfigFile = QStringLiteral("qmzelto.conf");
        c.XmlReportDir = here;
        c.XmlReportFile = QStringLiteral("report.xml");
        c.UseSelectedArea = false;
        c.SelectedArea = {0, 0, 0, 0};
        c.serialNumber = QStringLiteral("QZ-000123");
        c.softwareVersion = QStringLiteral("1.03.29");
        c.LastCalibrationDate = QString();
        // The bridge's geometry must equal the engine's, or Verify refuses every frame. Init then
        // pushes the whole configuration into the engine's records.
        v().imageRows = kRows;
        v().imageColumns = kColumns;
        v().Init();
    }

    // One instance serves the whole process, so a key changed by a case stays changed for later
    // cases unless SetUp or resetPushedKeys sets it again.
    static Configuration &config() { return Configuration::getInstance(); }

    // Every key the push reads back to one known state, whatever an earlier
    // case left.
    static void resetPushedKeys()
    {
        // ResetQuilmarkDefaults runs first, then the remaining keys the push reads are set
        // explicitly. LinearEnabled stays on so the linear pass runs, and every 2-D symbology is
        // switched off.
        Configuration &c = config();
        c.ResetQuilmarkDefaults();
        c.ImageMode1dOpt = 0;
        c.AdvancedCalibrationEnabled = false;
        c.DPMCalibratedShutterSpeed = 0.0;
        c.DPMCalibratedLightMean = 0;
        c.PrinterType = 0;
        c.GeneralReportOptsMask = c.Iso15415ReportOptsMask = c.Iso15416ReportOptsMask = 0;
        c.As9132ReportOptsMask = c.AimIssReportOptsMask = c.AimDpmReportOptsMask = 0;
        c.Codewords = c.EccDetails = false;
        c.PrintReportGrid = 0;
        c.LinearEnabled = true;
        c.DmxEnabled = c.QrEnabled = c.AztecEnabled = c.MaxiEnabled = 0;
    }
    QuilmarkVerifier &v() { return verifier; }
    // Reaches the bridge's engine object through the inspector. Every bridge in the process
    // returns the same object (see BridgesComeAndGoWhileTheEngineStays).
    QuilmarkCore &core() { return *QuilmarkVerifierInspector::core(verifier); }

    // Renders the shared fixture's Code 39 symbol at 6 pixels a module. blurSigma 0 gives a sharp
    // print; the qmverify comparison uses 2.5.
    static qmtest::Frame code39Frame(double blurSigma = 0)
    {
        qmtest::FrameSpec frame;
        frame.pixelsPerModule = 6;
        frame.blurSigma = blurSigma;
        return qmtest::renderFrame(qmtest::VerifyTest::code39(), frame);
    }

    static qmtest::Frame blankFrame()
    {
        qmtest::Frame f;
        f.width = kColumns;
        f.height = kRows;
        // A uniform gray of 200 over the whole engine frame with no symbol in it. The size is
        // computed in size_t.
        f.pixels.assign(size_t(kColumns) * kRows, 200);
        return f;
    }

    qmtest::TempDir dir;
    QuilmarkVerifier verifier;
};

// One row of the push: the configuration change and where it must arrive.
struct PushRow {
    // Several entries may share a row number when one change lands in more than one place. Such
    // entries must stay adjacent for the coverage count in
    // EveryPushedSettingReachesItsRecordBytes.
    int row;
    std::function<void(Configuration &)> set;
    int context;       // the pass whose record is checked: 1 or 2
    int offset;        // byte offset in the record; kScanCount, kBlackLevel
    int width;         // bytes, little-endian
    // The value after the bridge's conversion, as read back by recordValue without sign extension.
    long expected;
};

// Negative offsets cannot be record positions, so they mark rows read elsewhere. kScanCount reads
// the selected pass's scan-area step count; kBlackLevel reads the engine's white-balance black
// level, which belongs to no pass. Width is 0 for both.
constexpr int kScanCount = -1;
constexpr int kBlackLevel = -2;

// Builds the value little-endian from width bytes starting at offset, with no sign extension. A
// 4-byte -1500 therefore comes back as 0xFFFFFA24 (4294965796), the value PushConversions expects
// for a shutter of -1.5. A width of 0 gives 0.
long recordValue(const Settings &s, int offset, int width)
{
    unsigned long v = 0;
    for (int i = 0; i < width; ++i)
        v |= static_cast<unsigned long>(s.bytes[offset + i]) << (8 * i);
    return static_cast<long>(v);
}

// Every value distinct, so a row that lands elsewhere shows.
std::vector<PushRow> pushRows()
{
    using C = Configuration;
    // Conversions pinned here: a shutter of 15.0 becomes 15000; PrinterType keeps only its low
    // byte (0x103 gives 3); RSSEnabled 1 gives 2; UpcSupplementalOpt 3 gives 5. XDimenMaxOpt 2 and
    // XDimenMinOpt 2 become 200 and 150, each written at more than one offset, and BlackLevel
    // 0x12345 returns its low 16 bits, 0x2345. Rows 23, 25 and 44 change nothing and pin a fixed
    // byte.
    return {
        {1, [](C &c) { c.ElementNoiseThresh = 11; }, 1, 9, 1, 11},
        {2, [](C &c) { c.WhiteRef = 812; }, 1, 32, 2, 812},
        {3, [](C &c) { c.BlackRef = 713; }, 1, 34, 2, 713},
        {4, [](C &c) { c.MilFactor = 1311; }, 1, 40, 2, 1311},
        {5, [](C &c) { c.V0 = 23; }, 1, 77, 2, 23},
        {6, [](C &c) { c.V1 = 241; }, 1, 79, 2, 241},
        {7, [](C &c) { c.Camera = 5; }, 2, 141, 1, 5},
        {8, [](C &c) { c.PixelMil = 217; }, 1, 168, 2, 217},
        {9, [](C &c) { c.DPMCalibratedShutterSpeed = 15.0; }, 1, 89, 4, 15000},
        {10, [](C &c) { c.DPMCalibratedLightMean = 177; }, 2, 93, 4, 177},
        {11, [](C &c) { c.PrinterType = 0x103; }, 1, 128, 1, 3},
        {12, [](C &c) { c.PdfEnter = 1; }, 1, 123, 1, 1},
        {13, [](C &c) { c.UPdfEnter = 1; }, 1, 124, 1, 1},
        {14, [](C &c) { c.RSSEnabled = 1; }, 1, 125, 1, 2},
        {15, [](C &c) { c.UpcSupplementalOpt = 3; }, 1, 127, 1, 5},
        {16, [](C &c) { c.PharmaEnabled = 1; }, 1, 101, 1, 1},
        {17, [](C &c) { c.MsiEnabled = true; c.MsiMode = 3; }, 1, 184, 1, 3},
        {18, [](C &c) { c.I25Itf14Opt = 1; }, 1, 68, 1, 1},
        {19, [](C &c) { c.AdvancedCalibrationEnabled = true; }, 1, 186, 1, 1},
        {20, [](C &c) { c.ImageMode1dOpt = 2; }, 1, 66, 1, 2},
        {20, [](C &c) { c.ImageMode1dOpt = 2; }, 1, 209, 1, 0},
        {21, [](C &c) { c.LinearAutoDetect = 1; }, 1, 241, 1, 1},
        {22, [](C &c) { c.ImageAperature = 0x833; }, 1, 165, 2, 0x833},
        {23, [](C &) {}, 1, 283, 1, 1},
        {24, [](C &c) { c.NumSteps = 37; }, 1, kScanCount, 0, 37},
        {25, [](C &) {}, 2, 286, 1, 0},
        {26, [](C &c) { c.DmxEnabled = 1; }, 2, 200, 1, 1},
        {27, [](C &c) { c.QrEnabled = 1; }, 2, 201, 1, 1},
        {28, [](C &c) { c.AztecEnabled = 1; }, 2, 229, 1, 1},
        {29, [](C &c) { c.MaxiEnabled = 1; }, 2, 256, 1, 1},
        {30, [](C &c) { c.Wavelength = 633; }, 2, 116, 2, 633},
        {31, [](C &c) { c.ImageAperature = 0x834; }, 2, 165, 2, 0x834},
        {32, [](C &c) { c.DoBlur = 0; }, 2, 167, 1, 0},
        {33, [](C &c) { c.DotPeenEnabled = true; }, 2, 182, 1, 1},
        {34, [](C &c) { c.AdvancedCalibrationEnabled = true; }, 2, 186, 1, 1},
        {35, [](C &c) { c.AimDpmReportOptsMask = 0x400; }, 2, 188, 1, 1},
        {35, [](C &c) { c.AimDpmReportOptsMask = 0x401; }, 2, 188, 1, 0},
        {36, [](C &c) { c.InvertImageEnabled = true; }, 2, 209, 1, 1},
        {37, [](C &c) { c.XDimenMaxOpt = 2; }, 2, 250, 2, 200},
        {37, [](C &c) { c.XDimenMaxOpt = 2; }, 2, 194, 2, 200},
        {38, [](C &c) { c.XDimenMinOpt = 2; }, 2, 252, 2, 150},
        {38, [](C &c) { c.XDimenMinOpt = 2; }, 2, 192, 2, 150},
        {38, [](C &c) { c.XDimenMinOpt = 2; }, 2, 196, 2, 150},
        {39, [](C &c) { c.QrDecodeOpt = 2; }, 2, 261, 2, 2},
        {40, [](C &c) { c.DMXImageAperature = 41; }, 2, 266, 2, 41},
        {41, [](C &c) { c.QRImageAperature = 42; }, 2, 268, 2, 42},
        {42, [](C &c) { c.AztecImageAperature = 43; }, 2, 270, 2, 43},
        {43, [](C &c) { c.MaxiImageAperature = 44; }, 2, 272, 2, 44},
        {44, [](C &) {}, 2, 283, 1, 1},
        {45, [](C &c) { c.NumSteps = 38; }, 2, kScanCount, 0, 38},
        {46, [](C &c) { c.BlackLevel = 0x12345; }, 0, kBlackLevel, 0, 0x2345},
    };
}

// The black level is returned before any pass is selected. For other rows, SetQuilmarkSettings
// selects the row's pass first, so both the scan area and GetCurrentSettings reflect that pass.
long pushedValue(QuilmarkCore &core, const PushRow &row)
{
    if (row.offset == kBlackLevel)
        return core.GetWhiteBalanceBlackLevel();
    core.SetQuilmarkSettings(static_cast<unsigned char>(row.context));
    // -1 stands for an absent scan area. No row expects -1, so a missing area fails the row
    // instead of dereferencing null.
    if (row.offset == kScanCount)
        return qm.scan_area != nullptr ? qm.scan_area->num_steps : -1;
    return recordValue(*QuilmarkCore::GetCurrentSettings(), row.offset, row.width);
}

// Each entry starts from resetPushedKeys, applies only its own change and runs Init again. A value
// found at the offset therefore came from that change, not from an earlier entry.
TEST_F(BridgeTest, EveryPushedSettingReachesItsRecordBytes)
{
    const std::vector<PushRow> rows = pushRows();
    int covered = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        // Counts runs of equal row numbers. With the numbers ascending as listed, 46 runs means
        // every row from 1 to 46 has at least one entry.
        if (i == 0 || rows[i].row != rows[i - 1].row)
            ++covered;
        resetPushedKeys();
        rows[i].set(config());
        v().Init();
        EXPECT_EQ(pushedValue(core(), rows[i]), rows[i].expected) << "row " << rows[i].row;
    }
    EXPECT_EQ(covered, 46);
}

// Edge values of the same conversions, read through pushedValue.
TEST_F(BridgeTest, PushConversions)
{
    struct Case {
        const char *what;
        std::function<void(Configuration &)> set;
        int context, offset, width;
        long expected;
    };
    using C = Configuration;
    // Traced mappings: RSSEnabled gives 2 for any non-zero value and 0 for zero.
    // UpcSupplementalOpt 1 and 2 pass through and 4 gives 0; I25 2 gives 0; MsiEnabled off writes
    // 0 whatever the mode. ImageMode1dOpt 3 writes 0 at offset 66 but 1 at pass 1's byte 209,
    // while pass 2's byte 209 follows InvertImageEnabled; 9 writes 0. XDimenMaxOpt 0, 1 and 3 give
    // 120, 150 and 250, and -1 gives 250. XDimenMinOpt 0 and 1 give 75 and 100, and 5 gives 75.
    // The shutter is truncated to thousandths: 2.9999 gives 2999 and 0.0004 gives 0.
    const Case cases[] = {
        {"RSS off", [](C &c) { c.RSSEnabled = 0; }, 1, 125, 1, 0},
        {"RSS 7", [](C &c) { c.RSSEnabled = 7; }, 1, 125, 1, 2},
        {"UPC 1", [](C &c) { c.UpcSupplementalOpt = 1; }, 1, 127, 1, 1},
        {"UPC 2", [](C &c) { c.UpcSupplementalOpt = 2; }, 1, 127, 1, 2},
        {"UPC 4", [](C &c) { c.UpcSupplementalOpt = 4; }, 1, 127, 1, 0},
        {"I25 2", [](C &c) { c.I25Itf14Opt = 2; }, 1, 68, 1, 0},
        {"MSI off keeps no mode", [](C &c) { c.MsiEnabled = false; c.MsiMode = 3; }, 1, 184, 1, 0},
        {"mode 1 negative", [](C &c) { c.ImageMode1dOpt = 1; }, 1, 66, 1, 1},
        {"mode 3 negative", [](C &c) { c.ImageMode1dOpt = 3; }, 1, 66, 1, 0},
        {"mode 3 inverted linear", [](C &c) { c.ImageMode1dOpt = 3; }, 1, 209, 1, 1},
        {"mode 3 leaves 2-D inversion", [](C &c) { c.ImageMode1dOpt = 3; c.InvertImageEnabled = false; }, 2, 209, 1,
         0},
        {"mode 9", [](C &c) { c.ImageMode1dOpt = 9; }, 1, 66, 1, 0},
        {"x max 0", [](C &c) { c.XDimenMaxOpt = 0; }, 2, 250, 2, 120},
        {"x max 1", [](C &c) { c.XDimenMaxOpt = 1; }, 2, 250, 2, 150},
        {"x max 3", [](C &c) { c.XDimenMaxOpt = 3; }, 2, 250, 2, 250},
        {"x max -1", [](C &c) { c.XDimenMaxOpt = -1; }, 2, 194, 2, 250},
        {"x min 0", [](C &c) { c.XDimenMinOpt = 0; }, 2, 252, 2, 75},
        {"x min 1", [](C &c) { c.XDimenMinOpt = 1; }, 2, 196, 2, 100},
        {"x min 5", [](C &c) { c.XDimenMinOpt = 5; }, 2, 192, 2, 75},
        {"QR 1", [](C &c) { c.QrDecodeOpt = 1; }, 2, 261, 2, 1},
        {"QR 3", [](C &c) { c.QrDecodeOpt = 3; }, 2, 261, 2, 0},
        {"shutter 0.0004", [](C &c) { c.DPMCalibratedShutterSpeed = 0.0004; }, 1, 89, 4, 0},
        {"shutter 2.9999", [](C &c) { c.DPMCalibratedShutterSpeed = 2.9999; }, 1, 89, 4, 2999},
        {"shutter -1.5", [](C &c) { c.DPMCalibratedShutterSpeed = -1.5; }, 1, 89, 4, 0xFFFFFA24},
        {"printer 0x1FF", [](C &c) { c.PrinterType = 0x1FF; }, 1, 128, 1, 0xFF},
    };
    for (const Case &c : cases) {
        resetPushedKeys();
        c.set(config());
        v().Init();
        // pushedValue reads neither the row number 0 nor the null setter.
        EXPECT_EQ(pushedValue(core(), PushRow{0, nullptr, c.context, c.offset, c.width, 0}), c.expected) << c.what;
    }
}

// Calls initAppStandardOption on its own, without Init. Each case sets all seven keys it reads, so
// no value leaks from the case before.
TEST_F(BridgeTest, ApplicationStandardOptions)
{
    struct Case {
        const char *what;
        int standard, gs1Std, mil130Std, passGrade;
        bool gs1Check, mil130, uid;
        // context 1 and 2: CheckUCC, GrMil130m, PrintMil, CheckHIBC, PassGrade, NumericPassGrade
        int ucc1, ucc2, mil2, printMil2, hibc, grade;
        float numeric;
    };
    // Standard 0 gives CheckUCC 2 or 3 in both passes. Standard 1 with MIL-STD-130 on and option 3
    // sets pass 2's GrMil130m to 8 and PrintMil to 1, and CheckUCC to 4. UID alone sets only pass
    // 2's PrintMil. Standard 2 maps PassGradeOpt 0, 3 and 4 to grades 4, 1 and 0, with numeric
    // 3.5, 0.5 and 0. Standard 3 turns HIBC on in both passes; standard 6 leaves only CheckUCC 4.
    const Case cases[] = {
        {"GS1, standard 1", 0, 1, 0, 0, false, false, false, 2, 2, 0, 0, 0, 0, 0.0f},
        {"GS1, standard 0", 0, 0, 0, 0, true, false, false, 3, 3, 0, 0, 0, 0, 0.0f},
        {"MIL-STD-130 opt 3", 1, 0, 3, 0, true, true, true, 4, 4, 8, 1, 0, 0, 0.0f},
        {"MIL-STD-130 opt 7", 1, 0, 7, 0, false, true, false, 0, 0, 0, 0, 0, 0, 0.0f},
        {"MIL-STD-130 off still prints UID", 1, 0, 2, 0, false, false, true, 0, 0, 0, 1, 0, 0, 0.0f},
        {"pass grade A", 2, 0, 0, 0, false, false, false, 0, 0, 0, 0, 0, 4, 3.5f},
        {"pass grade D", 2, 0, 0, 3, true, false, false, 4, 4, 0, 0, 0, 1, 0.5f},
        {"no pass grade", 2, 0, 0, 4, false, false, false, 0, 0, 0, 0, 0, 0, 0.0f},
        {"HIBC", 3, 0, 0, 0, false, false, false, 0, 0, 0, 0, 1, 0, 0.0f},
        {"other", 6, 1, 1, 1, true, true, true, 4, 4, 0, 0, 0, 0, 0.0f},
    };
    for (const Case &c : cases) {
        Configuration &cfg = config();
        cfg.ApplicationStandardsOpt = c.standard;
        cfg.Gs1StdOpt = c.gs1Std;
        cfg.Mil130StdOpt = c.mil130Std;
        cfg.PassGradeOpt = c.passGrade;
        cfg.Gs1FormatCheckEnabled = c.gs1Check;
        cfg.Mil130Enabled = c.mil130;
        cfg.UidFormatCheckEnabled = c.uid;
        v().initAppStandardOption();
        const QuilmarkContextSettings &c1 = *core().settingsHolder->contextSettings1;
        const QuilmarkContextSettings &c2 = *core().settingsHolder->contextSettings2;
        EXPECT_EQ(c1.GetContextCheckUCC(), c.ucc1) << c.what;
        EXPECT_EQ(c2.GetContextCheckUCC(), c.ucc2) << c.what;
        // Pass 1 never gets GrMil130m or PrintMil; only pass 2 does.
        EXPECT_EQ(c1.GetContextGrMil130m(), 0) << c.what;
        EXPECT_EQ(c2.GetContextGrMil130m(), c.mil2) << c.what;
        EXPECT_EQ(c1.GetContextPrintMil(), 0) << c.what;
        EXPECT_EQ(c2.GetContextPrintMil(), c.printMil2) << c.what;
        for (const QuilmarkContextSettings *ctx : {&c1, &c2}) {
            EXPECT_EQ(ctx->GetContextCheckHIBC(), c.hibc) << c.what;
            EXPECT_EQ(ctx->GetContextPassGrade(), c.grade) << c.what;
            EXPECT_EQ(ctx->GetContextNumericPassGrade(), c.numeric) << c.what;
        }
    }
}

// Calls initReportOptions on its own; each case sets all nine keys it reads.
TEST_F(BridgeTest, ReportOptionsFromTheMasks)
{
    struct Case {
        const char *what;
        qint32 general, linear, matrix, as9132, aimIss, dpm;
        bool codewords, ecc;
        int grid;
        // ascii, simple, continuous, ave1, ave2, srp1, aiqg2, aim2, elements1, elements2, trad1, trad2
        int expected[12];
    };
    // Bit 0 of a section mask turns that section off: 0x2C03, 0x9 and 0x401 zero what 0x2C02, 0x8
    // and 0x400 turn on. The linear mask's continuous-grading and srp1 items stay on even then.
    // With every mask 0, both passes' averages and pass 2's aiqg and aim items are on.
    const Case cases[] = {
        {"all sections on", 0, 0, 0, 0, 0, 0, false, false, 0, {0, 0, 0, 1, 1, 0, 1, 1, 0, 0, 0, 0}},
        {"all sections off", 0, 1, 1, 1, 1, 1, true, true, 3, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"general bits", 0x1102, 0, 0, 0, 0, 0, false, false, 1, {1, 1, 0, 1, 1, 0, 1, 1, 0, 0, 0, 1}},
        {"linear bits", 0, 0x2C02, 1, 1, 1, 1, false, false, 0, {0, 0, 1, 1, 0, 1, 0, 0, 1, 0, 1, 0}},
        {"linear bits, section off", 0, 0x2C03, 1, 1, 1, 1, false, false, 0, {0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0}},
        {"matrix modules", 0, 1, 0x8, 1, 1, 1, false, false, 0, {0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0}},
        {"matrix modules, section off", 0, 1, 0x9, 1, 1, 1, false, false, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"dpm widths", 0, 1, 1, 1, 1, 0x400, false, false, 0, {0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0}},
        {"dpm widths, section off", 0, 1, 1, 1, 1, 0x401, false, false, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        Configuration &cfg = config();
        cfg.GeneralReportOptsMask = c.general;
        cfg.Iso15416ReportOptsMask = c.linear;
        cfg.Iso15415ReportOptsMask = c.matrix;
        cfg.As9132ReportOptsMask = c.as9132;
        cfg.AimIssReportOptsMask = c.aimIss;
        cfg.AimDpmReportOptsMask = c.dpm;
        cfg.Codewords = c.codewords;
        cfg.EccDetails = c.ecc;
        cfg.PrintReportGrid = c.grid;
        v().initReportOptions();
        const QuilmarkSystemSettings &s = *core().settingsHolder->systemSettings;
        const QuilmarkContextSettings &c1 = *core().settingsHolder->contextSettings1;
        const QuilmarkContextSettings &c2 = *core().settingsHolder->contextSettings2;
        const int got[12] = {c1.GetContextPrintAscii(),      s.GetSystemSimpleReport(),
                             s.GetSystemUseContinuousGrading(), c1.GetContextPrintAve(),
                             c2.GetContextPrintAve(),        c1.GetContextPrintReportSrp(),
                             c2.GetContextPrintAiqg(),       c2.GetContextPrintAim(),
                             c1.GetContextPrintElements(),   c2.GetContextPrintElements(),
                             c1.GetContextPrintTrad(),       c2.GetContextPrintTrad()};
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(got[i], c.expected[i]) << c.what << " item " << i;
        // ASCII printing is the same in both passes, and pass 1 never prints aiqg or aim.
        // Codewords and ECC details follow their flags in both passes, while the grid is checked
        // on pass 1.
        EXPECT_EQ(c2.GetContextPrintAscii(), c.expected[0]) << c.what;
        EXPECT_EQ(c1.GetContextPrintAiqg(), 0) << c.what;
        EXPECT_EQ(c1.GetContextPrintAim(), 0) << c.what;
        for (const QuilmarkContextSettings *ctx : {&c1, &c2}) {
            EXPECT_EQ(ctx->GetContextPrintCodewords(), c.codewords ? 1 : 0) << c.what;
            EXPECT_EQ(ctx->GetContextPrintSecurity(), c.ecc ? 1 : 0) << c.what;
        }
        EXPECT_EQ(c1.GetContextPrintReportGrid(), c.grid) << c.what;
    }
}

// The values are set in the engine, imported, then zeroed in memory. load() reading them back
// shows that importCoreSettings also saved the file in this case's folder.
TEST_F(BridgeTest, ImportCoreSettingsCopiesBackAndSaves)
{
    QuilmarkCore::SetSettingV0(17);
    QuilmarkCore::SetSettingV1(233);
    QuilmarkCore::SetSettingMilFactor(1289);
    QuilmarkCore::SetSettingPixelMil(211);
    v().importCoreSettings();
    Configuration &c = config();
    EXPECT_EQ(c.V0, 17);
    EXPECT_EQ(c.V1, 233);
    EXPECT_EQ(c.MilFactor, 1289u);
    EXPECT_EQ(c.PixelMil, 211);
    c.V0 = c.V1 = c.PixelMil = 0;
    c.MilFactor = 0;
    ASSERT_TRUE(c.load());
    EXPECT_EQ(c.V0, 17);
    EXPECT_EQ(c.V1, 233);
    EXPECT_EQ(c.MilFactor, 1289u);
    EXPECT_EQ(c.PixelMil, 211);
}

// The camera calibration dialog's road: steps of the shutter until the
// engine answers 0, then the calibrated values back into the configuration.
// The card is GS1-128 (00)006141411234567890 at 5 pixels a module on a
// simulated camera; its 22-module span from element 36 to 48 is 1760
// sixteenths of a pixel, so MilFactor is 3660800 / 1760 = 2080.
TEST_F(BridgeTest, TheCameraCalibrationStepsTheShutterAndIsImported)
{
    // A verification puts the configuration (references 85 % and 5 %) into
    // the settings the calibration uses.
    qmtest::Frame blank = blankFrame();
    // Only the push this Verify causes matters here; its result is not checked.
    v().Verify(blank.pixels.data());
    qmtest::SymbolSpec spec;
    spec.symbology = BARCODE_GS1_128;
    spec.data = "[00]006141411234567890";
    spec.quietZones = true;
    spec.height = 40;
    qmtest::SimulatedCamera camera = qmtest::cardCamera(qmtest::encodeSymbol(spec), 5.0, 0.85, 0.05);
    double shutter = 10.0;
    double next = -1.0;
    // CalibrateCameraShutter returns the next shutter to try, 0 once it accepts the frame, or a
    // negative value on failure. The loop ends at 0 or after 49 captures. shutter keeps the value
    // of the accepted capture, which level() below relies on.
    for (int step = 0; step < 49 && next != 0.0; ++step) {
        std::vector<unsigned char> frame = camera.capture(shutter);
        next = v().CalibrateCameraShutter(frame.data(), shutter, false);
        ASSERT_GE(next, 0.0);
        if (next != 0.0)
            shutter = next;
    }
    ASSERT_EQ(next, 0.0);
    v().importCoreSettings();
    Configuration &c = config();
    EXPECT_EQ(c.V0, QuilmarkCore::GetSettingV0());
    EXPECT_EQ(c.V1, QuilmarkCore::GetSettingV1());
    EXPECT_NEAR(c.MilFactor, 2080, 1);
    // The levels put the card's white at 85 % and its black at 5 %.
    EXPECT_NEAR((camera.level(0.85, shutter) - c.V0) * 100.0 / (c.V1 - c.V0), 85.0, 1.0);
    EXPECT_NEAR((camera.level(0.05, shutter) - c.V0) * 100.0 / (c.V1 - c.V0), 5.0, 1.0);
    // Reloading the file shows the imported MilFactor was saved as well.
    ASSERT_TRUE(c.load());
    EXPECT_NEAR(c.MilFactor, 2080, 1);
}

// A failed white balance (a negative engine result: here its files cannot
// be written) keeps the configuration and its file as they were.
TEST_F(BridgeTest, AFailedWhiteBalanceChangesNothing)
{
    // BlackLevel 12 is a marker: a failed balance must neither replace it nor save the
    // configuration.
    config().BlackLevel = 12;
    qmtest::Frame frame = blankFrame();
    char factors[] = "/nonexistent-folder/advcal1.dat";
    char gains[] = "/nonexistent-folder/advcal.dat";
    // The two char arrays give the call writable path buffers. The bridge answers 0 when the
    // engine's result is negative.
    EXPECT_EQ(v().CalibrateWhiteBalance(frame.pixels.data(), true, factors, gains), 0);
    EXPECT_EQ(config().BlackLevel, 12);
    // SetUp points the configuration file at this case's empty folder, so any save would create
    // this file.
    EXPECT_FALSE(QFile::exists(config().getConfigPath()));
}

TEST_F(BridgeTest, PassMaskFromTheEnabledSymbologies)
{
    struct Case {
        bool linear;
        qint8 dmx, qr, aztec, maxi;
        unsigned short mask;
    };
    // LinearEnabled adds 1, and any of DmxEnabled, QrEnabled or AztecEnabled adds 2. MaxiEnabled
    // adds no bit, so MaxiEnabled alone gives mask 0.
    const Case cases[] = {
        {true, 0, 0, 0, 0, 1}, {false, 1, 0, 0, 0, 2}, {true, 0, 1, 0, 0, 3}, {true, 0, 0, 1, 0, 3},
        {false, 0, 0, 0, 1, 0}, {false, 0, 0, 0, 0, 0}, {true, 0, 0, 0, 1, 1},
    };
    for (const Case &c : cases) {
        Configuration &cfg = config();
        cfg.LinearEnabled = c.linear;
        cfg.DmxEnabled = c.dmx;
        cfg.QrEnabled = c.qr;
        cfg.AztecEnabled = c.aztec;
        cfg.MaxiEnabled = c.maxi;
        EXPECT_EQ(v().passMask(), c.mask) << c.linear << int(c.dmx) << int(c.qr) << int(c.aztec) << int(c.maxi);
    }
}

TEST_F(BridgeTest, InspectionAreaIsInsideTheFrameAndOrdered)
{
    struct Case {
        bool use;
        std::array<quint32, 4> selected;  // top, bottom, left, right
        QuilmarkVerifier::Area expected;
    };
    // With UseSelectedArea off, the whole 960 x 1280 frame is used whatever is selected. Reversed
    // ends are swapped, and ends past the frame are clipped to 960 and 1280. A selection lying
    // wholly outside the frame, or as thin as 300 to 301, falls back to the whole frame.
    const Case cases[] = {
        {false, {10, 20, 30, 40}, {0, 960, 0, 1280}},
        {true, {100, 500, 200, 900}, {100, 500, 200, 900}},
        {true, {500, 100, 900, 200}, {100, 500, 200, 900}},
        {true, {100, 5000, 200, 90000}, {100, 960, 200, 1280}},
        {true, {4000, 3000, 0, 1280}, {0, 960, 0, 1280}},
        {true, {300, 301, 0, 1280}, {0, 960, 0, 1280}},
        {true, {0, 960, 0, 1280}, {0, 960, 0, 1280}},
    };
    for (const Case &c : cases) {
        config().UseSelectedArea = c.use;
        config().SelectedArea = c.selected;
        const QuilmarkVerifier::Area a = v().inspectionArea();
        EXPECT_EQ(a.top, c.expected.top) << c.selected[0];
        EXPECT_EQ(a.bottom, c.expected.bottom) << c.selected[1];
        EXPECT_EQ(a.left, c.expected.left) << c.selected[2];
        EXPECT_EQ(a.right, c.expected.right) << c.selected[3];
    }
}

TEST_F(BridgeTest, NoPassEnabledLeavesTheEngineAndTheLastReport)
{
    v().xmlReportText = QStringLiteral("<previous/>");
    v().decodedType = 2;
    config().LinearEnabled = false;
    config().MaxiEnabled = 1;
    qmtest::Frame frame = code39Frame();
    // With only MaxiEnabled the pass mask is 0, so Verify answers 0. decodedType is cleared, but
    // the earlier report text is kept.
    EXPECT_EQ(v().Verify(frame.pixels.data()), 0);
    EXPECT_EQ(v().decodedType, 0);
    EXPECT_EQ(v().xmlReportText, QStringLiteral("<previous/>"));
    EXPECT_FALSE(QFile::exists(QStringLiteral("report.xml")));
}

// Weekday and month come as English abbreviations with the day unpadded, and each time field is
// padded to two digits.
TEST_F(BridgeTest, ReportDateAndTimeInTheCLocale)
{
    EXPECT_EQ(QuilmarkVerifier::reportDate(QDate(2024, 3, 5)), QByteArray("Tue Mar 5 2024"));
    EXPECT_EQ(QuilmarkVerifier::reportTime(QTime(7, 4, 9)), QByteArray("07:04:09"));
}

TEST_F(BridgeTest, ACode39FrameLeavesItsReportAndALinearDecode)
{
    qmtest::Frame frame = code39Frame();
    // Verify answers 1 whenever a report was read, and decodedType is what tells whether a symbol
    // decoded; the blank frame below also answers 1.
    ASSERT_EQ(v().Verify(frame.pixels.data()), 1);
    EXPECT_EQ(v().decodedType, 1);
    EXPECT_TRUE(v().xmlReportText.startsWith(QStringLiteral("<?xml")));
    EXPECT_TRUE(v().xmlReportText.contains(QStringLiteral("<SymbologyType>C39</SymbologyType>")));
    // The serial number set in SetUp reaches the report.
    EXPECT_TRUE(v().xmlReportText.contains(QStringLiteral("<UnitSerialNumber>QZ-000123</UnitSerialNumber>")));
    // "*CODE39*", without the string's terminator.
    EXPECT_TRUE(v().xmlReportText.contains(QStringLiteral("KkNPREUzOSo=")));
    EXPECT_EQ(v().GetSymbologyDecoded(0), 3u);
}

TEST_F(BridgeTest, ABlankFrameStillLeavesTheUndecodedReport)
{
    qmtest::Frame frame = blankFrame();
    // No symbol, yet a report is still produced and read, so Verify answers 1 while decodedType
    // stays 0.
    ASSERT_EQ(v().Verify(frame.pixels.data()), 1);
    EXPECT_EQ(v().decodedType, 0);
    EXPECT_TRUE(v().xmlReportText.contains(QStringLiteral("<VerificationReport>")));
    EXPECT_FALSE(v().xmlReportText.contains(QStringLiteral("<SymbologyType>C39</SymbologyType>")));
}

// PDF417 is searched only with "PdfEnter" on; with it the bridge reads the
// symbol as qmverify does, a slightly turned one as on the simulated device
// included.
TEST_F(BridgeTest, APdf417FrameReadsWithThePdfSearchOnly)
{
    qmtest::SymbolSpec spec;
    spec.symbology = BARCODE_PDF417;
    spec.data = "PDF417 ON THE SIMULATED DEVICE";
    spec.quietZones = true;
    const qmtest::Symbol symbol = qmtest::encodeSymbol(spec);
    struct Look {
        const char *name;
        double angleDeg;
        double blurSigma;
        double noiseSigma;
    };
    // Each look is verified with PdfEnter 1 and then 0, and Init pushes the key again before each
    // Verify. Verify answers 1 in both cases; only decodedType and the reported data differ.
    for (const Look look : {Look{"square", 0, 0, 0}, Look{"turned, blurred, noisy", 4, 0.8, 2}}) {
        SCOPED_TRACE(look.name);
        qmtest::FrameSpec placement;
        placement.pixelsPerModule = 4;
        placement.angleDeg = look.angleDeg;
        placement.blurSigma = look.blurSigma;
        placement.noiseSigma = look.noiseSigma;
        qmtest::Frame frame = qmtest::renderFrame(symbol, placement);
        for (const int pdfEnter : {1, 0}) {
            SCOPED_TRACE(pdfEnter);
            config().PdfEnter = pdfEnter;
            v().Init();
            ASSERT_EQ(v().Verify(frame.pixels.data()), 1);
            if (pdfEnter == 0) {
                EXPECT_EQ(v().decodedType, 0);
                EXPECT_TRUE(QuilmarkVerifier::reportedData(v().xmlReportText).isEmpty());
                continue;
            }
            EXPECT_EQ(v().decodedType, 1);
            EXPECT_EQ(v().GetSymbologyDecoded(0), 3u);
            EXPECT_EQ(qm.primary_accum->symbology, 15);
            EXPECT_TRUE(v().xmlReportText.contains(QStringLiteral("<SymbologyType>PDF417</SymbologyType>")));
            EXPECT_EQ(QuilmarkVerifier::reportedData(v().xmlReportText), QByteArray(spec.data.c_str()));
        }
    }
}

// A symbol counts as decoded with its data: the report's raw data, without
// the engine's terminator.
TEST_F(BridgeTest, TheReportedDataIsTheFirstSymbolsRawData)
{
    const QString head = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VerificationReport>");
    const QString tail = QStringLiteral("</VerificationReport>\n");
    // reportedData reads the first SymbolData's AsciiFrm as base64, ignoring the whitespace around
    // it and dropping the trailing NUL.
    EXPECT_EQ(QuilmarkVerifier::reportedData(head + QStringLiteral("<SymbolData symbolID=\"0\"><RawData><AsciiFrm>\n"
                                                                   "KkNPREUzOSoA\n</AsciiFrm></RawData></SymbolData>") +
                                             tail),
              QByteArray("*CODE39*"));
    // This payload must give an empty result, and so must a report without any SymbolData.
    EXPECT_TRUE(QuilmarkVerifier::reportedData(head + QStringLiteral("<SymbolData symbolID=\"0\"><RawData><AsciiFrm>"
                                                                     "AA==</AsciiFrm></RawData></SymbolData>") +
                                               tail)
                    .isEmpty());
    EXPECT_TRUE(QuilmarkVerifier::reportedData(head + tail).isEmpty());
}

TEST_F(BridgeTest, TheReportIsReadAsUtf8UpToTheFirstNul)
{
    // The engine writes its report in the working folder; the bridge reads the
    // configured one, here a report of its own.
    const QString other = QString::fromStdString(dir.file("other"));
    ASSERT_TRUE(QDir().mkpath(other));
    config().XmlReportDir = other;
    // The explicit length 21 keeps the NUL and the bytes after it in the string. Reading must
    // decode the UTF-8 pair into two characters and stop at the NUL.
    qmtest::writeFile(dir.file("other/report.xml"), std::string("<r>Gr\xC3\xBC\xC3\x9F</r>\0<junk/>", 21));
    qmtest::Frame frame = blankFrame();
    ASSERT_EQ(v().Verify(frame.pixels.data()), 1);
    EXPECT_EQ(v().xmlReportText, QStringLiteral("<r>Gr\u00FC\u00DF</r>"));

    // A report whose first byte is NUL reads as empty, and Verify then answers 0.
    qmtest::writeFile(dir.file("other/report.xml"), std::string("\0<r/>", 5));
    EXPECT_EQ(v().Verify(frame.pixels.data()), 0);
    EXPECT_TRUE(v().xmlReportText.isEmpty());

    // A missing report folder also gives 0, and it clears the earlier text instead of keeping it.
    config().XmlReportDir = QString::fromStdString(dir.file("missing"));
    v().xmlReportText = QStringLiteral("<previous/>");
    EXPECT_EQ(v().Verify(frame.pixels.data()), 0);
    EXPECT_TRUE(v().xmlReportText.isEmpty());
}

TEST_F(BridgeTest, AnotherGeometryIsRefusedWithoutRestartingTheEngine)
{
    qmtest::Frame frame = code39Frame();
    ASSERT_EQ(v().Verify(frame.pixels.data()), 1);
    ASSERT_NE(v().GetDecodedImage(0), nullptr);

    // Init accepts the new geometry (returns 1) and sizes the decoded image as rows * columns +
    // 16, that is 1536 * 2048 + 16 = 3145744. The engine keeps its starting geometry, so Verify
    // refuses the frame, clears decodedType and the text, and offers no decoded image.
    v().imageRows = 1536;
    v().imageColumns = 2048;
    EXPECT_EQ(v().Init(), 1);
    EXPECT_EQ(v().GetDecodedImgSize(), 1536 * 2048 + 16);
    std::vector<unsigned char> large(size_t(1536) * 2048, 200);
    EXPECT_EQ(v().Verify(large.data()), 0);
    EXPECT_EQ(v().decodedType, 0);
    EXPECT_TRUE(v().xmlReportText.isEmpty());
    EXPECT_EQ(v().GetDecodedImage(0), nullptr);

    // Back at the engine's geometry everything works again.
    v().imageRows = kRows;
    v().imageColumns = kColumns;
    v().Init();
    ASSERT_EQ(v().Verify(frame.pixels.data()), 1);
    EXPECT_EQ(v().decodedType, 1);
    const unsigned char *image = v().GetDecodedImage(0);
    ASSERT_NE(image, nullptr);
    // The decoded image has 16 bytes ahead of the pixels; from there it must match the input frame
    // byte for byte.
    EXPECT_EQ(0, std::memcmp(image + 16, frame.pixels.data(), frame.pixels.size()));
}

// The engine cannot start twice in a process: a second bridge (a main window
// made again) drives the same engine, and its end leaves the engine to the
// others.
TEST_F(BridgeTest, BridgesComeAndGoWhileTheEngineStays)
{
    qmtest::Frame frame = code39Frame();
    {
        QuilmarkVerifier second;
        second.imageRows = kRows;
        second.imageColumns = kColumns;
        EXPECT_EQ(second.Init(), 1);
        // The second bridge drives the very same engine object. Its destruction at the end of the
        // block must leave that engine usable by the fixture's bridge.
        EXPECT_EQ(QuilmarkVerifierInspector::core(second), &core());
        ASSERT_EQ(second.Verify(frame.pixels.data()), 1);
        EXPECT_EQ(second.decodedType, 1);
    }
    {
        // A bridge for another camera does not restart the engine either.
        QuilmarkVerifier other;
        other.imageRows = 1536;
        other.imageColumns = 2048;
        // Init's result is not checked here; the mismatch shows at Verify, which refuses the
        // frame.
        other.Init();
        std::vector<unsigned char> large(size_t(1536) * 2048, 200);
        EXPECT_EQ(other.Verify(large.data()), 0);
    }
    v().Init();
    ASSERT_EQ(v().Verify(frame.pixels.data()), 1);
    EXPECT_EQ(v().decodedType, 1);
    EXPECT_TRUE(v().xmlReportText.contains(QStringLiteral("KkNPREUzOSo=")));
}

// The command-line verifier, given the settings the bridge pushes for the
// linear pass, reads the same frame the same way.
TEST_F(BridgeTest, TheBridgeAndQmverifyAgreeOnDataAndGrade)
{
    // A blur of 2.5 lowers the grade, so both verifiers must agree on a grade below that of a
    // clean print.
    const qmtest::Frame frame = code39Frame(2.5);
    qmtest::writePgm(frame, dir.file("frame.pgm"));
    const Configuration &c = config();
    // Each --set passes a value the bridge pushes for the linear pass, taken from the current
    // configuration. UseFastBlur=1 is given to the tool only.
    const QStringList sets = {
        QStringLiteral("ImageAperture=%1").arg(c.ImageAperature), QStringLiteral("V0=%1").arg(c.V0),
        QStringLiteral("V1=%1").arg(c.V1), QStringLiteral("MilFactor=%1").arg(c.MilFactor),
        QStringLiteral("PixelMil=%1").arg(c.PixelMil), QStringLiteral("WhiteRef=%1").arg(c.WhiteRef),
        QStringLiteral("BlackRef=%1").arg(c.BlackRef),
        QStringLiteral("ElementNoiseThresh=%1").arg(c.ElementNoiseThresh),
        QStringLiteral("NumScans=%1").arg(c.NumSteps), QStringLiteral("LinearAutoDetect=%1").arg(c.LinearAutoDetect),
        QStringLiteral("DoBlur=%1").arg(c.DoBlur), QStringLiteral("UseFastBlur=1")};
    // Mask 1 is the bit passMask gives the linear pass alone.
    QStringList arguments = {QStringLiteral("--mask"), QStringLiteral("1")};
    for (const QString &set : sets)
        arguments << QStringLiteral("--set") << set;
    arguments << QString::fromStdString(dir.file("frame.pgm")) << QString::fromStdString(dir.file("tool"));
    QDir().mkpath(QString::fromStdString(dir.file("tool")));
    QProcess tool;
    tool.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/qmverify"), arguments);
    // The tool is found relative to the test binary's folder and given up to 120 s. Its stderr is
    // shown when the exit code is not 0.
    ASSERT_TRUE(tool.waitForFinished(120000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    const QString line = QString::fromLatin1(tool.readAllStandardOutput()).trimmed();
    const QRegularExpressionMatch toolResult =
        QRegularExpression(QStringLiteral("decoded=1 code=(\\d+) grade=(\\S) value=(\\S+) data=(.*)$")).match(line);
    ASSERT_TRUE(toolResult.hasMatch()) << line.toStdString();

    ASSERT_EQ(v().Verify(const_cast<unsigned char *>(frame.pixels.data())), 1);
    ASSERT_EQ(v().decodedType, 1);
    const QRegularExpressionMatch raw =
        QRegularExpression(QStringLiteral("<AsciiFrm>\\s*(\\S+)\\s*</AsciiFrm>")).match(v().xmlReportText);
    ASSERT_TRUE(raw.hasMatch());
    // The report holds the raw data in base64 with the engine's NUL terminator, which is dropped
    // before comparing.
    QByteArray data = QByteArray::fromBase64(raw.captured(1).toLatin1());
    if (data.endsWith('\0'))
        data.chop(1);
    EXPECT_EQ(QString::fromLatin1(data), toolResult.captured(4));
    EXPECT_EQ(QString::number(qm.primary_accum->symbology), toolResult.captured(1));
    const int tenths = qm.primary_accum->average_profile.scan_grade_tenths;
    // The engine keeps the grade in tenths: 27 becomes "2.7", the form the tool prints.
    EXPECT_EQ(QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10), toolResult.captured(3));
    // The blur costs the symbol grades: a worse grade than a clean print.
    EXPECT_LT(tenths, 40);
}

}  // namespace
