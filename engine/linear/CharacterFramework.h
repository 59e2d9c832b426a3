#pragma once

// The decode loop shared by every symbology whose symbol is a start pattern,
// a run of characters and a stop pattern: margins, start, characters, stop,
// decodability bookkeeping, reversal of a backwards read and the check. The
// symbology's activate operation installs its hooks here. Also the default
// margin finders, quiet-zone grade and size, and decodability hooks.

#include <cstdint>

#include "engine/linear/SymbologyTable.h"

using SimInitHook = void (*)();
using SimMarginsHook = int (*)(uint32_t *buffer, unsigned multiple);
using SimPostMarginsHook = int (*)(int found);
using SimPatternHook = int (*)(uint32_t *p);
using SimStopHook = int (*)(uint32_t *p, int count);
using SimCheckHook = int (*)(unsigned char *data, int count);

// Hooks of the symbology being tried. sim_main is stored, not called through.
extern int (*sim_main)(uint32_t *buffer);
extern SimInitHook sim_init_scan;
extern SimMarginsHook sim_find_margins;
extern SimPostMarginsHook sim_post_margins;
// Returns the start character (0 = none); sets direct and may move sim_ptr.
extern SimPatternHook sim_start;
// Returns the next character or 255; advances sim_ptr, sets
// sim_char_decodability and sim_char_sum.
extern SimPatternHook sim_char;
// Returns the stop character (0 = none).
extern SimStopHook sim_stop;
extern SimCheckHook sim_check;

// Quiet-zone multiple the margin finder demands.
extern uint16_t sim_marg_mult;
// Keep the start and stop characters in decode_data.
extern uint8_t sim_must_save_start;
extern uint8_t sim_must_save_stop;
// Search the start at every second element instead of between margins.
extern uint8_t sim_brute_force;
// Set by the character hook of a brute-force pass at the stop pattern.
extern uint8_t sim_stop_found;
extern uint32_t *sim_ptr;
// Element-width sum of the character just read.
extern int sim_char_sum;
// Element at the middle of the scan, left by sim_auto_margins.
extern uint32_t *center_el;
// The symbol lies within about a module of the image's left or right edge:
// its quiet zone there counts as passing. Cleared per verification.
extern int symbolCloseToLeftImageEdge;
extern int symbolCloseToRightImageEdge;

// Decodes the scan with the installed hooks; the characters decoded.
int simple_main(uint32_t *buffer);
int simple_decodability();
// 1-based position of the worst character in reading order.
int simple_decodability_char();
// Takes sim_char_decodability as the scan's when it is lower, and worst as
// the worst character when not negative.
void update_decodability(int worst);
// Wide spaces on both sides of the middle of the scan; 1 when both margins
// were found.
int sim_auto_margins(uint32_t *buffer, unsigned multiple);
// A second margin search when the symbol found misses the aiming position.
int sim_retry_margins(unsigned multiple);
// Smallest of up to n alternate elements from p, stopping before one wider
// than ten times the smallest so far and at the ends of load_buf; all ones
// when none was read.
uint32_t min_spaces(const uint32_t *p, int n);
// Smallest of the n alternate elements p[0], p[2], ... p[2n - 2].
uint32_t min_group_el(const uint32_t *p, int n);
// Quiet-zone grade by ten times the narrowest adjacent space: 4 pass, 0 fail
// (side 0 both, 1 left, 2 right). Also measures the symbol's reflectance
// extremes.
int simple_qz(int side);
// Quiet zone in multiples of the narrowest nearby space (side 1 left, 2
// right, else the smaller).
int simple_qz_size(int side);
// A quiet-zone grade that always passes: 4.
int sim_qz();
// The quiet-zone size a size hook returns for side 1 (left), 2 (right) or
// 0 (the smaller). Every size hook names its sides as the grade hooks do,
// by the scan's own left and right whichever way the symbol was read: the
// report pairs each side's size with that side's grade.
int qz_size_of_side(int side, int left, int right);
// The zone Code 39, Code 128, Interleaved 2 of 5, Codabar, Code 93 and MSI
// ask for on either side: ten modules (ten narrow elements).
constexpr int kTenModuleZone = 10;
// The size of one side of a zone as the reports show it, in whole units of
// its symbology's measure, said as its grade says it: a zone that fails
// shows less than the `full` size its symbology asks for, one that passes at
// least that size. The grade allows for the uncertain ends of a found zone
// and passes a zone the frame's edge cuts within its width, so the measured
// size alone can say otherwise near the limit.
int graded_zone_size(int measured, bool passes, int full);
// What a size hook returns: the measured sizes of the left and right zones
// as graded_zone_size shows them beside the grades the symbology's
// quiet-zone grade hook gives those sides, for side 1 (left), 2 (right) or
// 0 (the smaller).
int graded_qz_size_of_side(int side, SymbologySideHook grade, int left, int right, int leftFull, int rightFull);
// The size hook of the codes graded by simple_qz (Codabar, Code 93, MSI):
// simple_qz_size's sizes with simple_qz's grades.
int simple_graded_qz_size(int side);
// Quiet-zone grade of a scan that did not decode: 4 above 10, else 0.
int simple_nd_qz(int side);

// Shared by the quiet-zone hooks. Sample positions of the start of the
// symbol's first bar and of the end of its last bar (between qmglobal_left
// and qmglobal_right).
int symbol_first_bar_sample();
int symbol_last_bar_sample();
// Sixteenths of a sample between where a camera line's view begins and the
// start of the symbol's first bar, and between the end of its last bar and
// where the view ends. The view is the pixels the line runs over, reaching
// on to the frame's edge where the line stops an aperture's width inside
// the frame; each side is measured alike whichever way the line's samples
// lean.
int64_t line_before_symbol();
int64_t line_after_symbol();
// Camera lines: the margin qmglobal_left (qmglobal_right) runs to the start
// (end) of the line's samples.
bool left_margin_at_line_end();
bool right_margin_at_line_end();
// The widths the margins qmglobal_left and qmglobal_right are graded by: a
// margin at the line's end as far as the line's view reaches
// (line_before_symbol, line_after_symbol), any other its element.
int64_t left_margin_width();
int64_t right_margin_width();
// Camera scans: a side passes when the line's view ends no further than its
// zone (sixteenths of a sample) from the symbol, the frame's edge or the line's
// end having cut the margin short, or when an earlier scan of the symbol
// found it so.
void camera_edge_allowance(bool &leftPass, bool &rightPass, int64_t leftZone, int64_t rightZone);
// A quiet-zone hook's grade: 4 pass, 0 fail, for side 1 (left), 2 (right) or
// both.
int qz_side_grade(int side, bool leftPass, bool rightPass);
// symbolMax and symbolMin over the raw samples from .. to (clipped to the
// line); 0 and 255 for an empty window.
void measure_symbol_extremes(long from, long to);
// On camera scans, while the current accumulator's symbol window is not
// locked, widens it to take in from .. to.
void widen_symbol_window(long from, long to);
