#include "engine/datamatrix/GradeLetters.h"

#include "engine/report/ReportText.h"

// pending: Data Matrix grading. Until it lands the reports read a symbol with
// no error-correction budget, every grade F, no data region layout and the
// overall results failed.

int dmx_sc_value()
{
    return 0;
}

int dmx_budget()
{
    return 0;
}

int dmx_uec_value()
{
    return 0;
}

unsigned char dmx_aimbwg()
{
    return 0;
}

int dmx_finder_grade(unsigned)
{
    return 0;
}

int dmx_ag_value()
{
    return 0;
}

int fpd_calculate_grade()
{
    return 0;
}

int dmx_trans_ratio(unsigned)
{
    return 0;
}

int dmx_ltr()
{
    return 0;
}

int dmx_btr()
{
    return 0;
}

int dmx_4q()
{
    return 0;
}

int dmx_rectsym()
{
    return 0;
}

char dmx_iso_overall_letter()
{
    return 'F';
}

char dmx_aim_overall_letter()
{
    return 'F';
}

char dmx_mil130m_overall_letter()
{
    return 'F';
}

char iaqg_overall_letter()
{
    return 'F';
}

int GetSpecforMIL130()
{
    return 0;
}

char dmx_overall_letter()
{
    return DMX_FAIL_CODE;
}

int GetBestSpec()
{
    return 0;
}

void dot_peen_params(unsigned)
{
    display_string[0] = '\0';
}
