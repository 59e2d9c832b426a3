#pragma once

// The XML entry of a linear symbol.

struct Quilmark;
namespace BWXmlReport {
class ElementGradeInfo;
class ElementParameter;
class ElementSymbolData;
}

// The entry of the current accumulator's symbol; flag set: the pass-grade
// acceptance block is not the overall one.
BWXmlReport::ElementSymbolData *CreateLinearReport(Quilmark *check, bool flag);
// The entry with its pictures and grading sections.
BWXmlReport::ElementSymbolData *AnsiXmlReport(Quilmark *check, bool flag);
// The laser emulation note of a laser simulation mode.
void add_laser_note(BWXmlReport::ElementGradeInfo *info, int mode);
// One row of the average table from an average line of type type (its
// percentage lines get their '%' at column 13).
BWXmlReport::ElementParameter *average_row(char *line, int type);
