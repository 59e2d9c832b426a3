#include "engine/xmlreport/AztecXmlReport.h"

// pending: the Aztec XML entry.
BWXmlReport::ElementSymbolData *CreateAztecSymbolData()
{
    return nullptr;
}
