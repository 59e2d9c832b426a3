#include "engine/postal/PostalReport.h"

// pending: the postal report body.
void print_pn_report() {}

// pending: the postal XML entry (grades, quality parameters, element
// dimensions, general characteristics).
BWXmlReport::ElementSymbolData *PostNetXMLReport()
{
    return nullptr;
}
