#pragma once

// The standard that owns the three data-format parsers, runs the GS1 and
// ISO/IEC 15434 parsers on a message and answers the checker's getters from
// the parsers that apply; the MIL-STD-130 and HIBC standards derive from it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/appstd/DataParserBase.h"

struct Settings;
class DataParserGS1;
class DataParserISO15434;
class DataParserHIBC;

// The message of one check: the primary symbol's and, for a composite, its
// second component's data, lengths and FNC1 flags.
struct AppStdMessage {
    int code = 0;
    int code2 = 0;
    int length = 0;
    int length2 = 0;
    const unsigned char *data = nullptr;
    const unsigned char *data2 = nullptr;
    const unsigned char *flags = nullptr;
    const unsigned char *flags2 = nullptr;
};

// The GS1 condition: the GS1 data-format setting asks for a GS1 check.
bool gs1_check_on(const Settings *setup);
// Where no parser answers, the cursor getters write nothing but end their
// cursors (j may be null), so a report loop over them always stops.
void end_cursors(int *i, int *j);

class AppStandardBase {
public:
    AppStandardBase();
    ~AppStandardBase();
    AppStandardBase(const AppStandardBase &) = delete;
    AppStandardBase &operator=(const AppStandardBase &) = delete;

    void RunFormatParser(Settings *setup, const AppStdMessage &msg, const IdentifierTable &identifiers,
                         char **phrases);

    void GetReportString(int *i, int *j, const char *format, char *out, size_t size = APPSTD_TEXT_SIZE);
    void GetFieldTitleString(int *i, int *j, char *out, size_t size = APPSTD_TEXT_SIZE);
    void GetFieldDataString(int *i, int *j, char *out, size_t size = APPSTD_TEXT_SIZE);
    void GetFieldPassFailString(int *i, int *j, char *out, size_t size = APPSTD_TEXT_SIZE);
    void GetWarningString(int *i, char *out, size_t size = APPSTD_TEXT_SIZE);
    void GetErrorString(int *i, char *out, size_t size = APPSTD_TEXT_SIZE);
    void CreateHeaderString(const char *format, char *out, size_t size = APPSTD_TEXT_SIZE);
    void CreateHeaderString(int part, char *out, size_t size = APPSTD_TEXT_SIZE);
    void CouponInterpretation(unsigned char *out, size_t size);
    void GetBatchLotData(char *out, size_t size);
    uint64_t AppStdFailed();
    int IsFormatCheckAutoValid();
    int IsCoupon8110();

protected:
    // The parsers the getters ask, in order; the last one's text stands.
    int AskedParsers(DataParserBase *asked[3]);
    // The one parser that answers the flags, or null.
    DataParserBase *FirstParser();
    // Asks every parser in turn; with none, ends the cursors i (when given)
    // and j.
    template <typename Call>
    void AskAll(int *i, int *j, Call call);

    Settings *setup = nullptr;
    int symbologyCode = 0;
    const unsigned char *message = nullptr;
    std::unique_ptr<DataParserGS1> gs1Parser;
    std::unique_ptr<DataParserISO15434> isoParser;
    std::unique_ptr<DataParserHIBC> hibcParser;
    int hibcForm = 0;
    float hibcValues[3] = {0, 0, 0};
};

// The MIL-STD-130 unique item identifier standard: the message is parsed
// as an ISO/IEC 15434 envelope, then its identifiers must form a unique item
// identifier (UII) of a known construct.
class AppMilStandard : public AppStandardBase {
public:
    void InitMilStandard();
    void RunFormatParser(Settings *setup, const AppStdMessage &msg, const IdentifierTable &identifiers,
                         char **phrases);
    // Copy the UII (at most 99 characters) or the label of its construct
    // into out (room for 100 and 150 bytes); with none, out stays as it was.
    void GetUIIString(char *out);
    void GetUIILabel(char *out);

private:
    void ValidateIdentifiers();
    void CreateUIILabel();
    void ConstructUII();

    char enterprise = 0;
    char part = 0;
    char serial = 0;
    char has18S = 0;
    char has25S = 0;
    char has22S = 0;
    char has30P = 0;
    char has1T = 0;
    char has1P = 0;
    char hasPNO = 0;
    char hasSER = 0;
    char labelMade = 0;
    int uiiLength = 0;
    std::string label;
    char uii[100] = {};
};

// The HIBC standard: plain HIBC data, an ISO/IEC 15434 envelope or GS1 data.
class AppHIBCStandard : public AppStandardBase {
public:
    void InitHIBCStandard(const AppStdMessage &msg, float f1, float f2, float f3);
    void CheckHIBCStandard(Settings *setup, const AppStdMessage &msg, const IdentifierTable &identifiers,
                           char **phrases);
    bool IsGS1HIBC() const { return hibcForm == 2; }
};
