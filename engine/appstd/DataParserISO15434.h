#pragma once

// The ISO/IEC 15434 envelope parser.

#include "engine/appstd/DataParserBase.h"

class DataParserISO15434 : public DataParserBase {
public:
    bool InitParser(const unsigned char *data, int length, int code, const IdentifierTable &identifiers,
                    const unsigned char *flags, char **phraseTable);
    void RunParserISO15434(int mode);
};
