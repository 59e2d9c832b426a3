#pragma once

// Counts the candidates and attempts a decoder's search starts, through the
// engine's search hook, and sets the abort flag as the given one starts, as
// the device's Abort would at that moment. The hook and the flag are cleared
// again when the count goes out of scope.

#include "QuilmarkCore/FacadeGlobals.h"

namespace qmtest {

struct CandidateCount {
    // 0: never abort.
    explicit CandidateCount(int abortAt)
    {
        calls = 0;
        abortAtCall = abortAt;
        abort_verification = 0;
        searchCandidateHook = &hook;
    }
    ~CandidateCount()
    {
        searchCandidateHook = nullptr;
        abort_verification = 0;
    }
    CandidateCount(const CandidateCount &) = delete;
    CandidateCount &operator=(const CandidateCount &) = delete;

    static void hook()
    {
        if (++calls == abortAtCall)
            abort_verification = 1;
    }

    inline static int calls = 0;
    inline static int abortAtCall = 0;
};

}  // namespace qmtest
