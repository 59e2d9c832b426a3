// qmrender: draws a libzint symbol into a grey camera frame (PGM) with the
// shared test renderer, to look at what a test feeds the engine.
//
//   qmrender -b 71 -d "HELLO" --ppm 3.5 --angle 30 --blur 0.8 -o dm.pgm

#include "tests/support/Pgm.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace {

void usage()
{
    std::fputs(
        "usage: qmrender -b SYMBOLOGY -d DATA [options] -o OUT.pgm\n"
        " symbol: --primary S --option1 N --option2 N --option3 N --mode N (zint input_mode)\n"
        "         --height MODULES --dotty --quiet (standard quiet zones) --margin MODULES\n"
        " frame:  --size WxH --ppm PIXELS --centre X,Y --angle DEG --mirror --tilt XDEG,YDEG\n"
        "         --distance PIXELS --dark N --light N --invert --growth MODULES --dots DIAMETER\n"
        "         --erase FRACTION --blacken FRACTION --damage-seed N --bow MODULES\n"
        "         --blur SIGMA --noise SIGMA --seed N --light-falloff RATIO\n",
        stderr);
}

bool pair(const char *text, double &a, double &b, char sep)
{
    char *end = nullptr;
    a = std::strtod(text, &end);
    if (*end != sep)
        return false;
    b = std::strtod(end + 1, &end);
    return *end == 0;
}

}  // namespace

int main(int argc, char **argv)
{
    qmtest::SymbolSpec sym;
    qmtest::FrameSpec frame;
    std::string out;
    bool haveSymbology = false;
    for (int i = 1; i < argc; ++i) {
        const std::string opt = argv[i];
        if (opt == "--dotty") { sym.dotty = true; continue; }
        if (opt == "--quiet") { sym.quietZones = true; continue; }
        if (opt == "--mirror") { frame.mirror = true; continue; }
        if (opt == "--invert") { frame.lightOnDark = true; continue; }
        if (i + 1 >= argc) {
            usage();
            return 2;
        }
        const char *v = argv[++i];
        double a = 0, b = 0;
        if (opt == "-b") { sym.symbology = std::atoi(v); haveSymbology = true; }
        else if (opt == "-d") sym.data = v;
        else if (opt == "-o") out = v;
        else if (opt == "--primary") sym.primary = v;
        else if (opt == "--option1") sym.option1 = std::atoi(v);
        else if (opt == "--option2") sym.option2 = std::atoi(v);
        else if (opt == "--option3") sym.option3 = std::atoi(v);
        else if (opt == "--mode") sym.inputMode = std::atoi(v);
        else if (opt == "--height") sym.height = std::atof(v);
        else if (opt == "--margin") sym.margin = std::atof(v);
        else if (opt == "--size" && pair(v, a, b, 'x')) { frame.width = static_cast<int>(a); frame.height = static_cast<int>(b); }
        else if (opt == "--ppm") frame.pixelsPerModule = std::atof(v);
        else if (opt == "--centre" && pair(v, a, b, ',')) { frame.centreX = a; frame.centreY = b; }
        else if (opt == "--angle") frame.angleDeg = std::atof(v);
        else if (opt == "--tilt" && pair(v, a, b, ',')) { frame.tiltXDeg = a; frame.tiltYDeg = b; }
        else if (opt == "--distance") frame.viewingDistance = std::atof(v);
        else if (opt == "--dark") frame.dark = std::atoi(v);
        else if (opt == "--light") frame.light = std::atoi(v);
        else if (opt == "--growth") frame.printGrowth = std::atof(v);
        else if (opt == "--dots") frame.dotDiameter = std::atof(v);
        else if (opt == "--erase") frame.damage.eraseFraction = std::atof(v);
        else if (opt == "--blacken") frame.damage.blackenFraction = std::atof(v);
        else if (opt == "--bow") frame.bow = std::atof(v);
        else if (opt == "--damage-seed") frame.damage.seed = static_cast<std::uint32_t>(std::strtoul(v, nullptr, 10));
        else if (opt == "--blur") frame.blurSigma = std::atof(v);
        else if (opt == "--noise") frame.noiseSigma = std::atof(v);
        else if (opt == "--light-falloff") frame.lightFalloff = std::atof(v);
        else if (opt == "--seed") frame.noiseSeed = static_cast<std::uint32_t>(std::strtoul(v, nullptr, 10));
        else {
            usage();
            return 2;
        }
    }
    if (!haveSymbology || out.empty()) {
        usage();
        return 2;
    }
    try {
        const qmtest::Symbol symbol = qmtest::encodeSymbol(sym);
        const auto start = std::chrono::steady_clock::now();
        const qmtest::Frame image = qmtest::renderFrame(symbol, frame);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        qmtest::writePgm(image, out);
        std::printf("%s: %dx%d modules, %.1f ms\n", out.c_str(), symbol.pieces[0].cols, symbol.pieces[0].rows, ms);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "qmrender: %s\n", e.what());
        return 1;
    }
    return 0;
}
