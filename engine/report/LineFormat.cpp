/*
 * Builds parameter lines in DISPLAY_STRING_SIZE buffers and turns grades and pass settings into
 * marks and thresholds. appendf, pad_line and writeAt find the end of the line with strnlen capped
 * at DISPLAY_STRING_SIZE - 1, so there is always room for the terminator. param_line_head builds
 * each line's head and value from these three steps.
 */
#include "engine/report/LineFormat.h"

#include "QuilmarkCore/Settings.h"
#include "engine/report/ReportText.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kGradeCount = 7;

// Writes a number at a fixed column, blank-filling up to it, and ends the
// line after the number.
void writeAt(char *line, int column, const char *format, int value)
{
    // A line shorter than column is filled with blanks so the number starts exactly there; a
    // longer line is written over from column on. E.g. "3.SC:     " (10 characters) with column 10
    // and %3d of 45 becomes "3.SC:      45".
    int used = static_cast<int>(strnlen(line, DISPLAY_STRING_SIZE - 1));
    while (used < column)
        line[used++] = ' ';
    std::snprintf(line + column, DISPLAY_STRING_SIZE - static_cast<size_t>(column), format, value);
}

}  // namespace

char grade_letter(int grade)
{
    // A grade out of range gives 'X' and does not index letter_grades.
    return grade >= 0 && grade < kGradeCount ? letter_grades[grade] : 'X';
}

void appendf(char *line, const char *format, ...)
{
    const size_t used = strnlen(line, DISPLAY_STRING_SIZE - 1);
    va_list args;
    va_start(args, format);
    std::vsnprintf(line + used, DISPLAY_STRING_SIZE - used, format, args);
    va_end(args);
}

void pad_line(char *line, int width)
{
    int used = static_cast<int>(strnlen(line, DISPLAY_STRING_SIZE - 1));
    while (used < width && used < DISPLAY_STRING_SIZE - 1)
        line[used++] = ' ';
    line[used] = '\0';
}

void param_line_head(char *line, int number, const char *subscript, const char *label, int value, int at,
                     bool hashesAtColumn)
{
    // E.g. number 3, an empty subscript and the label "SC:" give "3.SC:     " when at < 0 and "3.
    // SC:" otherwise.
    std::snprintf(line, DISPLAY_STRING_SIZE, at < 0 ? "%d%s.%-8s" : "%d%s.%4s", number, subscript, label);
    const bool longLabel = std::strlen(label) > 6;
    if (value < 0) {
        appendf(line, "   ");
    } else if (longLabel && value > 99) {
        appendf(line, "##");
    } else if (longLabel) {
        writeAt(line, 11, "%2d", value);
    } else if (value >= 1000 && hashesAtColumn) {
        pad_line(line, 10);
        std::snprintf(line + 10, DISPLAY_STRING_SIZE - 10, "###");
    } else if (value >= 1000) {
        appendf(line, "###");
    } else {
        writeAt(line, 10, "%3d", value);
    }
    if (at >= 0)
        appendf(line, " at %3d", at);
}

int param_mark(char letter, char pass)
{
    // pass holds either a letter or a ready decision. E.g. the letter 'B' against pass 'C' becomes
    // 1 and so PASS_MARK, while 'D' becomes 0 and 'X'.
    int decision = pass;
    if (pass >= 'A' && pass <= 'F')
        decision = letter <= pass ? 1 : 0;
    switch (decision) {
    case 1: return PASS_MARK;
    case 2: return ' ';
    case 0: return 'X';
    default: return 0;
    }
}

int letter_line_threshold(const char *label, int pass)
{
    const Settings &s = *currentSystemSetup;
    if (s.PassGrade() == 5 || s.GrMil130m() != 0) {
        const bool exceptLabel = std::strcmp(label, "MOD:") == 0 || std::strcmp(label, "RM:") == 0;
        // The threshold is 69 minus the setting, the inverse of letter_to_value's 'E' - letter, so
        // a setting of 2 gives 'C'.
        return 69 - (exceptLabel ? s.Mil130ExceptPassGrade() : s.Mil130PassGrade());
    }
    return pass != 0 ? pass : 2;
}
