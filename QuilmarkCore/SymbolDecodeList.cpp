/*
 * Owns the heap storage behind per-symbol decode records: module grids kept as arrays of row
 * pointers, polygon regions, and the engine's fixed-capacity list of record pointers.
 * ResetSymbolDecodeInfoList must create the slots before AppendSymbolDecodeInfo can place
 * anything. The list owns each appended record and deletes it when its slot is reused or the list
 * is freed. ResetSymbolDecodeInfoListCount only rewinds the count, so the old records stay until
 * they are overwritten.
 */
#include "QuilmarkCore/SymbolDecodeList.h"

#include "QuilmarkCore/QuilmarkCore.h"

namespace {

template <typename T>
T **alloc_grid(int rows, int cols)
{
    T **grid = new T *[static_cast<size_t>(rows)];
    for (int r = 0; r < rows; ++r)
        grid[r] = new T[static_cast<size_t>(cols)]();
    return grid;
}

template <typename T>
void free_grid(T **grid, int rows)
{
    // Accepting null lets the destructor free grids that were never allocated.
    if (grid == nullptr)
        return;
    for (int r = 0; r < rows; ++r)
        delete[] grid[r];
    delete[] grid;
}

}  // namespace

// A negative vertex count clamps to 0. The zero-length arrays are still allocated, and their
// delete[] is valid.
NGon::NGon(int vertices)
    : count(vertices > 0 ? vertices : 0),
      points(new MyFloatPoint[static_cast<size_t>(count)]()),
      coords(new int16_t[static_cast<size_t>(count)][2]()),
      colors(new int[static_cast<size_t>(count)]())
{
}

NGon::~NGon()
{
    delete[] points;
    delete[] coords;
    delete[] colors;
}

// The quiet zone is added once to each dimension. For example, a 10 by 12 grid with qz 2 gives
// rows 12 and cols 14.
SymbolDecodeInfo::SymbolDecodeInfo(unsigned gridRows, unsigned gridCols, unsigned qz, int badModuleCount)
    : numBadModules(badModuleCount > 0 ? badModuleCount : 0),
      rows(static_cast<int>(gridRows + qz)),
      cols(static_cast<int>(gridCols + qz)),
      qzModules(static_cast<int>(qz))
{
    // An empty grid, or an unsigned sum too large for int that casts negative, allocates no grids,
    // and the bad-module count is forced to 0.
    if (rows > 0 && cols > 0) {
        centers = alloc_grid<MyFloatPoint>(rows, cols);
        idealCenters = alloc_grid<MyFloatPoint>(rows, cols);
        circleColors = alloc_grid<unsigned char>(rows, cols);
        if (numBadModules > 0)
            badModules = new AS9132BadModule[static_cast<size_t>(numBadModules)]();
    } else {
        numBadModules = 0;
    }
}

SymbolDecodeInfo::~SymbolDecodeInfo()
{
    free_grid(centers, rows);
    free_grid(idealCenters, rows);
    free_grid(circleColors, rows);
    delete[] badModules;
    // Each region is owned by the record and deleted with it.
    for (NGon *g : regions)
        delete g;
}

bool SymbolDecodeInfo::InGrid(int r, int c) const
{
    // With no grid, every cell is out of range.
    return centers != nullptr && r >= 0 && r < rows && c >= 0 && c < cols;
}

void QuilmarkCore::FreeSymbolDecodeInfoList()
{
    if (symbolList != nullptr) {
        // This deletes up to the full capacity, not just up to symbolCount, because records from
        // before a count reset remain in their slots.
        for (int i = 0; i < symbolCapacity; ++i)
            delete symbolList[i];
        delete[] symbolList;
    }
    symbolList = nullptr;
    symbolCapacity = 0;
    symbolCount = 0;
}

void QuilmarkCore::ResetSymbolDecodeInfoList(int slots)
{
    FreeSymbolDecodeInfoList();
    if (slots <= 0)
        return;
    // Value-initialisation nulls each slot, so a later delete of an unused slot does nothing.
    symbolList = new SymbolDecodeInfo *[static_cast<size_t>(slots)]();
    symbolCapacity = slots;
}

void QuilmarkCore::ResetSymbolDecodeInfoListCount()
{
    symbolCount = 0;
}

int QuilmarkCore::GetSymbolDecodeInfoListCount()
{
    return symbolCount;
}

bool QuilmarkCore::AppendSymbolDecodeInfo(SymbolDecodeInfo *info)
{
    // A record beyond the slots the caller asked for is dropped.
    if (symbolList == nullptr || symbolCount >= symbolCapacity) {
        // The rejected record is deleted, so after a false return the caller must not touch it.
        delete info;
        return false;
    }
    // This frees a record left from before a count reset. For a fresh slot the pointer is null.
    delete symbolList[symbolCount];
    symbolList[symbolCount++] = info;
    return true;
}
