#pragma once

// Module centres of a found Data Matrix symbol: the helpers that need no
// finder state. The centre finders themselves are members of TdmFinder.

#include "QuilmarkCore/Geometry.h"

// 1 when a is at least as near to p as b, else 2.
int ComparePoints(MyFloatPoint p, MyFloatPoint a, MyFloatPoint b);
// Bit of the module centred at p on the finder's (tdm) black/white plane: 1
// for a dark pixel, 0 for a light one, exchanged in a negative image.
int ModuleBitAt(MyFloatPoint p);
// Data regions across and down a symbol of multiDataRegions regions (2 side
// by side, or 4, 16 or 36 in a square); 1 and 1 for one region or a count
// the finder holds only while its region search runs.
int regions_across(int multiDataRegions);
int regions_down(int multiDataRegions);
// Entries of clockTracks of the region at block (rowBlock, colBlock) of a
// symbol of several regions, the top row of blocks being 0: the regions are
// kept column by column from the left, each column from the bottom up.
int region_pair(int multiDataRegions, int rowBlock, int colBlock);
