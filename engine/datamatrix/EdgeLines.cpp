/*
 * Keeps the finders' pool of edge-line records and the shared point buffer, both taken once from
 * the memory bank's global pool, and supplies the line geometry the tracers use. Records are
 * reached through addresslist. give resets a record the first time its slot is handed out, and
 * dirty_slots bounds what ClearLines must reset, so a clear costs only what the last verification
 * touched. GetNextEdge hands out a free slot with a new ident, the tracer marks it good, and
 * DelAtAddress moves later good lines down so the good run stays without gaps.
 */
#include "engine/datamatrix/EdgeLines.h"

#include <cmath>
#include <cstring>
#include <new>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/MemoryBank.h"
#include "engine/device/CameraCalibration.h"
#include "engine/device/DeviceStubs.h"

TempEdgeInfo *EdgeInfoManager::addresslist[EDGE_POOL_SIZE];
MyFloatPoint *EdgeInfoManager::manyedgepoints = nullptr;
// Stays 0 until take_storage succeeds. While it is 0, every member returns null or zero, or does
// nothing.
int EdgeInfoManager::already_allocated = 0;

namespace {

// The bank hands out 4-byte steps; the records hold doubles and pointers.
void *bank_aligned(size_t size, size_t alignment) {
    // size + alignment - 4 bytes are enough because the bank's start is a multiple of 4, so at
    // most alignment - 4 bytes are skipped. Example: alignment 8 with raw at 4 mod 8 skips 4
    // bytes.
    auto *raw = static_cast<unsigned char *>(
        AllocFromMemoryBank(static_cast<uint32_t>(size + alignment - 4), GLOBAL_MEMORY_POOL));
    if (raw == nullptr) return nullptr;
    const uintptr_t at = reinterpret_cast<uintptr_t>(raw);
    // Rounds raw up to the next multiple of alignment; the outer % leaves an already aligned raw
    // where it is.
    return raw + (alignment - at % alignment) % alignment;
}

// The state a record is handed out in after construction or ClearLines.
void reset_record(TempEdgeInfo *line) {
    line->edgeident = 0;
    line->state = EDGE_FREE;
    line->mergecount = 0;
    line->loopy = 0;
    line->displayed = 0;
    // Every record's points start in the shared buffer; only AllocLinePoints gives a record its
    // own buffer.
    line->points = EdgeInfoManager::manyedgepoints;
    std::memset(line->pairTried, 0, sizeof line->pairTried);
    std::memset(line->memberSet, 0, sizeof line->memberSet);
    line->memberCount = 0;
    line->mergedIntoCount = 0;
}

// Slots from the first whose records may have changed since their last reset
// (handed out by GetNextEdge or given by index or ident): ClearLines resets
// only these. The records after them are in the reset state, or are still the
// bank's untouched zero-filled storage (a free record of ident 0), reset when
// first given: a verification clears the records it used, and the pool's
// megabyte and a half is not written at start-up.
int dirty_slots;
// Slots from the first whose records were reset at least once.
int reset_slots;

// Resets, in order, the slots up to and including slot that were never reset, so reset_slots only
// grows, and widens dirty_slots to cover the slot. Example: reset_slots 3 and slot 5 reset slots
// 3, 4 and 5 and leave dirty_slots at least 6.
TempEdgeInfo *give(int slot) {
    while (reset_slots <= slot) reset_record(EdgeInfoManager::addresslist[reset_slots++]);
    if (dirty_slots <= slot) dirty_slots = slot + 1;
    return EdgeInfoManager::addresslist[slot];
}

// The point buffer is taken before the records. If any record fails, addresslist is nulled and
// false returned, so the constructor leaves already_allocated at 0 and the pool's methods see no
// storage.
bool take_storage() {
    void *buffer = bank_aligned(EDGE_POINT_BUFFER_SIZE, alignof(MyFloatPoint));
    if (buffer == nullptr) return false;
    for (TempEdgeInfo *&slot : EdgeInfoManager::addresslist) {
        void *memory = bank_aligned(sizeof(TempEdgeInfo), alignof(TempEdgeInfo));
        if (memory == nullptr) {
            for (TempEdgeInfo *&s : EdgeInfoManager::addresslist) s = nullptr;
            return false;
        }
        // Fresh global memory from the bank is zero-filled: left unwritten.
        slot = new (memory) TempEdgeInfo;
    }
    EdgeInfoManager::manyedgepoints = static_cast<MyFloatPoint *>(buffer);
    return true;
}

// floor(v + 0.5), so 2.5 goes to 3 and -2.5 to -2.
int round_half_up(double v) { return static_cast<int>(std::floor(v + 0.5)); }

}  // namespace

// Only the first construction, or the first after a destruction, takes storage and starts the slot
// counters at 0. Later constructions share the static pool and restart only their own ident and
// merge counters.
EdgeInfoManager::EdgeInfoManager() : nextIdent(0), mergeStart(0) {
    if (already_allocated != 0) return;
    if (!take_storage()) return;
    already_allocated = 1;
    dirty_slots = 0;
    reset_slots = 0;
}

EdgeInfoManager::~EdgeInfoManager() { already_allocated = 0; }

// The slot found is left free, so a second call before the tracer marks it good returns the same
// slot with the next ident. A slot that is neither good nor free ends the search with null.
TempEdgeInfo *EdgeInfoManager::GetNextEdge() {
    if (already_allocated == 0) return nullptr;
    for (int slot = 0; slot < EDGE_POOL_SIZE; ++slot) {
        const TempEdgeInfo *line = addresslist[slot];
        if (line->state == EDGE_GOOD) continue;
        if (line->state != EDGE_FREE) return nullptr;
        TempEdgeInfo *given = give(slot);
        given->edgeident = nextIdent++;
        return given;
    }
    return nullptr;
}

int EdgeInfoManager::NumGoodLines() const {
    if (already_allocated == 0) return 0;
    int n = 0;
    while (n < EDGE_POOL_SIZE && addresslist[n]->state == EDGE_GOOD) ++n;
    return n;
}

TempEdgeInfo *EdgeInfoManager::GetPointerFromIndex(int index) const {
    if (already_allocated == 0 || index < 0 || index >= EDGE_POOL_SIZE) return nullptr;
    // Handing the record out through give marks the slot for the next ClearLines, whether the
    // record is good or free.
    return give(index);
}

// Example: ident 7 checks slots 7 down to 0 and returns the first match found from the top,
// passing it through give like GetPointerFromIndex.
TempEdgeInfo *EdgeInfoManager::GetPointerFromEdgeIdent(int ident) const {
    if (already_allocated == 0 || ident < 0 || ident >= EDGE_POOL_SIZE) return nullptr;
    // A line never sits in a slot above its ident.
    for (int slot = ident; slot >= 0; --slot)
        if (addresslist[slot]->edgeident == ident) return give(slot);
    return nullptr;
}

// Example: with good lines in slots 0 to 4, deleting slot 1 moves slots 2, 3 and 4 to 1, 2 and 3
// and puts the freed record in slot 4. The freed record keeps its fields until a reset. A record
// that is not in the pool is ignored.
void EdgeInfoManager::DelAtAddress(TempEdgeInfo *line) {
    if (already_allocated == 0) return;
    int slot = 0;
    while (slot < EDGE_POOL_SIZE && addresslist[slot] != line) ++slot;
    if (slot == EDGE_POOL_SIZE) return;
    // Stops at the first slot that is not good, so free records past the good run keep their
    // places.
    while (slot + 1 < EDGE_POOL_SIZE && addresslist[slot + 1]->state == EDGE_GOOD) {
        addresslist[slot] = addresslist[slot + 1];
        ++slot;
    }
    addresslist[slot] = line;
    line->state = EDGE_FREE;
}

void EdgeInfoManager::ClearLines() {
    // nextIdent and mergeStart restart even when the pool has no storage. reset_slots is left as
    // it is, because the records stay reset.
    nextIdent = 0;
    mergeStart = 0;
    if (already_allocated == 0) return;
    for (int slot = 0; slot < dirty_slots; ++slot) reset_record(addresslist[slot]);
    dirty_slots = 0;
}

// Each good line is drawn once until a reset clears displayed. An XFROMY line is drawn in green,
// by its row at each column; a YFROMX line in blue, by its column at each row. A line whose range
// leaves the image's area is skipped whole, and single points inside the frame are skipped.
void EdgeInfoManager::Display(Bitmapfile *image, int mode) {
    if (already_allocated == 0 || image == nullptr) return;
    // Keep clear of a ten-pixel frame around the picture.
    const int height = image->getheight();
    const int width = image->getwidth();
    const int n = NumGoodLines();
    for (int i = 0; i < n; ++i) {
        TempEdgeInfo *line = addresslist[i];
        if (line->displayed != 0) continue;
        line->displayed = 1;
        if (line->lineType == XFROMY) {
            int from = 10, to = width - 11;
            // Mode 1 draws only between P1 and P2 along the coordinate the line runs along.
            if (mode == 1) {
                from = static_cast<int>(std::fmin(line->P1.y, line->P2.y));
                to = static_cast<int>(std::fmax(line->P1.y, line->P2.y));
            }
            if (from < image->areaLeft || to > image->areaRight) continue;
            for (int column = from; column <= to; ++column) {
                // Example: intercept 40.2 and slope 0.1 give row 41 at column 8 (40.2 + 0.8 =
                // 41.0).
                const int row = round_half_up(line->linIntercept + line->linSlope * column);
                if (row > 10 && row < height - 10) image->Color_point(row, column, COLOR_GREEN);
            }
        } else {
            int from = 10, to = height - 11;
            if (mode == 1) {
                from = static_cast<int>(std::fmin(line->P1.x, line->P2.x));
                to = static_cast<int>(std::fmax(line->P1.x, line->P2.x));
            }
            if (from < image->areaTop || to > image->areaBottom) continue;
            for (int row = from; row <= to; ++row) {
                const int column = round_half_up(line->linIntercept + line->linSlope * row);
                if (column > 10 && column < width - 10) image->Color_point(row, column, COLOR_BLUE);
            }
        }
    }
    // The screen image is redrawn except in calibration mode.
    if (in_calibrate_mode == 0) refresh_screen_image();
}

MyFloatPoint *AllocLinePoints(TempEdgeInfo *line) {
    // The buffer is EDGE_POINT_BUFFER_SIZE bytes, the same as the shared one, so a trace into it
    // can hold EDGE_MAX_POINTS points.
    auto *points = static_cast<MyFloatPoint *>(AllocFromMemoryBank(EDGE_POINT_BUFFER_SIZE, PROCESS_MEMORY_POOL));
    if (points != nullptr) line->points = points;
    return points;
}

void CopyLines(const TempEdgeInfo *from, TempEdgeInfo *to) {
    to->edgeident = from->edgeident;
    to->mergecount = from->mergecount;
    to->state = from->state;
    to->numpoints = from->numpoints;
    to->firstReach = from->firstReach;
    to->secondReach = from->secondReach;
    to->traceResult = from->traceResult;
    to->endTest[0] = from->endTest[0];
    to->endTest[1] = from->endTest[1];
    to->lineType = from->lineType;
    to->baseSlope = from->baseSlope;
    to->perpSlope = from->perpSlope;
    to->baseIntercept = from->baseIntercept;
    to->perpIntercept = from->perpIntercept;
    to->linSlope = from->linSlope;
    to->linIntercept = from->linIntercept;
    to->invSlope = from->invSlope;
    to->invIntercept = from->invIntercept;
    to->P1 = from->P1;
    to->P2 = from->P2;
    to->leftColor = from->leftColor;
    to->splitIndex = from->splitIndex;
    to->stepRow = from->stepRow;
    to->stepCol = from->stepCol;
    to->cornerEnd = from->cornerEnd;
    to->loopy = from->loopy;
    to->sumX = from->sumX;
    to->sumY = from->sumY;
    to->sumXY = from->sumXY;
    to->sumXX = from->sumXX;
}

// Squared, so callers compare it with squared limits, such as 9 for three pixels.
float MgeEuclidean(MyFloatPoint a, MyFloatPoint b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// For YFROMX the line is column = intercept + slope x row, and the foot solves that line together
// with the perpendicular through p; XFROMY swaps the roles of row and column. Example: YFROMX,
// slope 0, intercept 5 and p (3, 9) give (3, 5).
MyFloatPoint ClosestPointOnLine(LINETYPE type, double slope, double intercept, MyFloatPoint p) {
    const double m = slope, b = intercept, d = 1.0 + m * m;
    if (type == YFROMX) {
        const double row = (p.x + m * (p.y - b)) / d;
        const double column = (b + m * p.x + m * m * p.y) / d;
        return MyFloatPoint{static_cast<float>(row), static_cast<float>(column)};
    }
    const double column = (p.y + m * (p.x - b)) / d;
    const double row = (b + m * p.y + m * m * p.x) / d;
    return MyFloatPoint{static_cast<float>(row), static_cast<float>(column)};
}

void DistPointToLine(LINETYPE type, double slope, double intercept, MyFloatPoint p, MyFloatPoint *out) {
    if (type != YFROMX && type != XFROMY) return;
    const double m = slope, b = intercept;
    // A nearly level line is treated as exactly level: the foot keeps p's running coordinate and
    // takes the intercept, which avoids dividing by the slope.
    if (std::fabs(m) < 0.00078125) {
        *out = type == YFROMX ? MyFloatPoint{p.x, static_cast<float>(b)} : MyFloatPoint{static_cast<float>(b), p.y};
        return;
    }
    if (type == YFROMX) {
        // Intersects the line with the perpendicular through p, column = p.y - (row - p.x) /
        // slope, solved for the row.
        const double row = (b - p.y - p.x / m) / (-1.0 / m - m);
        *out = MyFloatPoint{static_cast<float>(row), static_cast<float>(b + m * row)};
        return;
    }
    // The same intersection with row and column exchanged; the row is then read off the
    // perpendicular through p.
    const double column = (b - p.x - p.y / m) / (-1.0 / m - m);
    const double row = p.x + p.y / m - column / m;
    *out = MyFloatPoint{static_cast<float>(row), static_cast<float>(column)};
}
