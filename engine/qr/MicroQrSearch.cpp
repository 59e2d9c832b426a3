#include "engine/qr/MicroQrSearch.h"

MicroQrFrame micro_qr = {};
MyFloatPoint horctrack[QR_TRACK_POINTS];
MyFloatPoint verctrack[QR_TRACK_POINTS];

// pending: the Micro QR search.
int try_microQR(int) { return 0; }
