#include "engine/qr/QrFinder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Settings.h"
#include "engine/linear/CurrentScan.h"
#include "engine/linear/Digitiser.h"
#include "engine/linear/NumericHelpers.h"
#include "engine/linear/ScanMemory.h"
#include "engine/qr/MicroQrSearch.h"
#include "engine/qr/QrDecodeState.h"

qrFinderPattern qr_patterns[QR_MAX_PATTERNS];
int num_qr_patterns = 0;
bool qr_seen_across = false;
int qr_ul = 0, qr_ur = 0, qr_ll = 0;
float qr_size = 0.0f;
int starts_on_bar = 0;
QrSearchBudget qrBudget;

void QrSearchBudget::Start(long framePixels)
{
    *this = QrSearchBudget{};
    confirmBudget = QR_CONFIRM_FRAMES * framePixels;
    thresholdBudget = QR_THRESHOLD_FRAMES * framePixels;
}

namespace {

// Edge point arrays of every record: three per side and the two midpoint
// lists. A record owns one set for the life of the process; removing a record
// hands its set to the slot freed at the end of the table, so the search
// never allocates.
constexpr int kArraysPerRecord = 14;
MyFloatPoint pointStore[QR_MAX_PATTERNS][kArraysPerRecord][QR_PATTERN_POINTS];

// A finder triple's legs differ by less than this share of the longer, and
// its corner lies within 20 degrees of square (the cosine of 70 degrees).
constexpr float kLegShare = 0.3f;
constexpr double kCornerCosine = 0.342;
// The largest finder of a triple against its smallest: perspective that
// stretches one finder to twice another's size is far past what is read.
constexpr float kSizeFactor = 2.0f;

// The other coordinate of the line at v (its independent coordinate).
float on_line(const Aline &line, float v) { return line.intercept + line.slope * v; }

// The point of a line at position v of its independent coordinate.
MyFloatPoint line_point(const Aline &line, float v)
{
    return line.type == XFROMY ? MyFloatPoint{on_line(line, v), v} : MyFloatPoint{v, on_line(line, v)};
}

MyFloatPoint midpoint(MyFloatPoint a, MyFloatPoint b) { return MyFloatPoint{(a.x + b.x) / 2, (a.y + b.y) / 2}; }

float length(MyFloatPoint a, MyFloatPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

void aim(Aline *line, float row, float column) { FindInterceptFromPointSlope(line, MyFloatPoint{row, column}); }

// The scan direction the linear road reads with the samples.
void set_scan_direction()
{
    const int forward = currentSystemSetup != nullptr ? currentSystemSetup->ForwardSos() : 1;
    if (flip_scan_dir == 0)
        set_this_scan_dir(forward);
    else
        set_this_scan_dir(forward == 0 || forward == 1 ? 1 - forward : 0);
}

// Fills the padding around samples first .. last (sample indices), from
// sample from on, and sets sample_len; the sample count.
int pad_samples(int first, int last, int from = 0)
{
    if (last < first) {
        sample_len = 0;
        return 0;
    }
    for (int k = from; k < first; ++k)
        real_samples[k] = real_samples[first];
    for (int k = 1; k <= QR_CAM_LEADER; ++k)
        real_samples[last + k] = real_samples[last];
    const int count = last - first + 1;
    sample_len = static_cast<unsigned>(count + 2 * QR_CAM_LEADER + (first - QR_CAM_LEADER));
    return count;
}

// The elements of samples begin .. end - 1 against threshold into load_buf,
// run_count (sample indices), data_len and starts_on_bar; data_len.
int make_elements(const unsigned char *samples, int begin, int end, int threshold)
{
    if (end - begin < 2) {
        load_buf[0] = 1;
        run_count[0] = uint32_t(begin + 1);
        data_len = 1;
        starts_on_bar = end - begin == 1 && int(samples[begin]) < threshold ? 1 : 0;
        return data_len;
    }
    bool dark = int(samples[begin]) < threshold;
    starts_on_bar = dark ? 1 : 0;
    int n = 0, start = begin;
    for (int k = begin + 1; k < end; ++k) {
        const bool d = int(samples[k]) < threshold;
        if (d == dark)
            continue;
        // A line of more elements than the buffers hold ends there.
        if (n >= MAX_ELEMENTS - 1)
            break;
        load_buf[n] = uint32_t(k - start);
        run_count[n] = uint32_t(k);
        ++n;
        start = k;
        dark = d;
    }
    load_buf[n] = uint32_t(end - start);
    run_count[n] = uint32_t(end);
    data_len = uint16_t(n + 1);
    return data_len;
}

// Samples the line across the image from column start to the last inner
// column, keeping the pixels whose row lies strictly inside the inner rows.
int sample_across(const Aline &line, int start)
{
    const int top = bmp->areaTop, bottom = bmp->areaBottom;
    int first = -1, last = -2;
    if (line.slope == 0.0f) {
        const int row = static_cast<int>(line.intercept + 0.5f);
        if (row > top && row < bottom && start <= bmp->areaRight) {
            first = start + QR_CAM_LEADER;
            last = bmp->areaRight + QR_CAM_LEADER;
            bmp->GetRowPixels(unsigned(row), unsigned(start), unsigned(bmp->areaRight - start + 1),
                              real_samples + first);
        }
    } else {
        for (int c = start; c <= bmp->areaRight; ++c) {
            const int row = static_cast<int>(std::floor(on_line(line, float(c)) + 0.5f));
            if (row <= top || row >= bottom) {
                if (first >= 0)
                    break;
                continue;
            }
            if (first < 0)
                first = c + QR_CAM_LEADER;
            last = c + QR_CAM_LEADER;
            real_samples[last] = static_cast<unsigned char>(bmp->Getpixel(unsigned(row), unsigned(c)));
        }
    }
    const int count = pad_samples(first, last);
    set_scan_direction();
    return count;
}

// Sub-pixel positions (pixels along the line's independent coordinate) of the
// ends of elements from .. from + n - 1.
void edge_positions(int from, int n, unsigned threshold, float *out)
{
    for (int k = 0; k < n; ++k)
        out[k] = DoInterpolation(real_samples, static_cast<int>(run_count[from + k]), threshold);
}

MyFloatPoint *arrays_of(qrFinderPattern &p, int k)
{
    MyFloatPoint **sides[4] = {p.leftEdges, p.rightEdges, p.topEdges, p.bottomEdges};
    return k < 12 ? sides[k / 3][k % 3] : k == 12 ? p.hMidpoints : p.vMidpoints;
}

void give_arrays(qrFinderPattern &p, int slot)
{
    MyFloatPoint **sides[4] = {p.leftEdges, p.rightEdges, p.topEdges, p.bottomEdges};
    for (int k = 0; k < 12; ++k)
        sides[k / 3][k % 3] = pointStore[slot][k];
    p.hMidpoints = pointStore[slot][12];
    p.vMidpoints = pointStore[slot][13];
}

// Removes every record failing keep, in one pass; the order of the others
// stays.
template <typename Keep>
void purge(Keep keep)
{
    int kept = 0;
    for (int k = 0; k < num_qr_patterns; ++k) {
        if (!keep(qr_patterns[k]))
            continue;
        if (kept != k)
            std::swap(qr_patterns[kept], qr_patterns[k]);
        ++kept;
    }
    const int old = num_qr_patterns;
    num_qr_patterns = kept;
    for (int k = kept; k < old; ++k)
        init_qr_pattern(k);
}

bool several_hits(const qrFinderPattern &p) { return p.lastCoreStart != 0.0f; }

// The six edges of a hit, pts in order along its line, at position at of a
// record's arrays: the outer edge, the ring's inner edge and the centre
// element's edge from the near side in near, from the far side in far, and
// the midpoint of the two outer edges in mids.
void store_hit(MyFloatPoint *const near[3], MyFloatPoint *const far[3], MyFloatPoint *mids, int at,
               const MyFloatPoint pts[6])
{
    for (int k = 0; k < 3; ++k) {
        near[k][at] = pts[k];
        far[k][at] = pts[5 - k];
    }
    mids[at] = midpoint(pts[0], pts[5]);
}

// A hit across at elements i .. i + 4 of the current line, pattern size r.
void take_hit(const Aline &line, int i, float r, unsigned threshold)
{
    float e[6];
    edge_positions(i - 1, 6, threshold, e);
    MyFloatPoint pts[6];
    for (int k = 0; k < 6; ++k)
        pts[k] = line_point(line, e[k]);
    const int pix = element_pixel(static_cast<int>(run_count[i + 1]));
    const float L = e[2];
    const int u = static_cast<int>(0.5f + on_line(line, L));
    const int lim = std::max(0, u - static_cast<int>(r));
    const int8_t polarity = static_cast<int8_t>(starts_on_bar ^ (i & 1));
    const int leftEdge = static_cast<int>(e[0]), rightEdge = static_cast<int>(e[5]);

    auto store = [&](qrFinderPattern &p, int at) { store_hit(p.leftEdges, p.rightEdges, p.hMidpoints, at, pts); };

    for (int k = 0; k < num_qr_patterns; ++k) {
        qrFinderPattern &p = qr_patterns[k];
        if (p.polarity != polarity || !similar_size(int(r), int(p.size)) || p.firstRow < lim)
            continue;
        const int du = p.lastRowStart != 0 ? u - p.lastRowStart : int(float(u) - p.vFirstStart);
        const int M = int(0.5f + (p.lastCoreStart != 0.0f ? p.lastCoreStart : p.firstCoreStart));
        if (float(std::abs(pix - M)) > r / 4 || float(std::abs(du)) > r / 4)
            continue;
        if (pix >= int(p.firstCoreEnd + 0.5f))
            continue;
        p.lastCoreStart = L;
        p.lastCoreEnd = e[3];
        p.lastRowStart = int(on_line(line, L) + 0.5f);
        p.lastRowEnd = int(on_line(line, e[3]));
        p.leftMost = std::min(p.leftMost, leftEdge);
        p.rightMost = std::max(p.rightMost, rightEdge);
        if (p.hitCount <= QR_PATTERN_POINTS - 1) {
            store(p, p.hitCount);
            ++p.hitCount;
        }
        return;
    }
    if (num_qr_patterns >= QR_MAX_PATTERNS)
        return;
    qrFinderPattern &p = qr_patterns[num_qr_patterns++];
    p.firstCoreStart = L;
    p.vFirstStart = on_line(line, L);
    p.firstCoreEnd = e[3];
    p.firstRow = int(on_line(line, e[3]));
    p.size = r;
    p.leftMost = leftEdge;
    p.rightMost = rightEdge;
    store(p, 0);
    p.hitCount = 1;
    p.polarity = polarity;
    Aline across;
    PrepareSearchLine(&across, &line);
    p.leftLine = across;
    FindInterceptFromPointSlope(&p.leftLine, pts[0]);
    p.rightLine = across;
    FindInterceptFromPointSlope(&p.rightLine, pts[5]);
}

void scan_line_hits(const Aline &line)
{
    if (data_len < 7)
        return;
    const unsigned threshold = bmp->GetThresh();
    for (int i = 1; i <= int(data_len) - 5; ++i) {
        const float r = qr_finder_ratios(i);
        if (r != 0.0f)
            take_hit(line, i, r, threshold);
    }
}

// Samples and scans one line aimed through (row, column) from column start.
void scan_line(Aline *line, float row, float column, int start)
{
    aim(line, row, column);
    const int count = sample_across(*line, start);
    prepare_image_scan(real_samples, count > 0 ? int(sample_len) : 0, int(bmp->GetThresh()));
    scan_line_hits(*line);
}

// Sizes of one finder seen along two lines across each other: within half
// of the smaller, as measured. Seen in perspective, 30 degrees about both
// axes, the finder's chord across and its chord down differ by up to a
// third; at two or three samples per module a size is only good to a
// sample, and truncating both to whole samples first would use up more.
bool same_finder_size(float a, float b) { return std::max(a, b) < 1.5f * std::min(a, b); }

// The lines one way through a record's centre element, three of the four
// modules its size measures, as far as its point arrays count.
float centre_lines(const qrFinderPattern &p) { return std::min(0.75f * p.size, float(QR_PATTERN_POINTS)); }

// Scans across record k down the lines through its first hit's centre element.
void confirm(qrFinderPattern &p, const Aline &searchLine)
{
    const unsigned threshold = bmp->GetThresh();
    p.vHitCount = 0;
    Aline line = searchLine;
    aim(&line, p.vFirstStart, p.firstCoreStart);
    const int firstHitRow = int(p.vFirstStart);
    p.vFirstStart = 0.0f;
    Aline down;
    PrepareSearchLine(&down, &line);
    // The rows the hits spanned. The slanted pass's lines from the top edge
    // sweep upwards, so there a record's first hit lies below its last one.
    const int lowest = std::min({p.firstRow, firstHitRow, p.lastRowStart, p.lastRowEnd});
    const int highest = std::max({p.firstRow, firstHitRow, p.lastRowStart, p.lastRowEnd});
    // A candidate's five elements pass the run tests and match the record's
    // size only within two and a half sizes of its centre element, which
    // meets the rows of the hits: lines sampled three sizes beyond those
    // rows see every candidate whole, as lines down the whole frame do, at
    // a small share of their cost on a tall frame.
    const int reach = int(3.0f * p.size) + 3;
    const int from = std::min(int(p.firstCoreStart), int(p.firstCoreEnd));
    const int to = std::max(int(p.firstCoreStart), int(p.firstCoreEnd));
    // The data area of a large symbol holding a short message repeats its
    // pad codewords up its columns, and those columns scanned across show
    // the finder's runs many hundred times: scanned down every column of
    // each, the look-alikes alone spent three frames' worth of confirming
    // samples before a turned symbol's last finder came. A finder's
    // pattern, and that of any record kept (two hits down or more), shows
    // down neighbouring columns: every other column is scanned first, and
    // the others only once one of those saw a candidate. At two or three
    // pixels a module, blurred, the pixels' rounding may leave the pattern
    // down single columns a column apart, all skipped by the first look;
    // such a finder is seen across on most of its lines, where a
    // look-alike's pattern spans a module's lines or a few: a record seen
    // across on half its lines or more is scanned down its other columns
    // too.
    const bool seenAcrossWhole = 2.0f * float(p.hitCount) >= centre_lines(p);
    for (int parity = 0; parity < 2 && (parity == 0 || p.vHitCount > 0 || seenAcrossWhole); ++parity)
        for (int x = from + parity; x <= to; x += 2) {
            if (prepare_vertical_scan(&down, x, on_line(line, float(x)), lowest - reach, highest + reach) < 7)
                continue;
            for (int j = 1; j <= int(data_len) - 5; ++j) {
                const int centreEnd = element_pixel(static_cast<int>(run_count[j + 2]));
                if (centreEnd < lowest - 1)
                    continue;
                const int centreStart = element_pixel(static_cast<int>(run_count[j + 1]));
                if (centreStart > highest)
                    break;
                // A run pattern of the other polarity is the finder's light ring
                // and what lies beyond it, not the finder.
                if (int8_t(starts_on_bar ^ (j & 1)) != p.polarity)
                    continue;
                const float r = qr_finder_ratios(j);
                if (r == 0.0f || !same_finder_size(r, p.size))
                    continue;
                float e[6];
                edge_positions(j - 1, 6, threshold, e);
                MyFloatPoint pts[6];
                for (int k = 0; k < 6; ++k)
                    pts[k] = line_point(down, e[k]);
                if (p.vHitCount == 0 && p.edgesAcrossSet == 0) {
                    p.topLine = line;
                    FindInterceptFromPointSlope(&p.topLine, pts[0]);
                    p.bottomLine = line;
                    FindInterceptFromPointSlope(&p.bottomLine, pts[5]);
                    p.edgesAcrossSet = 1;
                }
                if (p.vHitCount <= QR_PATTERN_POINTS - 1) {
                    store_hit(p.topEdges, p.bottomEdges, p.vMidpoints, p.vHitCount, pts);
                    ++p.vHitCount;
                }
                p.topMost = std::min(p.topMost, int(e[0]));
                p.bottomMost = std::max(p.bottomMost, int(e[5]));
                if (p.vFirstStart == 0.0f) {
                    p.vFirstStart = e[2];
                    p.vFirstEnd = e[3];
                } else {
                    p.vLastStart = e[2];
                    p.vLastEnd = e[3];
                }
            }
        }
}

bool confirmed(const qrFinderPattern &p) { return p.hitCount > 1 && p.vHitCount > 1; }

// The share of the lines through a record's centre element, across and
// down, that saw its run pattern, as far as its point arrays count, in
// whole quarters. The centre element spans three of the four modules its
// size measures and the lines step a pixel: a finder seen whole shows its
// pattern on nearly every one, turned 45 degrees on a quarter or more, a
// look-alike in texture or noise on a few neighbours.
constexpr float kCoverageQuarters = 4.0f;
float coverage(const qrFinderPattern &p)
{
    const float lines = 2.0f * centre_lines(p);
    const float hits = float(std::min(p.hitCount, QR_PATTERN_POINTS) + std::min(p.vHitCount, QR_PATTERN_POINTS));
    return lines <= 0.0f ? 0.0f : std::floor(kCoverageQuarters * std::min(1.0f, hits / lines));
}

// The lines of a pass still to scan: those from the left edge move down a
// row at a time, those of the slanted pass from the top edge move up a row
// at a time over any column.
struct Sweep {
    float slope;
    int firstRow, firstColumn;
    int nextRow;     // of the next line from the left edge; -1 when none is left
    int nextColumn;  // of the next line from the top edge; -1 when none is left
};

// Whether no line still to scan can add a hit to a record of several hits.
// A hit joins a record only with a size below a quarter more than the
// record's, its centre element starting within a quarter of that size of
// the record's last one along the line and its row within a quarter of it
// across: the row of a line at the record's last hit may then lie at most
// about half that size from the last hit's row.
bool complete(const qrFinderPattern &p, const Sweep &s)
{
    const float largest = 1.25f * p.size + 1.0f;
    const float reach = largest / 2 + 2;
    const float row = float(p.lastRowStart);
    if (s.nextRow >= 0 && float(s.nextRow) + s.slope * (p.lastCoreStart - float(s.firstColumn)) <= row + reach)
        return false;
    if (s.nextColumn >= 0 && float(s.firstRow) + s.slope * (p.lastCoreStart - float(s.nextColumn)) >= row - reach)
        return false;
    return true;
}

// A table full of records that the scans across would drop leaves no room
// for a finder further on: the data area of a large symbol at four to five
// pixels a module shows hundreds of finder-like runs, and the lower-left
// finder came too late to be recorded. The records that the lines still to
// scan can no longer reach are confirmed at once, as they would be after
// the last line, and those that fail leave the table.
void confirm_complete(const Aline &searchLine, const Sweep &ahead)
{
    purge([&](qrFinderPattern &p) {
        if (p.vHitCount != 0 || !several_hits(p) || !complete(p, ahead) || cancel_requested() || qrBudget.Spent())
            return true;
        confirm(p, searchLine);
        return confirmed(p);
    });
}

// Least-squares line of that type through count points: for YFROMX the
// column on the row, for XFROMY the row on the column. No points: slope and
// intercept 0.
void fit_points(const MyFloatPoint *pts, int count, LINETYPE type, Aline *out)
{
    out->type = type;
    if (count <= 0) {
        out->slope = 0.0f;
        out->intercept = 0.0f;
        return;
    }
    LinReg fit;
    linreg_clear(&fit);
    for (int k = 0; k < count; ++k) {
        if (type == YFROMX)
            linreg_addpoint(&fit, pts[k].x, pts[k].y);
        else
            linreg_addpoint(&fit, pts[k].y, pts[k].x);
    }
    linreg_compute(&fit);
    out->slope = static_cast<float>(fit.slope);
    out->intercept = static_cast<float>(fit.intercept);
}

// The line of that type through the first two points.
void line_through_two(const MyFloatPoint *pts, LINETYPE type, Aline *out)
{
    const float dIndependent = type == YFROMX ? pts[1].x - pts[0].x : pts[1].y - pts[0].y;
    const float dDependent = type == YFROMX ? pts[1].y - pts[0].y : pts[1].x - pts[0].x;
    out->type = type;
    out->slope = dIndependent == 0.0f ? 0.0f : dDependent / dIndependent;
    FindInterceptFromPointSlope(out, pts[0]);
}

float squared_offset(const Aline &line, MyFloatPoint p)
{
    const float indep = line.type == YFROMX ? p.x : p.y;
    const float dep = line.type == YFROMX ? p.y : p.x;
    const float d = dep - on_line(line, indep);
    return d * d / (1.0f + line.slope * line.slope);
}

// A side of the finder: fitted, then fitted again on the points that lie
// within tol of the first fit (at most three quarters of them).
void fit_side(const MyFloatPoint *pts, int count, LINETYPE type, int tol, Aline *out)
{
    if (count <= 2) {
        line_through_two(pts, type, out);
        return;
    }
    fit_points(pts, count, type, out);
    const int keepMax = int(0.75f * float(count));
    if (count <= 3 || keepMax <= 0)
        return;
    std::pair<float, int> order[QR_PATTERN_POINTS];
    for (int k = 0; k < count; ++k)
        order[k] = {squared_offset(*out, pts[k]), k};
    std::sort(order, order + count);
    MyFloatPoint kept[QR_PATTERN_POINTS];
    int n = 0;
    while (n < count && n < keepMax && order[n].first <= float(tol)) {
        kept[n] = pts[order[n].second];
        ++n;
    }
    fit_points(kept, n, type, out);
}

// Corners, centre, spans and size of a fitted record.
void shape_record(qrFinderPattern &p)
{
    MyFloatPoint *c = micro_qr.corners;
    c[0] = Intersect(&p.leftLine, &p.topLine);
    c[1] = Intersect(&p.leftLine, &p.bottomLine);
    c[2] = Intersect(&p.rightLine, &p.topLine);
    c[3] = Intersect(&p.rightLine, &p.bottomLine);
    const MyFloatPoint centre = Intersect(&p.hMidLine, &p.vMidLine);
    p.centreX = centre.y;
    p.centreY = centre.x;
    p.widthSpan = 2 * (length(c[0], c[2]) + length(c[1], c[3])) / 7;
    const MyFloatPoint top = midpoint(c[0], c[2]), bottom = midpoint(c[1], c[3]);
    p.heightAxis = MyFloatPoint{top.x - bottom.x, top.y - bottom.y};
    p.heightSpan = 2 * (length(c[0], c[1]) + length(c[2], c[3])) / 7;
    const MyFloatPoint left = midpoint(c[0], c[1]), right = midpoint(c[2], c[3]);
    p.widthAxis = MyFloatPoint{left.x - right.x, left.y - right.y};
    p.size = 4 * length(c[0], c[2]) / 7;
}

// Span of a finder along the symbol's top side.
float top_span(const qrFinderPattern &p, float d, float drow, float dcol)
{
    const float h = std::hypot(p.heightAxis.x, p.heightAxis.y);
    const float w = std::hypot(p.widthAxis.x, p.widthAxis.y);
    const float widthMeasure = h == 0.0f ? 0.0f : std::fabs((p.heightAxis.y * drow + p.heightAxis.x * dcol) / (d * h));
    const float heightMeasure = w == 0.0f ? 0.0f : std::fabs((p.widthAxis.y * drow + p.widthAxis.x * dcol) / (d * w));
    return widthMeasure > heightMeasure ? p.widthSpan : p.heightSpan;
}

}  // namespace

void PrepareSearchLine(Aline *out, const Aline *in)
{
    out->slope = in->slope == 0.0f ? 0.0f : -1.0f / (1.0f / in->slope);
    out->type = in->type == XFROMY ? YFROMX : XFROMY;
}

float qr_finder_ratios(int index)
{
    const int w0 = int(load_buf[index]), w1 = int(load_buf[index + 1]), w2 = int(load_buf[index + 2]);
    const int w3 = int(load_buf[index + 3]), w4 = int(load_buf[index + 4]);
    const int S = w0 + w1 + w2 + w3;
    if (S == 0)
        return 0.0f;
    const int h = S / 2;
    if ((h + 6 * (w0 + w1)) / S != 2 || (h + 6 * (w1 + w2)) / S != 4 || (h + 6 * (w2 + w3)) / S != 4)
        return 0.0f;
    const float unitPair = float(w0 + w1) / 2.0f, unitFour = float(S) / 6.0f;
    if (std::min(unitPair, unitFour) / std::max(unitPair, unitFour) < 0.85f)
        return 0.0f;
    const int T = w1 + w2 + w3 + w4;
    const int h2 = T / 2;
    if ((6 * (w1 + w2) + h2) / T != 4 || (6 * (w2 + w3) + h2) / T != 4 || (h2 + 6 * (w3 + w4)) / T != 2)
        return 0.0f;
    const int diff = std::abs(S - T);
    if (8 * diff > std::min(S, T))
        return 0.0f;
    return 4.0f * float(S + int(float(diff) * 0.5f + 0.5f)) / 6.0f;
}

int similar_size(int a, int b)
{
    if (a < b)
        return b < a + a / 4 ? 1 : 0;
    return a < b + b / 4 ? 1 : 0;
}

int element_pixel(int index) { return index - QR_CAM_LEADER; }

float DoInterpolation(const unsigned char *samples, int index, unsigned threshold)
{
    // The crossing lies between the sample and the neighbour on the other
    // side of the threshold; a sample at the threshold itself belongs to both
    // sides, so that an edge through the middle of a pixel is placed there
    // whichever side the run building gave that pixel.
    auto crossing = [samples, threshold](int a, int b) {
        const unsigned lo = std::min(samples[a], samples[b]), hi = std::max(samples[a], samples[b]);
        return lo != hi && lo <= threshold && threshold <= hi;
    };
    int a, b;
    if (index > 0 && crossing(index - 1, index))
        a = index - 1, b = index;
    else if (crossing(index, index + 1))
        a = index, b = index + 1;
    else
        return float(element_pixel(index)) - 0.5f;
    const float sa = samples[a], sb = samples[b];
    return float(element_pixel(a)) + (float(threshold) - sa) / (sb - sa);
}

int get_from_camera(Aline *line, int row, int column, int step)
{
    aim(line, float(row), float(column));
    if (step >= 0)
        return sample_across(*line, column + step);
    // Down to the first inner column.
    int first = -1, last = -2;
    for (int c = column + step; c >= bmp->areaLeft; --c) {
        const int r = static_cast<int>(std::floor(on_line(*line, float(c)) + 0.5f));
        if (r <= bmp->areaTop || r >= bmp->areaBottom)
            continue;
        if (last < 0)
            last = c + QR_CAM_LEADER;
        first = c + QR_CAM_LEADER;
        real_samples[first] = static_cast<unsigned char>(bmp->Getpixel(unsigned(r), unsigned(c)));
    }
    const int count = pad_samples(first, last);
    set_scan_direction();
    return count;
}

int prepare_vertical_scan(Aline *line, int column, float row, int from, int to)
{
    aim(line, row, float(column));
    int first = -1, last = -2;
    for (int r = std::max(from, bmp->areaTop); r <= std::min(to, bmp->areaBottom); ++r) {
        const int c = static_cast<int>(std::floor(on_line(*line, float(r)) + 0.5f));
        if (c <= bmp->areaLeft || c >= bmp->areaRight) {
            if (first >= 0)
                break;
            continue;
        }
        if (first < 0)
            first = r + QR_CAM_LEADER;
        last = r + QR_CAM_LEADER;
        real_samples[last] = static_cast<unsigned char>(bmp->Getpixel(unsigned(r), unsigned(c)));
    }
    qrBudget.confirmSamples += first >= 0 ? last - first + 1 : 0;
    // The elements start at the first sample: the rows above it are no
    // part of the line.
    const int count = pad_samples(first, last, first);
    return make_elements(real_samples, count > 0 ? first : 0, count > 0 ? int(sample_len) : 0, int(bmp->GetThresh()));
}

int prepare_image_scan(const unsigned char *samples, int count, int threshold)
{
    return make_elements(samples, 0, count, threshold);
}

void init_qr_pattern(int index)
{
    qrFinderPattern &p = qr_patterns[index];
    MyFloatPoint *keep[kArraysPerRecord];
    for (int k = 0; k < kArraysPerRecord; ++k)
        keep[k] = arrays_of(p, k);
    p = qrFinderPattern{};
    MyFloatPoint **sides[4] = {p.leftEdges, p.rightEdges, p.topEdges, p.bottomEdges};
    for (int k = 0; k < 12; ++k)
        sides[k / 3][k % 3] = keep[k];
    p.hMidpoints = keep[12];
    p.vMidpoints = keep[13];
    p.leftMost = 9999;
    p.topMost = 9999;
    if (p.hMidpoints == nullptr)
        give_arrays(p, index);
}

void init_qr_patterns()
{
    for (int k = 0; k < QR_MAX_PATTERNS; ++k) {
        give_arrays(qr_patterns[k], k);
        init_qr_pattern(k);
    }
    num_qr_patterns = 0;
}

void remove_pattern(int index)
{
    if (index < 0 || index >= num_qr_patterns)
        return;
    const qrFinderPattern removed = qr_patterns[index];
    for (int k = index; k + 1 < num_qr_patterns; ++k)
        qr_patterns[k] = qr_patterns[k + 1];
    --num_qr_patterns;
    qr_patterns[num_qr_patterns] = removed;
    init_qr_pattern(num_qr_patterns);
}

float dist(float x1, float y1, float x2, float y2) { return std::hypot(x1 - x2, y1 - y2); }

float finder_dist(int a, int b)
{
    return dist(qr_patterns[a].centreX, qr_patterns[a].centreY, qr_patterns[b].centreX, qr_patterns[b].centreY);
}

int FindFinderPatternEdges(int index)
{
    qrFinderPattern &p = qr_patterns[index];
    const int tol = int(0.5f + 0.25f * p.size);
    const int across = std::min(p.hitCount, QR_PATTERN_POINTS), down = std::min(p.vHitCount, QR_PATTERN_POINTS);
    fit_side(p.leftEdges[0], across, YFROMX, tol, &p.leftLine);
    fit_side(p.rightEdges[0], across, YFROMX, tol, &p.rightLine);
    fit_side(p.topEdges[0], down, XFROMY, tol, &p.topLine);
    fit_side(p.bottomEdges[0], down, XFROMY, tol, &p.bottomLine);
    // The centre lines keep to their points as the sides do: a scan that
    // confirmed the record on another pattern further along its line would
    // otherwise pull the centre off by a module.
    fit_side(p.hMidpoints, across, YFROMX, tol, &p.hMidLine);
    fit_side(p.vMidpoints, down, XFROMY, tol, &p.vMidLine);
    return 1;
}

int qr_search_patterns(const Aline *searchLine, int pass)
{
    const int firstRow = bmp->areaTop, lastRow = bmp->areaBottom;
    const int firstColumn = bmp->areaLeft, lastColumn = bmp->areaRight;
    Aline line = *searchLine;
    Aline fromTop = *searchLine;
    int counter = firstColumn;
    qr_seen_across = false;
    for (int m = firstRow; m < lastRow || (pass != 0 && counter < lastColumn);) {
        if (m < lastRow)
            scan_line(&line, float(m), float(firstColumn), firstColumn);
        if (pass != 0 && counter < lastColumn) {
            ++counter;
            scan_line(&fromTop, float(firstRow), float(counter), firstColumn);
        }
        if (num_qr_patterns >= QR_MAX_PATTERNS) {
            purge(several_hits);
            const Sweep ahead{searchLine->slope, firstRow, firstColumn, m + 1 < lastRow ? m + 1 : -1,
                              pass != 0 && counter < lastColumn ? counter + 1 : -1};
            confirm_complete(*searchLine, ahead);
        }
        if (cancel_requested() || qrBudget.Spent())
            return 0;
        if (m < lastRow)
            ++m;
    }
    purge(several_hits);
    // A finder's pattern shows across on the lines through its centre
    // element; a bar's, on every line along the bar.
    qr_seen_across = std::any_of(qr_patterns, qr_patterns + num_qr_patterns, [](const qrFinderPattern &p) {
        return float(p.hitCount) <= centre_lines(p) + 1.0f;
    });

    for (int k = 0; k < num_qr_patterns; ++k) {
        if (search_cancelled() || qrBudget.Spent())
            return 0;
        // Records confirmed while the table was full have their hits down.
        if (qr_patterns[k].vHitCount == 0)
            confirm(qr_patterns[k], *searchLine);
    }
    purge([](const qrFinderPattern &p) { return p.vHitCount > 0; });

    purge(confirmed);
    for (int k = 0; k < num_qr_patterns; ++k) {
        FindFinderPatternEdges(k);
        shape_record(qr_patterns[k]);
    }
    const float tallest = 4.0f * float(bmp->getheight()) / 11.0f;
    purge([tallest](const qrFinderPattern &p) { return p.vLastStart != 0.0f && p.size < tallest; });
    // One search makes few decode attempts: the records most like a finder
    // lead, so that a symbol's triple is tried before those of its data
    // area's look-alikes or of the texture or noise around it, however it is
    // turned and wherever these lie in the frame. A finder's centre square is
    // crossed by three modules' worth of lines each way, a look-alike's run
    // mostly by about one and seldom both ways; among records crossed alike,
    // those seen on the larger share of their lines first. Records alike in
    // both keep their table order: the finders of symbols printed alike,
    // tiled on a sheet, are tried as they were found.
    auto crossed = [](const qrFinderPattern &p) { return std::min(p.hitCount, p.vHitCount); };
    std::stable_sort(qr_patterns, qr_patterns + num_qr_patterns,
                     [&crossed](const qrFinderPattern &a, const qrFinderPattern &b) {
                         if (crossed(a) != crossed(b))
                             return crossed(a) > crossed(b);
                         return coverage(a) > coverage(b);
                     });
    return 1;
}

int qr_triple_corner(int i, int j, int k)
{
    // The three finders of one symbol are printed alike and seen alike: a
    // light-ringed record among dark-ringed ones, or one of another size, is
    // a look-alike from the data area, and its triples would each cost a
    // decode that cannot succeed.
    const qrFinderPattern &a = qr_patterns[i], &b = qr_patterns[j], &c = qr_patterns[k];
    if (a.polarity != b.polarity || a.polarity != c.polarity)
        return -1;
    const float smallest = std::min({a.size, b.size, c.size}), largest = std::max({a.size, b.size, c.size});
    if (largest > kSizeFactor * smallest)
        return -1;
    const float dij = finder_dist(i, j), djk = finder_dist(j, k), dik = finder_dist(i, k);
    float hyp, leg1, leg2;
    int corner;
    if (dij > djk && dij > dik) {
        hyp = dij, leg1 = djk, leg2 = dik, corner = k;
    } else if (djk > dij && djk > dik) {
        hyp = djk, leg1 = dij, leg2 = dik, corner = i;
    } else if (dik > dij && dik > djk) {
        hyp = dik, leg1 = dij, leg2 = djk, corner = j;
    } else {
        return -1;
    }
    // A symbol seen in perspective is a parallelogram: turned and tilted 30
    // degrees about both axes its legs differ by up to a quarter and its
    // corner lies up to 17 degrees off square. The corner is measured from
    // the three sides; a square's is 90 degrees.
    if (!(kLegShare * std::max(leg1, leg2) > std::fabs(leg1 - leg2)))
        return -1;
    const double cosine = (double(leg1) * leg1 + double(leg2) * leg2 - double(hyp) * hyp) / (2.0 * double(leg1) * double(leg2));
    if (!(std::fabs(cosine) < kCornerCosine))
        return -1;
    return corner;
}

int qr_try(int a, int b, int c)
{
    // The corner is the upper-left finder. Under perspective the differences
    // of the finders' distances no longer tell it: the legs differ, and one
    // of the other two can have the smaller difference.
    const int ul = b, first = a, second = c;
    const qrFinderPattern &U = qr_patterns[ul];
    auto turned = [&U](const qrFinderPattern &p) {
        return MyFloatPoint{float(int(U.centreX - (p.centreY - U.centreY))), float(int(U.centreY + (p.centreX - U.centreX)))};
    };
    const MyFloatPoint firstTurned = turned(qr_patterns[first]), secondTurned = turned(qr_patterns[second]);
    const float firstToSecond = dist(qr_patterns[first].centreX, qr_patterns[first].centreY, secondTurned.x, secondTurned.y);
    const float secondToFirst = dist(qr_patterns[second].centreX, qr_patterns[second].centreY, firstTurned.x, firstTurned.y);
    if (firstToSecond < secondToFirst)
        return qr_oriented(ul, second, first);
    return qr_oriented(ul, first, second);
}

int qr_oriented(int ul, int ur, int ll)
{
    const qrFinderPattern &U = qr_patterns[ul], &R = qr_patterns[ur];
    const float d = finder_dist(ul, ur);
    const float drow = std::fabs(U.centreY - R.centreY), dcol = std::fabs(U.centreX - R.centreX);
    const float spans = top_span(U, d, drow, dcol) + top_span(R, d, drow, dcol);
    if (d <= 0.0f || spans <= 0.0f)
        return -1;
    qr_size = float(int(8 * d / spans + 0.5f) + 7);
    int version = 1, size = 21;
    if (int(qr_size) - 21 >= 2) {
        version = 2;
        while (!(int(qr_size) < 21 + 4 * (version - 1) + 2) && version <= 40)
            ++version;
        size = 17 + 4 * version;
    }
    intqrsize = size;
    qr_ul = ul;
    qr_ur = ur;
    qr_ll = ll;
    return version > 40 || size > 177 ? -1 : version;
}

void show_marker(int x, int y, MYCOLOR colour)
{
    if (bmp == nullptr || x < 10 || x >= bmp->getwidth() - 9 || y < 10 || y >= bmp->getheight() - 9)
        return;
    if (colour >= 15)
        colour = COLOR_BLUE;
    for (int r = y - 5; r <= y + 4; ++r)
        bmp->Color_point(r, x, colour);
    for (int c = x - 5; c <= x + 4; ++c)
        bmp->Color_point(y, c, colour);
}
