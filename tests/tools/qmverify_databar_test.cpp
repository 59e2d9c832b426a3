// qmverify on camera frames of the GS1 DataBar family: the code and data
// each kind decodes to at several module sizes and both reading directions,
// clean frames grading well, the stacked layouts, and tilted symbols whose
// rows a straight scan line crosses.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/Pgm.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"
#include "tests/support/TempDir.h"
#include "tests/tools/ToolRun.h"

namespace {

using qmtest::Line;

struct View {
    double pixelsPerModule;
    double angle;
};

struct DataBarCase {
    const char *name;
    int symbology;
    std::string data;
    int option2;
    double height;
    int code;
    std::string expected;
    std::vector<View> views;
};

// DataBar always on; GS1 element strings as the engine prints them: "01"
// and the GTIN, FNC1 as the byte 0x81 between fields.
const char kOptions[] = "--set RssEnabled=2";

const std::vector<View> kViews = {{2, 0}, {3, 180}, {4, 0}, {6, 180}};
const std::vector<View> kWideViews = {{2, 180}, {3, 0}, {4, 180}};

qmtest::Symbol Encode(const DataBarCase &c)
{
    qmtest::SymbolSpec spec;
    spec.symbology = c.symbology;
    spec.data = c.data;
    spec.option2 = c.option2;
    spec.height = c.height;
    spec.quietZones = true;
    const bool gs1 = c.symbology == BARCODE_DBAR_EXP || c.symbology == BARCODE_DBAR_EXPSTK;
    spec.inputMode = gs1 ? GS1_MODE : DATA_MODE;
    return qmtest::encodeSymbol(spec);
}

qmtest::Frame Render(const qmtest::Symbol &symbol, const View &v)
{
    qmtest::FrameSpec frame;
    frame.pixelsPerModule = v.pixelsPerModule;
    frame.angleDeg = v.angle;
    frame.dark = 20;
    frame.light = 220;
    return qmtest::renderFrame(symbol, frame);
}

class DataBarFrames : public ::testing::TestWithParam<DataBarCase> {};

TEST_P(DataBarFrames, DecodeToTheEncodedDataAndGradeCleanFramesWell)
{
    const DataBarCase &c = GetParam();
    qmtest::TempDir dir;
    const qmtest::Symbol symbol = Encode(c);
    for (const View &v : c.views) {
        SCOPED_TRACE("X " + std::to_string(v.pixelsPerModule) + " px, " + std::to_string(int(v.angle)) + " deg");
        const Line l = qmtest::verify_frame(Render(symbol, v), kOptions, dir);
        EXPECT_EQ(l.decoded, 1);
        EXPECT_EQ(l.code, c.code);
        EXPECT_EQ(l.data, c.expected);
        if (v.pixelsPerModule >= 4) {
            EXPECT_TRUE(l.grade == 'A' || l.grade == 'B') << l.grade;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DataBarFrames,
    ::testing::Values(
        DataBarCase{"Omnidirectional", BARCODE_DBAR_OMN, "0950110153000", 0, 0, 12, "0109501101530003", kViews},
        DataBarCase{"Truncated", BARCODE_DBAR_OMN, "1234567890123", 0, 13, 12, "0112345678901231", kViews},
        DataBarCase{"Stacked", BARCODE_DBAR_STK, "0950110153000", 0, 0, 12, "0109501101530003", kViews},
        DataBarCase{"StackedOmnidirectional", BARCODE_DBAR_OMNSTK, "0950110153000", 0, 0, 12, "0109501101530003",
                    kViews},
        DataBarCase{"Limited", BARCODE_DBAR_LTD, "1950110153001", 0, 0, 13, "0119501101530017", kViews},
        DataBarCase{"ExpandedWeight", BARCODE_DBAR_EXP, "[01]90012345678908[3103]001750", 0, 0, 14,
                    "01900123456789083103001750", kViews},
        DataBarCase{"ExpandedPrice", BARCODE_DBAR_EXP, "[01]90012345678908[3932]0401234", 0, 0, 14,
                    "019001234567890839320401234", kWideViews},
        DataBarCase{"ExpandedWeightAndDate", BARCODE_DBAR_EXP, "[01]90012345678908[3102]001750[11]100312", 0, 0,
                    14, "0190012345678908310200175011100312", kWideViews},
        DataBarCase{"ExpandedGtinAndText", BARCODE_DBAR_EXP, "[01]00012345678905[10]ABC123", 0, 0, 14,
                    "010001234567890510ABC123", kWideViews},
        DataBarCase{"ExpandedGeneral", BARCODE_DBAR_EXP, "[10]ABC[21]12345", 0, 0, 14, "10ABC\\x812112345", kViews},
        DataBarCase{"ExpandedStackedTwoSegments", BARCODE_DBAR_EXPSTK, "[01]00012345678905[10]ABC123[21]XYZ", 1,
                    0, 14, "010001234567890510ABC123\\x8121XYZ", kViews},
        DataBarCase{"ExpandedStackedFourSegments", BARCODE_DBAR_EXPSTK, "[01]00012345678905[10]ABC123[21]XYZ",
                    2, 0, 14, "010001234567890510ABC123\\x8121XYZ", kViews}),
    [](const ::testing::TestParamInfo<DataBarCase> &info) { return std::string(info.param.name); });

// Any other Expanded Stacked layout reads as its data or not at all.
TEST(QmverifyDataBar, OtherExpandedStackedLayoutsNeverGiveWrongData)
{
    qmtest::TempDir dir;
    for (int columns = 3; columns <= 5; ++columns) {
        DataBarCase c{"", BARCODE_DBAR_EXPSTK, "[01]00012345678905[10]ABC123[21]XYZ[17]251231", columns, 0, 14,
                      "010001234567890510ABC123\\x8121XYZ\\x8117251231", {}};
        const qmtest::Symbol symbol = Encode(c);
        for (const View &v : {View{3, 0}, View{3, 180}}) {
            SCOPED_TRACE(std::to_string(columns) + " columns, " + std::to_string(int(v.angle)) + " deg");
            const Line l = qmtest::verify_frame(Render(symbol, v), kOptions, dir);
            if (l.decoded == 1) {
                EXPECT_EQ(l.code, 14);
                EXPECT_EQ(l.data, c.expected);
            }
        }
    }
}

// At 8 degrees a straight line crosses the rows of a stacked symbol; the
// measured tilt re-lays the lines along them.
TEST(QmverifyDataBar, TiltedStackedSymbolsDecode)
{
    qmtest::TempDir dir;
    const DataBarCase cases[] = {
        {"", BARCODE_DBAR_STK, "0950110153000", 0, 0, 12, "0109501101530003", {}},
        {"", BARCODE_DBAR_EXPSTK, "[01]00012345678905[10]ABC123[21]XYZ", 2, 0, 14,
         "010001234567890510ABC123\\x8121XYZ", {}},
    };
    for (const DataBarCase &c : cases) {
        for (double angle : {8.0, -8.0}) {
            SCOPED_TRACE(std::to_string(c.symbology) + " at " + std::to_string(int(angle)) + " deg");
            const Line l = qmtest::verify_frame(Render(Encode(c), View{4, angle}), kOptions, dir);
            EXPECT_EQ(l.decoded, 1);
            EXPECT_EQ(l.code, c.code);
            EXPECT_EQ(l.data, c.expected);
        }
    }
}

// The symbol contrast drawn sets the grade: 43 % is a C, and at 31 % the
// dark bars reflect more than half the light: F.
TEST(QmverifyDataBar, TheDrawnContrastSetsTheGrade)
{
    qmtest::TempDir dir;
    const DataBarCase c{"", BARCODE_DBAR_LTD, "0950110153000", 0, 0, 13, "0109501101530003", {}};
    const struct {
        int dark;
        char grade;
    } cases[] = {{90, 'C'}, {120, 'F'}};
    for (const auto &k : cases) {
        qmtest::FrameSpec frame;
        frame.pixelsPerModule = 4;
        frame.dark = k.dark;
        frame.light = 200;
        const Line l = qmtest::verify_frame(qmtest::renderFrame(Encode(c), frame), kOptions, dir);
        EXPECT_EQ(l.data, c.expected);
        EXPECT_EQ(l.grade, k.grade) << k.dark;
    }
}

// Without the DataBar switch the symbol is not read as anything else.
TEST(QmverifyDataBar, SwitchedOffDataBarDecodesNothing)
{
    qmtest::TempDir dir;
    const DataBarCase c{"", BARCODE_DBAR_OMN, "0950110153000", 0, 0, 12, "", {}};
    const Line l = qmtest::verify_frame(Render(Encode(c), View{4, 0}), "--set RssEnabled=0", dir);
    EXPECT_EQ(l.decoded, 0);
}

}  // namespace
