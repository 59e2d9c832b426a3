#pragma once

// Scan extremes of a run of elements, shared by the linear grading and the
// stacked-row graders.

// Folds the element peaks of load_buf[first] (a bar) and the space/bar pairs
// after it up to first + count into scan_max_voltage, scan_min_voltage,
// scan_max_bar and scan_min_space.
void setMinMaxVoltage(int first, int count);
