#pragma once

// The application-standard checker (GS1, HIBC, ISO/IEC 15434, MIL-STD-130) of
// the decoded data; one instance, created at engine start.
class ApplicationStdMain {
public:
    ApplicationStdMain();
    ~ApplicationStdMain();
    ApplicationStdMain(const ApplicationStdMain &) = delete;
    ApplicationStdMain &operator=(const ApplicationStdMain &) = delete;

    // Non-zero when no application standard was applied to this
    // verification's data.
    int IsAppStdNotChecked();
    // 1 when the selected standard found an error in the last message.
    int AppStdFailed();

    // The outcome of the last check, for the reports. Cursor getters write
    // the text at their cursors and move them on, setting them to -1 after
    // the last; text getters leave out unchanged when there is no text.
    void GetReportString(int *i, int *j, char *format, char *out);
    void GetWarningString(int *i, char *out);
    void GetErrorString(int *i, char *out);
    void CreateHeaderString(char *format, char *out);
    void GetUIILabel(char *out);
    void GetUIIString(char *out);
    // The header text of the standard applied; empty when none was.
    const char *GetAppStdHeader();
    int IsCoupon8110();
    void CouponInterpretation(unsigned char *out);
    void GetBatchLotData(char *out);
    int IsAcceptanceCriteriaValid();
    // The stored acceptance-criteria text; empty when none was stored.
    const char *GetAcceptanceCriteriaStr();
};

extern ApplicationStdMain *applicationStdMain;
