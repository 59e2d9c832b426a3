#pragma once

// The scan line and its reflectance profile drawn on the engine's display
// plane while the stacked codes are graded (ShowScans 2), and the profile of
// the result screens. Every drawing spreads the line over 1024 display
// columns: column x shows sample x * count / 1024. Nothing is drawn outside
// the plane, and nothing at all before the image object exists.

// Display row of the next drawn scan line: the DataBar and PDF417 grading
// start it at FIRST_SCAN_ROW, the composite component's below them.
extern int st_y;
constexpr int FIRST_SCAN_ROW = 30;
constexpr int COMPONENT_SCAN_ROW = FIRST_SCAN_ROW + 35;

// Rows drawn per scan line.
constexpr int SCAN_ROWS_DRAWN = 12;
// Baselines of the profile curve: during grading, and on the result screen.
constexpr int SRP_GRADING_BASELINE = 180;
constexpr int SRP_SCREEN_BASELINE = 110;

// The current line's samples as SCAN_ROWS_DRAWN display rows from st_y on.
void draw_scan_rows();
// The current line's profile: the curve (colour 240, sample * 100 / 255
// above the grading baseline) and the marks under the worst-defect element
// (colour 255) and the worst edge-contrast element (colour 9).
void srp_image();
// The same profile drawing of width samples at the screen baseline; the
// undecoded-scan record takes width (at least 1) as its element count when
// it has none yet.
void show_SRP_on_screen(const char *samples, int width);
