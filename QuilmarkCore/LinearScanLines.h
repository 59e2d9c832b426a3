#pragma once

// Scan lines of the linear driver: the camera's lines sampled through the
// aperture of the attempt, the laser head's passes, and the store holding
// them, straight or along a measured tilt.

struct ScanArea;

// Aperture diameter in pixels of the attempt, set by the image preparation.
extern double aperture_diameter;

bool automatic_aperture();
bool camera_mode();
// Steps of the selected scan area.
ScanArea *scan_area();
// The scan line along the tilt the store holds (scanSlope): a level
// sampling since the tilt was measured left the scan line level.
void resume_stored_tilt();
// Samples one line of the region and digitises it: along the tilt when the
// store holds its lines tilted, so that a line graded is the line stored
// under its number (a composite's linear part verified along its tilt).
void sample_line(int line, int digitiserMode, int samplesPerPixel, int symbolBounds);
// Sampler radius and weights for the aperture without the blur correction.
void set_scan_aperture(double diameter);
// Blur, finder objects and black/white plane for the engine record's aperture.
void prepare_image(bool blurCorrection);
// Stores the lines of the region again, straight or along the measured tilt.
// A straight line keeps the symbol extremes the grading left with it: sampled
// again through another aperture, the next grading pass digitises it between
// the same levels as a line the first pass left in place.
void restore_lines(int digitiserMode, int symbolBounds);
// A new symbol on the lines stored again with their element peaks, along the
// tilt the store holds, through the aperture of the attempt: the lines the
// searches store carry no peaks, and every reflectance a grading measures on
// them is 0. (An automatic aperture stores them again through the symbol's
// own aperture instead.)
void restore_lines_to_grade();
void restore_straight_lines_if_tilted();
// Along the tilt of the MicroPDF417 or component whose version the lines
// read, up to ten degrees.
bool restore_along_updf_tilt(bool keepLevel = false);
// The lines stored again level, with their reflectance peaks.
void store_level();
// Along the tilt of the symbol's side, traced by the ends of the level lines
// the last decode pass read.
bool restore_along_symbol_side();
