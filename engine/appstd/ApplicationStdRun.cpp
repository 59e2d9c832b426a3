/*
 * Free entry points for the drivers that forward to the global checker; each does nothing while
 * that checker is null, and the run also does nothing when setup is null.
 */
#include "engine/appstd/ApplicationStdRun.h"

#include "engine/appstd/ApplicationStdMain.h"

void InitApplicationStdMain()
{
    if (applicationStdMain != nullptr)
        applicationStdMain->InitApplicationStdMain();
}

void RunApplicationStandard(Settings *setup, int code, int code2, int length, int length2,
                            const unsigned char *data, const unsigned char *data2, const unsigned char *flags,
                            const unsigned char *flags2, char **phrases, float f1, float f2, float f3)
{
    if (applicationStdMain != nullptr && setup != nullptr)
        applicationStdMain->RunApplicationStandard(setup, code, code2, length, length2, data, data2, flags, flags2,
                                                   phrases, f1, f2, f3);
}
