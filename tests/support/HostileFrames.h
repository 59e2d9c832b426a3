#pragma once

// Frames that hold no readable symbol but plenty for a decoder's search to
// chew on: regular patterns (stripes, checkerboards, rings, nested squares,
// dots, tiles), noise, symbols of several kinds with 40 % of their pixels
// flipped, symbols crossed by black rows, and turned checkerboards, nested
// squares, blurred noise, fine stripes and random blocks on the larger camera
// frame. A verifier must give up on each within a moment,
// whatever decoders are on.

#include "tests/support/RenderFrame.h"

#include <string>
#include <vector>

namespace qmtest {

// The names of every 1280 x 960 hostile frame, in a fixed order:
// "stripes45_4" (angle in degrees, period in pixels), "checker5", "rings6",
// "ringperiod2.5" and "squareperiod16" (rings and squares nested about the
// centre, by period in pixels), "faintringperiod3" (at a low contrast),
// "dots", "hexdots6" (discs of radius 1.6 on a hexagonal lattice of 6-pixel
// pitch, in greys 20 and 230), "tiles", "noise", "flipped_qr", "rows_pdf417"
// and so on.
std::vector<std::string> hostileFrameNames();

// The names of the hostile frames of the device's larger camera, 2048 x
// 1536, in a fixed order: "large_checker8_30" (a checkerboard of 8-pixel
// squares turned 30 degrees) and so on, "large_noise" (blurred noise, dark
// where above its mean), "large_stripes45_3" (stripes at 45 degrees, 3
// pixels a period), "large_blocks4" (4-pixel blocks dark or light at
// random), "large_squareperiod6" (squares of a 6-pixel period nested
// about (0.71 W, 0.62 H), in greys 20 and 230) and "large_hexdots6" (as
// "hexdots6"). The engine starts once per process on one frame size: these
// need a process of their own.
std::vector<std::string> largeHostileFrameNames();

// The frame of that name, of its list's size. Throws std::invalid_argument
// for a name neither list gives.
Frame hostileFrame(const std::string &name);

}  // namespace qmtest
