#include "engine/stacked/StackedReportServices.h"

// pending: set by the PDF417 and composite flows.
char p_detected = 0;
char c_detected = 0;
char stand_alone_composite = 0;

// pending: filled by the PDF417, MicroPDF417 and composite decoders.
int *codewords = nullptr;
int *errindexes = nullptr;
int num_erasures = 0;
int num_errors = 0;
int numrows = 0;
int numcols = 0;
int num_codewords = 0;

// pending: the row indicators of the PDF417 codeword matrix.
int GetLeftIndicatorValue(int)
{
    return 0;
}

// pending: as GetLeftIndicatorValue.
int GetRightIndicatorValue(int)
{
    return 0;
}

// pending: the truncated flag of the PDF417 decode.
int IsPDFTruncated()
{
    return 0;
}

// pending: the PDF417 codeword grading.
void pdf_overall_grade_value(Quilmark *, int32_t *whole, int32_t *tenth)
{
    if (whole != nullptr)
        *whole = 0;
    if (tenth != nullptr)
        *tenth = 0;
}

// pending: the unused error correction grade of the PDF417 codeword grading.
char pdf_uec_letter()
{
    return 'F';
}

// pending: the bar width gain average of the stacked scan grading.
int show_updf_bwg(int)
{
    return 0;
}
