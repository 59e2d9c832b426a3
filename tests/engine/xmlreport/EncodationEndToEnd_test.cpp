// The encodation table belongs to the symbol just decoded: a linear symbol
// verified after a Data Matrix in the same engine shows none of its rows.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/engine/xmlreport/EngineOnce.h"
#include "tests/engine/xmlreport/XmlText.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"
#include "tests/support/TempDir.h"

namespace {

// Renders a symbol with quiet zones, at eight pixels per module for Data Matrix and four for every
// other symbology.
qmtest::Frame frame_of(int symbology, const char *data)
{
    qmtest::SymbolSpec spec;
    spec.symbology = symbology;
    spec.data = data;
    spec.quietZones = true;
    qmtest::FrameSpec frameSpec;
    frameSpec.pixelsPerModule = symbology == BARCODE_DATAMATRIX ? 8.0 : 4.0;
    return qmtest::renderFrame(qmtest::encodeSymbol(spec), frameSpec);
}

// Verifies a Data Matrix, then a Code 128 frame, on the same core and reads report.xml after each,
// to check that section 25 follows the latest decode.
TEST(EncodationEndToEnd, LinearSymbolAfterDataMatrixHasNoTable)
{
    qmtest::inOwnProcess([&] {
        qmtest::TempDir dir;
        const qmtest::Frame matrix = frame_of(BARCODE_DATAMATRIX, "123456");
        const qmtest::Frame linear = frame_of(BARCODE_CODE128, "ABC123");
        auto core = std::make_unique<QuilmarkCore>();
        core->InitQuilmark(static_cast<unsigned>(matrix.height), static_cast<unsigned>(matrix.width));
        ASSERT_TRUE(engine_is_started());
        // Both verifications use the same settings, so only the symbol differs between the two
        // reports.
        const auto configure = [](QuilmarkContextSettings &c) {
            c.SetContextDmxEnabled(1);
            c.SetContextImageAperture(2108);
        };

        ASSERT_TRUE(qmtest::verify_through_facade(*core, matrix, configure));
        ASSERT_NE(core->Decoded2D(), 0);
        const std::string first = qmtest::section(qmtest::readFile(dir.file("report.xml")), 25);
        // The Data Matrix report has a section 25 whose first Name is "8E".
        EXPECT_EQ(qmtest::texts(first, "Name").front(), "8E") << first;

        ASSERT_TRUE(qmtest::verify_through_facade(*core, linear, configure));
        ASSERT_NE(core->Decoded1D(), 0);
        const std::string xml = qmtest::readFile(dir.file("report.xml"));
        EXPECT_NE(xml.find("<SymbologyType>C128</SymbologyType>"), std::string::npos) << xml;
        // After the linear decode, section 25 is absent, so section returns an empty string, and
        // no encodation heading appears anywhere in the file.
        EXPECT_EQ(qmtest::section(xml, 25), "") << xml;
        EXPECT_EQ(xml.find("Encodation Analysis"), std::string::npos);
    });
}

}  // namespace
