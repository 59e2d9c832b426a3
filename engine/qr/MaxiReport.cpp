#include "engine/qr/MaxiReport.h"

// pending: the MaxiCode report body.
void print_maxi_report() {}

// pending: the MaxiCode serial record.
void send_maxi_results() {}

// pending: the MaxiCode XML entry (grades, quality parameters, general
// characteristics, ASCII values, codewords, modulation values).
BWXmlReport::ElementSymbolData *MaxiDecoder::XMLreport()
{
    return nullptr;
}
