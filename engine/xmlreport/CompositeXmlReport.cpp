#include "engine/xmlreport/CompositeXmlReport.h"

// pending: the composite XML entry.
BWXmlReport::ElementSymbolData *CreateCompositeSymbolData(Quilmark *)
{
    return nullptr;
}

// pending: the incomplete composite XML entry.
BWXmlReport::ElementSymbolData *CreateFailedComposite(Quilmark *)
{
    return nullptr;
}
