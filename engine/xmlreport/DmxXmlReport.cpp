#include "engine/xmlreport/DmxXmlReport.h"

// pending: the Data Matrix XML entry.
BWXmlReport::ElementSymbolData *CreateDmxSymbolData()
{
    return nullptr;
}
