// The Data Matrix run on frames that hold no symbol but plenty of edges: a
// cancelled run starts no further attempt or L candidate, stripes end an
// attempt's edge tracing at its budget, and nested squares its clock-track
// searches at theirs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/datamatrix/DmxVerify.h"
#include "engine/datamatrix/EdgeLines.h"
#include "engine/datamatrix/TdmFinder.h"
#include "tests/engine/datamatrix/DmxFixture.h"
#include "tests/support/CandidateCount.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

class DmxSearchBounds : public dmxtest::DmxTest {
protected:
    void SetUp() override {
        DmxTest::SetUp();
        StartImage(kWidth, kHeight);
    }

    // A checkerboard of 20-pixel squares: every corner of four squares is
    // an L of two 20-pixel edges, each a candidate for the clock-track
    // search at a 2 mil aperture (its L sides need 7.5 apertures, 14
    // pixels), none at 5 mil (34 pixels).
    void DrawChecker() {
        Paint([](int r, int c) { return (r / 20 + c / 20) % 2 == 0 ? 40 : 210; });
    }

    int Run() { return dm_main(bmp, 0, kHeight - 1, 0, kWidth - 1); }
};

// The hook runs as each attempt (the finder search at one aperture) and each
// L candidate starts; the flag set at the call given stops the run there.
// At 2 mil the first attempt's first candidate is call 2; at 5 mil the
// first attempt finds no L long enough, and the run's second attempt, at
// 2 mil where it saw edges meet, is call 2. Run through, both hand the
// clock-track search the L candidates' most.
TEST_F(DmxSearchBounds, AbortAsTheNextCandidateOrAttemptStartsStartsNoOther) {
    const struct {
        int aperture, abortAt, candidatesSearched;
    } cases[] = {
        {20, 3, 1},  // the second candidate of the first attempt
        {50, 2, 0},  // the second attempt
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << "DmxAperture " << c.aperture);
        DrawChecker();
        op_settings1.SetDmxAperture(c.aperture);
        {
            const qmtest::CandidateCount whole(0);
            EXPECT_EQ(Run(), 0);
            EXPECT_GT(whole.calls, c.abortAt);
        EXPECT_GT(tdm->lCandidates, 1);
        }
        const qmtest::CandidateCount count(c.abortAt);
        EXPECT_EQ(Run(), 0);
        EXPECT_EQ(count.calls, c.abortAt);
        EXPECT_EQ(tdm->lCandidates, c.candidatesSearched);
    }
}

// Stripes at 45 degrees, 4 pixels a period: each edge runs across the
// frame, and every scan line crosses all of them again, each a trace as
// long as the frame that ends as a line already found. The attempt's tracing
// ends within one scan transition's traces of half a step per pixel of the
// frame.
TEST_F(DmxSearchBounds, StripesEndAnAttemptsTracingAtItsBudget) {
    const double c = std::cos(M_PI / 4), s = std::sin(M_PI / 4);
    Paint([c, s](int r, int col) { return std::fmod(col * c + r * s, 4.0) < 2.0 ? 40 : 210; });
    op_settings1.SetDmxAperture(20);
    EXPECT_EQ(Run(), 0);
    const long budget = long(kWidth) * kHeight / 2;
    // Two line searches from one transition: two legs, a joined leg and two
    // extensions each.
    const long mostOneTransition = 2 * 5 * EDGE_MAX_POINTS;
    EXPECT_GE(tdm->traceSteps, budget);
    EXPECT_LT(tdm->traceSteps, budget + mostOneTransition);
}

// Squares nested about the frame's centre, dark over the first half of each
// period: the corners of every square meet as L's, one inside the other.
// At 2 mil (an attempt of its own: no smaller aperture follows) the L's of
// 4-pixel squares are many and short, and their tracks' profiles offer pair
// after pair of candidates: the attempt ends as the pairs run out. The L's
// of 24-pixel squares are fewer and their sides long, each a profile over
// a large part of the frame: it ends as the profiles' steps run out. Either
// way no L candidate starts after the budget is spent (the search hook runs
// once as the attempt starts and once for each candidate), long before the
// 128 candidates an attempt may search.
TEST_F(DmxSearchBounds, NestedSquaresEndAnAttemptsClockTrackSearchesAtTheirBudget) {
    const struct {
        int period;
        bool pairsSpent;
    } cases[] = {{4, true}, {24, false}};
    op_settings1.SetDmxAperture(20);
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << "period " << c.period);
        Paint([&c](int r, int col) {
            const int d = std::max(std::abs(r - kHeight / 2), std::abs(col - kWidth / 2));
            return d % c.period < c.period / 2 ? 40 : 210;
        });
        const qmtest::CandidateCount count(0);
        EXPECT_EQ(Run(), 0);
        const long budget = 8L * kWidth * kHeight;
        EXPECT_EQ(tdm->profileStepBudget, budget);
        if (c.pairsSpent) {
            EXPECT_EQ(tdm->trackPairs, TDM_MOST_TRACK_PAIRS);
            EXPECT_LT(tdm->profileSteps, budget);
        } else {
            EXPECT_LT(tdm->trackPairs, TDM_MOST_TRACK_PAIRS);
            EXPECT_GE(tdm->profileSteps, budget);
        }
        EXPECT_GT(tdm->lCandidates, 1);
        EXPECT_LT(tdm->lCandidates, 128);
        EXPECT_EQ(count.calls, 1 + tdm->lCandidates);
    }
}

}  // namespace
