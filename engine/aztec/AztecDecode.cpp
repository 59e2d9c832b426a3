#include <cstdio>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/CalibrationMeasures.h"
#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/ImagePlanes.h"
#include "QuilmarkCore/Settings.h"
#include "engine/aztec/AztecBullsEye.h"
#include "engine/aztec/AztecDataBits.h"
#include "engine/aztec/AztecDriver.h"
#include "engine/aztec/AztecErrorCorrection.h"
#include "engine/aztec/AztecGrading.h"
#include "engine/aztec/AztecHighLevel.h"
#include "engine/aztec/AztecModuleCentre.h"
#include "engine/aztec/AztecOrientation.h"
#include "engine/aztec/AztecReferenceGrid.h"
#include "engine/aztec/AztecSymbol.h"
#include "engine/datamatrix/DotPeenSearch.h"
#include "engine/datamatrix/SearchThreshold.h"
#include "engine/datamatrix/TdmFinder.h"
#include "engine/device/DeviceStubs.h"
#include "engine/device/ScanArea.h"
#include "engine/linear/RowTilt.h"

namespace {

// The dot-peen plane: the peen evaluation inside a band of the stick size,
// the camera pixel thresholded outside it. False when cancelled.
bool build_peen_plane()
{
    const int band = 2 * static_cast<int>(tdm->stickSize) + 1;
    const int height = bmp->getheight(), width = bmp->getwidth();
    const unsigned t = bmp->GetThresh();
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) {
            if (cancel_requested()) return false;
            if (r < band || r > height - band || c < band || c > width - band)
                bmp->blurredRows[r][c] = bmp->frameRows[r][c] < t ? PIXEL_BLACK : PIXEL_WHITE;
            else
                peen_evaluate_point(r, c);
        }
    return true;
}

// Reads the candidate measured last: format, orientation, mode message,
// layers, codewords, correction and message. 1 when it decoded.
int read_candidate(int top, int bottom, int left, int right)
{
    AZTEC_SYMBOL &s = AztecSymbol;
    s.center = FindCenter(s.center, s.moduleSize, s.hLine, s.vLine);
    GetSymbolFormat();
    if (s.compact == 0) {
        --s.candidate;
        if (CreateAztecPattern(top, bottom, left, right, 6) == 0) return -1;
        s.center = FindCenter(s.center, s.moduleSize, s.hLine, s.vLine);
        GetSymbolFormat();
    }
    if (FindSymbolOrientation() == 0) return 0;
    if (s.center.x < static_cast<float>(top) || s.center.x > static_cast<float>(bottom) ||
        s.center.y < static_cast<float>(left) || s.center.y > static_cast<float>(right))
        return 0;
    GetModeMessageBits();
    if (DecodeModeMessage(&s) == 0 || GetSymbolCapacities(&s) == 0) return 0;
    if (s.compact != 0) {
        GetCompactDataBits(&s);
    } else {
        ConstructSymbolGrids(&s);
        GetAztecDataBits(&s);
    }
    AssembleCodeWords(&s);
    const uint32_t modeErrorLocs = s.errorLocCount;
    if (DoDataECC(&s) == 0) {
        // Seen in perspective the pitch changes across a large symbol and
        // its grid lines converge: walks of one module size along the axes
        // drift off the modules by its edge.
        if (s.compact != 0 || !FollowSymbolGrids(&s)) return 0;
        s.errorLocCount = modeErrorLocs;
        GetAztecDataBits(&s);
        AssembleCodeWords(&s);
        if (DoDataECC(&s) == 0) return 0;
    }
    // Success means data: a message that cannot be decoded is no decode.
    return AztecDataDecode(&s) != 0 && s.msgLen > 0 ? 1 : 0;
}

}  // namespace

int AztecDecode(int top, int bottom, int left, int right)
{
    // A cancelled run starts no attempt: the drivers' mirror retries follow
    // a failed attempt without asking.
    if (cancel_requested()) return 0;
    const Settings *s = currentSystemSetup;
    if (s->DoBlur() != 0) {
        if (bmp->blurAperture < 0 || bmp->blurAperture != dvi->aperture) {
            bmp->blurAperture = dvi->aperture;
            bmp->BlurImage(aptdiam);
        }
        bmp->SetActiveImage(BLURRED_PLANE);
    }
    const bool newPeen = s->DotPeen() != 0 && az_decoded == nullptr;
    if (s->DotPeen() != 0) {
        if (newPeen) {
            tdm->stickSize = CalcStickSize();
            bmp->InitStick(tdm->stickSize, tdm->apertureDiam);
            char line[64];
            std::snprintf(line, sizeof line, "Stick Size used:%.1f ", double(s->StickSize()) / 10.0);
            ClearCharRow(0);
            DisplayString(line, 0, 65);
        }
        bmp->SetActiveImage(s->DoBlur() != 0 ? BLACK_IMAGE_PLANE : CAMERA_PLANE);
    }
    ThreshBmp(7.5f * aptdiam);
    dvi->rmax = static_cast<uint8_t>(gtmax);
    dvi->rmin = static_cast<uint8_t>(gtmin);
    Init_Aztec_params();
    ConstructBlackWhiteImage(aptdiam);
    if (newPeen && !build_peen_plane()) return 0;
    if (cancel_requested()) return 0;

    LocateBullsEye(top, bottom, left, right);
    SearchBullsEyeCandidate(top, bottom, left, right);
    CheckVerticalPatterns(top, bottom);
    if (be_index > AZTEC_MOST_PROBED) be_index = AZTEC_MOST_PROBED;
    const int16_t whole = be_index;
    bool damagedSearched = false;
    for (;;) {
        if (search_cancelled()) return 0;
        const int read = CreateAztecPattern(top, bottom, left, right, 4) == 0 ? -1 : read_candidate(top, bottom, left, right);
        if (read == 1) break;
        if (read == 0) continue;
        // Where no whole bull's eye reads, the damaged ones, after the
        // candidates tried.
        if (abort_flag == 0 && !damagedSearched) {
            damagedSearched = true;
            AztecSymbol.candidate = static_cast<int16_t>(be_index - 1);
            if (SearchDamagedBullsEyes(top, bottom) > 0) continue;
        }
        // The driver takes the whole bull's eyes an attempt found for a sign
        // that the rings showed.
        be_index = whole;
        return 0;
    }
    GradeAztecSymbol(&AztecSymbol);
    return 1;
}
