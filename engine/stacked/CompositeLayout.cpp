#include "engine/stacked/CompositeLayout.h"

#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <utility>

#include "QuilmarkCore/ScanGeometry.h"
#include "QuilmarkCore/Settings.h"
#include "engine/device/Keypad.h"
#include "engine/device/ScanArea.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/CurrentScan.h"
#include "engine/linear/DataBar.h"
#include "engine/linear/RowTilt.h"
#include "engine/linear/ScanGrading.h"
#include "engine/linear/ScanLineCreator.h"
#include "engine/linear/ScanMemory.h"
#include "engine/linear/SymbologyTable.h"
#include "engine/linear/TiltedScans.h"
#include "engine/linear/TraditionalMeasures.h"
#include "engine/report/ScanProfileDrawing.h"
#include "engine/stacked/CodewordGrading.h"
#include "engine/stacked/DataBarFlows.h"
#include "engine/stacked/CompositeDecode.h"
#include "engine/stacked/MicroPdfLineDecoder.h"
#include "engine/stacked/MultiScanStore.h"
#include "engine/stacked/StackedLayoutFit.h"
#include "engine/stacked/StackedPasses.h"
#include "engine/stacked/StackedReportServices.h"
#include "engine/stacked/StackedScanGrading.h"
#include "engine/stacked/SymbolVersions.h"

int left_offset = 0;
int rotation = 0;

namespace {

constexpr int kHashSlots = 511;
constexpr int kFamilyKeys = 52;

// The edge-to-similar-edge sums e1 .. e5 of every RAP, as the digits of one
// number, by number - 1: left/right, then centre.
const int kRapKeys[2][kFamilyKeys] = {
    {43442, 42442, 43432, 44432, 34532, 35522, 45422, 44422, 54322, 53322, 63222, 64222, 65222,
     55322, 54332, 53332, 52332, 52233, 52223, 53223, 43323, 42333, 42343, 42244, 42234, 42224,
     43224, 43234, 43244, 43343, 44333, 43333, 53233, 54233, 54223, 44323, 34423, 33433, 33443,
     33344, 33334, 33324, 32334, 32235, 32245, 32255, 32354, 32344, 32443, 32453, 32552, 33542},
    {23454, 33354, 34344, 44244, 44343, 45333, 55233, 55332, 56322, 46422, 45432, 44442, 34542,
     35532, 36522, 26622, 25632, 25533, 35433, 35423, 34433, 34443, 33453, 33552, 23652, 24642,
     24543, 24533, 24434, 34334, 44234, 44224, 34324, 24424, 23434, 23444, 23543, 23553, 22563,
     22464, 22454, 22355, 22345, 22246, 22236, 22335, 23325, 33225, 33235, 33245, 23345, 23355},
};

struct HashEntry {
    RapSlot slot;
    int key;
};

int hash_of(const int e[5])
{
    return ((e[0] - 2) * 256 + (e[1] - 2) * 64 + (e[2] - 2) * 16 + (e[3] - 2) * 4 + (e[4] - 2)) % kHashSlots;
}

void digits_of(int key, int e[5])
{
    for (int k = 4; k >= 0; --k) {
        e[k] = key % 10;
        key /= 10;
    }
}

// The table keeps each slot's key: sums that hash onto a slot without
// being its pattern (6 6 2 2 2 lands on RAP 19's) read as no RAP.
struct RapHashTable {
    HashEntry entries[kHashSlots];
    RapHashTable()
    {
        for (HashEntry &h : entries)
            h = HashEntry{{-1, -1}, -1};
        for (int family = 0; family < 2; ++family) {
            for (int n = 0; n < kFamilyKeys; ++n) {
                int e[5];
                digits_of(kRapKeys[family][n], e);
                entries[hash_of(e)] = HashEntry{{static_cast<int16_t>(n), static_cast<int16_t>(family)},
                                                kRapKeys[family][n]};
            }
        }
    }
};

const RapHashTable rap_hash_table;

const SymbolVersion &version()
{
    return *ccaVersion;
}

int centre_start()
{
    return wrap_rap(version().startRap + version().rapOffset);
}

int right_start()
{
    const SymbolVersion &v = version();
    return wrap_rap(v.startRap + (v.columns >= 3 ? 2 * v.rapOffset : v.rapOffset));
}

// Row of a RAP against the start of its column, -1 for no RAP.
int row_of(int rap, int start)
{
    if (rap < 1)
        return -1;
    const int r = rap - start;
    return r < 0 ? r + RAP_ROWS : r;
}

bool decoded_as_micro_pdf()
{
    return this_accum != nullptr && this_accum->symbology == SYMBOLOGY_UPDF;
}

bool three_column_component()
{
    return version().columns == 3 && !decoded_as_micro_pdf();
}

void clear_line(MultiScanImage *store, int line)
{
    store->left_mark[line] = -1;
    store->centre_mark[line] = -1;
    store->right_mark[line] = -1;
    store->left_status[line] = -1;
}

// Lines holding a row of another copy of the symbol, the nearest above and
// below the one laid out (-1 none): its linear part stands between them.
int copyAbove = -1;
int copyBelow = -1;

// Pixels of a module along the trusted lines, from the distance between
// their right RAP and the RAP before it (the left one, or the centre one of
// three and four columns); 0 when no line reads both.
double rap_module(int lines)
{
    const MultiScanImage *store = the_image;
    const int columns = version().columns;
    const int32_t *otherPos = columns >= 3 ? store->centre_rap_pos : store->left_rap_pos;
    const int32_t *otherMark = columns >= 3 ? store->centre_mark : store->left_mark;
    const double modules = columns == 1 ? 27.0 : 44.0;
    double sum = 0.0;
    int n = 0;
    for (int line = 0; line < lines; ++line) {
        if (store->left_status[line] != 1 || store->right_mark[line] < 1 || otherMark[line] < 1)
            continue;
        const int perPixel = std::max(1, static_cast<int>(store->line_samples_per_pixel[line]));
        sum += std::abs(store->right_rap_pos[line] - otherPos[line]) / (16.0 * perPixel * modules);
        ++n;
    }
    return n > 0 ? sum / n : 0.0;
}

// The rows of the right RAP column read from line `from` to line `to`
// run back against the lines: the symbol stands with its linear part before
// its first line.
bool rows_run_back(int from, int to)
{
    const MultiScanImage *store = the_image;
    int first = -1;
    int last = -1;
    for (int line = from; line <= to; ++line) {
        if (store->left_status[line] != 1 || store->right_mark[line] < 1)
            continue;
        if (first < 0)
            first = line;
        last = line;
    }
    return first >= 0 &&
           row_of(store->right_mark[last], right_start()) < row_of(store->right_mark[first], right_start());
}

// Calls visit(first, last, count) for each group of lines read, a group
// ending where more than `gap` lines follow without one.
template <class Visit>
void for_each_group(int lines, int gap, const std::function<bool(int)> &read, Visit visit)
{
    int first = -1;
    int last = -1;
    int count = 0;
    for (int line = 0; line < lines; ++line) {
        if (!read(line))
            continue;
        if (first >= 0 && line - last > gap) {
            visit(first, last, count);
            first = -1;
        }
        if (first < 0) {
            first = line;
            count = 0;
        }
        last = line;
        ++count;
    }
    if (first >= 0)
        visit(first, last, count);
}

}  // namespace

LabelCopies label_copies(int lines, int gap, const std::function<bool(int)> &read)
{
    int most = 0;
    for_each_group(lines, gap, read, [&](int, int, int count) { most = std::max(most, count); });
    LabelCopies c;
    int previousEnd = -1;
    for_each_group(lines, gap, read, [&](int groupFirst, int groupLast, int count) {
        if (2 * count < most)
            return;
        if (c.firstStart < 0) {
            c.firstStart = groupFirst;
            c.firstEnd = groupLast;
        } else {
            if (c.secondStart < 0)
                c.secondStart = groupFirst;
            c.beforeLast = previousEnd;
        }
        previousEnd = groupLast;
    });
    return c;
}

namespace {

// Two copies of one label printed one above the other read the same rows:
// the trusted lines fall into groups parted by more lines than a component
// leaves unread inside itself, the height of a linear part at least. The
// copy laid out is the one whose linear part stands on no other copy's
// side: the first, or the last where its rows run back against the lines
// (the symbols upside down). The others' lines are left unread, and the
// nearest of them bound where its parts may stand.
void keep_one_copy(int lines)
{
    // Six rows of two modules unread still belong to one component.
    constexpr double kCopyGap = 12.0;
    copyAbove = -1;
    copyBelow = -1;
    const int gap = static_cast<int>(kCopyGap * rap_module(lines)) + 1;
    if (gap <= 1)
        return;
    const MultiScanImage *store = the_image;
    const LabelCopies c = label_copies(lines, gap, [store](int line) { return store->left_status[line] == 1; });
    if (c.secondStart < 0)
        return;
    if (rows_run_back(c.firstStart, c.firstEnd))
        copyAbove = c.beforeLast;
    else
        copyBelow = c.secondStart;
    for (int line = 0; line < lines; ++line)
        if (line <= copyAbove || (copyBelow >= 0 && line >= copyBelow))
            clear_line(the_image, line);
}

// Where the right RAP at the edge before its first element lies: in camera
// mode a line read right to left gives the pattern's far edge, the one it
// starts from in the symbol, so that every line gives the same edge of the
// column the tilt is measured on.
int32_t right_rap_position(int edge, bool reversed)
{
    const bool farEdge = currentSystemSetup->Camera() != 0 && reversed && edge + 6 < data_len;
    return static_cast<int32_t>(run_count[edge + (farEdge ? 6 : 0)]);
}

// The RAPs of the line's row into the store.
void store_row(MultiScanImage *store, int line)
{
    const RowRecord &r = *rowInfo;
    const SymbolVersion &v = version();
    const bool forward = r.direction == ROW_FORWARD;
    store->line_reversed[line] = forward ? 0 : 1;
    const int farIndex = data_len >= 6 ? data_len - 6 : data_len;
    if ((decoded_as_micro_pdf() || v.columns != 3) && valid_field(r.leftRap) &&
        rap_cca_range(r.leftRap, v.startRap, v.rows)) {
        store->left_mark[line] = r.leftRap;
        store->left_rap_index[line] = r.leftRapElement + 1;
        store->left_rap_pos[line] = static_cast<int32_t>(run_count[r.leftRapElement]);
        if (v.columns == 2 && r.slot1 != -1)
            record_rap_range(r.leftRapElement + (forward ? 7 : -8), 0);
    } else {
        store->left_mark[line] = -1;
        store->left_rap_index[line] = forward ? 0 : farIndex;
    }
    if (v.columns >= 3) {
        if (valid_field(r.centreRap) && rap_cca_range(r.centreRap, centre_start(), v.rows)) {
            store->centre_mark[line] = r.centreRap;
            store->centre_rap_index[line] = r.centreRapElement + 1;
            store->centre_rap_pos[line] = static_cast<int32_t>(run_count[r.centreRapElement]);
        } else {
            store->centre_mark[line] = -1;
        }
    }
    if (valid_field(r.rightRap) && rap_cca_range(r.rightRap, right_start(), v.rows)) {
        store->right_mark[line] = r.rightRap;
        store->right_rap_index[line] = r.rightRapElement + 1;
        store->right_rap_pos[line] = right_rap_position(r.rightRapElement, !forward);
        if (v.columns == 2 && r.slot4 != -1)
            record_rap_range(r.rightRapElement + (forward ? -7 : 6), 0);
    } else {
        store->right_mark[line] = -1;
        store->right_rap_index[line] = forward ? farIndex : 0;
    }
    cca_check_trust(line);
}

// +1 for each of rows row - 1 .. row + 1 inside the symbol whose codeword
// in column equals the line's.
int codeword_matches(int row, int column, int32_t slot)
{
    if (codewords == nullptr || slot < 0)
        return 0;
    const SymbolVersion &v = version();
    int n = 0;
    for (int r = row - 1; r <= row + 1; ++r) {
        if (r < 0 || r >= v.rows)
            continue;
        if (codewords[r * v.columns + column] == slot % 929)
            ++n;
    }
    return n;
}

// Layout from the top and bottom rows' RAPs when no column could be fitted.
bool search_layout(int firstLine, int lastLine, int *first, int *last, int *height)
{
    const MultiScanImage *store = the_image;
    const SymbolVersion &v = version();
    const int rows = v.rows;
    const bool centre = v.columns >= 3;
    const bool left = !three_column_component();
    const int rightOffset = v.columns >= 3 ? 2 * v.rapOffset : v.rapOffset;
    for (int k = 0; k < rows; ++k) {
        const int top = wrap_rap(v.startRap + k);
        const int bottom = wrap_rap(top + rows - 1);
        const auto holds = [&](int line, int leftRap) {
            return store->right_mark[line] == wrap_rap(leftRap + rightOffset) ||
                   (centre && store->centre_mark[line] == wrap_rap(leftRap + v.rapOffset)) ||
                   (left && store->left_mark[line] == leftRap);
        };
        int topDown = -1;
        int bottomUp = -1;
        int topUp = -1;
        int bottomDown = -1;
        for (int i = firstLine, j = lastLine; i <= lastLine && j >= firstLine; ++i, --j) {
            if (topDown == -1 && holds(i, top))
                topDown = i;
            if (bottomUp == -1 && holds(j, bottom))
                bottomUp = j;
            if (bottomDown == -1 && holds(i, bottom))
                bottomDown = i;
            if (topUp == -1 && holds(j, top))
                topUp = j;
            if (topDown != -1 && bottomUp != -1 && topUp != -1 && bottomDown != -1)
                break;
        }
        if (topDown != -1 && bottomUp != -1 && topDown < bottomUp) {
            *first = topDown;
            *last = bottomUp;
        } else if (bottomDown != -1 && topUp != -1 && bottomDown < topUp) {
            *first = topUp;
            *last = bottomDown;
        } else {
            continue;
        }
        *height = (*last - *first + rows / 2) / rows;
        return true;
    }
    *first = -1;
    *last = -1;
    *height = 0;
    return false;
}

// The first and last line of the symbol and its lines per row.
void layout(int firstLine, int lastLine, int *first, int *last, int *height)
{
    const MultiScanImage *store = the_image;
    const SymbolVersion &v = version();
    int longest = 0;
    int remembered = -1;
    int lastMatch = *last;
    for (int r = 0; r < v.rows; ++r) {
        const int value = wrap_rap(right_start() + r);
        remembered = -1;
        int run = 0;
        for (int line = 0; line < scan_count && line < MAX_STORED_LINES; ++line) {
            if (store->right_mark[line] == value) {
                if (remembered == -1)
                    remembered = line;
                lastMatch = line;
                ++run;
            } else if (remembered != -1 && run > longest) {
                longest = run;
                remembered = -1;
                run = 0;
            }
        }
    }
    *first = remembered;
    *last = lastMatch;
    *height = 0;
    find_cca_layout(first, last, height, 1);
    if (*height != 0 && *first != -1) {
        left_offset = left_first_offset(*first, *height);
        return;
    }
    left_offset = 0;
    if (v.columns >= 3) {
        find_cca_layout(first, last, height, 3);
        if (*height != 0)
            return;
    }
    if (!three_column_component()) {
        find_cca_layout(first, last, height, 2);
        if (*height != 0)
            return;
    }
    search_layout(firstLine, lastLine, first, last, height);
}

int clamp_line(int line)
{
    return line < 0 ? 0 : line >= scan_count ? scan_count - 1 : line;
}

// The lines to grade, centred on each row.
int line_list(int first, int last, int height, const int *counts, int *list)
{
    const int rows = version().rows;
    int n = 0;
    for (int u = 0; u < rows; ++u) {
        const int q = counts[u];
        if (q <= 0)
            continue;
        int c;
        if (u == 0)
            c = first + (2 * height) / 4;
        else if (u == rows - 1)
            c = first + (2 * height) / 4 + (rows - 1) * height;
        else if (first <= last)
            c = first + height / 2 + (u * (last - first) + rows / 2) / rows;
        else
            c = first + height / 2 + (u * (last - first) - rows / 2) / rows;
        const int start = c - q / 2 + (u < rows / 2 ? 1 : 0);
        for (int k = 0; k < q && n < MAX_STORED_LINES; ++k)
            list[n++] = clamp_line(start + k);
    }
    if (n > 1) {
        const bool ascending = list[n - 1] >= list[0];
        for (int pass = 0; pass < 4; ++pass)
            for (int i = 0; i + 1 < n; ++i)
                if (ascending ? list[i] > list[i + 1] : list[i] < list[i + 1])
                    std::swap(list[i], list[i + 1]);
    }
    return n;
}

// The lines of the component for the next decode: from the trusted lines
// nearest each end, cut where more than a row's lines in a row are
// untrusted.
void area_pass(int first, int last)
{
    const MultiScanImage *store = the_image;
    const int rows = version().rows;
    const int g = std::abs((last - first) / (rows > 0 ? rows : 1));
    const int lines = scan_count < MAX_STORED_LINES ? scan_count : MAX_STORED_LINES;
    int top = -1;
    int bottom = -1;
    for (int i = 0; i < lines && top == -1; ++i)
        if (store->left_status[i] != -1)
            top = i;
    for (int i = lines - 1; i >= 0 && bottom == -1; --i)
        if (store->left_status[i] != -1)
            bottom = i;
    const int upper = first < last ? first : last;
    const int lower = first < last ? last : first;
    if (top != -1 && upper >= 0 && top < upper) {
        int run = 0;
        for (int i = upper; i >= top; --i) {
            run = store->left_status[i] == -1 ? run + 1 : 0;
            if (run > g) {
                top = i + g;
                break;
            }
        }
    } else {
        top = upper;
    }
    if (bottom != -1 && lower >= 0 && bottom > lower && lower < lines) {
        int run = 0;
        for (int i = lower; i <= bottom; ++i) {
            run = store->left_status[i] == -1 ? run + 1 : 0;
            if (run > g) {
                bottom = i - g;
                break;
            }
        }
    } else {
        bottom = lower;
    }
    uPDFareaTop = top;
    uPDFareaBottom = bottom;
    uPDFareaSlope = scanSlope;
}

// The element range of the line's profile: its RAPs.
void set_element_range(ANSI_Profile *p, int line)
{
    const MultiScanImage *store = the_image;
    const int l = store->left_rap_index[line];
    const int r = store->right_rap_index[line];
    p->stacked_info[0] = l < r ? l : r;
    p->stacked_info[1] = std::abs(r - l) + 1;
}

// The accumulator's spare profile stands in for the traditional measures
// when none of the graded scans took any (each of their RAPs missing): it
// is graded from the symbol's lines, the top one first, until one measures
// a RAP. Its plot is not copied into the current slot: the first graded
// line fills that slot's plot over again.
void grade_spare_profile(ANSI_Accum *a, int from, int to)
{
    MultiScanImage *store = the_image;
    ANSI_Profile *spare = &a->spare_profile;
    const int lines = scan_count < MAX_STORED_LINES ? scan_count : MAX_STORED_LINES;
    for (int line = from < 0 ? 0 : from; spare->trad_valid == 0 && line <= to && line < lines; ++line) {
        curscan = line;
        setup_scan_from_stored(line);
        set_this_ANSI_profile(a, spare);
        a->samples_per_pixel = store->line_samples_per_pixel[line];
        set_this_traditional(a);
        init_2dscan_qz();
        cca_ansi();
        spare->scan_number = line;
        set_element_range(spare, line);
    }
    set_this_ANSI(a);
}

// Fraction of the graded lines' span added above and below them for the
// camera's inspection zone.
constexpr double kZoneRows = 0.2;

// The image columns the line's symbol covers, from inside its outer RAPs,
// taken into the running extent.
void widen_columns(int line, int *leftColumn, int *rightColumn)
{
    const MultiScanImage *store = the_image;
    const int l = store->left_rap_index[line];
    const int r = store->right_rap_index[line];
    const int lo = std::min(l, r) + 2;
    const int hi = std::max(l, r) - 5;
    if (std::min(l, r) < 0 || hi <= lo || hi >= data_len)
        return;
    const int mult = this_accum->samples_per_pixel;
    const int lc = element_column(lo, mult);
    const int rc = element_column(hi, mult);
    if (*leftColumn == -1 || lc < *leftColumn)
        *leftColumn = lc;
    if (rc > *rightColumn)
        *rightColumn = rc;
}

void grade_lines(const int *list, int n)
{
    ANSI_Accum *a = this_accum;
    MultiScanImage *store = the_image;
    if (a == nullptr)
        return;
    // Below the DataBar's rows, and in the same place every time when no
    // DataBar was graded before it.
    st_y = COMPONENT_SCAN_ROW;
    grade_spare_profile(a, ::first < ::last ? ::first : ::last, ::first < ::last ? ::last : ::first);
    // The bar-width gain is the average over the graded scans: the spare's
    // line, graded on its own, is not one of them.
    init_updf_totals();
    a->first_line_1 = -1;
    a->last_line_1 = -1;
    a->symbol_top = -1;
    a->symbol_bottom = -1;
    a->symbol_left = -1;
    a->symbol_right = -1;
    const bool camera = currentSystemSetup->Camera() != 0;
    int leftColumn = -1;
    int rightColumn = -1;
    const char *text = a->average_profile.decoded_data;
    char kept[ANSI_DATA_LEN];
    std::memcpy(kept, text, sizeof kept);
    const int chars = static_cast<int>(strnlen(kept, sizeof kept));
    for (int k = 0; k < n; ++k) {
        const int line = list[k];
        curscan = line;
        if (k == 0)
            a->first_line_1 = scanStart + line;
        a->last_line_1 = scanStart + line;
        setup_scan_from_stored(line);
        set_this_ANSI(a);
        a->samples_per_pixel = store->line_samples_per_pixel[line];
        ANSI_Profile *p = this_profile;
        if (p != nullptr) {
            std::memcpy(p->decoded_data, kept, sizeof p->decoded_data);
            p->char_count = chars;
        }
        set_this_traditional(a);
        init_2dscan_qz();
        cca_ansi();
        if (camera)
            widen_columns(line, &leftColumn, &rightColumn);
        if (currentSystemSetup->ShowScans() == 2)
            draw_scan_rows();
        if (p != nullptr)
            set_element_range(p, line);
        add_ansi_results();
    }
    if (a->first_line_1 == -1)
        return;
    a->symbol_top = std::min(a->first_line_1, a->last_line_1);
    a->symbol_bottom = std::max(a->first_line_1, a->last_line_1);
    if (camera && leftColumn != -1)
        widen_symbol_box(a, leftColumn, rightColumn, kZoneRows);
}

}  // namespace

const RapSlot *decode_rap(const uint32_t *widths, int forward, unsigned *total)
{
    if (qmglobal_right == nullptr || qmglobal_right - widths + 1 < 7)
        return nullptr;
    uint32_t w[6];
    for (int k = 0; k < 6; ++k)
        w[k] = forward ? widths[k] : widths[5 - k];
    const uint32_t d = w[0] + w[1] + w[2] + w[3] + w[4] + w[5];
    if (d == 0)
        return nullptr;
    int e[5];
    for (int i = 0; i < 5; ++i) {
        e[i] = static_cast<int>((10 * (w[i] + w[i + 1]) + d / 2) / d);
        if (e[i] < 2)
            return nullptr;
    }
    *total = d;
    if (e[0] + e[2] + e[4] != 10)
        return nullptr;
    const HashEntry &h = rap_hash_table.entries[hash_of(e)];
    const int key = e[0] * 10000 + e[1] * 1000 + e[2] * 100 + e[3] * 10 + e[4];
    return h.slot.number0 >= 0 && h.key == key ? &h.slot : nullptr;
}

// Lines to grade per row: n spread over the rows, the remainder from the
// middle outward (or every R / n-th row when lines are scarce).
void lines_per_row(int n, int rows, int *counts)
{
    for (int r = 0; r < rows; ++r)
        counts[r] = n / rows;
    const int extra = n % rows;
    if (extra == 0)
        return;
    if (2 * n < rows) {
        const int step = rows / n;
        int r = (rows % n) / 2;
        for (int k = 0; k < extra && r < rows; ++k, r += step)
            ++counts[r];
        return;
    }
    int r = rows / 2;
    for (int k = 0; k < extra; ++k) {
        ++counts[r];
        r = k % 2 == 0 ? rows / 2 - (k / 2 + 1) : rows / 2 + (k / 2 + 1);
        if (r < 0 || r >= rows)
            break;
    }
}

int rap_cca_range(int rap, int start, int rows)
{
    return rap >= 0 && rap_in_range(rap, start, rows) ? 1 : 0;
}

int rows_aggree(int a, int b)
{
    return std::abs(a - b) <= 1 ? 1 : 0;
}

void cca_check_trust(int line)
{
    MultiScanImage *store = the_image;
    const SymbolVersion &v = version();
    const int k = v.columns;
    const int rL = row_of(store->left_mark[line], v.startRap);
    const int rC = k >= 3 ? row_of(store->centre_mark[line], centre_start()) : -1;
    const int rR = row_of(store->right_mark[line], right_start());
    int score = 0;
    if (rL >= 0 && rC >= 0 && rows_aggree(rL, rC))
        ++score;
    if (rC >= 0 && rR >= 0 && rows_aggree(rC, rR))
        ++score;
    if (rL >= 0 && rR >= 0 && rows_aggree(rL, rR))
        ++score;
    const RowRecord *r = rowInfo;
    if (r != nullptr) {
        if (rL >= 0)
            score += codeword_matches(rL, 0, k == 3 ? r->slot2 : r->slot1);
        if (rC >= 0) {
            score += codeword_matches(rC, k == 4 ? 1 : 0, k == 4 ? r->slot2 : r->slot1);
            score += codeword_matches(rC, k == 4 ? 2 : 1, r->slot3);
        }
        if (rR >= 0 && k > 1)
            score += codeword_matches(rR, k - 1, r->slot4);
    }
    store->left_status[line] = score >= (k + 1) / 2 ? 1 : -1;
}

namespace {

struct RapColumn {
    int32_t *mark;
    int32_t *pos;
    int32_t *index;
    int family;
    int start;
    bool left;
};

// The nearest line from `from` in steps of `step` (same parity), strictly
// between a and z, that is trusted and holds the column's RAP; -1 none.
int trusted_neighbour(const RapColumn &c, int from, int step, int a, int z)
{
    const MultiScanImage *store = the_image;
    for (int l = from + step; l > a && l < z; l += step)
        if (store->left_status[l] == 1 && c.mark[l] > 0)
            return l;
    return -1;
}

// The column's RAP on the current line `line`, near where its neighbours
// read theirs.
void fill_in_column(const RapColumn &c, int line, int a, int z)
{
    MultiScanImage *store = the_image;
    const int u = trusted_neighbour(c, line, -2, a, z);
    const int d = trusted_neighbour(c, line, 2, a, z);
    if (u < 0 && d < 0)
        return;
    int p;
    if (u >= 0 && d >= 0)
        p = c.pos[u] + ((c.pos[d] - c.pos[u]) * (line - u) + (d - u) / 2) / (d - u);
    else
        p = c.pos[u >= 0 ? u : d];
    const int reference = u >= 0 ? u : d;
    const int forward = store->line_reversed[reference] == 0 ? 1 : 0;
    const int n = data_len;
    int start = -1;
    int k = forward ? 0 : 1;
    for (; k < n - 2; k += 2) {
        const int lo = static_cast<int>(run_count[k]);
        const int hi = static_cast<int>(run_count[k + 2]);
        if ((lo <= p || (k < 2 && c.family == 0)) && p <= hi) {
            if (c.left)
                start = lo + hi < 2 * p ? k + 3 : k + 1;
            else
                start = hi - p < p - lo ? k + 3 : k + 1;
            break;
        }
    }
    if (start < 0)
        start = k + 1;
    const int lowNumber = u >= 0 && d >= 0 ? std::min(c.mark[u], c.mark[d]) : 1;
    const int highNumber = u >= 0 && d >= 0 ? std::max(c.mark[u], c.mark[d]) : RAP_ROWS;
    for (int j = 0;; j += 2) {
        const int candidates[2] = {start - j, start + j};
        for (int t = 0; t < (j == 0 ? 1 : 2); ++t) {
            const int i = candidates[t];
            if (i < 1 || i > n - 7 || std::abs(static_cast<int>(run_count[i]) - p) > 2000)
                return;
            unsigned total = 0;
            const RapSlot *slot = decode_rap(load_buf + i, forward, &total);
            if (slot == nullptr || slot->family != c.family)
                continue;
            const int number = slot->number0 + 1;
            if (!rap_cca_range(number, c.start, version().rows) || number < lowNumber || number > highNumber)
                continue;
            c.mark[line] = number;
            c.index[line] = i;
            store->line_reversed[line] = i % 2 == 0 ? 1 : 0;
            const bool right = c.family == 0 && !c.left;
            c.pos[line] = right ? right_rap_position(i - 1, store->line_reversed[line] == 1)
                                : static_cast<int32_t>(run_count[i - 1]);
            return;
        }
    }
}

}  // namespace

void cca_fill_in()
{
    MultiScanImage *store = the_image;
    const int lines = scan_count < MAX_STORED_LINES ? scan_count : MAX_STORED_LINES;
    int a = lines;
    int z = -1;
    for (int l = 0; l < lines; ++l) {
        if (store->left_status[l] == 1) {
            if (a == lines)
                a = l;
            z = l;
        }
    }
    const int k = version().columns;
    const RapColumn columns[3] = {
        {store->left_mark, store->left_rap_pos, store->left_rap_index, 0, version().startRap, true},
        {store->centre_mark, store->centre_rap_pos, store->centre_rap_index, 1, centre_start(), false},
        {store->right_mark, store->right_rap_pos, store->right_rap_index, 0, right_start(), false},
    };
    const bool wanted[3] = {k != 3, k >= 3, true};
    for (int line = a; line < z; ++line) {
        bool needs = false;
        for (int c = 0; c < 3; ++c)
            needs = needs || (wanted[c] && columns[c].mark[line] == -1);
        if (!needs)
            continue;
        curscan = line;
        setup_scan_from_stored(line);
        qmglobal_right = load_buf + (data_len > 0 ? data_len - 1 : 0);
        for (int c = 0; c < 3; ++c)
            if (wanted[c] && columns[c].mark[line] == -1)
                fill_in_column(columns[c], line, a, z);
    }
}

int left_first_offset(int first, int height)
{
    if (three_column_component())
        return 0;
    int d = -1;
    int e = 0;
    int l = -1;
    find_cca_layout(&d, &l, &e, 2);
    if (d == -1 || e == 0 || (e < 0) != (height < 0))
        return 0;
    if (std::abs(height) >= std::abs(e - height) && 2 * std::abs(height) >= std::abs(d - first))
        return d - first;
    return 0;
}

void set_linear_scans(int first, int last, int height)
{
    // Both parts stand short of another copy's rows.
    const int top = copyAbove + 1;
    const int bottom = copyBelow >= 0 ? copyBelow - 1 : scan_count - 1;
    if (height < 0) {
        linear_start = top;
        linear_end = first;
        composite_region_start = first + 1;
        composite_region_end = bottom;
    } else {
        composite_region_start = top;
        composite_region_end = last;
        linear_start = last + 1;
        linear_end = bottom;
    }
}

void cca_ansi()
{
    const SymbologyCode kept = symbology_decoded;
    current_symbology = SYMBOLOGY_CCA;
    new_ansi_scan();
    init_analog_parts();
    if (compute_process_done)
        left_offset = 0;
    const MultiScanImage *store = the_image;
    const int line = curscan;
    const int k = version().columns;
    if (k < 1 || k > 4) {
        symbology_decoded = kept;
        return;
    }
    qmglobal_left = load_buf;
    qmglobal_right = load_buf + (data_len > 0 ? data_len - 1 : 0);
    const int reversed = store->line_reversed[line] == 1 ? 1 : 0;
    const auto other = [line](int offset) {
        const int l = line + offset;
        return l >= 0 && l < scan_count && l < MAX_STORED_LINES ? l : line;
    };
    const auto grade = [&](int needLine, const int32_t *marks, const int32_t *indexes, int kind) {
        // A RAP this line lacks cannot be graded from it either.
        if (marks[needLine] < 1 || marks[line] < 1) {
            rap_ansi(nullptr, 998, kind, reversed);
            return false;
        }
        rap_ansi(load_buf + indexes[line], marks[line] - 1, kind, reversed);
        adjust_rmaxrmin();
        return true;
    };
    if (k == 3 && !decoded_as_micro_pdf()) {
        if (grade(line, store->centre_mark, store->centre_rap_index, 2))
            grade(line, store->right_mark, store->right_rap_index, 1);
    } else if (k >= 3) {
        if (grade(line, store->right_mark, store->right_rap_index, 1) &&
            grade(other(left_offset / 2), store->centre_mark, store->centre_rap_index, 2))
            grade(other(left_offset), store->left_mark, store->left_rap_index, 0);
    } else {
        if (grade(line, store->right_mark, store->right_rap_index, 1))
            grade(other(left_offset), store->left_mark, store->left_rap_index, 0);
    }
    adjust_rmaxrmin();
    grade_ansi(1);
    overall_2d_scan_grade(1);
    symbology_decoded = kept;
}

void image_cca_verify(int areaOnly, int, int)
{
    MultiScanImage *store = the_image;
    if (store == nullptr || ccaVersion == nullptr || scan_count <= 0)
        return;
    init_grade_codeword();
    int firstLine = 0;
    int lastLine = 0;
    composite_line_range(&firstLine, &lastLine);
    if (lastLine >= scan_count)
        lastLine = scan_count - 1;
    int line = firstLine < 0 ? 0 : firstLine;
    // Lines outside the component's region hold no row of it: left as they
    // were, a region below the linear part would reach up over the linear
    // part's lines in the area search.
    for (int i = 0; i < line && i < MAX_STORED_LINES; ++i)
        clear_line(store, i);
    for (; line <= lastLine && line < MAX_STORED_LINES; ++line) {
        if (currentSystemSetup->OnLine() == 0 && keypressed() != 0)
            break;
        curscan = line;
        setup_scan_from_stored(line);
        window_current_line(line);
        verify_switch = 2;
        linStart = -1;
        linEnd = -1;
        if (!u_detected) {
            dcdU2D(run_count, data_len, reinterpret_cast<char *>(decode_data));
            rotation = version().rapOffset;
        }
        if (rowInfo == nullptr)
            clear_line(store, line);
        else
            store_row(store, line);
    }
    for (int i = line; i < MAX_STORED_LINES; ++i)
        clear_line(store, i);
    curscan = MAX_STORED_LINES - 1;
    keep_one_copy(std::min(line, MAX_STORED_LINES));
    cca_fill_in();

    int first = -1;
    int last = -1;
    int height = 0;
    layout(firstLine, lastLine, &first, &last, &height);
    ::first = first;
    ::last = last;
    set_linear_scans(first, last, height);

    const int rows = version().rows;
    int counts[RAP_ROWS] = {};
    const int n = this_area != nullptr ? num_steps() : 1;
    if (rows > 0 && rows <= RAP_ROWS && n > 0)
        lines_per_row(n, rows, counts);
    if (height < 0)
        std::swap(first, last);
    ccaVersion->upsideDown = last < first ? 1 : 0;

    if (areaOnly != 0) {
        area_pass(first, last);
        return;
    }
    const int d = rows > 0 ? (last - first) / rows : 0;
    ::first = first + d / 2;
    ::last = last - d / 2;
    if (compute_process == 1) {
        // Both coordinates in sixteenths, the edges' own unit: a short
        // column leans by a pixel or two over its lines, which whole
        // pixels would flatten, and the fit's slope is the same in any
        // common unit.
        const bool vertical = currentSystemSetup->LadderOrientation();
        // An upside-down symbol's first line is below its last.
        for (int k = std::min(::first, ::last); k <= std::max(::first, ::last) && k < MAX_STORED_LINES; ++k) {
            if (k < 0 || store->left_status[k] != 1 || store->right_rap_pos[k] == 0)
                continue;
            const int at = store->right_rap_pos[k];
            if (vertical)
                add_updf_point_to_line(at, 16 * k);
            else
                add_updf_point_to_line(16 * k, 16 * scanLeft + at);
        }
        return;
    }
    static int list[MAX_STORED_LINES];
    const int listed = line_list(first, last, height, counts, list);
    grade_lines(list, listed);
    calc_ansi_average(1, nullptr, nullptr, currentSystemSetup->IncludeNd());
}
