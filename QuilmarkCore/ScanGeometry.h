#pragma once

// Scan geometry of the linear driver, in image pixels. The first and end
// line of the scan lines and the first and last sample position along them
// (scanStart, scanStop, scanLeft, scanRight) are the sampler's.

// The code area the last driver used: rows codeTop .. codeBottom, columns
// codeLeft .. codeRight.
extern int codeTop;
extern int codeBottom;
extern int codeLeft;
extern int codeRight;
// First sample position of the lines before they were lengthened.
extern int scanLeftOrig;
// Tilt, intercept and type of the scan lines of the last linear
// verification; 0 for straight lines.
extern double scanSlope;
extern double scanLineInterception;
extern int scanLineType;
// 1 when the code area is not the whole image.
extern int areaIsSel;
