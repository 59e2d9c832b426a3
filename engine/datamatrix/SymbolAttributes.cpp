#include "engine/datamatrix/TdmFinder.h"

namespace {

// ECC 200 symbol sizes, finder pattern included. A region size of 0 leaves
// the finder's data-region size as it was. The last four rows are one half of
// the two-region rectangles above them, with the whole symbol's codewords, so
// that a symbol whose clock tracks were counted over one region is known.
struct SymbolAttributes {
    short rows, cols;
    short dataCodewords, corrCodewords;
    short regionRows, regionCols;
    short numRegions, numBlocks;
};

constexpr SymbolAttributes kSymbols[] = {
    {10, 10, 3, 5, 0, 0, 1, 1},
    {12, 12, 5, 7, 0, 0, 1, 1},
    {14, 14, 8, 10, 0, 0, 1, 1},
    {16, 16, 12, 12, 0, 0, 1, 1},
    {18, 18, 18, 14, 0, 0, 1, 1},
    {20, 20, 22, 18, 0, 0, 1, 1},
    {22, 22, 30, 20, 0, 0, 1, 1},
    {24, 24, 36, 24, 0, 0, 1, 1},
    {26, 26, 44, 28, 0, 0, 1, 1},
    {32, 32, 62, 36, 14, 14, 4, 1},
    {36, 36, 86, 42, 16, 16, 4, 1},
    {40, 40, 114, 48, 18, 18, 4, 1},
    {44, 44, 144, 56, 20, 20, 4, 1},
    {48, 48, 174, 68, 22, 22, 4, 1},
    {52, 52, 204, 84, 24, 24, 4, 2},
    {64, 64, 280, 112, 14, 14, 16, 2},
    {72, 72, 368, 144, 16, 16, 16, 4},
    {80, 80, 456, 192, 18, 18, 16, 4},
    {88, 88, 576, 224, 20, 20, 16, 4},
    {96, 96, 696, 272, 22, 22, 16, 4},
    {104, 104, 816, 336, 24, 24, 16, 6},
    {120, 120, 1050, 408, 18, 18, 36, 6},
    {132, 132, 1304, 496, 20, 20, 36, 8},
    {144, 144, 1558, 620, 22, 22, 36, 10},
    {8, 18, 5, 7, 6, 16, 1, 1},
    {8, 32, 10, 11, 6, 14, 2, 1},
    {12, 26, 16, 14, 10, 24, 1, 1},
    {12, 36, 22, 18, 10, 16, 2, 1},
    {16, 36, 32, 24, 14, 16, 2, 1},
    {16, 48, 49, 28, 14, 22, 2, 1},
    {8, 16, 10, 11, 0, 0, 1, 1},
    {12, 18, 22, 18, 0, 0, 1, 1},
    {16, 18, 32, 24, 0, 0, 1, 1},
    {16, 24, 49, 28, 0, 0, 1, 1},
};

}  // namespace

int TdmFinder::CalcCWinfo() {
    dataCodewords = 0;
    corrCodewords = 0;
    numBlocks = 1;
    for (const SymbolAttributes &s : kSymbols) {
        if (s.rows != rows || s.cols != cols) continue;
        dataCodewords = s.dataCodewords;
        corrCodewords = s.corrCodewords;
        numRegions = s.numRegions;
        numBlocks = s.numBlocks;
        if (s.regionRows != 0) {
            regionRows = s.regionRows;
            regionCols = s.regionCols;
        }
        break;
    }
    return corrCodewords == 0 ? 0 : 1;
}

int TdmFinder::NumDataCW() { return dataCodewords; }

int TdmFinder::NumCorrCW() { return corrCodewords; }

int TdmFinder::NumTotalCW() { return dataCodewords + corrCodewords; }
