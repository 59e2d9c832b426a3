#include "engine/linear/DataBarEdges.h"

// pending: the DataBar decoder's count of bad edges (40 without any, else 42).
int rss14_edge_value()
{
    return 0;
}

// pending: 4 when the DataBar decoder found no bad edge, else 0.
int rss14_edge_grade()
{
    return 0;
}

// pending: the DataBar Limited decoder's edge count.
int rssL_edge_value()
{
    return 0;
}

// pending: the DataBar Limited extra decode check at 43 edges.
int rssL_edge_grade()
{
    return 0;
}
