#include "engine/linear/ScanAccumulator.h"

// pending: the current accumulator of the grading (set_this_ANSI) that keeps
// the negative mode.
void set_negative_mode(int) {}

// pending: as set_negative_mode, for the invert mode.
void set_invert_mode(int) {}

// pending: the voted data of the averaged symbol; until then no character.
int show_decode_data_char(int)
{
    return 0;
}
