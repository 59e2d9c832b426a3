#pragma once

// Application-standard, GS1 and coupon parts of a symbol's XML entry.

namespace BWXmlReport {
class ElementSymbolData;
class ElementParameterTable;
class ElementReportSection;
}

// Appends the application-standard section to the entry when a standard was
// applied to the data.
void CreateApplicationStandardReport(BWXmlReport::ElementSymbolData *entry);
// New text (new[]) with the GS1 acceptance result, or null when no GS1
// acceptance applies.
char *GS1Results(const char *data, const char *secondData, int symbology);
// The GS1 element-string check of data as a "Data Format Check" section
// (new), under the conditions of GS1Results; null when no GS1 check applies.
// The second data is not checked.
BWXmlReport::ElementReportSection *GS1ReportSection(const char *data, const char *secondData, int symbology);
// The application-check lines of the current symbol as an "Application
// Specification" section (new); null under the GS1 check modes (2 to 4),
// whose checks run all the same, and when nothing was checked.
BWXmlReport::ElementReportSection *ApplicationSpecificationReport();
// The coupon table, or null when the symbol is not a coupon.
BWXmlReport::ElementParameterTable *CouponXmlReport();
// Appends the "Encodation Analysis" section to the entry when the decoder
// recorded its codewords.
void EncodationAnalysisTable(BWXmlReport::ElementSymbolData *entry);
