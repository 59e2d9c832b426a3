#pragma once

// One geometry record per symbol of a verification, for the overlays: the
// verification area, the symbol kind, its module grid (measured and ideal
// centres, overlay colours), data-region corners, outline polygons, AS9132
// bad modules and the grey levels of the grading.

#include <cstdint>
#include <vector>

#include "QuilmarkCore/Geometry.h"

// Kinds of record.
constexpr int SYMBOL_KIND_DATAMATRIX = 0;
constexpr int SYMBOL_KIND_QR = 1;
constexpr int SYMBOL_KIND_AZTEC = 2;
constexpr int SYMBOL_KIND_LINEAR = 3;
constexpr int SYMBOL_KIND_MAXICODE = 4;
constexpr int SYMBOL_KIND_POSTAL = 5;
constexpr int SYMBOL_KIND_NONE = 6;
// Corner slots per corner kind: the data regions the graded symbols have.
constexpr int SYMBOL_REGION_CORNERS = 4;

// An outline polygon: image points or grid coordinates (row, column), and
// one colour code per edge.
struct NGon {
    explicit NGon(int vertices);
    ~NGon();
    NGon(const NGon &) = delete;
    NGon &operator=(const NGon &) = delete;

    int count;
    MyFloatPoint *points;
    int16_t (*coords)[2];
    int *colors;
};

struct AS9132BadModule {
    int y;
    int x;
    float height;
    float width;
    MyFloatPoint corners[4];
    int color;
};

struct SymbolDecodeInfo {
    // The grids are allocated when both dimensions (quiet zone included) are
    // non-zero, the bad-module array when badModules is non-zero.
    SymbolDecodeInfo(unsigned rows, unsigned cols, unsigned qz, int badModules);
    ~SymbolDecodeInfo();
    SymbolDecodeInfo(const SymbolDecodeInfo &) = delete;
    SymbolDecodeInfo &operator=(const SymbolDecodeInfo &) = delete;

    // 1 when (r, c) lies in the grids.
    bool InGrid(int r, int c) const;

    int top = 0;
    int bottom = 0;
    int left = 0;
    int right = 0;
    int numBadModules;
    int symbology = SYMBOL_KIND_NONE;
    int rows;
    int cols;
    int qzModules;
    int numDataRegions = 0;
    MyFloatPoint upperLeft[SYMBOL_REGION_CORNERS] = {};
    MyFloatPoint lowerLeft[SYMBOL_REGION_CORNERS] = {};
    MyFloatPoint upperRight[SYMBOL_REGION_CORNERS] = {};
    MyFloatPoint lowerRight[SYMBOL_REGION_CORNERS] = {};
    float diameter = 0.0f;
    MyFloatPoint **centers = nullptr;
    MyFloatPoint **idealCenters = nullptr;
    unsigned char **circleColors = nullptr;
    AS9132BadModule *badModules = nullptr;
    std::vector<NGon *> regions;
    uint8_t rmin = 1;
    uint8_t rmax = 254;
    int lightMean = 254;
    int darkMean = 1;
    int globalThresh = 128;
};
