// The misread sweep run as a developer runs it, on a few frames: it draws,
// verifies and counts them, and lists what it can draw.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Pgm.h"
#include "tests/support/TempDir.h"
#include "tests/tools/ToolRun.h"

namespace {

struct Sweep {
    int status = -1;
    std::string out;
};

Sweep sweep(const std::string &arguments, const qmtest::TempDir &dir)
{
    const std::string qmverify = qmtest::tool_path();
    const std::string program = qmverify.substr(0, qmverify.rfind('/') + 1) + "qmsweep";
    const std::string outFile = dir.file("stdout.txt");
    const int raw = std::system((program + " " + arguments + " >" + outFile + " 2>" + dir.file("stderr.txt")).c_str());
    Sweep s;
    s.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    s.out = qmtest::readFile(outFile);
    return s;
}

// The counts of a row of the table: frames, read, other, wrong, no data,
// errors; empty when there is no such row.
std::vector<int> row(const std::string &out, const std::string &name)
{
    const std::size_t at = out.find("\n" + name + " ");
    std::vector<int> counts;
    if (at == std::string::npos)
        return counts;
    std::istringstream in(out.substr(at + 1 + name.size(), out.find('\n', at + 1) - at - 1 - name.size()));
    for (int v; in >> v;)
        counts.push_back(v);
    return counts;
}

TEST(Qmsweep, CountsTheFramesItDrawsPerSymbology)
{
    qmtest::TempDir dir;
    // One frame each of a Micro QR and of printed text alone.
    const Sweep s = sweep("--frames 1 --jobs 1 --only microqr,text --kinds plain", dir);
    EXPECT_EQ(s.status, 0) << s.out;
    const std::vector<int> text = row(s.out, "text (none)"), microqr = row(s.out, "microqr"), all = row(s.out, "all");
    ASSERT_EQ(text.size(), 6u) << s.out;
    ASSERT_EQ(microqr.size(), 6u) << s.out;
    ASSERT_EQ(all.size(), 6u) << s.out;
    EXPECT_EQ(text, (std::vector<int>{1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(microqr[0], 1);
    EXPECT_EQ(microqr[3] + microqr[4] + microqr[5], 0);
    EXPECT_EQ(all[0], 2);
    EXPECT_NE(s.out.find("2 frames in "), std::string::npos) << s.out;
}

// A stand-in verifier: a shell script that records its arguments and answers
// as the case says, so each verdict the sweep gives can be provoked.
std::string fakeVerifier(const qmtest::TempDir &dir, const std::string &answer)
{
    const std::string path = dir.file("fake-qmverify");
    qmtest::writeFile(path, "#!/bin/sh\necho \"$@\" >>" + dir.file("arguments.txt") + "\n" + answer + "\n");
    chmod(path.c_str(), 0755);
    return path;
}

TEST(Qmsweep, SortsEachVerdictOfTheVerifierIntoItsColumn)
{
    struct Case {
        const char *what;
        const char *only;
        const char *answer;   // the stand-in's lines
        const char *rowName;
        std::vector<int> counts;  // frames, read, other, wrong, no data, errors
        int status;
        const char *listed;   // the verdict listed, or none
    };
    const Case cases[] = {
        {"no decode", "text", "exit 1", "text (none)", {1, 0, 0, 0, 0, 0}, 0, nullptr},
        {"a decode on print alone", "text",
         "echo 'decoded=1 code=4 grade=A value=4.0 data=5012345678900'; exit 0", "text (none)",
         {1, 0, 0, 1, 0, 0}, 1, "text #0 (plain): decode on a frame without a symbol"},
        {"data the symbol does not hold", "microqr",
         "echo 'decoded=1 code=64 grade=A value=4.0 data=NOT-DRAWN'; exit 0", "microqr", {1, 0, 0, 1, 0, 0}, 1,
         "microqr #0 (plain): wrong data"},
        {"a decode without data", "microqr",
         "echo 'qmverify: the engine reported a decoded matrix symbol without data' >&2; exit 2", "microqr",
         {1, 0, 0, 0, 1, 0}, 1, "microqr #0 (plain): decode without data"},
        {"a crash", "microqr", "kill -SEGV $$", "microqr", {1, 0, 0, 0, 0, 1}, 1, "microqr #0 (plain): error 139"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        qmtest::TempDir dir;
        const std::string fake = fakeVerifier(dir, c.answer);
        const Sweep s = sweep(std::string("--frames 1 --jobs 1 --kinds plain --only ") + c.only + " --qmverify " + fake +
                                  " --set Extra=7",
                              dir);
        EXPECT_EQ(s.status, c.status) << s.out;
        EXPECT_EQ(row(s.out, c.rowName), c.counts) << s.out;
        // Every decoder is switched on, the extra setting after them, then
        // the frame and the output folder.
        const std::string arguments = qmtest::readFile(dir.file("arguments.txt"));
        EXPECT_NE(arguments.find("--set DmxEnabled=1 --set QrEnabled=1 --set PdfEnter=1 --set MaxiEnabled=1 "
                                 "--set PnEnabled=1 --set Extra=7 "),
                  std::string::npos)
            << arguments;
        EXPECT_NE(arguments.find("/frame.pgm "), std::string::npos) << arguments;
        if (c.listed == nullptr) {
            EXPECT_EQ(s.out.find("qmrender "), std::string::npos) << s.out;
            continue;
        }
        // The wrong read is listed with the commands that show it again.
        const std::size_t at = s.out.find(c.listed);
        ASSERT_NE(at, std::string::npos) << s.out;
        const std::string entry = s.out.substr(at);
        EXPECT_NE(entry.find("\n  qmrender "), std::string::npos) << entry;
        EXPECT_NE(entry.find(" -o f.pgm\n  qmverify --set ImageAperture=2108 "), std::string::npos) << entry;
        EXPECT_NE(entry.find("--set Extra=7 f.pgm out\n"), std::string::npos) << entry;
    }
}

TEST(Qmsweep, ListsItsSymbologiesAndKindsAndRefusesUnknownOptions)
{
    qmtest::TempDir dir;
    const Sweep list = sweep("--list", dir);
    EXPECT_EQ(list.status, 0);
    for (const char *name : {"text", "code39", "ean8+addon", "itf14", "pharmacode", "databar-exp", "datamatrix", "qr",
                             "microqr", "codewords", "tiled", "edge"})
        EXPECT_NE(list.out.find(std::string(" ") + name), std::string::npos) << name;
    EXPECT_EQ(sweep("--frobnicate", dir).status, 2);
}

}  // namespace
