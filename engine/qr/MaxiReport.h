#pragma once

// The MaxiCode report routines: printed body, serial record, XML entry.

namespace BWXmlReport {
class ElementSymbolData;
}

void print_maxi_report();
void send_maxi_results();

// The MaxiCode decoder object as the XML report reaches it.
class MaxiDecoder {
public:
    // The MaxiCode symbol entry of the XML report, or null.
    BWXmlReport::ElementSymbolData *XMLreport();
};
// The decoder of the current verification; null when none was made.
extern MaxiDecoder *maxiDecoder;
