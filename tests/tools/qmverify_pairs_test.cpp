// Two stacked symbols, or two DataBar, in one frame: the verifier reads one
// of them whole and grades it as it was printed, never neither and never
// data taken from both.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/RenderCommand.h"
#include "tests/support/TempDir.h"
#include "tests/tools/ToolRun.h"

namespace {

struct Pair {
    const char *name;
    const char *options;
    const char *symbology;
    // The two symbols' data as zint takes it and as qmverify prints it.
    const char *first;
    const char *second;
    const char *firstRead;
    const char *secondRead;
    // Their size along the line between their centres, in modules (bars
    // and spaces, no quiet zone).
    int modules;
    bool above;
};

constexpr int kPixelsPerModule = 3;

// The second symbol gap modules after the first's end, the pair centred in
// the 1280 x 960 frame.
std::vector<std::string> pairFrame(const Pair &p, int gap)
{
    const int step = kPixelsPerModule * (p.modules + gap);
    const int a = (p.above ? 480 : 640) - step / 2;
    const auto item = [&](const char *data, int c) {
        const std::string centre = p.above ? "640," + std::to_string(c) : std::to_string(c) + ",480";
        return std::vector<std::string>{"-b", p.symbology, "-d", data, "--quiet", "--ppm",
                                        std::to_string(kPixelsPerModule), "--centre", centre};
    };
    std::vector<std::string> options = item(p.first, a);
    options.push_back("--add");
    for (const std::string &o : item(p.second, a + step))
        options.push_back(o);
    return options;
}

// PDF417 of 9 rows three modules high, 27 modules; DataBar of 96 modules
// and DataBar Expanded of 134, read with their application identifier and
// check digit.
const Pair kPairs[] = {
    {"pdf417 above", "--set PdfEnter=1", "55", "SUY4C8D HWMY", "PDF TWO 12345", "SUY4C8D\\x20HWMY",
     "PDF\\x20TWO\\x2012345", 27, true},
    {"databar beside", "--set RssEnabled=2", "29", "0123456789012", "9876543210987", "0101234567890128",
     "0198765432109879", 96, false},
    {"databar expanded beside", "--set RssEnabled=2", "31", "[01]98898765432106", "[01]12345678901231",
     "0198898765432106", "0112345678901231", 134, false},
};

TEST(QmverifyPairs, OneOfTwoSymbolsReadsWholeAtEveryGap)
{
    for (const Pair &p : kPairs) {
        for (const int gap : {2, 8, 20, 40}) {
            SCOPED_TRACE(std::string(p.name) + " at a gap of " + std::to_string(gap) + " modules");
            qmtest::TempDir dir;
            const qmtest::Line l = qmtest::verify_frame(qmtest::drawnFrame(pairFrame(p, gap)), p.options, dir);
            ASSERT_EQ(l.decoded, 1);
            EXPECT_TRUE(l.data == p.firstRead || l.data == p.secondRead) << l.data;
            // Clean prints with their quiet zones: the one read grades A.
            EXPECT_EQ(l.grade, 'A');
        }
    }
}

}  // namespace
