/*
 * Keeps the traditional measurements of a linear symbol in the ANSI_Profile that trad_profile
 * points at. point_into aims the global pointers at a profile: either the accumulator's current
 * one (set_this_traditional) or the one chosen for the report (select_trad_profile). The add_ and
 * count_ calls then fold tolerances, ratios, nominals, deviations and width statistics into it,
 * and each returns quietly while trad_profile is null, so a profile must be set first. vfyChar
 * grades each DataBar character into vfyGrade and the bar-width-gain totals, which rss_bwg and
 * rss_nominal later average, and show_symbology_name builds display names from settings and decode
 * flags.
 */
#include "engine/linear/TraditionalMeasures.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Settings.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/Code128.h"
#include "engine/linear/Code39.h"
#include "engine/linear/CurrentScan.h"
#include "engine/linear/LinearReportServices.h"
#include "engine/linear/NumericHelpers.h"
#include "engine/linear/ScanLineCreator.h"
#include "engine/linear/ScanMemory.h"
#include "engine/linear/SymbologyTable.h"
#include "engine/qr/QrReportServices.h"
#include "engine/stacked/CompositeDecode.h"
#include "engine/stacked/DataBarFlows.h"

ANSI_Profile *trad_profile = nullptr;
TradStats *bar_stats = nullptr;
TradStats *space_stats = nullptr;
int32_t *perfect_els = nullptr;
int32_t *tolerance_els = nullptr;
uint8_t *traditional_element_info = nullptr;

// minQuality starts at 1.0 so the first pair's lower quality replaces it.
VfyGrade vfyGrade = {1.0, 0.0, 0.0, 0, 0, -1};
int rss_scan_bwg;
int rss_scan_bwg_count;
int verify_switch;
int vfyOffset;

namespace {

// add_trad_nominal sums no more nominals than this.
constexpr int kMaxNominals = 20;
// Report phrases of the DataBar names.
constexpr int kPhraseRss = 262;
constexpr int kPhraseRssStacked = 263;
constexpr int kPhraseRssLimited = 264;
constexpr int kPhraseRssExpanded = 265;

// The five array pointers alias the profile's own storage, so writes through bar_stats and the
// others land in p until the next call.
void point_into(ANSI_Profile *p)
{
    trad_profile = p;
    bar_stats = p->bar_stats;
    space_stats = p->space_stats;
    perfect_els = p->perfect_els;
    tolerance_els = p->tolerance_els;
    traditional_element_info = p->traditional_element_info;
}

// The phrase table may be absent or have empty slots; either gives the fallback.
const char *phrase(int index, const char *fallback)
{
    if (inputReportStrings == nullptr || inputReportStrings[index] == nullptr)
        return fallback;
    return inputReportStrings[index];
}

// Distance of t from the nearest whole number.
double off_whole(double t)
{
    // Example: t = 3.8 gives frac 0.8 and a distance of 0.2.
    const double frac = t - std::floor(t);
    return frac <= 0.5 ? frac : 1.0 - frac;
}

// Raises a raw decodability: 91 and 92 become 93, and 93 up is kept. Otherwise x = 88 - d sets the
// add-on. d = 85 gives x = 3, addOn 3.2 and 91; d = 70 gives addOn 9 and 82; d = 50 gives addOn 0
// and 53; d = 90 gives addOn -1.3 and 91.
int adjusted_decodability(int d)
{
    if (d >= 93)
        return d;
    if (d >= 91)
        return 93;
    const int x = 88 - d;
    double addOn = 0.0;
    if (x <= 10)
        addOn = (9.0 * x + 5.0) / 10.0;
    else if (x <= 20)
        addOn = 9.0;
    else if (x <= 30)
        addOn = (9.0 * (30 - x) + 5.0) / 10.0;
    return static_cast<int>(double(d) + 3.0 + addOn);
}

}  // namespace

// Clears the element arrays and counters but not the width statistics, which clear_trad_stats
// resets; trad_profile is left as it is.
void clear_trad_params(ANSI_Profile *p)
{
    if (p == nullptr)
        return;
    if (p->perfect_els != nullptr)
        std::memset(p->perfect_els, 0, ANSI_TRAD_ELEMENTS * sizeof(int32_t));
    if (p->tolerance_els != nullptr)
        std::memset(p->tolerance_els, 0, ANSI_TRAD_ELEMENTS * sizeof(int32_t));
    if (p->traditional_element_info != nullptr)
        std::memset(p->traditional_element_info, 0, ANSI_TRAD_ELEMENTS);
    p->trad_valid = 0;
    p->els_out_of_tolerance = 0;
    p->tolerance_count = 0;
    p->tolerance_sum = 0;
    p->max_negative_deviation = 0;
    p->nominal_sum = 0;
    p->ratio_sum = 0;
    p->ratio_count = 0;
    p->nominal_count = 0;
    p->deviation_sum = 0;
    p->deviation_count = 0;
    p->max_positive_deviation = 0;
}

void clear_trad_stats(ANSI_Profile *p)
{
    if (p == nullptr)
        return;
    for (int i = 0; i < ANSI_TRAD_STATS; ++i) {
        // Starting minimum at INT_MAX and maximum at INT_MIN lets the first width set both.
        p->bar_stats[i] = TradStats{0, INT_MAX, INT_MIN, 0, 0};
        p->space_stats[i] = TradStats{0, INT_MAX, INT_MIN, 0, 0};
    }
}

void set_trad_valid(int valid)
{
    if (trad_profile == nullptr)
        return;
    trad_profile->trad_valid = static_cast<uint8_t>(valid);
    // The direction and scan number are kept with the profile so select_trad_profile can restore
    // the direction later.
    trad_profile->profile_direct = direct;
    trad_profile->scan_number = curscan;
}

void add_trad_tol(int tolerance)
{
    if (trad_profile == nullptr)
        return;
    trad_profile->tolerance_sum += tolerance;
    ++trad_profile->tolerance_count;
}

void add_trad_ratio(int ratio)
{
    if (trad_profile == nullptr)
        return;
    trad_profile->ratio_sum += ratio;
    ++trad_profile->ratio_count;
}

void add_trad_nominal(int nominal)
{
    if (trad_profile == nullptr || trad_profile->nominal_count >= kMaxNominals)
        return;
    trad_profile->nominal_sum += nominal;
    ++trad_profile->nominal_count;
}

// Returns x unchanged so the count can wrap an expression.
int count_el_out(int x)
{
    if (trad_profile != nullptr)
        ++trad_profile->els_out_of_tolerance;
    return x;
}

void add_bar_deviation(int d)
{
    ANSI_Profile *p = trad_profile;
    if (p == nullptr)
        return;
    if (d > p->max_positive_deviation)
        p->max_positive_deviation = d;
    if (-d > p->max_negative_deviation)
        p->max_negative_deviation = -d;
    // The sum takes magnitudes, so deviations of either sign add up.
    p->deviation_sum += d < 0 ? -d : d;
    ++p->deviation_count;
    if (p->tolerance_count != 0) {
        // The limit is the mean tolerance by integer division: a sum of 25 over 2 gives 12, so 13
        // or -13 counts as out. Before any tolerance is added nothing is counted.
        const int limit = p->tolerance_sum / p->tolerance_count;
        if (d < -limit || d > limit)
            count_el_out(d);
    }
}

int add_stat_value(int isBar, int index, int width)
{
    // An out-of-range index is not recorded and returns 0.
    if (trad_profile == nullptr || index < 0 || index >= ANSI_TRAD_STATS)
        return 0;
    TradStats &e = isBar != 0 ? trad_profile->bar_stats[index] : trad_profile->space_stats[index];
    ++e.count;
    e.total += width;
    if (width < e.minimum)
        e.minimum = width;
    if (width > e.maximum)
        e.maximum = width;
    return e.count;
}

void set_this_traditional(ANSI_Accum *accum)
{
    if (accum == nullptr || accum->current_profile == nullptr)
        return;
    point_into(accum->current_profile);
    // Before its first committed scan a symbol has no sampling of its own: the
    // sampler keeps the one that made the scan about to be measured.
    if (accum->committed_scans > 0 && accum->samples_per_pixel > 0)
        SetLastUsedSamplesPerPixel(accum->samples_per_pixel);
}

// Picks the target-th valid profile, target being half the good decodes, among the first committed
// slots; with fewer valid ones it takes the last valid one. Example: 7 good decodes give target 3,
// and valid slots 0, 2, 4, 5 stop at slot 4. A target of 0 or 1 takes the first valid slot; with
// none, the spare profile is used if valid.
int select_trad_profile(ANSI_Accum *accum)
{
    trad_profile = nullptr;
    if (accum == nullptr || accum->decoded_averaged_count == 0)
        return 0;
    const int target = accum->good_decode_count / 2;
    // The slot index is clamped to ANSI_PROFILE_SLOTS - 1.
    int last = accum->committed_scans < ANSI_PROFILE_SLOTS - 1 ? accum->committed_scans : ANSI_PROFILE_SLOTS - 1;
    ANSI_Profile *chosen = nullptr;
    int valid = 0;
    for (int i = 0; i <= last; ++i) {
        ANSI_Profile *p = accum->profiles[i];
        if (p == nullptr || p->trad_valid == 0)
            continue;
        ++valid;
        chosen = p;
        if (valid >= target)
            break;
    }
    if (chosen == nullptr) {
        if (accum->spare_profile.trad_valid == 0)
            return 0;
        chosen = &accum->spare_profile;
    }
    point_into(chosen);
    direct = chosen->profile_direct;
    set_this_scan_dir(chosen->scan_direction);
    if (accum->symbology != SYMBOLOGY_PDF417)
        num_chars = static_cast<uint16_t>(chosen->char_count);
    return 1;
}

const char *show_symbology_name(int code, int longForm)
{
    const Settings *s = currentSystemSetup;
    // Codes out of range are named as SYMBOLOGY_NONE.
    if (code < 0 || code >= SYMBOLOGY_SLOTS)
        code = SYMBOLOGY_NONE;
    // Bit 0 of RssEnabled gives the short DataBar names, whatever longForm is.
    const bool shortNames = (s->RssEnabled() & 1) != 0;
    switch (code) {
    case SYMBOLOGY_NONE:
        if (s->QrEnabled() != 0 && IsQRModel1() != 0)
            return "QR Model 1 NOT Supported";
        break;
    case SYMBOLOGY_C39:
        if (tlc39_symbol != 0)
            return "TLC39";
        break;
    case SYMBOLOGY_C128:
        if (c128_f1_ean128_format() != 0)
            return (s->CheckUCC() & 4) != 0 ? "UCC/EAN128" : "GS1-128";
        if (do_tassimo != 0)
            return tassimo_type == 1 ? "TSMO-128" : "TSMO-128(Chassis 4)";
        break;
    case SYMBOLOGY_RSS14:
        if (stacked != 0) {
            if (shortNames)
                return "RSS14S";
            // longForm gives the fixed English name; otherwise the report phrase is used, with
            // that name as fallback.
            return longForm != 0 ? "GS1 DataBar Stacked" : phrase(kPhraseRssStacked, "GS1 DataBar Stacked");
        }
        if (shortNames)
            return "RSS14";
        return longForm != 0 ? "GS1 DataBar" : phrase(kPhraseRss, "GS1 DataBar");
    case SYMBOLOGY_RSSL:
        if (shortNames)
            return "RSSL";
        return longForm != 0 ? "GS1 DataBar Limited" : phrase(kPhraseRssLimited, "GS1 DataBar Limited");
    case SYMBOLOGY_RSSE:
        if (shortNames)
            return "RSSE";
        return longForm != 0 ? "GS1 DataBar Expanded" : phrase(kPhraseRssExpanded, "GS1 DataBar Expanded");
    case SYMBOLOGY_PDF417:
        if (ccc_found() != 0)
            return "CCC";
        break;
    case SYMBOLOGY_UPDF:
    case SYMBOLOGY_CCA:
        // A CC-B is read on the component road as code 17; only its first
        // codeword tells it from a CC-A.
        if (ccb_found() != 0)
            return "CCB";
        break;
    default:
        break;
    }
    return symbology_names[code];
}

void vfyInit()
{
    vfyGrade = VfyGrade{1.0, 0.0, 0.0, 0, 0, -1};
}

// Passes x through; resetting firstModule lets the next vfyChar record its module again.
int vfyPartialInit(int x)
{
    vfyGrade.firstModule = -1;
    return x;
}

void vfyChar(const int *widths, int modules, int n, const int *nominal, int start)
{
    if (verify_switch != 2 || widths == nullptr || n <= 0)
        return;
    // Set before the early returns, so a character with no usable module leaves decodability at
    // 100.
    sim_char_decodability = 100;
    // The module comes from the even-length prefix: an odd trailing element is left out of the sum
    // and one module out of the divisor. Example: 8 widths summing 170 over 17 modules give 10.
    const int m = n & ~1;
    const int divisor = modules - ((n & 1) != 0 ? 1 : 0);
    if (divisor <= 0)
        return;
    double sum = 0.0;
    for (int k = 0; k < m; ++k)
        sum += widths[k];
    const double module = sum / double(divisor);
    if (module <= 0.0)
        return;
    if (static_cast<int>(module) > camera_pix_per_module)
        camera_pix_per_module = static_cast<int>(module);
    if (vfyGrade.firstModule == -1)
        vfyGrade.firstModule = static_cast<int>(module);

    for (int k = 0; k < n; ++k) {
        // e is the width in modules less its nominal, negated at even element indices. Width 32,
        // module 10 and nominal 3 give 0.2, or -0.2 at an even index, and 20 hundredths added to
        // rss_scan_bwg.
        double e = double(widths[k]) / module - (nominal != nullptr ? nominal[k] : 0);
        if (((start + k) & 1) == 0)
            e = -e;
        vfyGrade.inkSpreadSum += e;
        vfyGrade.inkSpreadCount += 1.0;
        vfyGrade.nominalSum += count_to_mil(static_cast<int>(std::lround(10.0 * module)));
        ++vfyGrade.nominalCount;
        rss_scan_bwg = static_cast<int>(double(rss_scan_bwg) + 100.0 * e);
        ++rss_scan_bwg_count;
    }

    // Forward DataBar Limited at an even offset grades pairs 1 to m-2; everything else grades
    // pairs 0 to m-3. minQuality still takes every pair.
    const bool limitedForward =
        current_symbology == SYMBOLOGY_RSSL && direct == 0 && (vfyOffset & 1) == 0;
    const int firstPair = limitedForward ? 1 : 0;
    const int lastPair = limitedForward ? m - 2 : m - 3;
    int decodability = 100;
    for (int k = 0; k + 1 < m; ++k) {
        // t is an adjacent pair's width in modules, graded by how near it is to whole. t = 5.2 is
        // 0.2 off, which gives g = 0.6 and b = 60.
        const double t = double(widths[k] + widths[k + 1]) / module;
        const double g = 1.0 - 2.0 * off_whole(t);
        const int b = static_cast<int>(std::lround(100.0 * g));
        if (k >= firstPair && k <= lastPair && b < decodability)
            decodability = b;
        if (g < vfyGrade.minQuality)
            vfyGrade.minQuality = g;
        // Only slots 0 and 100 are written, and each pair overwrites them. t = 5.2 leaves
        // tolerance_els[0] = 500 - 520 = -20 and tolerance_els[100] = 520.
        if (current_symbology == SYMBOLOGY_RSSL && perfect_els != nullptr && tolerance_els != nullptr) {
            const long whole = std::lround(t);
            const long hundredths = std::lround(100.0 * t);
            perfect_els[0] = b;
            tolerance_els[0] = static_cast<int32_t>(100 * whole - hundredths);
            tolerance_els[100] = static_cast<int32_t>(hundredths);
        }
    }
    sim_char_decodability = static_cast<uint16_t>(adjusted_decodability(decodability));
}

int init_scan_bwg(int x)
{
    rss_scan_bwg = 0;
    rss_scan_bwg_count = 0;
    return x;
}

int rss_bwg()
{
    // rss_scan_bwg is in hundredths of a module; lint_div divides it by the element count before
    // the division by 100.
    return lint_div(rss_scan_bwg, rss_scan_bwg_count) / 100;
}

int rss_decodability()
{
    return sim_scan_decodability;
}

int rss_nominal()
{
    if (vfyGrade.nominalCount == 0)
        return 0;
    // Rounded mean: a sum of 205 over 2 gives (205 + 1) / 2 = 103.
    return (vfyGrade.nominalSum + vfyGrade.nominalCount / 2) / vfyGrade.nominalCount;
}

int ChechGuardBars(int w)
{
    // Example: with firstModule 10, w = 20 gives -1 and w = 21 gives 0.
    return 2 * vfyGrade.firstModule >= w ? -1 : 0;
}

int assertion_error(int ok)
{
    return ok == 1 ? 1 : 0;
}
