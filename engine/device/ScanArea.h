#pragma once

#include <cstdint>

// Scan areas: where along a symbol the scans of one verification are taken
// and how many there are. Two areas exist; the drivers select one by the
// CameraPort setting, take the number of scans from it and count the scans
// taken. Both are loaded from two small text files at engine start.

struct ScanArea {
    int32_t start_position;  // traverse steps
    int32_t end_position;    // traverse steps
    int32_t num_steps;       // scans of a verification
    int32_t current_step;    // scans taken since the area was reset
};

// The area files, one line "start end steps" each.
extern const char *const scanarea_file_1;
extern const char *const scanarea_file_2;

extern ScanArea area1;
extern ScanArea area2;
extern ScanArea *this_area;
// An area value was changed since start.
extern int should_write_file;

// Reads both files, then resets the current step of the selected area and of
// both areas. Returns area1.
ScanArea *init_scanarea();
// Reads the first file into area1 and the second into area2; a file that
// cannot be opened ends the reading.
void read_scanarea_file();
// 0 selects area1, 1 area2; any other value prints "Illegal ScanArea Number"
// and keeps the selection. Returns the selected area.
ScanArea *set_scanarea(int n);

void set_start_position(int32_t p);
void set_end_position(int32_t p);
void set_num_steps(int32_t n);
// Steps of the selected area; a stored value below 2 becomes 1.
int32_t num_steps();
// Counts one scan taken; returns x.
int next_step(int x);
// Traverse position of the current step of the selected area; 9600 when
// either end lies beyond the traverse length.
int32_t current_position();
// Traverse length in steps.
int32_t get_tlen_steps();

// Writes text on the character display from (row, column), moving to the next
// row at the starting column after column 99. Returns the final row.
int DisplayString(const char *text, int row, int column);
