#include "QuilmarkCore/LinearGradingPasses.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/LinearScanLines.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/ScanGeometry.h"
#include "QuilmarkCore/SearchElection.h"
#include "QuilmarkCore/Settings.h"
#include "QuilmarkCore/Verify1D.h"
#include "engine/device/CalSymbolMeasures.h"
#include "engine/device/CameraCalibration.h"
#include "engine/device/ScanArea.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/Code128.h"
#include "engine/linear/Digitiser.h"
#include "engine/linear/LinearReportServices.h"
#include "engine/linear/Pharmacode.h"
#include "engine/linear/ScanGrading.h"
#include "engine/linear/ScanLineCreator.h"
#include "engine/linear/ScanMemory.h"
#include "engine/linear/UpcEan.h"
#include "engine/report/ReportText.h"
#include "engine/stacked/MultiScanStore.h"
#include "engine/stacked/NewSymbolReset.h"
#include "engine/stacked/StackedPasses.h"
#include "engine/stacked/StackedReportServices.h"
#include "engine/xmlreport/ReportStrings.h"

bool (*linearPartOfComposite)(const SearchCandidate &) = nullptr;

void make_current(ANSI_Accum *accum)
{
    set_this_ANSI(accum);
    set_this_traditional(accum);
}

void set_calibration_levels()
{
    set_ansi_calibration(currentSystemSetup->V0(), currentSystemSetup->V1());
}

bool holds_decode(const ANSI_Accum *a)
{
    return a->symbology != 0 && a->good_decode_count > 0 && a->average_profile.decoded_data[0] != '\0';
}

namespace {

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

// Whether the three elements at either end of an EAN/UPC read, its guard
// bars and the space between them, are a module wide or so. Its decode
// reads the digits and the centre guard: a line that crosses the end of
// the bars can run the elements of a guard together, and the read then
// takes a neighbour's bars, the space beside them or the guard band past
// the line's end for that guard, whose bars stand elsewhere. The symbol's
// elements run from first to last, its bars from firstBar to lastBar.
bool guards_read(SymbologyCode symbology, int first, int last, double firstBar, double lastBar)
{
    const int modules = ean_upc_modules(symbology);
    if (modules == 0 || last - first < 6 || first < 0 || last >= data_len)
        return true;
    const double widest = 2.0 * (lastBar - firstBar) / modules;
    for (int k = 0; k < 3; ++k) {
        if (load_buf[first + k] / 16.0 > widest || load_buf[last - k] / 16.0 > widest)
            return false;
    }
    return true;
}

// The decode of a search line for the candidate table. An add-on read with
// an EAN/UPC belongs to its read (its text, its elements, its quiet zone),
// but its bars are the symbol's alone: a component stands over the symbol,
// never over the add-on beside it, and the symbol's modules are its own
// width's.
SearchRead search_read(int line, int stored)
{
    SearchRead r;
    r.text = reinterpret_cast<const char *>(decode_data);
    r.line = line;
    r.stored_line = stored;
    r.symbology = symbology_decoded;
    r.reversed = direct == 1;
    const bool margins = qmglobal_left != nullptr && qmglobal_right != nullptr;
    r.first_element = margins ? static_cast<int>(qmglobal_left - load_buf) + 1 : 2;
    r.last_element = margins ? static_cast<int>(qmglobal_right - load_buf) - 1 : 0;
    const int addOn = ean_upc_modules(r.symbology) != 0 && scan_addon_elements != 0 ? scan_addon_elements + 1 : 0;
    const int first = r.first_element + (r.reversed ? addOn : 0);
    const int last = r.last_element - (r.reversed ? 0 : addOn);
    r.start_pixel = margins ? element_pixel(r.first_element - 1) : 0;
    r.first_bar = margins ? edge_position(first - 1) : 0.0;
    r.last_bar = margins ? edge_position(last) : 0.0;
    r.guards_misread = margins && !guards_read(r.symbology, first, last, r.first_bar, r.last_bar);
    r.band_height = least_band_height();
    return r;
}

// The search pass: every fourth line, the candidate texts, and the grading
// range and symbol box of the winner. False when no symbol was elected, or
// when the verification was cancelled as a line started.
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
    // A camera frame's composite has its linear part on the lines given:
    // beyond them another copy of the same label may stand, whose bars read
    // the same text.
    const bool partLines = compositeMode && camera_mode();
    const int partFirst = first;
    const int partLast = last;
    for (int line = scanStart; line < scanStop; line += SEARCH_STEP) {
        if (compositeMode && line >= componentFirst && line <= componentLast)
            continue;
        const int stored = line - scanStart;
        if (partLines && (stored < partFirst || stored > partLast))
            continue;
        if (search_cancelled())
            return false;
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

// UPC/EAN characters carry no check of their own beyond their parity, so a
// blurred or smeared symbol can read as other valid digits on a single scan:
// its data counts only when a second grading scan reads the same.
// (A verification set to grade one scan has no second scan to ask.)
bool confirmed_if_upc_ean(const ANSI_Accum *a, int gradedScans)
{
    return !is_ean_upc(a->symbology) || gradedScans < 2 || a->good_decode_count >= 2;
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

// ISO/IEC 15416's measuring aperture for an X dimension in tenths of a mil.
int iso_aperture(int x)
{
    const int microns = static_cast<int>(ConvertToMetric(x) / 100);
    return microns < 180 ? 30 : microns < 330 ? 50 : microns < 635 ? 100 : 200;
}

}  // namespace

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

int image_linear_decode(int first, int last, int linear_part_only, bool composite_mode)
{
    std::memset(&no_decode, 0, sizeof no_decode);
    ANSI_Accum *a = this_accum;
    if (a == nullptr || cancel_requested())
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
    if (calibrating)
        currentSystemSetup->SetLinearAutoDetect(autoDetect);
    // A cancelled search leaves nothing to grade.
    if (cancel_requested())
        return 0;
    if (calibrating)
        aaInfo.active = 1;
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
