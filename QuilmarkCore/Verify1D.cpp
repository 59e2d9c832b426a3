#include "QuilmarkCore/Verify1D.h"

#include <cstdlib>
#include <initializer_list>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/EngineStartup.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/LinearCompositeFlow.h"
#include "QuilmarkCore/LinearGradingPasses.h"
#include "QuilmarkCore/LinearScanLines.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/ScanGeometry.h"
#include "QuilmarkCore/Settings.h"
#include "QuilmarkCore/VerificationEntry.h"
#include "engine/appstd/ApplicationStdRun.h"
#include "engine/aztec/AztecDriver.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/datamatrix/Threshold2D.h"
#include "engine/device/Clock.h"
#include "engine/device/ScanArea.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/CharacterFramework.h"
#include "engine/linear/DataBar.h"
#include "engine/linear/DataBarExpanded.h"
#include "engine/linear/RowTilt.h"
#include "engine/linear/ScanLineCreator.h"
#include "engine/linear/ScanMemory.h"
#include "engine/linear/SymbologyTable.h"
#include "engine/linear/TiltedScans.h"
#include "engine/linear/UpcEan.h"
#include "engine/qr/MaxiRun.h"
#include "engine/qr/QrDriver.h"
#include "engine/report/VerificationReport.h"
#include "engine/stacked/MicroPdfLineDecoder.h"
#include "engine/stacked/CompositeDecode.h"
#include "engine/stacked/DataBarFlows.h"
#include "engine/stacked/NewSymbolReset.h"
#include "engine/stacked/Pdf417Decoder.h"
#include "engine/stacked/StackedPasses.h"
#include "engine/stacked/StackedReportServices.h"
#include "engine/xmlreport/ReportStrings.h"

char linear_decoded = 0;
char rss_decoded = 0;
char cca_updf_decoded = 0;
char cca_verified = 0;
int verify_valid = 0;
int first_scan = -1;
int last_scan = -1;
NoDecodeRecord no_decode;
int componentLeftBy = -1;

namespace {

// Apertures of the three automatic attempts, tenths of a mil.
constexpr int AUTO_APERTURES[3] = {30, 60, 100};

int image_lines()
{
    return currentSystemSetup->LadderOrientation() ? imageWidth : imageHeight;
}

int image_samples()
{
    return currentSystemSetup->LadderOrientation() ? imageHeight : imageWidth;
}

}  // namespace

void ResetSymbology()
{
    if (qm.primary_accum != nullptr)
        qm.primary_accum->symbology = 0;
    if (qm.component_accum != nullptr)
        qm.component_accum->symbology = 0;
}

bool Is1DDecoded()
{
    return p_decoded || p_detected || rss_decoded || u_decoded || u_detected || linear_decoded || cca_updf_decoded;
}

void ResetSymbologyDecodedVars()
{
    p_decoded = 0;
    p_detected = 0;
    rss_decoded = 0;
    u_decoded = 0;
    u_detected = 0;
    linear_decoded = 0;
    cca_updf_decoded = 0;
    d_decoded = nullptr;
    q_decoded = nullptr;
    az_decoded = nullptr;
    maxi_decoded = nullptr;
}

void reset_linear_verification(Quilmark *q)
{
    supplementFlag = 0;
    ResetSymbology();
    decode_init_new_symbol();
    q->current_accum = q->component_accum;
    make_current(q->current_accum);
    new_symbol();
    q->current_accum = q->primary_accum;
    make_current(q->current_accum);
    new_symbol();
    initSymbolLeftRightPos();
    // A DataBar verification leaves its symbol's sample positions behind for
    // its own lines: kept, they would centre the next symbol's digitiser
    // range on where the last one stood.
    symbolLeftPos = -1;
    symbolRightPos = -1;
    // A negative symbol needs no mirroring of the store here: the sampler
    // mirrors every camera line as it reads it, and a laser head's lines
    // were mirrored once as they were analysed. Mirrored again here, they
    // would be graded in the polarity they were captured in.
    set_calibration_levels();
    new_image();
    set_component_window(-1.0, -1.0);
    verify_time = rtc_time();

    ResetSymbologyDecodedVars();
    start_good_scan = -1;
    end_good_scan = -1;
    p_chars = -1;
    tiltDegrees = 0;
    symbolCloseToLeftImageEdge = 0;
    symbolCloseToRightImageEdge = 0;
    c_detected = 0;
    cca_verified = 0;
    stand_alone_composite = 0;
    symbology_decoded = 0;
    scanSlope = 0.0;
    symbolMax = 0;
    symbolMin = 255;
    for (ANSI_Accum *acc : {q->primary_accum, q->component_accum}) {
        if (acc == nullptr)
            continue;
        acc->first_decode_scan = -1;
        acc->last_decode_scan = -1;
        acc->first_line_1 = -1;
        acc->last_line_1 = -1;
    }
}

void set_scan_window(int left, int right, int m, int d, int samples)
{
    scanLeftOrig = left;
    scanLeftInset = left - m < 0 ? d : 0;
    scanRightInset = right + m > samples ? d : 0;
    scanLeft = left - m < 0 ? d : left - m;
    scanRight = right + m > samples ? samples - d : right + m;
    codeLeft = scanLeft;
    codeRight = scanRight;
}

void print_linear_attempt_report(Quilmark *q)
{
    // The linear report of a cancelled pass would give the measures of scans
    // it never graded.
    if (verification_aborted())
        print_non_decoded_report();
    else
        print_verification_report(q);
}

void Verify1D(Quilmark *q, int top, int bottom, int left, int right, int type)
{
    Settings &s = *currentSystemSetup;
    areaIsSel = top != 0 || bottom + 1 != imageHeight || left != 0 || right + 1 != imageWidth ? 1 : 0;
    const bool automatic = automatic_aperture();
    const int attempt = type >= ATTEMPT_AGAIN ? type - ATTEMPT_AGAIN : type;
    q->aperture = automatic ? AUTO_APERTURES[attempt >= 0 && attempt <= 2 ? attempt : 0] : s.ImageAperture();
    if (type == 0)
        componentLeftBy = -1;

    codeTop = top;
    codeBottom = bottom;
    codeLeft = left;
    codeRight = right;
    if (bmp != nullptr)
        bmp->SetActiveImage(CAMERA_PLANE);
    s.SetIncludeNd(1);
    // The grading passes take the area's number of scans (NumScans), at most
    // 100; the area's own count is restored at the end.
    ScanArea *area = scan_area();
    const int areaSteps = area != nullptr ? area->num_steps : 0;
    if (area != nullptr && area->num_steps > MAX_GRADING_STEPS)
        area->num_steps = MAX_GRADING_STEPS;

    reset_linear_verification(q);
    if (bottom == 0)
        bottom = image_lines() - 1;

    const int lines = image_lines();
    const int samples = image_samples();
    const int d = static_cast<int>(CalcApertureDiam(static_cast<short>(q->aperture)));
    scanStart = top;
    scanStop = bottom;
    if (d >= scanStart)
        scanStart = d + 1;
    if (scanStop >= lines - d)
        scanStop = lines - d - 1;
    set_scan_window(left, right, std::abs(right - left) / 5, d, samples);
    codeTop = scanStart;
    codeBottom = scanStop;

    prepare_image(true);

    scanLineType = 0;
    scanLineInterception = 0.0;
    scan_count = 0;
    ContstructScanLines();
    if (area != nullptr && scanStop - scanStart < area->num_steps)
        area->num_steps = scanStop - scanStart - 1;
    if (the_image != nullptr)
        the_image->resampled = 0;

    if (s.RssEnabled() != 0) {
        stand_alone_composite = 1;
        rss_decoded = image_rss_decode() ? 1 : 0;
        if (rss_decoded && automatic) {
            SetLinearAutoAperture(symbology_decoded, 0, 0);
            rss_decoded = image_rss_decode() ? 1 : 0;
        }
        if (rss_decoded) {
            set_scan_aperture(aperture_diameter);
            image_rss_verify(1);
            q->current_accum->symbology = symbology_decoded;
            if (image_rss_tilt_calculation()) {
                new_image();
                new_symbol();
                store_tilted_scans(0);
                if (image_rss_decode())
                    image_rss_verify(4);
            } else if (do_cca || s.UpdfEnter() != 0) {
                // No tilt measured (the DataBar read only right to left):
                // the first store kept no reflectance peaks, which the
                // component's grading measures, so its lines are stored
                // again level.
                new_image();
                store_tilted_scans(0);
            }
            // A decoded DataBar is the linear part of any component found
            // next, also when no tilt could be measured to re-store its lines
            // along: left set, the flag would report the DataBar as a failed
            // stand-alone composite with neither its data nor its grades. The
            // component goes to its own accumulator: read into the DataBar's,
            // it would be overwritten by the DataBar's average.
            stand_alone_composite = 0;
            q->current_accum = q->component_accum;
            make_current(q->current_accum);
        }
        // The range the DataBar flow gave the digitiser over an Expanded
        // symbol's rows is not the other symbols'.
        end_rows_window();
    }
    // A component of a composite read without its linear part: the linear
    // road may still read the composite whole, and only when nothing else
    // is read is the component reported on its own.
    bool componentAlone = false;
    bool sideSearched = false;
    if (do_cca || s.UpdfEnter() != 0) {
        uPDFareaTop = -1;
        uPDFareaBottom = -1;
        // A DataBar whose linkage flag is clear has no component; one that
        // has is searched for over the DataBar's columns.
        const bool seek = !rss_decoded || supplementFlag != 0;
        const int side = rss_decoded ? start_databar_component_search(seek) : 0;
        // A component no level line reads may lean too far for them (see
        // the stand-alone search below): on lines still level the
        // composite's side gives the tilt to store them along.
        bool found = seek && (rss_decoded ? read_databar_component(side) : image_cca_dec(0));
        bool alongSide = false;
        if (seek && !found && camera_mode() && rss_decoded) {
            found = find_databar_component(side);
        } else if (seek && !found && camera_mode() && scanSlope == 0.0) {
            alongSide = restore_along_symbol_side();
            found = alongSide && image_cca_dec(0);
            // Searched over every line, as the stand-alone search does.
            sideSearched = alongSide && !found && stand_alone_composite != 0;
        }
        if (rss_decoded)
            alongSide = scanSlope != 0.0;
        if (found) {
            cca_updf_decoded = 1;
            image_cca_verify(1, 1, 0);
            if (camera_mode() && !rss_decoded && !alongSide && restore_along_updf_tilt(true))
                image_cca_dec(0);
            bool whole = image_cca_dec(1);
            // Level lines that cross a leaning component's rows may read it
            // whole over all of them, yet not inside the area its grading
            // kept: the ends of all the level lines, recorded again, trace
            // the composite's side, and the component is read along it (a
            // DataBar's along the side its bars trace).
            if (!whole && !alongSide && camera_mode() && scanSlope == 0.0) {
                uPDFareaTop = -1;
                uPDFareaBottom = -1;
                alongSide = rss_decoded && store_along_databar_side(side);
                if (!alongSide) {
                    image_cca_dec(0);
                    alongSide = restore_along_composite_side();
                }
                if (alongSide && image_cca_dec(0)) {
                    image_cca_verify(1, 1, 0);
                    whole = image_cca_dec(1);
                }
            }
            if (whole) {
                q->current_accum->symbology = component_symbology();
                trim_composite_region(stand_alone_composite ? 8 : 0);
                if (!rss_decoded)
                    verify_component_and_linear_part(q);
                else
                    c_detected = databar_joins_component(q) ? 1 : 0;
                // A component without its linear part beside it is left
                // unread: reported on its own it would hide a linear part
                // that the linear road below still reads, with its
                // component beside it. So is a symbol read along a
                // composite's side whose linear part the same lines missed,
                // and anything in a DataBar's composite region that is not
                // its component.
                const bool leftUnread =
                    !c_detected && (rss_decoded || alongSide || component_symbology() == SYMBOLOGY_CCA);
                componentAlone = !rss_decoded && !c_detected && component_symbology() == SYMBOLOGY_CCA;
                // The linear part's search graded its own lines into the
                // accumulator: the component's module, which sets the
                // aperture, is measured on its lines again.
                if (!rss_decoded && !linear_decoded && automatic && !leftUnread) {
                    if (image_cca_dec(1))
                        image_cca_verify(0, 1, 0);
                    SetLinearAutoAperture(component_symbology(), 0, 0);
                }
                // The search's lines keep no element peaks. Through the
                // automatic aperture they were stored again with them,
                // through the component's own aperture above or through its
                // linear part's by that part's grading; through a fixed one
                // they are stored again here. A DataBar's lines were stored
                // along its tilt with their peaks.
                if (!rss_decoded && !automatic && !leftUnread)
                    restore_lines_to_grade();
                // The aperture's new symbol starts without the code; a
                // last decode that fails leaves no component to report.
                if (leftUnread) {
                    cca_updf_decoded = 0;
                    stand_alone_composite = 0;
                } else if (image_cca_dec(1)) {
                    q->current_accum->symbology = component_symbology();
                    image_cca_verify(0, 4, 1);
                } else if (linear_decoded) {
                    // The linear part read beside a component lost on its
                    // last decode would be reported without it: both are
                    // left to the linear road, which reads the composite
                    // afresh (an EAN/UPC whose component's rows it finds but
                    // cannot read is a failed composite there).
                    c_detected = 0;
                    linear_decoded = 0;
                    cca_updf_decoded = 0;
                    stand_alone_composite = 0;
                } else {
                    cca_updf_decoded = 0;
                }
            } else {
                // A component found by the search but not read whole is no
                // decode: the stand-alone search below may still read it.
                cca_updf_decoded = 0;
                if (!rss_decoded && !linear_decoded)
                    stand_alone_composite = 0;
            }
        }
        set_component_window(-1.0, -1.0);
        q->current_accum = q->primary_accum;
        make_current(q->current_accum);
        if (rss_decoded)
            finalize_linear();
    } else {
        q->current_accum = q->primary_accum;
        make_current(q->current_accum);
        stand_alone_composite = 0;
        // A DataBar symbol without the composite search is averaged here:
        // without it the verification would report a decode without data.
        if (rss_decoded)
            finalize_linear();
    }
    // A DataBar decode whose verification kept no data is no decode.
    if (rss_decoded && !holds_decode(q->primary_accum))
        rss_decoded = 0;

    if (s.UpdfEnter() != 0 && !rss_decoded && !cca_updf_decoded && !linear_decoded)
        componentAlone = read_stand_alone_component(q, automatic, false, sideSearched) || componentAlone;
    if (cca_updf_decoded)
        grade_component_codewords();

    if (s.PdfEnter() != 0 && !rss_decoded && !cca_updf_decoded && !linear_decoded) {
        restore_straight_lines_if_tilted();
        const bool camera = s.Camera() != 0;
        if (camera)
            image_pdf_prepare_tilt_calculation();
        image_pdf_decode();
        // Lines that cross the rows of a tilted symbol misread its row
        // indicators: the patterns alone give the tilt.
        if (camera && (p_detected || PDFPatternsSeen())) {
            if (image_pdf_tilt_calculation()) {
                restore_lines(0, 0);
                image_pdf_decode();
            }
        } else if (camera) {
            // Nothing to measure: the scan line stays as it was.
            compute_process = 0;
        }
        grade_pdf417(q);
        if (p_detected && GetIsCCC()) {
            // A CC-C component: its linear part lies below the PDF417 and
            // is the composite's primary symbol, the component going to the
            // component's accumulator as a CC-A or CC-B does. Without its
            // linear part the component stays a stand-alone composite in
            // the primary accumulator.
            new_symbol();
            if (read_ccc_linear_part() || read_ccc_over_each_linear_part(q)) {
                c_detected = 1;
                linear_decoded = 1;
                stand_alone_composite = 0;
                q->current_accum = q->component_accum;
                make_current(q->current_accum);
            }
            // The linear part's grading stored the lines again through its
            // own aperture when that is automatic; through the fixed one
            // they keep no peaks until they are stored again.
            if (automatic)
                new_symbol();
            else
                restore_lines_to_grade();
            image_pdf_decode();
            grade_pdf417(q);
        } else if (p_detected) {
            // The lines searched were digitised without their element
            // peaks, and reflectances measured on them are all 0: the
            // symbol is graded on its lines stored again with their peaks,
            // through its own aperture when that is automatic.
            if (automatic)
                SetLinearAutoAperture(SYMBOLOGY_PDF417, 0, 0);
            else
                restore_lines_to_grade();
            image_pdf_decode();
            grade_pdf417(q);
        }
        // A PDF417 of its own is no composite: the DataBar and composite
        // searches set the stand-alone flag before they looked, and left set
        // it would report the PDF417 as a failed composite, without its data.
        if (p_detected && !GetIsCCC())
            stand_alone_composite = 0;
        if (p_detected)
            copy_pdf417_results();
        q->current_accum = q->primary_accum;
        make_current(q->current_accum);
    }

    bool leftToNext = false;
    if (!rss_decoded && !cca_updf_decoded && !p_decoded && !p_detected && !linear_decoded) {
        // Nothing composite was found: the DataBar and MicroPDF417 searches
        // set the stand-alone flag before they looked, and a symbol of the
        // linear road left under it would be reported as a failed composite.
        stand_alone_composite = 0;
        restore_straight_lines_if_tilted();
        if (image_linear_decode(0, scan_count, 0, false)) {
            linear_decoded = 1;
            if (do_cca || s.UpdfEnter() != 0)
                read_component_beside_linear_part(q);
            // An EAN/UPC whose component stands unread beside it
            // (ean_upc_component) is left to the next automatic attempts,
            // whose apertures may read the composite whole; where none does,
            // the first attempt that left it is made again to report it as a
            // failed composite. A later attempt's larger aperture can smear
            // the separator's bars of a module into the paper: its plain read
            // of the EAN/UPC is left too.
            const bool unread = ean_upc_component_unread != 0;
            const bool seen = componentLeftBy >= 0 && !c_detected && q->primary_accum != nullptr &&
                              is_ean_upc(q->primary_accum->symbology);
            if (automatic && (unread ? type == 0 || type == 1 : seen && (type == 1 || type == 2))) {
                if (componentLeftBy < 0)
                    componentLeftBy = type;
                ean_upc_component_unread = 0;
                linear_decoded = 0;
                leftToNext = true;
            }
        }
    }
    // A component whose linear part was read and left, as a failed
    // composite, to the next attempts is not alone.
    if (componentAlone && !leftToNext && !rss_decoded && !cca_updf_decoded && !p_decoded && !p_detected &&
        !linear_decoded) {
        read_stand_alone_component(q, automatic, true);
        if (cca_updf_decoded)
            grade_component_codewords();
    }

    // A search the cancel stopped can leave a read the rest of the pass
    // would have dropped (a DataBar read before its tilt is measured on it):
    // only a pass that ends before the cancel has finished its reads.
    if (cancel_requested())
        ResetSymbologyDecodedVars();
    Make1DBlackWhiteImage(q->aperture);
    verify_valid = Is1DDecoded() ? 1 : 0;
    if (!verify_valid) {
        q->current_accum = q->primary_accum;
        make_current(q->current_accum);
        if (q->current_accum != nullptr)
            q->current_accum->symbology = 0;
    }
    passes_ended(q->aperture);
    // The first two automatic attempts stay silent when nothing decodes,
    // for the next to try, and so does the third when one of them is to be
    // made again; a cancelled one is the last, and reports.
    const bool anotherFollows = type == 0 || type == 1 || (type == 2 && componentLeftBy >= 0);
    if (automatic && !verify_valid && anotherFollows && !verification_aborted()) {
        if (area != nullptr)
            area->num_steps = areaSteps;
        return;
    }
    InitApplicationStdMain();
    if (verify_valid) {
        run_linear_application_standard(q);
        print_verification_report(q);
    } else if (decodeMode == 1) {
        print_linear_attempt_report(q);
    }
    verify_in_progress = 0;
    if (area != nullptr)
        area->num_steps = areaSteps;
}
