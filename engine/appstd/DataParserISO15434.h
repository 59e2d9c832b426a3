#pragma once

// The ISO/IEC 15434 envelope parser: the "[)>" header, formats 05 (GS1
// Application Identifiers), 06 (Data Identifiers), 12 and DD (Text Element
// Identifiers) and 01 (transportation), their separators and the EOT
// trailer, with the content checks of every Data and Text Element
// Identifier and the marks the MIL-STD-130 standard builds its unique item
// identifier from.

#include "engine/appstd/DataParserBase.h"

// Format kinds of an envelope's format; the same values are the table kinds
// looked up inside it.
enum {
    ISO_FORMAT_NONE = 0,
    ISO_FORMAT_GS1 = 1,
    ISO_FORMAT_DI = 2,
    ISO_FORMAT_TEI = 3,
    ISO_FORMAT_TRANSPORT = 4,
};

// Kinds of unique item identifier construct met in a message.
enum {
    UII_NONE = 0,
    UII_CONSTRUCT_1 = 1,
    UII_CONSTRUCT_2 = 2,
    UII_IUID_EQUIVALENT = 3,
    UII_COMPLETE = 4,
    UII_CURRENT_PART = 5,
};

class DataParserISO15434 : public DataParserBase {
public:
    bool InitParser(const unsigned char *data, int length, int code, const IdentifierTable &identifiers,
                    const unsigned char *flags, char **phraseTable);
    void RunParserISO15434(int mode);

    // What the MIL-STD-130 standard reads and adds after a parse.
    int FormatKind() const { return formatKind; }
    int UiiConstructKind() const { return uiiConstructKind; }
    void SetUiiConstructKind(int kind) { uiiConstructKind = kind; }
    std::vector<std::unique_ptr<SingleIdentifier>> &Identifiers() { return results; }
    void AddErrors(uint64_t bits) { errorMask |= bits; }
    void AddWarnings(uint64_t bits) { warningMask |= bits; }
    const char *AgencyCode() const { return agencyCode; }

    // True for the issuing agency codes a unique item identifier may begin
    // with: a digit or 'D' first, or LB, UN, LH, LD, RH.
    static bool CheckAgencyCode(const char code[3]);

private:
    // States of the envelope walk.
    enum {
        ISO_HEADER = 1,
        ISO_NEW_ID = 2,
        ISO_FIELD_DATA = 3,
        ISO_SEPARATOR = 4,
        ISO_FORMAT_OR_EOT = 5,
        ISO_TERM_CHAR = 6,
        ISO_SEP_CHAR = 7,
        ISO_SEP_CHAR_ENVELOPE = 8,
        ISO_ENVELOPE = 9,
        ISO_VERSION = 10,
        ISO_ERROR = PARSE_ERROR,
        ISO_END = PARSE_END,
    };

    void ResetSeparators();
    void GetHeader();
    void GetTermChar();
    void GetFormatOrEOT();
    void GetSepChar(int from);
    void GetVersion();
    void GetNewID();
    void GetFieldData();
    void GetSeparator();
    void GetEnvelope();
    void MissingTrailer();
    int GetTEI();
    void ValidateTEI();
    // The field data up to the next separator, format trailer or EOT, of a
    // Data Identifier, a format 01 field or a Text Element Identifier.
    void GetDiFieldData();
    void GetTEIfieldData();
    void ValidateAIfieldData();
    void ValidateFormat01Data();
    // The Data and Text Element Identifier content checks: the field read
    // checked, marked for the unique item identifier and closed; the checks
    // are one for both kinds of identifier (tei selects the rules).
    void ValidateDIfieldData();
    void ValidateTEIfieldData();
    void ValidateIdentifierData(bool tei);
    void CheckDI();
    void CheckTEI();
    void CheckIdentifierData(bool tei);
    uint64_t CheckCage(const std::string &text);
    uint64_t CheckAgency(const std::string &text);
    uint64_t ScanTail(const std::string &text, size_t from, bool endAtError, size_t *scanned);

    unsigned char formatTrailer = 0x1E;
    unsigned char fileSeparator = 0x1C;
    unsigned char dataSeparator = 0x1D;
    unsigned char unitSeparator = 0x1F;
    int formatKind = ISO_FORMAT_NONE;
    int uiiConstructKind = UII_NONE;
    char envelopeRead = 0;
    char agencyCode[3] = {};
    char ncage = 0;
    int versionLength = 0;
    int versionValue = 0;
    int format01Index = 0;
    unsigned char mode = 0;
};
