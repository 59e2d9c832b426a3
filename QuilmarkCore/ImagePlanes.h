#pragma once

// Whole planes of the image object built before a measurement: the blurred
// (or, for direct part marks, black image) plane, the module-centre blur of
// two-dimensional symbols, the black/white plane, and the bridging that joins
// the separate dots of dot-peen marks into strokes. The histogram thresholds
// and the blur entry are members of Bitmapfile (Bitmapfile.h).

#include <cstdint>

// Rows of the last blur result.
extern unsigned char **tmp_blur;
// Rows the dot-peen bridging reads when DoBlur is off: the camera plane.
extern unsigned char **image1_cp;
// Histogram of the last threshold window.
extern uint32_t histogr_color[256];
// Dot-peen circle: diameter and step count (Bitmapfile::InitStick).
extern int peen_ap;
extern int peen_r_count;
// Multi-symbol mode: plane operations keep to the code area.
extern int isMultiMode;

// Background of dot-peen images: 254 when the polarity (NegativeMode or
// InvertImage) equals the plain lighting (SpecularMode off and lights not 9),
// else 0. The bridging draws in the other value.
uint8_t dot_peen_background();

// Blur through the aperture weights of the last init_blur over the image, or
// the code area in multi-symbol mode, into the blurred plane (black image
// plane in dot-peen mode); the border band is filled from the blurred pixels.
void BlurShadingImage(float diameter);
// destination[r][c] = blur_point(r, c) for rows top + margin .. bottom -
// margin - 1 and the same columns; the source and weights are those of the
// last init_blur.
void BlurMmxImage(unsigned char **source, const uint16_t *weightTable, unsigned char **destination, int margin,
                  int top, int bottom, int left, int right);
// Blurs only the module centres (and the ring around them) of the decoded
// two-dimensional symbol, aperture in tenths of a mil.
void BlurModuleCenters(int aperture);
// The black/white plane from the blurred, black image or camera plane at the
// image threshold.
void ConstructBlackWhiteImage(float unused);
// destination = 254 where source > limit, else 0, over the region.
void MakeBlackWhiteImg(unsigned char **source, unsigned char **destination, uint16_t limit, int top, int bottom,
                       int left, int right);

// Dot-peen bridging at one point the finders examine.
void peen_evaluate_point(int row, int column);
void peen_circle(int row, int column);
void invert_peen_circle(int row, int column);
// Draws from (x1 column, y1 row) towards (x2, y2) in the dot colour, the far
// end excluded; pixels outside the image are not drawn.
void connect_points(int x1, int y1, int x2, int y2);
// Rounded square root of n >= 0.
int small_sqrt(int n);
