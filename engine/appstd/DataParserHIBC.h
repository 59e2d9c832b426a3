#pragma once

// The HIBC data parser.

#include "engine/appstd/DataParserBase.h"

class DataParserHIBC : public DataParserBase {
public:
    bool InitParser(const unsigned char *data, int length, int code, const IdentifierTable &identifiers,
                    const unsigned char *flags, char **phraseTable);
    void RunParserHIBC();
};
