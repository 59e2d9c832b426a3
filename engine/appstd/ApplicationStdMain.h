#pragma once

// The application-standard checker (GS1, HIBC, ISO/IEC 15434, MIL-STD-130) of
// the decoded data; one instance, created at engine start.
class ApplicationStdMain {
public:
    ApplicationStdMain();
    ~ApplicationStdMain();
    ApplicationStdMain(const ApplicationStdMain &) = delete;
    ApplicationStdMain &operator=(const ApplicationStdMain &) = delete;
};

extern ApplicationStdMain *applicationStdMain;
