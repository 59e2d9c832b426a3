#include "engine/qr/QrGeometry.h"

#include <algorithm>
#include <cmath>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Settings.h"
#include "engine/datamatrix/TheoreticalGrid.h"
#include "engine/qr/MicroQrSearch.h"
#include "engine/qr/QrDecodeState.h"
#include "engine/qr/QrFinder.h"

const uint8_t algnPats[40][8] = {
    {0},
    {2, 6, 18},
    {2, 6, 22},
    {2, 6, 26},
    {2, 6, 30},
    {2, 6, 34},
    {3, 6, 22, 38},
    {3, 6, 24, 42},
    {3, 6, 26, 46},
    {3, 6, 28, 50},
    {3, 6, 30, 54},
    {3, 6, 32, 58},
    {3, 6, 34, 62},
    {4, 6, 26, 46, 66},
    {4, 6, 26, 48, 70},
    {4, 6, 26, 50, 74},
    {4, 6, 30, 54, 78},
    {4, 6, 30, 56, 82},
    {4, 6, 30, 58, 86},
    {4, 6, 34, 62, 90},
    {5, 6, 28, 50, 72, 94},
    {5, 6, 26, 50, 74, 98},
    {5, 6, 30, 54, 78, 102},
    {5, 6, 28, 54, 80, 106},
    {5, 6, 32, 58, 84, 110},
    {5, 6, 30, 58, 86, 114},
    {5, 6, 34, 62, 90, 118},
    {6, 6, 26, 50, 74, 98, 122},
    {6, 6, 30, 54, 78, 102, 126},
    {6, 6, 26, 52, 78, 104, 130},
    {6, 6, 30, 56, 82, 108, 134},
    {6, 6, 34, 60, 86, 112, 138},
    {6, 6, 30, 58, 86, 114, 142},
    {6, 6, 34, 62, 90, 118, 146},
    {7, 6, 30, 54, 78, 102, 126, 150},
    {7, 6, 24, 50, 76, 102, 128, 154},
    {7, 6, 28, 54, 80, 106, 132, 158},
    {7, 6, 32, 58, 84, 110, 136, 162},
    {7, 6, 26, 54, 82, 110, 138, 166},
    {7, 6, 30, 58, 86, 114, 142, 170},
};

MyFloatPoint AlPatterns[QR_ALIGN_STRIDE * QR_ALIGN_STRIDE];
QrGridIndex AlPatternsIndexes[QR_ALIGN_STRIDE * QR_ALIGN_STRIDE];
QrTriple qrTriple = {};

namespace {

using P = MyFloatPoint;

P add(P a, P b) { return P{a.x + b.x, a.y + b.y}; }
P sub(P a, P b) { return P{a.x - b.x, a.y - b.y}; }
P mul(P a, float k) { return P{a.x * k, a.y * k}; }
P blend(P a, P b, float t) { return add(mul(a, 1 - t), mul(b, t)); }

// The crossing of the line through p along a with the line through q along d;
// p when they are parallel.
P cross_lines(P p, P a, P q, P d)
{
    const float det = d.x * a.y - a.x * d.y;
    if (det == 0.0f)
        return p;
    const P w = sub(q, p);
    const float s = (d.x * w.y - w.x * d.y) / det;
    return add(p, mul(a, s));
}

// Modules of an alignment pattern, five by five.
constexpr int kPatternModules = 25;

P &node(int i, int j) { return AlPatterns[i * QR_ALIGN_STRIDE + j]; }
QrGridIndex &node_index(int i, int j) { return AlPatternsIndexes[i * QR_ALIGN_STRIDE + j]; }

P record_centre(int k) { return P{qr_patterns[k].centreY, qr_patterns[k].centreX}; }

bool outside_inner(P p)
{
    return int(p.x) < bmp->areaTop || int(p.x + 0.5f) > bmp->areaBottom || int(p.y) < bmp->areaLeft ||
           int(p.y + 0.5f) > bmp->areaRight;
}

P clamp_to_image(P p)
{
    const float bottom = float(bmp != nullptr ? bmp->getheight() - 1 : imageHeight - 1);
    const float right = float(bmp != nullptr ? bmp->getwidth() - 1 : imageWidth - 1);
    return P{std::min(std::max(p.x, 0.0f), bottom), std::min(std::max(p.y, 0.0f), right)};
}

// How far a walk goes in all, in reaches. A seated box's edges lie within
// two modules of its centre, the centre within two reaches of the
// prediction and the start within a module and a half of it; a reach is
// about a module. No edge farther out gives a box the search takes.
constexpr int kWalkReaches = 8;

// Walks from the predicted centre over the black/white plane past two colour
// changes; the sub-pixel edge of the second. step is the unit step along the
// walk's independent coordinate; false when the walk left the inner area.
// A walk also ends where it has gone kWalkReaches reaches, within a run of
// one colour too: along a light lane of a dotted texture it would otherwise
// cross the whole frame, for every start of every node of every triple.
bool walk_to_edge(P from, const Aline &line, int step, int reach, P *edge)
{
    const unsigned char start = dvi->light_module_flag != 0 ? PIXEL_WHITE : PIXEL_BLACK;
    unsigned char colour = start;
    int changes = 0;
    P prev = from;
    for (int k = 0;; ++k) {
        const float v = (line.type == YFROMX ? from.x : from.y) + float(step * k);
        const float other = line.intercept + line.slope * v;
        const P onLine = line.type == YFROMX ? P{v, other} : P{other, v};
        if (outside_inner(onLine))
            return false;
        // The edge is placed between the pixels actually read: placed between
        // the points on the line, each edge, and with them the centre, moved
        // by the fraction the points fell off their pixels. Off the line the
        // pixel moves the edge along the line drawn through it, which keeps
        // its place.
        const P p{std::floor(onLine.x + 0.5f), std::floor(onLine.y + 0.5f)};
        const float dx = p.x - from.x, dy = p.y - from.y;
        const float squared = dx * dx + dy * dy;
        auto past = [squared](int d) { return squared >= float(d) * float(d); };
        if (past(kWalkReaches * reach)) {
            *edge = p;
            return true;
        }
        const unsigned char pixel = static_cast<unsigned char>(bmp->Getpixelthresh(unsigned(p.x), unsigned(p.y)));
        ++qrBudget.thresholdSamples;
        if (pixel != colour) {
            if (++changes == 2) {
                *edge = LinearInterpolation(prev, p, int(bmp->GetThresh()));
                return true;
            }
            colour = pixel;
            if (past(2 * reach)) {
                *edge = p;
                return true;
            }
        }
        prev = p;
    }
}

Aline line_through(P p, float slope, LINETYPE type)
{
    Aline line{0.0f, slope, type};
    FindInterceptFromPointSlope(&line, p);
    return line;
}

P diagonal_cross(P tl, P tr, P bl, P br)
{
    Aline a, b;
    FindLineFromTwoPoints(&a, &tl, &br);
    FindLineFromTwoPoints(&b, &tr, &bl);
    return Intersect(&a, &b);
}

// The box of an alignment pattern from four walks out of start: its corners
// and the four edge points. False when a walk left the inner area.
struct AlignmentBox {
    P corners[4];  // top left, top right, bottom left, bottom right
    P edges[4];    // up, bottom, left, right
};

bool walk_box(P start, int reach, AlignmentBox *box)
{
    const LINETYPE topType = qrTriple.topType, leftType = qrTriple.leftType;
    const Aline down = line_through(start, qrDec.leftSlope, leftType);
    const Aline across = line_through(start, qrDec.topSlope, topType);
    P *e = box->edges;
    if (!walk_to_edge(start, down, -1, reach, &e[0]) || !walk_to_edge(start, down, 1, reach, &e[1]) ||
        !walk_to_edge(start, across, -1, reach, &e[2]) || !walk_to_edge(start, across, 1, reach, &e[3]))
        return false;
    const Aline top = line_through(e[0], qrDec.topSlope, topType), low = line_through(e[1], qrDec.topSlope, topType);
    const Aline l = line_through(e[2], qrDec.leftSlope, leftType), r = line_through(e[3], qrDec.leftSlope, leftType);
    box->corners[0] = Intersect(&top, &l);
    box->corners[1] = Intersect(&top, &r);
    box->corners[2] = Intersect(&low, &l);
    box->corners[3] = Intersect(&low, &r);
    return true;
}

P box_centre(const AlignmentBox &b) { return diagonal_cross(b.corners[0], b.corners[1], b.corners[2], b.corners[3]); }

// Walks that start on the pattern's centre module stop at the inner edges of
// its dark ring, one and a half modules out on every side. A start beside
// the centre module stops at other edges, and the box they give is not the
// pattern's.
bool seated(const AlignmentBox &b, float pitch)
{
    const P c = box_centre(b);
    for (const P &e : b.edges) {
        const float d = std::hypot(e.x - c.x, e.y - c.y);
        if (d < pitch || d > 2 * pitch)
            return false;
    }
    return true;
}

void keep_corners(const AlignmentBox &b)
{
    micro_qr.corners[0] = b.corners[0];
    micro_qr.corners[1] = b.corners[2];
    micro_qr.corners[2] = b.corners[1];
    micro_qr.corners[3] = b.corners[3];
}

// Modules of the five by five around c that an alignment pattern would show
// otherwise (a dark centre module, a light ring, a dark ring).
int pattern_misses(P c, P down, P across)
{
    const int dark = dvi->light_module_flag != 0 ? PIXEL_WHITE : PIXEL_BLACK;
    int misses = 0;
    for (int i = -2; i <= 2; ++i)
        for (int j = -2; j <= 2; ++j) {
            const P p = add(c, add(mul(down, float(i)), mul(across, float(j))));
            const bool ring = std::max(std::abs(i), std::abs(j)) == 1;
            if (outside_inner(p) ||
                (bmp->Getpixelthresh(unsigned(p.x + 0.5f), unsigned(p.y + 0.5f)) == dark) == ring)
                ++misses;
        }
    qrBudget.thresholdSamples += kPatternModules;
    return misses;
}

// Refines one alignment centre; false when a walk from the prediction left
// the inner area. The walks give the centre when they start on the
// pattern's centre module: a box seated within a module of the prediction
// is taken. A prediction off that module (under perspective the grid the
// nodes before it span drifts) leaves its walks to other edges, and those
// can still seat a box, on the pattern's rings or on data modules beside
// it. So the walks start again half a module apart out to a module around
// the prediction, and of the boxes seated within the walks' reach the one
// whose five by five modules are most the pattern's (of those, the nearest
// the prediction) counts. Without one, the prediction's own box within one
// module of it, or the prediction, is taken.
bool refine(P predicted, int reach, P *centre)
{
    AlignmentBox own;
    if (!walk_box(predicted, reach, &own))
        return false;
    keep_corners(own);
    const P across = mul(sub(qrTriple.upperRight, qrTriple.upperLeft), 1.0f / float(intqrsize - 7));
    const P down = mul(sub(qrTriple.lowerLeft, qrTriple.upperLeft), 1.0f / float(intqrsize - 7));
    const float pitch = (std::hypot(across.x, across.y) + std::hypot(down.x, down.y)) / 2;
    const P ownCentre = box_centre(own);
    const bool ownNear =
        !outside_inner(ownCentre) && std::hypot(ownCentre.x - predicted.x, ownCentre.y - predicted.y) <= float(reach);
    if (ownNear && seated(own, pitch)) {
        *centre = ownCentre;
        return true;
    }
    AlignmentBox best;
    int bestMisses = kPatternModules + 1;
    float bestDistance = 0.0f;
    for (int i = -2; i <= 2; ++i)
        for (int j = -2; j <= 2; ++j) {
            const P start = add(predicted, add(mul(down, 0.5f * float(i)), mul(across, 0.5f * float(j))));
            AlignmentBox box;
            if ((i == 0 && j == 0) || outside_inner(start) || !walk_box(start, reach, &box))
                continue;
            if (!seated(box, pitch))
                continue;
            const P c = box_centre(box);
            const float d = std::hypot(c.x - predicted.x, c.y - predicted.y);
            if (outside_inner(c) || d > float(2 * reach))
                continue;
            const int misses = pattern_misses(c, down, across);
            if (misses < bestMisses || (misses == bestMisses && d < bestDistance)) {
                best = box;
                bestMisses = misses;
                bestDistance = d;
            }
        }
    if (bestMisses <= kPatternModules) {
        keep_corners(best);
        *centre = box_centre(best);
        return true;
    }
    *centre = ownNear ? ownCentre : predicted;
    return true;
}

uint32_t pack(int row, int column) { return uint32_t(uint16_t(row)) | uint32_t(uint16_t(column)) << 16; }
int packed_row(uint32_t v) { return int16_t(v & 0xFFFF); }
int packed_column(uint32_t v) { return int16_t(v >> 16); }

// Grid node (i, j) as a cell corner: the three finder nodes stand in by the
// points where the alignment grid lines cross beside them.
P cell_corner(int i, int j, int n, int size)
{
    auto loc = [](int i0, int j0, int i1, int j1, int i2, int j2, int tr, int tc) {
        const QrGridIndex a = node_index(i0, j0), b = node_index(i1, j1), c = node_index(i2, j2);
        return GetLocationFromPoints(pack(a.row, a.column), pack(b.row, b.column), pack(c.row, c.column),
                                     pack(tr, tc), node(i0, j0), node(i1, j1), node(i2, j2));
    };
    if (i == 0 && j == 0)
        return loc(0, 0, 0, 1, 1, 0, 6, 6);
    if (i == 0 && j == n - 1)
        return loc(0, n - 1, 0, n - 2, 1, n - 1, 6, size - 7);
    if (i == n - 1 && j == 0)
        return loc(n - 1, 0, n - 2, 0, n - 1, 1, size - 7, 6);
    return node(i, j);
}

// Cell index of a coordinate among the grid lines coords[0 .. n - 1].
int cell_of(int v, const uint8_t *coords, int n)
{
    int a = 0;
    while (a + 1 < n - 1 && v >= coords[a + 1])
        ++a;
    return a;
}

P micro_real_address(int row, int column)
{
    const int size = intqrsize;
    const int last = micro_qr.lastIndex;
    const P O = micro_qr.origin;
    auto along = [&](const MyFloatPoint *track, int k, float pitch) {
        const P end = track[last];
        const float len = std::hypot(end.x - O.x, end.y - O.y);
        const P unit = len == 0.0f ? P{0, 0} : mul(sub(end, O), 1.0f / len);
        if (k >= 7 && k < size)
            return track[k - 7];
        if (k < 7)
            return add(O, mul(unit, float(k) * pitch));
        return add(end, mul(unit, float(k - size + 1) * pitch));
    };
    const P rowPoint = along(verctrack, row, qrDec.microPitchDown);
    const P columnPoint = along(horctrack, column, qrDec.microPitchAcross);
    const Aline rowLine = line_through(rowPoint, qrDec.topSlope, micro_qr.horzTrack.type);
    const Aline columnLine = line_through(columnPoint, qrDec.leftSlope, micro_qr.vertTrack.type);
    return Intersect(&rowLine, &columnLine);
}

P one_alignment_address(int row, int column, int size)
{
    const P U = qrTriple.upperLeft, R = qrTriple.upperRight, L = qrTriple.lowerLeft;
    const P A = node(1, 1);
    const float d = float(size - 7), e = float(size - 10);
    const P down = mul(sub(L, U), 1.0f / d), across = mul(sub(R, U), 1.0f / d);
    const P acrossBelow = mul(sub(A, sub(L, mul(down, 3))), 1.0f / e);
    const P downRight = mul(sub(A, sub(R, mul(across, 3))), 1.0f / e);
    const float ta = float(size - 7 - row) / e, tb = float(size - 7 - column) / e;
    const P acrossHere = blend(acrossBelow, across, ta), downHere = blend(downRight, down, tb);
    const int half = size / 2;
    P p, q;
    if (column < half && row < half) {
        p = add(U, mul(down, float(row - 3)));
        q = add(U, mul(across, float(column - 3)));
    } else if (column < half) {
        p = add(L, mul(down, float(row - (size - 4))));
        q = add(L, mul(acrossBelow, float(column - 3)));
    } else if (row < half) {
        p = add(R, mul(downRight, float(row - 3)));
        q = add(R, mul(across, float(column - (size - 4))));
    } else {
        p = add(A, mul(downRight, float(row - (size - 7))));
        q = add(A, mul(acrossBelow, float(column - (size - 7))));
    }
    return cross_lines(p, acrossHere, q, downHere);
}

P grid_address(int row, int column, int size, int version)
{
    const uint8_t *coords = algnPats[version - 1] + 1;
    const int n = algnPats[version - 1][0];
    const int a = cell_of(row, coords, n), b = cell_of(column, coords, n);
    const P p00 = cell_corner(a, b, n, size), p01 = cell_corner(a, b + 1, n, size);
    const P p10 = cell_corner(a + 1, b, n, size), p11 = cell_corner(a + 1, b + 1, n, size);
    const float top = coords[a], bottom = coords[a + 1], left = coords[b], right = coords[b + 1];
    const float width = right - left, height = bottom - top;
    const P acrossTop = mul(sub(p01, p00), 1.0f / width), acrossBottom = mul(sub(p11, p10), 1.0f / width);
    const P downLeft = mul(sub(p10, p00), 1.0f / height), downRight = mul(sub(p11, p01), 1.0f / height);
    const float ta = (bottom - float(row)) / height, tb = (right - float(column)) / width;
    const P acrossHere = blend(acrossBottom, acrossTop, ta), downHere = blend(downRight, downLeft, tb);
    const bool lower = row >= (coords[a] + coords[a + 1]) / 2;
    const bool righter = column >= (coords[b] + coords[b + 1]) / 2;
    const P base = lower ? (righter ? p11 : p10) : (righter ? p01 : p00);
    const float baseRow = lower ? bottom : top, baseColumn = righter ? right : left;
    const P p = add(base, mul(righter ? downRight : downLeft, float(row) - baseRow));
    const P q = add(base, mul(lower ? acrossBottom : acrossTop, float(column) - baseColumn));
    return cross_lines(p, acrossHere, q, downHere);
}

}  // namespace

void SetSymbolSlopes(int ul, int ur, int ll)
{
    qrTriple.upperLeft = record_centre(ul);
    qrTriple.upperRight = record_centre(ur);
    qrTriple.lowerLeft = record_centre(ll);
    Aline line;
    FindLineFromTwoPoints(&line, &qrTriple.upperLeft, &qrTriple.lowerLeft);
    qrDec.leftSlope = line.slope;
    qrTriple.leftType = line.type;
    FindLineFromTwoPoints(&line, &qrTriple.upperLeft, &qrTriple.upperRight);
    qrDec.topSlope = line.slope;
    qrTriple.topType = line.type;
}

MyFloatPoint CalculateAlgnPatternCenter(int row, int column, int i, int j)
{
    // The grid spanned by three nodes already known, at their module
    // coordinates: under perspective the rows and columns turn and their
    // pitch changes across the symbol, so a node is placed from the nodes
    // next to it, not from the finders' grid drawn from one corner. A node
    // of the first row is placed from the node before it, the upper-right
    // finder and the lower-left one; a node of the first column from the two
    // nodes above it and the lower-left finder; any other from its
    // neighbours above, to the left and above-left.
    const int n = algnPats[qrDec.version - 1][0];
    const QrGridIndex lowerLeft{int16_t(intqrsize - 4), 3};
    P U, B, S;
    QrGridIndex u, b, s;
    if (i == 0) {
        U = node(0, j - 1), u = node_index(0, j - 1);
        S = node(0, n - 1), s = node_index(0, n - 1);
        B = qrTriple.lowerLeft, b = lowerLeft;
    } else if (j == 0) {
        U = node(i - 1, 0), u = node_index(i - 1, 0);
        S = node(i - 1, 1), s = node_index(i - 1, 1);
        B = qrTriple.lowerLeft, b = lowerLeft;
    } else {
        U = node(i - 1, j - 1), u = node_index(i - 1, j - 1);
        B = node(i, j - 1), b = node_index(i, j - 1);
        S = node(i - 1, j), s = node_index(i - 1, j);
    }
    const float br = float(b.row - u.row), bc = float(b.column - u.column);
    const float sr = float(s.row - u.row), sc = float(s.column - u.column);
    const float det = br * sc - bc * sr;
    const P toB = sub(B, U), toS = sub(S, U);
    const P down = mul(sub(mul(toB, sc), mul(toS, bc)), 1.0f / det);
    const P across = mul(sub(mul(toS, br), mul(toB, sr)), 1.0f / det);
    return add(U, add(mul(down, float(row - u.row)), mul(across, float(column - u.column))));
}

int FindAlgnPatsCenters(int sizeRecord, int ul, int ur, int ll)
{
    const int v = int(0.5f + qr_patterns[sizeRecord].size / 4);
    if (v < 1)
        return 0;
    const int size = intqrsize;
    qrDec.version = (size - 17) / 4;
    if (qrDec.version < 1 || qrDec.version > 40)
        return 0;
    const uint8_t *coords = algnPats[qrDec.version - 1] + 1;
    const int n = algnPats[qrDec.version - 1][0];
    qrDec.alignRows = qrDec.alignCols = 0;
    if (n == 0)
        return 1;
    node(0, 0) = record_centre(ul);
    node_index(0, 0) = QrGridIndex{3, 3};
    node(0, n - 1) = record_centre(ur);
    node_index(0, n - 1) = QrGridIndex{3, int16_t(size - 4)};
    for (int i = 0; i < n; ++i) {
        if (i == n - 1) {
            node(i, 0) = record_centre(ll);
            node_index(i, 0) = QrGridIndex{int16_t(size - 4), 3};
        }
        for (int j = 0; j < n; ++j) {
            if ((i == 0 && (j == 0 || j == n - 1)) || (i == n - 1 && j == 0))
                continue;
            if (cancel_requested())
                return 0;
            const P predicted = CalculateAlgnPatternCenter(coords[i], coords[j], i, j);
            P centre;
            if (outside_inner(predicted) || !refine(predicted, v, &centre)) {
                qrDec.alignRows = qrDec.alignCols = uint16_t(i);
                return 0;
            }
            node(i, j) = centre;
            node_index(i, j) = QrGridIndex{int16_t(coords[i]), int16_t(coords[j])};
        }
    }
    qrDec.alignRows = qrDec.alignCols = uint16_t(n);
    return 1;
}

MyFloatPoint GetQrAddress(int row, int column, int)
{
    const int size = intqrsize;
    if (qrDec.isMicro != 0) {
        const P O = micro_qr.origin;
        const float d = float(size - 1);
        const P across = mul(sub(horctrack[micro_qr.lastIndex], O), 1.0f / d);
        const P down = mul(sub(verctrack[micro_qr.lastIndex], O), 1.0f / d);
        return add(add(O, mul(down, float(row))), mul(across, float(column)));
    }
    const P U = qrTriple.upperLeft;
    const float d = float(size - 7);
    const P down = mul(sub(qrTriple.lowerLeft, U), 1.0f / d);
    const P across = mul(sub(qrTriple.upperRight, U), 1.0f / d);
    return add(add(U, mul(down, float(row - 3))), mul(across, float(column - 3)));
}

MyFloatPoint GetRealQRAddress(int row, int column)
{
    // No symbol located: no module lies in the image.
    if (intqrsize < 11)
        return P{-1.0f, -1.0f};
    const int q = GetNumOfQzModules();
    const int gr = row + q, gc = column + q;
    const bool inTable = gr >= 0 && gr < DVI_MEASURED_GRID && gc >= 0 && gc < DVI_MEASURED_GRID;
    if (dvi != nullptr && dvi->measuredCentresValid != 0 && inTable)
        return clamp_to_image(dvi->measuredCentres[gr][gc]);
    const int size = intqrsize;
    P p;
    if (qrDec.isMicro != 0) {
        p = micro_real_address(row, column);
    } else {
        const int version = (size - 17) / 4;
        if (version <= 1 || version > 40 || qrDec.alignRows == 0)
            p = GetQrAddress(row, column, 0);
        else if (algnPats[version - 1][0] == 2)
            p = one_alignment_address(row, column, size);
        else
            p = grid_address(row, column, size, version);
    }
    return clamp_to_image(p);
}

MyFloatPoint GetLocationFromPoints(uint32_t first, uint32_t second, uint32_t third, uint32_t target,
                                   MyFloatPoint N0, MyFloatPoint N1, MyFloatPoint N2)
{
    const float d = float(std::abs(packed_row(target) - packed_row(first)));
    const int s1 = std::abs(packed_row(second) - packed_row(first)) + std::abs(packed_column(second) - packed_column(first));
    const int s2 = std::abs(packed_row(third) - packed_row(first)) + std::abs(packed_column(third) - packed_column(first));
    const float w1 = s1 == 0 ? 0.0f : d / float(s1), w2 = s2 == 0 ? 0.0f : d / float(s2);
    return add(add(N0, mul(sub(N2, N0), w2)), mul(sub(N1, N0), w1));
}

int GetNumOfQzModules()
{
    const int mode = currentSystemSetup != nullptr ? currentSystemSetup->QrReducedQZMode() : 0;
    if (mode == 1 || mode == 2)
        return 1;
    return qrDec.isMicro != 0 ? 2 : 4;
}

int ModuleIsBlackOrWhite(int row, int column)
{
    const P p = GetRealQRAddress(row, column);
    return bmp->Getpixel(unsigned(p.x), unsigned(p.y)) >= bmp->GetThresh() ? 1 : 0;
}

int GetNumOfHorzAlignments() { return qrDec.alignCols; }

int GetNumOfVertAlignments() { return qrDec.alignRows; }

int GetAlPatternGridCoordinate(int i, int j)
{
    const int n = qrDec.alignRows;
    if (qrDec.isMicro != 0 || n < 2 || i < 0 || j < 0 || i >= n || j >= n)
        return 0;
    const int last = intqrsize + 2 * GetNumOfQzModules() - 1;
    const int row = i == 0 ? 0 : i == n - 1 ? last : node_index(i, j).row;
    const int column = j == 0 ? 0 : j == n - 1 ? last : node_index(i, j).column;
    return int(pack(row, column));
}
