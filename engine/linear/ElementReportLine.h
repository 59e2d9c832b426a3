#pragma once

// One line of a symbology's element-width report, built in display_string:
// formatted pieces appended up to the end of the buffer, and the out-of-
// tolerance mark before the value just written.

#include <cstdint>

class ElementReportLine {
public:
    // Starts an empty line.
    ElementReportLine();
    void put(const char *format, ...) __attribute__((format(printf, 2, 3)));
    // A value in tenths as whole.tenth, its sign kept below one: "%3s.%d "
    // or, blank first, " %3s.%d".
    void tenths(int value, bool blankFirst);
    // Marks the value just written: the blank before it becomes c.
    void mark(char c = '*');
    char *text() const;

private:
    char *out_;
    unsigned long room_;
};

// A width in sixteenths of a sample as the report prints it: mils, or with
// the metric system micrometres.
int report_width(uint32_t width);
// Adds a printed deviation to the bar deviations while the traditional
// report runs.
void note_report_deviation(int deviation);
