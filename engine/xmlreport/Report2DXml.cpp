/*
 * Shared builders for the XML entries of two-dimensional symbols: grade blocks, acceptance blocks
 * for GS1, ISO/IEC 15434, HIBC and pass grades, and sections parsed from the engine's report text
 * lines. Most sections call a line generator with 0, 1, 2 and so on until it returns null. Each
 * line becomes tokens via line_tokens, a parameter via parameter_of_line, or a name/data pair via
 * add_general_line. Every acceptance builder hands its verdict to the application-standard module
 * through record_acceptance as well as returning a block. Lighting, wavelength, aperture and
 * reflectance texts are read from the global settings at each call.
 */
#include "engine/xmlreport/Report2DXml.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "QuilmarkCore/CalibrationMeasures.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Settings.h"
#include "engine/appstd/ApplicationStdMain.h"
#include "engine/datamatrix/DmxReportLines.h"
#include "engine/datamatrix/DmxReportServices.h"
#include "engine/datamatrix/GradeLetters.h"
#include "engine/report/LinearReport.h"
#include "engine/report/Report2D.h"
#include "engine/report/ReportText.h"
#include "engine/xmlreport/AppStdXmlReport.h"
#include "engine/xmlreport/ReportElements.h"
#include "engine/xmlreport/ReportSectionKinds.h"
#include "engine/xmlreport/ReportStrings.h"
#include "engine/xmlreport/XmlReportFrame.h"

using namespace BWXmlReport;

namespace {

// Column that holds the pass mark in a quality parameter line.
constexpr int kMarkColumn = 18;

const Settings &setup()
{
    return *currentSystemSetup;
}

bool is_grade_token(const std::string &t)
{
    // Tells a grade from a measured value: either "N/A" or a single capital letter from A to F.
    return t == "N/A" || (t.size() == 1 && t[0] >= 'A' && t[0] <= 'F');
}

std::string iso_lighting()
{
    if (setup().SpecularMode() != 0)
        return specular_lighting();
    // Only the first three characters of the lighting text are kept; outside DPM grading, "45Q" is
    // shortened to "45".
    std::string l = std::string(GetDPMLighting(selectedLights, "")).substr(0, 3);
    if (setup().NewGrade() == 0 && l == "45Q")
        l = "45";
    return l;
}

}  // namespace

// Splits at blanks only and drops runs of them. A null line gives an empty list, and "  A  2.7 "
// gives "A" and "2.7".
std::vector<std::string> line_tokens(const char *line)
{
    std::vector<std::string> out;
    const char *p = line != nullptr ? line : "";
    while (*p != '\0') {
        while (*p == ' ')
            ++p;
        const char *start = p;
        while (*p != '\0' && *p != ' ')
            ++p;
        if (p > start)
            out.emplace_back(start, p);
    }
    return out;
}

void add_line_tokens(ElementDataRow *row, const char *line)
{
    for (const std::string &t : line_tokens(line))
        row->AddValue(t.c_str());
}

std::string wavelength_text()
{
    char text[32];
    // A wavelength of zero means broadband white; any other value is written as its number.
    if (setup().Wavelength() == 0)
        std::snprintf(text, sizeof text, "W %s", report_phrase(121, "Broadband White LED"));
    else
        std::snprintf(text, sizeof text, "%d", setup().Wavelength());
    return text;
}

std::string specular_lighting()
{
    char text[96];
    std::snprintf(text, sizeof text, "90 (%s)",
                  setup().UseSaturatedImage() != 0 ? report_phrase(210, "specular & saturated mode")
                                                   : report_phrase(211, "specular mode"));
    return text;
}

void GetXmlLightingText(char *out, int size)
{
    // Copies the ISO lighting text, truncated to size - 1 characters.
    std::snprintf(out, static_cast<size_t>(size), "%s", iso_lighting().c_str());
}

int aperture_mils()
{
    // Divides by ten with halves rounded up, so 96 gives 10 and 94 gives 9.
    return (GetDecodedAperture() + 5) / 10;
}

ElementReportSection *new_report_section(const char *title, int id)
{
    return new ElementReportSection(title, report_section_type(id), report_section_id(id));
}

bool passes_mark(const char *line)
{
    // A line of 18 characters or fewer never passes.
    return std::strlen(line) > static_cast<size_t>(kMarkColumn) && line[kMarkColumn] == PASS_MARK;
}

// Traces: "5. Contrast: 72% B" gives number "5", name "Contrast", value "72%" and grade "B". "3.
// Decode: A" sets only grade "A", because the token after the label is a grade.
ElementParameter *parameter_of_line(const char *line, bool fullName)
{
    auto *p = new ElementParameter;
    // The number runs up to the first period or blank, and a period right after it is skipped.
    const size_t numberEnd = std::strcspn(line, ". ");
    p->SetNumber(std::string(line, numberEnd).c_str());
    const char *rest = line[numberEnd] == '.' ? line + numberEnd + 1 : line + numberEnd;
    // The pass mark is no token.
    std::string text(rest);
    for (char &c : text)
        if (c == PASS_MARK)
            c = ' ';
    // A label may hold blanks ("SEG A:"): it runs to its colon.
    std::vector<std::string> t;
    const size_t colon = text.find(':');
    if (colon != std::string::npos) {
        const std::vector<std::string> words = line_tokens(text.substr(0, colon).c_str());
        std::string joined;
        for (const std::string &w : words)
            joined += (joined.empty() ? "" : " ") + w;
        t = line_tokens(text.substr(colon + 1).c_str());
        t.insert(t.begin(), joined);
    } else {
        t = line_tokens(text.c_str());
    }
    // A second token that is a grade becomes the grade. Otherwise it becomes the value, and a
    // third token, if present, becomes the grade.
    if (!t.empty()) {
        std::string label = t[0];
        if (!label.empty() && label.back() == ':')
            label.pop_back();
        p->SetName(fullName ? GetFullParamName(label.c_str()) : label.c_str());
        if (t.size() > 1) {
            if (is_grade_token(t[1])) {
                p->SetGrade(t[1].c_str());
            } else {
                p->SetValue(t[1].c_str());
                if (t.size() > 2)
                    p->SetGrade(t[2].c_str());
            }
        }
    }
    return p;
}

ElementReportSection *ascii_section()
{
    auto *section = new_report_section(report_phrase(115, "ASCII Values"), SECTION_ASCII_VALUES);
    auto *row = new ElementDataRow;
    // Every ASCII line's tokens go into one shared row.
    for (int j = 0; const char *line = dm_ascii_text_lines(j); ++j)
        add_line_tokens(row, line);
    section->AddChildElement(row);
    return section;
}

ElementReportSection *codeword_section(const char *title, int count, const int *words, const int *read, bool marks)
{
    // Sets the error character that the marks below print.
    set_printer_special_chars();
    auto *section = new_report_section(title, SECTION_CODEWORDS);
    auto *row = new ElementDataRow;
    // If either array is null the row stays empty. Each value is its low byte as two hex digits.
    // With marks on, a corrected value that differs from the one read gets printer_err_char in
    // front; 0x1A read as 0x1B prints that character followed by "1A".
    for (int i = 0; words != nullptr && read != nullptr && i < count; ++i) {
        char text[8];
        if (marks && words[i] != read[i])
            std::snprintf(text, sizeof text, "%c%02X", printer_err_char, static_cast<unsigned>(words[i]) & 0xFFu);
        else
            std::snprintf(text, sizeof text, "%02X", static_cast<unsigned>(words[i]) & 0xFFu);
        row->AddValue(text);
    }
    section->AddChildElement(row);
    if (marks) {
        char note[160];
        std::snprintf(note, sizeof note, "%c=%s", printer_err_char, report_phrase(157));
        section->AddNote(note);
    }
    return section;
}

ElementReportSection *modulation_section()
{
    const char *title = modValueTextLines(0);
    auto *section = new_report_section(title != nullptr ? title : "", SECTION_MODULATION_VALUES);
    ElementDataRow *quadrant = nullptr;
    for (int k = 1; const char *line = modValueTextLines(k); ++k) {
        const std::vector<std::string> t = line_tokens(line);
        // A line starting with 'Q' opens a quadrant row named by ParseStringArray, and its tokens
        // from the third on form a nested values row. Later lines join the current quadrant, or
        // the section itself before any quadrant exists.
        if (line[0] == 'Q') {
            quadrant = new ElementDataRow;
            quadrant->SetRowName(ParseStringArray(0, static_cast<int>(std::strlen(line)), line));
            if (t.size() > 2) {
                auto *values = new ElementDataRow;
                for (size_t i = 2; i < t.size(); ++i)
                    values->AddValue(t[i].c_str());
                quadrant->AddChildElement(values);
            }
            section->AddChildElement(quadrant);
            continue;
        }
        auto *row = new ElementDataRow;
        for (const std::string &v : t)
            row->AddValue(v.c_str());
        if (quadrant != nullptr)
            quadrant->AddChildElement(row);
        else
            section->AddChildElement(row);
    }
    return section;
}

std::string reflectance_data(const char *head)
{
    const Settings &s = setup();
    // Whole percent: the specular scale cut, the standard one rounded.
    const int round = s.SpecularMode() != 0 || s.NewGrade() != 0 ? 0 : 5;
    char data[64];
    std::snprintf(data, sizeof data, "%s(%d/%d)", head, (graded_reflectance_tenths(gtmax) + round) / 10,
                  (graded_reflectance_tenths(gtmin) + round) / 10);
    return data;
}

void set_iso_grade_texts(ElementGradeInfo *info, char letter)
{
    // Example: under DPM grading, value 3, aperture 10, wavelength 660 and lighting "45Q" give the
    // formal grade "DPM 3.0/10/660/45Q". With no lighting text the last field is "45".
    const int value = letter_to_value(letter);
    char text[160];
    std::snprintf(text, sizeof text, "%c", letter);
    info->SetGrade(text);
    std::snprintf(text, sizeof text, "%d.0", value);
    info->SetValueGrade(text);
    std::snprintf(text, sizeof text, "%02d", aperture_mils());
    info->SetAperture(text);
    const std::string wave = wavelength_text();
    info->SetWavelength(wave.c_str());
    const std::string light = iso_lighting();
    const char *prefix = setup().NewGrade() != 0 ? "DPM " : "";
    if (!light.empty()) {
        info->SetLighting(light.c_str());
        std::snprintf(text, sizeof text, "%s%d.0/%02d/%s/%s", prefix, value, aperture_mils(), wave.c_str(),
                      light.c_str());
    } else {
        std::snprintf(text, sizeof text, "%s%d.0/%02d/%s/45", prefix, value, aperture_mils(), wave.c_str());
    }
    info->SetFormalGrade(text);
}

bool add_hibc_x_note(ElementGradeInfo *info, int x)
{
    const bool dpm = setup().NewGrade() != 0;
    // Adds the note only when the application standard is checked, HIBC is active and x is below
    // 48 under DPM grading or below 95 otherwise. Under DPM the "10" in the note becomes " 5".
    // Returns whether the note was added.
    if (applicationStdMain == nullptr || applicationStdMain->IsAppStdNotChecked() != 0 || HIBC_active == 0 ||
        x >= (dpm ? 48 : 95))
        return false;
    std::string note = report_phrase(296, "Symbol minimum X-dimension must be 10mil");
    if (dpm) {
        const size_t at = note.find("10");
        if (at != std::string::npos)
            note.replace(at, 2, " 5");
    }
    info->AddNote(note.c_str());
    return true;
}

void record_acceptance(const char *standard, const char *check)
{
    // Does nothing without the application-standard module. An empty check records the standard
    // name alone; otherwise it records "standard:check".
    if (applicationStdMain == nullptr)
        return;
    char text[300];
    if (check[0] == '\0')
        std::snprintf(text, sizeof text, "%s", standard);
    else
        std::snprintf(text, sizeof text, "%s:%s", standard, check);
    applicationStdMain->SetAcceptanceCriteriaStr(reinterpret_cast<const unsigned char *>(text));
}

ElementGradeInfo *overall_grade_info(char letter, int value)
{
    auto *info = new ElementGradeInfo("Overall Grade", "true");
    char text[16];
    std::snprintf(text, sizeof text, "%c", letter);
    info->SetGrade(text);
    std::snprintf(text, sizeof text, "%d.0", value);
    info->SetValueGrade(text);
    return info;
}

ElementGradeInfo *gs1_acceptance(const char *data, int symbology, int grade)
{
    const Settings &s = setup();
    // The text from GS1Results is split at its first colon into a standard name and a verdict,
    // then released here with delete[].
    char *result = GS1Results(data, nullptr, symbology);
    if (result == nullptr)
        return nullptr;
    const char *colon = std::strchr(result, ':');
    const std::string standard =
        colon != nullptr ? std::string(result, static_cast<size_t>(colon - result)) : std::string(result);
    std::string verdict = colon != nullptr ? std::string(colon + 1) : std::string();
    delete[] result;
    char trimmed[256];
    std::snprintf(trimmed, sizeof trimmed, "%s", verdict.c_str());
    verdict = trimSpaces(trimmed);
    const int pass = s.PassGrade();
    // The required grade is 2 unless the UCC check mode is 4 and a pass grade is set. A PASS
    // verdict below the required grade becomes a FAIL naming the required letter; every other
    // verdict is kept as is.
    const int required = s.CheckUCC() == 4 ? (pass != 0 ? pass : 2) : 2;
    char check[256];
    if (grade < required && verdict.compare(0, 4, "PASS") == 0)
        std::snprintf(check, sizeof check, "FAIL (%s %c)", report_phrase(161),
                      NumToLetter(static_cast<float>(required)));
    else
        std::snprintf(check, sizeof check, "%s", verdict.c_str());
    auto *info = new ElementGradeInfo(standard.c_str(), "true");
    info->SetCheck(check);
    // QR Code hands the acceptance on under the GS1 name whatever the mode.
    record_acceptance(symbology == 22 ? report_phrase(20) : standard.c_str(), check);
    return info;
}

ElementGradeInfo *iso15434_acceptance(bool quality, bool withCheck)
{
    // Also sets ISO15434_passes. Good quality and no failure gives PASS; good quality with a
    // failure uses phrase 138; poor quality uses phrase 139 if failed and FAIL (QUALITY) if not.
    // The text always goes in the grade, and in the check as well when withCheck is set.
    const bool failed = app_std_failed();
    ISO15434_passes = failed ? 0 : 1;
    char check[256];
    if (quality)
        std::snprintf(check, sizeof check, failed ? "FAIL (%s)" : "PASS", report_phrase(138));
    else if (failed)
        std::snprintf(check, sizeof check, "FAIL (%s)", report_phrase(139));
    else
        std::snprintf(check, sizeof check, "FAIL (QUALITY)");
    auto *info = new ElementGradeInfo("ISO15434 Format", "true");
    info->SetGrade(check);
    if (withCheck)
        info->SetCheck(check);
    record_acceptance("ISO15434 Acceptance Criteria", check);
    return info;
}

ElementGradeInfo *hibc_acceptance(bool quality, bool xfail)
{
    char check[256];
    // In both branches an X-dimension failure outranks a quality failure.
    if (HIBC_passes == 0)
        std::snprintf(check, sizeof check, xfail ? "FAIL (X-DIMENSION)" : "FAIL (%s)",
                      report_phrase(quality ? 138 : 139));
    else
        std::snprintf(check, sizeof check, "%s",
                      quality && !xfail ? "PASS" : xfail ? "FAIL (X-DIMENSION)" : "FAIL (Quality)");
    // Recorded under the GS1 name when bit 0 of gs1FuncFlag is set, and under HIBC's phrase 163
    // otherwise.
    const char *standard = report_phrase((gs1FuncFlag & 1) != 0 ? 20 : 163);
    auto *info = new ElementGradeInfo(standard, "true");
    info->SetCheck(check);
    record_acceptance(standard, check);
    return info;
}

void add_general_line(ElementParameterTable *table, const char *line)
{
    // The name is what precedes the first '=' or ':', and the data is the trimmed rest. A line
    // with no separator, or with empty data, adds nothing.
    const size_t cut = std::strcspn(line, "=:");
    char rest[PARSE_ARRAY_SIZE];
    std::snprintf(rest, sizeof rest, "%s", line[cut] != '\0' ? line + cut + 1 : "");
    const char *data = trimSpaces(rest);
    if (data[0] == '\0')
        return;
    auto *p = new ElementParameter;
    p->SetName(std::string(line, cut).c_str());
    p->SetData(data);
    table->AddChildElement(p);
}

ElementGradeInfo *pass_grade_acceptance(int grade, int pass)
{
    char check[256];
    // A grade below the pass grade fails, and the text names the pass grade's letter either way.
    if (grade < pass)
        std::snprintf(check, sizeof check, "FAIL (%s %c)", report_phrase(161), NumToLetter(static_cast<float>(pass)));
    else
        std::snprintf(check, sizeof check, "PASS (%s: %c)", report_phrase(191), NumToLetter(static_cast<float>(pass)));
    auto *info = new ElementGradeInfo(report_phrase(111), "true");
    info->SetCheck(check);
    record_acceptance(report_phrase(111), check);
    return info;
}

ElementReportSection *quality_parameters_section(char *(*line)(int), const char *reflectanceHead,
                                                 bool (*notApplicable)(int, const char *))
{
    // DPM grading selects the ISO 29158 section kind in place of the standard quality section.
    const bool dpm = setup().NewGrade() != 0;
    auto *section = dpm ? new_report_section(report_phrase(22), SECTION_ISO29158_QUALITY_PARAMETERS)
                        : new_report_section(report_phrase(61), SECTION_QUALITY_PARAMETERS);
    auto *table = new ElementParameterTable(0);
    section->AddChildElement(table);
    for (int i = 0; const char *text = line(i); ++i) {
        ElementParameter *p = parameter_of_line(text, true);
        if (i == 1)
            p->SetData(reflectance_data(reflectanceHead).c_str());
        // PASS comes from the pass mark; otherwise the line is N/A when the callback says so, and
        // FAIL if not.
        p->SetCheck(passes_mark(text) ? "PASS" : notApplicable(i, text) ? "N/A" : "FAIL");
        table->AddChildElement(p);
    }
    return section;
}
