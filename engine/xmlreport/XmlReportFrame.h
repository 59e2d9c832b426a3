#pragma once

// The XML report of one verification: started before the symbol is verified,
// filled with the verified symbol's results, then written to "report.xml".
// Also the report's shared state and the small text helpers of the section
// builders.

#include <cstdint>

struct Quilmark;

namespace BWXmlReport {
class ElementVerificationReport;
class XmlWriter;
}  // namespace BWXmlReport

constexpr int USER_INFO_TEXT_SIZE = 256;

// The operator and job texts of the report's user information, each
// zero-terminated.
struct UserInformation {
    char userName[USER_INFO_TEXT_SIZE];
    char companyName[USER_INFO_TEXT_SIZE];
    char jobNumber[USER_INFO_TEXT_SIZE];
    char batchNumber[USER_INFO_TEXT_SIZE];
    char companyLogoUrl[USER_INFO_TEXT_SIZE];
    char productName[USER_INFO_TEXT_SIZE];
};

// The file the report is written to, in the working directory.
constexpr const char *XML_REPORT_FILE = "report.xml";
constexpr int PARSE_ARRAY_SIZE = 256;
constexpr int DECODED_DATA_TEXT_SIZE = 120;

// Root of the report being built; null outside a report.
extern BWXmlReport::ElementVerificationReport *xmlReportBase;
// The writer while "report.xml" is written.
extern BWXmlReport::XmlWriter *xmlWriter;
// Decimal 0..999 given to every SymbolData element.
extern char symbolID[4];
extern unsigned char IsoAimdpm;
// Application-standard results read by the acceptance lines of the sections.
extern unsigned char HIBC_active;
extern unsigned char HIBC_passes;
extern unsigned char GS1_active;
extern unsigned char GS1_passes;
extern unsigned char ISO15434_passes;
// Scratch of ParseStringArray; valid until the next call.
extern char ParseArray[PARSE_ARRAY_SIZE];

// Root, header and user information (a non-empty global userName wins over
// the record's user name).
void InitializeXmlReport(UserInformation info, const char *reportDate, const char *reportTime,
                         const char *softwareVersion, const char *unitSerialNumber, const char *lastCalibrated);
// Adds the entry of the verified symbol, chosen by the decoded flags.
void GenerateXmlReport(Quilmark *engine);
// Writes "report.xml" (through a temporary file in the same folder, renamed
// when complete) and frees the tree. A failed write is reported on standard
// error and leaves the previous report in place.
void FinalizeXmlReport();

// number clamped to 0..999.
void SetSymbolID(int number);
void SetXmlIsoAimdpm(bool on);

// Index of the first ch in text; the length when there is none.
int FindChar(const char *text, char ch);
// Token index (0-based) of text split at bytes 0xFF, or null. Only the first
// 255 bytes of text are read.
char *ParseStringArray(int index, const char *text);
// Bytes start..end-1 of text (at most 255), empty when start >= end.
char *ParseStringArray(int start, int end, const char *text);
// text without blanks at either end; the trailing ones are overwritten.
char *trimSpaces(char *text);
// Position where the first number at or after start ends, the text length
// when the number runs to the end, -1 when there is no number.
int getStringEndPos(const char *text, int start);
// Copy (new[], 120 bytes) of the current accumulator's decoded data; Code 39
// loses its start and stop characters, Code 128 sets gs1FuncFlag.
char *getDecodedData();
// Full name of a grade-parameter abbreviation, or the argument itself.
const char *GetFullParamName(const char *abbreviation);
const char *GetGenParamName(const char *abbreviation);
// 1 when the grade value (4 A .. 0 F) reaches the pass grade.
int CheckOverallQualityLetterGrade(char grade);
