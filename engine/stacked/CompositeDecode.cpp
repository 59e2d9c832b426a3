/*
 * Decodes MicroPDF417 and composite components from the stored scan lines: each line is loaded,
 * cut to an optional pixel window, decoded, and has its symbol ends recorded. rows_beside walks
 * lines beside a linear symbol to fix the composite region, composite_line_range narrows the lines
 * image_cca_dec reads, and image_cca_dec restarts voting once the version is known, then corrects
 * errors and fills the codeword buffers and report counters. The window and component lines are
 * shared file state; set_component_lines ties the lines to the current scan slope.
 */
#include "engine/stacked/CompositeDecode.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/ScanGeometry.h"
#include "QuilmarkCore/Settings.h"
#include "engine/device/Keypad.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/CharacterFramework.h"
#include "engine/linear/Code128.h"
#include "engine/linear/CurrentScan.h"
#include "engine/linear/DataBar.h"
#include "engine/linear/ScanLineCreator.h"
#include "engine/linear/ScanMemory.h"
#include "engine/linear/SymbologyTable.h"
#include "engine/linear/TraditionalMeasures.h"
#include "engine/linear/UpcEan.h"
#include "engine/stacked/DataBarFlows.h"
#include "engine/stacked/MicroPdfCorrection.h"
#include "engine/stacked/MicroPdfLineDecoder.h"
#include "engine/stacked/MultiScanStore.h"
#include "engine/stacked/ReedSolomon929.h"
#include "engine/stacked/StackedPasses.h"
#include "engine/stacked/StackedReportServices.h"
#include "engine/stacked/StackedScanGrading.h"
#include "engine/stacked/SymbolVersions.h"

unsigned char composite_on_top = 255;
uint8_t ean_upc_component_unread = 0;
int camera_pix_per_module = -1;
int uPDFareaTop = -1;
int uPDFareaBottom = -1;
double uPDFareaSlope = 0.0;

namespace {

// ccb_found compares cwbuff[0] with it, ccc_check cwbuff[1].
constexpr int kCcFlag = 920;
// Erased positions (1-based in the correction's list) followed by the
// corrected ones, 0-based.
int errpos[SYM_LEN + ERASURE_LEN];

// Fewer edges than a RAP beside a codeword cannot be a symbol's row.
constexpr int kEdgesOfAPair = 16;

// Window in pixels along every stored line; a negative first turns it off.
double windowFirst = -1.0;
double windowLast = -1.0;

// The component's lines (-1: none set) and the slope of the lines they were
// found on.
int linesFirst = -1;
int linesLast = -1;
double linesSlope = 0.0;

bool stop_requested()
{
    // Offline only; a key ends the line loop, yet image_cca_dec still corrects what was voted.
    return currentSystemSetup->OnLine() == 0 && keypressed() != 0;
}

// The symbol on a line lies between the widest elements of the line's two
// halves, its quiet zones: the line's own first and last elements are the
// digitiser's margins.
void line_ends(const uint32_t *edges, int n, int32_t *firstEdge, int32_t *lastEdge)
{
    // Elements straddling the middle count for neither side, and only a strictly wider element
    // moves an end; with none, the outputs stay untouched. Edges 0, 100, 110, 290, 300, 400
    // (middle 200) give first 100 and last 300, skipping the 180-wide element.
    const uint32_t middle = (edges[0] + edges[n - 1]) / 2;
    uint32_t widestBefore = 0;
    uint32_t widestAfter = 0;
    for (int j = 1; j < n; ++j) {
        const uint32_t width = edges[j] - edges[j - 1];
        if (edges[j] <= middle && width > widestBefore) {
            widestBefore = width;
            *firstEdge = static_cast<int32_t>(edges[j]);
        } else if (edges[j - 1] >= middle && width > widestAfter) {
            widestAfter = width;
            *lastEdge = static_cast<int32_t>(edges[j - 1]);
        }
    }
}

void decode_line(int line, char *text)
{
    curscan = line;
    // The window cut precedes decoding, so the decoder and line_ends see outside edges collapsed
    // onto the window's ends; linStart and linEnd are cleared to describe only this line.
    setup_scan_from_stored(line);
    window_current_line(line);
    verify_switch = 1;
    linStart = -1;
    linEnd = -1;
    dcdU2D(run_count, data_len, text);
    if (line < MAX_STORED_LINES && data_len >= kEdgesOfAPair)
        line_ends(run_count, data_len, &firstEdgeOnLine[line], &lastEdgeOnLine[line]);
}

}  // namespace

int32_t firstEdgeOnLine[MAX_STORED_LINES];
int32_t lastEdgeOnLine[MAX_STORED_LINES];

double edge_pixel_of(double edge, int samplesPerPixel)
{
    // Inverse of window_current_line's conversion: with 2 samples a pixel, edge 16 × (2 × 30 +
    // SCAN_GUARD_SAMPLES) gives pixel 30; a count of 0 or less counts as 1.
    return (edge / 16.0 - SCAN_GUARD_SAMPLES) / (samplesPerPixel > 0 ? samplesPerPixel : 1);
}

void set_component_window(double first, double last)
{
    windowFirst = first;
    windowLast = last;
    linesFirst = -1;
    linesLast = -1;
}

void set_component_lines(int first, int last)
{
    linesFirst = first;
    linesLast = last;
    // Kept so composite_line_range drops these lines once lines are stored along another tilt.
    linesSlope = scanSlope;
}

void window_current_line(int line)
{
    if (windowFirst < 0.0 || the_image == nullptr || line < 0 || line >= MAX_STORED_LINES)
        return;
    // Pixels become edge units (1/16 sample past the guard samples), clamped at 0 on the left;
    // every edge is then pinned into lo .. hi.
    const int mult = the_image->line_samples_per_pixel[line] > 0 ? the_image->line_samples_per_pixel[line] : 1;
    const auto sixteenths = [mult](double pixel) {
        const double p = 16.0 * (pixel * mult + SCAN_GUARD_SAMPLES);
        return p < 0.0 ? 0u : static_cast<uint32_t>(p);
    };
    const uint32_t lo = sixteenths(windowFirst);
    const uint32_t hi = sixteenths(windowLast);
    for (int k = 0; k < data_len; ++k)
        run_count[k] = run_count[k] < lo ? lo : (run_count[k] > hi ? hi : run_count[k]);
}

bool rows_beside(const RowsWalk &w, int *end)
{
    static char text[ANSI_DATA_LEN];
    const int lines = scan_count < MAX_STORED_LINES ? scan_count : MAX_STORED_LINES;
    int lastRow = -1;
    int rows = 0;
    // The run of rows that read the same RAPs: its first line, its RAPs, and
    // the last row and the count of rows before it.
    int runFirst = -1;
    int32_t runRaps[3] = {};
    int lastBeforeRun = -1;
    int rowsBeforeRun = 0;
    for (int k = 0; k <= w.limit; ++k) {
        const int line = w.from + k * w.step;
        if (line < 0 || line >= lines)
            break;
        decode_line(line, text);
        const RowRecord *r = rowInfo;
        bool row = r != nullptr && (w.direction == 0 || r->direction == w.direction);
        const int32_t raps[3] = {row ? r->leftRap : -1, row ? r->centreRap : -1, row ? r->rightRap : -1};
        if (row && w.repeat > 0) {
            if (runFirst < 0 || !std::equal(raps, raps + 3, runRaps)) {
                runFirst = line;
                std::copy(raps, raps + 3, runRaps);
                lastBeforeRun = lastRow;
                rowsBeforeRun = rows;
            } else if (std::abs(line - runFirst) >= w.repeat) {
                lastRow = lastBeforeRun;
                rows = rowsBeforeRun;
                row = false;
            }
        }
        if (row) {
            lastRow = line;
            ++rows;
            continue;
        }
        // Before any row every walked line counts as missed; until least rows are found the walk
        // quits after reach steps, afterwards on a gap longer than gap.
        const int missed = lastRow < 0 ? k + 1 : std::abs(line - lastRow);
        if (rows < w.least ? k >= w.reach : missed > w.gap)
            break;
    }
    initSymTbls();
    *end = lastRow;
    return rows >= w.least;
}

bool component_read_beside(const RowsWalk &w)
{
    int end = -1;
    if (!rows_beside(w, &end))
        return false;
    stand_alone_composite = 0;
    // min and max order the region whatever the step's sign; clearing the camera area makes both
    // decodes read all of it.
    composite_region_start = std::min(w.from, end);
    composite_region_end = std::max(w.from, end);
    set_component_lines(composite_region_start, composite_region_end);
    uPDFareaTop = -1;
    uPDFareaBottom = -1;
    if (!image_cca_dec(0))
        return false;
    image_cca_verify(1, 1, 0);
    if (!image_cca_dec(1))
        return false;
    image_cca_verify(1, 1, 0);
    return true;
}

void decode_component_line(int line)
{
    static char text[ANSI_DATA_LEN];
    decode_line(line, text);
}

void composite_line_range(int *firstLine, int *lastLine)
{
    *firstLine = 0;
    *lastLine = scan_count - 1;
    if (stand_alone_composite)
        return;
    if (composite_region_start != 0) {
        *firstLine = composite_region_start;
        *lastLine = composite_region_end;
    } else if (composite_region_end != 0) {
        *lastLine = composite_region_end;
    }
    // The component lines narrow the range only on the same slope; the result may be empty, and
    // the loops then read nothing.
    if (linesFirst < 0 || linesSlope != scanSlope)
        return;
    *firstLine = std::max(*firstLine, linesFirst);
    *lastLine = std::min(*lastLine, linesLast);
}

int unused_error_correction(int ecc, int erasures, int errors)
{
    // Two check codewords stay reserved, so ecc - 2 is shared by erasures at one each and errors
    // at two; adding level / 2 rounds. ecc 10, one erasure, one error: (5 × 100 + 4) / 8 = 63.
    const int level = ecc - 2;
    if (ecc == 0)
        return 100;
    if (level < erasures + 2 * errors)
        return 0;
    return ((level - erasures - 2 * errors) * 100 + level / 2) / level;
}

bool image_cca_dec(int)
{
    num_erasures = 0;
    num_errors = 0;
    int firstLine = 0;
    int lastLine = 0;
    composite_line_range(&firstLine, &lastLine);
    const int lines = scan_count < MAX_STORED_LINES ? scan_count : MAX_STORED_LINES;
    if (lines > 0) {
        // Cleared so lines this pass never reaches report 0.
        std::memset(firstEdgeOnLine, 0, sizeof firstEdgeOnLine[0] * static_cast<size_t>(lines));
        std::memset(lastEdgeOnLine, 0, sizeof lastEdgeOnLine[0] * static_cast<size_t>(lines));
    }
    char *text = this_accum->average_profile.decoded_data;
    const bool camera = currentSystemSetup->Camera() != 0;
    // A symbol whose version is known (before the walk, or once the walk
    // found it) is read again from the first line with empty votes.
    const auto restart = [&]() {
        initVoteData();
        // In camera mode, an area from the last component pass found on the same slope replaces
        // the range.
        if (camera && uPDFareaTop != -1 && uPDFareaBottom != -1 && uPDFareaSlope == scanSlope) {
            firstLine = uPDFareaTop;
            lastLine = uPDFareaBottom;
        }
    };
    if (phase1Flag == 0)
        restart();
    if (cancel_requested())
        return false;
    for (int line = firstLine; line <= lastLine && line < scan_count;) {
        if (stop_requested())
            break;
        if (search_cancelled())
            return false;
        const int searching = phase1Flag;
        decode_line(line, text);
        // The version settled on this line: votes are emptied and reading restarts at the first
        // line, so earlier lines cast no votes.
        if (searching != 0 && phase1Flag == 0) {
            restart();
            line = firstLine;
            continue;
        }
        ++line;
    }
    int erasures = 0;
    int errata = 0;
    if (!DoECC(text, &erasures, &errata))
        return false;
    // DoECC counts erasures among the errata; the rest are errors, held at 0 or more.
    const int errors = errata - erasures;
    num_erasures = erasures;
    num_errors = errors < 0 ? 0 : errors;
    const SymbolVersion &v = *ccaVersion;
    numrows = v.rows;
    numcols = v.columns;
    total_cws = v.rows * v.columns;
    total_ecc = v.ecc;
    seclevel = v.ecc - 2;
    uec_percent = unused_error_correction(v.ecc, num_erasures, num_errors);
    // The correction names a codeword by its power in the codeword
    // polynomial, n for the first codeword and 1 for the last; the reports
    // mark codewords counted from the first, 0-based.
    const int n = v.rows * v.columns;
    // With 20 codewords, erasure 20 becomes 0 and error location 1 becomes 19; ERASURE_LEN bounds
    // the erasures and errpos's size the whole list.
    int k = 0;
    for (int i = 0; i < erasures && i < ERASURE_LEN; ++i)
        errpos[k++] = n - erasure[i];
    for (int i = 0; i < num_errors && k < SYM_LEN + ERASURE_LEN; ++i)
        errpos[k++] = n - errloc[i];
    errindexes = errpos;
    get_cca_cws(cwbuff);
    codewords = cwbuff;
    num_codewords = numrows * numcols;
    return true;
}

void updf_cw_verify()
{
    if (first < 0 || last < 0)
        return;
    // Walks first to last inclusive either way; unstored lines are stepped over, not decoded, so
    // last is still reached.
    const int step = last < first ? -1 : 1;
    for (int line = first;; line += step) {
        if (line >= 0 && line < scan_count)
            decode_line(line, reinterpret_cast<char *>(decode_data));
        if (line == last)
            break;
    }
}

void trim_composite_region(int rows)
{
    if (currentSystemSetup->Camera() == 0 || composite_on_top == 255 || camera_pix_per_module == -1)
        return;
    if (rows == 0 && ccaVersion != nullptr)
        rows = ccaVersion->rows;
    // Three module heights per row, a module taken as pix / 16 + 1 pixels: 40 gives 3, so 10 rows
    // keep 90 lines.
    const int h = (camera_pix_per_module / 16 + 1) * 3 * rows;
    // Only ever shrinks the region: its last h lines when the component is on top, its first h
    // otherwise.
    if (composite_on_top == 1) {
        if (composite_region_end - h > composite_region_start)
            composite_region_start = composite_region_end - h;
    } else if (composite_region_start + h < composite_region_end) {
        composite_region_end = composite_region_start + h;
    }
}

bool component_announced(int symbology)
{
    switch (symbology) {
    case SYMBOLOGY_RSS14:
    case SYMBOLOGY_RSSL:
    case SYMBOLOGY_RSSE:
        return supplementFlag != 0;
    case SYMBOLOGY_C128:
        return c128_link != 0;
    default:
        return is_ean_upc(symbology) && ean_upc_component_unread != 0;
    }
}

// Per verification: the codewords of the last decode and a component
// announced by an earlier symbol do not carry over to this one.
void InitCWbuffs()
{
    // Each buffer is zeroed from its start up to its first zero codeword; codewords is skipped
    // when it points at cwbuff, which the next loop clears.
    for (int i = 0; codewords != nullptr && codewords != cwbuff && i < num_codewords && codewords[i] != 0; ++i)
        codewords[i] = 0;
    for (int i = 0; i < SYM_LEN && cwbuff[i] != 0; ++i)
        cwbuff[i] = 0;
    c128_link = 0;
    ean_upc_component_unread = 0;
}

int cca_bwg(int flag)
{
    return show_updf_bwg(flag);
}

int cca_qz_size(int)
{
    return qz2d_size();
}

// The grader keeps grades as numbers: F 0, A 4.
int cca_qz(int)
{
    return qz2d_size() > 0 ? 4 : 0;
}

namespace {

int install_component(SymbologyCode code)
{
    return install_symbology(code, nullptr, simple_decodability, simple_decodability_char, cca_bwg, cca_qz,
                             cca_qz_size, nullptr, 0, 0, 0, 0, nullptr, nullptr);
}

}  // namespace

int cca_install()
{
    return install_component(SYMBOLOGY_CCA);
}

int updf_install()
{
    return install_component(SYMBOLOGY_UPDF);
}

int ccb_found()
{
    return cwbuff[0] == kCcFlag ? 1 : 0;
}

int ccc_check()
{
    return cwbuff[1] == kCcFlag ? 1 : 0;
}

int ccc_found()
{
    return ccb_found() || ccc_check() ? 1 : 0;
}
