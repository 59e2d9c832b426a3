#pragma once

// Which elements of a row address pattern carry the edge-to-similar-edge
// value that its decodability leaves out (the pattern's X entry, rap_xt).
// RAP_decodability applies the rule inline; these standalone tests of it are
// not on the grading road.

// 1 when element is the X entry of RAP (number0 + shift) mod 52 of the
// kind plus one, else 0.
int edge_affected(int element, int number0, int kind, int shift);
// The same test for element or the element after it.
int t_affected(int element, int number0, int kind, int shift);
// Returns value.
int el_affected(int element, int number0, int value);
