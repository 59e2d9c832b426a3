#include "engine/datamatrix/DmxAccessors.h"

// pending: Data Matrix grading (the results accessors of the graded symbol);
// until then no layout, no codewords, no measure and every check failed.

int dmx_rows()
{
    return 0;
}

int dmx_cols()
{
    return 0;
}

int dmx_num_data_cws()
{
    return 0;
}

int dmx_num_cws()
{
    return 0;
}

unsigned char *dmx_uncorrected_cws()
{
    return nullptr;
}

int dmx_hbwg(int a)
{
    return a;
}

int dmx_vbwg(int a)
{
    return a;
}

int dmx_anu()
{
    return 0;
}

int dmx_gnu()
{
    return 0;
}

int dmx_mod_letter_value()
{
    return 0;
}

int dmx_refl_marg_letter_value()
{
    return 0;
}

int GetCU()
{
    return 101;
}

int GetCUrow()
{
    return 0;
}

int GetCUcol()
{
    return 0;
}

int calc_mrd()
{
    return 0;
}

int get_light_mrd()
{
    return 0;
}

int get_dark_mrd()
{
    return 0;
}

int calc_confidence()
{
    return 0;
}

int get_confidence_passed()
{
    return 0;
}

int spec_to_refl(int)
{
    return 0;
}

int GetMinMil130Aper()
{
    return 0;
}

int GetMinMil130Xdim()
{
    return 0;
}

int GetMaxMil130Xdim()
{
    return 0;
}

int CheckLWidth()
{
    return 0;
}

int CheckECCFail()
{
    return 0;
}

int CheckDecodeFail()
{
    return 0;
}
