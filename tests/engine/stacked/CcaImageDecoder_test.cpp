// The standalone composite reader: each image row of a level symbol read as
// DataBar and by the composite line decoder, the component corrected at the
// end.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/QuilmarkCore.h"
#include "engine/stacked/CcaImageDecoder.h"
#include "tests/engine/report/GoldenFiles.h"
#include "tests/engine/stacked/StackedTables.h"
#include "tests/engine/xmlreport/EngineOnce.h"
#include "tests/support/RenderSymbol.h"
#include "tests/support/TempDir.h"
#include "tests/tools/StackedSpecs.h"

namespace {

struct CcaCase {
    const char *name;
    qmtest::SymbolSpec spec;
    int result;
    std::string printed;
};

TEST(CcaImageDecoder, ReadsEachRowOfTheImage)
{
    const CcaCase cases[] = {
        // The DataBar's GTIN with its AI, then the component's data.
        {"DataBar with a CC-A", qmtest::compositeSpec(BARCODE_DBAR_OMN_CC, "0950110153000", "[10]ABC123", 1), 1,
         "Decoded\n0109501101530003" "10ABC123\n"},
        {"MicroPDF417", qmtest::microPdf417Spec("ABC123", 2), 1, "Decoded\nABC123\n"},
        // A Code 128 symbol is neither.
        {"Code 128", [] {
             qmtest::SymbolSpec s;
             s.data = "ABC123";
             return s;
         }(),
         0, "Not Decoded\n"},
    };
    for (const CcaCase &c : cases) {
        SCOPED_TRACE(c.name);
        qmtest::inOwnProcess([&c] {
            qmtest::TempDir dir;
            qmtest::installShippedTables(dir);
            const qmtest::Frame frame = qmtest::goldenFrame(c.spec, 4.0);
            auto core = std::make_unique<QuilmarkCore>();
            core->InitQuilmark(static_cast<unsigned>(frame.height), static_cast<unsigned>(frame.width));
            ASSERT_TRUE(core->PrepareCameraImage(frame.pixels.data(), static_cast<unsigned>(frame.height),
                                                 static_cast<unsigned>(frame.width)));
            ::testing::internal::CaptureStdout();
            const int result = image_cca_main(bmp);
            EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.printed);
            EXPECT_EQ(result, c.result);
        });
    }
}

}  // namespace
