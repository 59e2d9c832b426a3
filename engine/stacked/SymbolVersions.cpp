/*
 * Defines the table of 51 CC-A and MicroPDF417 versions, the search ranges into it, and the vote,
 * row and codeword storage the line decoder fills for one symbol. initSymTbls starts a new symbol:
 * it sets the search back to phase 1, clears linType, empties the votes and row records through
 * initVoteData, and resets each version's search counters, leaving the layout fields as they were.
 */
#include "engine/stacked/SymbolVersions.h"

#include <cstring>

#include "engine/linear/DataBar.h"

// S, R, K, E, T; the search counters and layout fields start at 0.
SymbolVersion symDefTable[SYMBOL_VERSIONS] = {
    // CC-A, 2 columns
    {1, 6, 2, 4, 32}, {8, 8, 2, 5, 32}, {14, 9, 2, 6, 32}, {20, 12, 2, 7, 32}, {32, 7, 2, 5, 32},
    {39, 5, 2, 4, 32}, {43, 10, 2, 6, 32},
    // CC-A, 3 columns
    {1, 5, 3, 5, 32}, {5, 6, 3, 6, 32}, {11, 4, 3, 4, 32}, {15, 7, 3, 7, 32}, {21, 8, 3, 7, 32},
    // CC-A, 4 columns
    {29, 7, 4, 8, 32}, {34, 6, 4, 7, 32}, {40, 3, 4, 4, 32}, {43, 4, 4, 5, 32}, {46, 5, 4, 6, 32},
    // MicroPDF417, 4 columns
    {1, 6, 4, 12, 0}, {7, 8, 4, 14, 0}, {15, 10, 4, 16, 0}, {25, 12, 4, 18, 0}, {37, 15, 4, 21, 0},
    {1, 26, 4, 32, 8}, {21, 32, 4, 38, 8}, {1, 20, 4, 26, 16}, {15, 38, 4, 44, 16},
    // 2 columns
    {1, 8, 2, 8, 0}, {8, 14, 2, 9, 0}, {19, 20, 2, 11, 0}, {36, 17, 2, 10, 0}, {1, 11, 2, 9, 8},
    {9, 23, 2, 13, 8}, {27, 26, 2, 15, 8},
    // 1 column
    {8, 14, 1, 7, 0}, {19, 20, 1, 8, 0}, {36, 17, 1, 7, 0}, {1, 11, 1, 7, 8}, {9, 24, 1, 8, 8},
    {25, 28, 1, 8, 8},
    // 3 columns
    {1, 6, 3, 12, 0}, {7, 8, 3, 14, 0}, {15, 10, 3, 16, 0}, {25, 12, 3, 18, 0}, {37, 15, 3, 21, 0},
    {1, 26, 3, 32, 8}, {21, 32, 3, 38, 8}, {1, 20, 3, 26, 16}, {15, 38, 3, 44, 16}, {1, 44, 3, 50, 24},
    // 4 columns
    {1, 44, 4, 50, 24}, {47, 4, 4, 8, 24},
};

// Row offset / 8 x 4 + columns - 1 picks a range [first, end) of symDefTable: offset 8 with 3
// columns is row 6, giving versions 44 and 45, the two 3-column versions whose rapOffset is 8.
const int32_t sindex_ranges[20][2] = {
    {33, 36}, {26, 30}, {39, 44}, {17, 22},  // offset 0
    {36, 39}, {30, 33}, {44, 46}, {22, 24},  // offset 8
    {-1, -1}, {-1, -1}, {46, 48}, {24, 26},  // offset 16
    {-1, -1}, {-1, -1}, {48, 49}, {49, 51},  // offset 24
    {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1},  // offset 32: CC-A, chosen by the search itself
};

int32_t dataVote[VOTE_COLUMNS][RAP_ROWS];
int32_t dataVal[VOTE_COLUMNS][RAP_ROWS];
int32_t rowFlag[ROW_FLAG_KINDS][RAP_ROWS];
RowRecord rowData[ROW_RECORDS];
RowRecord *rowInfo = nullptr;

int phase1Ndx = 0;
SymbolVersion *ccaVersion = nullptr;
int phase1Flag = 1;
int newData = 0;
int16_t doVerifyCws = 0;
int16_t doCwYield = 0;
int updf_format = 0;

int32_t sym[SYM_LEN];
int symNdx = 0;
int32_t erasure[ERASURE_LEN];

namespace {

// One slot larger than SYM_LEN, so that cwbuff, which starts at element 1, has cwbuff[-1] as the
// slot for the symbol length descriptor.
int32_t cwbuffStore[SYM_LEN + 1];

}  // namespace

int32_t *cwbuff = cwbuffStore + 1;

void initVoteData()
{
    // A count of 0 marks each vote empty, and zeroed row records get a direction that is neither
    // ROW_FORWARD nor ROW_REVERSED.
    newData = 0;
    doVerifyCws = 0;
    doCwYield = 0;
    std::memset(dataVote, 0, sizeof dataVote);
    std::memset(dataVal, 0, sizeof dataVal);
    std::memset(rowFlag, 0, sizeof rowFlag);
    std::memset(rowData, 0, sizeof rowData);
}

void initSymTbls()
{
    phase1Flag = 1;
    linType = 0;
    initVoteData();
    for (SymbolVersion &v : symDefTable) {
        v.rowMarks = 0;
        v.uniqueRowMarks = 0;
        v.uniqueMatches = 0;
        v.markLines = 0;
        // A value of -1 makes the first line that marks a version differ from the last one, so
        // that line is counted in markLines.
        v.lastMarkLine = -1;
    }
}
