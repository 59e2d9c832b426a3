#pragma once

// The stacked passes over the stored scan lines that the linear driver runs
// before the ordinary linear codes (after the GS1 DataBar flows of
// DataBarFlows): composite components and MicroPDF417, PDF417, with their
// grading.

// Composite component or MicroPDF417: mode 0 search, 1 full decode.
bool image_cca_dec(int mode);
void image_cca_verify(int a, int b, int c);
void trim_composite_region(int margin);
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
// PDF417 search and decode; sets p_detected and p_decoded.
void image_pdf_decode();
void image_pdf_verify();
void InitRowIndicatorsGrade();
void init_grade_codeword();
bool GetIsCCC();
int Get_PDF_Last_Scan();
int Get_PDF_Height();
// Codeword grading of a decoded MicroPDF417 or component.
void InitVerifyCws(int *codewords, int rows, int columns);
void updf_cw_verify();
void final_matrix_grades();
