#pragma once

// The record of the Aztec symbol being read, the bull's-eye search tables,
// the symbol capacities and the routines that make, reset and copy records.
//
// Points are (row, column) image positions. Module addresses (x, y) count
// modules from the centre: x towards corners 1 and 3, y towards corners 2
// and 3.

#include <cstdint>

#include "QuilmarkCore/Geometry.h"

// Largest symbol: 32 layers, 151 modules, 1664 twelve-bit codewords.
constexpr int AZTEC_MAX_CODEWORDS = 1664;
constexpr int AZTEC_MAX_BITS = AZTEC_MAX_CODEWORDS * 12;
constexpr int AZTEC_MODE_BITS = 44;
constexpr int AZTEC_MODE_CODEWORDS = 10;
// Message identifier of a structured append: 99 characters and its 0 byte.
constexpr int AZTEC_APPEND_ID_SIZE = 100;
// Reference-grid lines per direction of the largest symbol.
constexpr int AZTEC_MAX_GRID_LINES = 9;
constexpr int AZTEC_FULL_RANGE_LAYERS = 32;
constexpr int AZTEC_COMPACT_LAYERS = 4;
constexpr int AZTEC_MAX_CANDIDATES = 500;
// Bull's eyes of each kind, whole and damaged, one attempt probes at most,
// the best ranked. A symbol's own is among the first few, one of a sheet of
// symbols among the first dozen; in noise or a dense print the scan finds
// hundreds, each traced ring by ring.
constexpr int AZTEC_MOST_PROBED = 64;
// Rings from the centre module to the mode message of a full-range symbol.
constexpr int AZTEC_FULL_MODE_RING = 7;

struct AZTEC_SYMBOL {
    Aline hLine;
    Aline vLine;
    int16_t candidate;
    float moduleSize;
    // Module pitches measured along the symbol's two axes: moduleHeight
    // along heightAxis (a unit (row, column) direction), moduleWidth across
    // it. A symbol printed or seen stretched along one axis keeps a pitch of
    // its own on each.
    float moduleWidth;
    float moduleHeight;
    MyFloatPoint heightAxis;
    uint16_t inverted;
    uint16_t compact;
    MyFloatPoint ringCenters[6];
    MyFloatPoint center;
    // Corner modules of the mode-message ring: three dark marks, none, two, one.
    MyFloatPoint corners[4];
    uint8_t *modeBits;
    int32_t *modeCwds;
    uint16_t modeBitCount;
    uint16_t modeDataCwds;
    uint16_t modeEccCwds;
    uint16_t modeGaloisField;
    uint16_t modePrimePoly;
    uint32_t layers;
    uint32_t aztecDataCwds;
    uint16_t capLayers;
    uint16_t size;
    uint32_t aztecCwds;
    uint16_t cwBits;
    MyFloatPoint **hGrid;
    MyFloatPoint **vGrid;
    int32_t vLineType;
    int32_t hLineType;
    int32_t centerClkTrack;
    int32_t numClkTracks;
    // The grid lines were followed module by module (FollowSymbolGrids):
    // modules are addressed between two of them, not along the axes.
    uint8_t gridFollowed;
    uint8_t *bits;
    int32_t *cwds;
    int32_t *readCwds;
    int32_t *erasures;
    uint32_t bitCount;
    uint16_t aztecEccCwds;
    int32_t reservedCwds;
    int32_t eccReserve;
    uint32_t galoisField;
    uint32_t primePoly;
    int32_t modeErrorsCorrected;
    int32_t errorsCorrected;
    MySignedPoint *errorLocs;
    uint32_t errorLocCount;
    uint32_t erasuresCorrected;
    int32_t msgLen;
    char *msgBuff;
    MyFloatPoint anuCorners[4];
    MyFloatPoint growthPoints[4];
    uint32_t growthPass;
    int32_t segmentAGrade;
    int32_t segmentBGrade;
    int32_t fpdGrade;
    uint32_t orientErrors;
    float modArray[5];
    int32_t decodeAperture;
    int32_t decodeStickSize;
    uint16_t decodeState;
    char *appendMsgBuff;
    int32_t appendMsgLen;
    uint8_t appendPosition;
    uint8_t appendTotal;
    uint8_t appendTerm;
    uint8_t readerInit;
};

struct BE_CANDIDATE {
    int32_t row;
    int32_t col;
    uint32_t firstCol;
    uint32_t lastCol;
    int16_t count;
};

struct ORIENT_MARK {
    uint8_t marks[3];
    MyFloatPoint corner;
};

// One row of a capacity table: the symbol of `layers` data layers.
struct AztecCapacity {
    uint16_t layers;
    uint16_t size;
    uint32_t codewords;
    uint16_t codewordBits;
};

extern const AztecCapacity SymbolCapacities[AZTEC_FULL_RANGE_LAYERS];
extern const AztecCapacity CompactSymbolCapacities[AZTEC_COMPACT_LAYERS];

extern AZTEC_SYMBOL AztecSymbol;
extern AZTEC_SYMBOL *AztecDPM_orig;
extern BE_CANDIDATE bullseyes[AZTEC_MAX_CANDIDATES];
extern int16_t be_index;
extern ORIENT_MARK orient_pat[4];

// Resets AztecSymbol for one decode attempt with fresh buffers from the
// per-verification pool.
void Init_Aztec_params();
// A second record for the symbol now in AztecSymbol, its grids sized for it.
AZTEC_SYMBOL *AllocAztecMem();
// Copies the decoded result, its message and structured-append fields
// included; each record keeps its own buffers.
void SaveAztecDecodedData(AZTEC_SYMBOL *from, AZTEC_SYMBOL *to);
