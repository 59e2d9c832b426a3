// qmverify on clean camera frames of GS1 composites, drawn as qmrender draws
// them: each reads whole, the linear part's data followed by the
// component's, where the linear part or its data puts the component
// somewhere other than the composites read before.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/RenderCommand.h"
#include "tests/support/TempDir.h"
#include "tests/tools/ToolRun.h"

namespace {

using qmtest::Line;

constexpr const char *kOptions = "--set RssEnabled=2 --set UpdfEnter=1 --set PdfEnter=1";

struct Case {
    const char *name;
    std::vector<std::string> symbol;  // qmrender's options
    int code;
    std::string data;                 // as qmverify prints it
};

void expect_whole(const Case &c, const qmtest::TempDir &dir, const char *verifyOptions = kOptions)
{
    std::vector<std::string> options = c.symbol;
    options.push_back("--quiet");
    const Line l = qmtest::verify_frame(qmtest::drawnFrame(options), verifyOptions, dir);
    EXPECT_EQ(l.decoded, 1) << c.name;
    EXPECT_EQ(l.code, c.code) << c.name;
    EXPECT_EQ(l.data, c.data) << c.name;
    EXPECT_NE(l.grade, 'F') << c.name;
}

// A DataBar Limited composite's component ends where the symbol ends, a
// CC-B's 82 modules standing out ten modules further left than a CC-A's;
// where the Limited read begins moves with the left character's first
// space, which the data sets.
TEST(QmverifyCompositeTypes, DataBarLimitedWithEitherComponent)
{
    qmtest::TempDir dir;
    const Case cases[] = {
        {"Limited with CC-B",
         {"-b", "133", "-d", "[10]ABC123", "--primary", "0331234567890", "--option1", "2", "--ppm", "4"},
         13,
         "010331234567890310ABC123"},
        {"Limited with CC-A, a wide first space",
         {"-b", "133", "-d", "[10]ABC123", "--primary", "0950110153000", "--option1", "1", "--ppm", "4"},
         13,
         "010950110153000310ABC123"},
        {"Limited with CC-A",
         {"-b", "133", "-d", "[10]ABC123", "--primary", "0331234567890", "--option1", "1", "--ppm", "4"},
         13,
         "010331234567890310ABC123"},
        {"Limited with CC-B upside down",
         {"-b", "133", "-d", "[10]ABC123", "--primary", "1950110153000", "--option1", "2", "--ppm", "3",
          "--angle", "180"},
         13,
         "011950110153000010ABC123"},
    };
    for (const Case &c : cases)
        expect_whole(c, dir);
}

// Upside down, a DataBar reads right to left, and its tilt is measured on
// the lines that read its left finder forward: a few lines through its
// corner met a finder's edge there, and three such points had given 27
// degrees, along which the component was searched for and lost.
TEST(QmverifyCompositeTypes, DataBarUpsideDownMeasuresNoTiltFromAFewLines)
{
    qmtest::TempDir dir;
    expect_whole({"DataBar with CC-A turned 178.4 degrees",
                  {"-b", "132", "-d", "[240]JXV49LZVVC0I", "--primary", "2010673128747", "--option1", "1", "--height",
                   "43.7", "--ppm", "4.27", "--angle", "178.4"},
                  12,
                  "0120106731287476240JXV49LZVVC0I"},
                 dir);
}

// A DataBar's tilt is measured on the lines that read its left finder: a
// few lines of its component read a finder of the same value an edge of
// their own away, and the fit through both points leant eleven degrees the
// wrong way; the DataBar's rows were placed along it, away from the
// component.
TEST(QmverifyCompositeTypes, DataBarTiltFollowsOneEdge)
{
    qmtest::TempDir dir;
    expect_whole({"DataBar Stacked with CC-B turned 4.55 degrees",
                  {"-b", "137", "-d", "[99]6C7UVERS-E-N8C[10]0[91]XNLPF6X9QMKG610WXX6ND38GQ5[90]6OZHF73", "--primary",
                   "5784271269290", "--option1", "2", "--ppm", "4.86", "--angle", "4.55"},
                  12,
                  "0157842712692900996C7UVERS-E-N8C\\x81100\\x8191XNLPF6X9QMKG610WXX6ND38GQ5\\x81906OZHF73"},
                 dir);
}

// The component is placed by the module its RAPs give on the lines nearest
// the linear part: a line whose right RAP was read eight elements from the
// centre RAP, where the line's elements put no RAP, gave a module 8 % short
// and placed an EAN-13's CC-B off its symbol; the EAN-13 was reported alone.
TEST(QmverifyCompositeTypes, ARapReadWhereNoneStandsPlacesNoComponent)
{
    qmtest::TempDir dir;
    expect_whole({"EAN-13 with CC-B turned 177.31 degrees",
                  {"-b", "130", "-d", "[10]9[96]MQKT0BHR096Y43XDYLIZ0MF[98]VKQHD5", "--primary", "762142292917",
                   "--option1", "2", "--height", "93.8", "--ppm", "3.63", "--angle", "177.31"},
                  4,
                  "7621422929170109\\x8196MQKT0BHR096Y43XDYLIZ0MF\\x8198VKQHD5"},
                 dir);
}

// A DataBar's component that leans otherwise than the lines the DataBar was
// read on: upside down a DataBar measures no tilt, and level lines cross a
// component turned a few degrees so that they read it, if at all, placed
// nowhere near its DataBar (a stacked DataBar's two short rows, and a
// truncated one, lean a few degrees off their component besides). It is
// read along the DataBar's side, on level lines, along its own RAP column
// or along the composite's side.
TEST(QmverifyCompositeTypes, DataBarComponentLeaningOffTheLines)
{
    qmtest::TempDir dir;
    const Case cases[] = {
        {"DataBar Stacked with CC-A at 3.08 px, 174.93 degrees",
         {"-b", "137", "-d", "[98]E4Q0ZRHXBIXH[94]I1", "--primary", "4407750120143", "--option1", "1", "--ppm", "3.08",
          "--angle", "174.93"},
         12,
         "014407750120143898E4Q0ZRHXBIXH\\x8194I1"},
        {"DataBar Stacked with CC-A at 5.58 px, 185.15 degrees",
         {"-b", "137", "-d", "[240]Z4XF-[97]QPH5-EX2", "--primary", "9021811094238", "--option1", "1", "--ppm",
          "5.58", "--angle", "185.15"},
         12,
         "0190218110942384240Z4XF-\\x8197QPH5-EX2"},
        {"DataBar Truncated with CC-B, 174.94 degrees",
         {"-b", "132", "-d", "[92]14KBUDV26MPXZ-CGK39F[97]1H2[95]E2X5VEIUE46Y5NR8Q1ZI[93]885AS", "--primary",
          "0352124358959", "--option1", "2", "--height", "45.7", "--ppm", "5.58", "--angle", "174.94"},
         12,
         "01035212435895989214KBUDV26MPXZ-CGK39F\\x81971H2\\x8195E2X5VEIUE46Y5NR8Q1ZI\\x8193885AS"},
        {"DataBar with CC-A at 3.43 px, 183.33 degrees",
         {"-b", "132", "-d", "[11]270916[90]OSK2LEVR", "--primary", "1865040911293", "--option1", "1", "--height",
          "46.4", "--ppm", "3.43", "--angle", "183.33"},
         12,
         "01186504091129351127091690OSK2LEVR"},
        {"DataBar with CC-A at 5.69 px, 176.66 degrees",
         {"-b", "132", "-d", "[11]230117[93]54NNH39I", "--primary", "3401866096652", "--option1", "1", "--height",
          "41", "--ppm", "5.69", "--angle", "176.66"},
         12,
         "0134018660966526112301179354NNH39I"},
    };
    for (const Case &c : cases)
        expect_whole(c, dir);
}

// A DataBar Stacked at 3 pixels a module, turned a few degrees either way
// up, verified through the automatic aperture: its two short rows lean a
// little off its component, and the component, CC-A or CC-B, was lost, the
// DataBar reported alone as a failed composite.
TEST(QmverifyCompositeTypes, DataBarStackedAtThreePixelsTurned)
{
    qmtest::TempDir dir;
    const std::string ccA = "0115691038086108" "91B-28NE\\x8193WWSSTGBO";
    const std::string ccB = "0106667975082628" "92UK6X89\\x811725011395QTYASYWNN0ETKF4MD74PSJ5BXBU\\x81916\\x81240HQW";
    const std::vector<std::string> a = {"-b", "137", "-d", "[91]B-28NE[93]WWSSTGBO", "--primary", "1569103808610",
                                        "--option1", "1"};
    const std::vector<std::string> b = {"-b",
                                        "137",
                                        "-d",
                                        "[92]UK6X89[17]250113[95]QTYASYWNN0ETKF4MD74PSJ5BXBU[91]6[240]HQW",
                                        "--primary",
                                        "0666797508262",
                                        "--option1",
                                        "2"};
    const auto at = [](std::vector<std::string> symbol, const char *ppm, const char *angle) {
        symbol.insert(symbol.end(), {"--ppm", ppm, "--angle", angle});
        return symbol;
    };
    const Case cases[] = {
        {"CC-A at 3.3 px, 3 degrees", at(a, "3.3", "3"), 12, ccA},
        {"CC-A at 3 px, 175 degrees", at(a, "3", "175"), 12, ccA},
        {"CC-B at 3.14 px, -2 degrees", at(b, "3.14", "-2"), 12, ccB},
        {"CC-B at 3.14 px, 175 degrees", at(b, "3.14", "175"), 12, ccB},
    };
    for (const Case &c : cases)
        expect_whole(c, dir, "--set RssEnabled=2 --set UpdfEnter=1 --set ImageAperture=2108");
}

// A component read with its linear part may be lost on its last decode,
// made through the linear part's aperture: the linear part is then read
// afresh, with its component beside it, never reported without it.
TEST(QmverifyCompositeTypes, ComponentLostOnItsLastDecodeLeavesNoLinearPartAlone)
{
    qmtest::TempDir dir;
    expect_whole({"UPC-A with CC-A, 182.19 degrees",
                  {"-b", "135", "-d", "[98]J662Q3UEG[10]4AB-", "--primary", "49600636902", "--option1", "1",
                   "--height", "75.7", "--ppm", "4.48", "--angle", "182.19"},
                  1,
                  "49600636902798J662Q3UEG\\x81104AB-"},
                 dir);
}

// A DataBar Expanded Stacked's last row: its first line misread a segment
// where the check does not tell, joined to the rows read on many lines, and
// the bits decoded to no element strings; the vote was cleared whole, and
// the rows read before were not read again.
TEST(QmverifyCompositeTypes, ExpandedStackedMisreadOnOneLineClearsOnlyThatLine)
{
    qmtest::TempDir dir;
    expect_whole({"DataBar Expanded Stacked with CC-A, blurred",
                  {"-b", "139", "-d", "[93]P-ERV3Z[98]VUO[90]D", "--primary", "[01]74909451687615", "--option1", "1",
                   "--option2", "2", "--ppm", "5.52", "--angle", "-2.81", "--centre", "660.34,499.76", "--blur",
                   "1.04"},
                  14,
                  "017490945168761593P-ERV3Z\\x8198VUO\\x8190D"},
                 dir);
}

// Two composites turned upside down, one over the other, or a composite over
// another symbol: the linear part a component is read with is the one its
// composite type puts beside it, and a frame reads as either composite whole.
TEST(QmverifyCompositeTypes, UpsideDownBesideAnotherSymbolReadsWhole)
{
    qmtest::TempDir dir;
    const struct {
        const char *name;
        std::vector<std::string> frame;
        std::vector<std::string> wholes;
    } cases[] = {
        {"EAN-13 + CC-A under another, 183.88 degrees",
         {"-b", "130", "-d", "[90]F2", "--primary", "162460094928", "--option1", "1", "--quiet", "--ppm", "3.32",
          "--centre", "632.53,590.11", "--angle", "183.88", "--add", "-b", "130", "-d", "[90]87JTLP1", "--primary",
          "422053535836", "--option1", "1", "--quiet", "--ppm", "3.32", "--centre", "647.47,369.89", "--angle",
          "183.88", "--dark", "43", "--light", "179", "--noise", "3.56", "--seed", "99162"},
         {"162460094928790F2", "42205353583609087JTLP1"}},
        // The GS1-128 under the CC-C, read from its end, is no linear part
        // of it: turned upside down, the CC-C's own stands above it.
        {"GS1-128 + CC-C over a GS1-128, 178.68 degrees",
         {"-b", "131", "-d", "[90]XW83K7KX1C79VM", "--primary", "[01]34019719774895", "--option1", "3", "--quiet",
          "--ppm", "2.33", "--centre", "638.49,414.67", "--angle", "178.68", "--add", "-b", "16", "-d",
          "[01]97369715595352", "--quiet", "--ppm", "2.33", "--centre", "641.51,545.33", "--angle", "178.68",
          "--dark", "59", "--light", "190", "--noise", "1.61", "--seed", "42156"},
         {"\\x81013401971977489590XW83K7KX1C79VM"}},
    };
    for (const auto &c : cases) {
        const Line l = qmtest::verify_frame(qmtest::drawnFrame(c.frame), kOptions, dir);
        EXPECT_NE(std::find(c.wholes.begin(), c.wholes.end(), l.data), c.wholes.end()) << c.name << ": " << l.data;
        EXPECT_NE(l.grade, 'F') << c.name;
    }
}

}  // namespace

// The digitiser takes a line's grey range from its middle third: a UPC-A
// composite standing left of the frame's centre reached into it only where
// its bars end, on lines well inside its height, and the first line read
// stood too far below the component to join it. The UPC-A was reported on
// its own; its lines digitised over the component's columns read it whole.
TEST(QmverifyCompositeTypes, UpcWithComponentOffTheFramesCentre)
{
    qmtest::TempDir dir;
    const std::string data = "979287002932951YVPP11VV82MV0V7TEZ\\x8197LS4PWCT2";
    const auto at = [](const char *component, const char *centre) {
        return std::vector<std::string>{"-b", "135", "-d", "[95]1YVPP11VV82MV0V7TEZ[97]LS4PWCT2", "--primary",
                                        "97928700293", "--option1", component, "--height", "90.56", "--ppm", "3.71",
                                        "--centre", centre, "--angle", "0.41", "--dark", "43", "--light", "172",
                                        "--noise", "1.44", "--seed", "83250"};
    };
    const Case cases[] = {
        {"CC-B, low left", at("2", "238.64,753.67"), 1, data},
        {"CC-A, low left", at("1", "238.64,753.67"), 1, data},
    };
    const char *options = "--set ImageAperture=2108 --set RssEnabled=2 --set UpcSupp=1 --set UpdfEnter=1 --set PdfEnter=1";
    for (const Case &c : cases)
        expect_whole(c, dir, options);
}
