/*
 * Empty bodies for each declared debugprintf overload: the arguments are ignored, nothing is
 * printed and every call returns 0.
 */
#include "QuilmarkCore/DebugTrace.h"

int debugprintf(const char *) { return 0; }
int debugprintf(const char *, int) { return 0; }
int debugprintf(const char *, double) { return 0; }
int debugprintf(const char *, int, int) { return 0; }
int debugprintf(const char *, unsigned) { return 0; }
int debugprintf(const char *, unsigned, unsigned) { return 0; }
int debugprintf(const char *, float, float) { return 0; }
int debugprintf(const char *, int, int, float, float) { return 0; }
