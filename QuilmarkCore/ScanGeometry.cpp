#include "QuilmarkCore/ScanGeometry.h"

// pending: the linear driver's scan geometry (scan lines, slope, area
// selection); until a driver runs the code area is empty.
int codeTop = 0;
int codeBottom = 0;
int codeLeft = 0;
int codeRight = 0;
