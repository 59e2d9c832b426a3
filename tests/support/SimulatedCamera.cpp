/*
 * Turns a card's per-pixel reflectance into grey frames: cardCamera renders the symbol once and
 * maps its 0..255 pixels linearly onto black..white reflectance, and each capture adds gain,
 * exposure, black level and noise.
 */
#include "tests/support/SimulatedCamera.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace qmtest {

std::vector<unsigned char> SimulatedCamera::capture(double exposure)
{
    // Seeding from seed and then bumping it gives every capture its own noise pattern, yet the
    // same sequence on each run.
    std::mt19937 random(seed++);
    std::normal_distribution<double> gauss(0.0, noise);
    std::vector<unsigned char> frame(reflectance.size());
    for (size_t i = 0; i < frame.size(); ++i) {
        const double lit = lightsOn ? reflectance[i] * gain * exposure : 0.0;
        const double grey = lit + black + (noise > 0.0 ? gauss(random) : 0.0);
        // Rounded to the nearest grey and clamped, so overexposure saturates at 255 rather than
        // wrapping.
        frame[i] = static_cast<unsigned char>(std::clamp(std::lround(grey), 0L, 255L));
    }
    return frame;
}

SimulatedCamera cardCamera(const Symbol &symbol, double x, double white, double black, int width, int height)
{
    FrameSpec spec;
    spec.width = width;
    spec.height = height;
    spec.pixelsPerModule = x;
    spec.dark = 0;
    spec.light = 255;
    const Frame drawn = renderFrame(symbol, spec);
    SimulatedCamera camera;
    camera.reflectance.resize(drawn.pixels.size());
    for (size_t i = 0; i < drawn.pixels.size(); ++i)
        camera.reflectance[i] = black + (white - black) * drawn.pixels[i] / 255.0;
    return camera;
}

}  // namespace qmtest
