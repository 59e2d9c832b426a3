#pragma once

// Module positions of the QR Code symbol being decoded.

#include "QuilmarkCore/Geometry.h"

// Measured image position of the centre of module (row, column); quiet-zone
// positions allowed.
MyFloatPoint GetRealQRAddress(int row, int column);
// Quiet-zone width of the symbol in modules.
int GetNumOfQzModules();
