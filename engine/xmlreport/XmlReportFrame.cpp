#include "engine/xmlreport/XmlReportFrame.h"

// pending: the report root, header and user information elements.
void InitializeXmlReport(UserInformation, const char*, const char*, const char*, const char*, const char*) {}

// pending: the symbol data element of the verified symbol.
void GenerateXmlReport(Quilmark*) {}

// pending: writing "report.xml" and freeing the report tree.
void FinalizeXmlReport() {}
