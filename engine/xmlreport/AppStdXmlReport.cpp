#include "engine/xmlreport/AppStdXmlReport.h"

// pending: the application-standard XML section (GS1, HIBC, ISO/IEC 15434,
// MIL-STD-130 results); until then nothing is appended.
void CreateApplicationStandardReport(BWXmlReport::ElementSymbolData *) {}

// pending: the GS1 acceptance result of the application-standard XML
// section; until then no GS1 acceptance applies.
char *GS1Results(const char *, const char *, int)
{
    return nullptr;
}

// pending: the coupon XML table ("coupons.dat" value codes); until then no
// symbol is a coupon.
BWXmlReport::ElementParameterTable *CouponXmlReport()
{
    return nullptr;
}
