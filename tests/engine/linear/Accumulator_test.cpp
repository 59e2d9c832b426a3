#include "engine/linear/Accumulator.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>

#include <gtest/gtest.h>

#include "QuilmarkCore/Quilmark.h"

// Fault injection for the plot buffers: the binary's own calloc fails a
// plot-buffer allocation (of one buffer or of all the slots' buffers at once)
// that would go past a chosen number of buffers served, and hands every other
// request to the real allocator.
#if defined(__SANITIZE_ADDRESS__)
extern "C" void *__interceptor_calloc(size_t n, size_t size);
#define QM_REAL_CALLOC __interceptor_calloc
#else
extern "C" void *__libc_calloc(size_t n, size_t size);
#define QM_REAL_CALLOC __libc_calloc
#endif

namespace {
std::atomic<int> plots_before_failure{-1};
}

extern "C" void *calloc(size_t n, size_t size)
{
    if (size == static_cast<size_t>(ANSI_PLOT_BYTES)) {
        const int left = plots_before_failure.load();
        if (left >= 0 && n > static_cast<size_t>(left))
            return nullptr;
        if (left >= 0)
            plots_before_failure.store(left - static_cast<int>(n));
    }
    return QM_REAL_CALLOC(n, size);
}

namespace {

// Plot buffers one accumulator takes: every slot and the spare profile.
constexpr int PLOTS_PER_ACCUM = ANSI_PROFILE_SLOTS + 1;

struct FailPlotsAfter {
    explicit FailPlotsAfter(int served) { plots_before_failure.store(served); }
    ~FailPlotsAfter() { plots_before_failure.store(-1); }
};

ANSI_Accum *zeroed_accum()
{
    return static_cast<ANSI_Accum *>(QM_REAL_CALLOC(1, sizeof(ANSI_Accum)));
}

void expect_nothing_held(const ANSI_Accum *a)
{
    for (int slot = 0; slot < ANSI_PROFILE_SLOTS; ++slot)
        EXPECT_EQ(a->profiles[slot], nullptr) << "slot " << slot;
    EXPECT_EQ(a->spare_profile.plot, nullptr);
    EXPECT_EQ(a->spare_profile.perfect_els, nullptr);
    EXPECT_EQ(a->spare_profile.tolerance_els, nullptr);
    EXPECT_EQ(a->spare_profile.traditional_element_info, nullptr);
}

TEST(AccumInit, AllocatesEverySlotAndSetsUpTheWorstProfile)
{
    ANSI_Accum *a = zeroed_accum();
    ASSERT_EQ(Accum_Init(a), 1);
    for (int slot = 0; slot < ANSI_PROFILE_SLOTS; ++slot)
        ASSERT_NE(a->profiles[slot], nullptr) << "slot " << slot;
    ASSERT_NE(a->spare_profile.plot, nullptr);
    ASSERT_NE(a->spare_profile.perfect_els, nullptr);
    EXPECT_EQ(a->current_index, 0);
    EXPECT_EQ(a->current_profile, a->profiles[0]);

    // Every slot a scan takes, up to the last, has its own empty buffers of
    // the sizes the traditional measures and the grader index into.
    ANSI_Accum *const savedAccum = this_accum;
    ANSI_Profile *const savedProfile = this_profile;
    char *const savedGrades = this_grade_string;
    char *const savedColours = this_color_string;
    set_this_ANSI(a);
    for (int slot = 0; slot < ANSI_PROFILE_SLOTS; ++slot) {
        ASSERT_EQ(a->current_index, slot);
        const ANSI_Profile *p = a->profiles[slot];
        ASSERT_NE(p->plot, nullptr) << "slot " << slot;
        ASSERT_NE(p->perfect_els, nullptr) << "slot " << slot;
        ASSERT_NE(p->tolerance_els, nullptr) << "slot " << slot;
        ASSERT_NE(p->traditional_element_info, nullptr) << "slot " << slot;
        EXPECT_EQ(p->valid, 0);
        EXPECT_EQ(p->plot->num_edges, 0);
        EXPECT_EQ(p->perfect_els[ANSI_TRAD_ELEMENTS - 1], 0);
        if (slot > 0) {
            EXPECT_NE(p->plot, a->profiles[slot - 1]->plot);
            EXPECT_NE(p->perfect_els, a->profiles[slot - 1]->perfect_els);
        }
        p->perfect_els[ANSI_TRAD_ELEMENTS - 1] = 1;
        p->tolerance_els[ANSI_TRAD_ELEMENTS - 1] = 1;
        p->traditional_element_info[ANSI_TRAD_ELEMENTS - 1] = 1;
        p->plot->samples[ANSI_PLOT_SAMPLES - 1] = 1;
        add_ansi_results();
    }
    EXPECT_EQ(a->current_index, ANSI_PROFILE_SLOTS - 1);
    this_accum = savedAccum;
    this_profile = savedProfile;
    this_grade_string = savedGrades;
    this_color_string = savedColours;

    const ANSI_Profile &w = a->worst_profile;
    EXPECT_EQ(w.defects_value, 0);
    EXPECT_EQ(w.qz_grade, 4);
    EXPECT_EQ(w.qz_cgrade, 40);
    EXPECT_EQ(w.mod_value, 10000);
    EXPECT_EQ(w.ecmin_percent, 10000);
    EXPECT_EQ(w.decodability_percent, 10000);
    EXPECT_EQ(w.qz_size, 10000);
    EXPECT_EQ(w.mod_element, -1);
    EXPECT_EQ(w.ecmin_element, -1);
    EXPECT_EQ(w.defects_element, -1);
    EXPECT_EQ(w.decodability_char, -1);

    Accum_Free(a);
    expect_nothing_held(a);
    EXPECT_EQ(a->current_profile, nullptr);
    Accum_Free(a);  // a second release finds nothing to free
    std::free(a);
}

TEST(AccumInit, FailedPlotBufferFailsTheSetUpAndReleasesEverything)
{
    // First slot, a middle slot, the last slot, and the spare profile.
    for (int served : {0, 250, ANSI_PROFILE_SLOTS - 1, ANSI_PROFILE_SLOTS}) {
        SCOPED_TRACE(testing::Message() << "plot buffers served before the failure: " << served);
        ANSI_Accum *a = zeroed_accum();
        {
            FailPlotsAfter fail(served);
            EXPECT_EQ(Accum_Init(a), 0);
        }
        expect_nothing_held(a);
        std::free(a);
    }
}

TEST(QuilmarkInitFailure, ReturnsZeroAndLeavesNothingAllocated)
{
    // Failure in the primary accumulator, then in the component one.
    for (int served : {10, PLOTS_PER_ACCUM + 10}) {
        SCOPED_TRACE(testing::Message() << "plot buffers served before the failure: " << served);
        Quilmark q{};
        {
            FailPlotsAfter fail(served);
            EXPECT_EQ(Quilmark_Init(&q), 0);
        }
        EXPECT_EQ(q.board, nullptr);
        EXPECT_EQ(q.primary_accum, nullptr);
        EXPECT_EQ(q.component_accum, nullptr);
        EXPECT_EQ(q.current_accum, nullptr);
    }
}

}  // namespace
