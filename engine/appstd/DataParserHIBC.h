#pragma once

// The HIBC data parser: the '+' flag, the primary structure (labeler code,
// product or catalogue number, unit of measure), the secondary structure
// (quantity, expiry date, lot or serial number, supplemental Data
// Identifiers), the '/' delimiter, the link character and the modulo-43
// check character.

#include "engine/appstd/DataParserBase.h"

class DataParserHIBC : public DataParserBase {
public:
    bool InitParser(const unsigned char *data, int length, int code, const IdentifierTable &identifiers,
                    const unsigned char *flags, char **phraseTable);
    void RunParserHIBC();

    // The modulo-43 check character of the first length characters of
    // text: the sum of their values in the HIBC set, a character outside
    // it counting -1.
    static char CalculateCheckCharacter(const std::string &text, size_t length);

private:
    void GetHeader();
    void GetData();
    void GetPrimary();
    void GetSecondary();
    void GetSepChar();
    void GetLinkChar();
    void GetCheckChar();
    void GetDataFlag();
    void GetDateFormatFlag();
    void GetExpDate();
    void GetLotOrSerial(const char *title);
    void GetSupplementalDI();
    void GetSupplementalData();
    // Reads the characters up to position end into the field buffer.
    void ReadTo(int end);
    // Where a lot, serial or supplemental field ends: at the next '/' when
    // more data follows it, else before the link and check characters.
    int FieldEnd(bool *more) const;
    void AfterLastField();

    char primary = 0;
    char secondaryPresent = 0;
    char supplemental = 0;
    char secondaryOnly = 0;
    int primaryStep = 0;
    int secondaryStep = 0;
    int primaryEnd = 0;
    int quantityLength = 0;
    int dateFormat = 0;
    char checkRead = 0;
};
