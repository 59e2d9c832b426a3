/*
 * Checks that the DataBar activation and boundary hooks return their argument unchanged, including
 * zero and negative values, and that copy_modules copies exactly the given count.
 */
#include <vector>

#include <gtest/gtest.h>

#include "engine/linear/DataBarActivation.h"

namespace {

TEST(DataBarActivation, HooksPassTheirArgumentAndCopyModules)
{
    for (int x : {0, 12, -1}) {
        EXPECT_EQ(rss14_activate(x), x);
        EXPECT_EQ(rss14L_activate(x), x);
        EXPECT_EQ(rss14e_activate(x), x);
        EXPECT_EQ(possible_left_boundary(x), x);
        EXPECT_EQ(possible_right_boundary(x), x);
    }
    const int src[4] = {3, 1, 4, 1};
    // The fifth slot stays 9, showing nothing past the count is written.
    int dst[5] = {9, 9, 9, 9, 9};
    copy_modules(dst, src, 4);
    EXPECT_EQ(std::vector<int>(dst, dst + 5), (std::vector<int>{3, 1, 4, 1, 9}));
    // A count of zero leaves dst as the first copy left it.
    copy_modules(dst, src, 0);
    EXPECT_EQ(dst[0], 3);
}

}  // namespace
