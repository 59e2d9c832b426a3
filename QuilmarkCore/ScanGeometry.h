#pragma once

// Scan geometry of the linear driver, in image pixels.

// The code area the last driver used: rows codeTop .. codeBottom, columns
// codeLeft .. codeRight.
extern int codeTop;
extern int codeBottom;
extern int codeLeft;
extern int codeRight;
