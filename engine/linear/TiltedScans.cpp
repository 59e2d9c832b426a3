#include "engine/linear/TiltedScans.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "QuilmarkCore/Geometry.h"
#include "QuilmarkCore/ScanGeometry.h"
#include "QuilmarkCore/Settings.h"
#include "engine/datamatrix/EdgeLines.h"
#include "engine/datamatrix/EdgeTracing.h"
#include "engine/datamatrix/TdmFinder.h"
#include "engine/linear/CurrentScan.h"
#include "engine/linear/DataBarExpanded.h"
#include "engine/linear/Digitiser.h"
#include "engine/linear/RowTilt.h"
#include "engine/linear/ScanLineCreator.h"
#include "engine/linear/ScanMemory.h"
#include "engine/stacked/DataBarFlows.h"
#include "engine/stacked/CompositeDecode.h"
#include "engine/stacked/MultiScanStore.h"
#include "engine/stacked/StackedPasses.h"

namespace {

// Fewer points than this are all kept for the final fit.
constexpr int kTrimFrom = 20;
// A symbol's side: at least this many lines, whose end edges move by no
// more than two samples (1/16 sample) from one line to the next.
constexpr int kMinSideLines = 8;
constexpr int32_t kSideStep = 2 * 16;
// A side leaning less than a sample in this many lines is square to them.
constexpr int kLevelLean = 100;

// The scan line across the fitted edge line: the points nearest the first
// fit refitted, the scan line's slope perpendicular to it.
void SetUpScanLine(TempEdgeInfo *line)
{
    const int n = line->numpoints;
    if (n <= 0) {
        scanline.slope = 0.0f;
        scanline.type = line->lineType == YFROMX ? XFROMY : YFROMX;
        return;
    }
    const auto project = [&](MyFloatPoint p) {
        MyFloatPoint q;
        if (line->lineType == YFROMX) {
            q.x = static_cast<float>(line->linIntercept + line->linSlope * p.x);
            q.y = p.x;
        } else {
            q.x = p.y;
            q.y = static_cast<float>(line->linIntercept + line->linSlope * p.y);
        }
        return q;
    };
    const MyFloatPoint first = project(line->points[0]);
    const MyFloatPoint last = project(line->points[n - 1]);

    float distance[EDGE_MAX_POINTS];
    for (int k = 0; k < n; ++k) {
        MyFloatPoint foot;
        DistPointToLine(line->lineType, line->linSlope, line->linIntercept, line->points[k], &foot);
        distance[k] = MgeEuclidean(line->points[k], foot);
    }
    for (int a = 0; a < n; ++a) {
        for (int b = a + 1; b < n; ++b) {
            if (distance[b] < distance[a]) {
                const float d = distance[a];
                distance[a] = distance[b];
                distance[b] = d;
                const MyFloatPoint p = line->points[a];
                line->points[a] = line->points[b];
                line->points[b] = p;
            }
        }
    }
    if (n >= kTrimFrom)
        line->numpoints = static_cast<int>(0.75 * n);
    DoLinear(line);

    const float s = static_cast<float>(line->linSlope);
    float slope = s;
    if (line->lineType == YFROMX) {
        const float d0 = last.x - first.x;
        const float d1 = last.y - first.y;
        const bool sameSense = (d0 > 0 && s > 0) || (d0 < 0 && s < 0);
        const bool oppositeSense = (d0 > 0 && s < 0) || (d0 < 0 && s > 0);
        if ((d1 > 0 && sameSense) || (d1 <= 0 && oppositeSense))
            slope = -s;
        scanline.type = XFROMY;
    } else {
        if (last.y != first.y)
            slope = -s;
        scanline.type = YFROMX;
    }
    scanline.slope = slope;
}

// The points' position along the lines (their line) and across them.
float along_lines(const MyFloatPoint &p)
{
    return currentSystemSetup->LadderOrientation() ? p.y : p.x;
}

float across_lines(const MyFloatPoint &p)
{
    return currentSystemSetup->LadderOrientation() ? p.x : p.y;
}

// Lines the points stand on, counted where a point's line differs from the
// one before (they come line by line).
int lines_with_points(const TempEdgeInfo *line)
{
    int lines = 0;
    for (int k = 0; k < line->numpoints; ++k)
        if (k == 0 || along_lines(line->points[k]) != along_lines(line->points[k - 1]))
            ++lines;
    return lines;
}

// Keeps of the points, which come line by line, those of the edge traced
// longest: from a point to the next of its edge the edge moves by at most two
// pixels and a tenth of the lines between (a side turned six degrees), over
// at most a few lines missed. A DataBar's finder value read on a few lines of
// its component, or of a stacked DataBar's other row, gave points of an edge
// of its own, and the fit through both leant ten degrees the wrong way. The
// edges are followed at once, each point joining the edge it continues; where
// a second edge is itself as long as a side (the tiles of a sheet, side by
// side on the same lines and leaning alike), the points stay as they came.
void keep_longest_edge(TempEdgeInfo *line)
{
    constexpr float kEdgeStep = 2.0f;
    constexpr float kLeanPerLine = 0.1f;
    constexpr float kLinesMissed = 8.0f;
    constexpr int kMostEdges = 8;
    static int edgeOf[EDGE_MAX_POINTS], lastOf[EDGE_MAX_POINTS], linesOf[EDGE_MAX_POINTS];
    int active[kMostEdges];
    int actives = 0, edges = 0;
    const int n = std::min(line->numpoints, EDGE_MAX_POINTS);
    for (int k = 0; k < n; ++k) {
        const MyFloatPoint &p = line->points[k];
        edgeOf[k] = -1;
        int kept = 0;
        for (int a = 0; a < actives; ++a)
            if (std::fabs(along_lines(p) - along_lines(line->points[lastOf[active[a]]])) <= kLinesMissed)
                active[kept++] = active[a];
        actives = kept;
        for (int a = 0; a < actives && edgeOf[k] < 0; ++a) {
            const MyFloatPoint &q = line->points[lastOf[active[a]]];
            const float lines = std::fabs(along_lines(p) - along_lines(q));
            if (std::fabs(across_lines(p) - across_lines(q)) <= kEdgeStep + kLeanPerLine * lines)
                edgeOf[k] = active[a];
        }
        if (edgeOf[k] < 0 && actives < kMostEdges) {
            edgeOf[k] = edges;
            linesOf[edges++] = 0;
            active[actives++] = edgeOf[k];
        }
        const int e = edgeOf[k];
        if (e < 0)
            continue;
        if (linesOf[e] == 0 || along_lines(p) != along_lines(line->points[lastOf[e]]))
            ++linesOf[e];
        lastOf[e] = k;
    }
    int best = -1, second = -1;
    for (int e = 0; e < edges; ++e) {
        if (best < 0 || linesOf[e] > linesOf[best]) {
            second = best;
            best = e;
        } else if (second < 0 || linesOf[e] > linesOf[second]) {
            second = e;
        }
    }
    if (best < 0 || (second >= 0 && linesOf[second] >= kMinSideLines))
        return;
    int kept = 0;
    for (int k = 0; k < n; ++k)
        if (edgeOf[k] == best)
            line->points[kept++] = line->points[k];
    line->numpoints = kept;
}

// Fits the measurement's points, lays the scan line across the fit and ends
// the measurement; 1 when there were points.
int finish_tilt_measurement(TempEdgeInfo *line, bool checkPoints = true)
{
    int points = 0;
    if (line != nullptr) {
        line->lineType = currentSystemSetup->LadderOrientation() ? XFROMY : YFROMX;
        if (checkPoints)
            tdm->CheckPoints(line);
        points = line->numpoints;
        if (points > 0)
            DoLinear(line);
        SetUpScanLine(line);
        scanSlope = scanline.slope;
    }
    compute_process = 0;
    compute_process_done = 1;
    return points > 0 ? 1 : 0;
}

// One measuring pass: the DataBar decode over the stored lines adds the
// points of the character followed, and those of its longest edge stay.
bool rss_tilt_pass()
{
    if (!prepare_tilt_measurement())
        return false;
    image_rss_decode();
    tilt_line->numpoints = pindex;
    keep_longest_edge(tilt_line);
    return true;
}

}  // namespace

int image_rss_tilt_calculation()
{
    decChar = -1;
    decCharType = -1;
    bool measured = rss_tilt_pass();
    // The character followed is the first one the range's first line reads,
    // its leftmost. Where the lines cross a wide symbol's row aslant, that
    // line can meet it at the row's edge, on its last few lines: a symbol
    // turned one way gave no tilt where turned the other way it gave one.
    // The character the lines read longest is followed then.
    if (measured && lines_with_points(tilt_line) < kMinSideLines) {
        const int first = decCharType;
        choose_tilt_character();
        if (decCharType >= 0 && decCharType != first)
            measured = rss_tilt_pass();
    }
    if (!measured) {
        compute_process = 0;
        return 0;
    }
    // Points on fewer lines than a side needs give no tilt: a few lines that
    // met a finder's edge where a symbol's corner put it (three of an
    // upside-down DataBar had given 27 degrees) trace no side.
    if (lines_with_points(tilt_line) < kMinSideLines)
        tilt_line->numpoints = 0;
    return finish_tilt_measurement(tilt_line);
}

void add_updf_point_to_line(int a, int b)
{
    if (tilt_line == nullptr || tilt_line->points == nullptr || pindex >= EDGE_MAX_POINTS)
        return;
    tilt_line->points[pindex].x = static_cast<float>(a);
    tilt_line->points[pindex].y = static_cast<float>(b - 32);
    ++pindex;
}

void image_pdf_prepare_tilt_calculation()
{
    if (!prepare_tilt_measurement())
        return;
    // The start patterns' line stays taken while the stop patterns get a
    // line and points of their own.
    tilt_line->state = EDGE_GOOD;
    TempEdgeInfo *second = tdm->edgeMgr.GetNextEdge();
    if (second == nullptr || AllocLinePoints(second) == nullptr)
        return;
    second->numpoints = 0;
    edgeinfo2 = second;
}

// The component's RAP column gives the points: its trusted lines are
// already read straight, so the points need no check.
int image_updf_tilt_calculation()
{
    if (!prepare_tilt_measurement()) {
        compute_process = 0;
        return 0;
    }
    image_cca_verify(0, 1, 0);
    tilt_line->numpoints = pindex;
    return finish_tilt_measurement(tilt_line, false);
}

int image_updf_side_tilt_calculation()
{
    // A side is the longest run of lines whose end edge moves by little
    // from line to line; where the lines leave the side for the symbol's
    // top or bottom, or for the quiet zone, the edge jumps.
    const int lines = scan_count < MAX_STORED_LINES ? scan_count : MAX_STORED_LINES;
    const int32_t *best = nullptr;
    int bestFirst = 0;
    int bestLength = 0;
    for (const int32_t *edge : {firstEdgeOnLine, lastEdgeOnLine}) {
        int first = 0;
        for (int k = 0; k <= lines; ++k) {
            const bool joins = k < lines && k > first && edge[k] != 0 && edge[k - 1] != 0 &&
                               std::abs(edge[k] - edge[k - 1]) <= kSideStep;
            if (joins)
                continue;
            if (k - first > bestLength && edge[first] != 0) {
                best = edge;
                bestFirst = first;
                bestLength = k - first;
            }
            first = k;
        }
    }
    if (best == nullptr || bestLength < kMinSideLines)
        return 0;
    // A side square to the lines: they already run along the rows.
    const int32_t lean = best[bestFirst + bestLength - 1] - best[bestFirst];
    if (std::abs(lean) * kLevelLean < bestLength * 16)
        return 0;
    if (!prepare_tilt_measurement()) {
        compute_process = 0;
        return 0;
    }
    const bool vertical = currentSystemSetup->LadderOrientation();
    for (int k = bestFirst; k < bestFirst + bestLength; ++k) {
        if (vertical)
            add_updf_point_to_line(best[k] / 16, k);
        else
            add_updf_point_to_line(k, scanLeft + best[k] / 16);
    }
    tilt_line->numpoints = pindex;
    return finish_tilt_measurement(tilt_line, false);
}

int image_pdf_tilt_calculation()
{
    // The list with more points gives the tilt; on a tie the starts'.
    TempEdgeInfo *line = tilt_line;
    if (line != nullptr) {
        line->numpoints = pindex;
        if (edgeinfo2 != nullptr && pindex < edgeinfo2->numpoints)
            line = edgeinfo2;
    }
    edgeinfo2 = nullptr;
    return finish_tilt_measurement(line);
}

unsigned prepare_cam_scan(int, int, int left, unsigned, int symbolBounds)
{
    const unsigned elements = prepare_camera_scan(0, left, scanRight, symbolBounds);
    if (elements == 0)
        return 0;
    find_defect(real_samples);
    const float slope = scanline.slope;
    const float intercept = scanline.intercept;
    for (int j = 0; j < MAX_ELEMENTS; ++j) {
        if (def_location_col[j] <= 0.0f)
            continue;
        const float offset = (def_location_col[j] - 32.0f - 1.0f) / enhancedSampleRate;
        if (currentSystemSetup->LadderOrientation()) {
            def_location_row[j] = float(scanRight) - offset;
            def_location_col[j] = FindPointOnLine(scanline.type, 0, def_location_row[j], -slope, intercept);
        } else {
            def_location_col[j] = float(left) + offset;
            def_location_row[j] = FindPointOnLine(scanline.type, 1, def_location_col[j], slope, intercept);
        }
    }
    return elements;
}

void store_tilted_scans(int)
{
    scan_count = 0;
    for (int line = scanStart; line < scanStop; ++line) {
        get_cam_samples(line, scanStart, scanStop, scanLeft, scanLeftOrig, scanRight, 1, 1);
        data_len = static_cast<uint16_t>(prepare_cam_scan(line, scanStop, scanLeft, sample_len, 0));
        store_scan_to_image();
        ++scan_count;
    }
    if (the_image != nullptr)
        the_image->resampled = 1;
}
