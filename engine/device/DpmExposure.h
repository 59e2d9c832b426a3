#pragma once

// Direct-part-marking exposure adjustment before a two-dimensional pass.

void InitAdjustDPMImage();
// Non-zero once the frame of the area is exposed well enough.
int CheckDPMImageAdjusted(int top, int bottom, int left, int right);
