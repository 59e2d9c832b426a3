#include "engine/datamatrix/DmxRun.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/Settings.h"
#include "QuilmarkCore/Verify2D.h"
#include "engine/appstd/ApplicationStdRun.h"
#include "engine/datamatrix/ClockTrack.h"
#include "engine/datamatrix/DmxAccessors.h"
#include "engine/datamatrix/DmxCodewords.h"
#include "engine/datamatrix/DmxReportServices.h"
#include "engine/datamatrix/GradeLetters.h"
#include "engine/datamatrix/DmxResults.h"
#include "engine/datamatrix/DmxVerify.h"
#include "engine/datamatrix/DotPeenSearch.h"
#include "engine/datamatrix/HighLevelDecode.h"
#include "engine/datamatrix/ModuleCentres.h"
#include "engine/datamatrix/QuickDecodeInfo.h"
#include "engine/datamatrix/TdmFinder.h"
#include "engine/datamatrix/Threshold2D.h"
#include "engine/device/CalSymbolMeasures.h"
#include "engine/device/CameraCalibration.h"
#include "engine/device/DeviceStubs.h"
#include "engine/device/ScanArea.h"

char *d_decoded = nullptr;
DpmArea dpm_area = {};
int16_t dpm_decoded1 = 0;
int16_t dpm_decoded2 = 0;
char inAutoMode = 0;
char autoModeDecoded = 0;
int black_level = 0;
int dmx_errorcount = 0;
MySignedPoint errbitlocations[DMX_MAX_ERROR_BITS];
int bit_errors = 0;
MySignedPoint findererrbitlocations[DMX_MAX_FINDER_ERRORS];
int num_finder_errors = 0;
DecodeAngleGrades decodeAngles[DECODE_ANGLE_COUNT + 1] = {DECODE_ANGLE_NOT_GRADED, DECODE_ANGLE_NOT_GRADED,
                                                          DECODE_ANGLE_NOT_GRADED, DECODE_ANGLE_NOT_GRADED,
                                                          DECODE_ANGLE_NOT_GRADED, DECODE_ANGLE_NOT_GRADED};

// The calibration cards' texts; FNC1 as the decoder emits it.
const char calMsg[] = "\xE8"
                      "01006141419999961750123110123ABC\xE8"
                      "21MASTER50";
const char calMsg2[] = "BRENWIX 020 CAL.";
const char calMsg3[] = "#1, X=0.5mm, Grade 4, AI, Inc.";
const char calMsg4[] = "\xE8"
                       "010123456789012810GRADE-4-A-AI-INC";

namespace {

unsigned char out_str[DM_TEXT_SIZE + 1];
int dm_decode_len = 0;

// Apertures, tenths of a mil.
constexpr int kXDerivedStart = 50;
constexpr int kXDerivedLadder[] = {120, 160};
constexpr int kAutomaticLadder[] = {50, 120};
using aperture2d::kAutoApertureBit;
using aperture2d::kAutomaticSmall;
using aperture2d::kStickShare;
using aperture2d::kXShare;
// Codeword differences listed at most.
constexpr int kMaxListedErrors = 500;

// The default aperture of the application standard the set-up checks.
int standard_aperture(const Settings *s) {
    if (s->CheckUCC() == 2 || s->CheckUCC() == 3) return 80;
    if (s->CheckHIBC() != 0) return 60;
    if (s->GrMil130m() != 0) return 50;
    return kAutomaticSmall;
}

int aperture_of(int value, const Settings *s) { return (value & kAutoApertureBit) != 0 ? standard_aperture(s) : value; }

struct Bounds {
    int top, bottom, left, right;
};

// The image's search limits: the run's bounds kept an aperture inside the frame.
void set_limits(Bitmapfile *image, const Bounds &b, float d) {
    const int m = int(d);
    image->areaTop = b.top > m ? b.top : m;
    const int bottom = image->getheight() - 1 - m;
    image->areaBottom = b.bottom < bottom ? b.bottom : bottom;
    image->areaLeft = b.left > m ? b.left : m;
    const int right = image->getwidth() - 1 - m;
    image->areaRight = b.right < right ? b.right : right;
}

void set_boxes(const Bounds &b) {
    dpm_area.sideArea1 = DpmBox{float(b.top), float(b.bottom), float(b.left), float(b.right)};
    dpm_area.sideArea2 = dpm_area.sideArea1;
}

// Re-arms the record and the finder for an attempt at aperture A (tenths of
// a mil) on the bounds; the aperture's diameter.
float rearm(Bitmapfile *image, const Bounds &b, int A, int16_t usePointer) {
    dvi->aperture = A;
    const float d = float(CalcApertureDiam(static_cast<short>(A)));
    dvi->DviInit();
    tdm->TdmInit(image, dvi, d);
    tdm->usePointer = usePointer;
    image->SetActiveImage(CAMERA_PLANE);
    set_limits(image, b, d);
    return d;
}

// A finder result that read the symbol: a grid sampled only for show
// (EnableECCfailGrid) after its error correction failed is no reading.
bool decoded(int found) { return found != 0 && dvi->eccFailed == 0; }

// One finder attempt at aperture A; the finder's result.
int attempt(Bitmapfile *image, const Bounds &b, int A, int16_t usePointer) {
    rearm(image, b, A, usePointer);
    set_boxes(b);
    const int found = tdm->FindDmx(currentSystemSetup->DoBlur());
    // The decode flag the finder's later attempts test; the text follows.
    d_decoded = decoded(found) ? reinterpret_cast<char *>(out_str) : nullptr;
    return found;
}

void aim_at_symbol() {
    const MyFloatPoint *c = tdm->outerCorners;
    const MyFloatPoint centre = tdm->FindSymbolCenter(c[0], c[1], c[2], c[3]);
    tdm->pointerRow = centre.x;
    tdm->pointerCol = centre.y;
}

void clear_run_buffers() {
    std::memset(ccw_str, 0, sizeof ccw_str);
    std::memset(finarray, 0, sizeof finarray);
    std::memset(out_str, 0, sizeof out_str);
    std::memset(dm_outFlags(), 0, DM_OUT_FLAGS_SIZE);
    std::memset(era_pos, 0, sizeof era_pos);
    std::memset(final_array, 0, sizeof final_array);
    dm_decode_len = 0;
    // The error lists belong to this run: a failed correction must not leave
    // the last symbol's errors to the measures and overlays.
    dmx_errorcount = 0;
    bit_errors = 0;
    num_finder_errors = 0;
}

// The decoded text of cws into out_str and the flags; its length.
int decode_text(unsigned char *cws) {
    std::memset(out_str, 0, sizeof out_str);
    std::memset(dm_outFlags(), 0, DM_OUT_FLAGS_SIZE);
    DM_Hidec hidec(cws, out_str, dm_outFlags(), tdm->NumDataCW(), tdm->NumTotalCW());
    const int length = hidec.ParseCws();
    return length > 0 && length <= DM_TEXT_SIZE ? length : 0;
}

// The codewords error correction changed, and the modules of their bits.
void list_errors() {
    static unsigned char read[kMaxListedErrors + 1], corrected[kMaxListedErrors + 1];
    static int index[kMaxListedErrors + 1];
    dmx_errorcount = 0;
    num_finder_errors = 0;
    const int total = tdm->NumTotalCW();
    for (int k = 0; k < total && k < DMX_MAX_CODEWORDS && dmx_errorcount <= kMaxListedErrors; ++k) {
        if (finarray[k] == ccw_str[k]) continue;
        read[dmx_errorcount] = finarray[k];
        corrected[dmx_errorcount] = ccw_str[k];
        index[dmx_errorcount] = k;
        ++dmx_errorcount;
    }
    bit_errors = tdm->DrawErrorBitmap(read, corrected, index, dmx_errorcount, errbitlocations);
}

bool is_card_text(const unsigned char *text) {
    for (const char *card : {calMsg, calMsg2, calMsg3, calMsg4})
        if (std::strcmp(reinterpret_cast<const char *>(text), card) == 0) return true;
    return false;
}

// The contrast or the reflectance extremes of what was not read, for the
// report of the miss.
void measure_undecoded(const Settings *s) {
    if (s->NewGrade() != 0)
        symbol_contrast();
    else
        FindRmaxRmin(dvi->aperture);
}

void not_decoded(const Settings *s) {
    ClearChars();
    if (dvi->noFailedCandidate == 0 && !cancel_requested()) {
        DisplayString("Overall Grade: F", 1, 65);
        DisplayString("Symbol NOT decoded per ISO15415", 2, 65);
        tdm->MakeNewCTImage();
    } else {
        DisplayString("Data Matrix Symbol NOT Decoded", 1, 65);
    }
    measure_undecoded(s);
}

// The pixel size from the symbol's module size, when it was asked for or the
// symbol is one of the two calibration symbols of 20-mil modules.
void pixel_size_from_symbol(Settings *s) {
    const char *text = reinterpret_cast<const char *>(out_str);
    const int rows = dmx_total_symbol_rows(0), columns = dmx_total_symbol_cols(0);
    if (setPixDimension != 0) {
        setPixDimension = 0;
        systemPixDimmed = 1;
        set_pix_mil();
    }
    if ((std::strcmp(text, "Brenwix Quilmark") == 0 && rows == 18 && columns == 18) ||
        (std::strcmp(text, "Axicon X508") == 0 && rows == 16 && columns == 16)) {
        systemPixDimmed = 1;
        s->SetPixelMil(200);
        set_pix_mil();
    }
}

// The end of a grading that reports its symbol: overlays, contrast
// uniformity, the MIL-STD-130 presets, the pixel size and the application
// standard's check; the run's result.
int report(int found) {
    Settings *s = currentSystemSetup;
    ClearGrid();
    tdm->MakeNewCTImage();
    tdm->DrawModCircles(errbitlocations, bit_errors, findererrbitlocations, num_finder_errors);
    tdm->Contrast_Uniformity();
    ShowDMXInfo(nullptr);
    pixel_size_from_symbol(s);

    RunApplicationStandard(s, DMX_SYMBOLOGY, 0, dm_decode_len, 0, out_str, nullptr, dm_outFlags(), nullptr,
                           inputReportStrings);
    return found;
}

// The grading of an attempt; the run's result. Stages 1 and 2 grade the
// direct-part-mark re-decodes at 50 % and 80 % of X, which the run compares
// before it reports one of them; stage 0 reports.
int grade(Bitmapfile *image, int found, int stage = 0) {
    Settings *s = currentSystemSetup;
    if (s->EnableECCfailGrid() != 0 && found == 0 && tdm->quickInfo != nullptr &&
        tdm->quickInfo->state == QUICK_DECODE_STORED) {
        found = tdm->DoQuickDecode(&tdm->quickInfo->savedLines[0], &tdm->quickInfo->savedLines[1]);
        if (found != 0) dvi->eccFailed = 1;
    }
    if (s->DotPeen() != 0) image->SetActiveImage(s->DoBlur() != 0 ? BLACK_IMAGE_PLANE : CAMERA_PLANE);
    if (cancel_requested()) DisplayString("   ** ABORTED **    ", 2, 65);
    d_decoded = nullptr;
    if (found == 0) {
        not_decoded(s);
        return 0;
    }

    if (in_calibrate_mode != 0) {
        dvi->lWidthCheck = 0;
    } else if (dvi->lWidthCheck != 0 && tdm->multiDataRegions == 0) {
        tdm->CheckLWidth(dmx_pix_per_module());
    } else {
        dvi->lWidthCheck = 0;
    }
    tdm->CreateSymbolCenters();
    if (in_calibrate_mode == 0 && s->PrintAiqg() != 0) tdm->DoCircleSearch(1);

    // The codewords as sampled are no data when their correction failed: the
    // symbol is not decoded, and its located grid stays for the overlays.
    if (dvi->eccFailed != 0) {
        dvi->noFailedCandidate = 0;
        not_decoded(s);
        return 0;
    }
    dm_decode_len = decode_text(ccw_str);
    list_errors();
    bool allZero = true;
    for (int k = 0; k < tdm->NumTotalCW() && k < DMX_MAX_CODEWORDS; ++k)
        if (ccw_str[k] != 0) allZero = false;
    if (allZero) {
        dm_decode_len = 0;
        dvi->eccFailed = 1;
        std::memset(out_str, 0, sizeof out_str);
    }
    // A decode stands only with data: nothing read is no symbol read.
    if (dm_decode_len <= 0) {
        dm_decode_len = 0;
        not_decoded(s);
        return 0;
    }
    d_decoded = reinterpret_cast<char *>(out_str);

    if (in_calibrate_mode != 0) {
        if (!is_card_text(out_str)) d_decoded = nullptr;
        if (s->NewGrade() != 0)
            symbol_contrast();
        else
            tdm->GetNewGlobalTresh();
        return d_decoded != nullptr ? found : 0;
    }

    tdm->GridNonUniformity();
    tdm->GetAxialNonuniformity();
    image->SetOriginalThresh(image->GetThresh());
    if (s->NewGrade() == 0) tdm->GetNewGlobalTresh();
    BlurCenters(-1, tdm->rows, -1, tdm->cols);
    // A symbol whose codewords cannot be graded counts as not read.
    if (tdm->ModFillModuleArray(errbitlocations, bit_errors) == 0 ||
        tdm->CalcReflMargin(errbitlocations, bit_errors) == 0) {
        d_decoded = nullptr;
        ClearChars();
        DisplayString("Data Matrix Symbol NOT Decoded", 1, 65);
        measure_undecoded(s);
        return 0;
    }
    tdm->FinderTest2(findererrbitlocations, &num_finder_errors);
    tdm->DrawFinderErrorBitmap(findererrbitlocations, num_finder_errors);
    if (s->NewGrade() != 0 && stage != 0) return found;
    return report(found);
}


// The finder's located symbol, kept for the direct-part-mark re-decodes.
struct DpmFinderSave {
    unsigned char multiDataRegions, multiDataAlt;
    int rows, cols, regionRows, regionCols;
};
struct DpmTrackSave {
    LINETYPE lineType;
    float sideSlope, midIntercept;
    int isHorizontal;
    MyFloatPoint savedBefore, savedAfter, lBefore, lAfter;
    float fitSlope;
    MyFloatPoint lCentres[CT_MAX_L_CENTRES];
    MyFloatPoint centres[CT_MAX_L_CENTRES];
    double linSlope, linIntercept;
};
DpmFinderSave dpm_tdm_save;
DpmTrackSave dpm_ct_save[CT_POOL_SIZE];

// The tracks the save holds, in its order; their number.
int saved_tracks(ClockTrack **tracks) {
    const int n = dpm_tdm_save.multiDataRegions;
    if (regions_across(n) == 1) {
        tracks[0] = tdm->vertTrack;
        tracks[1] = tdm->horzTrack;
        return 2;
    }
    for (int k = 0; k < 2 * n && k < CT_POOL_SIZE; ++k) tracks[k] = tdm->clockTracks[k];
    return 2 * n < CT_POOL_SIZE ? 2 * n : CT_POOL_SIZE;
}

// Lines of the stage progress.
void show_aperture(const char *format, int A) {
    char line[64];
    std::snprintf(line, sizeof line, format, A / 10, A % 10);
    DisplayString(line, 6, 65);
}

void show_nominal_x(int X) {
    char line[64];
    if (currentSystemSetup->MetricSystem() != 0) {
        const int v = X * 254 / 10;
        std::snprintf(line, sizeof line, "Nominal X Dim = %d.%d um", v / 10, v % 10);
    } else {
        std::snprintf(line, sizeof line, "Nominal X Dim = %d.%d mil", X / 10, X % 10);
    }
    DisplayString(line, 3, 65);
}

// A re-decode of the direct-part-mark sequence at aperture A from the saved
// symbol; the finder's result. d_decoded keeps the earlier decode.
int dpm_try(Bitmapfile *image, const Bounds &b, int A) {
    init_new_grade();
    rearm(image, b, A, 1);
    show_aperture("Decoding with Aperture %d.%d mil...", A);
    Restore_DPM_Data();
    const int found = tdm->FindDmx(currentSystemSetup->DoBlur());
    return decoded(found) ? found : 0;
}

// The aperture the X of the symbol just decoded calls for.
int x_aperture() {
    decode_text(ccw_str);
    dvi->DviInit();
    Set2DAutoAperture(DMX_SYMBOLOGY);
    return dvi->aperture;
}

// A fixed aperture wider than the modules (5 mil over modules of 4 or 5
// pixels, blurred) merges them: the L's short side traces shorter than its
// search takes, or its clock tracks are lost. Where the attempt saw two
// edges meet as an L long enough for the automatic image aperture's search,
// or the long side of a rectangle whose short side it could not keep, the
// run tries that aperture and grades a symbol found there at the
// aperture its X calls for, or at the small one when that attempt fails.
// Modules whose X calls for the fixed aperture or a wider one were not
// merged by it: the symbol's own defect failed it, and the fixed aperture's
// failure stands.
int small_rung(Bitmapfile *image, const Bounds &b, int first, int found) {
    if (first <= kAutomaticSmall) return found;
    const float share = float(CalcApertureDiam(kAutomaticSmall) / CalcApertureDiam(static_cast<short>(first)));
    if (!tdm->LSeen(share)) return found;
    const int small = attempt(image, b, kAutomaticSmall, 0);
    if (!decoded(small) || cancel_requested()) return small;
    const int x = x_aperture();
    if (x >= first) return attempt(image, b, first, 0);
    const int result = attempt(image, b, x, 0);
    if (decoded(result) || cancel_requested() || x == kAutomaticSmall) return result;
    return attempt(image, b, kAutomaticSmall, 0);
}

// One attempt at the aperture the X of the symbol just decoded calls for,
// aimed at it, and when that fails one at the fallback aperture; whether the
// first decoded.
bool redecode_at_x(Bitmapfile *image, const Bounds &b, int fallback, int *found) {
    const int X = (dmx_nominal_x() + 5) / 10;
    aim_at_symbol();
    *found = attempt(image, b, int(unsigned(float(X) * kXShare)), 1);
    if (decoded(*found) || cancel_requested()) return true;
    *found = attempt(image, b, fallback, 0);
    return false;
}

// The direct-part-mark grading of a decoded symbol: re-decodes at 50 % and
// 80 % of the measured X, reported at the better one; the run's result.
int dpm_sequence(Bitmapfile *image, int found) {
    Settings *s = currentSystemSetup;
    aim_at_symbol();
    const int A0 = dvi->aperture;
    const int16_t S0 = s->StickSize();
    Save_DPM_Data();
    const int X = (dmx_nominal_x() + 5) / 10;
    dvi->aperture = X;
    const float dX = float(CalcApertureDiam(static_cast<short>(X)));
    const Bounds b{int(float(GetSymbolStartI()) - 3 * dX), int(float(GetSymbolEndI()) + 3 * dX),
                   int(float(GetSymbolStartJ()) - 3 * dX), int(float(GetSymbolEndJ()) + 3 * dX)};
    tdm->MakeNewCTImage();
    DisplayString("Symbol Decoded", 2, 65);
    show_nominal_x(X);
    DisplayString("Decoding According to AIM DPM...", 4, 65);
    SetImageSearchArea(unsigned(dX + 0.5f));

    const int half = int(unsigned(float(X) * 0.5f)), most = int(unsigned(float(X) * kXShare));
    dpm_decoded1 = static_cast<int16_t>(dpm_try(image, b, half));
    int g50 = 0;
    if (dpm_decoded1 != 0 && grade(image, dpm_decoded1, 1) != 0) g50 = PartialDPM_OverallGrade();

    const float dA = float(CalcApertureDiam(static_cast<short>(most)));
    Bounds corrected = b;
    if (corrected.top < 1) corrected.top = int(dA);
    if (corrected.left < 1) corrected.left = int(dA);
    if (corrected.bottom >= image->getheight()) corrected.bottom = int(float(image->getheight()) - dA);
    if (corrected.right >= image->getwidth()) corrected.right = int(float(image->getwidth()) - dA);
    dpm_decoded2 = static_cast<int16_t>(dpm_try(image, corrected, most));
    if (dpm_decoded2 != 0 && grade(image, dpm_decoded2, 2) != 0 && PartialDPM_OverallGrade() >= g50) {
        show_aperture("Reporting with Aperture %d.%d mil...", most);
        return report(dpm_decoded2);
    }
    if (dpm_decoded2 == 0 && dpm_decoded1 == 0) {
        s->SetStickSize(S0);
        d_decoded = nullptr;
        return grade(image, attempt(image, b, A0, 0));
    }
    init_new_grade();
    rearm(image, b, half, 1);
    show_aperture("Reporting with Aperture %d.%d mil...", half);
    Restore_DPM_Data();
    found = tdm->FindDmx(s->DoBlur());
    return grade(image, found);
}

// The stick sizes of direct-part marks between StickMin and StickMax, up and
// down from the middle, until one decodes; the finder's result.
int stick_search(Bitmapfile *image, const Bounds &b) {
    Settings *s = currentSystemSetup;
    auto try_size = [&](int16_t size) {
        s->SetStickSize(size);
        return attempt(image, b, int(unsigned(float(size) * kStickShare)), 0);
    };
    int found = try_size(s->StickMax());
    if (!decoded(found)) found = try_size(s->StickMin());
    int numtries = 1;
    while (!decoded(found) && !cancel_requested()) {
        const int16_t up = static_cast<int16_t>(tdm->stickCur + numtries * tdm->stickStep);
        if (up > s->StickMax()) break;
        found = try_size(up);
        ClearGrid();
        if (decoded(found) || cancel_requested()) break;
        const int16_t down = static_cast<int16_t>(tdm->stickCur - numtries * tdm->stickStep);
        if (down < s->StickMin()) break;
        ++numtries;
        found = try_size(down);
    }
    return found;
}

}  // namespace

IntPoint GetCenter(int row, int column) {
    // Without located clock tracks no module has a centre in the image.
    if (tdm == nullptr || tdm->horzTrack == nullptr || tdm->vertTrack == nullptr) return IntPoint{-1, -1};
    const MyFloatPoint p = tdm->GetModuleCenter_SeaOfPoints(row, column);
    return IntPoint{int(p.x + 0.5f), int(p.y + 0.5f)};
}

unsigned char *dm_cws() { return ccw_str; }
unsigned char *dm_out() { return out_str; }
int dm_len() { return dm_decode_len; }

int module_error(int a, int b) {
    for (int k = 0; k < bit_errors && k < DMX_MAX_ERROR_BITS; ++k)
        if (errbitlocations[k].y == a && errbitlocations[k].x == b) return 1;
    return 0;
}

void Save_DPM_Data() {
    if (tdm == nullptr) return;
    if (tdm->clockTracks[0] == nullptr && tdm->multiDataRegions != 0) return;
    dpm_tdm_save = DpmFinderSave{tdm->multiDataRegions, tdm->multiDataAlt, tdm->rows, tdm->cols, tdm->regionRows,
                                 tdm->regionCols};
    ClockTrack *tracks[CT_POOL_SIZE] = {};
    const int n = saved_tracks(tracks);
    for (int k = 0; k < n; ++k) {
        const ClockTrack *t = tracks[k];
        if (t == nullptr) continue;
        DpmTrackSave &e = dpm_ct_save[k];
        e.lineType = t->lineType;
        e.sideSlope = t->sideSlope;
        e.midIntercept = t->midIntercept;
        e.isHorizontal = t->isHorizontal;
        e.savedBefore = t->savedBefore;
        e.savedAfter = t->savedAfter;
        e.lBefore = t->lBefore;
        e.lAfter = t->lAfter;
        e.fitSlope = t->fitSlope;
        std::memcpy(e.lCentres, t->lCentres, sizeof e.lCentres);
        std::memcpy(e.centres, t->centres, sizeof e.centres);
        e.linSlope = t->parallelSide != nullptr ? t->parallelSide->linSlope : 0.0;
        e.linIntercept = t->parallelSide != nullptr ? t->parallelSide->linIntercept : 0.0;
    }
}

void Restore_DPM_Data() {
    if (tdm == nullptr) return;
    tdm->multiDataRegions = dpm_tdm_save.multiDataRegions;
    tdm->multiDataAlt = dpm_tdm_save.multiDataAlt;
    tdm->rows = dpm_tdm_save.rows;
    tdm->cols = dpm_tdm_save.cols;
    tdm->regionRows = dpm_tdm_save.regionRows;
    tdm->regionCols = dpm_tdm_save.regionCols;
    ClockTrack *tracks[CT_POOL_SIZE] = {};
    const int n = saved_tracks(tracks);
    for (int k = 0; k < n; ++k) {
        ClockTrack *t = tracks[k];
        if (t == nullptr) continue;
        const DpmTrackSave &e = dpm_ct_save[k];
        t->lineType = e.lineType;
        t->sideSlope = e.sideSlope;
        t->midIntercept = e.midIntercept;
        t->isHorizontal = e.isHorizontal;
        t->savedBefore = e.savedBefore;
        t->savedAfter = e.savedAfter;
        t->lBefore = e.lBefore;
        t->lAfter = e.lAfter;
        t->fitSlope = e.fitSlope;
        std::memcpy(t->lCentres, e.lCentres, sizeof e.lCentres);
        std::memcpy(t->centres, e.centres, sizeof e.centres);
        if (t->parallelSide != nullptr) {
            t->parallelSide->linSlope = e.linSlope;
            t->parallelSide->linIntercept = e.linIntercept;
        }
    }
}

void SetImageSearchArea(unsigned margin) {
    if (tdm == nullptr) return;
    const int R = dmx_total_symbol_rows(0), W = dmx_total_symbol_cols(0);
    auto box = [&](int r1, int c1, int r2, int c2) {
        const MyFloatPoint p[4] = {tdm->GetModuleCenter_SeaOfPoints(r1, -1), tdm->GetModuleCenter_SeaOfPoints(r1, c1),
                                   tdm->GetModuleCenter_SeaOfPoints(r2, -1), tdm->GetModuleCenter_SeaOfPoints(r2, c2)};
        DpmBox b{p[0].x, p[0].x, p[0].y, p[0].y};
        for (const MyFloatPoint &q : p) {
            b.top = std::min(b.top, q.x);
            b.bottom = std::max(b.bottom, q.x);
            b.left = std::min(b.left, q.y);
            b.right = std::max(b.right, q.y);
        }
        std::memcpy(dpm_area.corners, p, sizeof p);
        const float m = float(margin);
        return DpmBox{b.top - m, b.bottom + m, b.left - m, b.right + m};
    };
    dpm_area.sideArea1 = box(-1, 1, R, 1);
    dpm_area.sideArea2 = box(R - 2, W, R, W);
}

namespace {

// The smallest or largest truncated row (x) or column of the outer corners.
int corner_extreme(bool rows, bool largest) {
    if (tdm == nullptr) return 0;
    int v = 0;
    for (int k = 0; k < 4; ++k) {
        const int c = int(rows ? tdm->outerCorners[k].x : tdm->outerCorners[k].y);
        if (k == 0 || (largest ? c > v : c < v)) v = c;
    }
    return v;
}

}  // namespace

int GetSymbolStartI() { return corner_extreme(true, false); }
int GetSymbolEndI() { return corner_extreme(true, true); }
int GetSymbolStartJ() { return corner_extreme(false, false); }
int GetSymbolEndJ() { return corner_extreme(false, true); }

int dm_main(Bitmapfile *image, int top, int bottom, int left, int right) {
    Settings *s = currentSystemSetup;
    dpm_decoded1 = dpm_decoded2 = 0;
    d_decoded = nullptr;
    init_error_message();
    clear_run_buffers();
    if (image == nullptr) return 0;
    if (dvi == nullptr)
        dvi = new DmxVerifyInfo();
    else
        dvi->DviInit();
    image->SetActiveImage(CAMERA_PLANE);

    // Starting aperture; 0 derives it from the measured X dimension.
    int A = aperture_of(s->ImageAperture(), s);
    const int16_t dmxAperture = s->DmxAperture();
    const int automaticSource = dmxAperture != -1 ? dmxAperture : s->ImageAperture();
    if (dmxAperture != -1) A = aperture_of(dmxAperture, s);
    const bool xDerived = A == 0;
    if (xDerived) A = kXDerivedStart;
    const bool automatic = !xDerived && (automaticSource & kAutoApertureBit) != 0;
    const bool dotPeen = s->NewGrade() != 0 || s->DotPeen() != 0;
    if (dotPeen) {
        if (s->StickMin() == 0 && s->StickMax() == 0) {
            s->SetStickMin(static_cast<int16_t>(A / kStickShare));
            s->SetStickMax(static_cast<int16_t>(A / kStickShare));
        } else if (s->StickMin() == 0) {
            s->SetStickMin(s->StickMax());
        } else if (s->StickMax() == 0) {
            s->SetStickMax(s->StickMin());
        }
        if (!xDerived) A = int(unsigned(float(s->StickMin()) * kStickShare));
    }

    const Bounds bounds{top, bottom, left, right};
    dvi->aperture = A;
    float d = float(CalcApertureDiam(static_cast<short>(A)));
    if (tdm == nullptr)
        tdm = new TdmFinder(image, dvi, d);
    else
        tdm->TdmInit(image, dvi, d);
    set_limits(image, bounds, d);
    set_dmx(tdm);
    set_dmx_verinfo(dvi);
    tdm->edgeMgr.ClearLines();
    black_level = 0;
    if ((s->SpecularMode() != 0 || selectedLights == 9) && image->AllocSpecularImage() != 0) {
        get_black_camera_image(black_image_rows, int(7 * d));
        const int n = int(5 * d);
        black_level = 255;
        for (int r = 0; r < n && r < image->getheight(); ++r)
            for (int c = 0; c < n && c < image->getwidth(); ++c)
                if (black_image_rows[r][c] < black_level) black_level = black_image_rows[r][c];
    }
    if (s->SaveWidMode() != 0) image->WriteImage("tmimage.bmp", 1, image->frameRows, 0);
    if (dotPeen) {
        tdm->InitStickParams();
        if (!xDerived) A = int(unsigned(float(s->StickSize()) * kStickShare));
        d = float(CalcApertureDiam(static_cast<short>(A)));
        tdm->TdmInit(image, dvi, d);
        set_limits(image, bounds, d);
    }

    if (tdm->quickInfo != nullptr) tdm->quickInfo->state = QUICK_DECODE_EMPTY;
    int found = attempt(image, bounds, A, 0);
    inAutoMode = 0;
    if (xDerived && !cancel_requested() && s->NewGrade() == 0) {
        inAutoMode = 1;
        autoModeDecoded = 0;
        for (int k = 0; !decoded(found) && k < 2 && !cancel_requested(); ++k)
            found = attempt(image, bounds, kXDerivedLadder[k], 0);
        if (decoded(found) && !cancel_requested() && redecode_at_x(image, bounds, kXDerivedStart, &found)) autoModeDecoded = 1;
    } else if (automatic && s->NewGrade() == 0) {
        for (int k = 0; !decoded(found) && k < 2 && !cancel_requested(); ++k)
            found = attempt(image, bounds, kAutomaticLadder[k], 0);
        if (decoded(found)) found = attempt(image, bounds, x_aperture(), 0);
    } else if (!automatic && !dotPeen && in_calibrate_mode == 0 && !cancel_requested()) {
        // The automatic image aperture over a Data Matrix aperture of its
        // own: a symbol whose modules are narrower than that start is graded
        // at the aperture its X calls for, not through a disc wider than its
        // modules.
        if (!decoded(found))
            found = small_rung(image, bounds, A, found);
        else if ((s->ImageAperture() & kAutoApertureBit) != 0 && (dmx_nominal_x() + 5) / 10 < A)
            redecode_at_x(image, bounds, A, &found);
    }
    if (in_calibrate_mode != 0 && !decoded(found)) return 0;
    if (in_calibrate_mode == 0 && !decoded(found) && !cancel_requested() && s->NewGrade() != 0 &&
        s->StickMin() != s->StickMax())
        found = stick_search(image, bounds);
    if (in_calibrate_mode == 0 && s->NewGrade() != 0 && decoded(found)) return dpm_sequence(image, found);
    return grade(image, found);
}
