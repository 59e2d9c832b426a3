#pragma once

// The stacked passes over the stored scan lines that the linear driver runs
// before the ordinary linear codes (after the GS1 DataBar flows of
// DataBarFlows): composite components and MicroPDF417, PDF417, with their
// grading.

// Composite component or MicroPDF417 read from the stored lines (of the
// composite region unless stand-alone) and corrected; true when its data
// decoded. The drivers' 0 and 1 run the same pass. A cancelled verification
// reads no line more and decodes nothing.
bool image_cca_dec(int mode);
// The component's layout over the stored lines: areaOnly 1 reports its lines
// (uPDFareaTop, uPDFareaBottom) for the next decode; 0 places the linear
// part and grades evenly spread lines. The lines are read as stored: the
// digitiser mode they were stored with and the last-verification flag
// change nothing.
void image_cca_verify(int areaOnly, int digitiserMode, int lastVerification);
// Narrows the composite region next to the linear component to `rows` rows
// of the component (0: the version's rows) in camera mode.
void trim_composite_region(int rows);
// Starts a new MicroPDF417 or composite symbol over the same stored lines:
// the version search and votes restart, and every line's findings are
// cleared.
void inituPDF();
// The composite layout: the stored lines of the linear part and the
// component's first and last lines; -1 until the layout fit fills them.
extern int linear_start;
extern int linear_end;
extern int first;
extern int last;
// PDF417 search over the stored lines and the election of its geometry;
// sets p_detected (and abort_verification when a key press stops it). A
// cancelled verification reads no line more, detects nothing and leaves no
// PDF417 decoded.
void image_pdf_decode();
// Codeword decode (sets p_decoded), the symbol's extent among the lines and
// the grading of evenly spaced lines; non-zero when the camera inspection
// zone lies inside the image.
int image_pdf_verify();
// The camera's inspection zone in the accumulator's symbol box: its rows
// (image rows) widened by rowShare of their span, the columns leftColumn to
// rightColumn by a quarter of theirs; a side past the image edge is set the
// aperture's diameter inside it. True when a side was so clamped.
struct ANSI_Accum;
bool widen_symbol_box(ANSI_Accum *a, int leftColumn, int rightColumn, double rowShare);
// Grades stored line `line` as a PDF417 scan; 1 when it counts as decoded.
int image_pdf_ansi(int line);
bool GetIsCCC();
int Get_PDF_Last_Scan();
int Get_PDF_Height();
// What the PDF417 flow leaves for the driver and the reports: lines per row,
// the symbol's first and last line and height, its rows and columns, and
// whether it is read as truncated.
extern int pdf_height;
extern int pdf_first_scan;
extern int pdf_last_scan;
// The image columns of the PDF417's row indicators on its graded lines,
// -1 when not measured (camera mode only).
extern int pdf_left_column;
extern int pdf_right_column;
extern int pdf_total_height;
extern int matrix_rows;
extern int matrix_cols;
extern int truncated;
// The PDF417 decoder's results copied into the report globals, with the
// unused error correction; a detected symbol that did not decode gets the
// text "PDF not Completely Decoded" and 0 %.
void copy_pdf417_results();
// Codeword grading of a decoded MicroPDF417 or component.
void InitVerifyCws(int *codewords, int rows, int columns);
void updf_cw_verify();
