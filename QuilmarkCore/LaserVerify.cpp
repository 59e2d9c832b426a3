/*
 * Verifies symbols from scans already stored as sample lines, and re-digitises single stored
 * scans. VerifyLaser1D tries the symbol families in a fixed order, each only while the earlier
 * decode flags are clear: DataBar with its component, then a stand-alone MicroPDF417, then PDF417,
 * then a plain linear symbol. make_current must be called whenever the active accumulator changes,
 * because the grading follows it. The scan area's step count is capped for the run and put back
 * afterwards.
 */
#include "QuilmarkCore/LaserVerify.h"

#include <cstdlib>
#include <initializer_list>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/EngineStartup.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/LinearCompositeFlow.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/ScanGeometry.h"
#include "QuilmarkCore/Settings.h"
#include "QuilmarkCore/VerificationEntry.h"
#include "QuilmarkCore/Verify1D.h"
#include "engine/appstd/ApplicationStdRun.h"
#include "engine/datamatrix/Threshold2D.h"
#include "engine/device/Board.h"
#include "engine/device/CameraCalibration.h"
#include "engine/device/Clock.h"
#include "engine/device/LegacyAutoAdjust.h"
#include "engine/device/ScanArea.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/CurrentScan.h"
#include "engine/linear/ScanGrading.h"
#include "engine/linear/ScanLineCreator.h"
#include "engine/linear/ScanMemory.h"
#include "engine/linear/StoredScanDigitiser.h"
#include "engine/linear/SymbologyTable.h"
#include "engine/linear/TraditionalMeasures.h"
#include "engine/report/VerificationReport.h"
#include "engine/stacked/MicroPdfLineDecoder.h"
#include "engine/stacked/DataBarFlows.h"
#include "engine/stacked/MultiScanStore.h"
#include "engine/stacked/NewSymbolReset.h"
#include "engine/stacked/Pdf417Decoder.h"
#include "engine/stacked/StackedPasses.h"
#include "engine/stacked/StackedReportServices.h"
#include "engine/stacked/SymbolVersions.h"

namespace {

// Most scans the grading takes.
constexpr int MAX_LASER_STEPS = 100;

void make_current(Quilmark *q, ANSI_Accum *accum)
{
    // set_this_ANSI and set_this_traditional receive the same accumulator, so the grading that
    // follows goes into the one now current.
    q->current_accum = accum;
    set_this_ANSI(accum);
    set_this_traditional(accum);
}

SymbologyCode component_code()
{
    // CC-A when the decoded version's RAP offset is the CC-A one, otherwise MicroPDF417.
    return ccaVersion->rapOffset == CCA_RAP_OFFSET ? SYMBOLOGY_CCA : SYMBOLOGY_UPDF;
}

// DataBar with its composite component.
void databar_and_component(Quilmark *q, bool automatic)
{
    const Settings &s = *currentSystemSetup;
    if (s.RssEnabled() != 0) {
        // In automatic mode a DataBar read sets the aperture for that symbology, and the decode
        // runs again from reset flags.
        rss_decoded = image_rss_decode() ? 1 : 0;
        if (rss_decoded && automatic) {
            SetLinearAutoAperture(symbology_decoded, 1, 0);
            ResetSymbologyDecodedVars();
            rss_decoded = image_rss_decode() ? 1 : 0;
        }
        // Once the DataBar is verified, the component accumulator becomes current, so the
        // component read below is graded apart from the DataBar.
        if (rss_decoded) {
            q->current_accum->symbology = symbology_decoded;
            image_rss_verify(1);
            make_current(q, q->component_accum);
            stand_alone_composite = 0;
        }
    }
    if (do_cca || s.UpdfEnter() != 0) {
        new_symbol();
        if (image_cca_dec(1)) {
            cca_updf_decoded = 1;
            q->current_accum->symbology = component_code();
            trim_composite_region(stand_alone_composite ? 8 : 0);
            // Without a DataBar the component is verified here and a linear part is sought beside
            // it. With a DataBar, that DataBar is its linear part and only c_detected is raised.
            if (!rss_decoded)
                verify_component_and_linear_part(q);
            if (rss_decoded) {
                c_detected = 1;
            } else if (!linear_decoded && automatic) {
                image_cca_dec(1);
                SetLinearAutoAperture(component_code(), 1, 0);
            }
            if (image_cca_dec(1))
                image_cca_verify(0, 4, 1);
        }
        // The primary accumulator is current again on both branches.
        make_current(q, q->primary_accum);
        if (rss_decoded)
            finalize_linear();
    } else {
        make_current(q, q->primary_accum);
    }
}

void standalone_micro_pdf(Quilmark *q, bool automatic)
{
    // Reached only when nothing else decoded, so the primary accumulator takes the stand-alone
    // MicroPDF417.
    make_current(q, q->primary_accum);
    new_symbol();
    if (!image_cca_dec(1))
        return;
    cca_updf_decoded = 1;
    q->current_accum->symbology = component_code();
    trim_composite_region(stand_alone_composite ? 8 : 0);
    image_cca_verify(0, 1, 0);
    cca_verified = 1;
    if (automatic) {
        SetLinearAutoAperture(component_code(), 1, 0);
        new_symbol();
        if (image_cca_dec(1)) {
            q->current_accum->symbology = component_code();
            image_cca_verify(0, 1, 0);
        }
    }
    if (!c_detected)
        u_decoded = 1;
}

void pdf417(Quilmark *q, bool automatic)
{
    // grade_pdf417 may clear p_detected when no rows were graded, so results are copied only when
    // the detection survives grading.
    image_pdf_decode();
    if (p_detected && automatic) {
        SetLinearAutoAperture(SYMBOLOGY_PDF417, 1, 0);
        image_pdf_decode();
    }
    grade_pdf417(q);
    if (!p_detected)
        return;
    copy_pdf417_results();
}

}  // namespace

void VerifyLaser1D(Quilmark *q, unsigned count)
{
    Settings &s = *currentSystemSetup;
    const int scans = count > unsigned(MAX_STORED_LINES) ? MAX_STORED_LINES : static_cast<int>(count);
    areaIsSel = 1;
    s.SetCamera(0);
    scan_count = scans;
    scanStart = 0;
    scanStop = scans;

    ResetSymbology();
    decode_init_new_symbol();
    make_current(q, q->primary_accum);
    ScanArea *area = q->scan_area != nullptr ? q->scan_area : this_area;
    int steps = 0;
    // The capped step count is saved and then cut to scan_count - 1 for this run. For example, 150
    // steps over 20 scans saves 100, uses 19, and restores 100.
    if (area != nullptr) {
        if (area->num_steps > MAX_LASER_STEPS)
            area->num_steps = MAX_LASER_STEPS;
        steps = area->num_steps;
        if (scan_count - 1 < area->num_steps)
            area->num_steps = scan_count - 1;
    }
    set_ansi_calibration(s.V0(), s.V1());
    verify_time = rtc_time();

    ResetSymbologyDecodedVars();
    c_detected = 0;
    cca_verified = 0;
    stand_alone_composite = 0;
    new_symbol();
    initSymbolLeftRightPos();

    // A spot with its top bit set is the automatic aperture of a laser head.
    const bool automatic = (s.SpotSize() & 0x80) != 0;
    databar_and_component(q, automatic);
    if (s.UpdfEnter() != 0 && !rss_decoded && !cca_updf_decoded && !linear_decoded)
        standalone_micro_pdf(q, automatic);
    // A decoded component has its codewords graded. PDF417 is tried only when no component,
    // DataBar or linear symbol was decoded.
    if (cca_updf_decoded) {
        grade_component_codewords();
    } else if (s.PdfEnter() != 0 && !rss_decoded && !linear_decoded) {
        pdf417(q, automatic);
    }
    if (!rss_decoded && !cca_updf_decoded && !p_decoded && !p_detected &&
        image_linear_decode(0, scan_count, 0, false)) {
        linear_decoded = 1;
        u_detected = 0;
        p_detected = 0;
    }

    verify_valid = Is1DDecoded() ? 1 : 0;
    // With no decode, the primary accumulator's symbology is zeroed so the report shows no symbol.
    if (!verify_valid) {
        make_current(q, q->primary_accum);
        q->current_accum->symbology = 0;
    }
    passes_ended(q->aperture);
    InitApplicationStdMain();
    if (verify_valid)
        run_linear_application_standard(q);
    // The value restored is the capped one, not necessarily the caller's original.
    if (area != nullptr)
        area->num_steps = steps;
    // Printed on every path, including a failed verification.
    print_linear_attempt_report(q);
    verify_in_progress = 0;
}

int VerifyOnlyLinear(Quilmark *q, int top, int bottom, int left, int right)
{
    Settings &s = *currentSystemSetup;
    const int aperture = s.ImageAperture();
    // An automatic aperture setting becomes 30 for this pass; any other value is used as set.
    q->aperture = (aperture & APERTURE_AUTOMATIC) != 0 ? 30 : aperture;
    if (bmp != nullptr)
        bmp->SetActiveImage(CAMERA_PLANE);
    ScanArea *area = q->scan_area != nullptr ? q->scan_area : this_area;
    if (area != nullptr && area->num_steps > MAX_LASER_STEPS)
        area->num_steps = MAX_LASER_STEPS;
    const int steps = area != nullptr ? area->num_steps : 0;
    InitScanLineCreator(0);
    // Calibration uses the linear flag left over from before this pass.
    if (in_calibrate_mode != 0)
        auto_adjust(the_board, linear_decoded);

    s.SetIncludeNd(1);
    reset_linear_verification(q);

    // Ladder heads scan columns.
    const bool ladder = s.LadderOrientation();
    // Ladder heads scan columns, so lines count image columns and samples count rows. A bottom of
    // 0 means through the last line.
    const int lines = ladder ? imageWidth : imageHeight;
    const int samples = ladder ? imageHeight : imageWidth;
    if (bottom == 0)
        bottom = lines - 1;
    const int d = static_cast<int>(CalcApertureDiam(static_cast<short>(q->aperture)));
    scanStart = top;
    scanStop = bottom;
    set_scan_window(left, right, std::abs(right - left) / 4, d, samples);
    codeTop = scanStart;
    codeBottom = scanStop;
    prepare_linear_image(false);

    initSymbolLeftRightPos();
    scan_count = 0;
    // ContstructScanLines sets scan_count. If it built fewer lines than the area's steps, the
    // steps are cut to scan_count - 1 until decoding ends.
    ContstructScanLines();
    if (area != nullptr && scan_count < area->num_steps)
        area->num_steps = scan_count - 1;
    if (image_linear_decode(0, scan_count, 0, false))
        linear_decoded = 1;
    if (area != nullptr)
        area->num_steps = steps;
    // linear_decoded is only set here, never cleared, so a failed decode returns its earlier
    // value.
    return linear_decoded;
}

void AnalyzeScan(int line, int, int digitiser_mode)
{
    // Out-of-range lines are ignored, and the second argument is unused. Each line is inverted
    // before it is digitised.
    if (line < 0 || line >= IMAGE_SCANS_LEN)
        return;
    invert_scan_sample(line);
    digitise_stored_line(line, digitiser_mode);
}

void set_time_now()
{
    verify_time = rtc_time();
}
