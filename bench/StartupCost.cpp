// What a verification costs as a whole process, start-up included: the median
// over 21 runs of the wall time, the user and system CPU time the kernel
// accounts to the process, its page faults and the largest resident size of
//   - the engine's start-up and tear-down for a 1280 x 960 frame (a child of
//     this program that builds the facade, starts the engine and destroys
//     the facade),
//   - qmverify --set ImageAperture=2108 on a blank 1280 x 960 frame,
//   - qmverify --set ImageAperture=2108 on a 1280 x 960 frame of a Code 39
//     symbol of X = 4.5 pixels,
//   - and, when given, a reference reader on the same Code 39 frame.
// The runs of the cases alternate, so a load on the machine falls on all
// alike.
//
//   bench_startup [--qmverify PATH] [--reference PROGRAM]

#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "QuilmarkCore/EngineStartup.h"
#include "QuilmarkCore/QuilmarkCore.h"
#include "tests/support/Pgm.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"
#include "tests/support/TempDir.h"

namespace {

constexpr int kRuns = 21;

struct Sample {
    double wallMs = 0;
    double userMs = 0;
    double systemMs = 0;
    long maxResidentKb = 0;
    long pageFaults = 0;
};

struct Case {
    std::string name;
    // Runs in the child; its result is the child's exit status.
    std::function<int()> child;
    // Exit statuses that mean the case measured what it should.
    std::vector<int> expected;
    std::vector<Sample> samples;
};

double milliseconds(const timeval &t)
{
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0;
}

bool run_once(Case &c)
{
    const auto start = std::chrono::steady_clock::now();
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        if (std::freopen("/dev/null", "w", stdout) == nullptr || std::freopen("/dev/null", "w", stderr) == nullptr)
            _exit(127);
        std::exit(c.child());
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child)
        return false;
    Sample s;
    s.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    s.userMs = milliseconds(usage.ru_utime);
    s.systemMs = milliseconds(usage.ru_stime);
    s.maxResidentKb = usage.ru_maxrss;
    s.pageFaults = usage.ru_minflt + usage.ru_majflt;
    c.samples.push_back(s);
    return WIFEXITED(status) &&
           std::find(c.expected.begin(), c.expected.end(), WEXITSTATUS(status)) != c.expected.end();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <typename F>
double median_of(const std::vector<Sample> &samples, F field)
{
    std::vector<double> values;
    for (const Sample &s : samples)
        values.push_back(field(s));
    return median(values);
}

// A program run with its arguments; never returns.
int exec(const std::vector<std::string> &command)
{
    std::vector<char *> argv;
    for (const std::string &a : command)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

int start_and_tear_down()
{
    QuilmarkCore *core = new QuilmarkCore();
    core->InitQuilmark(960, 1280);
    const int started = engine_is_started();
    delete core;
    return started ? 0 : 1;
}

std::string code39_frame(const qmtest::TempDir &dir)
{
    qmtest::SymbolSpec spec;
    spec.symbology = BARCODE_CODE39;
    spec.data = "CODE39";
    spec.quietZones = true;
    spec.height = 30;
    qmtest::FrameSpec frame;
    frame.pixelsPerModule = 4.5;
    frame.dark = 20;
    frame.light = 220;
    const std::string path = dir.file("code39.pgm");
    qmtest::writePgm(qmtest::renderFrame(qmtest::encodeSymbol(spec), frame), path);
    return path;
}

std::string blank_frame(const qmtest::TempDir &dir)
{
    qmtest::Frame frame;
    frame.width = 1280;
    frame.height = 960;
    frame.pixels.assign(1280u * 960u, 220);
    const std::string path = dir.file("blank.pgm");
    qmtest::writePgm(frame, path);
    return path;
}

}  // namespace

int main(int argc, char **argv)
{
    std::string qmverify = QMVERIFY_PATH;
    std::string reference;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--qmverify") {
            qmverify = argv[i + 1];
        } else if (option == "--reference") {
            reference = argv[i + 1];
        } else {
            std::fprintf(stderr, "usage: bench_startup [--qmverify PATH] [--reference PATH]\n");
            return 2;
        }
    }
    // The frames are written in a working folder the bench moves into, so
    // the programs are named by their whole paths before it does.
    for (std::string *program : {&qmverify, &reference}) {
        if (program->empty())
            continue;
        char *whole = realpath(program->c_str(), nullptr);
        if (whole == nullptr) {
            std::fprintf(stderr, "bench_startup: no program %s\n", program->c_str());
            return 2;
        }
        *program = whole;
        std::free(whole);
    }
    qmtest::TempDir dir;
    const std::string blank = blank_frame(dir);
    const std::string code39 = code39_frame(dir);
    const std::string work = dir.file("work");
    std::vector<Case> cases;
    cases.push_back({"engine start and tear-down", start_and_tear_down, {0}, {}});
    cases.push_back({"qmverify, blank frame",
                     [&] { return exec({qmverify, "--set", "ImageAperture=2108", blank, work}); }, {1}, {}});
    cases.push_back({"qmverify, Code 39 frame",
                     [&] { return exec({qmverify, "--set", "ImageAperture=2108", code39, work}); }, {0}, {}});
    if (!reference.empty())
        cases.push_back({reference + ", Code 39 frame", [&] { return exec({reference, code39}); }, {0}, {}});

    for (int run = 0; run < kRuns; ++run) {
        for (Case &c : cases) {
            if (!run_once(c)) {
                std::fprintf(stderr, "%s: the run did not end as it should\n", c.name.c_str());
                return 1;
            }
        }
    }
    std::printf("1280 x 960 frames, median of %d runs, runs of the cases alternated:\n", kRuns);
    std::printf("%-44s %9s %9s %9s %11s %11s\n", "", "wall ms", "user ms", "system ms", "page faults",
                "resident kB");
    for (const Case &c : cases) {
        std::printf("%-44s %9.1f %9.1f %9.1f %11.0f %11.0f\n", c.name.c_str(),
                    median_of(c.samples, [](const Sample &s) { return s.wallMs; }),
                    median_of(c.samples, [](const Sample &s) { return s.userMs; }),
                    median_of(c.samples, [](const Sample &s) { return s.systemMs; }),
                    median_of(c.samples, [](const Sample &s) { return double(s.pageFaults); }),
                    median_of(c.samples, [](const Sample &s) { return double(s.maxResidentKb); }));
    }
    return 0;
}
