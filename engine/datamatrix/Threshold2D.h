#pragma once

// Two-dimensional threshold, symbol contrast and the aperture conversions.

// Diameter in pixels of a measuring aperture given in tenths of a mil
// (bit 0x800: automatic).
double CalcApertureDiam(short aperture);
