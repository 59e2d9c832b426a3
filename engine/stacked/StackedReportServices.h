#pragma once

// What the report writers read of the stacked symbologies: detection flags,
// the codeword matrix with its error-correction figures, and the grades.

#include <cstdint>

struct Quilmark;

// PDF417 pattern seen; composite component found; composite component
// verified without a linear component.
extern char p_detected;
extern char c_detected;
extern char stand_alone_composite;

// Codeword matrix of the decoded PDF417 or MicroPDF417 symbol and its list of
// erased and corrected codeword positions (erasures first).
extern int *codewords;
extern int *errindexes;
extern int num_erasures;
extern int num_errors;
extern int numrows;
extern int numcols;
extern int num_codewords;
// Codewords of the MicroPDF417 or composite component (rows x columns).
extern int total_cws;
// The PDF417's error-correction level, data length, Macro PDF417 control
// block flag, segment index and file ID text.
extern int seclevel;
extern int p_chars;
extern int macroPDFControlBlock;
extern const char *segmentIndex;
extern const char *fileID;
// Error-correction codewords of the symbol and its unused error correction
// in percent.
extern int total_ecc;
extern int uec_percent;

int GetLeftIndicatorValue(int row);
int GetRightIndicatorValue(int row);
int IsPDFTruncated();

// Overall grade of the stacked symbol in whole grade points and tenths.
void pdf_overall_grade_value(Quilmark *record, int32_t *whole, int32_t *tenth);
// Letter of the unused error correction.
char pdf_uec_letter();
// Bar width gain of the MicroPDF417 or composite symbol.
int show_updf_bwg(int flag);
