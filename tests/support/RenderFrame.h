#pragma once

// Draws a Symbol into an 8-bit grey camera frame: placement (scale, centre,
// rotation, tilt or any homography, mirror), print effects (growth, dots,
// damage) in symbol space, then grey levels, Gaussian blur and noise.
//
// Pixel values are light + (dark - light) * coverage, coverage being the
// pixel's exact (or finely supersampled) dark area, seen through the blur;
// noise follows, then rounding to 0..255.

#include "tests/support/RenderSymbol.h"
#include "tests/support/RenderTransform.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace qmtest {

// An 8-bit grey image, row-major, width * height bytes.
struct Frame {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;

    std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

struct ModuleRef {
    int row = 0, col = 0, piece = 0;
};

// A round blot in symbol space (modules).
struct Blot {
    double x = 0, y = 0, diameter = 0;
};

// Print defects, painted over the marks in this order: erased modules,
// blackened modules, voids, spots.
struct Damage {
    std::vector<ModuleRef> erase;    // painted light where the module's mark would be
    std::vector<ModuleRef> blacken;  // printed as a dark module
    double eraseFraction = 0;        // of the dark modules, chosen by chooseModules(seed)
    double blackenFraction = 0;      // of the light modules, chosen by chooseModules(seed + 1)
    std::uint32_t seed = 1;
    std::vector<Blot> voids;         // light discs
    std::vector<Blot> spots;         // dark discs
};

struct FrameSpec {
    int width = 1280, height = 960;

    // Placement: the centre of the symbol's extent lands on (centreX, centreY)
    // (NaN = frame centre); the symbol is mirrored left-right about its centre
    // when asked, then turned angleDeg counter-clockwise as seen in the frame,
    // then tilted in depth and projected from viewingDistance pixels
    // (tiltXDeg > 0: the top recedes; tiltYDeg > 0: the right side recedes).
    // Scale at the centre is pixelsPerModule in every case.
    double pixelsPerModule = 4.0;
    double centreX = std::numeric_limits<double>::quiet_NaN();
    double centreY = std::numeric_limits<double>::quiet_NaN();
    double angleDeg = 0;
    bool mirror = false;
    double tiltXDeg = 0, tiltYDeg = 0;
    double viewingDistance = 3000;
    // Symbol modules -> frame pixels, row-major; replaces all placement above.
    // Its third row is the depth and must be positive over the symbol.
    std::optional<std::array<double, 9>> homography;

    // Grey levels of marks and background; lightOnDark swaps their roles.
    int dark = 20, light = 220;
    bool lightOnDark = false;

    // Every mark grows by printGrowth modules in width and height (negative
    // shrinks); light zint shapes shrink by the same amount.
    double printGrowth = 0;
    // > 0: every dark module is printed as a disc of this diameter (modules)
    // at its centre, tiled one per module along tall bar columns.
    double dotDiameter = 0;
    // Bowed columns: every module of a piece's interior columns (all but its
    // first and last) moves right by bow * (1 - (2v / rows)^2) modules, v being
    // the offset of the module's centre from the piece's middle row: the shift
    // is bow on the middle rows and falls towards nothing at the top and
    // bottom edges; the outer columns stay straight.
    double bow = 0;
    Damage damage;

    double blurSigma = 0;   // Gaussian lens blur before the pixels integrate, pixels; for sigma >= 0.7
    double noiseSigma = 0;  // additive Gaussian, grey levels
    std::uint32_t noiseSeed = 1;

    // Camera faults over the whole frame, in this order after the blur:
    // motion during the exposure, a straight smear of motionLength pixels
    // along motionAngleDeg (counter-clockwise from the frame's x axis);
    // uneven light, the light falling on the frame dropping linearly from
    // full to 1 / lightRatio across it towards lightAngleDeg (0: brightest
    // at the left edge), which scales the grey levels before the noise;
    // JPEG-like blocking, the finished frame's 8 x 8 blocks quantised in the
    // DCT by the standard luminance table at jpegQuality (1..100, 0 = none).
    double motionLength = 0;
    double motionAngleDeg = 0;
    double lightRatio = 1;
    double lightAngleDeg = 0;
    int jpegQuality = 0;

    int supersampling = 16;  // samples per pixel side where the area is not exact
};

// Symbol space -> frame pixels for this placement.
Homography symbolToFrame(const Symbol &sym, const FrameSpec &spec);
Point toFrame(const Symbol &sym, const FrameSpec &spec, Point symbolPoint);
Point toSymbol(const Symbol &sym, const FrameSpec &spec, Point framePoint);

// round(fraction * count) distinct modules of the given darkness over all
// pieces, drawn from std::mt19937(seed) in a platform-independent way.
std::vector<ModuleRef> chooseModules(const Symbol &sym, bool dark, double fraction, std::uint32_t seed);

// The shapes that will be painted, in symbol space: marks after growth and
// dots, then the damage. Throws std::out_of_range for a module outside a piece.
std::vector<Shape> frameShapes(const Symbol &sym, const FrameSpec &spec);

// Throws std::invalid_argument on a bad spec.
Frame renderFrame(const Symbol &sym, const FrameSpec &spec);

// One symbol of a scene: its placement and print effects (placement,
// growth, dots, damage) from its own FrameSpec, whose size and look are
// the scene's.
struct ScenePart {
    Symbol symbol;
    FrameSpec placement;
};

// Several symbols (or texts) printed on one page and seen in one frame:
// each part drawn through its own placement and the scene's blur, the marks
// joined where they overlap, then the scene's camera faults, grey levels and
// noise. One part gives the frame renderFrame gives for its placement in
// the scene's frame. Throws std::invalid_argument on a bad spec.
Frame renderScene(const std::vector<ScenePart> &parts, const FrameSpec &look);

}  // namespace qmtest
