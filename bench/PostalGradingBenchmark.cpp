// Time of the postal grading alone: an Intelligent Mail symbol drawn at 2
// mils a pixel on a 2048 x 1536 frame is read once, then its grading (the
// measures of every bar and the two scans of the quiet zone) runs again
// and again on the decoded code.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/MemoryBank.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/Settings.h"
#include "engine/device/CameraCalibration.h"
#include "engine/postal/PostalGrading.h"
#include "engine/postal/PostalVerify.h"
#include "tests/support/RenderCommand.h"

namespace {

void BM_GradeIntelligentMail(benchmark::State &state)
{
    const qmtest::Frame frame = qmtest::renderCommand(qmtest::parseRenderCommand(
        {"-b", "85", "-d", "01234567094987654321-01234567891", "--postal", "2", "--size", "2048x1536"}));
    if (AllocMemoryBank() != 1) {
        state.SkipWithError("no memory bank");
        return;
    }
    op_settings1 = BuiltInSettings();
    currentSystemSetup = &op_settings1;
    op_settings1.SetMilFactor(1040);
    imageWidth = frame.width;
    imageHeight = frame.height;
    abort_verification = 0;
    in_calibrate_mode = 0;
    qm.aperture = 0;
    Bitmapfile *image = new Bitmapfile(frame.width, frame.height);
    bmp = image;
    image->AllocSecondImage();
    image->AllocSpecularImage();
    image->AllocBlackWhiteImg();
    image->AllocTmpImgArray();
    for (int r = 0; r < frame.height; ++r)
        for (int c = 0; c < frame.width; ++c)
            camera_rows[r][c] = static_cast<unsigned char>(frame.at(c, r));
    image->SetActiveImage(0);
    image->InitBlurAperture();
    if (RunPostNet(image, 0, frame.height, 0, frame.width) != 1) {
        state.SkipWithError("the symbol did not decode");
    } else {
        postal::Image view;
        view.grey = image->activeRows;
        view.imageHeight = unsigned(frame.height);
        view.imageWidth = unsigned(frame.width);
        view.bottom = view.imageHeight;
        view.right = view.imageWidth;
        view.threshold = postal::postNetResults->threshold;
        const postal::PostNetBarCode &code = *postal::postNetResults->barCode;
        for (auto _ : state)
            benchmark::DoNotOptimize(postal::GradePostNetSymbol(code, view, nullptr));
    }
    postal::postNetResults.reset();
    delete image;
    bmp = nullptr;
    CleanUpMemoryBank();
}

BENCHMARK(BM_GradeIntelligentMail)->Unit(benchmark::kMillisecond)->Repetitions(11)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
