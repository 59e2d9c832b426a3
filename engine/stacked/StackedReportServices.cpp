/*
 * Holds the stacked-symbol results that the report writers read, and derives two grades from them:
 * the letter of the unused error correction, and an overall grade that takes the lower of that
 * letter (or the codeword grade) and the averaged scan grade.
 */
#include "engine/stacked/StackedReportServices.h"

#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/Settings.h"
#include "engine/linear/Accumulator.h"
#include "engine/stacked/CodewordGrading.h"
#include "engine/stacked/StackedPasses.h"

char p_detected = 0;
char c_detected = 0;
char stand_alone_composite = 0;

int *codewords = nullptr;
int *errindexes = nullptr;
int num_erasures = 0;
int num_errors = 0;
int numrows = 0;
int numcols = 0;
int num_codewords = 0;
int total_cws = 0;
int seclevel = 0;
int p_chars = 0;
int macroPDFControlBlock = 0;
const char *segmentIndex = nullptr;
const char *fileID = nullptr;
int total_ecc = 0;
int uec_percent = 0;

// Rows outside 0 .. GRADE_MATRIX_ROWS-1 read as 0 instead of indexing past the table.
int GetLeftIndicatorValue(int row)
{
    return row >= 0 && row < GRADE_MATRIX_ROWS ? leftIndicator[row] : 0;
}

int GetRightIndicatorValue(int row)
{
    return row >= 0 && row < GRADE_MATRIX_ROWS ? rightIndicator[row] : 0;
}

int IsPDFTruncated()
{
    return truncated;
}

// Works in tenths. The UEC letter sets the ceiling 10u, lowered to the codeword matrix grade when
// grading in the matrix. The scan grade then caps it; that grade comes from the composite
// component's accumulator when a non-stand-alone composite was found, else from the current one.
// E.g. u 3 and scan 27 tenths give 2 and 7.
void pdf_overall_grade_value(Quilmark *record, int32_t *whole, int32_t *tenth)
{
    int u = letter_grade_to_number(pdf_uec_letter());
    if (currentSystemSetup->GradeInMatrix() != 0) {
        const int matrix = letter_grade_to_number(overallCodewordGrade());
        if (matrix < u)
            u = matrix;
    }
    const ANSI_Accum *a = record != nullptr ? record->current_accum : this_accum;
    if (c_detected && !stand_alone_composite && record != nullptr && record->component_accum != nullptr)
        a = record->component_accum;
    int s = 0;
    if (a != nullptr)
        s = currentSystemSetup->UseContinuousGrading() != 0 ? a->average_profile.scan_cgrade
                                                             : a->average_profile.scan_grade_tenths;
    const int v = 10 * u < s ? 10 * u : s;
    if (whole != nullptr)
        *whole = v / 10;
    if (tenth != nullptr)
        *tenth = v % 10;
}

// Checks uec_cuttoffs from the first entry down, so they must descend; the first cutoff reached
// picks the letter, and a value below all four gives F.
char pdf_uec_letter()
{
    if (uec_percent >= uec_cuttoffs[0])
        return 'A';
    if (uec_percent >= uec_cuttoffs[1])
        return 'B';
    if (uec_percent >= uec_cuttoffs[2])
        return 'C';
    if (uec_percent >= uec_cuttoffs[3])
        return 'D';
    return 'F';
}
