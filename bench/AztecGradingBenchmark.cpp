// Time of the Aztec grading alone: a full-range symbol of 151 x 151 modules
// and a compact one of 27 x 27, each drawn on a 1280 x 960 frame, is read
// once, then its grading (threshold, unused error correction, non-
// uniformity, print growth, fixed-pattern damage, codeword modulation and
// margin, contrast uniformity) runs again and again on the decoded symbol.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/EngineStartup.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/MemoryBank.h"
#include "QuilmarkCore/Settings.h"
#include "engine/aztec/AztecDriver.h"
#include "engine/aztec/AztecGrading.h"
#include "engine/aztec/AztecSymbol.h"
#include "engine/datamatrix/TdmFinder.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"

namespace {

// option2: zint's layers (1-4 compact, 5-36 full-range of option2 - 4).
void grade_aztec(benchmark::State &state, int option2, double pixelsPerModule, int size)
{
    qmtest::SymbolSpec spec;
    spec.symbology = BARCODE_AZTEC;
    spec.data = "AZTEC GRADING BENCHMARK 0123456789";
    spec.option2 = option2;
    spec.quietZones = true;
    qmtest::FrameSpec f;
    f.width = 1280;
    f.height = 960;
    f.pixelsPerModule = pixelsPerModule;
    const qmtest::Frame frame = qmtest::renderFrame(qmtest::encodeSymbol(spec), f);
    if (AllocMemoryBank() != 1) {
        state.SkipWithError("no memory bank");
        return;
    }
    op_settings1 = BuiltInSettings();
    currentSystemSetup = &op_settings1;
    op_settings1.SetImageAperture(2108);
    op_settings1.SetAztecAperture(-1);
    op_settings1.SetAztecEnabled(1);
    imageWidth = frame.width;
    imageHeight = frame.height;
    abort_verification = 0;
    std::vector<unsigned char> message(OUT_MSG_BUF_SIZE);
    outMsgBuf = message.data();
    Bitmapfile *image = new Bitmapfile(frame.width, frame.height);
    bmp = image;
    image->AllocSecondImage();
    image->AllocSpecularImage();
    image->AllocBlackWhiteImg();
    image->AllocTmpImgArray();
    for (int r = 0; r < frame.height; ++r)
        for (int c = 0; c < frame.width; ++c) camera_rows[r][c] = static_cast<unsigned char>(frame.at(c, r));
    image->SetActiveImage(0);
    image->InitBlurAperture();
    if (Decode_Aztec(image, 0, frame.height - 1, 0, frame.width - 1) != 1 || AztecSymbol.size != size) {
        state.SkipWithError("the symbol did not decode");
    } else {
        for (auto _ : state) GradeAztecSymbol(&AztecSymbol);
    }
    AztecSymbol = AZTEC_SYMBOL{};
    az_decoded = nullptr;
    outMsgBuf = nullptr;
    // The finder and the record live in the bank's memory: they go with it.
    delete tdm;
    tdm = nullptr;
    delete dvi;
    dvi = nullptr;
    delete image;
    bmp = nullptr;
    CleanUpMemoryBank();
}

void BM_GradeFullRange151(benchmark::State &state) { grade_aztec(state, 36, 4.0, 151); }
void BM_GradeCompact27(benchmark::State &state) { grade_aztec(state, 4, 8.0, 27); }

BENCHMARK(BM_GradeFullRange151)->Unit(benchmark::kMillisecond)->Repetitions(11)->ReportAggregatesOnly(true);
BENCHMARK(BM_GradeCompact27)->Unit(benchmark::kMillisecond)->Repetitions(11)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
