// qmhostile: writes every hostile frame the benchmarks verify
// (tests/support/HostileFrames.h), the 1280 x 960 ones and the larger
// camera's, as NAME.pgm into a folder, to time a whole qmverify process on
// each or to look at them.
//
//   qmhostile DIR

#include "tests/support/HostileFrames.h"
#include "tests/support/Pgm.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: qmhostile DIR\n");
        return 2;
    }
    try {
        for (const auto &names : {qmtest::hostileFrameNames(), qmtest::largeHostileFrameNames()})
            for (const std::string &name : names) {
                const std::string path = std::string(argv[1]) + "/" + name + ".pgm";
                qmtest::writePgm(qmtest::hostileFrame(name), path);
                std::printf("%s\n", path.c_str());
            }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "qmhostile: %s\n", e.what());
        return 1;
    }
    return 0;
}
