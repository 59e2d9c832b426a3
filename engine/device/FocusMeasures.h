#pragma once

// Focus measures of the camera image: where the spot of the focus-aiming
// laser lies against its reference position, and how sharp a window of the
// image is after a wavelet transform.

// Position of the laser spot found by the last CheckFocusState.
extern int currentLaserCenterRow;
extern int currentLaserCenterCol;

// With setReference, stores the spot of the engine image as the reference
// (PointerRow, PointerCol) and returns 0; otherwise the squared distance of
// the spot from it. imageWidth when no pixel is above the Otsu threshold.
float CheckFocusState(bool setReference);
// Mean absolute value of the window (bounds inclusive) of the engine image
// after the wavelet transform: higher is sharper. 0 for an empty window or
// one outside the image.
float CheckWaveletFocus(unsigned colStart, unsigned colEnd, unsigned rowStart, unsigned rowEnd);

// In-place integer lifting wavelet transform of each row (each column) of the
// window: type 1 the 5/3 transform, type 2 the four-tap transform of
// rowTransformD4 (colTransformD4); other types do nothing.
void rowTransform(int** rows, unsigned colStart, unsigned colEnd, unsigned rowStart, unsigned rowEnd, int type);
void colTransform(int** rows, unsigned colStart, unsigned colEnd, unsigned rowStart, unsigned rowEnd, int type);
// The four-tap integer transform whose prediction uses the square root of 3,
// of each row (each column) of the window in place: the even part of each
// line becomes its low half, then its high half; a last odd value stays.
void rowTransformD4(int** rows, unsigned colStart, unsigned colEnd, unsigned rowStart, unsigned rowEnd);
void colTransformD4(int** rows, unsigned colStart, unsigned colEnd, unsigned rowStart, unsigned rowEnd);
// Copies the n + 1 values of src into dst shifted by one place, wrapping:
// shift -1 towards higher indices (the last value to the front), otherwise
// towards lower indices (the first value to the end).
void cpv(int* src, int* dst, int shift, int n);
