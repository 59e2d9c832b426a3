#include "engine/datamatrix/Threshold2D.h"

// pending: the conversion through the pixel calibration and the digitising
// reduction; until then no aperture has a size.
double CalcApertureDiam(short) { return 0.0; }
