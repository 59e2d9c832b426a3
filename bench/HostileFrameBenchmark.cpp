// Time of one whole verification, both passes, of each hostile frame
// (tests/support/HostileFrames.h) with every decoder on, as a handheld
// verifier is set up to read whatever is put under it: linear symbols,
// DataBar, add-ons, Pharmacode, MSI, PDF417, MicroPDF417 and composites, Data
// Matrix, QR Code, Aztec, MaxiCode and postal codes. Each frame is verified
// under the device's own apertures and both automatic aperture set-ups:
// "device", every aperture 5.0 mil; "automatic", every aperture setting
// automatic (the image aperture 6.0 mil until X is measured; Data Matrix, QR
// Code and Aztec from their own automatic ladders); and "from_x", the image
// aperture 0 with the two-dimensional apertures following it (each derived
// from the X its symbol measures). No frame holds a readable symbol; each
// must be given up on within a moment.
//
// The engine starts once per process on one frame size: the 1280 x 960
// frames run by default, the larger camera's 2048 x 1536 frames with
// --large (before the benchmark library's own options).

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "QuilmarkCore/QuilmarkCore.h"
#include "QuilmarkCore/QuilmarkSettings.h"
#include "bench/BenchEngine.h"
#include "tests/support/HostileFrames.h"

namespace {

constexpr int kAutomatic = 0x800;

struct ApertureSetUp {
    const char *name;
    int image, twoD;
};
const ApertureSetUp kSetUps[] = {{"device", 50, 50}, {"automatic", kAutomatic | 60, kAutomatic}, {"from_x", 0, -1}};

void every_decoder_on(QuilmarkCore &core, const ApertureSetUp &apertures)
{
    for (auto *context : {core.settingsHolder->contextSettings1, core.settingsHolder->contextSettings2}) {
        // As qmverify and the device search: the linear symbol is looked
        // for anywhere in the frame.
        context->SetContextLinearAutoDetect(1);
        context->SetContextImageAperture(apertures.image);
        context->SetContextDmxAperture(apertures.twoD);
        context->SetContextQrAperture(apertures.twoD);
        context->SetContextAztecAperture(apertures.twoD);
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

void BM_Hostile(benchmark::State &state, const std::string &name, const ApertureSetUp &apertures)
{
    const qmtest::Frame frame = qmtest::hostileFrame(name);
    const unsigned rows = unsigned(frame.height), columns = unsigned(frame.width);
    QuilmarkCore &core = qmbench::engine(rows, columns);
    every_decoder_on(core, apertures);
    for (auto _ : state) {
        qmbench::verify_once(core, frame.pixels, 3, rows, columns);
        benchmark::DoNotOptimize(core.GetSymbolDecodeInfoListCount());
    }
}

}  // namespace

int main(int argc, char **argv)
{
    bool large = false;
    int kept = 1;
    for (int k = 1; k < argc; ++k) {
        if (std::strcmp(argv[k], "--large") == 0)
            large = true;
        else
            argv[kept++] = argv[k];
    }
    argc = kept;
    for (const std::string &name : large ? qmtest::largeHostileFrameNames() : qmtest::hostileFrameNames())
        for (const ApertureSetUp &apertures : kSetUps)
            benchmark::RegisterBenchmark(("BM_Hostile/" + name + "/" + apertures.name).c_str(), BM_Hostile, name,
                                         apertures)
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
