#pragma once

// The XML report of one verification: started before the symbol is verified,
// filled with the verified symbol's results, then written to "report.xml".

struct Quilmark;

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

void InitializeXmlReport(UserInformation info, const char* reportDate, const char* reportTime,
                         const char* softwareVersion, const char* unitSerialNumber, const char* lastCalibrated);
void GenerateXmlReport(Quilmark* engine);
void FinalizeXmlReport();
