#pragma once

#include <QString>

// The application's view of the verifier: started and refreshed by Init,
// one frame verified by Verify. The main window sets the frame geometry
// before every Init.
class VerifierBase
{
public:
    virtual ~VerifierBase();

    // Starts the verifier on its first call; refreshes its settings on each.
    virtual int Init() = 0;
    // Verifies one frame of imageRows rows of imageColumns 8-bit grey bytes.
    virtual int Verify(unsigned char *pixels) = 0;

    // 0 nothing decoded, 1 a linear symbol (stacked and composite included),
    // 2 a two-dimensional symbol; reset by every Verify.
    int decodedType = 0;
    // The last verification was aborted: cancelled before it decoded
    // anything, as the engine decided when its passes ended; reset by every
    // Verify.
    bool aborted = false;
    // The XML report of the last verification; empty when it could not be
    // read.
    QString xmlReportText;
    // Why the last verification failed when nothing decoded and a decoder
    // could not run for want of a usable engine file: the file and the
    // reason, for the operator. Empty otherwise.
    QString engineFileFailure;
    int imageRows = 1536;
    int imageColumns = 2048;
};
