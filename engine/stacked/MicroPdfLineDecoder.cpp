/*
 * Reads the RAP and codeword pairs of one scan line of a MicroPDF417 symbol or CC-A/CC-B
 * component, gathers them into row records, and hands the best record either to the version search
 * or to the codeword votes. dcdU2D walks the line's edges and pairs a 10-module RAP with a
 * 17-module codeword of like pitch, in either order; each decoded pair goes through det to
 * procDcd, which joins it to a row record of the same direction or starts a new one. A further
 * codeword beside the pair goes to the record that took it. While phase1Flag is set, the chosen
 * record's RAP numbers mark rows of candidate versions until chkPhase1 settles on one. After that,
 * its codewords vote into dataVote and dataVal by row and column, which DoECC later reads.
 */
#include "engine/stacked/MicroPdfLineDecoder.h"

#include <cstdio>
#include <cstring>

#include "engine/linear/DataBar.h"
#include "engine/stacked/CodewordGrading.h"
#include "engine/stacked/DecodeTables.h"

char u_detected;
char u_decoded;
// Set while the current pair reaches into linStart .. linEnd: its row marks and votes are then
// taken back rather than cast.
int clr2DFlag = 0;
// Counts the lines through dcdU2D; phase1Raps uses it to count each version's marking lines once
// per line.
int decodedLines = 0;
// Row records of the current line in rowData; dcdU2D resets it at the start of each line.
int rdNdx = 0;

namespace {

// Slot contents other than a codeword.
constexpr int32_t kNever = -1;
// kGap stands for an unread codeword's width between two reads; kNone stands for a slot the row's
// layout has not.
constexpr int32_t kGap = -2;
constexpr int32_t kNone = -3;

// Detection types, in symbol order: a RAP then a codeword (5 on a forward
// line, 9 on a reversed one), a codeword then a RAP (6, 10), and a second
// codeword beside the pair (16).
constexpr int kRapCwForward = 5;
constexpr int kCwRapForward = 6;
constexpr int kRapCwReversed = 9;
constexpr int kCwRapReversed = 10;

// dcdRap numbers centre RAPs above this value; subtracting it gives the centre pattern's row
// number.
constexpr int kCentreBase = RAP_ROWS;

// One RAP and codeword pair of the line. Positions s, m and e run in symbol
// order (start, boundary, end); on a reversed line they decrease along the
// symbol. Element indexes are the edge before each pattern in scan order.
struct scnDcd {
    int rap;
    int cw;
    int type;
    int s;
    int m;
    int e;
    int rapElement;
    int cwElement;
    int width;
};

// The pair being placed, shared by procDcd, the join and start functions, the set_ helpers and
// collision.
scnDcd det;
// The record that took the last pair, -1 when it was dropped.
int taker = -1;

// True for a RAP followed by a codeword in symbol order, whatever the scan direction.
bool rap_first(int type)
{
    return type == kRapCwForward || type == kRapCwReversed;
}

// d and reference are each within 1.09 times the other; a negative distance
// never fits.
bool one_codeword_apart(int distance, int reference)
{
    if (distance < 0 || reference <= 0)
        return false;
    const long long d = distance;
    const long long r = reference;
    // The products are taken in 64 bits so wide pixel counts cannot overflow. Example: 100 against
    // 109 fits, 100 against 110 does not.
    return d * 100 <= r * 109 && r * 100 <= d * 109;
}

const SymbolVersion &version()
{
    return symDefTable[phase1Ndx];
}

// Start of the centre and right RAP columns of a version.
int centre_start(const SymbolVersion &v)
{
    // Example: startRap 1 and rapOffset 8 give a centre start of 9, and a right start of 17 on
    // three or four columns.
    return wrap_rap(v.startRap + v.rapOffset);
}

int right_start(const SymbolVersion &v)
{
    return wrap_rap(v.startRap + (v.columns >= 3 ? 2 * v.rapOffset : v.rapOffset));
}

// Cyclic difference b - a of two RAP numbers, in -26 .. 25.
int rap_step(int a, int b)
{
    // Example: rap_step(51, 2) is 2 - 51 = -49, and 52 is added to give 3.
    int d = b - a;
    while (d < -26)
        d += RAP_ROWS;
    while (d > 25)
        d -= RAP_ROWS;
    return d;
}

void set_left(RowRecord &r, int p)
{
    r.leftRap = p;
    // Each RAP keeps the edge index where it was read, so that collision can refuse a later pair
    // that reads the same edges in another role.
    r.leftRapElement = det.rapElement;
}

void set_centre(RowRecord &r, int p)
{
    r.centreRap = p;
    r.centreRapElement = det.rapElement;
}

void set_right(RowRecord &r, int p)
{
    r.rightRap = p;
    r.rightRapElement = det.rapElement;
}

void set_slot(int32_t &slot, int32_t &element, int value, int index)
{
    slot = value;
    element = index;
}

bool three_columns_known()
{
    // Only once the version is settled (phase1Flag 0) can its column count steer the layout.
    return phase1Flag == 0 && version().columns == 3;
}

void move_slot1_to_slot2(RowRecord &r)
{
    // The row's only codeword before the centre or right RAP turns out to stand right before it,
    // so it moves into the slot next to that RAP.
    r.slot2 = r.slot1;
    r.slot2Element = r.slot1Element;
    r.slot1 = kNone;
}

void clear_middle(RowRecord &r)
{
    r.slot2 = kNone;
    r.slot3 = kNone;
    r.centreRap = kNone;
}

// Joins the detection to a forward record; false when it does not fit.
bool join_forward(RowRecord &r, int p, bool centre)
{
    // States number the row's items from 1 to 7 (left RAP, slot1, slot2, centre RAP, slot3, slot4,
    // right RAP); a forward record's state is the last item it covers. adjacent means the pair
    // starts at the record's end; overlap means the pair's first pattern is the one the record
    // already ends with.
    const bool adjacent = det.s == r.endPosition;
    const bool overlap = det.m == r.endPosition;
    const int gap = det.s - r.endPosition;
    if (rap_first(det.type)) {
        if (!centre)
            return false;
        // A single codeword between the left and centre RAPs sets adjacent, which phase1 reads as
        // a layout with one codeword on that side.
        if (r.state == 2 && adjacent) {
            move_slot1_to_slot2(r);
            r.score += 5;
            r.adjacent = 1;
        } else if (r.state == 2 && one_codeword_apart(gap, r.lastWidth)) {
            r.slot2 = kGap;
            r.score += 6;
        } else if (r.state == 3 && adjacent) {
            r.score += 5;
        } else if (r.state == 4 && overlap && r.centreRap == p) {
            r.score += 3;
        } else {
            return false;
        }
        set_centre(r, p);
        set_slot(r.slot3, r.slot3Element, det.cw, det.cwElement);
        r.state = 5;
        r.lastWidth = det.width;
    } else if (centre) {
        if (r.state == 2 && overlap) {
            move_slot1_to_slot2(r);
            r.score += 2;
            r.adjacent = 1;
        } else if ((r.state == 2 && adjacent) || (r.state == 3 && overlap && r.slot2 == det.cw)) {
            set_slot(r.slot2, r.slot2Element, det.cw, det.cwElement);
            r.score = 10;
        } else {
            return false;
        }
        set_centre(r, p);
        r.state = 4;
    } else {
        if (r.state == 2 && overlap) {
            // With the pair's codeword being slot1 itself, the row holds one codeword between its
            // RAPs: slot4 and the middle stay empty.
            r.slot4 = kNone;
            clear_middle(r);
            r.score += 2;
            r.adjacent = 1;
        } else if (r.state == 2 && adjacent) {
            set_slot(r.slot4, r.slot4Element, det.cw, det.cwElement);
            clear_middle(r);
            r.score += 5;
        } else if (r.state == 3 && overlap) {
            set_slot(r.slot4, r.slot4Element, det.cw, det.cwElement);
            clear_middle(r);
            r.score += 2;
        } else if (r.state == 4 && one_codeword_apart(gap, det.width)) {
            r.slot3 = kGap;
            set_slot(r.slot4, r.slot4Element, det.cw, det.cwElement);
            r.score += 6;
        } else if ((r.state == 5 && adjacent) || (r.state == 6 && overlap)) {
            set_slot(r.slot4, r.slot4Element, det.cw, det.cwElement);
            r.score += adjacent ? 5 : 2;
        } else {
            return false;
        }
        set_right(r, p);
        r.state = 7;
    }
    // The record's end moves to the pair's far edge, where the next pair must start (adjacent) or
    // end its first pattern (overlap).
    r.endPosition = det.e;
    return true;
}

// The mirror image on reversed records, which grow from the right RAP.
bool join_reversed(RowRecord &r, int p, bool centre)
{
    // A reversed record's state is the first item it covers, counting down from the right RAP; its
    // end is the pair's symbol start, which is the later edge in scan order.
    const bool adjacent = det.e == r.endPosition;
    const bool overlap = det.m == r.endPosition;
    const int gap = det.e - r.endPosition;
    if (!rap_first(det.type)) {
        if (!centre)
            return false;
        if (r.state == 6 && one_codeword_apart(gap, r.lastWidth)) {
            r.slot3 = kGap;
            r.score += 6;
        } else if (r.state == 5 && adjacent) {
            r.score += 5;
        } else if (r.state == 4 && overlap && r.centreRap == p) {
            r.score += 3;
        } else {
            return false;
        }
        set_centre(r, p);
        set_slot(r.slot2, r.slot2Element, det.cw, det.cwElement);
        r.state = 3;
        r.lastWidth = det.width;
    } else if (centre) {
        if ((r.state == 6 && adjacent) || (r.state == 5 && overlap && r.slot3 == det.cw)) {
            set_slot(r.slot3, r.slot3Element, det.cw, det.cwElement);
            r.score = 10;
        } else {
            return false;
        }
        set_centre(r, p);
        r.state = 4;
    } else {
        if (r.state == 3 && adjacent) {
            set_slot(r.slot1, r.slot1Element, det.cw, det.cwElement);
            r.score += 5;
        } else if (r.state == 3 && overlap) {
            set_slot(r.slot2, r.slot2Element, det.cw, det.cwElement);
            r.slot1 = kNone;
            r.score += 2;
            r.adjacent = 1;
        } else if (r.state == 2 && overlap && r.slot1 == det.cw) {
            r.score += 2;
        } else if (r.state == 4 && !three_columns_known() && one_codeword_apart(gap, det.width)) {
            set_slot(r.slot1, r.slot1Element, det.cw, det.cwElement);
            r.slot2 = kGap;
            r.score += 6;
        } else if (r.state == 6 && adjacent) {
            set_slot(r.slot1, r.slot1Element, det.cw, det.cwElement);
            clear_middle(r);
            r.score += 5;
        } else if (r.state == 6 && overlap) {
            set_slot(r.slot1, r.slot1Element, det.cw, det.cwElement);
            clear_middle(r);
            r.slot4 = kNone;
            r.score += 2;
            r.adjacent = 1;
        } else if (r.state == 5 && overlap) {
            set_slot(r.slot1, r.slot1Element, det.cw, det.cwElement);
            clear_middle(r);
            r.score += 2;
        } else {
            return false;
        }
        set_left(r, p);
        r.state = 1;
    }
    r.endPosition = det.s;
    return true;
}

void start_record(int p, bool centre)
{
    // With every record taken, the pair is dropped and any second codeword beside it is ignored.
    if (rdNdx >= ROW_RECORDS) {
        taker = -1;
        return;
    }
    RowRecord &r = rowData[rdNdx];
    r = RowRecord{};
    r.score = 5;
    // Every slot starts as kNever, so that fill_slot and collision can tell slots never seen from
    // those read or skipped.
    r.leftRap = r.slot1 = r.slot2 = r.centreRap = r.slot3 = r.slot4 = r.rightRap = kNever;
    r.leftRapElement = r.centreRapElement = r.rightRapElement = -1;
    r.slot1Element = r.slot2Element = r.slot3Element = r.slot4Element = -1;
    r.lastWidth = det.width;
    const bool forward = det.type == kRapCwForward || det.type == kCwRapForward;
    r.direction = forward ? ROW_FORWARD : ROW_REVERSED;
    // The end sits on the side the record grows toward: the pair's symbol end when forward, its
    // symbol start when reversed.
    r.endPosition = forward ? det.e : det.s;
    const bool rapCw = rap_first(det.type);
    if (rapCw && !centre) {
        set_left(r, p);
        set_slot(r.slot1, r.slot1Element, det.cw, det.cwElement);
        // The start state places the pair in the row: for example, a RAP then codeword read
        // forward that is not a centre RAP is the left RAP and slot1, ending at item 2.
        r.state = forward ? 2 : 1;
    } else if (rapCw) {
        set_centre(r, p);
        set_slot(r.slot3, r.slot3Element, det.cw, det.cwElement);
        r.state = forward ? 5 : 4;
    } else if (centre) {
        set_centre(r, p);
        set_slot(r.slot2, r.slot2Element, det.cw, det.cwElement);
        r.state = forward ? 4 : 3;
    } else {
        set_right(r, p);
        set_slot(r.slot4, r.slot4Element, det.cw, det.cwElement);
        r.state = forward ? 7 : 6;
    }
    taker = rdNdx++;
}

bool collision(const RowRecord &r)
{
    const int32_t raps[3][2] = {{r.leftRap, r.leftRapElement},
                                {r.centreRap, r.centreRapElement},
                                {r.rightRap, r.rightRapElement}};
    const int32_t slots[4][2] = {{r.slot1, r.slot1Element},
                                 {r.slot2, r.slot2Element},
                                 {r.slot3, r.slot3Element},
                                 {r.slot4, r.slot4Element}};
    // A pair whose RAP starts at an edge where this record already read a codeword, or whose
    // codeword starts where it read a RAP, cannot belong to the same row reading.
    for (const auto &s : slots)
        if (s[0] != kNever && s[1] == det.rapElement)
            return true;
    for (const auto &p : raps)
        if (p[0] != kNever && p[1] == det.cwElement)
            return true;
    return false;
}

void procDcd()
{
    const bool centre = det.rap > kCentreBase;
    const int p = centre ? det.rap - kCentreBase : det.rap;
    taker = -1;
    // Once the version is settled with fewer than three columns, a centre RAP cannot stand in the
    // row, so the pair is dropped.
    if (centre && phase1Flag == 0 && version().columns < 3)
        return;
    const int direction = det.type == kRapCwForward || det.type == kCwRapForward ? ROW_FORWARD : ROW_REVERSED;
    // The first record of the same direction that accepts the pair takes it; only when none does
    // is a new record started.
    for (int i = 0; i < rdNdx; ++i) {
        RowRecord &r = rowData[i];
        if (r.direction != direction || collision(r))
            continue;
        const bool joined = direction == ROW_FORWARD ? join_forward(r, p, centre) : join_reversed(r, p, centre);
        if (joined) {
            taker = i;
            return;
        }
    }
    start_record(p, centre);
}

// A second codeword into a slot whose points depend on what it held: 3 for
// a slot never seen, 2 for one skipped by a gap, none for a slot this layout
// has not. A codeword already there was read beside its own RAP and stays:
// the "codeword" behind it may be the centre RAP and part of its neighbour
// (on a three-column row read right to left that reads as a valid codeword
// of the row's cluster and would take the place of the true one).
void fill_slot(RowRecord &r, int32_t &slot, int32_t &element, int value, int index)
{
    if (slot == kNone || valid_field(slot))
        return;
    if (slot == kNever)
        r.score += 3;
    else if (slot == kGap)
        r.score += 2;
    set_slot(slot, element, value, index);
}

// The second codeword beside the pair just joined; beyond the record's
// growing end it moves the end to its far edge, farEdge, and its width
// becomes the record's last.
void take_second_codeword(int value, int index, int farEdge, int width)
{
    // Nothing takes the second codeword when its pair was dropped or started no record.
    if (taker < 0)
        return;
    RowRecord &r = rowData[taker];
    // The codeword lies beyond the record's growing end: it fills the next slot, moves the end to
    // its far edge in scan order, and sets the width that the next gap test compares against.
    const auto advance = [&](int32_t &slot, int32_t &element, int state) {
        set_slot(slot, element, value, index);
        r.state = state;
        r.score += 3;
        r.endPosition = farEdge;
        r.lastWidth = width;
    };
    // A three-column row has its centre RAP straight after the left RAP's
    // codeword: what reads there as a codeword is that RAP and the start of
    // the codeword after it, and taking it would keep the centre pair from
    // joining the row.
    if (r.direction == ROW_FORWARD && r.state == 2) {
        // On a known three-column version the codeword is left out; the record stays at state 2
        // for the centre pair.
        if (!three_columns_known())
            advance(r.slot2, r.slot2Element, 3);
    } else if (r.direction == ROW_FORWARD && r.state == 4)
        fill_slot(r, r.slot1, r.slot1Element, value, index);
    else if (r.direction == ROW_FORWARD && r.state == 5)
        advance(r.slot4, r.slot4Element, 6);
    else if (r.direction == ROW_FORWARD && r.state == 7)
        fill_slot(r, r.slot3, r.slot3Element, value, index);
    else if (r.direction == ROW_REVERSED && r.state == 1)
        fill_slot(r, r.slot2, r.slot2Element, value, index);
    else if (r.direction == ROW_REVERSED && r.state == 3)
        advance(r.slot1, r.slot1Element, 2);
    else if (r.direction == ROW_REVERSED && r.state == 4)
        fill_slot(r, r.slot4, r.slot4Element, value, index);
    else if (r.direction == ROW_REVERSED && r.state == 6)
        advance(r.slot3, r.slot3Element, 5);
    else
        std::printf("\nfrw DOUBLE data row fit error");
}

// Edge-to-similar-edge distances of the count + 2 elements after edge x[0],
// in symbol order: read backwards, a pattern's pairs of elements start from
// its last element.
void distances(const uint32_t *x, int count, bool reversed, uint32_t *out)
{
    // Forward takes the first count pairs of elements in order; reversed takes the last count
    // pairs, from the far end back.
    for (int k = 0; k < count; ++k)
        out[k] = reversed ? x[count + 2 - k] - x[count - k] : x[k + 2] - x[k];
}

int read_rap(const uint32_t *x, bool reversed)
{
    uint32_t d[4];
    distances(x, 4, reversed, d);
    // A RAP's six elements span edges 0 to 6; a codeword's eight span 0 to 8, which read_codeword
    // passes as its total width.
    return dcdRap(d, x[6] - x[0]);
}

int read_codeword(const uint32_t *x, bool reversed)
{
    uint32_t d[6];
    distances(x, 6, reversed, d);
    return dcdData(d, x[8] - x[0]);
}

bool over_linear(int s, int e)
{
    // A pair touches the linear component's span when either end lies within linStart .. linEnd,
    // inclusive.
    const auto within = [](int v) { return v >= linStart && v <= linEnd; };
    return within(s) || within(e);
}

// The pair whose RAP edge is at rapEdge and codeword edge at cwEdge (edge
// indexes into the line), then the second codeword at secondEdge (-1 none).
void pair(const uint32_t *edges, int type, int rapEdge, int cwEdge, int secondEdge, int s, int m, int e)
{
    const bool reversed = type == kRapCwReversed || type == kCwRapReversed;
    const int rap = read_rap(edges + rapEdge, reversed);
    const int cw = read_codeword(edges + cwEdge, reversed);
    // Either pattern failing to decode drops the pair and any second codeword beside it.
    if (rap < 0 || cw < 0)
        return;
    // width is the codeword's pixel width; the gap tests and the next second codeword's pitch are
    // measured against it.
    det = scnDcd{rap, cw, type, s, m, e, rapEdge, cwEdge, static_cast<int>(edges[cwEdge + 8] - edges[cwEdge])};
    clr2DFlag = over_linear(s, e) ? 1 : 0;
    procDcd();
    if (secondEdge < 0)
        return;
    const int second = read_codeword(edges + secondEdge, reversed);
    if (second >= 0)
        take_second_codeword(second, secondEdge, static_cast<int>(edges[secondEdge + 8]),
                             static_cast<int>(edges[secondEdge + 8] - edges[secondEdge]));
}

// Version kinds that the linear component already read rules out.
void rule_out(int columns)
{
    for (int v = 0; v < SYMBOL_VERSIONS; ++v) {
        SymbolVersion &s = symDefTable[v];
        // Single-column versions, and versions 25 and 50, keep their marks. Since procLinType runs
        // on every line, each ruled-out version has its markLines reset to 0 each time and can
        // reach at most 1 within a line, so judged never passes it to chkPhase1.
        if (s.columns != columns || s.columns == 1 || v == 25 || v == 50)
            continue;
        s.rowMarks = 0;
        s.uniqueRowMarks = 0;
        s.uniqueMatches = 0;
        s.markLines = 0;
        s.lastMarkLine = -1;
    }
}

// The first candidate of versions first .. end - 1 whose offset is t and
// whose rows hold rap (one row less at either end when the pair climbs or
// falls a row), with whether the match is unique; -1 when none matched.
int match_version(int first, int end, int rap, int d, int t, bool *unique)
{
    for (int v = first; v >= 0 && v < end; ++v) {
        const SymbolVersion &s = symDefTable[v];
        if (s.rapOffset != t)
            continue;
        // The offset's window is ±1 around t. When d is t - 1 the pair's second RAP lies a row
        // below, so the first cannot be the last row; when d is t + 1, it cannot be the first.
        const int lo = s.startRap + (d == t - 1 ? 1 : 0);
        const int hi = s.startRap + s.rows - (d == t + 1 ? 1 : 0);
        if (rap < lo || rap >= hi)
            continue;
        *unique = true;
        // Uniqueness is tested only against the next version with the same offset, through its
        // wrapped row range.
        if (v + 1 < end) {
            const SymbolVersion &n = symDefTable[v + 1];
            if (n.rapOffset == t && rap_in_range(rap, n.startRap, n.rows))
                *unique = false;
        }
        return v;
    }
    return -1;
}

int range_index(int t, int columns)
{
    // Versions are grouped by offset and column count. Example: t 16 with 3 columns gives (16/8)*4
    // + 2 = 10.
    return (t / 8) * 4 + columns - 1;
}

void vote_pair(int firstColumn, int32_t a, int32_t b, int rap, int step)
{
    voteColumn(firstColumn, rap, step, a);
    voteColumn(firstColumn + 1, rap, step, b);
}

}  // namespace

int wrap_rap(int rap)
{
    // Brings any RAP number into 1 .. RAP_ROWS; for example, 0 becomes 52.
    while (rap < 1)
        rap += RAP_ROWS;
    while (rap > RAP_ROWS)
        rap -= RAP_ROWS;
    return rap;
}

int u2d_pitch(int a, int b)
{
    const int lo = a < b ? a : b;
    const int hi = a < b ? b : a;
    // 1 when the larger is below the smaller plus an eighth of it, in integer steps. Example: 80
    // and 89 pass (89 < 90), 80 and 90 do not. dcdU2D scales a RAP's width by 17 and a codeword's
    // by 10 so their module widths compare.
    return hi < lo + lo / 8 ? 1 : 0;
}

int rap_in_range(int rap, int start, int count)
{
    if (start + count <= RAP_ROWS + 1)
        return start <= rap && rap < start + count ? 1 : 0;
    // The range wraps past RAP_ROWS. Example: start 50 with count 5 holds 50, 51, 52, 1 and 2, the
    // last because 2 <= 50 + 5 - 52 - 1.
    return (start <= rap && rap <= RAP_ROWS) || rap <= start + count - RAP_ROWS - 1 ? 1 : 0;
}

int valid_count(const RowRecord &r)
{
    // Before the version is settled, every RAP slot that was ever filled counts.
    if (phase1Flag != 0)
        return (r.leftRap != kNever) + (r.centreRap != kNever) + (r.rightRap != kNever);
    // Once settled, a RAP counts only when its number lies among the rows its column takes in the
    // version.
    const SymbolVersion &v = version();
    int n = 0;
    if (valid_field(r.leftRap) && rap_in_range(r.leftRap, v.startRap, v.rows))
        ++n;
    if (v.columns >= 3 && valid_field(r.centreRap) && rap_in_range(r.centreRap, centre_start(v), v.rows))
        ++n;
    if (valid_field(r.rightRap) && rap_in_range(r.rightRap, right_start(v), v.rows))
        ++n;
    return n;
}

int findLongest()
{
    int best = -1;
    int rival = -1;
    for (int i = 0; i < rdNdx; ++i) {
        const RowRecord &r = rowData[i];
        // A higher score always takes over and clears any rival held so far.
        if (best < 0 || r.score > rowData[best].score) {
            best = i;
            rival = -1;
        } else if (r.score == rowData[best].score && valid_field(r.rightRap)) {
            if (!valid_field(rowData[best].rightRap))
                best = i;
            else
                rival = i;
        }
    }
    if (best < 0 || rival < 0)
        return best;
    const int b = valid_count(rowData[best]);
    const int c = valid_count(rowData[rival]);
    // A tie left standing after counting valid RAPs yields -1: the line then gives no row.
    return b > c ? best : c > b ? rival : -1;
}

void procLinType()
{
    // Once the version is settled, the linear component's type no longer matters.
    if (phase1Flag == 0)
        return;
    switch (linType) {
    case 0:
        break;
    case 1:
        rule_out(3);
        break;
    case 2:
    case 6:
        rule_out(2);
        rule_out(4);
        break;
    case 5:
        rule_out(3);
        rule_out(4);
        break;
    case 3:
    case 4:
    case 7:
        rule_out(2);
        rule_out(3);
        break;
    default:
        // Any other type rules out the 2-, 3- and 4-column versions.
        std::printf("\nlinType error %d", linType);
        rule_out(2);
        rule_out(3);
        rule_out(4);
        break;
    }
}

// A version is judged only on marks of more than two lines: one line can
// mark three rows, and two lines beside a row's edge can misread a RAP alike
// (beside an EAN/UPC's separator they read a CC-A's last row as a
// MicroPDF417's).
bool judged(const SymbolVersion &v)
{
    return v.markLines > 2;
}

void chkPhase1(int v)
{
    // s is the version whose row marks just grew; every other version is weighed against it.
    const SymbolVersion &s = symDefTable[v];
    bool rivalClose = false;
    long long othersUnique = 0;
    for (int i = 0; i < SYMBOL_VERSIONS; ++i) {
        if (i == v)
            continue;
        // A rival is close when its unique row marks come within 2 of s's. Example: with s at 6, a
        // rival at 4 is close, one at 3 is not.
        if (symDefTable[i].uniqueRowMarks >= s.uniqueRowMarks - 2)
            rivalClose = true;
        othersUnique += symDefTable[i].uniqueMatches;
    }
    // s wins without a close rival, or with more unique matches than all the others together plus
    // 3. The search ends, and DoECC later uses phase1Ndx.
    if (!rivalClose || s.uniqueMatches > othersUnique + 3) {
        phase1Flag = 0;
        phase1Ndx = v;
        ccaVersion = &symDefTable[v];
    }
}

int phase1Raps(int rap, int d, int kind)
{
    // d is the RAP number difference between two columns of the row, brought into 0 .. 51; 51 is
    // read as -1.
    if (d < 0)
        d += RAP_ROWS;
    if (d == 51)
        d = -1;
    // d picks the column offset t as a window of ±1 around it. Example: left RAP 10 and right RAP
    // 27 give d 17, which is offset 16 with the right RAP a row lower. Any other d marks nothing.
    int t;
    if (d >= -1 && d <= 1)
        t = 0;
    else if (d >= 7 && d <= 9)
        t = 8;
    else if (d >= 15 && d <= 17)
        t = 16;
    else if (d >= 23 && d <= 25)
        t = 24;
    else if (d >= 31 && d <= 33)
        t = CCA_RAP_OFFSET;
    else
        return 0;

    int markKind = kind;
    int credited = -1;
    bool unique = false;
    const auto search = [&](int first, int end, int r) {
        bool u = false;
        const int v = match_version(first, end, r, d, t, &u);
        if (v >= 0) {
            credited = v;
            unique = u;
        }
    };
    // Brings a centre RAP's number back to its row's left RAP number by taking off t, wrapping
    // below 1.
    const auto from_centre = [t](int r) { return r - t < 1 ? r - t + RAP_ROWS : r - t; };
    if (t < CCA_RAP_OFFSET) {
        if (kind == 1 || kind == 3 || kind == 6)
            rap = from_centre(rap);
        const auto candidates = [t](int columns) { return sindex_ranges[range_index(t, columns)]; };
        if (kind == 1) {
            // Kind 1 may be four or three columns; where both searches match, the three-column
            // result is kept.
            search(candidates(4)[0], candidates(4)[1], rap);
            search(candidates(3)[0], candidates(3)[1], rap);
        } else {
            // Kind 4 is taken as one column, 0 as two, 5 and 6 as three, and 2 and 3 as four.
            const int columns = kind == 4 ? 1 : kind == 0 ? 2 : kind == 5 || kind == 6 ? 3 : 4;
            search(candidates(columns)[0], candidates(columns)[1], rap);
        }
    } else if (kind == 0) {
        search(0, 7, rap);
    } else if (kind == 1 || kind == 5 || kind == 6) {
        rap = from_centre(rap);
        markKind = 1;
        search(7, 17, rap);
    } else if (kind == 3) {
        rap = from_centre(rap);
        markKind = 1;
        search(12, 17, rap);
    } else {
        search(12, 17, rap);
    }
    if (credited < 0)
        return 0;

    SymbolVersion &v = symDefTable[credited];
    if (unique && v.uniqueMatches < MAX_VOTE)
        ++v.uniqueMatches;
    // The row of the first RAP, and the row that its partner implies once t is taken off; these
    // are the same when d equals t.
    const int rows[2] = {wrap_rap(rap), wrap_rap(rap + d - t)};
    for (int k = 0; k < (rows[0] == rows[1] ? 1 : 2); ++k) {
        int32_t &mark = rowFlag[markKind][rows[k] - 1];
        // A pair over the linear component takes back marks already set, along with the credited
        // version's counts.
        if (clr2DFlag != 0) {
            if (mark != 0) {
                mark = 0;
                --v.rowMarks;
                if (unique)
                    --v.uniqueRowMarks;
            }
        } else if (mark == 0) {
            mark = 1;
            ++v.rowMarks;
            if (unique)
                ++v.uniqueRowMarks;
            // markLines counts the distinct lines that marked this version, not its marks.
            if (v.lastMarkLine != decodedLines) {
                v.lastMarkLine = decodedLines;
                ++v.markLines;
            }
        }
    }
    if (clr2DFlag == 0 && v.rowMarks > 2 && judged(v))
        chkPhase1(credited);
    return 1;
}

void phase1(const RowRecord &r)
{
    const bool left = valid_field(r.leftRap);
    const bool centre = valid_field(r.centreRap);
    const bool right = valid_field(r.rightRap);
    // adjacent (one codeword between left RAP and the next) distinguishes the kinds: 4 from 0 with
    // no centre, 5 from 2 and 6 from 3 with one.
    const bool adjacent = r.adjacent != 0;
    if (left && right && !centre)
        phase1Raps(r.leftRap, r.rightRap - r.leftRap, adjacent ? 4 : 0);
    if (left && centre) {
        phase1Raps(r.leftRap, r.centreRap - r.leftRap, adjacent ? 5 : 2);
        if (right)
            phase1Raps(r.centreRap, r.rightRap - r.centreRap, adjacent ? 6 : 3);
    }
    if (!left && centre && right)
        phase1Raps(r.centreRap, r.rightRap - r.centreRap, 1);
}

void voteColumn(int column, int rap, int step, int value)
{
    // Empty, gap and absent slots (all negative) cast no vote.
    if (value < 0)
        return;
    static const int kRowChange[5] = {1, -1, 0, 1, -1};  // by cluster difference + 2
    // Rows cycle through the clusters, a row r using cluster (r - 1) % 3, so the codeword's
    // cluster tells whether it belongs to the RAP's row, the next or the one before. Example: rap
    // 4 (cluster 0) with a cluster-1 codeword gives f = +1, row 5.
    const int f = kRowChange[value / 929 - (rap - 1) % 3 + 2];
    const int row = rap + f;
    // step, the row change between the record's RAPs, bounds f: 0 allows only the RAP's row, -1
    // forbids the next row and +1 the row before, and 1000 (one RAP seen) allows any. Rows off the
    // table do not wrap and are dropped.
    if ((step == 0 && f != 0) || (f == 1 && step == -1) || (f == -1 && step == 1) || row < 1 || row > RAP_ROWS)
        return;
    int32_t &count = dataVote[column][row - 1];
    int32_t &cell = dataVal[column][row - 1];
    const int codeword = value % 929;
    if (clr2DFlag != 0) {
        // A pair over the linear component clears a cell only when the codeword it holds matches
        // this one.
        if (count != 0 && cell == codeword)
            count = 0;
        return;
    }
    if (count == 0) {
        cell = codeword;
        count = 1;
        newData = 1;
    } else if (cell != codeword) {
        // A differing codeword costs the cell a vote; at zero, the next codeword read takes the
        // cell.
        --count;
    } else if (count < MAX_VOTE) {
        ++count;
    }
}

void voteData1(const RowRecord &r)
{
    const int t = version().rapOffset;
    if (valid_field(r.leftRap) && valid_field(r.rightRap)) {
        // The right RAP is taken back by the version's offset to its left-column number, so the
        // step compares rows of the same numbering.
        const int step = rap_step(r.leftRap, wrap_rap(r.rightRap - t));
        if (step >= -1 && step <= 1)
            voteColumn(0, r.leftRap, step, r.slot1);
    } else if (valid_field(r.rightRap)) {
        // With only the right RAP, the codeword was stored in slot4 when the record started. A row
        // with a left RAP but no right one casts no vote.
        voteColumn(0, wrap_rap(r.rightRap - t), 1000, r.slot4);
    }
}

void voteData2(const RowRecord &r)
{
    const int t = version().rapOffset;
    if (valid_field(r.leftRap) && valid_field(r.rightRap)) {
        const int step = rap_step(r.leftRap, wrap_rap(r.rightRap - t));
        if (step >= -1 && step <= 1)
            vote_pair(0, r.slot1, r.slot4, r.leftRap, step);
    } else if (valid_field(r.rightRap)) {
        voteColumn(1, wrap_rap(r.rightRap - t), 1000, r.slot4);
    }
}

void voteData34(const RowRecord &r)
{
    const int t = version().rapOffset;
    const bool hasL = valid_field(r.leftRap);
    const bool hasM = valid_field(r.centreRap);
    const bool hasN = valid_field(r.rightRap);
    const int l = r.leftRap;
    // Centre and right RAPs are brought back by one and two offsets to the left column's
    // numbering.
    const int m = wrap_rap(r.centreRap - t);
    const int n = wrap_rap(r.rightRap - 2 * t);
    const int seen = hasL + hasM + hasN;
    if (seen == 0)
        return;
    if (seen == 1) {
        // With one RAP seen, only the codewords beside it vote, with the row change unknown.
        if (hasL)
            voteColumn(2, l, 1000, r.slot1);
        else if (hasM)
            vote_pair(3, r.slot2, r.slot3, m, 1000);
        else
            voteColumn(5, n, 1000, r.slot4);
        return;
    }
    int leftRow;
    int centreRow;
    int step1;
    int step2;
    if (seen == 3) {
        leftRow = l;
        centreRow = m;
        step1 = rap_step(l, m);
        step2 = rap_step(m, n);
    } else if (hasL && hasM) {
        leftRow = l;
        centreRow = m;
        step1 = step2 = rap_step(l, m);
    } else if (hasL) {
        leftRow = l;
        centreRow = n;
        step1 = step2 = rap_step(l, n);
    } else {
        step1 = step2 = rap_step(m, n);
        // Without a left RAP, its row is estimated one step back from the centre and clamped to 1
        // .. RAP_ROWS.
        leftRow = m - step1;
        leftRow = leftRow < 1 ? 1 : leftRow > RAP_ROWS ? RAP_ROWS : leftRow;
        centreRow = m;
    }
    // A pair whose RAPs are more than a row apart on the left side casts no vote.
    if (step1 < -1 || step1 > 1)
        return;
    vote_pair(2, r.slot1, r.slot2, leftRow, step1);
    vote_pair(4, r.slot3, r.slot4, centreRow, step2);
}

int dcdU2D(const uint32_t *x, int n, char *)
{
    ++decodedLines;
    procLinType();
    // Records hold only the current line's pairs.
    rdNdx = 0;
    // Each edge is tried as the start of both orders; an even index is read as a forward pair and
    // an odd one as a reversed pair.
    for (int i = 0; i + 16 <= n; ++i) {
        const bool even = i % 2 == 0;
        const int px = static_cast<int>(x[i]);
        // A RAP then a codeword in scan order.
        const int r1 = static_cast<int>(x[i + 6] - x[i]);
        const int w1 = static_cast<int>(x[i + 14] - x[i + 6]);
        if (u2d_pitch(r1 * 17, w1 * 10)) {
            // A further codeword of the same pitch after the pair's codeword becomes its second,
            // as long as the line holds its eight elements.
            const int second = i < n - 23 && u2d_pitch(w1, static_cast<int>(x[i + 22] - x[i + 14])) ? i + 14 : -1;
            const int pe = static_cast<int>(x[i + 14]);
            const int pm = static_cast<int>(x[i + 6]);
            if (even)
                pair(x, kRapCwForward, i, i + 6, second, px, pm, pe);
            else
                pair(x, kCwRapReversed, i, i + 6, second, pe, pm, px);
        }
        // A codeword then a RAP in scan order.
        const int w2 = static_cast<int>(x[i + 8] - x[i]);
        const int r2 = static_cast<int>(x[i + 14] - x[i + 8]);
        if (u2d_pitch(w2 * 10, r2 * 17)) {
            // Here the further codeword lies before the pair's codeword in scan order, at least
            // eight edges in.
            const int second = i >= 8 && u2d_pitch(w2, static_cast<int>(x[i] - x[i - 8])) ? i - 8 : -1;
            const int pe = static_cast<int>(x[i + 14]);
            const int pm = static_cast<int>(x[i + 8]);
            if (even)
                pair(x, kCwRapForward, i + 8, i, second, px, pm, pe);
            else
                pair(x, kRapCwReversed, i + 8, i, second, pe, pm, px);
        }
    }
    const int best = findLongest();
    rowInfo = best < 0 ? nullptr : &rowData[best];
    if (rowInfo == nullptr)
        return 0;
    // While the version is unsettled, the row only marks versions; it casts votes from the line on
    // which phase1 settles the version.
    if (phase1Flag != 0) {
        phase1(*rowInfo);
        if (phase1Flag != 0)
            return 0;
    }
    // Voting follows the settled version's column count; rowInfo stays set for
    // verify_row_codewords and the callers.
    newData = 1;
    const int columns = version().columns;
    if (columns == 1)
        voteData1(*rowInfo);
    else if (columns == 2)
        voteData2(*rowInfo);
    else
        voteData34(*rowInfo);
    verify_row_codewords(*rowInfo);
    return 0;
}

int set_rowInfoPtr(int p)
{
    // Points rowInfo at the first record whatever p is, and returns p unchanged.
    rowInfo = &rowData[0];
    return p;
}

int CheckValidLeftRAP(const RowRecord &record)
{
    return valid_field(record.leftRap) ? 1 : 0;
}

int CheckValidCenterRAP(const RowRecord &record)
{
    return valid_field(record.centreRap) ? 1 : 0;
}

int CheckValidRightRAP(const RowRecord &record)
{
    return valid_field(record.rightRap) ? 1 : 0;
}

int CheckValidCws(const RowRecord &record)
{
    // 1 when any of the four slots holds a value valid_field accepts, so gaps and empty slots
    // count for nothing.
    const bool any = valid_field(record.slot1) || valid_field(record.slot2) || valid_field(record.slot3) ||
                     valid_field(record.slot4);
    return any ? 1 : 0;
}
