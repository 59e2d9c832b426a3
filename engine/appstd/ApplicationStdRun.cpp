#include "engine/appstd/ApplicationStdRun.h"

// pending: the checker's per-symbol reset.
void InitApplicationStdMain() {}

// pending: the GS1, HIBC, ISO/IEC 15434 and MIL-STD-130 checks; until then no
// standard is checked.
void RunApplicationStandard(Settings *, int, int, int, int, const unsigned char *, const unsigned char *, char *,
                            char *, char **)
{
}
