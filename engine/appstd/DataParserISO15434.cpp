#include "engine/appstd/DataParserISO15434.h"

// pending: the ISO/IEC 15434 envelope checks (formats 05, 06, 12, DD, 01 and
// their identifiers); until then no message is parsed and its data counts as
// not checked.
bool DataParserISO15434::InitParser(const unsigned char *, int, int, const IdentifierTable &, const unsigned char *,
                                    char **)
{
    ClearResult();
    return false;
}

// pending: the ISO/IEC 15434 envelope checks.
void DataParserISO15434::RunParserISO15434(int) {}
