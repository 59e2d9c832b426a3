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
};

extern ApplicationStdMain *applicationStdMain;
