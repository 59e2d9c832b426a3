#include "engine/qr/QrDriver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/CalibrationMeasures.h"
#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/EngineStartup.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/ImagePlanes.h"
#include "QuilmarkCore/MemoryBank.h"
#include "QuilmarkCore/Settings.h"
#include "QuilmarkCore/Verify2D.h"
#include "engine/appstd/ApplicationStdRun.h"
#include "engine/datamatrix/DmxAccessors.h"
#include "engine/datamatrix/DmxReportServices.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/datamatrix/DotPeenSearch.h"
#include "engine/datamatrix/GradeLetters.h"
#include "engine/datamatrix/SearchThreshold.h"
#include "engine/datamatrix/TdmFinder.h"
#include "engine/datamatrix/Threshold2D.h"
#include "engine/device/ScanArea.h"
#include "engine/device/DeviceStubs.h"
#include "engine/linear/RowTilt.h"
#include "engine/linear/ScanMemory.h"
#include "engine/qr/MicroQrSearch.h"
#include "engine/qr/QrCodewordGrades.h"
#include "engine/qr/QrDecodeState.h"
#include "engine/qr/QrDecoder.h"
#include "engine/qr/QrFinder.h"
#include "engine/qr/QrGeometry.h"
#include "engine/qr/QrErrorModules.h"
#include "engine/qr/QrModuleValues.h"
#include "engine/qr/QrPatternGrades.h"
#include "engine/qr/QrReportServices.h"
#include "engine/qr/QrSymbolMeasures.h"
#include "engine/qr/QrVerify.h"
#include "engine/report/ReportText.h"

char *q_decoded = nullptr;
intptr_t q_decoded_fifty = 0;
intptr_t q_decoded_eighty = 0;
int32_t q_decoded_fifty_grade = 0;
int32_t q_decoded_eighty_grade = 0;
int16_t exitflag = 0;

namespace {

// The symbology code of QR Code in results and application standards.
constexpr int QR_SYMBOLOGY = 22;
using aperture2d::kAutoApertureBit;
using aperture2d::kAutomaticSmall;
using aperture2d::kAutomaticStart;
using aperture2d::kAutomaticWide;
using aperture2d::kHalfX;
using aperture2d::kStickShare;
using aperture2d::kXShare;
// The centre disc has missed the symbol when its spread is less than this
// share of the window's.
constexpr int kDiscShare = 3;
// Versions from 7 carry version information.
constexpr int kFirstVersionInformation = 7;
// Decodes one search makes at most from finder triples, and as many from
// single finders as Micro QR. A checkerboard passes the finder's run tests
// all over the frame, and its finders form thousands of square triples, each
// decoded over the area it spans. Look-alikes in a symbol's data area, and
// texture or noise around it, make triples too: the finder search leaves the
// records most like a finder at the head of the table, so that a symbol's
// own triple is among the first tried, however it is turned and wherever the
// look-alikes were met.
constexpr int kMostDecodes = 8;
// Triples one search keeps waiting, their timing patterns reading no
// symbol's, to decode after every other triple. A frame of several symbols
// passes over a few dozen triples across them before a symbol's own; a
// texture or a field of lone finders, hundreds: the sweep goes on past
// them, and keeps the first. A waiting triple's alignment patterns are
// walked only when its turn comes, and one that seats none costs no decode,
// so more are kept than the decodes left can take.
constexpr int kMostWaiting = 64;

// Three records of the finder table, in table order.
struct Triple {
    int i, j, k;
};

char decodedFlag = 1;

char *flag(int decoded) { return decoded != 0 ? &decodedFlag : nullptr; }

struct Window {
    int top, bottom, left, right;
};

// The search window of the image, an aperture inside the frame, and the
// finder's search centre at its middle.
void set_window(const Window &w)
{
    const int d = int(CalcApertureDiam(static_cast<short>(dvi->aperture)));
    bmp->areaTop = w.top > d ? w.top : d;
    const int bottom = bmp->getheight() - 1 - d;
    bmp->areaBottom = w.bottom < bottom ? w.bottom : bottom;
    bmp->areaLeft = w.left > d ? w.left : d;
    const int right = bmp->getwidth() - 1 - d;
    bmp->areaRight = w.right < right ? w.right : right;
    tdm->centerCol = float((bmp->areaLeft + bmp->areaRight) / 2);
    tdm->centerRow = float((bmp->areaTop + bmp->areaBottom) / 2);
}

void set_aperture(int A)
{
    dvi->aperture = A;
    aptdiam = float(CalcApertureDiam(static_cast<short>(A)));
}

// A decode attempt at aperture A from a re-armed record and finder.
char *fresh_attempt(int A, const Window &w)
{
    bmp->SetActiveImage(CAMERA_PLANE);
    set_aperture(A);
    q_decoded = nullptr;
    exitflag = 0;
    dvi->DviInit();
    tdm->TdmInit(bmp, dvi, aptdiam);
    tdm->edgeMgr.ClearLines();
    set_window(w);
    make_display_image(display_image, camera_rows);
    return DecodeQR();
}

int base_aperture(int value, const Settings *s) { return (value & kAutoApertureBit) != 0 ? (s->CheckHIBC() != 0 ? 60 : 100) : value; }

void show_line(const char *format, int A, int row)
{
    char line[64];
    std::snprintf(line, sizeof line, format, A / 10, A % 10);
    DisplayString(line, row, 65);
}

void show_nominal_x(int X)
{
    char line[64];
    if (currentSystemSetup->MetricSystem() != 0) {
        const int u = int(ConvertToMetric(X));
        std::snprintf(line, sizeof line, "Nominal X Dim = %d.%d um", u / 100, (u / 10) % 10);
    } else {
        std::snprintf(line, sizeof line, "Nominal X Dim = %d.%d mil", X / 10, X % 10);
    }
    DisplayString(line, 3, 65);
}

// One pass of the direct-part-marking sequence at aperture A; its decode.
char *aperture_pass(int A, const Window &w)
{
    set_aperture(A);
    tdm->TdmInit(bmp, dvi, aptdiam);
    set_window(w);
    make_display_image(display_image, camera_rows);
    bmp->SetActiveImage(CAMERA_PLANE);
    show_line("Decoding with Aperture %d.%d mil...", A, 6);
    return DecodeQR();
}

// The AIM DPM decode test: decodes at 50 % and 80 % of X, reported with the
// better one, or at the starting aperture when neither decodes.
void aperture_passes(const Window &w)
{
    Settings *s = currentSystemSetup;
    const int savedAperture = dvi->aperture;
    const int16_t savedStickSize = s->StickSize();
    qrDec.savedAperture = savedAperture;
    qrDec.savedStickSize = savedStickSize;
    SaveQRDecodedData();
    const int X = (qr_nominal_x() + 5) / 10;
    dvi->aperture = X;
    DisplayString("Symbol Decoded", 2, 65);
    show_nominal_x(X);
    DisplayString("Decoding According to AIM DPM...", 4, 65);

    const int A50 = int(unsigned(float(X) * kHalfX)), A80 = int(unsigned(float(X) * kXShare));
    q_decoded_fifty = aperture_pass(A50, w) != nullptr ? 1 : 0;
    q_decoded_fifty_grade = q_decoded_fifty != 0 ? PartialDPM_OverallGrade() : 0;
    q_decoded = flag(1);
    RestoreQRDecodedData();
    q_decoded_eighty = aperture_pass(A80, w) != nullptr ? 1 : 0;
    q_decoded_eighty_grade = q_decoded_eighty != 0 ? PartialDPM_OverallGrade() : 0;
    q_decoded = flag(1);

    int reported = A80;
    if ((q_decoded_fifty != 0 && q_decoded_fifty_grade > q_decoded_eighty_grade) ||
        (q_decoded_eighty == 0 && q_decoded_fifty != 0)) {
        RestoreQRDecodedData();
        q_decoded_fifty = aperture_pass(A50, w) != nullptr ? 1 : 0;
        reported = A50;
    } else if (q_decoded_eighty == 0) {
        RestoreQRDecodedData();
        q_decoded = nullptr;
        s->SetStickSize(savedStickSize);
        q_decoded = aperture_pass(savedAperture, w);
        reported = savedAperture;
    }
    show_line("Reporting with Aperture %d.%d mil...", reported, 6);
}

// Whether a pass of the last attempt saw a finder: kept a record, or met
// a finder's pattern across on a few lines. An aperture wider than the
// modules merges a finder's rings at two pixels a module, until the pattern
// shows across on a line or two of its centre and down on none; a frame
// without either holds no QR symbol a smaller aperture would find.
bool finderSeen = false;

// An attempt at an aperture wider than the modules merges them: a lone
// module of 3 pixels (3.3 mil) no longer reaches the threshold through the
// built-in 5 mil, the more so where its centre falls between pixels, and
// the symbol is lost. Where the attempt saw a finder, the run tries the
// small aperture; the aperture that found the symbol, or 0.
int small_rung(int first, bool seen, const Window &w)
{
    if (!seen || first <= kAutomaticSmall || cancel_requested())
        return 0;
    q_decoded = fresh_attempt(kAutomaticSmall, w);
    return q_decoded != nullptr ? kAutomaticSmall : 0;
}

// The automatic image aperture starting at a QR aperture of its own: a
// symbol whose X is narrower than that start is graded at the aperture its
// X calls for, or at the aperture that found it when that attempt fails. A
// symbol found only by the small rung whose X is not narrower than the
// start was not merged by it: its own defect failed it, and that failure
// stands.
void follow_x(int first, const Window &w)
{
    int found = q_decoded != nullptr ? first : small_rung(first, finderSeen, w);
    if (found == 0 || cancel_requested())
        return;
    const int X = (qr_nominal_x() + 5) / 10;
    if (X >= first) {
        if (found != first)
            q_decoded = fresh_attempt(first, w);
        return;
    }
    q_decoded = fresh_attempt(int(unsigned(float(X) * kXShare)), w);
    if (q_decoded == nullptr && !cancel_requested())
        q_decoded = fresh_attempt(found, w);
}

// The dot-peen stick sizes between StickMin and StickMax, up and down from
// the start value, until one decodes.
void stick_ladder(const Window &w)
{
    Settings *s = currentSystemSetup;
    const int s0 = tdm->stickCur, step = tdm->stickStep;
    for (int k = 1; !cancel_requested(); ++k) {
        for (const int sign : {1, -1}) {
            const int size = s0 + sign * k * step;
            s->SetStickSize(static_cast<int16_t>(size));
            bmp->SetActiveImage(CAMERA_PLANE);
            set_aperture(int(unsigned(float(size) * kStickShare)));
            tdm->TdmInit(bmp, dvi, aptdiam);
            set_window(w);
            if ((sign > 0 && size > s->StickMax()) || (sign < 0 && size < s->StickMin()))
                return;
            q_decoded = DecodeQR();
            if (q_decoded != nullptr || exitflag != 0)
                return;
        }
    }
}

void not_decoded(const Settings *s)
{
    DisplayString(IsQRModel1() == 1 ? "QR Model 1 NOT Supported" : "QR Symbol NOT Decoded", 1, 65);
    if (s->NewGrade() != 0)
        symbol_contrast();
    else
        FindRmaxRmin(dvi->aperture);
    for (int k = 0; k < num_qr_patterns; ++k)
        show_marker(int(qr_patterns[k].centreX), int(qr_patterns[k].centreY), COLOR_RED);
    make_display_image(display_image, camera_rows);
}

// The dark capture of specular lighting and its lowest grey level.
void measure_black_level()
{
    if (black_image_rows == nullptr || black_image_rows[0] == nullptr)
        setup_image_rows(black_image_rows);
    if (black_image_rows == nullptr)
        return;
    get_black_camera_image(black_image_rows, int(7 * aptdiam));
    const int n = int(5 * aptdiam);
    black_level = 255;
    for (int r = 0; r <= n && r < bmp->getheight(); ++r)
        for (int c = 0; c <= n && c < bmp->getwidth(); ++c)
            if (black_image_rows[r][c] < black_level)
                black_level = black_image_rows[r][c];
}

// The finder search scans the whole window at one threshold, which the disc
// around the window's centre gives when it reaches the symbol. A symbol
// elsewhere leaves the disc the background and its noise, whose spread is a
// small share of the window's: the threshold is then taken midway between
// the window's extremes.
void take_window_threshold()
{
    const int top = bmp->areaTop, bottom = bmp->areaBottom, left = bmp->areaLeft, right = bmp->areaRight;
    if (bottom < top || right < left)
        return;
    std::vector<unsigned char> row(static_cast<size_t>(right - left + 1));
    unsigned highest = 0, lowest = 255;
    for (int r = top; r <= bottom; ++r) {
        bmp->GetRowPixels(unsigned(r), unsigned(left), unsigned(row.size()), row.data());
        const auto extremes = std::minmax_element(row.begin(), row.end());
        lowest = std::min<unsigned>(lowest, *extremes.first);
        highest = std::max<unsigned>(highest, *extremes.second);
    }
    if (int(gtmax) - int(gtmin) >= (int(highest) - int(lowest)) / kDiscShare)
        return;
    const unsigned threshold = (highest + lowest) / 2;
    bmp->SetThresh(threshold);
    tdm->localThresh = static_cast<unsigned char>(threshold);
    dvi->findThreshold = int(threshold);
    gtmax = highest;
    gtmin = lowest;
    gthresh = threshold;
}

// Snapshot of the decode state (SaveQRDecodedData).
struct Snapshot {
    qrDecArgs *dec = nullptr;
    MyFloatPoint *horz = nullptr;
    MyFloatPoint *vert = nullptr;
    MicroQrFrame *micro = nullptr;
    MyFloatPoint alignment[QR_ALIGN_STRIDE * QR_ALIGN_STRIDE];
    QrGridIndex alignmentIndexes[QR_ALIGN_STRIDE * QR_ALIGN_STRIDE];
    QrTriple triple;
    int32_t size;
};
Snapshot saved;

template <typename T>
T *pool_copy(const T *from, size_t count)
{
    T *to = static_cast<T *>(AllocFromMemoryBank(uint32_t(sizeof(T) * count), PROCESS_MEMORY_POOL));
    if (to != nullptr)
        std::memcpy(static_cast<void *>(to), from, sizeof(T) * count);
    return to;
}

template <typename T>
void copy_back(T *to, const T *from, size_t count)
{
    if (from != nullptr)
        std::memcpy(static_cast<void *>(to), from, sizeof(T) * count);
}

// The grading sequence of a decoded symbol; its results go to dvi.
void grade_symbol()
{
    const Settings *s = currentSystemSetup;
    const int size = GetQrSize();
    const bool micro = qrDec.isMicro != 0;
    // The measures below sample the decoded QR symbol only once it is known
    // to have decoded (the symbol contrast, the outside-the-image flag of the
    // module blur); the first attempt of a run has not set it yet.
    q_decoded = flag(1);
    if (s->NewGrade() == 0) {
        SetNewGlobalTresh(size, size);
        bmp->SetThresh(dvi->threshold);
    } else {
        symbol_contrast();
    }
    qr_blur_centres();
    if (!micro)
        CTModules();
    nummoderrors = FindBadModulesFinderPattern(nummoderrors, errormods);
    nummoderrors = FindBadModulesCT(nummoderrors, errormods);
    if (!micro)
        nummoderrors = FindBadModulesAlPatterns(nummoderrors, errormods, qrDec.version);

    dvi->qrFpdGrade = static_cast<uint8_t>(FixedPatternDamageGrade(nummoderrors, errormods, qrDec.version, aptdiam));
    dvi->qrVersionInfoGrade = static_cast<uint8_t>(
        micro || qrDec.version < kFirstVersionInformation ? QR_GRADE_NOT_APPLICABLE
                                                          : VersionInfoGrade(nummoderrors, errormods, aptdiam));
    dvi->qrFormatInfoGrade = static_cast<uint8_t>(FormatInfoGrade(nummoderrors, errormods, aptdiam));

    GridNonuniformity();
    MeasureANU();
    ClearGrid();
    DrawGrid();
    SymbolModGrade(qrDec.numBlocks, qrDec.numCodewords, nummoderrors, errormods, aptdiam);
    SymbolReflGrade(qrDec.numBlocks, qrDec.numCodewords, nummoderrors, errormods, aptdiam);
    dvi->horzGrowth = PrintGrowth(qrDec.hTimingWidths);
    dvi->vertGrowth = PrintGrowth(qrDec.vTimingWidths);
}

}  // namespace

void SaveQRDecodedData()
{
    saved.dec = pool_copy(&qrDec, 1);
    saved.horz = pool_copy(horctrack, QR_TRACK_POINTS);
    saved.vert = pool_copy(verctrack, QR_TRACK_POINTS);
    saved.micro = pool_copy(&micro_qr, 1);
    std::memcpy(saved.alignment, AlPatterns, sizeof AlPatterns);
    std::memcpy(saved.alignmentIndexes, AlPatternsIndexes, sizeof AlPatternsIndexes);
    saved.triple = qrTriple;
    saved.size = intqrsize;
}

void RestoreQRDecodedData()
{
    copy_back(&qrDec, saved.dec, 1);
    copy_back(horctrack, saved.horz, QR_TRACK_POINTS);
    copy_back(verctrack, saved.vert, QR_TRACK_POINTS);
    copy_back(&micro_qr, saved.micro, 1);
    std::memcpy(AlPatterns, saved.alignment, sizeof AlPatterns);
    std::memcpy(AlPatternsIndexes, saved.alignmentIndexes, sizeof AlPatternsIndexes);
    qrTriple = saved.triple;
    intqrsize = saved.size;
}

int qr_nominal_x()
{
    const int last = intqrsize - 1;
    if (last <= 0)
        return 0;
    auto span = [](MyFloatPoint a, MyFloatPoint b) { return std::hypot(a.x - b.x, a.y - b.y); };
    const MyFloatPoint tl = GetRealQRAddress(0, 0), tr = GetRealQRAddress(0, last);
    const MyFloatPoint bl = GetRealQRAddress(last, 0), br = GetRealQRAddress(last, last);
    const float across = (span(tl, tr) + span(bl, br)) / 2 / float(last);
    const float down = (span(tl, bl) + span(tr, br)) / 2 / float(last);
    const int h = int(ConvertPixsToMils(across) * 10.0f), v = int(ConvertPixsToMils(down) * 10.0f);
    return (h + v + 1) / 2;
}

char *FindPatterns(int top, int bottom, int left, int right)
{
    Settings *s = currentSystemSetup;
    qrBudget.Start(long(bmp->getwidth()) * bmp->getheight());
    ClearChars();
    qrDec.model1 = 0;
    qrDec.outsideFov = 0;
    if (dvi != nullptr)
        dvi->DviInit();
    else
        dvi = new DmxVerifyInfo();

    int A = base_aperture(s->ImageAperture(), s);
    const int qrAperture = s->QrAperture();
    bool fromAutoBit = (s->ImageAperture() & kAutoApertureBit) != 0;
    if (qrAperture != -1) {
        fromAutoBit = (qrAperture & kAutoApertureBit) != 0;
        A = base_aperture(qrAperture, s);
    }
    bool automatic = false;
    if (A == 0 && !fromAutoBit) {
        A = kAutomaticStart;
        automatic = true;
    }
    const bool dotPeen = s->NewGrade() != 0 || s->DotPeen() != 0;
    const bool followsX = !automatic && !dotPeen && !fromAutoBit && (s->ImageAperture() & kAutoApertureBit) != 0;
    if (dotPeen) {
        if (s->StickMin() != 0 && s->StickMax() == 0)
            s->SetStickMax(s->StickMin());
        else if (s->StickMin() == 0 && s->StickMax() != 0)
            s->SetStickMin(s->StickMax());
        else if (s->StickMin() == 0 && s->StickMax() == 0) {
            s->SetStickMin(static_cast<int16_t>(float(A) / kStickShare));
            s->SetStickMax(static_cast<int16_t>(float(A) / kStickShare));
        }
        A = int(unsigned(float(s->StickMin()) * kStickShare));
    }
    set_aperture(A);
    if (tdm == nullptr)
        tdm = new TdmFinder(bmp, dvi, aptdiam);
    else
        tdm->TdmInit(bmp, dvi, aptdiam);
    set_dmx_verinfo(dvi);
    black_level = 0;
    if (s->SpecularMode() != 0)
        measure_black_level();
    if (dotPeen) {
        tdm->InitStickParams();
        set_aperture(int(unsigned(float(s->StickSize()) * kStickShare)));
        tdm->TdmInit(bmp, dvi, aptdiam);
    }

    const Window w{top, bottom, left, right};
    set_window(w);
    exitflag = 0;
    tdm->usePointer = 0;
    q_decoded = DecodeQR();
    inAutoMode = 0;

    if (automatic && !cancel_requested()) {
        inAutoMode = 1;
        autoModeDecoded = 0;
        // The aperture of a decode the ladder found, to report when its later
        // attempts fail.
        int found = q_decoded != nullptr ? A : 0;
        if (q_decoded == nullptr) {
            const bool seen = finderSeen;
            q_decoded = fresh_attempt(kAutomaticWide, w);
            found = q_decoded != nullptr ? kAutomaticWide : small_rung(A, seen, w);
        }
        if (found != 0 && !cancel_requested()) {
            const int X = (qr_nominal_x() + 5) / 10;
            q_decoded = fresh_attempt(int(unsigned(float(X) * kXShare)), w);
            if (q_decoded != nullptr)
                autoModeDecoded = 1;
            else if (!cancel_requested())
                q_decoded = fresh_attempt(kAutomaticStart, w);
            if (q_decoded == nullptr && !cancel_requested())
                q_decoded = fresh_attempt(found, w);
        }
    } else if (followsX && !cancel_requested()) {
        follow_x(A, w);
    }

    if (s->NewGrade() != 0 && exitflag == 0 && q_decoded == nullptr && s->StickMax() != s->StickMin() && !cancel_requested())
        stick_ladder(w);
    if (s->NewGrade() != 0 && q_decoded != nullptr && !cancel_requested())
        aperture_passes(w);

    if (cancel_requested())
        return nullptr;
    if (q_decoded != nullptr) {
        qrDec.model1 = 0;
        qrDec.apertureDiam = aptdiam;
        ShowDMXInfo(&qrDec);
        // The shared flag buffer is shorter than the longest QR Code message:
        // the bytes past it carry no FNC1 mark.
        const int length = GetQRMessageLength();
        std::vector<unsigned char> flags(static_cast<size_t>(std::max(length, 0)) + 1, 0);
        std::memcpy(flags.data(), dm_outFlags(), static_cast<size_t>(std::clamp(length, 0, DM_OUT_FLAGS_SIZE)));
        RunApplicationStandard(s, QR_SYMBOLOGY, 0, length, 0, reinterpret_cast<const unsigned char *>(GetQRMessage()),
                               nullptr, flags.data(), nullptr, inputReportStrings);
    } else {
        not_decoded(s);
    }
    return q_decoded;
}

char *DecodeQR()
{
    // A cancelled run starts no attempt: the ladders' steps follow one
    // another without asking. Nor does one whose search budget is spent.
    if (cancel_requested() || qrBudget.Spent())
        return nullptr;
    const Settings *s = currentSystemSetup;
    qrDec.isMicro = 0;
    if (s->DoBlur() != 0) {
        if (bmp->blurAperture < 0 || bmp->blurAperture != dvi->aperture) {
            bmp->blurAperture = dvi->aperture;
            bmp->BlurImage(aptdiam);
        }
        bmp->SetActiveImage(BLURRED_PLANE);
    }
    const bool dotPeen = s->DotPeen() != 0;
    if (dotPeen) {
        if (q_decoded == nullptr) {
            tdm->stickSize = CalcStickSize();
            bmp->InitStick(tdm->stickSize, tdm->apertureDiam);
            char line[64];
            std::snprintf(line, sizeof line, "Stick Size used:%.1f ", double(s->StickSize()) / 10.0);
            DisplayString(line, 0, 65);
        }
        bmp->SetActiveImage(s->DoBlur() != 0 ? BLACK_IMAGE_PLANE : CAMERA_PLANE);
    }
    ThreshBmp(7.5f * aptdiam);
    take_window_threshold();
    dvi->rmax = static_cast<uint8_t>(gtmax);
    dvi->rmin = static_cast<uint8_t>(gtmin);
    ConstructBlackWhiteImage(aptdiam);
    if (dotPeen && q_decoded == nullptr) {
        const int band = 2 * int(tdm->stickSize) + 1;
        const int height = bmp->getheight(), width = bmp->getwidth();
        const unsigned t = bmp->GetThresh();
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < width; ++c) {
                if (cancel_requested()) {
                    exitflag = 1;
                    return nullptr;
                }
                if (r < band || r >= height - band || c < band || c >= width - band)
                    bmp->blurredRows[r][c] = bmp->frameRows[r][c] < t ? PIXEL_BLACK : PIXEL_WHITE;
                else
                    peen_evaluate_point(r, c);
            }
    }
    if (cancel_requested())
        return nullptr;
    finderSeen = false;
    init_qr_patterns();
    const Aline rows{0.0f, 0.0f, XFROMY};
    q_decoded = flag(qr_decode(&rows, 0));
    if (q_decoded == nullptr && !cancel_requested()) {
        init_qr_patterns();
        const Aline slanted{0.0f, 0.9f, XFROMY};
        q_decoded = flag(qr_decode(&slanted, 1));
    }
    return q_decoded;
}

int qr_decode(const Aline *searchLine, int pass)
{
    const int searched = qr_search_patterns(searchLine, pass);
    finderSeen = finderSeen || num_qr_patterns > 0 || qr_seen_across;
    if (searched == 0)
        return 0;
    auto decode = [](int record) {
        SetNewGlobalTresh(intqrsize, intqrsize);
        nummoderrors = 0;
        dvi->light_module_flag = static_cast<int8_t>(1 - qr_patterns[record].polarity);
        // Success means data: a symbol without a message is no decode.
        return qrDecode() == 1 && qrDec.messageLength > 0;
    };
    bool decoded = false;
    const int n = num_qr_patterns;
    int decodes = 0;
    auto searching = [&] { return !decoded && decodes < kMostDecodes; };
    // One decode over the placement the geometry holds; false once the
    // search budget is spent, which ends the pass.
    auto attempt = [&](int record) {
        if (qrBudget.Spent())
            return false;
        ++decodes;
        decoded = decode(record);
        return true;
    };
    // Places a symbol on the triple: its corner, size and sides, its modules
    // where the three finders put them; false when none fits.
    auto place = [](const Triple &t) {
        const int corner = qr_triple_corner(t.i, t.j, t.k);
        if (corner < 0)
            return false;
        const int version = corner == t.j   ? qr_try(t.i, t.j, t.k)
                            : corner == t.i ? qr_try(t.j, t.i, t.k)
                                            : qr_try(t.i, t.k, t.j);
        if (version < 0)
            return false;
        qrDec.isMicro = 0;
        qrDec.alignRows = qrDec.alignCols = 0;
        // The alignment search follows the colours of the triple's
        // polarity, not those the last record tried left.
        dvi->light_module_flag = static_cast<int8_t>(1 - qr_patterns[t.i].polarity);
        SetSymbolSlopes(qr_ul, qr_ur, qr_ll);
        return true;
    };
    // Seats the symbol placed on its alignment patterns; false when none
    // fits.
    auto align = [] { return FindAlgnPatsCenters(qr_ul, qr_ul, qr_ur, qr_ll) != 0; };
    // The finders of several symbols in one frame, alike in size and seen as
    // well as one symbol's, make square triples across the symbols, over
    // their quiet zones and the ground between them, and the record order
    // cannot tell those from a symbol's own. A triple whose timing patterns
    // read no symbol's waits until every other has been tried, so that the
    // decodes go to the symbols' own triples first; a symbol whose timing
    // patterns are damaged is still decoded, after them. Texture passes
    // over triples by the hundred: their timing patterns are read where the
    // finders put them, and only a triple whose timing patterns alternate
    // there walks its alignment patterns (whose grid can move the timing
    // modules under perspective) and is read again; a waiting triple walks
    // them when its decode comes.
    Triple waiting[kMostWaiting];
    int kept = 0;
    auto wait = [&](const Triple &t) {
        if (kept < kMostWaiting)
            waiting[kept++] = t;
    };
    // A triple is as like a symbol's as its least finder-like record: every
    // triple of the leading records is tried before one that takes a record
    // further down. Taken record by record, the first record's triples with
    // each record below it would come first: on a sheet of one symbol printed
    // over and over, the finders of neighbouring copies stand on one lattice,
    // and the first record's triples across copies, square enough at their
    // corner, would use up the decodes before the next records' own triple.
    for (int k = 2; k < n && searching(); ++k)
        for (int j = 1; j < k && searching(); ++j)
            for (int i = 0; i < j && searching(); ++i) {
                if (search_cancelled())
                    return 0;
                const Triple t{i, j, k};
                if (!place(t))
                    continue;
                if (qrBudget.Spent())
                    return 0;
                if (!qrTimingAlternates()) {
                    wait(t);
                    continue;
                }
                if (!align())
                    continue;
                if (qrDec.alignRows != 0 && !qrTimingAlternates()) {
                    wait(t);
                    continue;
                }
                if (!attempt(i))
                    return 0;
            }
    for (int w = 0; w < kept && searching(); ++w) {
        if (search_cancelled())
            return 0;
        if (place(waiting[w]) && align() && !attempt(waiting[w].i))
            return 0;
    }
    decodes = 0;
    for (int k = 0; k < n && searching(); ++k) {
        if (search_cancelled())
            return 0;
        dvi->light_module_flag = static_cast<int8_t>(1 - qr_patterns[k].polarity);
        qrDec.isMicro = static_cast<int16_t>(try_microQR(k));
        if (qrDec.isMicro != 0 && !attempt(k))
            return 0;
    }
    if (!decoded)
        return 0;
    qrBudget.decoded = true;
    DisplayString("QR Symbol DECODED", 1, 65);
    bmp->SetOriginalThresh(bmp->GetThresh());
    grade_symbol();
    return 1;
}
