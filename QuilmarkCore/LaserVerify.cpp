#include "QuilmarkCore/LaserVerify.h"

// pending: the laser scans over the stored lines; until then nothing is read.
void VerifyLaser1D(Quilmark *, unsigned) {}
