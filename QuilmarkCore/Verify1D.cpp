#include "QuilmarkCore/Verify1D.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/EngineStartup.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/ImagePlanes.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/ScanGeometry.h"
#include "QuilmarkCore/SearchElection.h"
#include "QuilmarkCore/Settings.h"
#include "QuilmarkCore/VerificationEntry.h"
#include "engine/appstd/ApplicationStdRun.h"
#include "engine/aztec/AztecDriver.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/datamatrix/TdmFinder.h"
#include "engine/datamatrix/Threshold2D.h"
#include "engine/device/CalSymbolMeasures.h"
#include "engine/device/CameraCalibration.h"
#include "engine/device/Clock.h"
#include "engine/device/CharacterDisplay.h"
#include "engine/device/ScanArea.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/CharacterFramework.h"
#include "engine/linear/Code128.h"
#include "engine/linear/DataBar.h"
#include "engine/linear/DataBarExpanded.h"
#include "engine/linear/CurrentScan.h"
#include "engine/linear/Digitiser.h"
#include "engine/linear/Fnc1Marks.h"
#include "engine/linear/LinearReportServices.h"
#include "engine/linear/Pharmacode.h"
#include "engine/linear/Reflectance.h"
#include "engine/linear/RowTilt.h"
#include "engine/linear/ScanGrading.h"
#include "engine/linear/ScanLineCreator.h"
#include "engine/linear/ScanMemory.h"
#include "engine/linear/StoredScanDigitiser.h"
#include "engine/linear/SymbologyTable.h"
#include "engine/linear/TiltedScans.h"
#include "engine/linear/TraditionalMeasures.h"
#include "engine/linear/UpcEan.h"
#include "engine/qr/MaxiRun.h"
#include "engine/qr/QrDriver.h"
#include "engine/report/ReportText.h"
#include "engine/report/VerificationReport.h"
#include "engine/stacked/MicroPdfLineDecoder.h"
#include "engine/stacked/CodewordGrading.h"
#include "engine/stacked/CompositeDecode.h"
#include "engine/stacked/CompositePairing.h"
#include "engine/stacked/DataBarFlows.h"
#include "engine/stacked/MultiScanStore.h"
#include "engine/stacked/NewSymbolReset.h"
#include "engine/stacked/Pdf417Decoder.h"
#include "engine/stacked/StackedPasses.h"
#include "engine/stacked/StackedReportServices.h"
#include "engine/stacked/SymbolVersions.h"
#include "engine/xmlreport/ReportStrings.h"

char linear_decoded = 0;
char rss_decoded = 0;
char cca_updf_decoded = 0;
char cca_verified = 0;
int verify_valid = 0;
int first_scan = -1;
int last_scan = -1;
NoDecodeRecord no_decode;

namespace {

// Most steps the grading passes take.
constexpr int MAX_GRADING_STEPS = 100;
// Apertures of the three automatic attempts, tenths of a mil.
constexpr int AUTO_APERTURES[3] = {30, 60, 100};

// Aperture diameter in pixels of the attempt, the camera reduction and the
// blur correction of the image preparation.
double aperture_diameter = 0.0;
float aperture_reduction = 0.0f;

// The accumulator being filled, for the grader and the traditional measures.
void make_current(ANSI_Accum *accum)
{
    set_this_ANSI(accum);
    set_this_traditional(accum);
}

bool automatic_aperture()
{
    return (currentSystemSetup->ImageAperture() & APERTURE_AUTOMATIC) != 0;
}

bool camera_mode()
{
    return currentSystemSetup->Camera() != 0;
}

// Steps of the selected scan area.
ScanArea *scan_area()
{
    return qm.scan_area != nullptr ? qm.scan_area : this_area;
}

int image_lines()
{
    return (currentSystemSetup->Camera() & 4) != 0 ? imageWidth : imageHeight;
}

int image_samples()
{
    return (currentSystemSetup->Camera() & 4) != 0 ? imageHeight : imageWidth;
}

void set_calibration_levels()
{
    set_ansi_calibration(currentSystemSetup->V0(), currentSystemSetup->V1());
}

// The scan line along the tilt the store holds (scanSlope): a level
// sampling since the tilt was measured left the scan line level.
void resume_stored_tilt()
{
    scanline.slope = static_cast<float>(scanSlope);
    scanline.type = (currentSystemSetup->Camera() & 4) != 0 ? YFROMX : XFROMY;
}

// Samples one line of the region and digitises it: along the tilt when the
// store holds its lines tilted, so that a line graded is the line stored
// under its number (a composite's linear part verified along its tilt).
void sample_line(int line, int digitiserMode, int samplesPerPixel, int symbolBounds)
{
    const uint8_t readThroughImage = samplesPerPixel == 1 ? 1 : 0;
    if (scanSlope != 0.0) {
        resume_stored_tilt();
        get_cam_samples(line, scanStart, scanStop, scanLeft, scanLeftOrig, scanRight, readThroughImage,
                        samplesPerPixel);
    } else {
        get_camera_samples(line, scanLeft, scanRight, readThroughImage, samplesPerPixel);
    }
    data_len = static_cast<uint16_t>(prepare_camera_scan(digitiserMode, scanLeft, scanRight, symbolBounds));
}

// Sampler radius and weights for the aperture without the blur correction.
void set_scan_aperture(double diameter)
{
    InitScanLineCreator(0);
    SetScanAperture(static_cast<float>((diameter - aperture_reduction) * 0.5), 0.0f);
    FillWeightsArray();
}

// Blur, finder objects and black/white plane for the engine record's aperture.
void prepare_image(bool blurCorrection)
{
    aperture_diameter = CalcApertureDiam(static_cast<short>(qm.aperture));
    aperture_reduction = GetApertureReductionAmount();
    const uint16_t milFactor = currentSystemSetup->MilFactor();
    const double c = blurCorrection && milFactor != 0 ? 0.5 / (milFactor / 520.0) : 0.0;
    const float d = static_cast<float>(aperture_diameter - aperture_reduction - c);
    if (currentSystemSetup->DoBlur() != 0 && bmp != nullptr) {
        bmp->BlurImage(d);
        InitParams(codeTop, codeBottom, codeLeft, codeRight);
    }
    if (bmp != nullptr)
        bmp->SetActiveImage(currentSystemSetup->DoBlur() != 0 ? BLURRED_PLANE : CAMERA_PLANE);
    InitScanLineCreator(0);
    SetScanAperture(d * 0.5f, 0.0f);
    FillWeightsArray();
    ConstructBlackWhiteImage(d);
}

// Stores the lines of the region again, straight or along the measured tilt.
// A straight line keeps the symbol extremes the grading left with it: sampled
// again through another aperture, the next grading pass digitises it between
// the same levels as a line the first pass left in place.
void restore_lines(int digitiserMode, int symbolBounds)
{
    new_image();
    scan_count = 0;
    if (scanSlope != 0.0) {
        resume_stored_tilt();
        store_tilted_scans(digitiserMode);
        return;
    }
    for (int line = scanStart; line < scanStop; ++line) {
        sample_line(line, digitiserMode, 1, symbolBounds);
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
    if (the_image != nullptr)
        the_image->resampled = 0;
}

void restore_straight_lines_if_tilted()
{
    if (the_image != nullptr && the_image->resampled != 0) {
        scanSlope = 0.0;
        restore_lines(0, 0);
    }
}

// Narrowest element between the margins of the symbol just decoded.
uint32_t narrowest_symbol_element()
{
    if (qmglobal_left == nullptr || qmglobal_right == nullptr || qmglobal_left < load_buf)
        return 0;
    const uint32_t *end = std::min<const uint32_t *>(qmglobal_right, load_buf + data_len);
    uint32_t narrowest = 0;
    for (const uint32_t *p = qmglobal_left + 1; p < end; ++p) {
        if (narrowest == 0 || *p < narrowest)
            narrowest = *p;
    }
    return narrowest;
}

// Cumulative position of an element of the current scan in pixels from the
// line's first sample.
int element_pixel(int element)
{
    if (element < 0 || element >= data_len)
        return 0;
    return static_cast<int>(run_count[element] / 16) - SCAN_GUARD_SAMPLES;
}

int clamp_to(int value, int low, int high)
{
    return value < low ? low : (value > high ? high : value);
}

// The height in sixteenths of a pixel that the lines reading the symbol
// just decoded must span: one and a half narrow elements, where a module row
// of a matrix symbol spans one; for a Pharmacode the height of its bars
// (glyph strokes that a line crosses as three or four bars stand about two
// spaces).
uint32_t least_band_height()
{
    const uint32_t rows = 3 * narrowest_symbol_element() / 2;
    return symbology_decoded == SYMBOLOGY_PHARMA ? std::max(rows, pharma_least_bar_height()) : rows;
}

// Pixels along the current scan from the line's first sample to the
// trailing edge of an element.
double edge_position(int element)
{
    if (element < 0 || element >= data_len)
        return 0.0;
    return run_count[element] / 16.0 - SCAN_GUARD_SAMPLES;
}

// The decode of a search line for the candidate table.
SearchRead search_read(int line, int stored)
{
    SearchRead r;
    r.text = reinterpret_cast<const char *>(decode_data);
    r.line = line;
    r.stored_line = stored;
    const bool margins = qmglobal_left != nullptr && qmglobal_right != nullptr;
    r.first_element = margins ? static_cast<int>(qmglobal_left - load_buf) + 1 : 2;
    r.last_element = margins ? static_cast<int>(qmglobal_right - load_buf) - 1 : 0;
    r.start_pixel = margins ? element_pixel(r.first_element - 1) : 0;
    r.first_bar = margins ? edge_position(r.first_element - 1) : 0.0;
    r.last_bar = margins ? edge_position(r.last_element) : 0.0;
    r.band_height = least_band_height();
    r.symbology = symbology_decoded;
    r.reversed = direct == 1;
    return r;
}

// The component the composite search read, placed by its layout, that the
// linear part found beside it must join.
ComponentInFrame componentFound;
// While a composite's linear part is searched for, whether a symbol read
// stands where it can be that composite's linear part.
bool (*linearPartOfComposite)(const SearchCandidate &) = nullptr;

// A linear symbol read in the search pass joins the component found when it
// stands where the composite type puts its linear part, the way up the
// component stands. The lines of a laser head are passes over one line:
// they place nothing.
bool joins_component_found(const SearchCandidate &c)
{
    return c.reversed == componentFound.upsideDown &&
           component_joins(placement_against(componentFound, c.symbology, false, false, c.bars, SEARCH_STEP - 1));
}

// A CC-C's linear part stands within a few of the PDF417's rows below it
// (above it upside down), under its columns.
bool joins_ccc(const SearchCandidate &c)
{
    const double middle = scanLeft + 0.5 * (c.bars.first_line_first_bar + c.bars.first_line_last_bar);
    if (pdf_left_column < 0 || middle < pdf_left_column || middle > pdf_right_column)
        return false;
    const int top = std::min(pdf_first_scan, pdf_last_scan);
    const int bottom = std::max(pdf_first_scan, pdf_last_scan);
    const int reach = 3 * std::abs(pdf_height) + 2 * SEARCH_STEP;
    const bool below = c.bars.first_line >= bottom - SEARCH_STEP && c.bars.first_line <= bottom + reach;
    const bool above = c.bars.last_line <= top + SEARCH_STEP && c.bars.last_line >= top - reach;
    return below || above;
}

// The search pass: every fourth line, the candidate texts, and the grading
// range and symbol box of the winner. False when no symbol was elected.
bool search_pass(int &first, int &last, bool compositeMode)
{
    ANSI_Accum *a = this_accum;
    a->symbol_left = -1;
    a->symbol_right = -1;
    only_decode_this_symbology = -1;
    new_symbol();
    decode_init_new_symbol();
    init_decode_new_symbol();
    reset_search_candidates();
    if (!camera_mode()) {
        scanStart = 0;
        scanStop = last;
    }
    const int componentFirst = scanStart + ::first;
    const int componentLast = scanStart + ::last;
    for (int line = scanStart; line < scanStop; line += SEARCH_STEP) {
        if (compositeMode && line >= componentFirst && line <= componentLast)
            continue;
        const int stored = line - scanStart;
        // The stored line was sampled and digitised the same way.
        curscan = stored;
        setup_scan_from_stored(stored);
        make_current(a);
        if (do_scan())
            add_search_read(search_read(line, stored), camera_mode());
    }
    const SearchCandidate *w = search_winner(camera_mode(), linearPartOfComposite);
    if (w == nullptr) {
        if (compositeMode) {
            first += scanStart;
            last += scanStart;
        }
        return false;
    }
    const int f = w->first_line;
    const int l = w->last_line;
    setup_scan_from_stored(f - scanStart);
    a->symbol_left = codeLeft + element_pixel(w->first_element);
    setup_scan_from_stored(l - scanStart);
    a->symbol_right = codeLeft + element_pixel(w->last_element);
    a->first_line_1 = f;
    a->last_line_1 = l;
    int m = (l - f) / 10;
    if (areaIsSel && f == scanStart && scanStop - l >= 1 && scanStop - l <= 4)
        m = 0;
    first = f + m;
    last = l - m;
    if (!compositeMode)
        scanStart = f + m;
    if (camera_mode()) {
        if (!compositeMode) {
            first -= scanStart;
            last -= scanStart;
        }
        const int d = static_cast<int>(aperture_diameter);
        const int wide = (a->symbol_right - a->symbol_left) / 4;
        a->symbol_top = clamp_to(f - m, d, imageHeight - d);
        a->symbol_bottom = clamp_to(l + m, d, imageHeight - d);
        a->symbol_left = clamp_to(a->symbol_left - wide, d, imageWidth - d);
        a->symbol_right = clamp_to(a->symbol_right + wide, d, imageWidth - d);
    }
    return true;
}

// The accumulator closed a decoded symbol: an elected symbology and the data
// of at least one decoded scan.
bool holds_decode(const ANSI_Accum *a)
{
    return a->symbology != 0 && a->good_decode_count > 0 && a->average_profile.decoded_data[0] != '\0';
}

// UPC/EAN characters carry no check of their own beyond their parity, so a
// blurred or smeared symbol can read as other valid digits on a single scan:
// its data counts only when a second grading scan reads the same.
// (A verification set to grade one scan has no second scan to ask.)
bool confirmed_if_upc_ean(const ANSI_Accum *a, int gradedScans)
{
    const bool upcEan = a->symbology == SYMBOLOGY_UPCA || a->symbology == SYMBOLOGY_UPCE ||
                        a->symbology == SYMBOLOGY_EAN8 || a->symbology == SYMBOLOGY_EAN13;
    return !upcEan || gradedScans < 2 || a->good_decode_count >= 2;
}

// One decoded grading scan into the current profile.
void keep_decode(ANSI_Profile *p)
{
    char *text = reinterpret_cast<char *>(decode_data);
    if (symbology_decoded == SYMBOLOGY_CBAR)
        check_cbar_data(text);
    if (symbology_decoded == SYMBOLOGY_MSI && (currentSystemSetup->MsiEnable() & 4) != 0 && num_chars > 0)
        decode_data[--num_chars] = '\0';
    std::snprintf(p->decoded_data, sizeof p->decoded_data, "%s", text);
    p->char_count = num_chars;
    if (symbology_decoded == SYMBOLOGY_C128)
        c128_keep_decode(p);
}

// One grading pass over n evenly spaced lines from first to last; without
// decoding, every scan is graded as not decoded.
int grading_pass(int pass, int first, int last, int linearPartOnly, bool compositeMode, bool decoding,
                 int *gradedScans = nullptr)
{
    ANSI_Accum *a = this_accum;
    if (pass == 1) {
        only_decode_this_symbology = symbology_decoded;
        if (automatic_aperture() || (currentSystemSetup->SpotSize() & 0x80) != 0)
            SetLinearAutoAperture(symbology_decoded, camera_mode() ? 0 : 1, 0);
    } else {
        only_decode_this_symbology = 0;
    }
    new_symbol();
    decode_init_new_symbol();
    init_decode_new_symbol();
    initSymbolLeftRightPos();
    int steps = scan_area() != nullptr ? num_steps() : 1;
    if (steps > MAX_GRADING_STEPS)
        steps = MAX_GRADING_STEPS;
    const int n = steps < scan_count ? steps : scan_count;
    if (gradedScans != nullptr)
        *gradedScans = n;
    if (camera_mode())
        set_scan_aperture(aperture_diameter);
    int result = 0;
    int e = first < 0 ? 0 : first;
    for (int i = 0; i < n; ++i) {
        if (i == 0) {
            first_scan = e;
            if (a->first_decode_scan == -1)
                a->first_decode_scan = e;
        }
        if (i == n - 1) {
            last_scan = e;
            a->last_decode_scan = e;
        }
        const int line = camera_mode() ? e + scanStart : e;
        curscan = e;
        if (camera_mode()) {
            if (pass == 0) {
                sample_line(line, 1, 1, 0);
            } else {
                recalSymbolMinMax(e);
                sample_line(line, 1, 4, 1);
            }
            if (!compositeMode && !cca_updf_decoded && the_image != nullptr && e < the_image->line_count) {
                new_store_scan_to_image(e);
                storeSymbolMinMax(e);
            }
        } else {
            setup_scan_from_stored(e);
        }
        make_current(a);
        int decoded = decoding ? do_scan() : 0;
        if (decoded && linearPartOnly && !(symbology_decoded >= 1 && symbology_decoded <= 4) &&
            symbology_decoded != SYMBOLOGY_C128)
            decoded = 0;
        if (decoded)
            result = 1;
        if (data_len <= 3 || (symbolMax == 0 && symbolMin == 255)) {
            symbolMax = mid_max;
            symbolMin = mid_min;
        }
        ANSI_Profile *p = this_profile;
        int graded = 0;
        if (decoded) {
            keep_decode(p);
            set_calibration_levels();
            a->symbology = symbology_decoded;
            const int firstElement = qmglobal_left != nullptr ? static_cast<int>(qmglobal_left - load_buf) : 0;
            graded = analog(firstElement, bound_len + 2, 1);
        } else if (currentSystemSetup->IncludeNd() != 0 && data_len > 2) {
            const int count = (data_len & 1) != 0 ? data_len - 2 : data_len - 3;
            graded = analog(2, count, 0);
        }
        p->stacked_info[0] = qmglobal_left != nullptr ? static_cast<int>(qmglobal_left - load_buf) : 0;
        p->stacked_info[1] = data_len;
        if (graded && in_calibrate_mode) {
            CalMaxMin[0] += scan_max_voltage;
            CalMaxMin[1] += scan_min_voltage;
            ++CalMaxMin[2];
        }
        if (static_cast<int>(sample_len) > no_decode.sample_count) {
            no_decode.sample_count = static_cast<int32_t>(sample_len);
            no_decode.symbology = symbology_decoded;
            no_decode.line = line;
            no_decode.scan_index = i;
        }
        add_ansi_results();
        if (n > 1) {
            const int next = first + (i + 1) * (last - first - 1) / (n - 1);
            e = next < last - 1 ? next : last - 1;
            if (e < 0)
                e = 0;
        }
        if (currentSystemSetup->QuiMaster() != 0)
            break;
    }
    finalize_linear();
    return result;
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

void ContstructScanLines()
{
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

void finalize_linear()
{
    symbology_election();
    ANSI_Accum *a = this_accum;
    if (a == nullptr)
        return;
    a->symbology = symbology_decoded;
    // The per-digit decodabilities mean something to the report only when a
    // single scan of a UPC-A or EAN-13 gave them.
    const ScanArea *area = scan_area();
    const bool singleScan = area != nullptr && area->num_steps == 1;
    show_upc_dec(singleScan && (symbology_decoded == SYMBOLOGY_UPCA || symbology_decoded == SYMBOLOGY_EAN13) ? -2 : -3);
    int result = calc_ansi_average(1, &qm.average_1, &qm.average_2, currentSystemSetup->IncludeNd());
    const SymbologyCode code = symbology_decoded;
    if (code > 0 && code < SYMBOLOGY_SLOTS && symbologies[code].on_average != nullptr)
        result = symbologies[code].on_average(result);
    (void)result;
}

namespace {

// ISO/IEC 15416's measuring aperture for an X dimension in tenths of a mil.
int iso_aperture(int x)
{
    const int microns = static_cast<int>(ConvertToMetric(x) / 100);
    return microns < 180 ? 30 : microns < 330 ? 50 : microns < 635 ? 100 : 200;
}

}  // namespace

void SetLinearAutoAperture(int symbology, int laser, int digitiser_mode)
{
    if (symbology < 1 || symbology > 22)
        return;
    select_trad_profile(this_accum);
    const ANSI_Profile *p = trad_profile != nullptr ? trad_profile : (this_accum != nullptr ? &this_accum->spare_profile : nullptr);
    const bool upcEan = symbology >= 1 && symbology <= 4;
    // X in tenths of a mil: the decoder's mean narrow element, or for UPC/EAN
    // the 13-mil module at the symbol's magnification.
    int x = 0;
    int magnification = 0;
    if (upcEan) {
        setup_element_info(&qm);
        magnification = mag_string(1);
        x = (130 * magnification + 50) / 100;
    } else if (p != nullptr && p->nominal_count > 0) {
        x = count_to_mil((p->nominal_sum + p->nominal_count / 2) / p->nominal_count);
    }
    if (x <= 0)
        return;
    const Settings &s = *currentSystemSetup;
    const bool gs1128 = symbology == SYMBOLOGY_C128 && c128_f1_ean128_format();
    const int iso = iso_aperture(x);
    int aperture = iso;
    if (s.CheckHIBC() == 0 || gs1128) {
        if (upcEan) {
            aperture = magnification >= 150 ? 100 : 60;
        } else if (symbology == SYMBOLOGY_C128) {
            if (gs1128)
                aperture = x > 194 ? 100 : 60;
        } else if (symbology == SYMBOLOGY_I25) {
            if (s.CheckUCC() == 2 || s.CheckUCC() == 3)
                aperture = x < 190 ? 60 : (x >= 250 ? 200 : 100);
        } else if (symbology >= 12) {
            aperture = 60;
        }
    } else {
        aperture = 60;
    }
    // The application apertures (GS1, UPC/EAN, HIBC) are set for the X
    // dimensions those applications allow. On a smaller X they fill the
    // narrow elements (6 mil is 1.8 X at 3.3 mil, and nothing decodes through
    // it): wider than 0.8 X, which ISO/IEC 15416's own table never exceeds
    // from 0.18 mm up, the symbol is measured through ISO's aperture for its X.
    if (10 * aperture > 8 * x)
        aperture = iso;
    qm.aperture = aperture;
    if (laser) {
        int spot = aperture / 10;
        if (spot < s.LaserSpotWidth())
            spot = s.LaserSpotWidth();
        if (s.LaserSpotWidth() == 3)
            spot = spot == 20 ? 10 : (spot == 5 ? 6 : spot);
        currentSystemSetup->SetSpotSize(static_cast<uint8_t>(spot | 0x80));
        new_symbol();
        new_image();
        // The grading pass that follows reads the store. The lines were
        // mirrored, when the symbol is negative, on their first analysis.
        for (int line = 0; line < scan_count && line < IMAGE_SCANS_LEN; ++line)
            digitise_stored_line(line, digitiser_mode);
        return;
    }
    new_symbol();
    prepare_image(false);
    set_scan_aperture(aperture_diameter);
    restore_lines(1, digitiser_mode);
}

void digitise_stored_line(int line, int digitiser_mode)
{
    curscan = line;
    get_image_samples(line);
    data_len = static_cast<uint16_t>(prepare_scan(digitiser_mode));
    store_scan_to_image();
}

int image_linear_decode(int first, int last, int linear_part_only, bool composite_mode)
{
    std::memset(&no_decode, 0, sizeof no_decode);
    ANSI_Accum *a = this_accum;
    if (a == nullptr)
        return 0;
    a->first_decode_scan = -1;
    a->last_decode_scan = -1;
    const uint8_t autoDetect = currentSystemSetup->LinearAutoDetect();
    const bool calibrating = camera_mode() && in_calibrate_mode;
    if (calibrating) {
        currentSystemSetup->SetLinearAutoDetect(1);
        CalMaxMin[0] = 0;
        CalMaxMin[1] = 0;
        CalMaxMin[2] = 0;
    }
    const bool skipSearch = (cca_updf_decoded || p_detected || (currentSystemSetup->LinearAutoDetect() == 0 && areaIsSel));
    // A camera frame's grading passes grade the symbol the search elected:
    // without one they decode nothing, so that a text the election refused
    // does not come back through the scans laid over the whole area; nor
    // do they decode a linear symbol beside a component that no symbol of
    // the search joined.
    bool decoding = true;
    if (!skipSearch || composite_mode)
        decoding = search_pass(first, last, composite_mode) || (composite_mode && linearPartOfComposite == nullptr) ||
                   !camera_mode();
    if (calibrating) {
        currentSystemSetup->SetLinearAutoDetect(autoDetect);
        aaInfo.active = 1;
    }
    // The second pass, measured with the symbol's own aperture, is the one
    // the symbol keeps: a decode of the first pass alone is no decode.
    grading_pass(0, first, last, linear_part_only, composite_mode, decoding);
    int gradedScans = 0;
    const int result = grading_pass(1, first, last, linear_part_only, composite_mode, decoding, &gradedScans) &&
                               holds_decode(a) && confirmed_if_upc_ean(a, gradedScans)
                           ? 1
                           : 0;
    if (calibrating)
        aaInfo.active = 0;
    return result;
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

namespace {

// A decoded component of a composite (CC-A, its own versions; CC-B, a
// MicroPDF417 version whose first codeword is 920) or a MicroPDF417.
int32_t component_symbology()
{
    return ccaVersion->rapOffset == CCA_RAP_OFFSET || ccb_found() ? SYMBOLOGY_CCA : SYMBOLOGY_UPDF;
}

}  // namespace

void verify_component_and_linear_part(Quilmark *q)
{
    image_cca_verify(0, 1, 0);
    cca_verified = 1;
    // A MicroPDF417 is no component: a linear symbol beside it is a symbol
    // of its own. A component the layout could not place has no linear
    // part beside it.
    if (component_symbology() != SYMBOLOGY_CCA || (camera_mode() && !locate_component(&componentFound)))
        return;
    linearPartOfComposite = camera_mode() ? joins_component_found : nullptr;
    const bool linearPart = image_linear_decode(linear_start, linear_end, 1, true);
    linearPartOfComposite = nullptr;
    if (linearPart) {
        c_detected = 1;
        linear_decoded = 1;
        stand_alone_composite = 0;
        q->current_accum = q->component_accum;
        make_current(q->current_accum);
    }
}

namespace {

// The lines stored again along the tilt measure() found; false when it
// found none.
bool restore_along(int (*measure)(), bool keepLevel = false)
{
    const double level = scanSlope;
    if (!measure())
        return false;
    // A tilt that moves a line less than a pixel across the lines' span
    // leaves them on the rows they already follow.
    if (keepLevel && std::fabs(scanSlope - level) * double(scanRight - scanLeft) < 1.0) {
        scanSlope = level;
        return false;
    }
    new_image();
    new_symbol();
    store_tilted_scans(4);
    return true;
}

// Along the tilt of the MicroPDF417 or component whose version the lines
// read.
bool restore_along_updf_tilt(bool keepLevel = false)
{
    return restore_along(image_updf_tilt_calculation, keepLevel);
}

// Along the tilt of the symbol's side, traced by the ends of the level lines
// the last decode pass read.
bool restore_along_symbol_side()
{
    return restore_along(image_updf_side_tilt_calculation);
}

// Grades a detected PDF417 in the current accumulator; one without rows is
// no detection.
void grade_pdf417(Quilmark *q)
{
    if (!p_detected)
        return;
    InitRowIndicatorsGrade();
    init_grade_codeword();
    q->current_accum->symbology = SYMBOLOGY_PDF417;
    image_pdf_verify();
    calc_ansi_average(1, nullptr, nullptr, currentSystemSetup->IncludeNd());
    if (GetPDFRowCount() == 0)
        p_detected = 0;
}

// The linear part under a CC-C just read (over it upside down).
bool read_ccc_linear_part()
{
    linearPartOfComposite = camera_mode() ? joins_ccc : nullptr;
    const bool found = image_linear_decode(Get_PDF_Last_Scan() + 2 * Get_PDF_Height(), scan_count, 1, true);
    linearPartOfComposite = nullptr;
    return found;
}

// Two CC-Cs one above the other read as one PDF417 over both, which stands
// over neither linear part. The lines are stored again down to each GS1-128
// the search saw upright, and the CC-C read over it there is taken with it:
// the lines of the topmost hold its CC-C alone. False, with the lines
// stored again whole and the PDF417 read over them, when none pairs so.
bool read_ccc_over_each_linear_part(Quilmark *q)
{
    if (!camera_mode() || scanSlope != 0.0)
        return false;
    int ends[SEARCH_CANDIDATES];
    int n = 0;
    for (int i = 0; i < SEARCH_CANDIDATES; ++i) {
        const SearchCandidate &c = search_candidate(i);
        if (c.decodes > 0 && c.upright && !c.reversed && c.symbology == SYMBOLOGY_C128 && c.bars.first_line >= 0)
            ends[n++] = std::min(scan_count, c.bars.last_line + SEARCH_STEP);
    }
    if (n == 0)
        return false;
    const int stop = scanStop;
    for (int k = 0; k < n; ++k) {
        scanStop = scanStart + ends[k];
        restore_lines(0, 0);
        new_symbol();
        image_pdf_decode();
        grade_pdf417(q);
        if (p_detected && GetIsCCC() && read_ccc_linear_part())
            return true;
    }
    scanStop = stop;
    restore_lines(0, 0);
    new_symbol();
    image_pdf_decode();
    grade_pdf417(q);
    return false;
}

// The stretch of the lines a linear symbol's component may stand over: its
// bars and, beside them, a sixth of its width (a component stands at most
// a Code 128 character and its stop pattern beyond a short GS1-128).
void window_beside(const LinearExtent &e)
{
    if (!camera_mode() || e.first_line < 0)
        return;
    const double lo = std::min(std::min(e.first_line_first_bar, e.first_line_last_bar),
                               std::min(e.last_line_first_bar, e.last_line_last_bar));
    const double hi = std::max(std::max(e.first_line_first_bar, e.first_line_last_bar),
                               std::max(e.last_line_first_bar, e.last_line_last_bar));
    const double margin = (hi - lo) / 6.0 + 4.0;
    set_component_window(lo - margin, hi + margin);
}

// The DataBar's composite region, found on the lines its extent was read
// on, moved onto the lines now stored: the lines on the side of its rows
// the component stands on (all of them when that side is not known).
void region_beside(const LinearExtent &read)
{
    if (composite_region_start == 0 && composite_region_end >= scan_count - 1)
        return;
    const bool below = composite_region_start > read.first_line;
    LinearExtent e = read;
    onto_stored_lines(&e);
    composite_on_top = below ? 0 : 1;
    composite_region_start = below ? e.last_line + 1 : 0;
    composite_region_end = below ? scan_count - 1 : e.first_line - 1;
}

// The component just read stands where a DataBar's composite puts it,
// beside the decoded DataBar whose linkage flag announces it. (The
// DataBar's graded lines lie a tenth of a row inside its rows, a few
// modules, which the placement allows for.)
bool databar_joins_component(Quilmark *q)
{
    if (!camera_mode())
        return true;
    // The layout places the component; the area the decode passes read
    // stays the one they found it in.
    const int areaTop = uPDFareaTop;
    const int areaBottom = uPDFareaBottom;
    image_cca_verify(1, 1, 0);
    uPDFareaTop = areaTop;
    uPDFareaBottom = areaBottom;
    ComponentInFrame c;
    if (!locate_component(&c))
        return false;
    if (composite_on_top != 255 && c.upsideDown != (composite_on_top == 0))
        return false;
    return component_joins(placement_against(c, q->primary_accum->symbology, stacked != 0, supplementFlag != 0,
                                             rssBars, 0));
}

// Codeword grading of a decoded MicroPDF417 or component.
void grade_component_codewords()
{
    InitVerifyCws(codewords, numrows, numcols);
    updf_cw_verify();
    final_matrix_grades();
}

// A MicroPDF417 read on its own over all the lines; a composite's component
// read so (CC-A or CC-B) is taken only when takeComponent is set, and true
// is returned when one was left.
bool read_stand_alone_component(Quilmark *q, bool automatic, bool takeComponent)
{
    restore_straight_lines_if_tilted();
    q->current_accum = q->primary_accum;
    make_current(q->current_accum);
    new_symbol();
    stand_alone_composite = 1;
    uPDFareaTop = -1;
    uPDFareaBottom = -1;
    // A tilted symbol's lines cross its rows: they read its version and
    // its RAPs, which give the tilt, but too few codewords to decode.
    // A symbol that no level line reads leans too far for them: they
    // cross several of its rows between two RAPs, so even its version
    // may not settle. The side of the symbol, traced by the lines' ends,
    // gives its tilt without the version; the tilt of its RAP column,
    // which needs the version, is the fallback.
    if (camera_mode()) {
        if (image_cca_dec(1)) {
            restore_along_updf_tilt();
        } else if (!restore_along_symbol_side() && phase1Flag == 0) {
            restore_along_updf_tilt();
        }
    }
    if (!image_cca_dec(1))
        return false;
    if (component_symbology() == SYMBOLOGY_CCA && !takeComponent) {
        stand_alone_composite = 0;
        return true;
    }
    cca_updf_decoded = 1;
    q->current_accum->symbology = component_symbology();
    trim_composite_region(8);
    image_cca_verify(0, 4, 1);
    cca_verified = 1;
    if (automatic) {
        SetLinearAutoAperture(q->current_accum->symbology, 0, 0);
        new_symbol();
        // The new symbol starts without its symbology: the second
        // decode decides it again.
        cca_updf_decoded = image_cca_dec(1) ? 1 : 0;
        if (cca_updf_decoded) {
            q->current_accum->symbology = component_symbology();
            image_cca_verify(0, 4, 1);
        }
    }
    if (!c_detected && cca_updf_decoded)
        u_decoded = 1;
    return false;
}

// A composite whose component the searches above did not join: the linear
// road read a linear symbol that may be its linear part. Its component is
// searched for beside it, the way up the symbol was read, on lines stored
// along its bars' tilt and cut to its columns; the lines are walked from
// the symbol's edge outward, so that the rows found are those next to it.
// A component found there that stands where the composite type puts it
// joins the symbol; an EAN/UPC symbol (which carries no flag announcing a
// component) whose component's rows stand beside it but do not decode is no
// decode: read as a plain symbol, its component would be lost.
void read_component_beside_linear_part(Quilmark *q)
{
    const SearchCandidate *w = camera_mode() ? search_winner(true) : nullptr;
    if (w == nullptr)
        return;
    const bool upcEan = w->symbology >= SYMBOLOGY_UPCA && w->symbology <= SYMBOLOGY_EAN13;
    if (!upcEan && w->symbology != SYMBOLOGY_C128)
        return;
    LinearExtent bars = w->bars;
    const SymbologyCode linear = w->symbology;
    const bool reversed = w->reversed;
    // The linear part keeps its grades and what its decode found for the
    // report (its add-on, its data's GS1 check), which a new symbol clears:
    // the component goes to its own accumulator, which the lines stored
    // again start empty.
    const auto addOn = qm.addon_flag;
    const auto gs1Check = qm.gs1_check_result;
    q->current_accum = q->component_accum;
    make_current(q->current_accum);
    // The search read the lines of the whole area; the grading passes kept
    // those of the symbol.
    const int linearStart = scanStart;
    scanStart = codeTop;
    if (!store_along_side(bars)) {
        scanSlope = 0.0;
        resume_stored_tilt();
        new_image();
        store_tilted_scans(4);
    }
    onto_stored_lines(&bars);
    window_beside(bars);
    // Pixels per module: of EAN/UPC from the symbol's modules, of GS1-128
    // from the shortest one a component stands over. The component's rows
    // begin within its separator and slack of the bars (which may begin a
    // search step before the first line that read them), at least two
    // modules high each, and run on unbroken for up to the tallest
    // component's 44 rows of two modules; a line or two that cross the
    // symbol's own bars where they happen to read as a row start none.
    const int modules = linear == SYMBOLOGY_EAN8 ? 67 : linear == SYMBOLOGY_UPCE ? 51 : linear == SYMBOLOGY_C128 ? 79 : 95;
    const double module = std::fabs(bars.first_line_last_bar - bars.first_line_first_bar) / modules;
    const int reach = static_cast<int>(12 * module) + SEARCH_STEP;
    const int gap = static_cast<int>(3 * module) + 1;
    const int least = std::max(3, static_cast<int>(2 * module));
    const int limit = static_cast<int>(100 * module);
    const int edge = reversed ? bars.last_line + SEARCH_STEP : bars.first_line - SEARCH_STEP;
    int end = -1;
    new_symbol();
    bool lost = false;
    if (rows_beside(edge, reversed ? 1 : -1, reach, gap, least, limit, &end)) {
        stand_alone_composite = 0;
        composite_region_start = reversed ? edge : end;
        composite_region_end = reversed ? end : edge;
        uPDFareaTop = -1;
        uPDFareaBottom = -1;
        bool whole = image_cca_dec(0);
        if (whole) {
            image_cca_verify(1, 1, 0);
            whole = image_cca_dec(1);
        }
        lost = !whole && phase1Flag == 0 && upcEan;
        ComponentInFrame c;
        if (whole) {
            image_cca_verify(1, 1, 0);
            c_detected = component_symbology() == SYMBOLOGY_CCA && locate_component(&c) && c.upsideDown == reversed &&
                         component_joins(placement_against(c, linear, false, false, bars, SEARCH_STEP - 1));
        }
        if (c_detected) {
            q->current_accum->symbology = component_symbology();
            image_cca_verify(0, 4, 1);
            cca_updf_decoded = 1;
            cca_verified = 1;
            grade_component_codewords();
        }
    }
    set_component_window(-1.0, -1.0);
    if (!c_detected) {
        new_symbol();
        q->current_accum->symbology = 0;
    }
    if (lost)
        linear_decoded = 0;
    qm.addon_flag = addOn;
    qm.gs1_check_result = gs1Check;
    scanStart = linearStart;
    q->current_accum = q->primary_accum;
    make_current(q->current_accum);
}

}  // namespace

void run_linear_application_standard(Quilmark *q)
{
    const ANSI_Accum *primary = q->primary_accum;
    const unsigned char *data = reinterpret_cast<const unsigned char *>(primary->average_profile.decoded_data);
    const int length = std::min(primary->average_profile.char_count, ANSI_DATA_LEN);
    unsigned char flags[ANSI_DATA_LEN] = {};
    linear_fnc1_marks(primary->symbology, data, length, flags);
    // A MicroPDF417 is no composite, though the composite search may be
    // the one that read it: its message, NUL bytes included, is the one the
    // PDF417 decoder decoded for it.
    const bool microPdf = !c_detected && primary->symbology == SYMBOLOGY_UPDF;
    if (c_detected || (cca_updf_decoded && !microPdf)) {
        const ANSI_Accum *component = q->component_accum;
        const unsigned char *data2 =
            reinterpret_cast<const unsigned char *>(component->average_profile.decoded_data);
        const int length2 = std::min(component->average_profile.char_count, ANSI_DATA_LEN);
        unsigned char flags2[ANSI_DATA_LEN] = {};
        linear_fnc1_marks(component->symbology, data2, length2, flags2);
        RunApplicationStandard(currentSystemSetup, primary->symbology, component->symbology, length, length2, data,
                               data2, flags, flags2, inputReportStrings);
    } else if (microPdf || (p_decoded && primary->symbology == SYMBOLOGY_PDF417)) {
        // The decoder's buffer holds the whole message, NUL bytes included.
        const unsigned char *pdfData = GetPDFDataBuffer();
        const int pdfLength = pdfData != nullptr ? std::min(GetPDFDataBufferLength(), ANSI_DATA_LEN) : 0;
        unsigned char pdfFlags[ANSI_DATA_LEN] = {};
        linear_fnc1_marks(primary->symbology, pdfData, pdfLength, pdfFlags);
        RunApplicationStandard(currentSystemSetup, primary->symbology, 0, pdfLength, 0, pdfData, nullptr, pdfFlags,
                               nullptr, inputReportStrings);
    } else {
        RunApplicationStandard(currentSystemSetup, primary->symbology, 0, length, 0, data, nullptr, flags, nullptr,
                               inputReportStrings);
    }
}

void Verify1D(Quilmark *q, int top, int bottom, int left, int right, int type)
{
    Settings &s = *currentSystemSetup;
    areaIsSel = top != 0 || bottom + 1 != imageHeight || left != 0 || right + 1 != imageWidth ? 1 : 0;
    const bool automatic = automatic_aperture();
    q->aperture = automatic ? AUTO_APERTURES[type >= 0 && type <= 2 ? type : 0] : s.ImageAperture();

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
    const int m = std::abs(right - left) / 5;
    scanLeftOrig = left;
    scanLeft = left - m < 0 ? d : left - m;
    scanRight = right + m > samples ? samples - d : right + m;
    codeTop = scanStart;
    codeBottom = scanStop;
    codeLeft = scanLeft;
    codeRight = scanRight;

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
    if (do_cca || s.UpdfEnter() != 0) {
        uPDFareaTop = -1;
        uPDFareaBottom = -1;
        // A DataBar whose linkage flag is clear has no component; one that
        // has is searched for over the DataBar's columns.
        const bool seek = !rss_decoded || supplementFlag != 0;
        if (rss_decoded)
            window_beside(rssBars);
        // A component no level line reads may lean too far for them (see
        // the stand-alone search below): on lines still level (no DataBar
        // tilt measured) the composite's side gives the tilt to store them
        // along, a DataBar's side where the DataBar's bars begin.
        bool found = seek && image_cca_dec(0);
        const bool alongDataBar = seek && !found && camera_mode() && scanSlope == 0.0 && rss_decoded &&
                                  store_along_side(rssBars);
        if (alongDataBar)
            region_beside(rssBars);
        bool alongSide = alongDataBar || (seek && !found && camera_mode() && scanSlope == 0.0 && restore_along_symbol_side());
        if (alongSide)
            found = image_cca_dec(0);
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
                alongSide = rss_decoded && store_along_side(rssBars);
                if (alongSide) {
                    region_beside(rssBars);
                } else {
                    image_cca_dec(0);
                    alongSide = restore_along_symbol_side();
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
                // The aperture's new symbol starts without the code; a
                // last decode that fails leaves no component to report.
                if (leftUnread) {
                    cca_updf_decoded = 0;
                    stand_alone_composite = 0;
                } else if (image_cca_dec(1)) {
                    q->current_accum->symbology = component_symbology();
                    image_cca_verify(0, 4, 1);
                } else if (linear_decoded) {
                    c_detected = 0;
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
        componentAlone = read_stand_alone_component(q, automatic, false) || componentAlone;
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
            new_symbol();
            image_pdf_decode();
            grade_pdf417(q);
        } else if (p_detected) {
            // The lines searched were digitised without their element
            // peaks, and reflectances measured on them are all 0: the
            // symbol is graded on its lines stored again with their peaks,
            // through its own aperture when that is automatic.
            if (automatic) {
                SetLinearAutoAperture(SYMBOLOGY_PDF417, 0, 0);
            } else {
                new_symbol();
                restore_lines(1, 0);
            }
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
        }
    }
    if (componentAlone && !rss_decoded && !cca_updf_decoded && !p_decoded && !p_detected && !linear_decoded) {
        read_stand_alone_component(q, automatic, true);
        if (cca_updf_decoded)
            grade_component_codewords();
    }

    Make1DBlackWhiteImage(q->aperture);
    verify_valid = Is1DDecoded() ? 1 : 0;
    if (!verify_valid) {
        q->current_accum = q->primary_accum;
        make_current(q->current_accum);
        if (q->current_accum != nullptr)
            q->current_accum->symbology = 0;
    }
    if (automatic && !verify_valid && (type == 0 || type == 1)) {
        if (area != nullptr)
            area->num_steps = areaSteps;
        return;
    }
    InitApplicationStdMain();
    if (verify_valid) {
        run_linear_application_standard(q);
        print_verification_report(q);
    } else if (decodeMode == 1) {
        print_verification_report(q);
    }
    verify_in_progress = 0;
    if (area != nullptr)
        area->num_steps = areaSteps;
}

void prepare_linear_image(bool blurCorrection)
{
    prepare_image(blurCorrection);
}
