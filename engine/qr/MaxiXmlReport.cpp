// The MaxiCode symbol entry of the XML report: the grade as the printed
// report leaves it, the quality parameters of the grade block, the general
// characteristics, the data's bytes, the codewords and the modulation map.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Settings.h"
#include "engine/datamatrix/GradeLetters.h"
#include "engine/qr/MaxiReport.h"
#include "engine/report/LinearReport.h"
#include "engine/report/PrintableData.h"
#include "engine/report/ReportText.h"
#include "engine/xmlreport/PictureSections.h"
#include "engine/xmlreport/Report2DXml.h"
#include "engine/xmlreport/ReportElements.h"
#include "engine/xmlreport/ReportSectionKinds.h"
#include "engine/xmlreport/XmlReportFrame.h"

using namespace BWXmlReport;

namespace {

// Builds the ISO15415 grade element. A negative overall grade is shown as 0, while the letter
// comes from maxiOverallLetter and so matches the printed report.
ElementGradeInfo *isoGrade(const MaxiDecoder &d)
{
    const Settings &s = *currentSystemSetup;
    const int overall = std::max(0, d.grades[MAXI_OVERALL]);
    auto *info = new ElementGradeInfo("ISO15415", "false");
    char text[160];
    std::snprintf(text, sizeof text, "%c", maxiOverallLetter(d));
    info->SetGrade(text);
    std::snprintf(text, sizeof text, "%d.%d", overall, 0);
    info->SetValueGrade(text);
    char wavelength[32];
    // Wavelength 0 is named as broadband white; any other value is printed as its number.
    if (s.Wavelength() == 0)
        std::snprintf(wavelength, sizeof wavelength, "W  Broadband White LED");
    else
        std::snprintf(wavelength, sizeof wavelength, "%d", s.Wavelength());
    info->SetWavelength(wavelength);
    // The aperture is divided by ten rounding half up and printed in two digits: 75 gives 8,
    // printed as "08".
    const int aperture = (maxiReportAperture() + 5) / 10;
    std::snprintf(text, sizeof text, "%02d", aperture);
    info->SetAperture(text);

    char lighting[64];
    GetXmlLightingText(lighting, sizeof lighting);
    // Lighting joins the formal grade only when its text is not empty.
    bool inFormalGrade = lighting[0] != '\0';
    if (s.NewGrade() == 0) {
        // Keeps at most the first two characters; min with the length keeps the cut inside a
        // shorter string, so "" stays "".
        lighting[std::min<size_t>(2, std::strlen(lighting))] = '\0';
        // The 45-degree light is the standard's own: named, not part of the
        // formal grade.
        if (std::strncmp(lighting, "45", 2) == 0)
            inFormalGrade = false;
    }
    if (lighting[0] != '\0')
        info->SetLighting(lighting);
    // Example: overall 3, aperture 8, wavelength 660 and lighting "90" give "3.0/08/660/90".
    if (inFormalGrade)
        std::snprintf(text, sizeof text, "%d.0/%02d/%s/%s", overall, aperture, wavelength, lighting);
    else
        std::snprintf(text, sizeof text, "%d.0/%02d/%s", overall, aperture, wavelength);
    info->SetFormalGrade(text);
    // The note appears only under NewGrade when DPM_Decode returns 0.
    if (s.NewGrade() != 0 && DPM_Decode() == 0)
        info->AddNote("Symbol NOT decoded with aperture equal to 50% or 80% of X dimension.");
    return info;
}

// With no pass grade set, the element reports the overall grade and passes from 2 upward;
// otherwise it is an acceptance check that fails when the overall grade is below the pass grade,
// naming that grade's letter.
ElementGradeInfo *acceptance(const MaxiDecoder &d)
{
    const int overall = std::max(0, d.grades[MAXI_OVERALL]);
    const int pass = currentSystemSetup->PassGrade();
    char text[64];
    if (pass == 0) {
        auto *info = new ElementGradeInfo("Overall Grade", "true");
        std::snprintf(text, sizeof text, "%c", maxiOverallLetter(d));
        info->SetGrade(text);
        std::snprintf(text, sizeof text, "%d.%d", overall, 0);
        info->SetValueGrade(text);
        info->SetCheck(overall < 2 ? "FAIL" : "PASS");
        return info;
    }
    auto *info = new ElementGradeInfo("Acceptance Criteria", "true");
    if (overall < pass) {
        std::snprintf(text, sizeof text, "FAIL (Grade less than %c)", NumToLetter(static_cast<float>(pass)));
        info->SetCheck(text);
    } else {
        info->SetCheck("PASS");
    }
    return info;
}

ElementReportSection *gradingSection(const MaxiDecoder &d)
{
    // The section holds the ISO grade first, then the acceptance result.
    auto *section = new_report_section("Verification Grades", SECTION_GRADING_INFO);
    section->AddChildElement(isoGrade(d));
    section->AddChildElement(acceptance(d));
    return section;
}

// A parameter of the quality table; value null shows none.
void addQuality(ElementParameterTable *table, const char *number, const char *name, int grade, const char *value)
{
    auto *p = new ElementParameter;
    p->SetNumber(number);
    p->SetName(name);
    const char letter[2] = {maxiLetter(grade), '\0'};
    p->SetGrade(letter);
    if (value != nullptr)
        p->SetValue(value);
    table->AddChildElement(p);
}

std::string percent(int value)
{
    // 87 gives "87%".
    char text[16];
    std::snprintf(text, sizeof text, "%i%%", value);
    return text;
}

ElementReportSection *qualitySection(const MaxiDecoder &d)
{
    const int *g = d.grades;
    auto *section = new_report_section("ISO15415 Quality Parameters", SECTION_QUALITY_PARAMETERS);
    auto *table = new ElementParameterTable(0);
    section->AddChildElement(table);
    // Each percent(...).c_str() pointer stays valid until the end of its full expression, which
    // covers the addQuality call that copies it.
    addQuality(table, "1", "Unused Error Correction", g[MAXI_UEC], percent(g[MAXI_UEC_PERCENT]).c_str());
    addQuality(table, "2", "Symbol Contrast", g[MAXI_SC], percent(g[MAXI_SC_VALUE]).c_str());
    addQuality(table, "3a", "Modulation", g[MAXI_MODULATION], nullptr);
    addQuality(table, "3b", "Reflectance Margin", g[MAXI_MARGIN], nullptr);
    addQuality(table, "4", "Axial Non-Uniformity", g[MAXI_ANU], percent(g[MAXI_ANU_PERCENT]).c_str());
    addQuality(table, "5", "Grid Non-Uniformity", g[MAXI_GNU], percent(g[MAXI_GNU_PERCENT]).c_str());
    addQuality(table, "6", "Finder Pattern Damage", g[MAXI_FPD], nullptr);
    char correct[32];
    // Example: 2 orientation errors give "16 of 18 correct".
    std::snprintf(correct, sizeof correct, "%i of 18 correct", 18 - d.orientationErrors);
    addQuality(table, "7", "Orientation Pattern", g[MAXI_ORIENTATION], correct);
    // The fraction is rounded to a whole percent: 0.126 gives int(13.1) = 13, shown as "13%".
    addQuality(table, "8", "Ring Continuity", g[MAXI_RING_CONTINUITY], percent(int(100 * d.ringError + 0.5)).c_str());
    addQuality(table, "9", "Ring Growth", g[MAXI_RING_GROWTH], percent(int(100 * d.ringGrowth + 0.5)).c_str());
    addQuality(table, "10", "Print Growth", g[MAXI_PRINT_GROWTH], percent(g[MAXI_PRINT_GROWTH_PERCENT]).c_str());
    addQuality(table, "11", "Decode", g[MAXI_DECODE], nullptr);
    return section;
}

void addCharacteristic(ElementParameterTable *table, const char *name, const char *data)
{
    auto *p = new ElementParameter;
    p->SetName(name);
    p->SetData(data);
    table->AddChildElement(p);
}

void addCharacteristic(ElementParameterTable *table, const char *name, int value)
{
    addCharacteristic(table, name, std::to_string(value).c_str());
}

ElementReportSection *generalSection(const MaxiDecoder &d)
{
    auto *section = new_report_section("General Characteristics", SECTION_GENERAL_CHARACTERISTICS);
    auto *table = new ElementParameterTable(0);
    section->AddChildElement(table);
    const MaxiTexts t = maxiTexts(d);
    // Mode 5 gives each secondary channel a budget of 28, every other mode 20; the primary budget
    // is always shown as 10.
    const int budget = d.mode == 5 ? 28 : 20;
    addCharacteristic(table, "Mode", d.mode);
    for (int a = 0; a < 3; ++a) {
        char name[32];
        std::snprintf(name, sizeof name, "Axis %i Dimension", a + 1);
        addCharacteristic(table, name, t.axis[a]);
    }
    addCharacteristic(table, "Minimum Unused Error Correction", percent(d.grades[MAXI_UEC_PERCENT]).c_str());
    addCharacteristic(table, "High Priority Message Error Correction Budget", "10");
    addCharacteristic(table, "High Priority Pessage Errors", d.primaryErrors);
    addCharacteristic(table, "Low Priority Message Channel 1 Error Correction Budget", budget);
    addCharacteristic(table, "Low Priority Message Channel 1 Errors", d.evenErrors);
    addCharacteristic(table, "Low Priority Message Channel 2 Error Correction Budget", budget);
    addCharacteristic(table, "Low Priority Message Channel 2 Errors", d.oddErrors);
    addCharacteristic(table, "Structured Append", d.structuredAppend ? "In use" : "Not in use");
    // The series position and count appear only when structured append is in use.
    if (d.structuredAppend) {
        addCharacteristic(table, "Location in Append Series", d.appendPosition);
        addCharacteristic(table, "Total Number of Symbols in Series", d.appendTotal);
    }
    addCharacteristic(table, "Size Valid", d.sizeOutOfRange ? "FALSE" : "TRUE");
    addCharacteristic(table, "Horizontal Size", t.horizontal);
    addCharacteristic(table, "Vertical Size", t.vertical);
    addCharacteristic(table, "H:L Ratio", t.ratio);
    return section;
}

ElementReportSection *asciiSection(const MaxiDecoder &d)
{
    auto *section = new_report_section("ASCII Values", SECTION_ASCII_VALUES);
    auto *row = new ElementDataRow;
    // Each byte is cast to unsigned char first, so bytes above 127 print as 128 to 255; a length
    // of 0 or less leaves the row empty.
    for (int i = 0; i < d.messageLength; ++i)
        row->AddValue(std::to_string(static_cast<unsigned char>(d.messageText[i])).c_str());
    section->AddChildElement(row);
    return section;
}

// A row of codewords as corrected, each "%4i" with a blank tens digit as
// '0' and the error mark in the second column where the correction changed
// it.
ElementDataRow *codewordRow(const char *name, const int *corrected, const uint8_t *read, int count)
{
    auto *row = new ElementDataRow;
    row->SetRowName(name);
    for (int i = 0; i < count; ++i) {
        char text[8];
        // Example: 7 gives "   7", then "  07"; 123 stays " 123"; a changed codeword has its
        // second character replaced by the error mark.
        std::snprintf(text, sizeof text, "%4i", corrected[i]);
        if (text[2] == ' ')
            text[2] = '0';
        if (corrected[i] != read[i])
            text[1] = printer_err_char;
        row->AddValue(text);
    }
    return row;
}

ElementReportSection *codewordSection(const MaxiDecoder &d)
{
    // Must run before printer_err_char is read by the rows and the note below.
    set_printer_special_chars();
    auto *section = new_report_section("MaxiCode Codewords", SECTION_CODEWORDS);
    // The primary message and both secondary channels each compare the corrected codewords with
    // the raw ones read from the symbol.
    section->AddChildElement(codewordRow("High Priority Message", d.primaryCodewords, d.rawPrimary, MAXI_PRIMARY));
    section->AddChildElement(codewordRow("Low Priority Channel 1 Message", d.secondaryEven, d.rawEven, MAXI_HALF));
    section->AddChildElement(codewordRow("Low Priority Channel 2 Message", d.secondaryOdd, d.rawOdd, MAXI_HALF));
    char note[64];
    std::snprintf(note, sizeof note, "%c=Fixed by Error Correction", printer_err_char);
    section->AddNote(note);
    return section;
}

ElementReportSection *modulationSection(const MaxiDecoder &d)
{
    auto *section = new_report_section("Modulation Values", SECTION_MODULATION_VALUES);
    for (int r = 0; r < MAXI_ROWS; ++r) {
        char cells[MAXI_COLUMNS][4];
        // Each row gives up to MAXI_COLUMNS cells, the count being 30 or 29 by row, with the
        // centre module scaled by 100.
        const int count = maxiModulationCells(d, r, 100, cells);
        auto *row = new ElementDataRow;
        for (int c = 0; c < count; ++c)
            row->AddValue(cells[c]);
        section->AddChildElement(row);
    }
    return section;
}

}  // namespace

ElementSymbolData *MaxiDecoder::XMLreport()
{
    // The message is formatted into the shared display_string buffer, and a negative message
    // length is taken as 0.
    xmlFormatOutputData(messageText, std::max(0, messageLength), display_string, DISPLAY_STRING_SIZE);
    auto *entry = ElementSymbolData::OfText(symbolID, "MaxiCode", display_string);
    entry->AddChildElement(gradingSection(*this));
    // The picture section is added only when Image returns one.
    if (ElementReportSection *picture = Image())
        entry->AddChildElement(picture);
    // Sections follow in a fixed order: grading, picture, quality, general, ASCII, codewords,
    // modulation.
    entry->AddChildElement(qualitySection(*this));
    entry->AddChildElement(generalSection(*this));
    entry->AddChildElement(asciiSection(*this));
    entry->AddChildElement(codewordSection(*this));
    entry->AddChildElement(modulationSection(*this));
    return entry;
}
