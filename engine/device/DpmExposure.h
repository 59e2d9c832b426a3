#pragma once

// Direct-part-marking exposure adjustment: each step measures the bright
// level (Rmax) of one frame and proposes the exposure that brings it near 200.

// One live step on the window of the frame: with wholeFrameArray the frame
// itself, a single array of rows x columns bytes, is measured, else the
// engine's camera image. Returns the next exposure; every call proposes one.
double adjustImageDPM(unsigned char* frame, int columns, int rows, int top, int bottom, int left, int right,
                      bool wholeFrameArray, double exposure);

// Clears the state of an adjustDPMImage sequence.
void initAdjustDPMImage();
// One step on the window of the engine's camera image: 1 to stop adjusting,
// 0 to capture again and call again.
int adjustDPMImage(int top, int bottom, int left, int right);

// The older camera path's step: captures the window (all four bounds -1: the
// centre half of the image in each direction) through the capture hook into
// the display image (useDisplayImage set) or the camera image, measures its
// Rmax and scales the exposure towards 200. 1 when Rmax lies in 180 to 220 or
// the camera took an exposure more than 20 off the one asked, else 0. The
// first two arguments are not used.
int set_contr_bright(int, int, int top, int bottom, int left, int right, unsigned short useDisplayImage);

// Forwarders kept for the verification entry.
void InitAdjustDPMImage();
int CheckDPMImageAdjusted(int top, int bottom, int left, int right);
