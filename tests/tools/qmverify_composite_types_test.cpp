// qmverify on clean camera frames of GS1 composites, drawn as qmrender draws
// them: each reads whole, the linear part's data followed by the
// component's, where the linear part or its data puts the component
// somewhere other than the composites read before.

#include <gtest/gtest.h>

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

void expect_whole(const Case &c, const qmtest::TempDir &dir)
{
    std::vector<std::string> options = c.symbol;
    options.push_back("--quiet");
    const Line l = qmtest::verify_frame(qmtest::drawnFrame(options), kOptions, dir);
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

}  // namespace
