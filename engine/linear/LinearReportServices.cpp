#include "engine/linear/LinearReportServices.h"

// pending: the instrument's count-to-mil conversion of the decode framework.
int count_to_mil(int)
{
    return 0;
}

// pending: the measuring frame of the decode framework.
void set_rdir(int, const int32_t *, int, int, int) {}

// pending: the measuring frame's direction.
int show_rforward()
{
    return 0;
}

// pending: element widths of the measuring frame.
int rel(int)
{
    return 0;
}

// pending: edge positions of the measuring frame.
int scantime(int)
{
    return 0;
}

// pending: set by the traditional measurements.
ANSI_Profile *trad_profile = nullptr;

// pending: the choice among the profiles with traditional results.
int select_trad_profile(ANSI_Accum *)
{
    trad_profile = nullptr;
    return 0;
}

// pending: the DataBar verification record's nominal module sums.
int rss_nominal()
{
    return 0;
}

// pending: the DataBar Limited decoder's module measure.
int rss14L_nominal()
{
    return 0;
}
