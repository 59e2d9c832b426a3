#include "engine/qr/QrGeometry.h"

// pending: the grid over the finder and alignment patterns; until then no
// module lies in the image.
MyFloatPoint GetRealQRAddress(int, int) { return MyFloatPoint{-1.0f, -1.0f}; }

// pending: the quiet zone of the QR or Micro QR symbol found; until then none.
int GetNumOfQzModules() { return 0; }
