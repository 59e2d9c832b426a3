/*
 * Holds the shared state of one XML report and runs its lifecycle: InitializeXmlReport creates the
 * root with its header and optional user information, GenerateXmlReport adds the symbol entry, and
 * FinalizeXmlReport writes the tree through the writer and frees it. xmlReportBase is the single
 * owned root, so the calls must come in that order, and finalizing without an initialized report
 * does nothing. The remaining functions are text helpers for section builders; the
 * ParseStringArray pair shares one static buffer, so each result is overwritten by the next call.
 */
#include "engine/xmlreport/XmlReportFrame.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/Settings.h"
#include "engine/device/EngineFiles.h"
#include "engine/linear/Accumulator.h"
#include "engine/report/ReportText.h"
#include "engine/xmlreport/ReportElements.h"
#include "engine/xmlreport/XmlWriter.h"

using namespace BWXmlReport;

ElementVerificationReport *xmlReportBase = nullptr;
XmlWriter *xmlWriter = nullptr;
// Starts as "0" and holds at most three digits, which is why SetSymbolID clamps to 999.
char symbolID[4] = "0";
unsigned char IsoAimdpm = 0;
unsigned char HIBC_active = 0;
unsigned char HIBC_passes = 0;
unsigned char GS1_active = 0;
unsigned char GS1_passes = 0;
unsigned char ISO15434_passes = 0;
char ParseArray[PARSE_ARRAY_SIZE];

namespace {

// Accumulator symbology numbers checked by getDecodedData.
constexpr int kSymbologyCode39 = 5;
constexpr int kSymbologyCode128 = 6;
constexpr unsigned char kFnc1 = 0x81;

// Pairs a parameter abbreviation with the index of its full name in the phrase table.
struct ParamName {
    const char *abbreviation;
    int phrase;
};

const ParamName kFullParamNames[] = {
    {"UEC", 97},     {"SC", 85},      {"CC", 33},      {"MOD", 72},     {"CMOD", 34},    {"RM", 198},
    {"ANU", 28},     {"GNU", 54},     {"FPD", 52},     {"LLS", 62},     {"BLS", 30},     {"LQZ", 63},
    {"BQZ", 31},     {"TQZ", 89},     {"ULQZ", 230},   {"URQZ", 235},   {"RQZ", 81},     {"RUQZ", 203},
    {"RLQZ", 201},   {"TTR", 91},     {"ULQTTR", 229}, {"URQTTR", 234}, {"LLQTTR", 174}, {"LRQTTR", 178},
    {"RTR", 82},     {"ULQRTR", 227}, {"URQRTR", 232}, {"LLQRTR", 172}, {"LRQRTR", 176}, {"TCT", 88},
    {"ULQTCT", 228}, {"URQTCT", 233}, {"LLQTCT", 173}, {"LRQTCT", 177}, {"RCT", 80},     {"ULQRCT", 226},
    {"URQRCT", 231}, {"LLQRCT", 171}, {"LRQRCT", 175}, {"AG", 26},      {"DDG", 45},     {"MR", 71},
    {"DECODE", 257}, {"ULP", 99},     {"URP", 100},    {"LLP", 64},     {"HCT", 164},    {"VCT", 104},
    {"ALP", 23},     {"VIB", 102},    {"FIB", 158},    {"SEG A", 207},  {"SEG B", 208},  {"Rl/Rd", 79},
    {"MinEC", 69},   {"Def", 44},     {"DCD", 43},     {"DEC", 41},     {"MinQZ", 70},
};

const ParamName kGenParamNames[] = {{"BWG", 279}, {"PCS", 280}, {"MRD", 281}};

// Linear search for an exact, case-sensitive abbreviation match; without a phrase table or a match
// the abbreviation itself comes back, so a null abbreviation returns null.
template <size_t N>
const char *phrase_for(const ParamName (&table)[N], const char *abbreviation)
{
    if (abbreviation == nullptr || inputReportStrings == nullptr)
        return abbreviation;
    for (const ParamName &entry : table)
        if (std::strcmp(entry.abbreviation, abbreviation) == 0)
            return inputReportStrings[entry.phrase];
    return abbreviation;
}

bool is_number_character(char c)
{
    return (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Characters that end a number once a digit, sign or point has been seen; any other character
// neither ends nor starts one.
bool ends_number(char c)
{
    return c == ' ' || c == '#' || c == '*' || c == 'P' || c == 'T';
}

}  // namespace

void InitializeXmlReport(UserInformation info, const char *reportDate, const char *reportTime,
                         const char *softwareVersion, const char *unitSerialNumber, const char *lastCalibrated)
{
    // A report that was started but never written is dropped.
    delete xmlReportBase;
    // The header is built before the root exists and only attached to it at the end, after any
    // user information has been added to the header.
    auto *header = new ElementReportHeader(reportDate, reportTime, softwareVersion, "USB", unitSerialNumber,
                                           lastCalibrated);
    xmlReportBase = new ElementVerificationReport;
    SetSymbolID(0);

    // info is a copy, so forcing each field's last byte to zero limits every text to 255
    // characters without touching the caller's record.
    info.userName[USER_INFO_TEXT_SIZE - 1] = '\0';
    info.companyName[USER_INFO_TEXT_SIZE - 1] = '\0';
    info.jobNumber[USER_INFO_TEXT_SIZE - 1] = '\0';
    info.batchNumber[USER_INFO_TEXT_SIZE - 1] = '\0';
    info.companyLogoUrl[USER_INFO_TEXT_SIZE - 1] = '\0';
    info.productName[USER_INFO_TEXT_SIZE - 1] = '\0';
    // The user information element is added only when at least one text, the global userName
    // included, is non-empty.
    if (userName[0] != '\0' || info.userName[0] != '\0' || info.companyName[0] != '\0' ||
        info.jobNumber[0] != '\0' || info.batchNumber[0] != '\0' || info.companyLogoUrl[0] != '\0' ||
        info.productName[0] != '\0') {
        auto *user = new ElementUserInfo;
        if (userName[0] != '\0')
            user->SetUserName(userName);
        else if (info.userName[0] != '\0')
            user->SetUserName(info.userName);
        if (info.companyName[0] != '\0')
            user->SetCompanyName(info.companyName);
        if (info.productName[0] != '\0')
            user->SetProductName(info.productName);
        if (info.batchNumber[0] != '\0')
            user->SetBatchNumber(info.batchNumber);
        if (info.jobNumber[0] != '\0')
            user->SetJobNumber(info.jobNumber);
        if (info.companyLogoUrl[0] != '\0')
            user->SetCompanyLogoURL(info.companyLogoUrl);
        header->AddChildElement(user);
    }
    xmlReportBase->AddChildElement(header);
}

void FinalizeXmlReport()
{
    if (xmlReportBase == nullptr)
        return;
    // The tree is written and deleted before the writer is closed and the file committed, so the
    // root is already null when the file is replaced.
    std::FILE *file = begin_file_replacement(XML_REPORT_FILE);
    xmlWriter = new XmlWriter(file);
    xmlReportBase->AddElementToReport(xmlWriter);
    delete xmlReportBase;
    xmlReportBase = nullptr;
    xmlWriter->Close();
    delete xmlWriter;
    xmlWriter = nullptr;
    commit_file_replacement(file, XML_REPORT_FILE);
}

void SetSymbolID(int number)
{
    // Values outside 0..999 are clamped, so the text never needs more than the four bytes of
    // symbolID.
    if (number < 0)
        number = 0;
    if (number > 999)
        number = 999;
    std::snprintf(symbolID, sizeof symbolID, "%d", number);
}

void SetXmlIsoAimdpm(bool on)
{
    IsoAimdpm = on ? 1 : 0;
}

int FindChar(const char *text, char ch)
{
    int i = 0;
    // text must not be null; an empty text gives 0.
    while (text[i] != '\0' && text[i] != ch)
        ++i;
    return i;
}

char *ParseStringArray(int index, const char *text)
{
    // Bounded copy: the report lines handed in can be far longer than the
    // scratch buffer.
    std::strncpy(ParseArray, text, PARSE_ARRAY_SIZE - 1);
    ParseArray[PARSE_ARRAY_SIZE - 1] = '\0';
    char *save = nullptr;
    // strtok_r skips empty fields, so runs of 0xFF bytes count as one separator; for example, with
    // "a", two 0xFF bytes and then "b", index 1 gives "b".
    char *token = strtok_r(ParseArray, "\xff", &save);
    for (int i = 0; token != nullptr && i < index; ++i)
        token = strtok_r(nullptr, "\xff", &save);
    // A negative index skips the loop and gives null, and an index past the last token also gives
    // null.
    return index < 0 ? nullptr : token;
}

char *ParseStringArray(int start, int end, const char *text)
{
    ParseArray[0] = '\0';
    if (start < 0 || start >= end)
        return ParseArray;
    // Reading stops at end or at the terminator, so end may lie beyond a short text; for example
    // start 2 and end 10 on "abcdef" give n = 6 - 2 = 4 and "cdef".
    const int length = static_cast<int>(strnlen(text, static_cast<size_t>(end)));
    int n = (end < length ? end : length) - start;
    if (n > PARSE_ARRAY_SIZE - 1)
        n = PARSE_ARRAY_SIZE - 1;
    // A start beyond the text's end gives an empty result.
    if (n < 0)
        n = 0;
    std::memcpy(ParseArray, text + start, static_cast<size_t>(n));
    ParseArray[n] = '\0';
    return ParseArray;
}

char *trimSpaces(char *text)
{
    // Leading blanks are skipped by moving the returned pointer, so the result may point inside
    // the caller's buffer.
    while (*text == ' ')
        ++text;
    size_t n = std::strlen(text);
    while (n > 0 && text[n - 1] == ' ')
        text[--n] = '\0';
    return text;
}

int getStringEndPos(const char *text, int start)
{
    const int length = static_cast<int>(std::strlen(text));
    bool seen = false;
    // For example "12.5 mm" from 0 gives 4, and "AB" gives -1; a negative start is read as 0.
    for (int i = start < 0 ? 0 : start; i < length; ++i) {
        if (is_number_character(text[i]))
            seen = true;
        else if (seen && ends_number(text[i]))
            return i;
    }
    return seen ? length : -1;
}

char *getDecodedData()
{
    // The buffer is zero-filled and owned by the caller, who must free it with delete[]; it is
    // returned empty when there is no current accumulator.
    char *out = new char[DECODED_DATA_TEXT_SIZE]();
    const ANSI_Accum *accum = qm.current_accum;
    if (accum == nullptr)
        return out;
    const char *data = accum->average_profile.decoded_data;
    // At most 119 bytes are copied, so the result always stays terminated.
    size_t n = strnlen(data, DECODED_DATA_TEXT_SIZE - 1);
    std::memcpy(out, data, n);
    if (accum->symbology == kSymbologyCode39) {
        // The start and stop characters are not data.
        const size_t kept = n >= 2 ? n - 2 : 0;
        std::memmove(out, out + (n > 0 ? 1 : 0), kept);
        std::memset(out + kept, 0, DECODED_DATA_TEXT_SIZE - kept);
    } else if (accum->symbology == kSymbologyCode128) {
        const unsigned char first = static_cast<unsigned char>(out[0]);
        const unsigned char second = first != 0 ? static_cast<unsigned char>(out[1]) : 0;
        // gs1FuncFlag is 1 for a leading FNC1, 2 for FNC1 in second place and 0 otherwise; a
        // one-character text never tests the zero after it.
        gs1FuncFlag = first == kFnc1 ? 1 : second == kFnc1 ? 2 : 0;
    }
    return out;
}

const char *GetFullParamName(const char *abbreviation)
{
    return phrase_for(kFullParamNames, abbreviation);
}

const char *GetGenParamName(const char *abbreviation)
{
    return phrase_for(kGenParamNames, abbreviation);
}

int CheckOverallQualityLetterGrade(char grade)
{
    // The pass grade is read as a signed byte; 0, or a missing setup, means the default of 2, so a
    // grade of 3 passes and a grade of 1 fails.
    int pass = currentSystemSetup != nullptr ? static_cast<signed char>(currentSystemSetup->PassGrade()) : 0;
    if (pass == 0)
        pass = 2;
    return grade >= pass ? 1 : 0;
}
