#include "engine/stacked/DataBarFlows.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "QuilmarkCore/Aperture.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/ScanGeometry.h"
#include "QuilmarkCore/Settings.h"
#include "QuilmarkCore/Verify1D.h"
#include "engine/datamatrix/Threshold2D.h"
#include "engine/device/Keypad.h"
#include "engine/device/ScanArea.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/CharacterFramework.h"
#include "engine/linear/CurrentScan.h"
#include "engine/linear/DataBar.h"
#include "engine/linear/DataBarExpanded.h"
#include "engine/linear/DataBarLimited.h"
#include "engine/linear/Digitiser.h"
#include "engine/linear/RowTilt.h"
#include "engine/linear/ScanGrading.h"
#include "engine/linear/ScanLineCreator.h"
#include "engine/linear/ScanMemory.h"
#include "engine/linear/SymbologyTable.h"
#include "engine/linear/TiltedScans.h"
#include "engine/linear/TraditionalMeasures.h"
#include "engine/report/ScanProfileDrawing.h"
#include "engine/stacked/CompositeDecode.h"
#include "engine/stacked/CompositeLayout.h"
#include "engine/stacked/MultiScanStore.h"
#include "engine/stacked/NewSymbolReset.h"
#include "engine/stacked/StackedScanGrading.h"

RssItem rssItems[RSS_ITEMS_LEN];
int rowLayout[ROW_LAYOUT_LEN];
int stacked = 0;
int rssFirstScan = -1;
int rssLastScan = -1;
int composite_region_start = 0;
int composite_region_end = 0;
LinearExtent rssBars;

namespace {

// Most lines graded per symbol.
constexpr int kMaxGradedLines = 100;

bool walk_stopped()
{
    return currentSystemSetup->OnLine() == 0 && keypressed() != 0;
}

bool camera_mode()
{
    return currentSystemSetup->Camera() != 0;
}

// The accumulator being filled, for the grader and the traditional measures.
void make_current(ANSI_Accum *a)
{
    set_this_ANSI(a);
    set_this_traditional(a);
}

int decoded_variant()
{
    if (decoded_rssl != 0)
        return SYMBOLOGY_RSSL;
    if (decoded_rss != 0)
        return SYMBOLOGY_RSS14;
    if (decoded_rsse != 0)
        return SYMBOLOGY_RSSE;
    return 0;
}

// Where an Expanded Stacked symbol's characters stand on the lines, in
// pixels from each line's first sample, while the digitiser takes its grey
// range over them; -1 otherwise. A short last row lies under the first
// row's left end: on a wide symbol, beside the middle third of the line
// that the digitiser's range otherwise covers, it is never digitised.
int rowsFrom = -1;
int rowsTo = -1;

// The digitiser's range over the symbol's characters on lines sampled at
// mult samples per pixel.
void window_rows(int mult)
{
    ANSI_Accum *a = qm.primary_accum;
    if (rowsFrom < 0 || a == nullptr)
        return;
    const int last = SCAN_GUARD_SAMPLES + (scanRight - scanLeft) * mult - 1;
    a->window_left = std::max(1, SCAN_GUARD_SAMPLES + rowsFrom * mult);
    a->window_right = std::min(last, SCAN_GUARD_SAMPLES + rowsTo * mult);
    a->window_lock = 1;
}

// The image row of stored line s sampled again at mult samples per pixel,
// along the measured tilt when there is one, and digitised.
void resample_line(int s, int mult)
{
    const int row = scanStart + s;
    window_rows(mult);
    if (scanSlope != 0.0) {
        get_cam_samples(row, scanStart, scanStop, scanLeft, scanLeftOrig, scanRight, 1, mult);
        data_len = static_cast<uint16_t>(prepare_cam_scan(row, scanStop, scanLeft, sample_len, 0));
    } else {
        get_camera_samples(row, scanLeft, scanRight, 1, mult);
        data_len = static_cast<uint16_t>(prepare_camera_scan(1, scanLeft, scanRight, 0));
    }
    window_rows(1);
}

// The last stored line of the graded copy of the DataBar (-1: the last
// line), where two copies of one label stand one above the other: a later
// decode that follows the symbol's edges for its tilt reads that copy
// alone.
int copyTo = -1;

// Every stored line decoded, those of the graded copy once a decode has
// been graded; the election's symbology. False when the verification was
// cancelled as a line started: what the lines before it read is no decode.
bool decode_lines(SymbologyCode code)
{
    if (compute_process == 0)
        copyTo = -1;
    const int to = copyTo >= 0 ? std::min(copyTo, scan_count - 1) : scan_count - 1;
    for (int i = 0; i <= to; ++i) {
        if (walk_stopped())
            break;
        if (search_cancelled())
            return false;
        curscan = i;
        setup_scan_from_stored(i);
        do_rss_scan(code);
    }
    symbology_election();
    return true;
}

bool rss_found()
{
    return decoded_rssl != 0 || decoded_rss != 0 || decoded_rsse != 0;
}

// The region's lines stored again, level, as the verification first stored
// them.
void store_lines_again()
{
    new_image();
    scan_count = 0;
    ContstructScanLines();
}

bool row_found()
{
    const int n = rowLayout[ROW_LAYOUT_LEN - 1];
    for (int k = 0; k < n; ++k)
        if (rssItems[rowLayout[k]].found == 0)
            return false;
    return true;
}

void clear_row_found()
{
    const int n = rowLayout[ROW_LAYOUT_LEN - 1];
    for (int k = 0; k < n; ++k)
        rssItems[rowLayout[k]].found = 0;
}

// What the row-finding pass saw on each line: the items it read, one bit
// each, and the module of what it read in pixels (0 none).
struct LineSeen {
    uint64_t items = 0;
    double module = 0.0;
};

// The narrowest element among the characters and finders the current line
// read (linStart .. linEnd), in pixels: a module, as each holds elements of
// one.
double narrowest_element(int mult)
{
    if (linStart < 0 || linEnd <= linStart)
        return 0.0;
    double narrowest = 0.0;
    for (int e = 0; e < data_len; ++e) {
        const uint32_t leading = run_count[e] - load_buf[e];
        if (leading < static_cast<uint32_t>(linStart) || run_count[e] > static_cast<uint32_t>(linEnd))
            continue;
        const double w = load_buf[e] / (16.0 * (mult > 0 ? mult : 1));
        if (w > 0.0 && (narrowest == 0.0 || w < narrowest))
            narrowest = w;
    }
    return narrowest;
}

uint64_t items_on_line(int line)
{
    static_assert(RSS_ITEMS_LEN <= 64, "one bit an item");
    uint64_t items = 0;
    for (int k = 0; k < RSS_ITEMS_LEN; ++k)
        if (rssItems[k].last_line == line)
            items |= uint64_t{1} << k;
    return items;
}

// The row-finding pass over lines from .. to: which lines show which items;
// the component side of a Limited symbol.
void find_rows(SymbologyCode code, int from, int to, int &limitedFirst, int &limitedLast, std::vector<LineSeen> &seen)
{
    ANSI_Accum *a = this_accum;
    for (int i = from; i <= to; ++i) {
        if (walk_stopped())
            break;
        curscan = i;
        setup_scan_from_stored(i);
        make_current(a);
        verify_switch = 1;
        // The range read on this line alone; the ranges of the lines
        // before are kept.
        const int heldStart = linStart;
        const int heldEnd = linEnd;
        linStart = -1;
        linEnd = -1;
        const bool decoded = do_rss_scan(code) != 0;
        seen[i].items = items_on_line(i);
        if (seen[i].items != 0)
            seen[i].module = narrowest_element(std::max(1, static_cast<int>(the_image->line_samples_per_pixel[i])));
        if (heldStart >= 0)
            linRange(heldStart, heldEnd);
        if (!decoded || symbology_decoded != SYMBOLOGY_RSSL)
            continue;
        if (!currentSystemSetup->LadderOrientation()) {
            const bool forwardLine = show_this_scan_dir() == currentSystemSetup->ForwardSos();
            const bool above = forwardLine ? direct == 0 : direct == 1;
            if (above) {
                composite_on_top = 1;
                if (i <= composite_region_end) {
                    composite_region_start = 0;
                    composite_region_end = i - 1;
                }
            } else {
                composite_on_top = 0;
                if (i >= composite_region_start) {
                    composite_region_start = i + 1;
                    composite_region_end = scan_count - 1;
                }
            }
        } else {
            if (limitedFirst < 0)
                limitedFirst = i;
            limitedLast = i;
        }
    }
}

// Two copies of one label one above the other read the same items: the
// lines up to the second copy's, where one stands (rows of one symbol
// apart read items of their own). Each copy's component stands beside its
// own linear part, above it or, upside down, between it and the next copy:
// the first copy's stands on no other copy's side.
int one_copy_end(const std::vector<LineSeen> &seen)
{
    // A component, its separator and the least gap part two copies' rows by
    // nine modules at least; rows of one symbol stand three apart at most.
    constexpr double kCopyGap = 6.0;
    double modules = 0.0;
    int lines = 0;
    for (const LineSeen &l : seen) {
        if (l.module > 0.0) {
            modules += l.module;
            ++lines;
        }
    }
    if (lines == 0)
        return scan_count - 1;
    const int gap = static_cast<int>(kCopyGap * modules / lines) + 1;
    const LabelCopies c = label_copies(scan_count, gap, [&seen](int line) { return seen[line].items != 0; });
    if (c.secondStart < 0)
        return scan_count - 1;
    uint64_t first = 0;
    uint64_t later = 0;
    for (int line = c.firstStart; line < scan_count; ++line)
        (line <= c.firstEnd ? first : later) |= seen[line].items;
    return (first & later) != 0 ? c.secondStart - 1 : scan_count - 1;
}

}  // namespace

namespace {

// Pixels along the current line from its first sample to the trailing edge
// of an element, sampled at mult samples per pixel.
double element_position(int element, int mult)
{
    return edge_pixel_of(run_count[element], mult);
}

}  // namespace

int element_column(int element, int mult)
{
    return scanLeft + (static_cast<int>(run_count[element] / 16) - SCAN_GUARD_SAMPLES) / (mult > 0 ? mult : 1);
}

int image_rss_decode()
{
    SymbologyCode code = 0;
    if (compute_process == 0) {
        clear_decoded_rssl();
        clear_decoded_rss();
        clear_decoded_rsse();
        verify_switch = 0;
    } else {
        code = decoded_variant();
        verify_switch = 2;
    }
    if (!decode_lines(code))
        return 0;
    int from = 0;
    int to = 0;
    if (rss_found() || compute_process != 0 || !camera_mode() || scanSlope != 0.0 || rowsFrom >= 0 ||
        !rsse_rows_unread(&from, &to))
        return rss_found() ? 1 : 0;
    // An Expanded symbol read but for a row: the lines digitised again over
    // the characters read. Where that reads nothing more the lines are
    // stored as they were, for the flows that follow.
    rowsFrom = from / 16 - SCAN_GUARD_SAMPLES;
    rowsTo = to / 16 - SCAN_GUARD_SAMPLES;
    window_rows(1);
    store_lines_again();
    init_decode_new_symbol();
    if (decode_lines(code) && rss_found())
        return 1;
    end_rows_window();
    store_lines_again();
    return 0;
}

void end_rows_window()
{
    ANSI_Accum *a = qm.primary_accum;
    if (rowsFrom >= 0 && a != nullptr) {
        a->window_left = 11000;
        a->window_right = -1;
        a->window_lock = 0;
    }
    rowsFrom = -1;
    rowsTo = -1;
}

void rss_register_item(int item)
{
    if (item < 0 || item >= RSS_ITEMS_LEN)
        return;
    RssItem &r = rssItems[item];
    if (verify_switch == 1) {
        if (r.first_line == -1)
            r.first_line = curscan;
        r.last_line = curscan;
    }
    r.found = 1;
    r.decodability = sim_char_decodability;
}

void setup_rss_row_contents(int type)
{
    static const int kRows[4][6] = {{0, 1, 2, 3, 4, 5}, {0, 1, 2}, {3, 4, 5}, {6, 7, 8}};
    static const int kCounts[4] = {6, 3, 3, 3};
    if (type > 3) {
        setup_RSSE_row(type - 4);
        return;
    }
    if (type < 0)
        type = 0;
    for (int k = 0; k < kCounts[type]; ++k)
        rowLayout[k] = kRows[type][k];
    rowLayout[ROW_LAYOUT_LEN - 1] = kCounts[type];
}

void find_row_scans(int *maxFirst, int *minLast)
{
    const int n = rowLayout[ROW_LAYOUT_LEN - 1];
    if (n <= 0) {
        *maxFirst = 0;
        *minLast = scan_count + 1;
        return;
    }
    int first = -1;
    int last = 0;
    for (int k = 0; k < n; ++k) {
        const RssItem &r = rssItems[rowLayout[k]];
        if (k == 0 || r.first_line > first)
            first = r.first_line;
        if (k == 0 || r.last_line < last)
            last = r.last_line;
    }
    *maxFirst = first;
    *minLast = last;
}

int GetSymbolHeight(int lineA, int lineB)
{
    // The stored lines are image lines one pixel apart.
    const int d = lineA > lineB ? lineA - lineB : lineB - lineA;
    return static_cast<int>(currentSystemSetup->MilFactor() / 520.0 * d);
}

void image_rss_verify(int mult)
{
    ANSI_Accum *a = this_accum;
    if (a == nullptr)
        return;
    st_y = FIRST_SCAN_ROW;
    composite_region_start = 0;
    composite_region_end = scan_count - 1;
    stacked = 0;
    clear_extent(&rssBars);
    const SymbologyCode code = decoded_variant();
    int limitedFirst = -1;
    int limitedLast = -1;
    std::vector<LineSeen> seen(static_cast<size_t>(std::max(0, scan_count)));
    find_rows(code, 0, scan_count - 1, limitedFirst, limitedLast, seen);
    copyTo = one_copy_end(seen);
    if (copyTo < scan_count - 1) {
        for (RssItem &r : rssItems)
            r.first_line = r.last_line = -1;
        limitedFirst = limitedLast = -1;
        composite_region_start = 0;
        composite_region_end = scan_count - 1;
        find_rows(code, 0, copyTo, limitedFirst, limitedLast, seen);
    }

    int firstType = 0;
    int lastType = -1;
    int sections = 1;
    if (code == SYMBOLOGY_RSSL) {
        stacked = 0;
        firstType = lastType = 3;
        if (limitedFirst >= 0 && limitedLast >= 0) {
            if (scan_count - 1 - limitedLast < limitedFirst) {
                composite_on_top = 1;
                composite_region_start = 0;
                composite_region_end = limitedFirst - 1;
            } else {
                composite_on_top = 0;
                composite_region_start = limitedLast + 1;
                composite_region_end = scan_count - 1;
            }
        }
    } else if (code == SYMBOLOGY_RSS14) {
        int a1, b1, a2, b2, a0, b0;
        setup_rss_row_contents(1);
        find_row_scans(&a1, &b1);
        setup_rss_row_contents(2);
        find_row_scans(&a2, &b2);
        if (a1 < a2) {
            composite_region_start = 0;
            composite_region_end = (a1 < b1 ? a1 : b1) - 1;
            composite_on_top = 1;
        } else {
            composite_region_start = (a1 > b1 ? a1 : b1) + 1;
            composite_region_end = scan_count - 1;
            composite_on_top = 0;
        }
        setup_rss_row_contents(0);
        find_row_scans(&a0, &b0);
        // The rows of a stacked symbol lie on lines of their own; lines
        // that cross an upright symbol aslant read its halves on more lines
        // than both, yet many of them read both.
        if (10 * (b0 - a0) < b1 - a1 && 10 * (b0 - a0) < b2 - a2) {
            stacked = 1;
            firstType = 1;
            lastType = 2;
            sections = 2;
        } else {
            stacked = 0;
            firstType = lastType = 0;
            if (a->rss_direction_count > 0) {
                composite_region_start = 0;
                composite_region_end = a1;
                composite_on_top = 1;
            } else if (a->rss_direction_count == 0) {
                composite_region_start = 0;
                composite_region_end = scan_count - 1;
                composite_on_top = 255;
            } else {
                composite_region_start = a1 > b1 ? a1 : b1;
                composite_region_end = scan_count - 1;
                composite_on_top = 0;
            }
        }
    } else if (code == SYMBOLOGY_RSSE) {
        fillSegRows();
        const int rows = NumERows();
        firstType = 4;
        lastType = rows + 3;
        stacked = rows > 1 ? 1 : 0;
        sections = rows > 1 ? rows : 1;
    }

    vfyInit();
    verify_switch = 2;
    new_symbol();
    init_decode_new_symbol();
    a->symbology = code;
    set_num_sections(sections);

    first_scan = 20000;
    last_scan = 0;
    a->first_line_1 = -1;
    a->last_line_1 = -1;
    int leftColumn = -1;
    int rightColumn = -1;
    const int requested = this_area != nullptr ? num_steps() : 1;
    for (int t = firstType; t <= lastType; ++t) {
        set_current_section(t - firstType);
        next_side_group(&rssBars.side);
        setup_rss_row_contents(t);
        int ra;
        int rb;
        find_row_scans(&ra, &rb);
        if (rb - ra > requested + 2) {
            ++ra;
            --rb;
        }
        if (t == firstType) {
            rssFirstScan = ra < rb ? ra : rb;
            rssLastScan = ra < rb ? rb : ra;
        } else {
            if ((ra < rb ? ra : rb) < rssFirstScan)
                rssFirstScan = ra < rb ? ra : rb;
            if ((ra < rb ? rb : ra) > rssLastScan)
                rssLastScan = ra < rb ? rb : ra;
        }
        const int m = static_cast<int>((rb - ra) * 0.1);
        ra += m;
        rb -= m;
        if (ra < 0 || rb < ra || rb >= scan_count)
            continue;
        int n = stacked ? kMaxGradedLines / sections : kMaxGradedLines;
        if (requested < n)
            n = requested;
        if (camera_mode())
            FillWeightsArray();
        int s = ra != rb ? ra + 1 : ra;
        if (s > rb)
            s = rb;
        for (int k = 0; k < n; ++k) {
            if (walk_stopped())
                break;
            if (s < first_scan)
                first_scan = s;
            if (s > last_scan)
                last_scan = s;
            if (a->first_line_1 == -1 || scanStart + s < a->first_line_1)
                a->first_line_1 = scanStart + s;
            if (scanStart + s > a->last_line_1)
                a->last_line_1 = scanStart + s;
            curscan = s;
            if (camera_mode()) {
                setup_scan_from_stored(s);
                resample_line(s, mult);
            } else {
                setup_scan_from_stored(s);
            }
            make_current(a);
            qmglobal_left = nullptr;
            qmglobal_right = nullptr;
            clear_row_found();
            sim_char_decodability = 100;
            sim_scan_decodability = 100;
            sim_worst_char = 0;
            vfyPartialInit(0);
            do_rss_scan(code);
            const int decoded = row_found() ? 1 : 0;
            ANSI_Profile *p = this_profile;
            if (decoded) {
                if (p != nullptr) {
                    std::snprintf(p->decoded_data, sizeof p->decoded_data, "%s", rss_decode_data);
                    p->char_count = static_cast<int32_t>(std::strlen(rss_decode_data));
                }
                set_trad_valid(1);
            } else {
                sim_scan_decodability = 0;
                set_trad_valid(0);
            }
            const bool delimited = qmglobal_left != nullptr && qmglobal_right != nullptr && qmglobal_left < qmglobal_right;
            if (delimited) {
                const int l = static_cast<int>(qmglobal_left - load_buf);
                const int r = static_cast<int>(qmglobal_right - load_buf);
                const uint16_t decodability = sim_scan_decodability;
                new_ansi_scan();
                sim_scan_decodability = decodability;
                current_symbology = code;
                if (code > 0)
                    symbologies[code].decodability = simple_decodability;
                analog2d(l + 1, r - l - 1);
                grade_ansi(decoded);
                if (camera_mode()) {
                    const int lc = element_column(l, mult);
                    const int rc = element_column(r - 1, mult);
                    if (leftColumn == -1 || lc < leftColumn)
                        leftColumn = lc;
                    if (rc > rightColumn)
                        rightColumn = rc;
                }
                if (p != nullptr) {
                    p->stacked_info[0] = l;
                    p->stacked_info[1] = r - l + 1;
                }
                if (decoded)
                    add_extent_read(&rssBars, s, element_position(l, mult), element_position(r - 1, mult));
                overall_2d_scan_grade(decoded);
                if (currentSystemSetup->ShowScans() == 2) {
                    draw_scan_rows();
                    srp_image();
                }
            }
            if (k == 0)
                set_current_first();
            if (k == n - 1)
                set_current_last();
            add_ansi_results();
            if (n > 1) {
                s = ra + (rb - ra - 1) * (k + 1) / (n - 1);
                if (s > rb)
                    s = rb;
                if (s < ra)
                    s = ra;
            }
        }
    }

    // The symbol's first and last rows begin and end where all their items
    // were first and last read: the lines that met its edges.
    if (rssBars.first_line >= 0) {
        rssBars.first_line = rssFirstScan;
        rssBars.last_line = rssLastScan;
    }
    if (last_scan < first_scan)
        return;
    a->symbol_top = scanStart + first_scan;
    a->symbol_bottom = scanStart + last_scan;
    if (!camera_mode() || leftColumn < 0)
        return;
    const int d = static_cast<int>(CalcApertureDiam(static_cast<short>(qm.aperture)));
    const int rows = static_cast<int>((last_scan - first_scan) * 0.1);
    a->symbol_top = a->symbol_top - rows < 0 ? d : a->symbol_top - rows;
    a->symbol_bottom = a->symbol_bottom + rows >= imageHeight ? imageHeight - d : a->symbol_bottom + rows;
    const int w = rightColumn - leftColumn;
    if (symbolLeftPos == -1)
        symbolLeftPos = leftColumn + static_cast<int>(w * 0.15);
    if (symbolRightPos == -1)
        symbolRightPos = rightColumn - static_cast<int>(w * 0.15);
    const int widen = static_cast<int>(w * 0.25);
    a->symbol_left = leftColumn - widen < 0 ? d : leftColumn - widen;
    a->symbol_right = rightColumn + widen >= imageWidth ? imageWidth - d : rightColumn + widen;
}
