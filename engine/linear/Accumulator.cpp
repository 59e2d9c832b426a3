#include "engine/linear/Accumulator.h"

#include <cstdlib>

#include "engine/device/CharacterDisplay.h"

namespace {

// The element arrays and plot buffer a profile owns; 0 when one of them
// cannot be had (the ones obtained stay attached for release_profile_buffers).
int alloc_profile_buffers(ANSI_Profile *p)
{
    p->perfect_els = static_cast<int32_t *>(std::calloc(ANSI_TRAD_ELEMENTS, sizeof(int32_t)));
    p->tolerance_els = static_cast<int32_t *>(std::calloc(ANSI_TRAD_ELEMENTS, sizeof(int32_t)));
    p->traditional_element_info = static_cast<uint8_t *>(std::calloc(ANSI_TRAD_ELEMENTS, 1));
    if (p->perfect_els == nullptr || p->tolerance_els == nullptr ||
        p->traditional_element_info == nullptr)
        return 0;
    p->plot = static_cast<ScanPlot *>(std::calloc(1, ANSI_PLOT_BYTES));
    if (p->plot == nullptr) {
        // The grader writes into the plot buffer of every scan, so a profile
        // without one cannot be used: the whole set-up fails.
        lcd_puts("SRP Mem Failed ");
        return 0;
    }
    return 1;
}

void release_profile_buffers(ANSI_Profile *p)
{
    std::free(p->perfect_els);
    std::free(p->tolerance_els);
    std::free(p->traditional_element_info);
    std::free(p->plot);
    p->perfect_els = nullptr;
    p->tolerance_els = nullptr;
    p->traditional_element_info = nullptr;
    p->plot = nullptr;
}

}  // namespace

void setup_worst_profile(ANSI_Profile *p)
{
    p->defects_value = 0;
    p->qz_grade = 4;
    p->qz_cgrade = 40;
    p->mod_value = 10000;
    p->ecmin_percent = 10000;
    p->decodability_percent = 10000;
    p->qz_size = 10000;
    p->mod_element = -1;
    p->ecmin_element = -1;
    p->defects_element = -1;
    p->decodability_char = -1;
}

int Accum_Init(ANSI_Accum *accum)
{
    // Start from known-empty pointers so a failure part way releases exactly
    // what was obtained.
    for (ANSI_Profile *&p : accum->profiles)
        p = nullptr;
    accum->spare_profile.perfect_els = nullptr;
    accum->spare_profile.tolerance_els = nullptr;
    accum->spare_profile.traditional_element_info = nullptr;
    accum->spare_profile.plot = nullptr;

    for (int slot = 0; slot < ANSI_PROFILE_SLOTS; ++slot) {
        ANSI_Profile *p = static_cast<ANSI_Profile *>(std::calloc(1, sizeof(ANSI_Profile)));
        accum->profiles[slot] = p;
        if (p == nullptr || !alloc_profile_buffers(p)) {
            Accum_Free(accum);
            return 0;
        }
    }
    if (!alloc_profile_buffers(&accum->spare_profile)) {
        Accum_Free(accum);
        return 0;
    }
    setup_worst_profile(&accum->worst_profile);
    accum->current_index = 0;
    accum->current_profile = accum->profiles[0];
    return 1;
}

void Accum_Free(ANSI_Accum *accum)
{
    for (int slot = 0; slot < ANSI_PROFILE_SLOTS; ++slot) {
        ANSI_Profile *p = accum->profiles[slot];
        if (p == nullptr)
            continue;
        release_profile_buffers(p);
        std::free(p);
        accum->profiles[slot] = nullptr;
    }
    release_profile_buffers(&accum->spare_profile);
    accum->current_profile = nullptr;
}
