#pragma once

// Helpers of the composite layout: the ends of the runs of lines a row was
// seen on, and the row-address fill-in steps after the layout, which change
// nothing and so are not called by it.

// Entries of a per-line array; -1 marks a line without a value.
constexpr int CC_SCAN_ENTRIES = 3000;

// The first index that starts a run of at least two entries other than -1;
// -1 when there is none.
int FindFirstCCScan(const int *entries);
// The last index that ends such a run; -1 when there is none.
int FindLastCCScan(const int *entries);
// Return first: the row addresses found are not extended.
int expand_raps_up(int first, int last);
int expand_raps_down(int first, int last);
