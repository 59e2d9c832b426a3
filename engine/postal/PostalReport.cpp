/*
 * Builds the postal part of the verification report from postNetResults in two forms: plain text
 * lines for the printed report and a tree of XML report elements for the symbol entry. Both forms
 * take their rows from qualityRows, so they list the same numbered quality parameters with the
 * same formatted values. Lengths arrive in mils and switch to metric units when the system set-up
 * asks for it. Each XML element is created with new and attached to its parent, and the finished
 * entry goes back to the caller.
 */
#include "engine/postal/PostalReport.h"

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Settings.h"
#include "engine/postal/PostalVerify.h"
#include "engine/report/GuiResults.h"
#include "engine/report/OutputSink.h"
#include "engine/report/PrintableData.h"
#include "engine/report/ReportText.h"
#include "engine/xmlreport/PictureSections.h"
#include "engine/xmlreport/ReportElements.h"
#include "engine/xmlreport/ReportStrings.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace BWXmlReport;

namespace {

using postal::PostNetAcceptanceValue;

// Formats into a 64-character buffer, so longer text is cut short; pattern must take exactly one
// double.
std::string format(const char *pattern, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

bool metric()
{
    return currentSystemSetup->MetricSystem() != 0;
}

// A bar or space length in the table: mils, or micrometres.
std::string tableLength(float mils)
{
    // Mils become micrometres at 25.4 per mil: 15 mils print as "381 um", or as "15.0 Mils" when
    // metric is off.
    return metric() ? format("%.0f um", mils * 25.4) : format("%.1f Mils", mils);
}

// A length in the element dimensions: mils, or micrometres, without unit.
std::string dimension(float mils)
{
    return metric() ? format("%.0f", mils * 25.4) : format("%.1f", mils);
}

// The grade is written as acceptance text. An empty value leaves the row with no value at all,
// which is how a decode in the normal direction shows.
void addRow(ElementParameterTable *table, const char *number, const char *name, PostNetAcceptanceValue grade,
            const std::string &value)
{
    auto *row = new ElementParameter;
    row->SetNumber(number);
    row->SetName(name);
    row->SetGrade(postal::ConvertAccpetanceToString(grade).c_str());
    if (!value.empty())
        row->SetValue(value.c_str());
    table->AddChildElement(row);
}

void addValueName(ElementBase *parent, const std::string &value, const char *name)
{
    auto *p = new ElementParameter;
    p->SetValue(value.c_str());
    p->SetName(name);
    parent->AddChildElement(p);
}

void addNameData(ElementBase *parent, const char *name, const std::string &data)
{
    auto *p = new ElementParameter;
    p->SetName(name);
    p->SetData(data.c_str());
    parent->AddChildElement(p);
}

// Any type outside SHORTBAR to DESCENDER gives an empty name.
const char *barTypeName(postal::PostNetBarType type)
{
    static const char *const names[] = {"Shortbar", "Longbar", "Tracker", "Full", "Ascender", "Descender"};
    return type >= postal::SHORTBAR && type <= postal::DESCENDER ? names[type] : "";
}

// Direction 2 is mirrored and 1 is upside down; every other value counts as normal.
const char *directionName(int32_t direction)
{
    return direction == 2 ? "Mirrored" : direction == 1 ? "Upside Down" : "Normal";
}

// Two-state codes are PostNet; otherwise subtype 0 picks Intelligent Mail and every other subtype
// KIX-Code.
const char *symbologyName(const postal::PostNetBarCode &code)
{
    return code.type == postal::TWO_STATE ? "PostNet" : code.subtype == 0 ? "Intelligent Mail Barcode" : "KIX-Code";
}

// One row of the USPS-B-3200 quality parameters: its number, name,
// acceptance and value ("" for an upright decode).
struct QualityRow {
    const char *number, *name;
    PostNetAcceptanceValue grade;
    std::string value;
};

// The rows of the quality table; the two lengths only for Intelligent Mail.
std::vector<QualityRow> qualityRows(const postal::PostNetBarCode &code, const postal::PostNetGrades &g)
{
    // The decode row's value only names an unusual reading direction; the normal direction leaves
    // it empty.
    const std::string decoded = g.direction == 2 ? "Mirrored" : g.direction == 1 ? "Upside Down" : "";
    // Reflectances are fractions scaled to whole percents, with %% giving a literal percent sign:
    // 0.62 prints as "62%".
    std::vector<QualityRow> rows{
        {"1", "Decode", g.decodeAcceptance, decoded},
        {"2", "Pitch", g.pitchAcceptance, tableLength(g.pitch)},
        {"3", "Space Size", g.spaceAcceptance, tableLength(g.space)},
        {"4", "Bar Height", g.barHeightAcceptance, tableLength(g.barHeight)},
        {"5", "Bar Width", g.barWidthAcceptance, tableLength(g.barWidth)},
        {"6", "Skew", g.skewAcceptance, format("%.1f Degrees", g.skew)},
        {"7", "Bar Rotation", g.barRotationAcceptance, format("%.1f Degrees", g.barRotation)},
        {"8", "Total Tilt", g.totalTiltAcceptance, format("%.1f Degrees", g.totalTilt)},
        {"9", "Clear Zone Reflectance", g.clearZoneAcceptance, format("%.0f%%", g.clearZoneReflectance * 100.0)},
        {"10", "Print Reflectance Difference", g.printReflectanceDifferenceAcceptance,
         format("%.0f%%", g.printReflectanceDifference * 100.0)},
        {"11", "Bar Continuity", g.barContinuityAcceptance, tableLength(g.barContinuity)},
    };
    // Here metric lengths are millimetres at 0.0254 per mil: 2000 mils print as "51 mm" (50.8
    // rounded), while the other rows use micrometres.
    if (code.type == postal::FOUR_STATE && code.subtype == 0) {
        const auto length = [](float mils) {
            return metric() ? format("%.0f mm", mils * 0.0254) : format("%.1f Mils", mils);
        };
        rows.push_back({"12", "Inside Length", g.insideLengthAcceptance, length(g.insideLength)});
        rows.push_back({"13", "Outside Length", g.outsideLengthAcceptance, length(g.outsideLength)});
    }
    return rows;
}

}  // namespace

// The postal body of the printed report: the symbology, the data, the
// USPS-B-3200 overall acceptance and the quality parameters, as the XML
// entry gives them.
void print_pn_report()
{
    // The symbology name is set in the GUI results even when there is nothing to print.
    std::snprintf(guiResults.primary.symbology, sizeof guiResults.primary.symbology, "%s", "Postnet");
    const postal::PostNetResults *results = postal::postNetResults.get();
    if (results == nullptr || !results->barCode)
        return;
    const postal::PostNetBarCode &code = *results->barCode;
    const postal::PostNetGrades &g = results->grades;
    char line[160];
    print_buffer(" ");
    std::snprintf(line, sizeof line, "Symbology: %s", symbologyName(code));
    print_buffer(line);
    print_buffer(" ");
    print_buffer("Data:");
    wrap_print(results->decodedText.data(), static_cast<int>(results->decodedText.size()));
    print_buffer(" ");
    print_buffer(" ");
    std::snprintf(line, sizeof line, "USPS-B-3200 Acceptance: %s",
                  postal::ConvertAccpetanceToString(g.overallAcceptance).c_str());
    print_buffer(line);
    print_buffer(" ");
    print_buffer("USPS-B-3200 Quality Parameters:");
    // Each line pads the numbered name to 32 columns and the value to 14 before the acceptance
    // text, all within a 160-character buffer that cuts off anything longer.
    for (const QualityRow &row : qualityRows(code, g)) {
        const std::string label = std::string(row.number) + "." + row.name;
        std::snprintf(line, sizeof line, "%-32s%-14s%s", label.c_str(), row.value.c_str(),
                      postal::ConvertAccpetanceToString(row.grade).c_str());
        print_buffer(line);
    }
    print_buffer(" ");
}

// Returns null when there are no results or no bar code; otherwise every section below is attached
// to one new ElementSymbolData.
ElementSymbolData *PostNetXMLReport()
{
    const postal::PostNetResults *results = postal::postNetResults.get();
    if (results == nullptr || !results->barCode)
        return nullptr;
    const postal::PostNetBarCode &code = *results->barCode;
    const postal::PostNetGrades &g = results->grades;
    const bool twoState = code.type == postal::TWO_STATE;
    const bool mail = !twoState && code.subtype == 0;

    const char *name = symbologyName(code);
    // The symbology name passes through xmlFormatOutputData into an 8192-byte buffer before it
    // names the entry.
    std::vector<char> formatted(8192);
    xmlFormatOutputData(name, static_cast<int>(std::strlen(name)), formatted.data(), 8192);
    char symbolId[16];
    std::snprintf(symbolId, sizeof symbolId, "%u", 0u);
    const std::string &text = results->decodedText;
    const int length = static_cast<int>(text.size());
    // The decoded text goes in twice, once as bytes and once as characters, both with its length
    // in bytes.
    auto *entry = new ElementSymbolData(symbolId, formatted.data(), reinterpret_cast<const unsigned char *>(text.data()),
                                        length, text.data(), length);

    auto *grades = new ElementReportSection("Verification Grades", "GradingInfo", "1");
    auto *info = new ElementGradeInfo("USPS-B-3200", "false");
    info->SetGrade(postal::ConvertAccpetanceToString(g.overallAcceptance).c_str());
    // Mirror mode and a focus override each add a note under the overall grade.
    if (currentSystemSetup->MirrorMode() == 1)
        info->AddNote(report_phrase(290, "Image evaluated in mirror mode"));
    if (focusOverrideUsed != 0)
        info->AddNote(report_phrase(304, "Focus check was overridden"));
    grades->AddChildElement(info);
    entry->AddChildElement(grades);

    // The picture section is optional: a null from Image() leaves it out.
    if (ElementReportSection *picture = Image())
        entry->AddChildElement(picture);

    auto *quality = new ElementReportSection("USPS-B-3200 Quality Parameters", "Table", "2");
    auto *table = new ElementParameterTable(0);
    for (const QualityRow &row : qualityRows(code, g))
        addRow(table, row.number, row.name, row.grade, row.value);
    quality->AddChildElement(table);
    entry->AddChildElement(quality);

    auto *dimensions = new ElementReportSection("Element Dimension", "DataSet", "24");
    auto *dataSet = new ElementDataSet;
    auto *data = new ElementDataSetData;
    auto *titles = new ElementDataTitles;
    // These five titles name the columns by code. Each bar fills type, height, width and rotation,
    // and each space fills width and pitch, under the same codes.
    const char *const titleNames[][2] = {
        {"PNT", "type"}, {"PNH", "height"}, {"PNW", "width"}, {"PNR", "rotation"}, {"PNP", "pitch"}};
    for (const auto &t : titleNames)
        titles->AddChildElement(new ElementParameterTitle(t[0], t[1]));
    data->AddChildElement(titles);
    // Bars and spaces interleave: after bar i comes the space between it and bar i + 1, read from
    // bar i's grading. The loop stops after the last bar, so 65 bars give 65 bar groups and 64
    // space groups, labelled "Bar    1" to "Bar   65" and "Space  1" to "Space 64".
    for (size_t i = 0; i < code.bars.size(); ++i) {
        const postal::PostNetBar &bar = *code.bars[i];
        const postal::PostNetBarGrading &b = bar.grading;
        char label[32];
        std::snprintf(label, sizeof label, "Bar   %2d", int(i + 1));
        auto *group = new ElementDataGroup(label);
        auto *datum = new ElementDatum("", 2);
        addValueName(datum, barTypeName(bar.type), "PNT");
        addValueName(datum, dimension(b.height), "PNH");
        addValueName(datum, dimension(b.width), "PNW");
        addValueName(datum, format("%.1f", b.rotation), "PNR");
        group->AddChildElement(datum);
        data->AddChildElement(group);
        if (i + 1 == code.bars.size())
            break;
        std::snprintf(label, sizeof label, "Space %2d", int(i + 1));
        group = new ElementDataGroup(label);
        datum = new ElementDatum("", 2);
        addValueName(datum, dimension(b.space), "PNW");
        addValueName(datum, dimension(b.pitch), "PNP");
        group->AddChildElement(datum);
        data->AddChildElement(group);
    }
    dataSet->AddChildElement(data);
    dimensions->AddChildElement(dataSet);
    entry->AddChildElement(dimensions);

    auto *general = new ElementReportSection("General Characteristics", "Table", "6");
    auto *characteristics = new ElementParameterTable(0);
    char count[16];
    // Barcode Type uses its own wording: four-state subtype 0 reads as Four State PostNet, and
    // other four-state codes read as KIX-Code.
    std::snprintf(count, sizeof count, "%i", static_cast<int>(code.bars.size()));
    addNameData(characteristics, "Number of bars", count);
    addNameData(characteristics, "Barcode Type",
                twoState ? "Two State PostNet" : mail ? "Four State PostNet" : "KIX-Code");
    addNameData(characteristics, "Direction", directionName(g.direction));
    general->AddChildElement(characteristics);
    entry->AddChildElement(general);
    return entry;
}
