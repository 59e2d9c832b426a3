#include "engine/aztec/AztecDriver.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Settings.h"
#include "QuilmarkCore/Verify2D.h"
#include "engine/appstd/ApplicationStdRun.h"
#include "engine/aztec/AztecBullsEye.h"
#include "engine/aztec/AztecReportServices.h"
#include "engine/aztec/AztecSymbol.h"
#include "engine/aztec/AztecVerify.h"
#include "engine/datamatrix/DmxAccessors.h"
#include "engine/datamatrix/DmxReportServices.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/datamatrix/DotPeenSearch.h"
#include "engine/datamatrix/GradeLetters.h"
#include "engine/datamatrix/TdmFinder.h"
#include "engine/datamatrix/Threshold2D.h"
#include "engine/device/DeviceStubs.h"
#include "engine/device/ScanArea.h"
#include "engine/linear/RowTilt.h"
#include "engine/linear/ScanMemory.h"
#include "engine/report/ReportText.h"

char *az_decoded = nullptr;
intptr_t az_decoded_fifty = 0;
intptr_t az_decoded_eighty = 0;
int32_t az_decoded_fifty_grade = 0;
int32_t az_decoded_eighty_grade = 0;

namespace {

// The symbology code of Aztec Code in results and application standards.
constexpr int AZTEC_SYMBOLOGY = 21;
using aperture2d::kAutoApertureBit;
using aperture2d::kAutomaticSmall;
using aperture2d::kAutomaticStart;
using aperture2d::kAutomaticWide;
using aperture2d::kHalfX;
using aperture2d::kStickShare;
using aperture2d::kXShare;

// The automatic image aperture of HIBC labels, tenths of a mil: they print
// larger modules.
constexpr int kAutomaticHibc = 60;
// A bull's eye candidate crossing this many rings or more is no QR Code
// finder pattern (those cross three).
constexpr int kAztecRings = 4;

char decodedMark = 1;

int set_decoded(int decoded)
{
    az_decoded = decoded != 0 ? &decodedMark : nullptr;
    return decoded != 0 ? 1 : 0;
}

int share(int value, float part) { return static_cast<int>(static_cast<float>(value) * part); }

// The run's search rectangle and the MirrorMode it started with.
struct Run {
    int top, bottom, left, right;
    uint8_t entryMirror;
};

int attempt(const Run &run) { return set_decoded(AztecDecode(run.top, run.bottom, run.left, run.right)); }

// The search window of the image, an aperture inside the frame, and the
// finder's search centre at its middle.
void set_window(const Run &run, int A)
{
    const int d = static_cast<int>(CalcApertureDiam(static_cast<short>(A)));
    bmp->areaTop = std::max(run.top, d);
    bmp->areaBottom = std::min(run.bottom, bmp->getheight() - 1 - d);
    bmp->areaLeft = std::max(run.left, d);
    bmp->areaRight = std::min(run.right, bmp->getwidth() - 1 - d);
    tdm->centerRow = static_cast<float>((bmp->areaTop + bmp->areaBottom) / 2);
    tdm->centerCol = static_cast<float>((bmp->areaLeft + bmp->areaRight) / 2);
}

void arm(const Run &run, int A, bool clearPool)
{
    dvi->aperture = A;
    aptdiam = static_cast<float>(CalcApertureDiam(static_cast<short>(A)));
    tdm->TdmInit(bmp, dvi, aptdiam);
    if (clearPool) tdm->edgeMgr.ClearLines();
    set_window(run, A);
}

// The attempt again on the mirror image, unless the run reads it already;
// MirrorMode goes back when it fails.
int mirror_retry(const Run &run, bool initRecord)
{
    Settings *s = currentSystemSetup;
    if (s->MirrorMode() != 0) return 0;
    s->SetMirrorMode(1);
    abort_flag = 0;
    bmp->SetActiveImage(CAMERA_PLANE);
    if (initRecord) dvi->DviInit();
    tdm->TdmInit(bmp, dvi, aptdiam);
    tdm->edgeMgr.ClearLines();
    const int decoded = attempt(run);
    if (decoded == 0) s->SetMirrorMode(run.entryMirror);
    return decoded;
}

int rearmed(const Run &run, int A, bool initRecord = true)
{
    bmp->SetActiveImage(CAMERA_PLANE);
    abort_flag = 0;
    set_decoded(0);
    if (initRecord) dvi->DviInit();
    arm(run, A, true);
    make_display_image(display_image, camera_rows);
    return attempt(run);
}

// The attempt at A, then on the mirror image when it fails.
int with_mirror(const Run &run, int A)
{
    const int decoded = rearmed(run, A);
    return decoded != 0 ? decoded : mirror_retry(run, true);
}

// The aperture of the run from ImageAperture and AztecAperture; zero is
// set when a fixed aperture of 0 asks for the automatic mode.
int run_aperture(const Settings *s, bool *zero)
{
    const int automatic = s->CheckHIBC() != 0 ? kAutomaticHibc : kAutomaticSmall;
    const int image = s->ImageAperture();
    int A = (image & kAutoApertureBit) != 0 ? automatic : image;
    const int aztec = s->AztecAperture();
    *zero = false;
    if (aztec == -1) {
        *zero = (image & kAutoApertureBit) == 0 && A == 0;
    } else if ((aztec & kAutoApertureBit) == 0) {
        A = aztec;
        *zero = A == 0;
    } else {
        A = automatic;
    }
    return *zero ? kAutomaticStart : A;
}

void stick_limits(Settings *s, int A)
{
    if (s->StickMin() == 0 && s->StickMax() == 0) {
        s->SetStickMin(static_cast<int16_t>(static_cast<float>(A) / kStickShare));
        s->SetStickMax(static_cast<int16_t>(static_cast<float>(A) / kStickShare));
    } else if (s->StickMin() == 0) {
        s->SetStickMin(s->StickMax());
    } else if (s->StickMax() == 0) {
        s->SetStickMax(s->StickMin());
    }
}

void measure_black_level()
{
    if (black_image_rows[0] == nullptr) setup_image_rows(black_image_rows);
    if (black_image_rows[0] == nullptr) return;
    get_black_camera_image(black_image_rows, static_cast<int>(7 * aptdiam));
    const float n = 5 * aptdiam;
    black_level = 255;
    if (n <= 0.0f) return;
    for (int r = 0; r == 0 || (static_cast<float>(r) < n && r < bmp->getheight()); ++r)
        for (int c = 0; c == 0 || (static_cast<float>(c) < n && c < bmp->getwidth()); ++c)
            black_level = std::min<int>(black_level, black_image_rows[r][c]);
}

// Whether the last attempt's bull's-eye search saw the rings of an Aztec
// symbol.
bool rings_seen() { return be_index > 0 && bullseyes[0].count >= kAztecRings; }

// The automatic rungs, 5 and 12 mil, are both wider than the smallest
// modules read: 4-pixel modules (4.4 mil) printed small or large and seen
// blurred merge with their neighbours at 5 mil, where the bull's eye's rings
// still show but its module size or the modules themselves are lost. Where
// the rings showed, the attempt runs again at the automatic image aperture,
// unless the run started at it or below.
int small_rung(const Run &run, bool rings, int first)
{
    if (!rings || first <= kAutomaticSmall || cancel_requested()) return 0;
    return with_mirror(run, kAutomaticSmall);
}

// Zero-aperture automatic mode: 50, then 120 (then the small rung); a
// decoded symbol is decoded again at 0.8 X, else at 50, else at the aperture
// that found it.
int automatic_mode(const Run &run, int decoded, int found)
{
    inAutoMode = 1;
    autoModeDecoded = 0;
    if (decoded == 0) {
        const bool rings = rings_seen();
        decoded = rearmed(run, kAutomaticWide);
        if (decoded == 0) decoded = mirror_retry(run, true);
        found = kAutomaticWide;
        if (decoded == 0) {
            decoded = small_rung(run, rings, kAutomaticStart);
            found = kAutomaticSmall;
        }
        if (decoded == 0) return 0;
    }
    if (cancel_requested()) return decoded;
    const int X = (aztec_nominal_x() + 5) / 10;
    decoded = rearmed(run, share(X, kXShare));
    if (decoded != 0) {
        autoModeDecoded = 1;
        return decoded;
    }
    if (!cancel_requested()) decoded = rearmed(run, kAutomaticStart);
    if (decoded == 0 && !cancel_requested()) decoded = rearmed(run, found);
    return decoded;
}

// Automatic aperture: 50 and 120 (then the small rung) with mirror retries
// until one decodes; a decoded symbol is reported at the aperture its X
// calls for, or at the one that found it when that attempt fails. A run
// that started at 50 has had that rung: the same attempt on the same frame
// fails the same way.
int automatic_ladder(const Run &run, int decoded, int first)
{
    if (decoded == 0 && first != kAutomaticStart && !cancel_requested()) decoded = with_mirror(run, kAutomaticStart);
    const bool rings = rings_seen();
    if (decoded == 0 && !cancel_requested()) decoded = with_mirror(run, kAutomaticWide);
    if (decoded == 0) decoded = small_rung(run, rings, first);
    if (decoded == 0 || cancel_requested()) return decoded;
    const int found = dvi->aperture;
    dvi->DviInit();
    Set2DAutoAperture(AZTEC_SYMBOLOGY);
    decoded = rearmed(run, dvi->aperture, false);
    if (decoded == 0 && !cancel_requested()) decoded = rearmed(run, found);
    return decoded;
}

// The dot-peen stick sizes up and down from the start value until one
// decodes; -1 when the bull's-eye measurement gave up.
int stick_ladder(const Run &run)
{
    Settings *s = currentSystemSetup;
    const int base = tdm->stickCur, step = tdm->stickStep;
    for (int k = 1; !cancel_requested(); ++k)
        for (const int sign : {1, -1}) {
            const int size = base + sign * k * step;
            if ((sign > 0 && size > s->StickMax()) || (sign < 0 && size < s->StickMin())) return 0;
            s->SetStickSize(static_cast<int16_t>(size));
            bmp->SetActiveImage(CAMERA_PLANE);
            arm(run, share(size, kStickShare), false);
            int decoded = attempt(run);
            if (decoded == 0) decoded = mirror_retry(run, false);
            if (decoded != 0) return decoded;
            if (abort_flag != 0) return 0;
            if (cancel_requested()) return 0;
        }
    return 0;
}

void show_aperture(const char *format, int A)
{
    char line[64];
    std::snprintf(line, sizeof line, format, A / 10, A % 10);
    DisplayString(line, 6, 65);
}

int dpm_attempt(const Run &run, int A)
{
    arm(run, A, false);
    make_display_image(display_image, camera_rows);
    bmp->SetActiveImage(CAMERA_PLANE);
    show_aperture("Decoding with Aperture %d.%d mil...", A);
    return AztecDecode(run.top, run.bottom, run.left, run.right) != 0 ? 1 : 0;
}

// The AIM DPM decodes at 50 % and 80 % of X; the record ends with the better
// one, or with the decode the run found when neither decodes.
void dpm_decodes(const Run &run)
{
    Settings *s = currentSystemSetup;
    if (AztecDPM_orig == nullptr) AztecDPM_orig = AllocAztecMem();
    AztecSymbol.decodeAperture = dvi->aperture;
    AztecSymbol.decodeStickSize = s->StickSize();
    auto restore = [] {
        if (AztecDPM_orig != nullptr) SaveAztecDecodedData(AztecDPM_orig, &AztecSymbol);
    };
    if (AztecDPM_orig != nullptr) SaveAztecDecodedData(&AztecSymbol, AztecDPM_orig);
    const int X = (aztec_nominal_x() + 5) / 10;
    dvi->aperture = X;
    DisplayString("Symbol Decoded", 2, 65);
    char line[64];
    if (s->MetricSystem() != 0) {
        const int m = static_cast<int>(ConvertToMetric(X));
        std::snprintf(line, sizeof line, "Nominal X Dim = %d.%d um", m / 10 / 10, m / 10 % 10);
    } else {
        std::snprintf(line, sizeof line, "Nominal X Dim = %d.%d mil", X / 10, X % 10);
    }
    DisplayString(line, 3, 65);
    DisplayString("Decoding According to AIM DPM...", 4, 65);

    const int A50 = share(X, kHalfX), A80 = share(X, kXShare);
    az_decoded_fifty = dpm_attempt(run, A50);
    az_decoded_fifty_grade = az_decoded_fifty != 0 ? PartialDPM_OverallGrade() : 0;
    set_decoded(1);
    restore();
    az_decoded_eighty = dpm_attempt(run, A80);
    az_decoded_eighty_grade = az_decoded_eighty != 0 ? PartialDPM_OverallGrade() : 0;
    set_decoded(1);
    bool ended = az_decoded_eighty != 0;
    if (az_decoded_fifty_grade > az_decoded_eighty_grade ||
        (az_decoded_fifty_grade != 0 && az_decoded_eighty_grade == 0)) {
        restore();
        az_decoded_fifty = dpm_attempt(run, A50);
        set_decoded(1);
        ended = az_decoded_fifty != 0;
    }
    // A failed attempt leaves a half-read record: the found decode stands.
    if (!ended) {
        restore();
        dvi->aperture = AztecSymbol.decodeAperture;
    }
    show_aperture("Reporting with Aperture %d.%d mil...", dvi->aperture);
}

void report_undecoded()
{
    ClearChars();
    std::snprintf(display_string, sizeof display_string, "%s", "Aztec Code NOT Decoded");
    DisplayString(display_string, 1, 65);
    if (currentSystemSetup->NewGrade() != 0)
        symbol_contrast();
    else
        FindRmaxRmin(dvi->aperture);
}

void report_decoded()
{
    Settings *s = currentSystemSetup;
    ClearGrid();
    DrawAztecGrid(&AztecSymbol);
    ShowDMXInfo(nullptr);
    // The shared flag buffer is shorter than the longest Aztec message: the
    // bytes past it carry no FNC1 mark.
    const int length = AztecMsgLen();
    std::vector<unsigned char> flags(static_cast<size_t>(std::max(length, 0)) + 1, 0);
    std::memcpy(flags.data(), dm_outFlags(), static_cast<size_t>(std::clamp(length, 0, DM_OUT_FLAGS_SIZE)));
    RunApplicationStandard(s, AZTEC_SYMBOLOGY, 0, length, 0, reinterpret_cast<const unsigned char *>(AztecMsg()),
                           nullptr, flags.data(), nullptr, inputReportStrings);
}

}  // namespace

int Decode_Aztec(Bitmapfile *image, int top, int bottom, int left, int right)
{
    Settings *s = currentSystemSetup;
    ClearChars();
    abort_flag = 0;
    AztecDPM_orig = nullptr;
    if (s->SaveWidMode() != 0) image->WriteImage("tmimage.bmp", 1, camera_rows, 0);
    if (dvi == nullptr)
        dvi = new DmxVerifyInfo();
    else
        dvi->DviInit();

    bool zero = false;
    int A = run_aperture(s, &zero);
    const bool sticks = s->NewGrade() != 0 || s->DotPeen() != 0;
    if (sticks) {
        stick_limits(s, A);
        A = share(s->StickMin(), kStickShare);
    }
    const Run run{top, bottom, left, right, s->MirrorMode()};
    dvi->aperture = A;
    aptdiam = static_cast<float>(CalcApertureDiam(static_cast<short>(A)));
    if (tdm == nullptr)
        tdm = new TdmFinder(image, dvi, aptdiam);
    else
        tdm->TdmInit(image, dvi, aptdiam);
    set_window(run, A);
    set_aztec_verinfo(dvi);
    black_level = 0;
    if (s->SpecularMode() != 0) measure_black_level();
    if (sticks) {
        tdm->InitStickParams();
        arm(run, share(s->StickSize(), kStickShare), false);
    }

    tdm->usePointer = 0;
    set_decoded(0);
    int decoded = attempt(run);
    if (decoded == 0) decoded = mirror_retry(run, true);

    inAutoMode = 0;
    const bool automaticAperture = (s->ImageAperture() & kAutoApertureBit) != 0 ||
                                   (s->AztecAperture() != -1 && (s->AztecAperture() & kAutoApertureBit) != 0);
    if (zero && !cancel_requested())
        decoded = automatic_mode(run, decoded, dvi->aperture);
    else if (!zero && automaticAperture)
        decoded = automatic_ladder(run, decoded, A);

    if (s->NewGrade() != 0 && decoded == 0 && abort_flag == 0 && s->StickMax() != s->StickMin() && !cancel_requested())
        decoded = stick_ladder(run);
    set_decoded(decoded);
    if (s->NewGrade() != 0 && decoded != 0 && !cancel_requested()) dpm_decodes(run);

    if (cancel_requested()) {
        s->SetMirrorMode(run.entryMirror);
        return set_decoded(0);
    }
    if (decoded != 0)
        report_decoded();
    else
        report_undecoded();
    s->SetMirrorMode(run.entryMirror);
    return set_decoded(decoded);
}
