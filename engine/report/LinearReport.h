#pragma once

// The printed report of a linear symbol.

struct Quilmark;

// Report of the current accumulator's symbol.
void print_linear_report(Quilmark *record);
