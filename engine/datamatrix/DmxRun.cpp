#include "engine/datamatrix/DmxRun.h"

#include <cstring>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/Settings.h"
#include "engine/appstd/ApplicationStdRun.h"
#include "engine/datamatrix/DmxAccessors.h"
#include "engine/datamatrix/DmxCodewords.h"
#include "engine/datamatrix/DmxReportServices.h"
#include "engine/datamatrix/DmxVerify.h"
#include "engine/datamatrix/DotPeenSearch.h"
#include "engine/datamatrix/HighLevelDecode.h"
#include "engine/datamatrix/QuickDecodeInfo.h"
#include "engine/datamatrix/TdmFinder.h"
#include "engine/datamatrix/Threshold2D.h"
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
constexpr int kAutoApertureBit = 0x800;
// The X-derived re-decode's aperture as a share of the measured X.
constexpr float kXShare = 0.8f;
// Stick sizes and apertures of dot-peen marks.
constexpr float kStickShare = 0.8f;
// Codeword differences listed at most.
constexpr int kMaxListedErrors = 500;

bool aborted() { return abort_verification.load() != 0; }

// The default aperture of the application standard the set-up checks.
int standard_aperture(const Settings *s) {
    if (s->CheckUCC() == 2 || s->CheckUCC() == 3) return 80;
    if (s->CheckHIBC() != 0) return 60;
    if (s->GrMil130m() != 0) return 50;
    return 20;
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

// One finder attempt at aperture A (tenths of a mil); the finder's result.
int attempt(Bitmapfile *image, const Bounds &b, int A, int16_t usePointer) {
    dvi->aperture = A;
    const float d = float(CalcApertureDiam(static_cast<short>(A)));
    dvi->DviInit();
    tdm->TdmInit(image, dvi, d);
    tdm->usePointer = usePointer;
    image->SetActiveImage(CAMERA_PLANE);
    set_boxes(b);
    set_limits(image, b, d);
    const int found = tdm->FindDmx(currentSystemSetup->DoBlur());
    // The decode flag the finder's later attempts test; the text follows.
    d_decoded = found != 0 ? reinterpret_cast<char *>(out_str) : nullptr;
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

void not_decoded(const Settings *s) {
    ClearChars();
    if (dvi->noFailedCandidate == 0 && !aborted()) {
        DisplayString("Overall Grade: F", 1, 65);
        DisplayString("Symbol NOT decoded per ISO15415", 2, 65);
        tdm->MakeNewCTImage();
    } else {
        DisplayString("Data Matrix Symbol NOT Decoded", 1, 65);
    }
    if (s->NewGrade() != 0)
        symbol_contrast();
    else
        FindRmaxRmin(dvi->aperture);
}

// The grading of the run's last attempt; the run's result.
int grade(Bitmapfile *image, int found) {
    Settings *s = currentSystemSetup;
    if (s->EnableECCfailGrid() != 0 && found == 0 && tdm->quickInfo != nullptr &&
        tdm->quickInfo->state == QUICK_DECODE_STORED) {
        found = tdm->DoQuickDecode(&tdm->quickInfo->savedLines[0], &tdm->quickInfo->savedLines[1]);
        if (found != 0) dvi->eccFailed = 1;
    }
    if (s->DotPeen() != 0) image->SetActiveImage(s->DoBlur() != 0 ? BLACK_IMAGE_PLANE : CAMERA_PLANE);
    if (aborted()) DisplayString("   ** ABORTED **    ", 2, 65);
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
    // pending: the AS9132 dot evaluation (DoCircleSearch) when PrintAiqg is set.

    if (dvi->eccFailed != 0) {
        dm_decode_len = decode_text(finarray);
        dvi->noFailedCandidate = 0;
    } else {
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

    // pending: the Data Matrix grading: grid and axial non-uniformity,
    // modulation and reflectance margin, finder damage, module circles,
    // contrast uniformity and the MIL-STD-130 presets (ShowDMXInfo).
    image->SetOriginalThresh(image->GetThresh());
    if (s->NewGrade() == 0) tdm->GetNewGlobalTresh();
    BlurCenters(-1, tdm->rows, -1, tdm->cols);
    // pending: the pixel size from the calibration symbols (set_pix_mil).

    RunApplicationStandard(s, DMX_SYMBOLOGY, 0, dm_decode_len, 0, out_str, nullptr, nullptr, nullptr,
                           inputReportStrings);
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
    // pending: the black reference of specular lighting (get_black_camera_image).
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
    if (xDerived && !aborted() && s->NewGrade() == 0) {
        inAutoMode = 1;
        autoModeDecoded = 0;
        for (int k = 0; found == 0 && k < 2 && !aborted(); ++k) found = attempt(image, bounds, kXDerivedLadder[k], 0);
        if (found != 0 && !aborted()) {
            const int X = (dmx_nominal_x() + 5) / 10;
            aim_at_symbol();
            found = attempt(image, bounds, int(unsigned(float(X) * kXShare)), 1);
            if (found != 0 || aborted())
                autoModeDecoded = 1;
            else
                found = attempt(image, bounds, kXDerivedStart, 0);
        }
    } else if (automatic && s->NewGrade() == 0) {
        for (int k = 0; found == 0 && k < 2 && !aborted(); ++k) found = attempt(image, bounds, kAutomaticLadder[k], 0);
        if (found != 0) {
            decode_text(ccw_str);
            dvi->DviInit();
            Set2DAutoAperture(DMX_SYMBOLOGY);
            found = attempt(image, bounds, dvi->aperture, 0);
        }
    }
    if (in_calibrate_mode != 0 && found == 0) return 0;
    // pending: the stick-size search of direct-part-mark grading and its
    // 50 % and 80 % re-decodes (Save_DPM_Data, Restore_DPM_Data,
    // SetImageSearchArea), which wait for the Data Matrix grading.
    return grade(image, found);
}
