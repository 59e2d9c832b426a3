#include "QuilmarkCore/LaserVerify.h"

// pending: the laser scans over the stored lines; until then nothing is read.
void VerifyLaser1D(Quilmark *, unsigned) {}

// pending: the linear road alone over the code area; until then nothing is
// decoded.
int VerifyOnlyLinear(Quilmark *, int, int, int, int) { return 0; }

// pending: the re-digitising of a stored scan; until then nothing is stored.
void AnalyzeScan(int, int, int) {}
