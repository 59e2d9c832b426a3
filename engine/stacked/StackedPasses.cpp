#include "engine/stacked/StackedPasses.h"

#include "engine/stacked/MultiScanStore.h"
#include "engine/stacked/SymbolVersions.h"

// pending: the composite and MicroPDF417 decoder; until then nothing is found.
bool image_cca_dec(int)
{
    return false;
}

// pending: the component grading.
void image_cca_verify(int, int, int) {}

// pending: the component region.
void trim_composite_region(int) {}

// pending: filled by the composite layout fit.
int linear_start = -1;
int linear_end = -1;
int first = -1;
int last = -1;

void inituPDF()
{
    initSymTbls();
    MultiScanImage *store = the_image;
    for (int i = 0; i < MAX_STORED_LINES; ++i) {
        store->left_status[i] = 0;
        store->right_status[i] = 0;
        store->left_mark[i] = -1;
        store->right_mark[i] = -1;
        store->left_row[i] = -1;
        store->right_row[i] = -1;
    }
}

// pending: the PDF417 finder and decoder; until then nothing is detected.
void image_pdf_decode() {}

// pending: the PDF417 row grading.
void image_pdf_verify() {}

// pending: the row-indicator grades.
void InitRowIndicatorsGrade() {}

// pending: the codeword grades.
void init_grade_codeword() {}

// pending: the CC-C indicator of the PDF417 decode.
bool GetIsCCC()
{
    return false;
}

// pending: the PDF417 extent over the stored lines.
int Get_PDF_Last_Scan()
{
    return 0;
}

// pending: as Get_PDF_Last_Scan.
int Get_PDF_Height()
{
    return 0;
}

// pending: the codeword verification of MicroPDF417 and components.
void InitVerifyCws(int *, int, int) {}

// pending: as InitVerifyCws.
void updf_cw_verify() {}

// pending: as InitVerifyCws.
void final_matrix_grades() {}
