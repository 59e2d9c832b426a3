#include "engine/stacked/CompositeDecode.h"

unsigned char composite_on_top = 255;
int camera_pix_per_module = -1;

// pending: the composite decoder's codeword buffers and the Code 128 link
// flag that this clears.
void InitCWbuffs() {}
