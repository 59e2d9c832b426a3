#pragma once

// The XML entry of a linear symbol.

struct Quilmark;
namespace BWXmlReport {
class ElementGradeInfo;
class ElementReportSection;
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
// The pass-grade acceptance block ("PASS" when pass); flag set: not the
// overall one. record: the verdict is handed to the application standard.
void append_pass_grade_block(BWXmlReport::ElementReportSection *section, bool pass, bool flag, bool record = true);
// The GS1 acceptance block of a GS1 result text "<standard>: <check>"; a
// PASS fails when gradeLetter is below the lowest acceptable letter.
void append_gs1_block(BWXmlReport::ElementReportSection *section, const char *result, char gradeLetter, int code,
                      bool record = true);
// Aperture "%02d", wavelength "%d" and formal grade "<value>/<aperture>/
// <wavelength>" of a grade block.
void set_formal_grade(BWXmlReport::ElementGradeInfo *info, int aperture, int wavelength, const char *valueGrade);
// Aperture, wavelength and formal grade of a grade block with the value
// grade valueGrade, when the settings or the engine record give an aperture;
// the camera's broadband light is named when no wavelength is set.
void add_aperture(BWXmlReport::ElementGradeInfo *info, const Quilmark *check, const char *valueGrade);
