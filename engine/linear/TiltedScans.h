#pragma once

// Tilt of stacked and DataBar symbols over the stored lines, and the
// re-storing of the lines along the measured tilt.

// Measure the tilt of the decoded DataBar, MicroPDF417/composite or PDF417
// symbol; 1 when a tilt was measured (scanSlope then holds it).
int image_rss_tilt_calculation();
int image_updf_tilt_calculation();
int image_pdf_tilt_calculation();
// Re-stores every line of the region along scanSlope with the digitiser mode.
void store_tilted_scans(int digitiserMode);
