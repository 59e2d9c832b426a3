#pragma once

// The ISO/IEC 15415 grade of a symbol as the mean over captures of it turned
// between triggers: one record per orientation in decodeAngles (DmxRun.h),
// filled as the orientations are graded.

#include "engine/datamatrix/DmxRun.h"

// Keeps the grades of the decoded symbol for the current orientation
// (scan_angle_number, 1 to the count of Settings byte 180; a new series
// starts at 1), updates the means and moves on to the next orientation,
// back to 1 after the count.
void SaveDecodedInfo();
// Clears every orientation's grades and starts a new series.
void InitDecodeAngles();
// The grade the table shows for orientation n (0 to 4), or their mean for
// n = 5: the ISO/IEC 15415 grade; DECODE_ANGLE_UNSET when none is graded.
float decode_angle_grade(int n);
// Degrees of orientation n: 45 + 72 n.
int decode_angle_degrees(int n);
// Line n of the table into display_string: orientation n (0 to 4), or the
// mean for n = 5 ("N/A" when nothing is graded); null for any other n.
const char *AverageResults(int n);
