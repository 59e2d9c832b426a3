#pragma once

// The postal report routines: printed body and XML entry.

namespace BWXmlReport {
class ElementSymbolData;
}

void print_pn_report();
// The postal symbol entry of the XML report, or null.
BWXmlReport::ElementSymbolData *PostNetXMLReport();
