// Time of one whole verification of a rendered 1280 x 960 frame, in the
// verifier bridge's order (report set-up, verification, report close): linear
// symbols (Code 39, Code 128, EAN-13), a Data Matrix symbol, a QR Code
// symbol alone, with the Aztec search before it (as the application's
// defaults have it) and at camera scales from 20 to 65535, an Aztec symbol,
// a MaxiCode symbol, a PDF417 symbol,
// frames without a symbol with the Data Matrix, the Aztec, the MaxiCode or
// the PDF417 search on, and an Intelligent Mail symbol and a frame without a
// symbol with the postal search on; and a frame without a symbol through the
// linear verification with the automatic aperture, which tries each of its
// apertures.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "QuilmarkCore/QuilmarkCore.h"
#include "QuilmarkCore/QuilmarkSettings.h"
#include "QuilmarkCore/Verify1D.h"
#include "bench/BenchEngine.h"
#include "engine/stacked/Pdf417Decoder.h"
#include "tests/support/RenderCommand.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"

namespace {

using qmbench::engine;
using qmbench::verify_once;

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

// A matrix symbol of 6 pixels per module: zint's size option2.
std::vector<unsigned char> matrix_frame(int symbology, int option2, const char *data)
{
    qmtest::SymbolSpec spec;
    spec.symbology = symbology;
    spec.option2 = option2;
    spec.data = data;
    spec.quietZones = true;
    qmtest::FrameSpec frame;
    frame.pixelsPerModule = 6;
    frame.noiseSigma = 2;
    return qmtest::renderFrame(qmtest::encodeSymbol(spec), frame).pixels;
}

// A mode 4 MaxiCode of 10 pixels per module.
std::vector<unsigned char> maxi_frame()
{
    qmtest::SymbolSpec spec;
    spec.symbology = BARCODE_MAXICODE;
    spec.option1 = 4;
    spec.data = "QUILMARK BENCH MAXICODE";
    spec.quietZones = true;
    qmtest::FrameSpec frame;
    frame.pixelsPerModule = 10;
    frame.noiseSigma = 2;
    return qmtest::renderFrame(qmtest::encodeSymbol(spec), frame).pixels;
}

// A light frame of camera-like noise without any symbol.
std::vector<unsigned char> empty_frame()
{
    std::vector<unsigned char> pixels(960u * 1280u);
    uint32_t seed = 12345;
    for (unsigned char &p : pixels) {
        seed = seed * 1664525u + 1013904223u;
        p = static_cast<unsigned char>(196 + (seed >> 29));
    }
    return pixels;
}

// Image aperture of both contexts, tenths of a mil; 0x800 is automatic.
void set_aperture(QuilmarkCore &core, int aperture)
{
    core.settingsHolder->contextSettings1->SetContextImageAperture(aperture);
    core.settingsHolder->contextSettings2->SetContextImageAperture(aperture);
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

// Nothing to decode: every automatic aperture is tried, each with its blur.
void BM_VerifyNoSymbolAutoAperture(benchmark::State &state)
{
    QuilmarkCore &core = engine();
    set_aperture(core, 0x800);
    const std::vector<unsigned char> pixels = empty_frame();
    for (auto _ : state) {
        verify_once(core, pixels);
        benchmark::DoNotOptimize(core.Decoded1D());
    }
    if (core.Decoded1D() != 0)
        state.SkipWithError("the frame without a symbol decoded");
}

// Code 128 is read by a brute-force pass from every second element; EAN-13
// by its candidate margins.
void BM_VerifyCode128(benchmark::State &state) { verify_linear(state, BARCODE_CODE128, "Hello128", 60); }
void BM_VerifyEan13(benchmark::State &state) { verify_linear(state, BARCODE_EANX, "590123412345", 60); }

// The two-dimensional searches a benchmark switches on.
struct Searches {
    bool dmx, qr, maxi, aztec;
};
constexpr Searches DMX{true, false, false, false};
constexpr Searches QR{false, true, false, false};
constexpr Searches MAXI{false, false, true, false};
constexpr Searches AZTEC{false, false, false, true};
constexpr Searches QR_AZTEC{false, true, false, true};

// Both passes with the chosen two-dimensional searches.
void verify_2d(benchmark::State &state, const std::vector<unsigned char> &pixels, bool symbol, Searches on)
{
    QuilmarkCore &core = engine();
    set_aperture(core, 0x800);
    for (auto *context : {core.settingsHolder->contextSettings1, core.settingsHolder->contextSettings2}) {
        context->SetContextDmxEnabled(on.dmx ? 1 : 0);
        context->SetContextQrEnabled(on.qr ? 1 : 0);
        context->SetContextMaxiEnabled(on.maxi ? 1 : 0);
        context->SetContextAztecEnabled(on.aztec ? 1 : 0);
    }
    for (auto _ : state) {
        verify_once(core, pixels, 3);
        benchmark::DoNotOptimize(core.GetSymbolDecodeInfoListCount());
    }
    if (symbol && core.GetSymbolDecodeInfoListCount() == 0)
        state.SkipWithError("the frame did not decode");
}

void BM_VerifyDataMatrix22(benchmark::State &state)
{
    verify_2d(state, matrix_frame(BARCODE_DATAMATRIX, 7, "QUILMARK BENCH 22"), true, DMX);
}
// 120 x 120: 36 data regions found one by one.
void BM_VerifyDataMatrix120(benchmark::State &state)
{
    verify_2d(state, matrix_frame(BARCODE_DATAMATRIX, 22, "QUILMARK BENCH 120"), true, DMX);
}
void BM_VerifyNoSymbolDataMatrixOn(benchmark::State &state) { verify_2d(state, empty_frame(), false, DMX); }
// A version 4 QR Code, alone and after the Aztec search.
void BM_VerifyQrVersion4(benchmark::State &state)
{
    verify_2d(state, matrix_frame(BARCODE_QRCODE, 4, "QUILMARK BENCH QR 4"), true, QR);
}
void BM_VerifyQrVersion4AztecOn(benchmark::State &state)
{
    verify_2d(state, matrix_frame(BARCODE_QRCODE, 4, "QUILMARK BENCH QR 4"), true, QR_AZTEC);
}
// The same QR Code frame at the camera scale of the argument (570 is the
// built-in one): the ends of the scale range change every size in pixels the
// searches derive, but not the frame they search. Only at 570 is the symbol
// drawn to the scale, so the others need not decode.
void BM_VerifyQrVersion4MilFactor(benchmark::State &state)
{
    QuilmarkCore &core = engine();
    const auto milFactor = core.settingsHolder->systemSettings->GetSystemMilFactor();
    core.settingsHolder->systemSettings->SetSystemMilFactor(static_cast<uint32_t>(state.range(0)));
    verify_2d(state, matrix_frame(BARCODE_QRCODE, 4, "QUILMARK BENCH QR 4"), state.range(0) == 570, QR);
    core.settingsHolder->systemSettings->SetSystemMilFactor(milFactor);
}
// A full-range Aztec symbol of 5 layers.
void BM_VerifyAztecFull5(benchmark::State &state)
{
    verify_2d(state, matrix_frame(BARCODE_AZTEC, 9, "QUILMARK BENCH AZTEC 5"), true, AZTEC);
}
void BM_VerifyNoSymbolAztecOn(benchmark::State &state) { verify_2d(state, empty_frame(), false, AZTEC); }
void BM_VerifyMaxiCode10px(benchmark::State &state) { verify_2d(state, maxi_frame(), true, MAXI); }
void BM_VerifyNoSymbolMaxiCodeOn(benchmark::State &state) { verify_2d(state, empty_frame(), false, MAXI); }

// Both passes with only the postal search of the two-dimensional ones, at 4
// mils a pixel (MilFactor 2080).
void verify_postal(benchmark::State &state, const std::vector<unsigned char> &pixels, bool symbol)
{
    QuilmarkCore &core = engine();
    set_aperture(core, 0x800);
    const auto milFactor = core.settingsHolder->systemSettings->GetSystemMilFactor();
    core.settingsHolder->systemSettings->SetSystemMilFactor(2080);
    for (auto *context : {core.settingsHolder->contextSettings1, core.settingsHolder->contextSettings2}) {
        context->SetContextDmxEnabled(0);
        context->SetContextQrEnabled(0);
        context->SetContextPnEnabled(1);
    }
    for (auto _ : state) {
        verify_once(core, pixels, 3);
        benchmark::DoNotOptimize(core.GetSymbolDecodeInfoListCount());
    }
    if (symbol && core.GetSymbolDecodeInfoListCount() == 0)
        state.SkipWithError("the frame did not decode");
    core.settingsHolder->systemSettings->SetSystemMilFactor(milFactor);
    for (auto *context : {core.settingsHolder->contextSettings1, core.settingsHolder->contextSettings2})
        context->SetContextPnEnabled(0);
}

void BM_VerifyIntelligentMail(benchmark::State &state)
{
    const qmtest::Frame frame = qmtest::renderCommand(qmtest::parseRenderCommand(
        {"-b", "85", "-d", "01234567094987654321-01234567891", "--postal", "4", "--noise", "2"}));
    verify_postal(state, frame.pixels, true);
}
void BM_VerifyNoSymbolPostalOn(benchmark::State &state) { verify_postal(state, empty_frame(), false); }

// PDF417 with its search switched on (and off again for the benchmarks
// after it): a 10-column level-2 symbol of 4 pixels per module, and a frame
// without a symbol, where only the start and stop search runs.
void verify_pdf417(benchmark::State &state, const std::vector<unsigned char> &pixels, bool symbol)
{
    QuilmarkCore &core = engine();
    set_aperture(core, 0x800);
    for (auto *context : {core.settingsHolder->contextSettings1, core.settingsHolder->contextSettings2})
        context->SetContextPdfEnter(1);
    for (auto _ : state) {
        verify_once(core, pixels);
        benchmark::DoNotOptimize(core.Decoded1D());
    }
    if (symbol && p_decoded == 0)
        state.SkipWithError("the frame did not decode");
    for (auto *context : {core.settingsHolder->contextSettings1, core.settingsHolder->contextSettings2})
        context->SetContextPdfEnter(0);
}

void BM_VerifyPdf417TenColumns(benchmark::State &state)
{
    qmtest::SymbolSpec spec;
    spec.symbology = BARCODE_PDF417;
    spec.option1 = 2;
    spec.option2 = 10;
    spec.data = "QUILMARK PDF417 BENCH: ten data columns at error correction level two";
    spec.quietZones = true;
    qmtest::FrameSpec frame;
    frame.pixelsPerModule = 4;
    frame.noiseSigma = 2;
    verify_pdf417(state, qmtest::renderFrame(qmtest::encodeSymbol(spec), frame).pixels, true);
}
void BM_VerifyNoSymbolPdf417On(benchmark::State &state) { verify_pdf417(state, empty_frame(), false); }

// MicroPDF417 and composite search switched on (and off again for the
// benchmarks after it): a MicroPDF417 of four columns and an EAN-13 with a
// CC-A component, both at 4 pixels per module.
void verify_micro_pdf417(benchmark::State &state, const qmtest::SymbolSpec &spec)
{
    QuilmarkCore &core = engine();
    set_aperture(core, 0x800);
    for (auto *context : {core.settingsHolder->contextSettings1, core.settingsHolder->contextSettings2})
        context->SetContextUpdfEnter(1);
    qmtest::FrameSpec frame;
    frame.pixelsPerModule = 4;
    frame.noiseSigma = 2;
    const std::vector<unsigned char> pixels = qmtest::renderFrame(qmtest::encodeSymbol(spec), frame).pixels;
    for (auto _ : state) {
        verify_once(core, pixels);
        benchmark::DoNotOptimize(core.Decoded1D());
    }
    if (cca_updf_decoded == 0)
        state.SkipWithError("the frame did not decode");
    for (auto *context : {core.settingsHolder->contextSettings1, core.settingsHolder->contextSettings2})
        context->SetContextUpdfEnter(0);
}

void BM_VerifyMicroPdf417FourColumns(benchmark::State &state)
{
    qmtest::SymbolSpec spec;
    spec.symbology = BARCODE_MICROPDF417;
    spec.option2 = 4;
    spec.data = "QUILMARK MICROPDF417 BENCH: four columns";
    spec.quietZones = true;
    verify_micro_pdf417(state, spec);
}

void BM_VerifyEan13CcA(benchmark::State &state)
{
    qmtest::SymbolSpec spec;
    spec.symbology = BARCODE_EANX_CC;
    spec.primary = "9501101530003";
    spec.data = "[10]ABC123";
    spec.option1 = 1;
    spec.inputMode = GS1_MODE;
    spec.quietZones = true;
    verify_micro_pdf417(state, spec);
}

}  // namespace

BENCHMARK(BM_VerifyIntelligentMail)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_VerifyNoSymbolPostalOn)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_VerifyDataMatrix22)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_VerifyDataMatrix120)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_VerifyNoSymbolDataMatrixOn)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_VerifyQrVersion4)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_VerifyQrVersion4AztecOn)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_VerifyQrVersion4MilFactor)->Arg(20)->Arg(40)->Arg(570)->Arg(65535)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_VerifyAztecFull5)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_VerifyNoSymbolAztecOn)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_VerifyMaxiCode10px)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_VerifyNoSymbolMaxiCodeOn)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// X dimension in pixels per module.
BENCHMARK(BM_VerifyCode39)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_VerifyCode39AutoAperture)->Arg(4)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_VerifyNoSymbolAutoAperture)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_VerifyCode128)->Arg(4)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_VerifyEan13)->Arg(4)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK(BM_VerifyPdf417TenColumns)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_VerifyNoSymbolPdf417On)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_VerifyMicroPdf417FourColumns)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_VerifyEan13CcA)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
