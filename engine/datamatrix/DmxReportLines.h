#pragma once

// Report lines of the reported two-dimensional symbol, each written into
// display_string and returned; null past the last line.

// Line n of the decoded data as byte values, eight to a line.
char *dm_ascii_text_lines(int line);
// Line 0 the heading, then the module modulation grid row by row (region by
// region for a Data Matrix of several); each value also goes to the scan
// reflectance profile store.
char *modValueTextLines(int line);
// AS9132 clock-track dots of side 0 (the top track) or 1 (the right track):
// kind 0 their widths, 1 their heights.
char *PrepareAS9132AdvancedInfo(int side, int kind);
