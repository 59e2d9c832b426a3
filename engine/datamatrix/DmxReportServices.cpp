#include "engine/datamatrix/DmxReportServices.h"

#include "QuilmarkCore/DmxVerifyInfo.h"

namespace {

// Written by the Data Matrix, QR Code and Aztec decoders alike.
unsigned char strFlags[DM_OUT_FLAGS_SIZE];

}  // namespace

unsigned char *dm_outFlags()
{
    return strFlags;
}

// pending: the automatic aperture of the Data Matrix run.
int GetInAutoMode()
{
    return 0;
}

// pending: as GetInAutoMode.
int GetAutoModeDecoded()
{
    return 0;
}

// pending: the decode grade of the two-dimensional grading.
int DPM_Decode()
{
    return 0;
}

// pending: the minimum reflectance of the direct-part-marking grading.
int min_refl_value()
{
    return 0;
}

// pending: the two-dimensional grade letter tables.
char dmx_letter_grade(unsigned, int)
{
    return 'F';
}

// pending: the decoded module colours of the two-dimensional results.
int dmx_new_color_of_module(int, int)
{
    return 0;
}

// pending: the polarity of the decoded symbol.
int dmx_inverted()
{
    return 0;
}

// pending: the modules read in error.
int dmx_module_error(int, int)
{
    return 0;
}

int GetDecodedAperture()
{
    return dvi != nullptr ? dvi->aperture : 0;
}
