#pragma once

#include <cstdint>

// Scan accumulator of the linear grading: one ANSI_Profile per scan of a
// symbol, averaged into the accumulator's average profile at the symbol's end.

constexpr int ANSI_PROFILE_SLOTS = 501;     // slots 0..500; 500 scans are committed
constexpr int ANSI_DATA_LEN = 3000;         // decoded data, terminator included
constexpr int ANSI_GRADE_STRING_LEN = 10;   // nine letters and NUL
constexpr int ANSI_TRAD_ELEMENTS = 512;     // entries of each traditional element array
constexpr int ANSI_PLOT_EDGES = 512;
constexpr int ANSI_PLOT_SAMPLES = 32768;    // 32767 samples and one spare byte
constexpr int ANSI_PLOT_BYTES = 36916;      // allocation size of one plot buffer
constexpr int ANSI_TRAD_STATS = 6;
constexpr int ANSI_STACKED_INFO = 20;
constexpr int ANSI_MAX_SECTIONS = 16;
constexpr int ANSI_C128_LINE_LEN = 64;
constexpr int ANSI_SCAN_WORK_WORDS = 749;

// One graded parameter: letter grade value 0-4, value, position (-1 = none),
// continuous grade in tenths 0-40.
struct AnsiParam {
    int8_t grade;
    int32_t value;
    int32_t where;
    int32_t cgrade;
};

// Scan plot buffer of a profile: the samples and edges the reports draw.
struct ScanPlot {
    uint8_t samples[ANSI_PLOT_SAMPLES];
    int32_t edge_positions[ANSI_PLOT_EDGES];
    int32_t edge_thresholds[ANSI_PLOT_EDGES];
    int32_t first_element;
    int32_t last_element;
    int32_t num_edges;
    int32_t worst_defect_element;
    int32_t worst_ec_element;
    uint8_t direct;
    uint8_t decoded;
    uint8_t image_byte;
    uint8_t graded_without_decode;
    int32_t scan_direction;
    int32_t scan_number;
    int32_t profile_index;
    int32_t sample_count;
};
static_assert(sizeof(ScanPlot) <= ANSI_PLOT_BYTES, "plot buffer exceeds its allocation");
static_assert(ANSI_PLOT_BYTES % alignof(ScanPlot) == 0, "plot buffers are laid out one after another");

// Traditional bar or space statistics of one element size class.
struct TradStats {
    int32_t count;
    int32_t minimum;   // INT_MAX when empty
    int32_t maximum;   // INT_MIN when empty
    int32_t total;
    int32_t extra;
};

// One section (row of a stacked symbol) of an accumulator.
struct AnsiSection {
    int32_t first_scan;
    int32_t last_scan;
    int32_t grade;
};

// One scan. The 13 graded parameter blocks are laid out flat (grade, value,
// where, cgrade each) so the graders can name each field directly.
struct ANSI_Profile {
    int8_t edge_grade;
    int32_t edge_value;
    int32_t edge_where;
    int32_t edge_cgrade;

    int8_t rmin_grade;
    int32_t rmin_value;
    int32_t rmin_where;
    int32_t rmin_cgrade;

    int8_t sc_grade;
    int32_t sc_percent;
    int32_t sc_where;
    int32_t sc_cgrade;

    int8_t ecmin_grade;
    int32_t ecmin_percent;
    int32_t ecmin_element;
    int32_t ecmin_cgrade;

    int8_t mod_grade;
    int32_t mod_value;
    int32_t mod_element;
    int32_t mod_cgrade;

    int8_t defects_grade;
    int32_t defects_value;
    int32_t defects_element;
    int32_t defects_cgrade;

    int8_t decode_grade;
    int32_t sc_raw;
    int32_t decode_where;
    int32_t decode_cgrade;

    int8_t decodability_grade;
    int32_t decodability_percent;
    int32_t decodability_char;
    int32_t decodability_cgrade;

    int8_t qz_grade;
    int32_t qz_size;
    int32_t qz_where;
    int32_t qz_cgrade;

    int8_t scan_grade;
    int32_t scan_grade_tenths;
    int32_t scan_grade_where;
    int32_t scan_cgrade;

    int8_t scan_grade_without_sc;
    int32_t scan_grade_without_sc_tenths;
    int32_t scan_grade_without_sc_where;
    int32_t scan_grade_without_sc_cgrade;

    int8_t sc_grade_copy;
    int32_t sc_grade_copy_tenths;
    int32_t sc_grade_copy_where;
    int32_t sc_grade_copy_cgrade;

    AnsiParam spare;

    int32_t full_range;
    int32_t rmin_percent;
    int32_t rmax_percent;
    int32_t min_sample;
    int32_t max_sample;

    char grade_string[ANSI_GRADE_STRING_LEN];
    char colour_string[ANSI_GRADE_STRING_LEN];

    char decoded_data[ANSI_DATA_LEN];
    // Per-scan working storage of the graders, cleared with the profile.
    uint8_t scan_flags[3];
    int32_t scan_work[ANSI_SCAN_WORK_WORDS];
    uint8_t scan_bytes[2];
    uint16_t scan_word;

    int32_t bwg;
    int32_t bwg_second;
    int32_t min_space_percent;
    int32_t max_bar_percent;

    ScanPlot *plot;

    TradStats bar_stats[ANSI_TRAD_STATS];
    TradStats space_stats[ANSI_TRAD_STATS];

    int32_t *perfect_els;
    int32_t *tolerance_els;
    uint8_t *traditional_element_info;

    uint8_t trad_valid;
    int32_t els_out_of_tolerance;
    int32_t tolerance_count;
    int32_t tolerance_sum;
    int32_t nominal_sum;
    int32_t ratio_sum;
    int32_t ratio_count;
    int32_t nominal_count;
    int32_t deviation_sum;
    int32_t deviation_count;
    int32_t max_positive_deviation;
    int32_t max_negative_deviation;

    int32_t valid;
    int32_t scan_number;
    int32_t profile_direct;
    int32_t scan_direction;
    int32_t char_count;
    int32_t qz_left_size;
    int32_t qz_right_size;
    int32_t qz_left_grade;
    int32_t qz_right_grade;
    // Kept for the stacked-code verifier: [0] the row's first element number
    // (1-based), [1] its element count; [4] is cleared with the profile.
    int32_t stacked_info[ANSI_STACKED_INFO];

    // The Code 128 decode of the scan, for the reports of the scan chosen
    // for them: symbol character values, start character and the two label
    // rows.
    uint8_t c128_char_count;
    uint8_t c128_start_char;
    uint8_t c128_values[ANSI_C128_LINE_LEN];
    char c128_line_1[ANSI_C128_LINE_LEN];
    char c128_line_2[ANSI_C128_LINE_LEN];
};

struct ANSI_Accum {
    int32_t committed_scans;
    int32_t averaged_count;
    int32_t decoded_averaged_count;
    int32_t bwg_sum;          // replaced by its average when the averages are computed
    int32_t bwg_second_sum;   // likewise
    int32_t misdecode_count;
    int32_t good_decode_count;
    ANSI_Profile *current_profile;

    ANSI_Profile average_profile;
    ANSI_Profile worst_profile;
    ANSI_Profile *profiles[ANSI_PROFILE_SLOTS];
    ANSI_Profile spare_profile;
    char misdecode_data[ANSI_DATA_LEN];

    int32_t current_index;
    int32_t symbology;
    int32_t negative_mode;
    int32_t invert_mode;
    int32_t num_sections;
    int32_t current_section;
    AnsiSection sections[ANSI_MAX_SECTIONS];

    int32_t symbol_top;
    int32_t symbol_bottom;
    int32_t symbol_left;
    int32_t symbol_right;
    int32_t first_line_1;        // image lines of the symbol, -1 = none
    int32_t last_line_1;
    int32_t first_line_2;
    int32_t last_line_2;
    int32_t leftmost_sample;     // on the scan lines, -1 = none
    int32_t rightmost_sample;
    int32_t first_decode_scan;   // -1 = none
    int32_t last_decode_scan;
    // The same of the UPC/EAN add-on, in the scans of the current pass.
    int32_t addon_first_decode_scan;
    int32_t addon_last_decode_scan;
    int32_t window_left;         // 11000 = unset
    int32_t window_right;        // -1 = unset
    int32_t window_lock;
    int32_t rss_direction_count;
    int32_t qz_grade_sum;
    int32_t addon_length;
    int32_t samples_per_pixel;
    int32_t magnification;

    // Storage of the slots' profiles, element arrays and plot buffers, each
    // kind obtained in one piece so that its zeroed pages come untouched.
    ANSI_Profile *slot_profiles;
    unsigned char *slot_arrays;
    ScanPlot *slot_plots;
};

// Allocates every slot's profile, element arrays and plot buffer and the spare
// profile's; sets up the worst profile and selects slot 0. A slot's profile
// points at its buffers from the time a scan takes it (add_ansi_results). Returns 1, or 0
// with nothing left allocated when any allocation fails.
int Accum_Init(ANSI_Accum *accum);
// Frees what Accum_Init allocated and clears the pointers; safe to repeat.
void Accum_Free(ANSI_Accum *accum);
void setup_worst_profile(ANSI_Profile *p);

// The accumulator being filled, its current profile and that profile's two
// strings, and the voted data of its average profile.
extern ANSI_Accum *this_accum;
extern ANSI_Profile *this_profile;
extern char *this_grade_string;
extern char *this_color_string;
extern char *pbuf;

// Makes accum current with the profile of its current slot.
void set_this_ANSI(ANSI_Accum *accum);
// Makes accum current with the given profile.
void set_this_ANSI_profile(ANSI_Accum *accum, ANSI_Profile *profile);
// Resets the current accumulator for the scans of a new symbol; of the
// slots it clears the first, the one the first scan takes.
void new_symbol();
// Commits the graded profile and moves to the next slot, cleared for the next
// scan; past 500 committed scans slot 500 is graded over again.
void add_ansi_results();
// Averages the committed profiles of the current accumulator (misdecode
// vote, averages, worst values, symbol grade). mode: 2 every valid scan,
// other values the decoded ones; when none was added, every valid scan
// (fallback_all) or all but the first and last. Writes the average lowest
// and highest samples through outMin and outMax when given; returns the
// averaged quiet-zone grade.
int calc_ansi_average(int fallback_all, int32_t *outMin, int32_t *outMax, int mode);

// Sections of a stacked symbol (its rows), graded separately; at most
// ANSI_MAX_SECTIONS.
void set_num_sections(int n);
void set_current_section(int i);
void set_current_first();
void set_current_last();
void set_section_info(int i, int first, int last);
void set_section_grade(int i, int grade);
int show_section_grade(int i);

// Negative-image and inverted-image modes of the current accumulator
// (nothing when there is none).
void set_negative_mode(int mode);
void set_invert_mode(int mode);
// Character i of the current accumulator's voted data; 0 outside it.
int show_decode_data_char(int i);
void set_profile_bwg(int value);
int show_profile_bwg();
// Symbol window of the current accumulator: unset (11000, -1) and unlocked.
void initSymbolLeftRightPos();
// Scan grade of a stacked row already measured; returns its decodability
// grade.
int overall_2d_scan_grade(int decoded);
void copyProfilePlotInfo(const ANSI_Profile *from, ANSI_Profile *to);
