#pragma once

// The application-standard checker (GS1, ISO/IEC 15434, MIL-STD-130, HIBC)
// of the decoded data; one instance, created at engine start. It chooses the
// standard, hands it the message and forwards the report getters to it.

#include <cstddef>
#include <memory>

#include "engine/appstd/AppStandardBase.h"
#include "engine/appstd/SingleIdentifier.h"

struct Settings;

class ApplicationStdMain {
public:
    ApplicationStdMain();
    ~ApplicationStdMain();
    ApplicationStdMain(const ApplicationStdMain &) = delete;
    ApplicationStdMain &operator=(const ApplicationStdMain &) = delete;

    void LoadIdentifiersFromFile(const char *path);
    // Before every verification attempt: not checked, no acceptance text.
    void InitApplicationStdMain();
    // Checks one decoded message: data of length bytes (a NUL inside is a
    // character of the message), flags one per byte marking FNC1, and for
    // a composite symbol its second component (code2 > 0).
    void RunApplicationStandard(Settings *setup, int code, int code2, int length, int length2,
                                const unsigned char *data, const unsigned char *data2, const unsigned char *flags,
                                const unsigned char *flags2, char **phrases, float f1, float f2, float f3);

    // Non-zero when no application standard was applied to the last message.
    int IsAppStdNotChecked() const { return notChecked; }
    // 1 when the active standard found an error in the last message.
    int AppStdFailed();
    int IsFormatCheckAutoValid();
    bool IsGS1HIBC() const;
    int IsCoupon8110();
    // The AI 8110 offer sentence, at most size - 1 characters.
    void CouponInterpretation(unsigned char *out, size_t size);
    void GetBatchLotData(char *out, size_t size = 50);

    // The outcome of the last check, for the reports. Cursor getters write
    // the text at their cursors, setting a cursor to -1 past its list; with
    // no active standard they leave out unchanged and end the cursors.
    void GetReportString(int *i, int *j, const char *format, char *out, size_t size = APPSTD_TEXT_SIZE);
    void GetFieldTitleString(int *i, int *j, char *out, size_t size = APPSTD_TEXT_SIZE);
    void GetFieldDataString(int *i, int *j, char *out, size_t size = APPSTD_TEXT_SIZE);
    void GetFieldPassFailString(int *i, int *j, char *out, size_t size = APPSTD_TEXT_SIZE);
    void GetWarningString(int *i, char *out, size_t size = APPSTD_TEXT_SIZE);
    void GetErrorString(int *i, char *out, size_t size = APPSTD_TEXT_SIZE);
    void CreateHeaderString(const char *format, char *out, size_t size = APPSTD_TEXT_SIZE);
    void CreateHeaderString(int part, char *out, size_t size = APPSTD_TEXT_SIZE);
    void GetUIILabel(char *out);
    void GetUIIString(char *out);
    // The header text of the standard applied; empty when none was.
    const char *GetAppStdHeader() const { return header; }
    void SetAcceptanceCriteriaStr(const unsigned char *text);
    const char *GetAcceptanceCriteriaStr() const { return acceptance; }
    int IsAcceptanceCriteriaValid() const { return acceptanceValid; }

    const IdentifierTable &Identifiers() const { return identifiers; }

private:
    // The standard the getters ask, or null when none applies.
    AppStandardBase *ActiveStandard();
    void CreateAppStdHeader();

    IdentifierTable identifiers;
    std::unique_ptr<AppStandardBase> gs1IsoStandard;
    std::unique_ptr<AppMilStandard> milStandard;
    std::unique_ptr<AppHIBCStandard> hibcStandard;
    Settings *setup = nullptr;
    char **phrases = nullptr;
    char header[150] = {};
    char acceptance[300] = {};
    char notChecked = 1;
    char acceptanceValid = 0;
};

extern ApplicationStdMain *applicationStdMain;
