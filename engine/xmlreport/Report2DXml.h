#pragma once

// The building blocks of the XML entries of two-dimensional symbols:
// sections, the parameter-line split, the ISO grade block with its lighting
// and wavelength texts, the acceptance verdicts, and the ASCII, codeword and
// modulation sections.

#include <string>
#include <vector>

namespace BWXmlReport {
class ElementDataRow;
class ElementGradeInfo;
class ElementParameter;
class ElementParameterTable;
class ElementReportSection;
}

// Blank-separated tokens of a line (none of a missing line).
std::vector<std::string> line_tokens(const char *line);
// Every blank-separated token of a line as a value of row.
void add_line_tokens(BWXmlReport::ElementDataRow *row, const char *line);
// The wavelength text: the wavelength, or the broadband phrase (at most 31
// characters).
std::string wavelength_text();
// The lighting text of specular grading: "90 (<mode>)".
std::string specular_lighting();
// Lighting text of a two-dimensional grade (at most size - 1 characters):
// the specular mode text, or the lighting name of the selected lights cut to
// 3 characters ("45" for "45Q" without the ISO/IEC 29158 grading).
void GetXmlLightingText(char *out, int size);
// The aperture of the decode in whole mils.
int aperture_mils();

// A section of the report with the title, type and identifier of section id.
BWXmlReport::ElementReportSection *new_report_section(const char *title, int id);
// 1 when column 18 of a parameter line holds the pass mark.
bool passes_mark(const char *line);
// A parameter cut out of a quality line: the number before the first '.' or
// blank, the label (its full name unless printed names are asked for), then
// a value unless the next token is already the grade.
BWXmlReport::ElementParameter *parameter_of_line(const char *line, bool fullName);
// The reflectances of the grey maximum and minimum in whole percent as
// "<head>(%d/%d)".
std::string reflectance_data(const char *head);
// The ISO grade block's grade and value of a grade letter, the aperture, the
// wavelength, the lighting and the formal grade.
void set_iso_grade_texts(BWXmlReport::ElementGradeInfo *info, char letter);
// The note that the HIBC minimum X dimension (x in tenths of a mil) is not
// reached, when the application standard was checked; true when added.
bool add_hibc_x_note(BWXmlReport::ElementGradeInfo *info, int x);
// The acceptance text "standard:check" (the standard alone when check is
// empty) handed to the application standard.
void record_acceptance(const char *standard, const char *check);
// Acceptance blocks: the "Overall Grade" of a letter and its value; the GS1
// result of the data (null when no GS1 acceptance applies), failed when
// grade is below the grade GS1 requires; the ISO/IEC 15434 format verdict
// (also setting ISO15434_passes; the verdict as Grade, and as Check when
// withCheck) and the HIBC verdict, by whether the grade
// reaches the pass grade and, for HIBC, the X dimension failure.
BWXmlReport::ElementGradeInfo *overall_grade_info(char letter, int value);
BWXmlReport::ElementGradeInfo *gs1_acceptance(const char *data, int symbology, int grade);
BWXmlReport::ElementGradeInfo *iso15434_acceptance(bool quality, bool withCheck);
BWXmlReport::ElementGradeInfo *hibc_acceptance(bool quality, bool xfail);
// The quality parameters (ISO/IEC 29158 under NewGrade): a parameter per
// line(i) until null, the reflectances after line 1 under reflectanceHead,
// checked N/A where notApplicable says so.
BWXmlReport::ElementReportSection *quality_parameters_section(char *(*line)(int), const char *reflectanceHead,
                                                              bool (*notApplicable)(int, const char *));
// The pass grade's acceptance block: PASS when grade reaches pass.
BWXmlReport::ElementGradeInfo *pass_grade_acceptance(int grade, int pass);
// A general-characteristics line as a parameter of table: the name before
// its first '=' or ':', the trimmed rest as its data; nothing when the rest
// is empty.
void add_general_line(BWXmlReport::ElementParameterTable *table, const char *line);
// The decoded bytes of dm_ascii_text_lines.
BWXmlReport::ElementReportSection *ascii_section();
// count codewords as two upper-case hexadecimal digits, each preceded by
// printer_err_char when marks is set and it differs from the one read, with
// the note of that mark.
BWXmlReport::ElementReportSection *codeword_section(const char *title, int count, const int *words, const int *read,
                                                    bool marks);
// The lines of modValueTextLines, region rows holding their lines.
BWXmlReport::ElementReportSection *modulation_section();
