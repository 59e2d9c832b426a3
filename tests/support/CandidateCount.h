#pragma once

// Counts the candidates and attempts a decoder's search starts, through the
// engine's search hook, and sets the abort flag as the given one starts, as
// the device's Abort would at that moment. The hook and the flag are cleared
// again when the count goes out of scope.

#include <gtest/gtest.h>

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/VerificationEntry.h"
#include "engine/linear/ScanMemory.h"

namespace qmtest {

struct CandidateCount {
    // abortAt 0: never abort. pass 0 counts every candidate; 1 or 2 only
    // those the verification's linear or two-dimensional pass starts.
    explicit CandidateCount(int abortAt, int pass = 0)
    {
        calls = 0;
        abortAtCall = abortAt;
        countedPass = pass;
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
        if (countedPass != 0 && currentDecodeMode != countedPass)
            return;
        if (++calls == abortAtCall)
            abort_verification = 1;
    }

    inline static int calls = 0;
    inline static int abortAtCall = 0;
    inline static int countedPass = 0;
};

// Runs a search twice through run(cancelled), which makes its own
// expectations of each outcome: unhindered, where the search must start more
// than two candidates, or the cancel below would show nothing; then with the
// abort flag set as the second starts, where it must start no other.
template <typename Run>
void expectAbortAtTheSecondCandidateStartsNoOther(Run run)
{
    {
        const CandidateCount count(0);
        run(false);
        EXPECT_GT(CandidateCount::calls, 2) << "too few candidates to show a cancel";
    }
    const CandidateCount count(2);
    run(true);
    EXPECT_EQ(CandidateCount::calls, 2);
}

// Runs a verification twice through run(cancelled), which makes its own
// expectations of each outcome: unhindered, where its last search reads the
// stored lines (scan_count of them when it ends); then with the abort flag
// set as the second of those lines starts, where it must start no other.
template <typename Run>
void expectAbortAtTheLastSearchsSecondLineStartsNoOther(Run run)
{
    int calls = 0;
    int lines = 0;
    {
        const CandidateCount count(0);
        run(false);
        calls = CandidateCount::calls;
        lines = scan_count;
    }
    ASSERT_GT(lines, 2);
    ASSERT_GT(calls, lines);
    const int abortAt = calls - lines + 2;
    const CandidateCount count(abortAt);
    run(true);
    EXPECT_EQ(CandidateCount::calls, abortAt);
}

}  // namespace qmtest
