/*
 * Holds the abort decision and the aperture a verification last read its frame through.
 * start_verification_passes clears both, passes_ended fixes them once as a driver's passes end,
 * and verification_aborted and frame_read_aperture read them back for the reports.
 */
#include "QuilmarkCore/VerificationEntry.h"

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Settings.h"
#include "QuilmarkCore/Verify1D.h"
#include "engine/aztec/AztecDriver.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/postal/PostalDriver.h"
#include "engine/qr/MaxiRun.h"
#include "engine/qr/QrDriver.h"

char currentDecodeMode = 0;
short decodeMode = 0;
int start_program = 0;

namespace {

// The aperture the frame's reflectance measure takes for an automatic one,
// or for none on a camera, tenths of a mil.
constexpr int kMeasureDefaultAperture = 50;

bool aborted = false;
int readThrough = -1;

bool anything_decoded()
{
    return Is1DDecoded() || d_decoded != nullptr || q_decoded != nullptr || az_decoded != nullptr ||
           maxi_decoded != nullptr || pn_decoded != nullptr;
}

}  // namespace

void start_verification_passes()
{
    aborted = false;
    readThrough = -1;
}

void passes_ended(int readAperture)
{
    // A read from any symbology keeps the verification, even when the cancel flag is set.
    aborted = cancel_requested() && !anything_decoded();
    if (readAperture >= 0)
        readThrough = readAperture;
}

bool verification_aborted()
{
    return aborted;
}

int frame_read_aperture()
{
    const int aperture = readThrough >= 0 ? readThrough : currentSystemSetup->ImageAperture();
    // With no recorded read and a setup aperture carrying APERTURE_AUTOMATIC (0x800), this gives
    // 50; a recorded 0 also gives 50.
    return aperture <= 0 || (aperture & APERTURE_AUTOMATIC) != 0 ? kMeasureDefaultAperture : aperture;
}
