#pragma once

#include <cstdint>

// MicroPDF417 and composite symbol versions, the vote tables the line decoder
// fills for the current symbol, and its codeword buffers.

// One version: its rows start at left row address pattern (RAP) startRap;
// the centre column's RAPs start rapOffset later, the right column's
// 2 x rapOffset later (rapOffset later for 1 and 2 columns), wrapped into
// 1 .. 52. A rapOffset of CCA_RAP_OFFSET marks a CC-A version.
struct SymbolVersion {
    int32_t startRap;
    int32_t rows;
    int32_t columns;
    int32_t ecc;
    int32_t rapOffset;
    // Counters of the version search: rows marked, rows marked by a unique
    // match, unique matches.
    int32_t rowMarks = 0;
    int32_t uniqueRowMarks = 0;
    int32_t uniqueMatches = 0;
    // Lines whose rows marked it, counted as the line changes, and the last
    // of them: one line can mark three rows, and where it crossed a row's
    // edge or misread a RAP, mark another version's.
    int32_t markLines = 0;
    int32_t lastMarkLine = -1;
    // Kept by the layout fit: largest first line and smallest last line of
    // the fits, and whether the symbol lies upside down.
    int32_t maxFirstLine = 0;
    int32_t minLastLine = 0;
    int32_t upsideDown = 0;
};

constexpr int SYMBOL_VERSIONS = 51;
// Versions 0 .. 16 are CC-A, 17 .. 50 MicroPDF417 (CC-B uses them too).
constexpr int FIRST_MICRO_PDF_VERSION = 17;
constexpr int CCA_RAP_OFFSET = 32;
constexpr int RAP_ROWS = 52;
constexpr int VOTE_COLUMNS = 6;
constexpr int ROW_FLAG_KINDS = 7;
constexpr int MAX_VOTE = 16000;
constexpr int ROW_RECORDS = 15;
// The largest version: 44 rows of 4 columns.
constexpr int SYM_LEN = 176;
constexpr int ERASURE_LEN = 100;

extern SymbolVersion symDefTable[SYMBOL_VERSIONS];
// Candidate versions (first, end; -1 none) of the version search by RAP
// offset 0, 8, 16, 24 and column kind 1, 2, 3, 4 columns.
extern const int32_t sindex_ranges[20][2];

// Votes by column and RAP row (RAP number - 1): count (0 = empty, at most
// MAX_VOTE) and codeword 0 .. 928. Columns 0 and 1 serve 1- and 2-column
// versions, 2 .. 5 the 3- and 4-column versions (3 columns use 3, 4, 5).
extern int32_t dataVote[VOTE_COLUMNS][RAP_ROWS];
extern int32_t dataVal[VOTE_COLUMNS][RAP_ROWS];
// Marks of the version search per RAP pair kind and RAP row.
extern int32_t rowFlag[ROW_FLAG_KINDS][RAP_ROWS];

// A candidate row of one line: RAP numbers and codewords as read (-1 never
// seen, -2 skipped by a one-codeword gap, -3 no codeword there in this
// layout) and the element indexes where they were read.
constexpr int32_t ROW_FORWARD = 4;
constexpr int32_t ROW_REVERSED = 8;
struct RowRecord {
    int32_t direction;  // ROW_FORWARD left to right, ROW_REVERSED right to left
    int32_t score;
    int32_t state;
    int32_t endPosition;
    int32_t lastWidth;
    int32_t leftRap;
    int32_t slot1;
    int32_t slot2;
    int32_t centreRap;
    int32_t slot3;
    int32_t slot4;
    int32_t rightRap;
    int32_t leftRapElement;
    int32_t centreRapElement;
    int32_t rightRapElement;
    int32_t slot1Element;
    int32_t slot2Element;
    int32_t slot3Element;
    int32_t slot4Element;
    int32_t adjacent;
};
extern RowRecord rowData[ROW_RECORDS];
// The row chosen for the current line, null when it gave none.
extern RowRecord *rowInfo;

// The current symbol: the version found (index and record), whether the
// version is still being searched, whether the votes changed, the
// codeword-verification and yield-counting switches, and the data format of
// the last decode (0 CC-A, 1 CC-B or MicroPDF417).
extern int phase1Ndx;
extern SymbolVersion *ccaVersion;
extern int phase1Flag;
extern int newData;
extern int16_t doVerifyCws;
extern int16_t doCwYield;
extern int updf_format;

// The symbol's codewords in row order and their count; the erased positions
// (the first ERASURE_LEN of them); the corrected codewords of the composite
// flow, with a free slot in front for a symbol length descriptor.
extern int32_t sym[SYM_LEN];
extern int symNdx;
extern int32_t erasure[ERASURE_LEN];
extern int32_t *cwbuff;

// Empties the votes, the row records and the verification switches.
void initVoteData();
// Restarts the version search and empties the votes for a new symbol.
void initSymTbls();
