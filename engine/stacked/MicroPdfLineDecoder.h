#pragma once

#include <cstdint>

#include "engine/stacked/SymbolVersions.h"

// MicroPDF417 and composite line decoding: every row address pattern (RAP)
// and codeword standing side by side on one stored line, joined into the
// line's row, the version search over the rows' RAPs and the votes of the
// rows' codewords.

// The detection and decode flags of the current verification.
extern char u_detected;
extern char u_decoded;
// 1 while the pair just read lies over the linear component of a composite
// (its edges within linStart .. linEnd): it takes back what it would add.
extern int clr2DFlag;
// Records of the current line in use.
extern int rdNdx;
// Lines dcdU2D has read: the version search tells its lines apart by it.
extern int decodedLines;

// Decodes the line whose n edge positions (1/16 sample, edges[j] the
// trailing edge of element j) are given; results go to rowInfo, the version
// search and the vote tables. Always 0.
int dcdU2D(const uint32_t *edges, int n, char *text);
// 1 when the larger of a and b is below the smaller plus an eighth of it.
int u2d_pitch(int a, int b);
// The line's best row record (index into rowData) or -1.
int findLongest();
int valid_count(const RowRecord &record);
// rap within count numbers from start, counted cyclically over 1 .. 52.
int rap_in_range(int rap, int start, int count);
// RAP number wrapped into 1 .. 52.
int wrap_rap(int rap);

void procLinType();
void phase1(const RowRecord &record);
int phase1Raps(int rap, int distance, int kind);
void chkPhase1(int version);

void voteData1(const RowRecord &record);
void voteData2(const RowRecord &record);
void voteData34(const RowRecord &record);
void voteColumn(int column, int rap, int rowStep, int value);

// A RAP number or codeword of a row record that was read (not -1, -2, -3).
inline bool valid_field(int32_t v)
{
    return v >= 0;
}

// Points rowInfo at the line's first row record; returns p.
int set_rowInfoPtr(int p);
// 1 when the record's left, centre or right RAP was read (not -1, -2 or -3).
int CheckValidLeftRAP(const RowRecord &record);
int CheckValidCenterRAP(const RowRecord &record);
int CheckValidRightRAP(const RowRecord &record);
// 1 when any of the record's four codeword slots holds a codeword read.
int CheckValidCws(const RowRecord &record);
