/*
 * Finds where runs of two or more adjacent entries that are not -1 begin and end; the row-address
 * steps return first unchanged.
 */
#include "engine/stacked/CompositeScanRuns.h"

int FindFirstCCScan(const int *entries)
{
    // With entries starting {-1, 5, 7}, index 1 is returned.
    for (int i = 0; i + 1 < CC_SCAN_ENTRIES; ++i)
        if (entries[i] != -1 && entries[i + 1] != -1)
            return i;
    return -1;
}

int FindLastCCScan(const int *entries)
{
    for (int i = CC_SCAN_ENTRIES - 1; i > 0; --i)
        if (entries[i] != -1 && entries[i - 1] != -1)
            return i;
    return -1;
}

int expand_raps_up(int first, int)
{
    return first;
}

int expand_raps_down(int first, int)
{
    return first;
}
