#include "engine/xmlreport/QrXmlReport.h"

// pending: the QR Code or Micro QR XML entry.
BWXmlReport::ElementSymbolData *CreateQrSymbolData()
{
    return nullptr;
}
