/*
 * Fills the symbology hook table at engine start and decodes the current scan by trying codes in a
 * fixed order. do_scan tries codes 1 to 11 and stops at the first whose main hook returns
 * characters. do_rss_scan does the same for the DataBar codes. Each decode adds to the code's
 * count for the current symbol, and symbology_election later picks the symbol's code from those
 * counts. set_symbology must run before run_main_hook, since it sets current_symbology and
 * min_data_len. decode_init_new_symbol clears the counts between symbols.
 */
#include "engine/linear/SymbologyTable.h"

#include <cstdio>

#include "QuilmarkCore/Settings.h"
#include "engine/device/Clock.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/Codabar.h"
#include "engine/linear/Code128.h"
#include "engine/linear/Code39.h"
#include "engine/linear/Code93.h"
#include "engine/linear/CurrentScan.h"
#include "engine/linear/DataBar.h"
#include "engine/linear/DataBarExpanded.h"
#include "engine/linear/DataBarLimited.h"
#include "engine/linear/Interleaved2of5.h"
#include "engine/linear/Msi.h"
#include "engine/linear/Pharmacode.h"
#include "engine/linear/TraditionalMeasures.h"
#include "engine/linear/UpcEan.h"
#include "engine/stacked/CodewordGrading.h"
#include "engine/stacked/CompositeDecode.h"

// Zero-initialised as a global, so until a code is installed its slot has installed 0 and all
// hooks null.
SymbologyHooks symbologies[SYMBOLOGY_SLOTS];
// Indexed by SymbologyCode; slots 18 to 22 have empty names.
const char symbology_names[SYMBOLOGY_SLOTS][SYMBOLOGY_NAME_LEN] = {
    "NO DECODE", "UPCA", "UPCE", "EAN8",  "EAN13", "C39",    "C128", "I25", "CBAR", "C93", "PHRMA", "MSIPLSY",
    "RSS14",     "RSSL", "RSSE", "PDF417", "uPDF", "CCA",    "",     "",    "",     "",    "",
};

SymbologyCode current_symbology = SYMBOLOGY_UPCA;
int only_decode_this_symbology = -1;
uint16_t min_data_len;
int16_t bound_len;
int16_t required_num_chars;
unsigned char decode_data[DECODE_DATA_LEN];
uint16_t num_chars;
int32_t char_sums[DECODE_DATA_LEN];
int direct;
int known_direct = 2;
SymbologyCode symbology_decoded;
int symbology_decode_counts[SYMBOLOGY_SLOTS];
int16_t last_dec_char = -1;
int16_t decodability_loc = -1;
uint16_t sim_scan_decodability;
uint16_t sim_char_decodability;
uint16_t sim_worst_char;
int this_scan_centered;
int newly_reset;
int bar_correction;
int32_t runtimes[8];

namespace {

// The fifth stage time: decoding of one scan.
constexpr int kDecodeStage = 4;
// Highest code of the ordinary linear codes that do_scan tries.
constexpr SymbologyCode kLastLinearCode = SYMBOLOGY_MSI;

// Pairs an installer with the line printed to standard error when that installer returns 0.
struct Install {
    int (*install)();
    const char *trouble;
};

// The order of installation at engine start.
const Install kInstalls[] = {
    {upc_install, "Trouble installing UPC\n"},
    {upce_install, "Trouble installing UPCE\n"},
    {i25_install, "Trouble installing I25\n"},
    {ean13_install, "Trouble installing EAN13\n"},
    {ean8_install, "Trouble installing EAN8\n"},
    {c39_install, "Trouble installing c39\n"},
    {c128_install, "Trouble installing c128\n"},
    {cbar_install, "Trouble installing CBAR\n"},
    {c93_install, "Trouble installing c93\n"},
    {PHARMA_install, "Trouble installing PHARMA\n"},
    {MSI_install, "Trouble installing MSI/Plessey\n"},
    {rss14_install, "Trouble installing rss14\n"},
    {rss14L_install, "Trouble installing rss14L\n"},
    {rss14e_install, "Trouble installing rss14E\n"},
    {cca_install, "Trouble installing CCA\n"},
    {updf_install, "Trouble installing uPDF\n"},
    {pdf_install, "Trouble installing PDF\n"},
};

// kParams is indexed directly by SymbologyCode, so entry 0 is a placeholder for SYMBOLOGY_NONE. A
// null activate means the code needs no framework activation.
struct CodeParams {
    void (*activate)();
    int16_t bound;
    int16_t chars;
    uint16_t minLength;
};

// Per code 1-14: the framework activation of the character-based codes and
// the verify parameters.
const CodeParams kParams[] = {
    {nullptr, 0, 0, 0},
    {nullptr, 59, 12, 61},
    {nullptr, 33, 6, 35},
    {nullptr, 43, 8, 45},
    {nullptr, 59, 13, 61},
    {c39_activate, 0, 0, 21},
    {c128_activate, 0, 0, 25},
    {i25_activate, 0, 0, 9},
    {cbar_activate, 0, 0, 25},
    {c93_activate, 0, 0, 31},
    {PHARMA_activate, 0, 0, 7},
    {MSI_activate, 0, 0, 21},
    {nullptr, 0, 0, 21},
    {nullptr, 0, 0, 42},
    {nullptr, 0, 0, 21},
};

// An empty slot has no main hook and decodes as 0 characters, so do_scan moves on to the next
// code.
int run_main_hook()
{
    const SymbologyMainHook main = symbologies[current_symbology].main;
    return main != nullptr ? main(load_buf) : 0;
}

}  // namespace

int install_symbology(SymbologyCode code, SymbologyMainHook main, SymbologyValueHook decodability,
                      SymbologyValueHook decodabilityChar, SymbologySideHook bwg, SymbologySideHook qz,
                      SymbologySideHook qzSize, SymbologyReportHook elementReport, uint16_t digits, int32_t w10,
                      int32_t w11, int32_t w12, SymbologySideHook onNewSymbol, SymbologySideHook onAverage)
{
    // A second install of the same code is refused, so the first installation's hooks stay in
    // place.
    if (code < 0 || code >= SYMBOLOGY_SLOTS || symbologies[code].installed != 0)
        return 0;
    SymbologyHooks &slot = symbologies[code];
    slot.main = main;
    slot.decodability = decodability;
    slot.decodability_char = decodabilityChar;
    slot.bwg = bwg;
    slot.qz = qz;
    slot.qz_size = qzSize;
    slot.element_report = elementReport;
    slot.installed = 1;
    slot.digits = digits;
    slot.w10 = w10;
    slot.w11 = w11;
    slot.w12 = w12;
    slot.on_new_symbol = onNewSymbol;
    slot.on_average = onAverage;
    return 1;
}

int install_empty_slot(SymbologyCode code, uint16_t digits)
{
    return install_symbology(code, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, digits, 0, 0, 0,
                             nullptr, nullptr);
}

int install_all_symbologies()
{
    // Stops at the first failing installer; the installers after it in kInstalls stay uninstalled.
    for (const Install &entry : kInstalls) {
        if (entry.install() == 0) {
            std::fputs(entry.trouble, stderr);
            return 0;
        }
    }
    return 1;
}

void set_verify_params(SymbologyCode code, int16_t bound, int16_t chars, uint16_t minLength)
{
    current_symbology = code;
    bound_len = bound;
    required_num_chars = chars;
    min_data_len = minLength;
}

int set_symbology(SymbologyCode code)
{
    // Codes 15 and up (PDF417, uPDF, CCA) are refused, so neither dispatcher ever selects them;
    // the range also keeps the kParams index within its 15 entries.
    if (code < SYMBOLOGY_UPCA || code > SYMBOLOGY_RSSE)
        return 0;
    const CodeParams &params = kParams[code];
    // Activation runs before the verify parameters change, while current_symbology still holds the
    // previous code.
    if (params.activate != nullptr)
        params.activate();
    set_verify_params(code, params.bound, params.chars, params.minLength);
    return 1;
}

int do_scan()
{
    // Clears the outputs first, so a scan that decodes nothing leaves no characters or code from
    // the previous scan.
    this_scan_centered = 0;
    num_chars = 0;
    decode_data[0] = 0;
    newly_reset = 0;
    symbology_decoded = SYMBOLOGY_NONE;
    const int started = rtimer_get_time();

    SymbologyCode found = SYMBOLOGY_NONE;
    for (SymbologyCode code = SYMBOLOGY_UPCA; code <= kLastLinearCode; ++code) {
        // Runs for every code, including codes the filter below then skips.
        clear_trad_params(trad_profile);
        // With only_decode_this_symbology 7, only I25 is tried. With 0, every code 1 to 11 is
        // tried. With -1, every code but EAN-13 is tried.
        if (only_decode_this_symbology > 0 && only_decode_this_symbology != code)
            continue;
        if (code == SYMBOLOGY_EAN13 && only_decode_this_symbology == -1)
            continue;
        if (!set_symbology(code))
            continue;
        // A scan with fewer elements than min_data_len never reaches the hook; for example, UPC-A
        // needs 61 elements.
        num_chars = data_len >= min_data_len ? uint16_t(run_main_hook()) : 0;
        if (num_chars != 0) {
            found = code;
            break;
        }
    }
    if (found == SYMBOLOGY_NONE) {
        runtimes[kDecodeStage] = rtimer_elapsed_time(started);
        return 0;
    }

    last_dec_char = decodability_loc;
    SymbologyCode recorded = found;
    // A UPC-A decode of 13, 15 or 18 characters is recorded and counted as EAN-13.
    if (found == SYMBOLOGY_UPCA && (num_chars == 13 || num_chars == 15 || num_chars == 18))
        recorded = SYMBOLOGY_EAN13;
    symbology_decoded = recorded;
    ++symbology_decode_counts[recorded];
    // Only the UPC/EAN codes 1 to 4 try a supplement.
    if (found <= SYMBOLOGY_EAN13)
        try_upc_supp(num_chars);
    // The decode time is stored on the failure path above and on this path.
    runtimes[kDecodeStage] = rtimer_elapsed_time(started);
    return 1;
}

uint16_t do_rss_scan(SymbologyCode code)
{
    // The loop runs up to slot 22, but set_symbology refuses codes above 14, so only 12, 13 and 14
    // are decoded.
    for (SymbologyCode c = SYMBOLOGY_RSS14; c < SYMBOLOGY_SLOTS; ++c) {
        if (code != 0 && code != c)
            continue;
        clear_trad_params(trad_profile);
        // Unlike do_scan, this also clears the traditional statistics before each code.
        clear_trad_stats(trad_profile);
        if (!set_symbology(c))
            continue;
        num_chars = 0;
        if (data_len >= min_data_len) {
            init_rss_scan_decode(c);
            num_chars = uint16_t(run_main_hook());
        }
        if (num_chars != 0) {
            last_dec_char = decodability_loc;
            symbology_decoded = c;
            ++symbology_decode_counts[c];
            return num_chars;
        }
    }
    return 0;
}

void symbology_election()
{
    // A DataBar or later result is kept as it is; the vote covers only codes 1 to 11.
    if (symbology_decoded > kLastLinearCode)
        return;
    SymbologyCode best = SYMBOLOGY_NONE;
    int bestCount = 0;
    for (SymbologyCode code = SYMBOLOGY_UPCA; code <= kLastLinearCode; ++code) {
        const int n = symbology_decode_counts[code];
        // A higher count wins. On a tie, a later code takes over only if it is C39 or C128. For
        // example, UPCA 3 and C128 3 elects C128, and C39 3 with C128 3 also elects C128. If every
        // count is 0, the result stays SYMBOLOGY_NONE.
        if (n > bestCount || (n == bestCount && n > 0 && (code == SYMBOLOGY_C39 || code == SYMBOLOGY_C128))) {
            best = code;
            bestCount = n;
        }
    }
    symbology_decoded = best;
}

void decode_init_new_symbol()
{
    decodability_loc = -1;
    known_direct = 2;
    direct = 0;
    // A correction measured on the last symbol's scans is none of this one's.
    bar_correction = 0;
    // Starts at 1, because slot 0 is never counted by either dispatcher.
    for (int code = 1; code < SYMBOLOGY_SLOTS; ++code)
        symbology_decode_counts[code] = 0;
    set_negative_mode(currentSystemSetup->NegativeMode());
    set_invert_mode(currentSystemSetup->InvertImage());
    initC128Params(currentSystemSetup->InvertImage());
}

void init_decode_new_symbol()
{
    init14();
    init14E();
    tlc39_symbol = 0;
    // Guards the index, because current_symbology is a plain integer that set_verify_params sets
    // without checking its range.
    if (current_symbology >= 0 && current_symbology < SYMBOLOGY_SLOTS) {
        const SymbologySideHook hook = symbologies[current_symbology].on_new_symbol;
        if (hook != nullptr)
            hook(0);
    }
}
