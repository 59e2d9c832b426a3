#pragma once

// The postal module's failures and its two diagnostics helpers. Every failure
// is an exception of this tree; the pipeline driver handles all of them, so
// none leaves the module.

#include <ctime>
#include <exception>
#include <map>
#include <string>
#include <utility>

namespace postal {

class ZuvOdezException : public std::exception {
public:
    explicit ZuvOdezException(std::string message) : message_(std::move(message)) {}
    // A copy of the message; handlers catch the module's own classes and log it.
    std::string what() { return message_; }

private:
    std::string message_;
};

#define QM_POSTAL_EXCEPTION(Name, Base)                                 \
    class Name : public Base {                                          \
    public:                                                             \
        explicit Name(std::string message) : Base(std::move(message)) {} \
    };

#define QM_POSTAL_FIXED_EXCEPTION(Name, Base)                           \
    class Name : public Base {                                          \
    public:                                                             \
        Name() : Base(#Name " was thrown") {}                           \
        explicit Name(std::string message) : Base(std::move(message)) {} \
    };

QM_POSTAL_EXCEPTION(StandardsException, ZuvOdezException)
QM_POSTAL_EXCEPTION(FrameBarException, StandardsException)
QM_POSTAL_EXCEPTION(CheckDigitException, StandardsException)
QM_POSTAL_EXCEPTION(BarCountException, ZuvOdezException)
QM_POSTAL_EXCEPTION(DecodingException, ZuvOdezException)
QM_POSTAL_EXCEPTION(CharBitLookupException, DecodingException)
QM_POSTAL_EXCEPTION(LinearRegressionException, DecodingException)
QM_POSTAL_EXCEPTION(DigitLookUpException, DecodingException)
QM_POSTAL_EXCEPTION(InvalidInterpolationException, DecodingException)
QM_POSTAL_EXCEPTION(TrackingPoleScanException, ZuvOdezException)
QM_POSTAL_EXCEPTION(PoleLineSlopeZeroException, TrackingPoleScanException)
QM_POSTAL_FIXED_EXCEPTION(InvalidSlopeException, TrackingPoleScanException)
QM_POSTAL_FIXED_EXCEPTION(TrackingPoleHitSideException, TrackingPoleScanException)
QM_POSTAL_EXCEPTION(BadArgumentException, ZuvOdezException)
QM_POSTAL_FIXED_EXCEPTION(BoundsException, ZuvOdezException)
QM_POSTAL_EXCEPTION(InvalidBarTypeException, ZuvOdezException)
QM_POSTAL_EXCEPTION(InvalidImageException, ZuvOdezException)
QM_POSTAL_EXCEPTION(NumColsZeroException, ZuvOdezException)
QM_POSTAL_EXCEPTION(NumRowsZeroException, ZuvOdezException)
QM_POSTAL_EXCEPTION(EndOfImageException, ZuvOdezException)
// The search's pixel budget is spent (PixelBudget): the search ends, as at
// the end of the image.
QM_POSTAL_EXCEPTION(SearchSpentException, ZuvOdezException)

#undef QM_POSTAL_EXCEPTION
#undef QM_POSTAL_FIXED_EXCEPTION

// The failure messages of one run, one per line.
class Logger {
public:
    void log(const std::string &message) { text_ += message + "\n"; }
    std::string getLogMessages() const { return text_; }

private:
    std::string text_;
};

// Processor time of each pipeline stage, kept for diagnosis only.
class Timer {
public:
    static std::map<std::string, std::clock_t> startTimes;
    static std::map<std::string, double> timeMap;

    static void start(const std::string &name);
    // Adds the time since the stage's start (0 when it never started).
    static void end(const std::string &name);
    // One line per stage in name order: the name and its milliseconds.
    static std::string getAll();
    static void clear();
};

}  // namespace postal
