#pragma once

// Edge lines of the two-dimensional finders: the record of one straight edge
// traced in the image, the fixed pool of such records that every finder
// search draws from, and the point and line geometry the finders share.
//
// A point's x is the image row and its y the column; colours are those of the
// black/white plane (PIXEL_BLACK, PIXEL_WHITE).

#include <cstdint>

#include "QuilmarkCore/Geometry.h"

class Bitmapfile;

// Records in the pool; idents handed out beyond this count are never merged.
constexpr int EDGE_POOL_SIZE = 500;
// Points one trace can hold.
constexpr int EDGE_MAX_POINTS = 2000;
constexpr uint32_t EDGE_POINT_BUFFER_SIZE = EDGE_MAX_POINTS * sizeof(MyFloatPoint);
// Member lists and sets of merged lines: one bit or entry per ident.
constexpr int EDGE_MEMBER_LIST_SIZE = 512;
constexpr int EDGE_MEMBER_SET_WORDS = EDGE_MEMBER_LIST_SIZE / 32;

// state of an edge line.
constexpr unsigned char EDGE_FREE = 0;
constexpr unsigned char EDGE_GOOD = 1;

// A pixel with its black/white value.
struct MyPointColor {
    uint32_t x;
    uint32_t y;
    unsigned char color;
};

// Where the extension of a trace left its chord.
struct EdgeEndInfo {
    int reason;
    MyPointColor sideA;
    MyPointColor sideB;
    float distance;
    float footCol;
    float footRow;
};

struct TempEdgeInfo {
    // By slot of another line: 1 once the pair was tried as the sides of an L.
    unsigned char pairTried[EDGE_POOL_SIZE];
    int edgeident;
    int mergecount;     // 1 for a line made by merging
    unsigned char state;
    int numpoints;
    int firstReach;
    int secondReach;
    int traceResult;
    EdgeEndInfo endTest[2];
    LINETYPE lineType;  // YFROMX: column from row; XFROMY: row from column
    MyFloatPoint *points;
    float baseSlope, perpSlope, baseIntercept, perpIntercept;
    double linSlope, linIntercept;
    double invSlope, invIntercept;
    MyFloatPoint P1, P2;
    unsigned char leftColor;
    int splitIndex;
    int stepRow, stepCol;
    unsigned char cornerEnd;  // 1: P1 at the corner of the L, 2: P2
    unsigned char loopy;
    double sumX, sumY, sumXY, sumXX;
    unsigned char displayed;
    // The idents of the traced lines that make up this line, as a set and a
    // list (a traced line lists itself), and the merged lines containing it.
    uint32_t memberSet[EDGE_MEMBER_SET_WORDS];
    int16_t members[EDGE_MEMBER_LIST_SIZE];
    int16_t mergedInto[EDGE_MEMBER_LIST_SIZE];
    int memberCount, mergedIntoCount;
};

// The pool. Good lines occupy the leading slots without gaps, in the order
// they were accepted; free records follow. Records and the shared point buffer
// are taken from the memory bank's global pool by the first construction and
// reused by later ones; every record's points normally lie in the one shared
// buffer, so each trace overwrites the points of the one before.
class EdgeInfoManager {
public:
    EdgeInfoManager();
    // The next construction takes fresh storage.
    ~EdgeInfoManager();
    EdgeInfoManager(const EdgeInfoManager &) = delete;
    EdgeInfoManager &operator=(const EdgeInfoManager &) = delete;

    // The first free record with the next ident, left free; null when every
    // record is in use or the pool has no storage.
    TempEdgeInfo *GetNextEdge();
    int NumGoodLines() const;
    // Null outside 0 .. EDGE_POOL_SIZE - 1.
    TempEdgeInfo *GetPointerFromIndex(int index) const;
    // Null for an ident outside 0 .. EDGE_POOL_SIZE - 1 or not in the pool.
    TempEdgeInfo *GetPointerFromEdgeIdent(int ident) const;
    // Frees a line, moving the good lines after it one slot down.
    void DelAtAddress(TempEdgeInfo *line);
    // Every record free and empty, idents restart at 0.
    void ClearLines();
    // Debug overlay of the good lines not yet drawn; mode 1 between their end
    // points, mode 0 across the drawing area.
    void Display(Bitmapfile *image, int mode);

    int nextIdent;
    int mergeStart;  // first slot MergeLines has not taken in; EDGE_POOL_SIZE stops merging

    static TempEdgeInfo *addresslist[EDGE_POOL_SIZE];
    static MyFloatPoint *manyedgepoints;
    static int already_allocated;
};

// A point buffer of the line's own from the per-verification pool; null, and
// the line unchanged, when none is to be had.
MyFloatPoint *AllocLinePoints(TempEdgeInfo *line);
// Copies identity, state, counts, trace results, fit, end points, colour and
// L-side fields; not the pair marks, points, drawn mark or member lists.
void CopyLines(const TempEdgeInfo *from, TempEdgeInfo *to);
// Squared distance.
float MgeEuclidean(MyFloatPoint a, MyFloatPoint b);
// Foot of the perpendicular from p on the line of that type.
MyFloatPoint ClosestPointOnLine(LINETYPE type, double slope, double intercept, MyFloatPoint p);
// Writes the foot of the perpendicular from p into out; a slope below
// 0.00078125 in magnitude counts as level. out is unchanged for an invalid type.
void DistPointToLine(LINETYPE type, double slope, double intercept, MyFloatPoint p, MyFloatPoint *out);
