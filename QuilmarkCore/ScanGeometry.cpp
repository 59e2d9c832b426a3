/*
 * Defines the shared scan-geometry globals, each starting at zero until a driver sets it.
 */
#include "QuilmarkCore/ScanGeometry.h"

int codeTop = 0;
int codeBottom = 0;
int codeLeft = 0;
int codeRight = 0;
int scanLeftOrig = 0;
double scanSlope = 0.0;
double scanLineInterception = 0.0;
int scanLineType = 0;
int areaIsSel = 0;
