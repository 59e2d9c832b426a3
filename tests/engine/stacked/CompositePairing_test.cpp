// Whether a component and a linear symbol form one composite: the standard's
// layouts (an EAN-13's CC-A of 99 modules starts 3 modules left of its
// left guard bar and ends a module past its right one, six modules of guard
// bar separator below; an EAN-8's CC-B of 82 modules ends a module past its
// right guard bar too; a DataBar's CC-A starts 5 modules left of its first
// bar, one separator row below; a DataBar Limited's CC-A or CC-B ends a
// module past the end of its read, wherever the data puts the read's
// start), the same shifted, too far away, without the DataBar's linkage
// flag, of the wrong column count, and a MicroPDF417 where a component
// would stand. And the side a symbol's bars trace over
// the lines that read them.

#include "engine/stacked/CompositePairing.h"

#include <gtest/gtest.h>

#include "engine/linear/SymbologyTable.h"

namespace {

// An EAN-13 of 95 modules from 0 with its 4-column CC-A, standing where
// the composite type puts it.
CompositePlacement ean13()
{
    CompositePlacement p;
    p.linear = SYMBOLOGY_EAN13;
    p.stackedDataBar = false;
    p.linked = false;
    p.component = ComponentKind::CcA;
    p.columns = 4;
    p.componentLeft = -3;
    p.componentRight = 96;
    p.linearLeft = 0;
    p.linearRight = 95;
    p.gap = 6;
    return p;
}

// A DataBar of 96 modules (its first bar at module 1) with its linkage flag
// and CC-A.
CompositePlacement dataBar()
{
    CompositePlacement p = ean13();
    p.linear = SYMBOLOGY_RSS14;
    p.linked = true;
    p.componentLeft = -4;
    p.componentRight = 95;
    p.linearLeft = 1;
    p.linearRight = 96;
    p.gap = 1;
    return p;
}

// A DataBar Limited of 74 modules from 0 with its linkage flag and 3-column
// CC-A of 72 modules: a read runs from the left character's first bar, past
// the left guard's 2 modules and the character's first space (here of 1
// module), to the right guard's 2 modules; the component ends a module past
// the read.
CompositePlacement limited()
{
    CompositePlacement p = ean13();
    p.linear = SYMBOLOGY_RSSL;
    p.linked = true;
    p.columns = 3;
    p.componentLeft = 1;
    p.componentRight = 73;
    p.linearLeft = 3;
    p.linearRight = 72;
    p.gap = 1;
    return p;
}

// A GS1-128 of 145 modules whose CC-A stands over its third character.
CompositePlacement gs1128()
{
    CompositePlacement p = ean13();
    p.linear = SYMBOLOGY_C128;
    p.componentLeft = 21;
    p.componentRight = 120;
    p.linearRight = 145;
    p.gap = 1;
    return p;
}

struct Case {
    const char *name;
    CompositePlacement placement;
    bool joins;
};

CompositePlacement with(CompositePlacement p, void (*change)(CompositePlacement &))
{
    change(p);
    return p;
}

void shift(CompositePlacement &p, double modules)
{
    p.componentLeft += modules;
    p.componentRight += modules;
}

TEST(CompositePairing, JoinsOnlyWhereTheCompositeTypePutsTheComponent)
{
    const Case cases[] = {
        {"EAN-13 aligned", ean13(), true},
        {"EAN-13 a module and a half off", with(ean13(), [](CompositePlacement &p) { shift(p, 1.5); }), true},
        {"EAN-13 shifted 5 modules", with(ean13(), [](CompositePlacement &p) { shift(p, 5); }), false},
        {"EAN-13 shifted a symbol's width", with(ean13(), [](CompositePlacement &p) { shift(p, 110); }), false},
        {"EAN-13 separator and 4 modules away", with(ean13(), [](CompositePlacement &p) { p.gap = 10; }), true},
        {"EAN-13 20 modules away", with(ean13(), [](CompositePlacement &p) { p.gap = 20; }), false},
        {"EAN-13 overlapping by 10 modules", with(ean13(), [](CompositePlacement &p) { p.gap = -10; }), false},
        {"EAN-13 with 3 columns", with(ean13(), [](CompositePlacement &p) { p.columns = 3; }), false},
        {"EAN-13 CC-B", with(ean13(), [](CompositePlacement &p) { p.component = ComponentKind::CcB; }), true},
        {"MicroPDF417 over an EAN-13",
         with(ean13(), [](CompositePlacement &p) { p.component = ComponentKind::MicroPdf417; }), false},
        {"EAN-8 with a CC-B of 3 columns",
         with(ean13(),
              [](CompositePlacement &p) {
                  p.linear = SYMBOLOGY_EAN8;
                  p.component = ComponentKind::CcB;
                  p.columns = 3;
                  p.linearRight = 67;
                  p.componentLeft = -14;
                  p.componentRight = 68;
              }),
         true},
        {"DataBar aligned, linkage flag set", dataBar(), true},
        {"DataBar without linkage flag", with(dataBar(), [](CompositePlacement &p) { p.linked = false; }), false},
        {"DataBar shifted 6 modules", with(dataBar(), [](CompositePlacement &p) { shift(p, -6); }), false},
        {"DataBar 8 modules away", with(dataBar(), [](CompositePlacement &p) { p.gap = 8; }), false},
        {"DataBar Stacked's 2 columns over a DataBar",
         with(dataBar(), [](CompositePlacement &p) { p.columns = 2; }), false},
        {"DataBar Stacked with 2 columns",
         with(dataBar(),
              [](CompositePlacement &p) {
                  p.stackedDataBar = true;
                  p.columns = 2;
                  shift(p, 5);
              }),
         true},
        {"DataBar Limited's CC-A", limited(), true},
        {"DataBar Limited's CC-A, the left character's first space 8 modules wide",
         with(limited(), [](CompositePlacement &p) { p.linearLeft = 10; }), true},
        {"DataBar Limited's CC-B of 82 modules",
         with(limited(),
              [](CompositePlacement &p) {
                  p.component = ComponentKind::CcB;
                  p.componentLeft = -9;
              }),
         true},
        {"DataBar Limited's CC-B standing where a CC-A starts",
         with(limited(),
              [](CompositePlacement &p) {
                  p.component = ComponentKind::CcB;
                  p.componentRight = 83;
              }),
         false},
        {"DataBar Limited without linkage flag", with(limited(), [](CompositePlacement &p) { p.linked = false; }),
         false},
        {"GS1-128 over its third character", gs1128(), true},
        {"GS1-128's component past its end",
         with(gs1128(),
              [](CompositePlacement &p) {
                  p.componentLeft = 150;
                  p.componentRight = 249;
              }),
         false},
        {"GS1-128 too far", with(gs1128(), [](CompositePlacement &p) { p.gap = 12; }), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(component_joins(c.placement), c.joins) << c.name;
}

TEST(CompositePairing, SideOfBarsReadOnSuccessiveLines)
{
    // Bars leaning a tenth of a pixel per line: the stacked symbol's second
    // row, read on more lines, begins 3 pixels further along and gives the
    // side, whatever the first row's lines say.
    LinearExtent e;
    clear_extent(&e);
    for (int line = 100; line < 120; ++line)
        add_extent_read(&e, line, 50.0 + 0.1 * (line - 100), 250.0);
    double lean = 0.0;
    ASSERT_TRUE(side_lean(e.side, &lean));
    EXPECT_NEAR(lean, 0.1, 1e-9);
    next_side_group(&e.side);
    for (int line = 130; line < 155; ++line)
        add_extent_read(&e, line, 53.0 + 0.1 * (line - 100), 250.0);
    ASSERT_TRUE(side_lean(e.side, &lean));
    EXPECT_NEAR(lean, 0.1, 1e-9);
    next_side_group(&e.side);
    for (int line = 160; line < 165; ++line)
        add_extent_read(&e, line, 90.0 - 2.0 * (line - 160), 250.0);
    ASSERT_TRUE(side_lean(e.side, &lean));
    EXPECT_NEAR(lean, 0.1, 1e-9);
    EXPECT_EQ(e.first_line, 100);
    EXPECT_EQ(e.last_line, 164);
    EXPECT_DOUBLE_EQ(e.last_line_first_bar, 82.0);

    // Points scattered by 3 pixels about any line, and a side leaning
    // 45 degrees, are no side of bars the lines were laid across.
    LinearExtent scattered;
    clear_extent(&scattered);
    for (int line = 0; line < 20; ++line)
        add_extent_read(&scattered, line, line % 2 == 0 ? 47.0 : 53.0, 250.0);
    EXPECT_FALSE(side_lean(scattered.side, &lean));
    LinearExtent steep;
    clear_extent(&steep);
    for (int line = 0; line < 20; ++line)
        add_extent_read(&steep, line, 50.0 + line, 250.0);
    EXPECT_FALSE(side_lean(steep.side, &lean));
    LinearExtent two;
    clear_extent(&two);
    add_extent_read(&two, 0, 50.0, 250.0);
    add_extent_read(&two, 4, 51.0, 250.0);
    EXPECT_FALSE(side_lean(two.side, &lean));
}

TEST(CompositePairing, SideOfASymbolReadInPartsOnLinesThatCrossItAslant)
{
    // Bars leaning a tenth of a pixel per line back: the first lines read
    // the whole symbol from its first bar at 440, the next only its second
    // half, which begins 190 pixels further along. Both edges lean alike.
    LinearExtent e;
    clear_extent(&e);
    for (int line = 100; line < 115; line += 3)
        add_extent_read(&e, line, 440.0 - 0.1 * (line - 100), 820.0);
    for (int line = 115; line < 130; line += 3)
        add_extent_read(&e, line, 630.0 - 0.1 * (line - 100), 820.0);
    double lean = 0.0;
    ASSERT_TRUE(side_lean(e.side, &lean));
    EXPECT_NEAR(lean, -0.1, 1e-9);
}

}  // namespace
