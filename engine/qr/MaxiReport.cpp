#include "engine/qr/MaxiReport.h"

#include <algorithm>

#include "engine/qr/MaxiErrorCorrection.h"

int maxiReportedGrade(const MaxiDecoder &d)
{
    const int *g = d.grades;
    const int referenceDecode = d.primaryErrors < MAXI_UNCORRECTABLE ? 4 : 0;
    // The report's ring lines grade A only for an unbroken ring and B below
    // rather than at 0.03 etc.
    const double r = d.ringError;
    const int ringLine = r <= 0.0000001 ? 4 : r <= 0.03 ? 3 : r <= 0.06 ? 2 : r <= 0.09 ? 1 : 0;
    const int ringParameter = r < 0.00001 ? 4 : r < 0.03 ? 3 : r < 0.06 ? 2 : r < 0.09 ? 1 : 0;
    return std::min({g[MAXI_OVERALL], g[MAXI_PRINT_GROWTH], referenceDecode, ringLine, ringParameter});
}

// pending: the MaxiCode report body (MaxiCode grading and reports).
void print_maxi_report() {}

// pending: the MaxiCode serial record (MaxiCode grading and reports).
void send_maxi_results() {}

// pending: the MaxiCode XML entry (MaxiCode grading and reports): grades,
// quality parameters, general characteristics, ASCII values, codewords,
// modulation values.
BWXmlReport::ElementSymbolData *MaxiDecoder::XMLreport()
{
    return nullptr;
}
