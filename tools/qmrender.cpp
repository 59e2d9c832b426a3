// qmrender: draws libzint symbols, codeword-made matrix symbols and printed
// text into a grey camera frame (PGM) with the shared test renderer, to look
// at what a test feeds the engine or to draw again a frame a sweep reports.
//
//   qmrender -b 71 -d "HELLO" --ppm 3.5 --angle 30 --blur 0.8 -o dm.pgm
//   qmrender -b 20 -d "PART 7" --ppm 3 --centre 400,480 --add --text "Lot 42|Best before"
//            --ppm 2 --centre 900,480 --gradient 3 --jpeg 40 -o scene.pgm

#include "tests/support/Pgm.h"
#include "tests/support/RenderCommand.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

int main(int argc, char **argv)
{
    try {
        const qmtest::RenderCommand command = qmtest::parseRenderCommand(std::vector<std::string>(argv + 1, argv + argc));
        if (command.output.empty())
            throw std::invalid_argument("no output file (-o)");
        const auto start = std::chrono::steady_clock::now();
        const qmtest::Frame image = qmtest::renderCommand(command);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        qmtest::writePgm(image, command.output);
        const qmtest::Symbol &first = command.parts[0].symbol;
        if (first.pieces.empty())
            std::printf("%s: %.1f ms\n", command.output.c_str(), ms);
        else
            std::printf("%s: %dx%d modules, %.1f ms\n", command.output.c_str(), first.pieces[0].cols,
                        first.pieces[0].rows, ms);
    } catch (const std::invalid_argument &e) {
        std::fprintf(stderr, "qmrender: %s\n%s", e.what(), qmtest::kRenderUsage);
        return 2;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "qmrender: %s\n", e.what());
        return 1;
    }
    return 0;
}
