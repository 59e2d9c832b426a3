/*
 * Keeps two scan areas as globals and a pointer to the selected one, and every setter, num_steps,
 * next_step and current_position act on whichever area this_area points at, so set_scanarea must
 * pick the area before them. init_scanarea loads both areas from their files and zeroes the step
 * counters. The setters raise should_write_file. current_position turns the step counter into a
 * traverse position by dividing the area's span evenly.
 */
#include "engine/device/ScanArea.h"

#include <cstdio>

#include "QuilmarkCore/Settings.h"
#include "engine/device/CharacterDisplay.h"
#include "engine/device/EngineFiles.h"
#include "engine/device/Traverse.h"

const char *const scanarea_file_1 = "scanarea1.txt";
const char *const scanarea_file_2 = "scanarea2.txt";

ScanArea area1;
ScanArea area2;
ScanArea *this_area = &area1;
int should_write_file;

namespace {

// One line "%ld %ld %ld"; false when the file cannot be opened. A line that
// does not hold three numbers leaves the area as it was.
bool read_area(const char *name, ScanArea *area)
{
    FILE *f = open_engine_file(name, "r");
    if (f == nullptr)
        return false;
    long start = 0;
    long end = 0;
    long steps = 0;
    // fscanf returns 3 only when all three numbers parsed, so a line with one or two numbers
    // changes no field rather than mixing new and old values.
    if (std::fscanf(f, "%ld %ld %ld", &start, &end, &steps) == 3) {
        area->start_position = int32_t(start);
        area->end_position = int32_t(end);
        area->num_steps = int32_t(steps);
    }
    std::fclose(f);
    return true;
}

}  // namespace

ScanArea *init_scanarea()
{
    read_scanarea_file();
    this_area->current_step = 0;
    area1.current_step = 0;
    area2.current_step = 0;
    return &area1;
}

void read_scanarea_file()
{
    // area2 is read only after the first file opened, so a missing first file leaves both areas as
    // they were.
    if (!read_area(scanarea_file_1, &area1))
        return;
    read_area(scanarea_file_2, &area2);
}

ScanArea *set_scanarea(int n)
{
    if (n == 0)
        this_area = &area1;
    else if (n == 1)
        this_area = &area2;
    else
        std::printf("Illegal ScanArea Number\n");
    return this_area;
}

void set_start_position(int32_t p)
{
    this_area->start_position = p;
    should_write_file = 1;
}

void set_end_position(int32_t p)
{
    this_area->end_position = p;
    should_write_file = 1;
}

void set_num_steps(int32_t n)
{
    this_area->num_steps = n;
    should_write_file = 1;
}

int32_t num_steps()
{
    // Zero and negative values become 1 as well, and the 1 is written back into the area, so
    // current_position later sees it too.
    if (this_area->num_steps < 2)
        this_area->num_steps = 1;
    return this_area->num_steps;
}

int next_step(int x)
{
    // Only the counter moves; x passes through unchanged so the call can wrap a value inside an
    // expression.
    this_area->current_step += 1;
    return x;
}

int32_t current_position()
{
    const int32_t length = get_tlen_steps();
    const ScanArea *a = this_area;
    if (a->start_position > length || a->end_position > length)
        return 9600;
    // The span is split into num_steps - 1 intervals, at least 1, and integer division truncates
    // the interval before it is multiplied. Example: start 1000, end 5000, 5 steps gives 4
    // intervals of 1000, so step 2 lies at 3000.
    const int32_t intervals = a->num_steps - 1 > 1 ? a->num_steps - 1 : 1;
    return a->start_position + (a->end_position - a->start_position) / intervals * a->current_step;
}

int32_t get_tlen_steps()
{
    const int value = currentSystemSetup->TraverseLength();
    // Setup values above 100 are read as tenths offset by 100, and values up to 100 are used as
    // they are. Example: 350 gives 25.0, which is 240000 steps.
    const double length = value > 100 ? (value - 100) / 10.0 : double(value);
    return dist_to_step(length);
}

int DisplayString(const char *text, int row, int column)
{
    int c = column;
    for (const char *p = text; *p != '\0'; ++p) {
        // The wrap is tested before each character, and a newline in the text is drawn like any
        // other character.
        if (c > 99) {
            ++row;
            c = column;
        }
        lcd_set_position(row, c);
        lcd_putc(*p);
        ++c;
    }
    return row;
}
