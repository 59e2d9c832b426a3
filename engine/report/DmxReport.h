#pragma once

// The printed report of a Data Matrix symbol.

struct Quilmark;

void print_dmx_report(Quilmark *record);
