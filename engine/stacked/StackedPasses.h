#pragma once

#include <cstdint>

// The stacked passes over the stored scan lines that the linear driver runs
// before the ordinary linear codes (after the GS1 DataBar flows of
// DataBarFlows): composite components and MicroPDF417, PDF417, with their
// grading.

// Composite component or MicroPDF417: mode 0 search, 1 full decode.
bool image_cca_dec(int mode);
void image_cca_verify(int a, int b, int c);
void trim_composite_region(int margin);
void inituPDF();
// Version record of the last composite component or MicroPDF417 found, with
// the composite layout: the lines of its linear part and the component's
// first and last lines relative to scanStart.
constexpr int CCA_KIND_COMPOSITE = 32;
struct CcaVersion {
    int32_t kind;
    int32_t linear_start;
    int32_t linear_end;
    int32_t first_line;
    int32_t last_line;
};
extern CcaVersion ccaVersion;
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
