#pragma once

// What the report writers read of the linear symbologies beyond the scan
// accumulator: the measuring frame of the element reports, the instrument's
// width conversion, the traditional profile and the DataBar module measures.

#include <cstdint>

struct ANSI_Accum;
struct ANSI_Profile;

// A width in sixteenths of a sample in tenths of a mil.
int count_to_mil(int count);
// Stores the measuring frame of the element reports: count from the right
// when rdir is set, cumulative edge positions, first and last element, and
// whether the frame runs forward.
void set_rdir(int rdir, const int32_t *edgePositions, int first, int last, int dir);
// Non-zero when the measuring frame runs forward.
int show_rforward();
// Width of element i of the measuring frame, tenths of a mil.
int rel(int i);
// Cumulative position of edge i of the measuring frame.
int scantime(int i);

// The profile showing traditional results; null when there is none.
extern ANSI_Profile *trad_profile;
// Selects the profile of the traditional report; 1 when one was selected.
int select_trad_profile(ANSI_Accum *accum);

// Nominal module of the decoded GS1 DataBar (or Expanded) and DataBar Limited
// symbol, tenths of a mil.
int rss_nominal();
int rss14L_nominal();
