#pragma once

#include <cstdint>

// GS1 DataBar flows over the stored scan lines.

// One DataBar item (a character segment, or a finder of an Expanded row):
// the first and last stored line where it decoded (-1 = none), whether it was
// seen on the line being graded, and the decodability of its last decode.
struct RssItem {
    int32_t first_line;
    int32_t last_line;
    int32_t found;
    int32_t decodability;
};

constexpr int RSS_ITEMS_LEN = 36;
extern RssItem rssItems[RSS_ITEMS_LEN];

// 1 when the GS1 DataBar symbol being verified is a stacked variant.
extern int stacked;
