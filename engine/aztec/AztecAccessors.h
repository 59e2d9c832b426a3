#pragma once

// The fields of an Aztec result record, for readers outside the decoder.

struct AZTEC_SYMBOL;

// The decoded message (it may hold NUL bytes) and its length.
int GetMsgLen(const AZTEC_SYMBOL *s);
char *GetMsgBuff(const AZTEC_SYMBOL *s);
// Fixed-pattern damage grade, 0 (F) to 4 (A), and the grades of its two
// segments.
int GetFPDGrade(const AZTEC_SYMBOL *s);
int GetSegmentAGrade(const AZTEC_SYMBOL *s);
int GetSegmentBGrade(const AZTEC_SYMBOL *s);
// Modules per side.
int GetAztecSize(const AZTEC_SYMBOL *s);
// Codewords of the data layers: all of them, the data codewords and the check
// codewords; then the errors and erasures the correction mended.
int GetAztecCwds(const AZTEC_SYMBOL *s);
int GetAztecDataCwds(const AZTEC_SYMBOL *s);
int GetAztecEccCwds(const AZTEC_SYMBOL *s);
int GetAztecErrorsCorrected(const AZTEC_SYMBOL *s);
int GetAztecErasuresCorrected(const AZTEC_SYMBOL *s);
// The mode message's check codewords and the errors mended in it.
int GetModeAztecEccCwds(const AZTEC_SYMBOL *s);
int GetModeAztecErrorsCorrected(const AZTEC_SYMBOL *s);
// 1 for a symbol printed light on dark.
int AztecInverted(const AZTEC_SYMBOL *s);
// The structured-append message identifier and its length.
int GetAppendMsgLen(const AZTEC_SYMBOL *s);
char *GetAppendMsgBuff(const AZTEC_SYMBOL *s);
