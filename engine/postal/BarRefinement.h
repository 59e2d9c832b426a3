#pragma once

// The refinement of a decoded candidate: each side of each bar measured
// again on the grey image with sub-pixel edge positions, a line fitted to
// each side, the corners moved to the lines' intersections.

#include "engine/postal/PostalTypes.h"

namespace postal {

void RefineBars(PostNetBarCode &code, const Image &image);
// Where the grey level first falls below the threshold between start and
// end; InvalidInterpolationException when the probe starts dark, finds no
// transition or would read outside the image.
Vector2 FindInterpolatedTransition(Vector2 start, Vector2 end, const Image &image);
// Bilinear grey level; positions are taken inside the image.
float GetInterpolatedColor(Vector2 position, const Image &image);

}  // namespace postal
