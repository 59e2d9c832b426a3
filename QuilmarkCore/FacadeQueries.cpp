/*
 * Read-only QuilmarkCore accessors for per-symbol decode results: grid size, module centres,
 * circle colours and the vertices of defined regions. Every symbol lookup goes through
 * SymbolRecord, which refuses before engine start, without a list or for an index outside [0,
 * symbolCount). Each getter turns a refused lookup, or a row, column, region or vertex out of
 * range, into 0. Region getters chain region_of and has_vertex, so one bad index at any level
 * yields 0.
 */
#include "QuilmarkCore/QuilmarkCore.h"

#include "QuilmarkCore/EngineStartup.h"
#include "QuilmarkCore/SymbolDecodeList.h"
#include "QuilmarkCore/Verify1D.h"
#include "QuilmarkCore/Verify2D.h"

const SymbolDecodeInfo* QuilmarkCore::SymbolRecord(int i) const
{
    // Valid indices run from 0 to symbolCount-1. A null result is the single signal callers turn
    // into their zero defaults.
    if (!engine_is_started() || symbolList == nullptr || i < 0 || i >= symbolCount)
        return nullptr;
    return symbolList[i];
}

unsigned QuilmarkCore::GetSymbolSymbology(int i)
{
    const SymbolDecodeInfo* s = SymbolRecord(i);
    return s != nullptr ? static_cast<unsigned>(s->symbology) : 0u;
}

int QuilmarkCore::GetSymbolRows(int i)
{
    const SymbolDecodeInfo* s = SymbolRecord(i);
    return s != nullptr ? s->rows : 0;
}

int QuilmarkCore::GetSymbolCols(int i)
{
    const SymbolDecodeInfo* s = SymbolRecord(i);
    return s != nullptr ? s->cols : 0;
}

int QuilmarkCore::GetSymbolQZmodules(int i)
{
    const SymbolDecodeInfo* s = SymbolRecord(i);
    return s != nullptr ? s->qzModules : 0;
}

double QuilmarkCore::GetSymbolDiameter(int i)
{
    const SymbolDecodeInfo* s = SymbolRecord(i);
    return s != nullptr ? s->diameter : 0.0;
}

double QuilmarkCore::GetCenterYDir(int i, unsigned char ideal, int r, int c)
{
    const SymbolDecodeInfo* s = SymbolRecord(i);
    if (s == nullptr || !s->InGrid(r, c))
        return 0.0;
    // Returns the first (x) coordinate of the centre. ideal equal to 1 selects the ideal grid, and
    // any other value selects the measured centres.
    return ideal == 1 ? s->idealCenters[r][c].x : s->centers[r][c].x;
}

double QuilmarkCore::GetCenterXDir(int i, unsigned char ideal, int r, int c)
{
    const SymbolDecodeInfo* s = SymbolRecord(i);
    if (s == nullptr || !s->InGrid(r, c))
        return 0.0;
    // Returns the second (y) coordinate, with the same ideal/measured choice as GetCenterYDir.
    return ideal == 1 ? s->idealCenters[r][c].y : s->centers[r][c].y;
}

int QuilmarkCore::GetCircleColor(int i, int r, int c)
{
    const SymbolDecodeInfo* s = SymbolRecord(i);
    if (s == nullptr || !s->InGrid(r, c))
        return 0;
    return s->circleColors[r][c];
}

// The symbol index is ignored; the answer covers the whole result list.
int QuilmarkCore::GetSymbolResultsAvailable(int)
{
    return engine_is_started() && symbolList != nullptr ? 1 : 0;
}

int QuilmarkCore::GetSymbolNumDataRegions(int i)
{
    const SymbolDecodeInfo* s = SymbolRecord(i);
    return s != nullptr ? s->numDataRegions : 0;
}

int QuilmarkCore::GetNumberOfDefinedRegions(int i)
{
    const SymbolDecodeInfo* s = SymbolRecord(i);
    return s != nullptr ? static_cast<int>(s->regions.size()) : 0;
}

namespace {

// Null for a missing symbol or a region index outside [0, regions.size()).
const NGon* region_of(const SymbolDecodeInfo* s, int k)
{
    if (s == nullptr || k < 0 || k >= static_cast<int>(s->regions.size()))
        return nullptr;
    return s->regions[static_cast<size_t>(k)];
}

// A vertex index must lie in [0, count) of a non-null polygon.
bool has_vertex(const NGon* g, int v)
{
    return g != nullptr && v >= 0 && v < g->count;
}

}  // namespace

int QuilmarkCore::GetRegionVertexCount(int i, int k)
{
    const NGon* g = region_of(SymbolRecord(i), k);
    return g != nullptr ? g->count : 0;
}

double QuilmarkCore::GetRegionYDir(int i, int k, int v)
{
    const NGon* g = region_of(SymbolRecord(i), k);
    // Returns the first (x) coordinate of vertex v, and GetRegionXDir the second (y).
    return has_vertex(g, v) ? g->points[v].x : 0.0;
}

double QuilmarkCore::GetRegionXDir(int i, int k, int v)
{
    const NGon* g = region_of(SymbolRecord(i), k);
    return has_vertex(g, v) ? g->points[v].y : 0.0;
}

int QuilmarkCore::GetRegionYCoordinate(int i, int k, int v)
{
    const NGon* g = region_of(SymbolRecord(i), k);
    // The integer coordinates come from coords, with column 0 read here and column 1 by
    // GetRegionXCoordinate.
    return has_vertex(g, v) ? g->coords[v][0] : 0;
}

int QuilmarkCore::GetRegionXCoordinate(int i, int k, int v)
{
    const NGon* g = region_of(SymbolRecord(i), k);
    return has_vertex(g, v) ? g->coords[v][1] : 0;
}

int QuilmarkCore::GetRegionEdgeColor(int i, int k, int v)
{
    const NGon* g = region_of(SymbolRecord(i), k);
    return has_vertex(g, v) ? g->colors[v] : 0;
}

int QuilmarkCore::GetIsVerifyValid()
{
    // verify_valid counts only after engine start; before it this reports 0.
    return engine_is_started() ? verify_valid : 0;
}

int QuilmarkCore::GetLinearAreaTop()
{
    // The linear-area bounds are passed straight through, with no engine-start check.
    return GetTopOfLinearArea();
}

int QuilmarkCore::GetLinearAreaBottom()
{
    return GetBottomOfLinearArea();
}

int QuilmarkCore::GetLinearAreaLeft()
{
    return GetLeftOfLinearArea();
}

int QuilmarkCore::GetLinearAreaRight()
{
    return GetRightOfLinearArea();
}
