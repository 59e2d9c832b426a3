#include "engine/datamatrix/DmxReportLines.h"

// pending: Data Matrix grading (the byte, modulation and clock-track lines of
// the graded symbol); until then there are none.

char *dm_ascii_text_lines(int)
{
    return nullptr;
}

char *modValueTextLines(int)
{
    return nullptr;
}

char *PrepareAS9132AdvancedInfo(int, int)
{
    return nullptr;
}
