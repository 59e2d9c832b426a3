#pragma once

// What the report writers and the data checks read of the last Aztec decode.

#include <cstdint>

// The decoded message (it may hold NUL bytes) and its length.
char *AztecMsg();
int AztecMsgLen();
// The structured-append message identifier and its length.
char *AztecAppendMsg();
int AztecAppendMsgLen();
// Non-zero for a compact symbol.
int IsCompactAztec();
// Modules per side of the decoded symbol.
int AztecSize();
// Non-zero for a reader-initialisation symbol.
int IsReaderInitSymbol();
// Nominal X dimension from the bull's-eye module size, hundredths of a mil.
int nominal_x();
int aztec_nominal_x();
// Overall ISO/IEC 15415 grade letter of the decoded symbol, 'A' to 'F'.
char aztec_iso_overall_letter();
char aztec_overall_grade();
// Modulation of module (row, col) from the centre, its nominal colour
// through colour (1 dark).
float PrintAztecModValue(int row, int col, unsigned char *colour);
// Codewords of the symbol, check codewords included.
int AztecTotalCW();
// The check codewords, and the errors the correction mended among the
// codewords.
int AztecBudget();
int AztecErrors();
// The codewords after the correction and as they were read.
int32_t *AztecCorrectedCWs();
int32_t *AztecCWs();
// Fixed-pattern damage grade, 0 (F) to 4 (A).
int AztecFPDGrade();
// General characteristics line index into display_string (fixed: the fixed
// English words, else the report phrases); null past the last line.
char *aztec_general_chars(unsigned index, int, int fixed);
// ISO/IEC 15415 parameter line index into display_string; null past the
// last line.
char *aztec_iso_params(unsigned index);
// Printed report body (and the results record's pages) and serial record
// of the decoded Aztec symbol.
void print_aztec_report();
void send_aztec_results();
