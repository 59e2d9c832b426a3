#pragma once

// The GS1 element-string parser: where an FNC1 may stand and which byte
// stands for it in each symbology, the symbologies that carry GS1 data
// without a leading FNC1, separators, the EAN/UPC add-on and the second
// component of a composite symbol.

#include "engine/appstd/DataParserBase.h"

class DataParserGS1 : public DataParserBase {
public:
    // Prepares a check of data (length bytes) for symbology code; checkUCC
    // is the GS1 data-format setting (2 and 4 required, 3 automatic).
    // False when automatic mode found no GS1 data: nothing is to be parsed.
    bool InitParser(const unsigned char *data, int length, int code, int code2, const IdentifierTable &identifiers,
                    int addOnFlag, const unsigned char *data2, int length2, const unsigned char *flags,
                    const unsigned char *flags2, char **phraseTable, int checkUCC);
    void RunParserGS1();

private:
    void GetSepChar();
    void GetSupplData();
    void SetSecondarySymbologyParams();
    void RunLoop();
    void WarnUnflaggedSeparators();

    char isGs1Symbology = 0;
};
