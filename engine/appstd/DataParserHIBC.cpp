#include "engine/appstd/DataParserHIBC.h"

// pending: the HIBC primary and secondary data checks; until then no message
// is parsed and its data counts as not checked.
bool DataParserHIBC::InitParser(const unsigned char *, int, int, const IdentifierTable &, const unsigned char *,
                                char **)
{
    ClearResult();
    return false;
}

// pending: the HIBC primary and secondary data checks.
void DataParserHIBC::RunParserHIBC() {}
