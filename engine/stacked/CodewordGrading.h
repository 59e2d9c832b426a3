#pragma once

#include <cstdint>

// Codeword grading of PDF417 symbols and their grades: every codeword a
// line read correctly is graded on that line, each cell keeps its best
// value over the lines, and the cells become one grade per parameter by the
// modified unused-error-correction method.

struct Quilmark;
struct RowRecord;

// One cell per codeword, row-major with rows x columns of the symbol (a
// PDF417 with both row-indicator columns: up to 90 x 32).
constexpr int GRADE_MATRIX_CELLS = 90 * 32;
constexpr int GRADE_MATRIX_ROWS = 90;

extern int matrix_hits[GRADE_MATRIX_CELLS];
extern signed char matrix_decodability[GRADE_MATRIX_CELLS];
extern signed char matrix_defect[GRADE_MATRIX_CELLS];
extern signed char matrix_contrast[GRADE_MATRIX_CELLS];
extern signed char matrix_modulation[GRADE_MATRIX_CELLS];
// Data codewords per grade level 0 (F) .. 4 (A).
extern int decodability_grade_counts[6];
extern int modulation_grade_counts[6];
extern int defect_grade_counts[6];
extern int contrast_grade_counts[6];
extern char matrix_decodability_grade;
extern char matrix_modulation_grade;
extern char matrix_defect_grade;
extern char matrix_contrast_grade;
extern char codewordYieldGrade;
extern int codewordYieldPercent;
// Rows and data columns of the graded symbol.
extern int ref_rows;
extern int ref_cols;
// Yield counters: lines that count, data codewords read on them, the
// lines' row crossings.
extern int qualScans;
extern int validDecCws;
extern int rowCrossing;
// MicroPDF417 and composite: codewords read equal to the decoded one.
extern int matchCodewords;
// MicroPDF417 and composite: the decoded codewords, rows x data columns,
// that each codeword read is compared with.
extern int reference_matrix[GRADE_MATRIX_CELLS];
extern int rowDetection[GRADE_MATRIX_ROWS];
extern signed char leftIndicator[GRADE_MATRIX_ROWS];
extern signed char rightIndicator[GRADE_MATRIX_ROWS];
// 'G' = not graded.
extern signed char leftIndicatorGrade[GRADE_MATRIX_ROWS];
extern signed char rightIndicatorGrade[GRADE_MATRIX_ROWS];
extern signed char leftIndicatorDecGrade[GRADE_MATRIX_ROWS];
extern signed char leftIndicatorDefGrade[GRADE_MATRIX_ROWS];
extern signed char leftIndicatorModGrade[GRADE_MATRIX_ROWS];
extern signed char leftIndicatorScGrade[GRADE_MATRIX_ROWS];
extern signed char rightIndicatorDecGrade[GRADE_MATRIX_ROWS];
extern signed char rightIndicatorDefGrade[GRADE_MATRIX_ROWS];
extern signed char rightIndicatorModGrade[GRADE_MATRIX_ROWS];
extern signed char rightIndicatorScGrade[GRADE_MATRIX_ROWS];
// Which matrix the text lines print: 3 contrast, 5 modulation, 6 defects,
// 8 decodability.
extern int matrix_text_param;
// Unused-error-correction cut-offs in percent for A, B, C, D (and 0).
extern signed char uec_cuttoffs[5];

// 'F' = 0, 'D' = 1 .. 'A' = 4.
int letter_grade_to_number(char letter);

// Per-line data extents of the codeword grading cleared.
void init_grade_codeword();
void InitRowIndicatorsGrade();
// MicroPDF417 and composite: the decoded codewords (rows x columns) become
// the reference of the cells, whose values, hits and counters start afresh.
void init_reference_matrix(const int *codewords, int rows, int columns);
// The codewords of a MicroPDF417 or composite row read on the current line
// that equal the decoded ones of symbol row `row` are graded into its cells;
// a row outside 0 .. rows - 1 grades nothing.
void gradeParamsCws(const RowRecord &record, int row, int columns, int rows);
// The row's codewords counted for the codeword yield against symbol row
// `row` (inside the reference matrix).
void SetUpCwYieldParams(const RowRecord &record, int row, int columns);
// The codeword grading and yield of the line's row when codeword
// verification is on: the symbol row from the row's left RAP, else its right
// RAP; rows outside the symbol reach neither the cells nor the counters.
void verify_row_codewords(const RowRecord &record);
// Grade of the matrix cells of a parameter (8, 5, 6, 3); counts receives the
// data codewords per level.
char modified_uec(const signed char *cells, int param, int *counts);
// The four parameter grades and the yield.
void final_matrix_grades();
char CodewordYieldGrade();
// The worst of the four parameter grades and the yield.
char overallCodewordGrade();

// Grade level (0 .. 4) of `spare` unused error-correction codewords.
int uec_grade(int spare);
void set_special_uec_cuttoffs();
void set_regular_uec_cuttoffs();
char pdf_rap_letter();
char pdf_overall_letter();

// Report text into display_string; null for a type or line without text.
char *matrix_overall_text(int type);
void set_matrix_grade_text(int param);
char *matrix_grade_text_lines(int line, int withIndicators, char *leftText, char *rightText);

// Install slot 15 (PDF417) of the symbology table.
int pdf_install();
void pdf_activate();
int show_pdf_bwg(int value);
int pdf_qz(int value);
int pdf_qz_size(int value);

// An alternative PDF417 codeword grading against a reference matrix of the
// decoded data codewords (rows x data columns). The matrix set-up of
// InitVerifyCws without its switches and the row-indicator reset; the
// traditional width statistics are left alone until final_matrix_grades.
void setup_reference_matrix(const int *values, int rows, int columns);
// A codeword read on the current line (value as DecodePDFCodeWord gives it,
// first element at `element`) graded into cell (row, data column from 0)
// when the symbol decoded and it equals the reference: a hit, its
// decodability, defects and modulation, the reflectance range taken over the
// line's data extent.
void vfy_grade_codeword(int value, int row, int column, int element, int reversed);
// While a PDF417 is detected but not decoded: a row-indicator codeword read
// on the current line graded the same way into the row's left or right
// indicator record: its value (the parameter it carries, 0 .. 29), the worst
// letter found, the highest decodability and modulation and the lowest
// defects.
void vfy_grade_row_indicators(int value, int row, int element, int reversed, int left);
// The codeword yield count of one codeword read in a row, the column
// counted from 1 (SetUpCwYieldParams for a single codeword).
void grade_codeword_yield(int value, int row, int column);
