// Whole-process cost of qmverify on a rendered 1280 x 960 Code 39 frame: the
// median over 11 runs of the wall time and of the user and system CPU time
// the kernel accounts to the process, and the largest resident size.
//
//   bench_qmverify_cost [QMVERIFY]

#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/Pgm.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"
#include "tests/support/TempDir.h"

namespace {

// The count is odd, so the median is one real sample: of 11 sorted samples, index 5.
constexpr int kRuns = 11;

struct Sample {
    double wallMs = 0;
    double userMs = 0;
    double systemMs = 0;
    long maxResidentKb = 0;
};

// Seconds and microseconds are joined into milliseconds; for example, 1 s and 500000 µs give
// 1500.0.
double milliseconds(const timeval &t)
{
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0;
}

// The child sends its standard output and standard error to /dev/null and then execs the tool with
// the frame and folder. Exit code 127 marks a failed redirect or exec. wait4 collects the usage of
// that child alone.
bool run_once(const std::string &tool, const std::string &frame, const std::string &folder, Sample &sample)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        if (std::freopen("/dev/null", "w", stdout) == nullptr || std::freopen("/dev/null", "w", stderr) == nullptr)
            _exit(127);
        execl(tool.c_str(), tool.c_str(), frame.c_str(), folder.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child)
        return false;
    // Wall time runs from before fork, so it includes fork and exec. The fields are filled even
    // when the run fails; the caller then drops them.
    sample.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    sample.userMs = milliseconds(usage.ru_utime);
    sample.systemMs = milliseconds(usage.ru_stime);
    // ru_maxrss is in kilobytes on Linux.
    sample.maxResidentKb = usage.ru_maxrss;
    // 0: decoded; anything else means the run measured something else.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// samples is taken by value, so each field is sorted on its own, and different medians may come
// from different runs.
template <typename F>
double median(std::vector<Sample> samples, F field)
{
    std::sort(samples.begin(), samples.end(),
              [&](const Sample &a, const Sample &b) { return field(a) < field(b); });
    return field(samples[samples.size() / 2]);
}

}  // namespace

int main(int argc, char **argv)
{
    // An optional first argument replaces the built-in qmverify path.
    const std::string tool = argc > 1 ? argv[1] : QMVERIFY_PATH;
    qmtest::TempDir dir;
    qmtest::SymbolSpec spec;
    spec.symbology = BARCODE_CODE39;
    spec.data = "CODE39";
    spec.quietZones = true;
    spec.height = 30;
    qmtest::FrameSpec frameSpec;
    frameSpec.pixelsPerModule = 8;
    frameSpec.dark = 20;
    frameSpec.light = 220;
    frameSpec.noiseSigma = 2;
    const std::string frame = dir.file("code39.pgm");
    // The frame is written once, and every run reads the same file and writes to the same folder.
    qmtest::writePgm(qmtest::renderFrame(qmtest::encodeSymbol(spec), frameSpec), frame);

    std::vector<Sample> samples(kRuns);
    for (Sample &sample : samples) {
        // The first failing run ends the program with status 1, and no medians are printed.
        if (!run_once(tool, frame, dir.path(), sample)) {
            std::fprintf(stderr, "%s did not decode the Code 39 frame\n", tool.c_str());
            return 1;
        }
    }
    std::printf("qmverify, Code 39 frame 1280 x 960, median of %d runs:\n", kRuns);
    std::printf("  wall   %8.1f ms\n", median(samples, [](const Sample &s) { return s.wallMs; }));
    std::printf("  user   %8.1f ms\n", median(samples, [](const Sample &s) { return s.userMs; }));
    std::printf("  system %8.1f ms\n", median(samples, [](const Sample &s) { return s.systemMs; }));
    // The resident size passes through double for the median and is turned back into long for
    // printing.
    std::printf("  max resident %ld kB\n",
                static_cast<long>(median(samples, [](const Sample &s) { return double(s.maxResidentKb); })));
    return 0;
}
