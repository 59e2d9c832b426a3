#pragma once

// A simulated camera looking at a card for the calibration tests:
// grey = clamp(reflectance x gain x exposure + black + noise), with the
// lights on; with the lights off only the black level and the noise.

#include "tests/support/RenderFrame.h"

#include <cstdint>
#include <vector>

namespace qmtest {

struct SimulatedCamera {
    std::vector<double> reflectance;  // per pixel, row-major, 0..1
    double gain = 10.0;
    double black = 8.0;
    double noise = 0.5;  // grey levels, Gaussian
    bool lightsOn = true;
    std::uint32_t seed = 1;  // a new noise pattern every frame

    std::vector<unsigned char> capture(double exposure);

    // The grey level a reflectance gives at this exposure, without noise.
    double level(double r, double exposure) const { return r * gain * exposure + black; }
};

// A card of white reflectance with the symbol printed in black reflectance,
// x pixels a module, in the middle of a frame of the given size.
SimulatedCamera cardCamera(const Symbol &symbol, double x, double white, double black, int width = 1280,
                           int height = 960);

}  // namespace qmtest
