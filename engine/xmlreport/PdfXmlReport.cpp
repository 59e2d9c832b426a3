#include "engine/xmlreport/PdfXmlReport.h"

// pending: the PDF417 XML entry (matrix information, codewords, grades).
BWXmlReport::ElementSymbolData *CreatePdfReport(Quilmark *, bool)
{
    return nullptr;
}
