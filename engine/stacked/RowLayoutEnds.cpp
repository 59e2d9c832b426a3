/*
 * Reads rowLayout's first and last items, taking the item count from the array's final slot.
 */
#include "engine/stacked/RowLayoutEnds.h"

#include "engine/stacked/DataBarFlows.h"

int leftest_type()
{
    return rowLayout[ROW_LAYOUT_LEN - 1] > 0 ? rowLayout[0] : -1;
}

int rightest_type()
{
    const int count = rowLayout[ROW_LAYOUT_LEN - 1];
    return count > 0 && count < ROW_LAYOUT_LEN ? rowLayout[count - 1] : -1;
}
