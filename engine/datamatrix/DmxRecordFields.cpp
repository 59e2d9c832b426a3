/*
 * These fields live inside byte areas of the shared record, copied in and out at fixed offsets
 * with memcpy, so no alignment or type is assumed for the areas. The module-centre grid is a
 * row-major array of MyFloatPoint at the start of work_area_1. The three scalars sit at offsets 0,
 * 4 and 8 of reserved_a. The static asserts stop the build if either layout outgrows its area.
 */
#include "engine/datamatrix/DmxRecordFields.h"

#include <cstring>

#include "QuilmarkCore/DmxVerifyInfo.h"
#include "engine/datamatrix/TdmFinder.h"

namespace {

// Where the fields lie in the decoder work areas. The grid fills the start
// of the first large area; the scalars the start of the first small one.
constexpr size_t kMinGreyAt = 0;
constexpr size_t kNewThresholdAt = 4;
constexpr size_t kFindThresholdAt = 8;

// The whole square grid must fit, including the quiet-zone ring at both ends of each index.
static_assert(sizeof(MyFloatPoint) * DMX_GRID_SIZE * DMX_GRID_SIZE <= sizeof(DmxVerifyInfo::work_area_1),
              "the module-centre grid fits its work area");
static_assert(kFindThresholdAt + sizeof(int) <= sizeof(DmxVerifyInfo::reserved_a),
              "the scalar fields fit their work area");

bool in_grid(int row, int column) {
    // Rejecting indices outside the grid keeps every access inside work_area_1.
    return row >= 0 && row < DMX_GRID_SIZE && column >= 0 && column < DMX_GRID_SIZE;
}

size_t grid_offset(int row, int column) {
    // Row-major order: row 1, column 2 starts DMX_GRID_SIZE + 2 points into the area.
    return (static_cast<size_t>(row) * DMX_GRID_SIZE + static_cast<size_t>(column)) * sizeof(MyFloatPoint);
}

template <typename T>
T load(const uint8_t *at) {
    T value;
    // memcpy reads a value from any byte offset without an unaligned or type-punned access.
    std::memcpy(&value, at, sizeof value);
    return value;
}

template <typename T>
void store(uint8_t *at, T value) {
    std::memcpy(at, &value, sizeof value);
}

}  // namespace

MyFloatPoint GetMeasuredCentre(const DmxVerifyInfo *info, int gridRow, int gridColumn) {
    // A read outside the grid returns (0, 0) rather than reading past the area.
    if (!in_grid(gridRow, gridColumn)) return MyFloatPoint{0.0f, 0.0f};
    return load<MyFloatPoint>(info->work_area_1 + grid_offset(gridRow, gridColumn));
}

void SetMeasuredCentre(DmxVerifyInfo *info, int gridRow, int gridColumn, MyFloatPoint p) {
    if (in_grid(gridRow, gridColumn)) store(info->work_area_1 + grid_offset(gridRow, gridColumn), p);
}

unsigned GetMinGrey(const DmxVerifyInfo *info) { return load<unsigned>(info->reserved_a + kMinGreyAt); }
void SetMinGrey(DmxVerifyInfo *info, unsigned grey) { store(info->reserved_a + kMinGreyAt, grey); }

int GetNewThreshold(const DmxVerifyInfo *info) { return load<int>(info->reserved_a + kNewThresholdAt); }
void SetNewThreshold(DmxVerifyInfo *info, int threshold) { store(info->reserved_a + kNewThresholdAt, threshold); }

int GetFindThreshold(const DmxVerifyInfo *info) { return load<int>(info->reserved_a + kFindThresholdAt); }
void SetFindThreshold(DmxVerifyInfo *info, int threshold) { store(info->reserved_a + kFindThresholdAt, threshold); }
