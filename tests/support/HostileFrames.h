#pragma once

// Frames that hold no readable symbol but plenty for a decoder's search to
// chew on: regular patterns (stripes, checkerboards, rings, dots, tiles),
// noise, symbols of several kinds with 40 % of their pixels flipped, and
// symbols crossed by black rows. A verifier must give up on each within a
// moment, whatever decoders are on.

#include "tests/support/RenderFrame.h"

#include <string>
#include <vector>

namespace qmtest {

// The names of every hostile frame, in a fixed order: "stripes45_4" (angle
// in degrees, period in pixels), "checker5", "rings6", "dots", "tiles",
// "noise", "flipped_qr", "rows_pdf417" and so on.
std::vector<std::string> hostileFrameNames();

// The 1280 x 960 frame of that name. Throws std::invalid_argument for a name
// hostileFrameNames does not give.
Frame hostileFrame(const std::string &name);

}  // namespace qmtest
