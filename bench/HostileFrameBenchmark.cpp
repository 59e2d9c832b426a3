// Time of one whole verification, both passes, of each hostile frame
// (tests/support/HostileFrames.h) with every decoder on, as a handheld
// verifier is set up to read whatever is put under it: the automatic
// aperture for linear and Data Matrix symbols, DataBar, add-ons, Pharmacode,
// MSI, PDF417, MicroPDF417 and composites, Data Matrix, QR Code, Aztec,
// MaxiCode and postal codes. No frame holds a readable symbol; each must be
// given up on within a moment.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "QuilmarkCore/QuilmarkCore.h"
#include "QuilmarkCore/QuilmarkSettings.h"
#include "bench/BenchEngine.h"
#include "tests/support/HostileFrames.h"

namespace {

void every_decoder_on(QuilmarkCore &core)
{
    for (auto *context : {core.settingsHolder->contextSettings1, core.settingsHolder->contextSettings2}) {
        // As qmverify and the device search: the linear symbol is looked
        // for anywhere in the frame.
        context->SetContextLinearAutoDetect(1);
        // Automatic, 6.0 mil until X is measured; automatic for Data Matrix.
        context->SetContextImageAperture(0x800 | 60);
        context->SetContextDmxAperture(0x800);
        context->SetContextRssEnabled(2);
        context->SetContextUpcSupp(1);
        context->SetContextEnablePharma(1);
        context->SetContextMsiEnable(3);
        context->SetContextDmxEnabled(1);
        context->SetContextQrEnabled(1);
        context->SetContextAztecEnabled(1);
        context->SetContextMaxiEnabled(1);
        context->SetContextPnEnabled(1);
        context->SetContextPdfEnter(1);
        context->SetContextUpdfEnter(1);
    }
}

void BM_Hostile(benchmark::State &state, const std::string &name)
{
    QuilmarkCore &core = qmbench::engine();
    every_decoder_on(core);
    const std::vector<unsigned char> pixels = qmtest::hostileFrame(name).pixels;
    for (auto _ : state) {
        qmbench::verify_once(core, pixels, 3);
        benchmark::DoNotOptimize(core.GetSymbolDecodeInfoListCount());
    }
}

}  // namespace

int main(int argc, char **argv)
{
    for (const std::string &name : qmtest::hostileFrameNames())
        benchmark::RegisterBenchmark(("BM_Hostile/" + name).c_str(), BM_Hostile, name)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
