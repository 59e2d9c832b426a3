// Time of one whole verification of a rendered 1280 x 960 linear frame
// (Code 39, Code 128, EAN-13), in the verifier bridge's order (report set-up,
// verification, report close).

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "QuilmarkCore/QuilmarkCore.h"
#include "QuilmarkCore/QuilmarkSettings.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"
#include "tests/support/TempDir.h"

namespace {

std::vector<unsigned char> linear_frame(int symbology, const char *data, double pixelsPerModule)
{
    qmtest::SymbolSpec spec;
    spec.symbology = symbology;
    spec.data = data;
    spec.quietZones = true;
    spec.height = 30;
    qmtest::FrameSpec frame;
    frame.pixelsPerModule = pixelsPerModule;
    frame.noiseSigma = 2;
    return qmtest::renderFrame(qmtest::encodeSymbol(spec), frame).pixels;
}

// The engine starts once per process.
QuilmarkCore &engine()
{
    static qmtest::TempDir dir;
    static QuilmarkCore *core = [] {
        QuilmarkCore *c = new QuilmarkCore();
        c->InitQuilmark(960, 1280);
        return c;
    }();
    return *core;
}

// Image aperture of both contexts, tenths of a mil; 0x800 is automatic.
void set_aperture(QuilmarkCore &core, int aperture)
{
    core.settingsHolder->contextSettings1->SetContextImageAperture(aperture);
    core.settingsHolder->contextSettings2->SetContextImageAperture(aperture);
}

void verify_once(QuilmarkCore &core, const std::vector<unsigned char> &pixels)
{
    core.SetVerifyDateTime("01/01/2024", "12:00:00");
    core.CloseReportFiles();
    core.PreScan(0, 0, 0);
    core.InitSrp(0, 1);
    core.PrepareCameraImage(pixels.data(), 960, 1280);
    core.InitializeReport();
    core.ResetSymbolDecodeInfoList(1);
    core.VerifySymbol(false, 959, 0, 0, 0, 959, 0, 1279, false, 1, 1);
    core.AddVerificationResultsToReport();
    core.FinalizeReport();
}

void verify_linear(benchmark::State &state, int symbology, const char *data, int aperture)
{
    QuilmarkCore &core = engine();
    set_aperture(core, aperture);
    const std::vector<unsigned char> pixels = linear_frame(symbology, data, static_cast<double>(state.range(0)));
    for (auto _ : state) {
        verify_once(core, pixels);
        benchmark::DoNotOptimize(core.Decoded1D());
    }
    if (core.Decoded1D() == 0)
        state.SkipWithError("the frame did not decode");
}

// The built-in fixed aperture of 6 mil.
void BM_VerifyCode39(benchmark::State &state) { verify_linear(state, BARCODE_CODE39, "CODE39", 60); }

// The automatic aperture: the grading pass measures X, re-blurs the frame and
// stores every line again for the aperture X calls for.
void BM_VerifyCode39AutoAperture(benchmark::State &state) { verify_linear(state, BARCODE_CODE39, "CODE39", 0x800); }

// Code 128 is read by a brute-force pass from every second element; EAN-13
// by its candidate margins.
void BM_VerifyCode128(benchmark::State &state) { verify_linear(state, BARCODE_CODE128, "Hello128", 60); }
void BM_VerifyEan13(benchmark::State &state) { verify_linear(state, BARCODE_EANX, "590123412345", 60); }

}  // namespace

// X dimension in pixels per module.
BENCHMARK(BM_VerifyCode39)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_VerifyCode39AutoAperture)->Arg(4)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_VerifyCode128)->Arg(4)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_VerifyEan13)->Arg(4)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
