#pragma once

// Application-standard, GS1 and coupon parts of a symbol's XML entry.

namespace BWXmlReport {
class ElementSymbolData;
class ElementParameterTable;
}

// Appends the application-standard section to the entry when a standard was
// applied to the data.
void CreateApplicationStandardReport(BWXmlReport::ElementSymbolData *entry);
// New text (new[]) with the GS1 acceptance result, or null when no GS1
// acceptance applies.
char *GS1Results(const char *data, const char *secondData, int symbology);
// The coupon table, or null when the symbol is not a coupon.
BWXmlReport::ElementParameterTable *CouponXmlReport();
// Appends the "Encodation Analysis" section to the entry when the decoder
// recorded its codewords.
void EncodationAnalysisTable(BWXmlReport::ElementSymbolData *entry);
