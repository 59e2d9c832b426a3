#pragma once

// The refinement of a decoded candidate: each bar measured again on the grey
// image with sub-pixel edge positions, where the grey level crosses halfway
// between the code's bars and spaces: its sides from profiles across it,
// its ends from profiles along it, the corners where they meet.

#include "engine/postal/PostalTypes.h"

namespace postal {

// Reads the camera plane of the view.
void RefineBars(PostNetBarCode &code, const Image &image);
// Whether a bilinear read at the position stays inside the image.
bool InsideImage(Vector2 position, const Image &image);
// Bilinear grey level; positions are taken inside the image.
float GetInterpolatedColor(Vector2 position, const Image &image);
// Where the grey level (bilinear, as GetInterpolatedColor) first falls below
// the view's threshold on the way from start to end, interpolated between
// the two samples around it. InvalidInterpolationException when start is
// dark, and when no sample before end is dark or the way leaves the image.
// RefineBars measures with its own profiles instead.
Vector2 FindInterpolatedTransition(Vector2 start, Vector2 end, const Image &image);

}  // namespace postal
