// The HTML pages of the report model, built from its parsed report.

#include "app/results/VerificationDetails.h"

// pending: report pages (summary page): fills summaryPage and summaryReportPage.
bool VerificationDetails::initSummary()
{
    return false;
}

// pending: report pages (general characteristics page): fills generalPage.
bool VerificationDetails::initGeneralCharacteristics()
{
    return false;
}

// pending: report pages (quality parameters page): appends the section's table to
// qualityPage and fills the symbol's parameter grades.
bool VerificationDetails::initQualityParams(const char *)
{
    return false;
}

// pending: report pages (individual scan results table).
QString VerificationDetails::parseIndividualScanResults(int, int)
{
    return QString();
}

// pending: report pages (tabular data tables: codewords, element widths, rows).
QString VerificationDetails::parseTabularDataSection(const char *)
{
    return QString();
}

// pending: report pages (clock-track information table).
QString VerificationDetails::parseClockTrackInfoSection()
{
    return QString();
}

// pending: report pages (data details, data format check, codeword yield and
// encodation analysis pages).
bool VerificationDetails::initDataDetails()
{
    return false;
}
