// Square Data Matrix symbols of 16 and 36 data regions read whole by the run
// at the application's aperture and pixel factor: the regions are found one
// by one from the first, column by column, and the codewords dealt to their
// Reed-Solomon blocks (the 144 x 144 unevenly) correct to zint's text.

#include <gtest/gtest.h>

#include <string>

#include "QuilmarkCore/EngineStartup.h"
#include "engine/datamatrix/DmxResults.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/datamatrix/DmxVerify.h"
#include "engine/datamatrix/GradeLetters.h"
#include "engine/datamatrix/TdmFinder.h"
#include "tests/engine/datamatrix/DmxFixture.h"
#include "tests/engine/datamatrix/DrawnDmx.h"

namespace {

constexpr int kWidth = 1280, kHeight = 960;

class LargeSymbolRead : public dmxtest::DmxTest {
protected:
    void SetUp() override {
        DmxTest::SetUp();
        StartImage(kWidth, kHeight);
        // The application's Data Matrix aperture of 5 mil and pixel factor.
        op_settings1.SetDmxAperture(50);
        op_settings1.SetDoBlur(1);
        op_settings1.SetPixelMil(200);
        op_settings1.SetMilFactor(570);
        // Inside a verification, as the facade runs it: the symbol's size
        // is its whole size while it is graded.
        verify_in_progress = 1;
    }

    void TearDown() override {
        verify_in_progress = 0;
        DmxTest::TearDown();
    }

    // zint's size option2 with the text at the module size, turned by the
    // angle; the run over the whole frame; its text.
    std::string Read(int option2, const std::string &text, double pixels, double angle = 0) {
        const qmtest::Frame frame = dmxtest::DrawDmx(option2, text, pixels, angle, 0, 0, kWidth, kHeight).frame;
        if (bmp->CopyCameraFrame(frame.pixels.data(), unsigned(kHeight), unsigned(kWidth)) == 0) return "no frame";
        bmp->SetActiveImage(CAMERA_PLANE);
        if (dm_main(bmp, 0, kHeight - 1, 0, kWidth - 1) == 0) return "not read";
        return std::string(reinterpret_cast<const char *>(dm_out()), size_t(dm_len()));
    }
};

// 88 x 88 (16 regions of 20 x 20 data modules, 4 blocks), 120 x 120 (36 of
// 18 x 18, 6 blocks) and 144 x 144 (36 of 22 x 22, 10 blocks of 156 or 155
// data codewords) at 4, 5 and 6 pixels a module, the largest 876 pixels
// across with its quiet zone. Each reads whole, clean, and grades A.
TEST_F(LargeSymbolRead, SixteenAndThirtySixRegionsReadAtFourToSixPixels) {
    const std::string text = "QUILMARK LARGE SYMBOL 0123456789";
    const struct {
        int option2, size, regions;
    } sizes[] = {{19, 88, 16}, {22, 120, 36}, {24, 144, 36}};
    for (const auto &s : sizes)
        for (const double pixels : {4.0, 5.0, 6.0}) {
            SCOPED_TRACE(::testing::Message() << s.size << " x " << s.size << " at " << pixels << " px");
            EXPECT_EQ(Read(s.option2, text, pixels), text);
            EXPECT_EQ(tdm->multiDataRegions, s.regions);
            EXPECT_EQ(dmx_total_symbol_rows(0), s.size);
            EXPECT_EQ(dmx_total_symbol_cols(0), s.size);
            EXPECT_EQ(dmx_iso_overall_letter(), 'A');

        }
}

// Turned, the edges between the small modules of a large symbol meet as
// thousands of L's besides the symbol's own: 64 x 64 to 144 x 144 at 4 and
// 5 pixels a module, 15 degrees off the rows (the largest that still fit the
// frame turned), read.
TEST_F(LargeSymbolRead, TurnedFifteenDegreesReadAtFourAndFivePixels) {
    const std::string text = "HELLO";
    for (const int option2 : {16, 18, 20, 22, 24})
        for (const double pixels : {4.0, 5.0}) {
            SCOPED_TRACE(::testing::Message() << "option2 " << option2 << " at " << pixels << " px");
            EXPECT_EQ(Read(option2, text, pixels, 15), text);
        }
}

}  // namespace
