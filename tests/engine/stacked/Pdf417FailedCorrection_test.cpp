// A PDF417 symbol whose error correction fails, read from a drawn frame
// through the facade: the symbol length descriptor stays unread and the
// high-level decoding and its encodation table keep to the codewords read.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/QuilmarkCore.h"
#include "engine/appstd/EncodationAnalysis.h"
#include "engine/stacked/Pdf417Decoder.h"
#include "engine/stacked/StackedReportServices.h"
#include "tests/engine/stacked/StackedTables.h"
#include "tests/engine/xmlreport/EngineOnce.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"
#include "tests/support/TempDir.h"

namespace {

// The codeword texts of the table's rows, in order.
std::vector<std::string> table_codewords()
{
    std::vector<std::string> rows;
    char text[4096];
    for (int cursor = 0;; ++cursor) {
        text[0] = '\0';
        encodationAnalysis->GetCodeword(&cursor, text, sizeof text);
        if (cursor == -1)
            break;
        rows.push_back(text);
    }
    return rows;
}

// "ABCD" in 3 columns at error correction level 0: 3 rows of 3 data
// codewords, 2 of the 9 check codewords. The first data column printed
// light in every row leaves 3 codewords unread, the symbol length descriptor
// among them: more than 2 check codewords restore. The table then has the
// descriptor's row and one row for the 8 codewords after it; none before the
// stream.
TEST(Pdf417FailedCorrection, TheUnreadLengthDescriptorLeavesNoData)
{
    qmtest::inOwnProcess([] {
        qmtest::TempDir dir;
        qmtest::installShippedTables(dir);
        qmtest::SymbolSpec spec;
        spec.symbology = BARCODE_PDF417;
        spec.data = "ABCD";
        spec.option1 = 0;
        spec.option2 = 3;
        spec.quietZones = true;
        const qmtest::Symbol symbol = qmtest::encodeSymbol(spec);
        const qmtest::Piece &piece = symbol.pieces[0];
        // Start pattern and left row indicator, 17 modules each, then the
        // first data codeword.
        qmtest::FrameSpec f;
        f.pixelsPerModule = 4;
        for (int row = 0; row < piece.rows; ++row)
            for (int col = 34; col < 51; ++col)
                if (piece.at(row, col).dark)
                    f.damage.erase.push_back({row, col, 0});
        const qmtest::Frame frame = qmtest::renderFrame(symbol, f);

        auto core = std::make_unique<QuilmarkCore>();
        core->InitQuilmark(static_cast<unsigned>(frame.height), static_cast<unsigned>(frame.width));
        ASSERT_TRUE(qmtest::verify_through_facade(*core, frame, [](QuilmarkContextSettings &c) {
            c.SetContextPdfEnter(1);
            c.SetContextImageAperture(2108);
        }));
        ASSERT_NE(p_detected, 0);
        EXPECT_EQ(p_decoded, 0);
        ASSERT_NE(pdfDecoder, nullptr);
        EXPECT_EQ(pdfDecoder->streamLength, 9);
        EXPECT_EQ(pdfDecoder->cwStream[0], -1);
        EXPECT_EQ(pdfDecoder->dataLength, 0);
        const std::vector<std::string> rows = table_codewords();
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0], "-01");
        // Eight values joined by ", ".
        size_t commas = 0;
        for (size_t at = rows[1].find(", "); at != std::string::npos; at = rows[1].find(", ", at + 1))
            ++commas;
        EXPECT_EQ(commas, 7u) << rows[1];
    });
}

}  // namespace
