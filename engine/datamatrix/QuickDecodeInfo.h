#pragma once

// The L of the last Data Matrix candidate whose error correction failed, kept
// by the finder so that a later attempt can decode it again without a search.

#include <cstdint>

#include "engine/datamatrix/EdgeLines.h"

// state values.
constexpr int16_t QUICK_DECODE_STORED = 0;
constexpr int16_t QUICK_DECODE_EMPTY = 2;

struct QuickDecodeInfo {
    int16_t state;
    unsigned char multiDataAlt;   // the reading the candidate was found with
    TempEdgeInfo savedLines[2];   // the two L sides, in the order the search held them
};
