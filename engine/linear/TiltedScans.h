#pragma once

// Tilt of stacked and DataBar symbols over the stored lines, and the
// re-storing of the lines along the measured tilt.

// Measure the tilt of the decoded DataBar, MicroPDF417/composite or PDF417
// symbol: the decoders' points of one chosen character over the lines are
// fitted and the scan line (scanline, scanSlope) laid across the fit; 1 when
// points were found, 0 when none (the scan line is then level).
int image_rss_tilt_calculation();
int image_updf_tilt_calculation();
// The tilt of a MicroPDF417 or component the last decode pass did not read
// on level lines, whether or not its version settled: the side of the
// symbol traced by the lines' first or last edges is fitted. 1 when a
// leaning side was found, 0 otherwise (the scan line is then untouched).
int image_updf_side_tilt_calculation();
// Adds the point (a, b - 32) to tilt list 0 whatever its reading direction,
// the threshold untouched: the composite verifier's RAP positions.
void add_updf_point_to_line(int a, int b);
// The PDF417 measurement in two halves around the PDF417 decode that
// collects its points: start patterns in list 0, stop patterns in list 1;
// the list with more points is fitted.
void image_pdf_prepare_tilt_calculation();
int image_pdf_tilt_calculation();
// Digitises the tilted line in real_samples (the first two arguments are not
// read; samples is the line's sample count): the camera digitiser with its
// peak and defect pass, the defect positions along the tilted line. Returns
// the element count.
unsigned prepare_cam_scan(int firstLine, int endLine, int scanLeft, unsigned samples, int symbolBounds);
// Re-stores every line of the region along scanline (scan_count restarts).
void store_tilted_scans(int digitiserMode);
