/*
 * Runs one two-dimensional verification over a code area and captures camera images. VerifyDMX
 * resets scan and symbology state and clamps the area into the shared scan and code bounds. It
 * then runs the enabled decoders in turn until one succeeds, passes the last tried aperture to
 * passes_ended, and prints a full or a non-decoded report. The area accessors read back the code
 * bounds it stored. Every capture helper goes through get_camera_image_custom.
 */
#include "QuilmarkCore/Verify2D.h"

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/EngineStartup.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/ScanGeometry.h"
#include "QuilmarkCore/Settings.h"
#include "QuilmarkCore/VerificationEntry.h"
#include "QuilmarkCore/Verify1D.h"
#include "engine/appstd/ApplicationStdRun.h"
#include "engine/aztec/AztecDriver.h"
#include "engine/aztec/AztecVerify.h"
#include "engine/datamatrix/DecodeAngles.h"
#include "engine/datamatrix/DmxReportServices.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/datamatrix/DmxVerify.h"
#include "engine/device/Clock.h"
#include "engine/device/DeviceStubs.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/ScanGrading.h"
#include "engine/linear/ScanLineCreator.h"
#include "engine/postal/PostalDriver.h"
#include "engine/postal/PostalVerify.h"
#include "engine/qr/MaxiDecoder.h"
#include "engine/qr/MaxiRun.h"
#include "engine/qr/MaxiVerify.h"
#include "engine/qr/QrDriver.h"
#include "engine/qr/QrVerify.h"
#include "engine/report/VerificationReport.h"

int new_verification = 0;

namespace {

// Marker of a decode that a decoder reports only as a count.
char decoded_marker[] = "1";

// This is checked before each decoder, so a cancel raised while one decoder runs stops every later
// one. A zero enable flag skips that symbology.
bool may_try(uint8_t flag)
{
    return flag != 0 && !cancel_requested();
}

}  // namespace

void VerifyDMX(Quilmark *q, int top, int bottom, int left, int right, int blur)
{
    Settings &s = *currentSystemSetup;
    InitScanLineCreator(0);
    ResetSymbology();
    set_ansi_calibration(s.V0(), s.V1());
    if (bmp != nullptr)
        bmp->SetActiveImage(CAMERA_PLANE);
    initStrFlags();
    set_this_ANSI(q->current_accum);
    new_symbol();
    s.SetDoBlur(static_cast<int8_t>(blur));
    verify_time = rtc_time();
    new_verification = 1;

    // Zero or an out-of-range bottom or right means the last row or column: with imageHeight 480,
    // a bottom of 0 or 600 becomes 479. top and left are used as given.
    if (bottom == 0 || bottom >= imageHeight)
        bottom = imageHeight - 1;
    if (right == 0 || right >= imageWidth)
        right = imageWidth - 1;
    scanStart = codeTop = top;
    scanStop = codeBottom = bottom;
    scanLeft = codeLeft = left;
    scanRight = codeRight = right;
    if (bmp != nullptr)
        bmp->InitBlurAperture();
    InitApplicationStdMain();

    bool decoded = false;
    // The aperture the last decoder tried read the frame through: each
    // records its own in the two-dimensional record as it starts, but the
    // postal one, which reads through a fixed one.
    int readAperture = -1;
    // Each later decoder runs only while nothing has decoded. Aztec counts only on a return of
    // exactly 1; QR and Data Matrix count through their decode pointers.
    if (may_try(try_aztec)) {
        decoded = Decode_Aztec(bmp, top, bottom, left, right) == 1;
        readAperture = GetDecodedAperture();
    }
    if (!decoded && may_try(try_qr)) {
        q_decoded = FindPatterns(top, bottom, left, right);
        decoded = q_decoded != nullptr;
        readAperture = GetDecodedAperture();
    }
    if (!decoded && may_try(try_dmx)) {
        dm_main(bmp, top, bottom, left, right);
        decoded = d_decoded != nullptr;
        readAperture = GetDecodedAperture();
    }
    // MaxiCode success is kept apart from decoded, so the postal attempt checks both.
    bool maxi = false;
    if (!decoded && may_try(try_maxi)) {
        maxi = Runmaxi(bmp, top, bottom, left, right) != 0;
        maxi_decoded = maxi ? maxiDecoder->messageText : nullptr;
        readAperture = GetDecodedAperture();
    }
    // The postal decoder reports only a count, so any non-zero count points pn_decoded at the
    // shared marker instead of at message text.
    if (!decoded && !maxi && may_try(try_pn)) {
        pn_decoded = RunPostNet(bmp, top, bottom, left, right) != 0 ? decoded_marker : nullptr;
        readAperture = POSTAL_APERTURE;
    }
    // This is -1 when every decoder was skipped.
    passes_ended(readAperture);

    // Angle details are saved only for a Data Matrix result, and only when the setup asks for
    // them.
    if (d_decoded != nullptr && s.UseDecodeAngles() != 0)
        SaveDecodedInfo();
    // The report choice rests on the decode pointers. With none set, the accumulator's symbology
    // is zeroed before the non-decoded report.
    if (d_decoded != nullptr || q_decoded != nullptr || az_decoded != nullptr || maxi_decoded != nullptr ||
        pn_decoded != nullptr) {
        verify_valid = 1;
        print_verification_report(q);
    } else {
        verify_valid = 0;
        if (q->current_accum != nullptr)
            q->current_accum->symbology = 0;
        print_non_decoded_report();
    }
    verify_in_progress = 0;
}

void get_camera_image_custom(unsigned char **rows, int lights, int display, int col0, int col1, int row0,
                             int row1)
{
    // With lights at 0, the lights are switched off for the capture and then switched on, not
    // restored to any earlier state.
    if (!lights)
        setCameraLights(0);
    if (bmp != nullptr)
        bmp->SetActiveImage(CAMERA_PLANE);
    // The capture takes row before column for each corner, unlike this function's parameter order.
    captureVideoImage(rows, static_cast<unsigned>(row0), static_cast<unsigned>(col0), static_cast<unsigned>(row1),
                      static_cast<unsigned>(col1));
    if (currentSystemSetup->SaveWidMode() != 0 && bmp != nullptr)
        bmp->WriteImage("blackrows.bmp", 1, rows, 0);
    if (!lights)
        setCameraLights(1);
    // Bit 1 of the Camera byte keeps the capture off the screen.
    if (display && (currentSystemSetup->Camera() & 2) == 0)
        vga_image(rows, col0, col1, row0, row1);
}

void get_new_camera_image(unsigned char **rows, int lights, int display)
{
    get_camera_image_custom(rows, lights, display, 0, imageWidth, 0, imageHeight);
}

void get_black_camera_image(unsigned char **rows, int size)
{
    // For size 100, half is 50, giving columns 206 to 306 and rows 190 to 290. An odd size loses
    // its remainder, so 101 gives the same window.
    const int half = size / 2;
    get_camera_image_custom(rows, 0, 0, 256 - half, 256 + half, 240 - half, 240 + half);
}

int GetTopOfLinearArea()
{
    return codeTop;
}

int GetBottomOfLinearArea()
{
    return codeBottom;
}

int GetLeftOfLinearArea()
{
    return codeLeft;
}

int GetRightOfLinearArea()
{
    return codeRight;
}
