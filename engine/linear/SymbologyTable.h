#pragma once

// The symbology hook table and the decode dispatcher: the numbering of the
// symbologies, one slot of hooks per symbology filled at engine start, the
// dispatcher that tries the symbologies on the element widths of the current
// scan, the vote that picks a symbol's symbology from its scans, and the
// decode outputs that grading and reports read after a decode.

#include <cstdint>

// Index of symbologies, of symbology_names and of symbology_decode_counts.
using SymbologyCode = int32_t;
constexpr SymbologyCode SYMBOLOGY_NONE = 0;
constexpr SymbologyCode SYMBOLOGY_UPCA = 1;
constexpr SymbologyCode SYMBOLOGY_UPCE = 2;
constexpr SymbologyCode SYMBOLOGY_EAN8 = 3;
constexpr SymbologyCode SYMBOLOGY_EAN13 = 4;
constexpr SymbologyCode SYMBOLOGY_C39 = 5;
constexpr SymbologyCode SYMBOLOGY_C128 = 6;
constexpr SymbologyCode SYMBOLOGY_I25 = 7;
constexpr SymbologyCode SYMBOLOGY_CBAR = 8;
constexpr SymbologyCode SYMBOLOGY_C93 = 9;
constexpr SymbologyCode SYMBOLOGY_PHARMA = 10;
constexpr SymbologyCode SYMBOLOGY_MSI = 11;
constexpr SymbologyCode SYMBOLOGY_RSS14 = 12;
constexpr SymbologyCode SYMBOLOGY_RSSL = 13;
constexpr SymbologyCode SYMBOLOGY_RSSE = 14;
constexpr SymbologyCode SYMBOLOGY_PDF417 = 15;
constexpr SymbologyCode SYMBOLOGY_UPDF = 16;
constexpr SymbologyCode SYMBOLOGY_CCA = 17;
constexpr int SYMBOLOGY_SLOTS = 23;
constexpr int SYMBOLOGY_NAME_LEN = 10;

// Decode entry: takes the element widths, returns the characters decoded.
using SymbologyMainHook = int (*)(uint32_t *buffer);
// Decodability in percent, or the 1-based position of the worst character.
using SymbologyValueHook = int (*)();
// Bar width gain (0 the scan's gain, -1 the second value), quiet-zone grade
// (side 0 both, 1 left, 2 right: 4 pass, 0 fail) and quiet-zone size.
using SymbologySideHook = int (*)(int);
// Element-width report lines into a text buffer; bytes written.
using SymbologyReportHook = int (*)(char *buffer, int capacity, int digits);

// One slot of the table. Every hook may be absent and is tested before a call.
struct SymbologyHooks {
    SymbologyMainHook main;
    SymbologyValueHook decodability;
    SymbologyValueHook decodability_char;
    SymbologySideHook bwg;
    SymbologySideHook qz;
    SymbologySideHook qz_size;
    SymbologyReportHook element_report;
    int32_t installed;
    int32_t digits;
    int32_t w10;
    int32_t w11;
    int32_t w12;
    // Called with 0 before the scans of a new symbol.
    SymbologySideHook on_new_symbol;
    // Called with the result of the averaging, which its return replaces.
    SymbologySideHook on_average;
};

extern SymbologyHooks symbologies[SYMBOLOGY_SLOTS];
// "NO DECODE", "UPCA", ... "CCA", then empty names; NUL-padded.
extern const char symbology_names[SYMBOLOGY_SLOTS][SYMBOLOGY_NAME_LEN];

// Decoded characters of a scan.
constexpr int DECODE_DATA_LEN = 3000;

// The code being tried or last activated.
extern SymbologyCode current_symbology;
// -1 every code 1-11 but EAN-13, 0 every code 1-11, else only that code.
extern int only_decode_this_symbology;
// Fewest elements a scan needs for the current code to be tried at all.
extern uint16_t min_data_len;
// Elements of the symbol between its margins, and characters it must yield.
extern int16_t bound_len;
extern int16_t required_num_chars;
// The decoded characters (NUL-terminated after a decode), their number and
// per character the sum of its element widths.
extern unsigned char decode_data[DECODE_DATA_LEN];
extern uint16_t num_chars;
extern int32_t char_sums[DECODE_DATA_LEN];
// 1 when the symbol was read backwards; known_direct 2 while the reading
// direction is open.
extern int direct;
extern int known_direct;
// The code of the last decode, later the elected code of the symbol, and per
// code the scans of the current symbol that decoded as it.
extern SymbologyCode symbology_decoded;
extern int symbology_decode_counts[SYMBOLOGY_SLOTS];
// Worst-decodability character as the UPC decoders report it (-1 none), and
// its copy taken after each decode.
extern int16_t last_dec_char;
extern int16_t decodability_loc;
// Decodability bookkeeping of the character-based decoders.
extern uint16_t sim_scan_decodability;
extern uint16_t sim_char_decodability;
extern uint16_t sim_worst_char;
extern int this_scan_centered;
extern int newly_reset;
// Width correction of bars against spaces (negative images), shared by the
// Code 39 and UPC/EAN decoders.
extern int bar_correction;
// Stage times of the linear pass; the fifth word holds the decode time of
// the last scan.
extern int32_t runtimes[8];

// Fills slot code; 0, changing nothing, when it is already installed or the
// code is above 22.
int install_symbology(SymbologyCode code, SymbologyMainHook main, SymbologyValueHook decodability,
                      SymbologyValueHook decodabilityChar, SymbologySideHook bwg, SymbologySideHook qz,
                      SymbologySideHook qzSize, SymbologyReportHook elementReport, uint16_t digits, int32_t w10,
                      int32_t w11, int32_t w12, SymbologySideHook onNewSymbol, SymbologySideHook onAverage);
// Fills slot code with no hooks: a symbology whose decoder is not built yet
// takes its place in the table and decodes nothing.
int install_empty_slot(SymbologyCode code, uint16_t digits = 0);
// Installs every symbology's hooks once at engine start; 1 when all were
// installed, 0 when one could not be (its line goes to standard error).
int install_all_symbologies();

void set_verify_params(SymbologyCode code, int16_t bound, int16_t chars, uint16_t minLength);
// Makes code the current symbology (activating the framework hooks of the
// character-based codes); 1 for codes 1-14, 0 for every other code.
int set_symbology(SymbologyCode code);
// Decodes the current scan with the ordinary linear codes; 1 when it decoded.
int do_scan();
// Decodes the current scan as GS1 DataBar: code 0 tries 12, 13 and 14, any
// other only that code. Returns the characters decoded.
uint16_t do_rss_scan(SymbologyCode code);
// Elects the symbology of the symbol from the decode counts of its scans.
void symbology_election();
// Decode state for the first scan of a new symbol.
void decode_init_new_symbol();
// Resets the per-symbol decoder state and calls the current code's
// on_new_symbol hook.
void init_decode_new_symbol();
