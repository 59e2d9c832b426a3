#pragma once

// Element width sections of a linear symbol's XML entry: the element sizes
// and deviations character by character with their summary, and the raw
// widths of a symbol found but not decoded.

struct Quilmark;
namespace BWXmlReport {
class ElementReportSection;
class ElementDataSetStatistics;
}

// The element-widths section, or null; a and b go to the element lines.
BWXmlReport::ElementReportSection *ElementWidths(Quilmark *check, int a, int b);
// The element width summary, or null.
BWXmlReport::ElementDataSetStatistics *ElementSummaryReport(Quilmark *check);
// The width list of an undecoded symbol (never null).
BWXmlReport::ElementReportSection *element_report_xml(Quilmark *check);
