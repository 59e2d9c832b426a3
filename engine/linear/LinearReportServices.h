#pragma once

// What the report writers read of the linear symbologies beyond the scan
// accumulator: the measuring frame of the element reports, the instrument's
// width conversion, the traditional profile and the DataBar module measures.

#include <cstdint>

#include "engine/linear/TraditionalMeasures.h"

// Measuring frame: 1 when elements are counted from the right, whether the
// frame runs forward, and the cumulative edge positions with the frame's
// first and last element.
extern uint8_t rdir;
extern int rforward;
extern const int32_t *element_data;
extern const int32_t *element_left;
extern const int32_t *element_right;

// A width or position in sixteenths of a sample in mils of the instrument
// (camera: through the sampler's mils per sample; laser heads: through the
// mil factor of the scan direction).
int count_to_mil(int count);
// Stores the measuring frame of the element reports: count from the right
// when rdir is set, cumulative edge positions, first and last element, and
// whether the frame runs forward; sets the scan direction and, while
// bound_len is 0, the element count of the frame.
void set_rdir(int rdir, const int32_t *edgePositions, int first, int last, int dir);
int show_rdir();
// Non-zero when the measuring frame runs forward.
int show_rforward();
// Width of element i of the measuring frame in counts, and in mils.
int count_rel(int i);
int rel(int i);
// Cumulative position of edge i: of the measuring frame when one is set,
// else of the symbol found in the current scan, else the middle of the scan.
int scantime(int i);
// 1 when the current scan ran in the setup's forward direction.
int scanned_fwd();
// Width factors of the motorised-scanner heads.
void set_quimaster_mil_factor(int factor, int divider);

// Nominal module of the decoded GS1 DataBar Limited symbol, tenths of a mil.
int rss14L_nominal();
