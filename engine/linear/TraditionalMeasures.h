#pragma once

// Traditional measurements of a linear symbol (element widths against their
// nominal widths and tolerances, bar deviations, width statistics, nominal
// module) kept in the profile of the scan being graded; the choice of the
// profile the report shows; the symbology display names; and the
// element-level verification grade of GS1 DataBar characters.

#include <cstdint>

struct ANSI_Accum;
struct ANSI_Profile;
struct TradStats;

// The profile receiving or showing traditional results (null: none), and
// pointers into it.
extern ANSI_Profile *trad_profile;
extern TradStats *bar_stats;
extern TradStats *space_stats;
extern int32_t *perfect_els;
extern int32_t *tolerance_els;
extern uint8_t *traditional_element_info;

// Element-level verification record of the GS1 DataBar characters.
struct VfyGrade {
    double minQuality;      // smallest edge-to-similar-edge quality, 0..1
    double inkSpreadSum;
    double inkSpreadCount;
    int32_t nominalSum;     // tenths-of-module widths in mils
    int32_t nominalCount;
    int32_t firstModule;    // -1 = not measured
};
extern VfyGrade vfyGrade;
// Bar width gain sum of the DataBar scan (hundredths of a module) and count.
extern int rss_scan_bwg;
extern int rss_scan_bwg_count;
// 2 during the DataBar verification pass.
extern int verify_switch;
// Element offset of the DataBar Limited character being measured.
extern int vfyOffset;

// Each acts on trad_profile and does nothing while there is none (a profile
// argument of null likewise).
void clear_trad_params(ANSI_Profile *profile);
void clear_trad_stats(ANSI_Profile *profile);
void set_trad_valid(int valid);
void add_trad_tol(int tolerance);
void add_trad_ratio(int ratio);
// Only the first 20 nominals count.
void add_trad_nominal(int nominal);
int count_el_out(int x);
void add_bar_deviation(int deviation);
// Statistics entry index of the bars (isBar non-zero) or spaces; returns the
// entry's new count.
int add_stat_value(int isBar, int index, int width);
// trad_profile = the accumulator's current profile.
void set_this_traditional(ANSI_Accum *accum);
// Selects the profile of the traditional report; 1 when one was selected.
int select_trad_profile(ANSI_Accum *accum);

// Display name of a symbology code; longForm selects the long DataBar names.
const char *show_symbology_name(int code, int longForm);

void vfyInit();
int vfyPartialInit(int x);
// Grades one DataBar character of n elements spanning modules modules:
// widths in reading order, nominal module count per element, start the
// element index of the first (its parity gives the element colour).
void vfyChar(const int *widths, int modules, int n, const int *nominal, int start);
int init_scan_bwg(int x);
int rss_bwg();
int rss_decodability();
// Nominal module of the decoded DataBar symbol, tenths of a mil.
int rss_nominal();
// -1 when twice the first module width is at least w, else 0.
int ChechGuardBars(int w);

// 1 when ok is 1.
int assertion_error(int ok);
