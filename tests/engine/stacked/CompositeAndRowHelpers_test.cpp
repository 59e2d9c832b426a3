#include <vector>

#include <gtest/gtest.h>

#include "engine/stacked/CompositeScanRuns.h"
#include "engine/stacked/DataBarFlows.h"
#include "engine/stacked/RapAffectedElements.h"
#include "engine/stacked/RowLayoutEnds.h"

namespace {

// The fixed rows: a single-row DataBar holds items 0-5, a stacked one 0-2
// and 3-5, Limited 6-8.
TEST(RowLayoutEnds, FirstAndLastItemOfEachFixedRow)
{
    const struct {
        int type, left, right;
    } rows[] = {{0, 0, 5}, {1, 0, 2}, {2, 3, 5}, {3, 6, 8}};
    for (const auto &r : rows) {
        setup_rss_row_contents(r.type);
        EXPECT_EQ(leftest_type(), r.left) << r.type;
        EXPECT_EQ(rightest_type(), r.right) << r.type;
    }
    rowLayout[ROW_LAYOUT_LEN - 1] = 0;
    EXPECT_EQ(leftest_type(), -1);
    EXPECT_EQ(rightest_type(), -1);
}

TEST(CompositeScanRuns, EndsOfTheRunsOfAtLeastTwoLines)
{
    std::vector<int> lines(CC_SCAN_ENTRIES, -1);
    EXPECT_EQ(FindFirstCCScan(lines.data()), -1);
    EXPECT_EQ(FindLastCCScan(lines.data()), -1);
    // Single lines do not count; a run of two does, at either end.
    lines[3] = 7;
    lines[10] = 0;
    lines[11] = 4;
    lines[2000] = 1;
    lines[2001] = 1;
    lines[2002] = 1;
    lines[2500] = 9;
    EXPECT_EQ(FindFirstCCScan(lines.data()), 10);
    EXPECT_EQ(FindLastCCScan(lines.data()), 2002);
    lines[0] = lines[1] = 5;
    lines[CC_SCAN_ENTRIES - 2] = lines[CC_SCAN_ENTRIES - 1] = 5;
    EXPECT_EQ(FindFirstCCScan(lines.data()), 0);
    EXPECT_EQ(FindLastCCScan(lines.data()), CC_SCAN_ENTRIES - 1);
    EXPECT_EQ(expand_raps_up(12, 40), 12);
    EXPECT_EQ(expand_raps_down(40, 12), 40);
}

// X entries: left/right RAP 1 is 0 and RAP 2 is 2, centre RAP 1 is 1; the
// affected element is the one after it.
TEST(RapAffectedElements, TheElementAfterThePatternsXEntry)
{
    const struct {
        int element, number0, kind, shift, edge, pair;
    } cases[] = {
        {1, 0, 0, 0, 1, 1}, {0, 0, 0, 0, 0, 1}, {2, 0, 0, 0, 0, 0},
        {3, 1, 1, 0, 1, 1}, {2, 1, 1, 0, 0, 1},
        {2, 0, 2, 0, 1, 1}, {3, 0, 0, 1, 1, 1}, {2, 0, 0, 1, 0, 1},  // shift 1: RAP 2
        {1, 51, 0, 1, 1, 1},                     // RAP 52 + 1 wraps to RAP 1
    };
    for (const auto &c : cases) {
        EXPECT_EQ(edge_affected(c.element, c.number0, c.kind, c.shift), c.edge)
            << c.element << " " << c.number0 << " " << c.kind << " " << c.shift;
        EXPECT_EQ(t_affected(c.element, c.number0, c.kind, c.shift), c.pair)
            << c.element << " " << c.number0 << " " << c.kind << " " << c.shift;
    }
    EXPECT_EQ(el_affected(4, 9, 17), 17);
}

}  // namespace
