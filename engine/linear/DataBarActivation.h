#pragma once

// Small hooks of the DataBar family: activation (codes 12, 13 and 14 set no
// framework hooks when tried, so each returns its argument), the boundary
// candidates (where the caller found them), and a module copy. The decoders
// themselves do not go through them.

int rss14_activate(int x);
int rss14L_activate(int x);
int rss14e_activate(int x);
int possible_left_boundary(int i);
int possible_right_boundary(int i);
// Copies n ints.
void copy_modules(int *dst, const int *src, int n);
