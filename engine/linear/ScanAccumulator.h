#pragma once

// What the dispatcher and the report lines use of the scan accumulator's
// per-symbol operations.

// Store the negative and invert modes in the current accumulator.
void set_negative_mode(int mode);
void set_invert_mode(int mode);
// Character i of the current accumulator's voted data; 0 when there is none.
int show_decode_data_char(int i);
