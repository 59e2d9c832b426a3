#pragma once

// The drivers of the older laser scanner heads: verification over scans that
// were captured beforehand as sample lines, the linear road alone for the
// calibration with a linear card, and the re-digitising of one stored scan.

struct Quilmark;

// Verification over `count` stored scans; the report is always written.
void VerifyLaser1D(Quilmark *q, unsigned count);
// The linear road alone over the code area, without report: 1 when a linear
// symbol was decoded, else the previous linear flag.
int VerifyOnlyLinear(Quilmark *q, int top, int bottom, int left, int right);
// Re-digitises stored scan `line` and appends it to the multi-scan store.
void AnalyzeScan(int line, int calibration_mode, int digitiser_mode);
// The verification's time: now.
void set_time_now();
