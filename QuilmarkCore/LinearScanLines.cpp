/*
 * Samples the region's scan lines through the attempt's aperture and refills the line store,
 * either straight or along a measured tilt. prepare_image comes first: it sets aperture_diameter
 * and the aperture reduction that set_scan_aperture later subtracts, blurs the image if the setup
 * asks for it, and builds the black/white plane. sample_line samples one line and digitises it
 * into data_len. The restore functions rebuild the store through new_image and store_scan_to_image
 * or store_tilted_scans. All of these share the globals scanSlope, scanStart/scanStop, scan_count
 * and the_image, and a non-zero scanSlope switches every sampler to the tilted path.
 */
#include "QuilmarkCore/LinearScanLines.h"

#include <cmath>
#include <cstdint>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/ImagePlanes.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/ScanGeometry.h"
#include "QuilmarkCore/Settings.h"
#include "QuilmarkCore/Verify1D.h"
#include "engine/datamatrix/TdmFinder.h"
#include "engine/datamatrix/Threshold2D.h"
#include "engine/device/ScanArea.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/Digitiser.h"
#include "engine/linear/RowTilt.h"
#include "engine/linear/ScanLineCreator.h"
#include "engine/linear/ScanMemory.h"
#include "engine/linear/StoredScanDigitiser.h"
#include "engine/linear/TiltedScans.h"
#include "engine/stacked/MultiScanStore.h"
#include "engine/stacked/NewSymbolReset.h"

double aperture_diameter = 0.0;

namespace {

// The camera's reduction of the aperture, set by the image preparation.
float aperture_reduction = 0.0f;

}  // namespace

bool automatic_aperture()
{
    // Tests only the automatic bit of the aperture setting, so other bits in the same value do not
    // change the answer.
    return (currentSystemSetup->ImageAperture() & APERTURE_AUTOMATIC) != 0;
}

bool camera_mode()
{
    return currentSystemSetup->Camera() != 0;
}

ScanArea *scan_area()
{
    // Falls back to this_area when the station record has no scan area selected.
    return qm.scan_area != nullptr ? qm.scan_area : this_area;
}

void resume_stored_tilt()
{
    scanline.slope = static_cast<float>(scanSlope);
    // A non-zero ladder orientation gives YFROMX lines, and zero gives XFROMY.
    scanline.type = currentSystemSetup->LadderOrientation() ? YFROMX : XFROMY;
}

void sample_line(int line, int digitiserMode, int samplesPerPixel, int symbolBounds)
{
    // Through-image reading is asked for only at one sample per pixel.
    const uint8_t readThroughImage = samplesPerPixel == 1 ? 1 : 0;
    // A non-zero stored tilt samples between scanStart and scanStop along that tilt, so the line
    // matches the line the tilted store holds under the same number.
    if (scanSlope != 0.0) {
        resume_stored_tilt();
        get_cam_samples(line, scanStart, scanStop, scanLeft, scanLeftOrig, scanRight, readThroughImage,
                        samplesPerPixel);
    } else {
        get_camera_samples(line, scanLeft, scanRight, readThroughImage, samplesPerPixel);
    }
    // The digitised length is kept in 16 bits.
    data_len = static_cast<uint16_t>(prepare_camera_scan(digitiserMode, scanLeft, scanRight, symbolBounds));
}

void set_scan_aperture(double diameter)
{
    InitScanLineCreator(0);
    // The radius is half of the diameter less the reduction: a diameter of 6 and a reduction of 1
    // give 2.5. The reduction is 0 until prepare_image has run.
    SetScanAperture(static_cast<float>((diameter - aperture_reduction) * 0.5), 0.0f);
    FillWeightsArray();
}

void prepare_image(bool blurCorrection)
{
    aperture_diameter = CalcApertureDiam(static_cast<short>(qm.aperture));
    aperture_reduction = GetApertureReductionAmount();
    const uint16_t milFactor = currentSystemSetup->MilFactor();
    // The blur correction is used only when it is asked for and MilFactor is non-zero, which also
    // avoids dividing by zero. For example, MilFactor 1040 gives 0.5 / 2 = 0.25.
    const double c = blurCorrection && milFactor != 0 ? 0.5 / (milFactor / 520.0) : 0.0;
    // A diameter of 6, a reduction of 1 and a correction of 0.25 give a blur and aperture diameter
    // of 4.75.
    const float d = static_cast<float>(aperture_diameter - aperture_reduction - c);
    if (currentSystemSetup->DoBlur() != 0 && bmp != nullptr) {
        bmp->BlurImage(d);
        InitParams(codeTop, codeBottom, codeLeft, codeRight);
    }
    // The active plane follows the DoBlur setting: the blurred plane when it is set, the camera
    // plane otherwise.
    if (bmp != nullptr)
        bmp->SetActiveImage(currentSystemSetup->DoBlur() != 0 ? BLURRED_PLANE : CAMERA_PLANE);
    InitScanLineCreator(0);
    // The same diameter d sets the sampler radius and the black/white image, so both match the
    // blur that was applied.
    SetScanAperture(d * 0.5f, 0.0f);
    FillWeightsArray();
    ConstructBlackWhiteImage(d);
}

void restore_lines(int digitiserMode, int symbolBounds)
{
    new_image();
    // Lines are stored again from index 0.
    scan_count = 0;
    if (scanSlope != 0.0) {
        resume_stored_tilt();
        // The tilted store is rebuilt in one call, and this path returns before resampled is
        // cleared.
        store_tilted_scans(digitiserMode);
        return;
    }
    for (int line = scanStart; line < scanStop; ++line) {
        sample_line(line, digitiserMode, 1, symbolBounds);
        // The symbol extremes are saved only when an image exists and the slot is inside
        // MAX_STORED_LINES. store_scan_to_image runs in between, and the saved values are written
        // back after it.
        const bool kept = the_image != nullptr && scan_count < MAX_STORED_LINES;
        const int32_t keptMax = kept ? the_image->line_symbol_max[scan_count] : 0;
        const int32_t keptMin = kept ? the_image->line_symbol_min[scan_count] : 0;
        store_scan_to_image();
        if (kept) {
            the_image->line_symbol_max[scan_count] = keptMax;
            the_image->line_symbol_min[scan_count] = keptMin;
        }
        ++scan_count;
    }
    // A cleared resampled flag marks the store as straight, and restore_straight_lines_if_tilted
    // tests exactly this flag.
    if (the_image != nullptr)
        the_image->resampled = 0;
}

void restore_lines_to_grade()
{
    new_symbol();
    restore_lines(1, 0);
}

void restore_straight_lines_if_tilted()
{
    if (the_image != nullptr && the_image->resampled != 0) {
        // The slope is zeroed first so that restore_lines and sample_line take their straight
        // branches.
        scanSlope = 0.0;
        restore_lines(0, 0);
    }
}

namespace {

// The lines stored again along the tilt measure() found; false when it
// found none, or one steeper than steepest (lines per pixel).
bool restore_along(int (*measure)(), bool keepLevel = false, double steepest = 1.0)
{
    // The previous tilt is kept so that a rejected measurement leaves scanSlope unchanged.
    const double level = scanSlope;
    if (!measure())
        return false;
    // A tilt that moves a line less than a pixel across the lines' span
    // leaves them on the rows they already follow.
    if ((keepLevel && std::fabs(scanSlope - level) * double(scanRight - scanLeft) < 1.0) ||
        std::fabs(scanSlope) > steepest) {
        scanSlope = level;
        return false;
    }
    new_image();
    new_symbol();
    store_tilted_scans(4);
    return true;
}

}  // namespace

bool restore_along_updf_tilt(bool keepLevel)
{
    // Lines laid across a RAP column leaning further than ten degrees read
    // no version.
    constexpr double kTenDegrees = 0.176;
    return restore_along(image_updf_tilt_calculation, keepLevel, kTenDegrees);
}

void store_level()
{
    scanSlope = 0.0;
    // resume_stored_tilt now sees a zero slope, so the scan line itself is set level before the
    // store is rebuilt.
    resume_stored_tilt();
    new_image();
    new_symbol();
    store_tilted_scans(4);
}

bool restore_along_symbol_side()
{
    // Uses the defaults: no keepLevel test and a limit of 1.0.
    return restore_along(image_updf_side_tilt_calculation);
}

void ContstructScanLines()
{
    // Appends after scan_count without resetting it.
    for (int line = scanStart; line < scanStop; ++line) {
        sample_line(line, 0, 1, 0);
        store_scan_to_image();
        ++scan_count;
    }
}

int Make1DBlackWhiteImage(int aperture)
{
    ANSI_Accum *a = qm.primary_accum;
    if (a == nullptr || bmp == nullptr)
        return 0;
    // Uses the first committed scan whose plot decoded and has at least one edge. Its first edge
    // threshold becomes the image threshold, and the function returns 1. It returns 0 when no scan
    // qualifies.
    for (int slot = 0; slot < a->committed_scans; ++slot) {
        const ScanPlot *plot = a->profiles[slot]->plot;
        if (plot == nullptr || plot->decoded != 1 || plot->num_edges <= 0)
            continue;
        bmp->SetThresh(static_cast<unsigned>(plot->edge_thresholds[0]));
        ConstructBlackWhiteImage(static_cast<float>(CalcApertureDiam(static_cast<short>(aperture))));
        return 1;
    }
    return 0;
}

void digitise_stored_line(int line, int digitiser_mode)
{
    // curscan records the line before it is sampled and digitised.
    curscan = line;
    get_image_samples(line);
    data_len = static_cast<uint16_t>(prepare_scan(digitiser_mode));
    store_scan_to_image();
}

void prepare_linear_image(bool blurCorrection)
{
    prepare_image(blurCorrection);
}
