#pragma once

// The XML entry of a linear symbol.

struct Quilmark;
namespace BWXmlReport {
class ElementGradeInfo;
class ElementSymbolData;
}

// The entry of the current accumulator's symbol; flag set: the pass-grade
// acceptance block is not the overall one.
BWXmlReport::ElementSymbolData *CreateLinearReport(Quilmark *check, bool flag);
// The entry with its pictures and grading sections.
BWXmlReport::ElementSymbolData *AnsiXmlReport(Quilmark *check, bool flag);
// The laser emulation note of a grade (settings byte 248), when one applies.
void add_laser_note(BWXmlReport::ElementGradeInfo *info, int mode);
// Aperture "%02d", wavelength "%d" and the formal grade (value grade,
// aperture and wavelength) of a grade.
void set_formal_grade(BWXmlReport::ElementGradeInfo *info, const char *valueGrade, int aperture, int wavelength);
