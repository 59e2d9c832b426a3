#include "engine/postal/PostalReport.h"

#include "engine/report/GuiResults.h"

#include <cstdio>

// pending: the rest of the postal report body (postal grading and reports).
void print_pn_report()
{
    std::snprintf(guiResults.primary.symbology, sizeof guiResults.primary.symbology, "%s", "Postnet");
}

// pending: the postal XML entry (grades, quality parameters, element
// dimensions, general characteristics).
BWXmlReport::ElementSymbolData *PostNetXMLReport()
{
    return nullptr;
}
