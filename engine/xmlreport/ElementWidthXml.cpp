/*
 * Builds the element-width sections of a linear symbol's XML report from the current accumulator.
 * ElementWidths pulls text lines twice from one per-symbology line function, once for sizes and
 * once for deviations, and cuts each line into numeric tokens with LineStream. It pairs each size
 * token with the next deviation token, if any, and groups them under each labelled character line.
 * ElementSummaryReport puts min/average/max width statistics per element class ahead of that data.
 * element_report_xml instead lists the raw widths of scan 0 for a symbol found but not decoded;
 * both width paths run setup_element_info before reading element data.
 */
#include "engine/xmlreport/ElementWidthXml.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/Settings.h"
#include "QuilmarkCore/Verify1D.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/Code128.h"
#include "engine/linear/LinearReportServices.h"
#include "engine/report/ElementWidthReport.h"
#include "engine/report/LinearReport.h"
#include "engine/report/ReportText.h"
#include "engine/xmlreport/ReportElements.h"
#include "engine/xmlreport/ReportSectionKinds.h"
#include "engine/xmlreport/ReportStrings.h"

using namespace BWXmlReport;

namespace {

constexpr int kValueDatum = 2;
// Only the first two names are used here, as the two width classes of narrow/wide symbologies in
// the summary.
const char *const kColumnNames[] = {"Narrow", "Wide", "Name", "Data", "Check", "Codeword", "Mode", "Result"};

// A character that can belong to a number; a token can only end once one of these has been seen.
bool digit_like(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '.';
}

// Characters that end a token after a digit-like one. '#', '*', 'P' and 'T' are not separators, so
// they stay at the front of the next token: "12*5" yields "12" and then "*5".
bool token_end(char c)
{
    return c == ' ' || c == '#' || c == '*' || c == 'P' || c == 'T';
}

// One stream of element lines (sizes or deviations), cut into tokens.
class LineStream {
public:
    // a and b are passed unchanged to every call of lines; a null lines makes the stream empty
    // from the start.
    LineStream(ElementLineFunction lines, int deviations, int a, int b)
        : lines(lines), deviations(deviations), a(a), b(b)
    {
    }

    // Next token; false once the lines are exhausted. label is set when the
    // token's line began a new character.
    bool next(std::string &token, std::string *label)
    {
        for (;;) {
            if (take(token))
                return true;
            if (!fetch(label))
                return false;
        }
    }

    // Number of the line that gave the latest token: lines are requested from 1 upward and line is
    // advanced after each request.
    int lineNumber() const { return line - 1; }

private:
    bool fetch(std::string *label)
    {
        if (lines == nullptr)
            return false;
        // dev is set to this stream's value before every request because the sizes and deviations
        // streams take turns calling the same line function.
        dev = deviations;
        const char *text = lines(line++, a, b);
        // A null line ends the stream for good: lines is cleared so later fetches return false
        // without calling it again.
        if (text == nullptr) {
            lines = nullptr;
            return false;
        }
        value = text;
        position = 0;
        firstStretch = true;
        // A line with a ':' starts a new character. Its first word, up to a blank or ':', becomes
        // the label and is cut off, leaving the ':' for take to skip. For "  A: 12 3" the label is
        // "A" and value becomes ": 12 3"; a line whose first non-blank is ':' gives an empty
        // label.
        if (value.find(':') != std::string::npos) {
            size_t start = value.find_first_not_of(' ');
            size_t end = start;
            while (end < value.size() && value[end] != ' ' && value[end] != ':')
                ++end;
            if (label != nullptr)
                *label = value.substr(start, end - start);
            value.erase(0, end);
        }
        return true;
    }

    bool take(std::string &token)
    {
        size_t end = position;
        bool seen = false;
        // Scans to the first token end after a digit-like character; on ": 12 3" from position 0
        // this stops at the blank after "12".
        while (end < value.size() && !(seen && token_end(value[end]))) {
            seen = seen || digit_like(value[end]);
            ++end;
        }
        // A stretch with no digit-like character ends the line: the rest is dropped and next
        // fetches another line.
        if (!seen) {
            position = value.size();
            return false;
        }
        // Leading blanks are skipped, and on a line's first token also the ':' left by the label,
        // so ": 12 3" gives "12" and then "3".
        auto separator = [&](char c) { return c == ' ' || (firstStretch && c == ':'); };
        size_t from = position;
        while (from < end && separator(value[from]))
            ++from;
        size_t to = from;
        while (to < end && !separator(value[to]))
            ++to;
        token = value.substr(from, to - from);
        position = end;
        firstStretch = false;
        return true;
    }

    ElementLineFunction lines;
    int deviations;
    int a;
    int b;
    int line = 1;
    std::string value;
    size_t position = 0;
    bool firstStretch = true;
};

// One width class's entry holding the minimum, average and maximum from element_summary_value
// kinds 1 to 3; a value of 0 is shown as "---".
ElementTypeStatistics *inner_type(const char *name, const TradStats &record)
{
    auto *type = new ElementTypeStatistics(name);
    char text[16];
    auto text_of = [&](int kind) {
        const int value = element_summary_value(record, kind);
        if (value == 0)
            std::snprintf(text, sizeof text, "---");
        else
            std::snprintf(text, sizeof text, "%d", value);
        return text;
    };
    type->SetMin(text_of(1));
    type->SetAve(text_of(2));
    type->SetMax(text_of(3));
    return type;
}

// In metric mode the width goes through ConvertToMetric and is divided by 10; otherwise it is
// returned unchanged.
int metric_width(int width)
{
    return currentSystemSetup->MetricSystem() != 0 ? static_cast<int>(ConvertToMetric(width) / 10) : width;
}

}  // namespace

// Null when there is no accumulator profile, or when the symbology is neither a module one (6, 9)
// nor a narrow/wide one (5, 8, and 7 unless its deviations are off). Module symbologies get four
// classes named "1" to "4" and narrow/wide ones two. Each class adds one bar entry from bar_stats
// and one space entry from space_stats.
ElementDataSetStatistics *ElementSummaryReport(Quilmark *check)
{
    const ANSI_Accum *accum = check != nullptr ? check->current_accum : nullptr;
    const ANSI_Profile *p = element_summary_profile(accum);
    if (p == nullptr)
        return nullptr;
    const int code = accum->symbology;
    const bool modules = code == 6 || code == 9;
    const bool narrowWide = code == 5 || code == 8 || (code == 7 && !element_deviations_off(code));
    if (!modules && !narrowWide)
        return nullptr;
    auto *summary = new ElementDataSetStatistics;
    summary->SetTitle(report_phrase(251));
    auto *bars = new ElementTypeStatistics(report_phrase(modules ? 252 : 254));
    auto *spaces = new ElementTypeStatistics(report_phrase(modules ? 253 : 255));
    static const char *const kModuleNames[] = {"1", "2", "3", "4"};
    const int classes = modules ? 4 : 2;
    for (int i = 0; i < classes; ++i) {
        const char *name = modules ? kModuleNames[i] : kColumnNames[i];
        bars->AddChildElement(inner_type(name, p->bar_stats[i]));
        spaces->AddChildElement(inner_type(name, p->space_stats[i]));
    }
    summary->AddChildElement(bars);
    summary->AddChildElement(spaces);
    return summary;
}

// Null when there is neither a summary nor element lines. make_section builds the section on first
// need, so a summary alone or lines alone each yield one. Code 6 with do_tassimo set, or a code
// outside 1 to 9 or with a null line function, gets the summary only.
ElementReportSection *ElementWidths(Quilmark *check, int a, int b)
{
    const ANSI_Accum *accum = check != nullptr ? check->current_accum : nullptr;
    if (accum == nullptr)
        return nullptr;
    setup_element_info(check);
    ElementReportSection *section = nullptr;
    ElementDataSet *dataSet = nullptr;
    auto make_section = [&]() {
        if (section != nullptr)
            return;
        section = new ElementReportSection(report_phrase(46), report_section_type(SECTION_ELEMENT_WIDTHS),
                                           report_section_id(SECTION_ELEMENT_WIDTHS));
        dataSet = new ElementDataSet;
        section->AddChildElement(dataSet);
    };
    if (ElementDataSetStatistics *summary = ElementSummaryReport(check)) {
        make_section();
        dataSet->AddChildElement(summary);
    }
    const int code = accum->symbology;
    const ElementLineFunction lines = code >= 1 && code <= 9 ? element_line_function(code) : nullptr;
    if (lines == nullptr || (code == 6 && do_tassimo))
        return section;
    make_section();
    auto *data = new ElementDataSetData;
    dataSet->AddChildElement(data);
    auto *titles = new ElementDataTitles;
    data->AddChildElement(titles);
    titles->AddChildElement(new ElementParameterTitle("Value", report_phrase(249)));
    titles->AddChildElement(new ElementParameterTitle("Error", report_phrase(250)));

    // Both streams read the same line function, the sizes with deviations value 0 and the
    // deviations with 1. With deviations off the second stream is empty and no Error parameters
    // are made.
    LineStream sizes(lines, 0, a, b);
    LineStream deviations(element_deviations_off(code) ? nullptr : lines, 1, a, b);
    const int characters = static_cast<int>(std::strlen(accum->average_profile.decoded_data));
    ElementDataGroup *group = nullptr;
    ElementDatum *last = nullptr;
    bool bar = true;
    std::string token;
    std::string label;
    for (;;) {
        label.clear();
        if (!sizes.next(token, &label))
            break;
        if (!label.empty()) {
            group = new ElementDataGroup(label.c_str());
            data->AddChildElement(group);
            const int line = sizes.lineNumber();
            if (code == 5 || code == 8)
                bar = true;
            else if (code == 7)
                bar = line == 1 || line % 2 == 0;
        }
        if (group == nullptr)
            continue;
        last = new ElementDatum(token.c_str(), kValueDatum);
        last->AddChildElement(new ElementDatumType(report_phrase(bar ? 282 : 283)));
        std::string deviation;
        // Each size token takes the next deviation token, matched by position in the stream rather
        // than by line.
        if (deviations.next(deviation, nullptr)) {
            auto *error = new ElementParameter;
            error->SetName("Error");
            error->SetValue(deviation.c_str());
            last->AddChildElement(error);
        }
        group->AddChildElement(last);
        const int line = sizes.lineNumber();
        if (code != 7 || line == 1 || line == characters + 2)
            bar = !bar;
    }
    std::string deviation;
    // Deviation tokens left after the sizes run out all go to the last element as extra Error
    // parameters.
    while (last != nullptr && deviations.next(deviation, nullptr)) {
        auto *error = new ElementParameter;
        error->SetName("Error");
        error->SetValue(deviation.c_str());
        last->AddChildElement(error);
    }
    return section;
}

// The title gets " (um)" in metric mode. With n the element span of scan 0's plot, the section
// holds three rows through metric_width: rel(0) labelled with phrase 168, rel(1) to rel(n-1), and
// rel(n) labelled with phrase 200. For n = 3 that is rel(0), then rel(1) and rel(2), then rel(3).
// With n below 1 only a note is added.
ElementReportSection *element_report_xml(Quilmark *check)
{
    char title[192];
    if (currentSystemSetup->MetricSystem() != 0)
        std::snprintf(title, sizeof title, "%s (um)", report_phrase(119));
    else
        std::snprintf(title, sizeof title, "%s", report_phrase(119));
    auto *section = new ElementReportSection(title, report_section_type(SECTION_ELEMENT_REPORT),
                                             report_section_id(SECTION_ELEMENT_REPORT));
    ANSI_Accum *accum = check->current_accum;
    const int elements = linear_undecoded_element_count(accum);
    // With no symbology decoded and more than one undecoded element, the no-decode scan's plot is
    // widened to elements 0 to elements - 1 before setup_element_info and the rows below read it.
    if (accum->symbology == 0 && elements > 1) {
        ANSI_Profile *undecoded = linear_scan_profile(accum, no_decode.scan_index);
        if (undecoded != nullptr && undecoded->plot != nullptr) {
            undecoded->plot->first_element = 0;
            undecoded->plot->last_element = elements - 1;
        }
    }
    setup_element_info(check);
    const ANSI_Profile *first = linear_scan_profile(accum, 0);
    const int n = first != nullptr && first->plot != nullptr ? first->plot->last_element - first->plot->first_element
                                                             : 0;
    if (n < 1) {
        section->AddNote(report_phrase(186));
        return section;
    }
    char text[192];
    auto *left = new ElementDataRow;
    std::snprintf(text, sizeof text, "%s: %d", report_phrase(168), metric_width(rel(0)));
    left->AddValue(text);
    section->AddChildElement(left);
    auto *middle = new ElementDataRow;
    for (int i = 1; i < n; ++i) {
        std::snprintf(text, sizeof text, "%d", metric_width(rel(i)));
        middle->AddValue(text);
    }
    section->AddChildElement(middle);
    auto *right = new ElementDataRow;
    std::snprintf(text, sizeof text, "%s: %d", report_phrase(200), metric_width(rel(n)));
    right->AddValue(text);
    section->AddChildElement(right);
    return section;
}
