/*
 * Calibration, image-adjustment, white-balance and focus entry points of the QuilmarkCore facade;
 * most pass straight to engine functions or read and write facade fields. White balance keeps a
 * black level and a per-pixel gain array. CalibrateWhiteBalance measures the black level on one
 * call, and on a computing call derives gains, writes them as a spectrum file and a legacy file
 * and reloads them. LoadShadeArrayFromFile also converts an old gain file into both formats.
 * ApplyWhiteBalanceCorrection loads the files once on first use and applies the gains only after
 * they have been marked valid.
 */
#include "QuilmarkCore/QuilmarkCore.h"

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/EngineStartup.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/Settings.h"
#include "QuilmarkCore/Verify2D.h"

#include "engine/device/CameraCalibration.h"
#include "engine/device/DeviceStubs.h"
#include "engine/device/DpmExposure.h"
#include "engine/device/EngineFiles.h"
#include "engine/device/FocusMeasures.h"
#include "engine/device/WhiteBalance.h"
#include "engine/linear/Reflectance.h"

#include <algorithm>
#include <cstring>
#include <vector>

double QuilmarkCore::CalibrateCamera(unsigned char* frame, unsigned rows, unsigned columns, double exposure,
                                     bool dmxCard, char dpm, unsigned char areaSelected)
{
    if (PrepareCameraImage(frame, rows, columns) == 0)
        return -1.0;
    SelectProfileArea(0);
    useDmxCalCard = dmxCard ? 1 : 0;
    doDPMCalibration = static_cast<uint8_t>(dpm);
    areaIsSelected = static_cast<char>(areaSelected);
    return dpm != 0 ? calibrateDpmCamera(exposure) : calibrateCameraRemote(exposure);
}

void QuilmarkCore::SetSystemPixDimmed(char dimmed) { systemPixDimmed = static_cast<signed char>(dimmed); }

char QuilmarkCore::GetSystemPixDimmed() { return static_cast<char>(systemPixDimmed); }

void QuilmarkCore::SetPixelDimension(int)
{
    // The argument is ignored; before start-up or after tear-down nothing is set, since a
    // verification may run only while the engine is started; otherwise the flag is raised and
    // VerifyDMX runs over the whole frame.
    if (!engine_is_started())
        return;
    setPixDimension = 1;
    VerifyDMX(&qm, 0, imageHeight, 0, imageWidth, currentSystemSetup->DoBlur());
}

void QuilmarkCore::SetSetPixDimension(char request) { setPixDimension = request; }

double QuilmarkCore::GetLuminationGain() { return lum_factors.gain; }
void QuilmarkCore::SetLuminationGain(double gain) { lum_factors.gain = gain; }
unsigned QuilmarkCore::GetLuminationBrightness() { return lum_factors.brightness; }
void QuilmarkCore::SetLuminationBrightness(unsigned brightness) { lum_factors.brightness = brightness; }
unsigned QuilmarkCore::GetLuminationContrast() { return lum_factors.contrast; }
void QuilmarkCore::SetLuminationContrast(unsigned contrast) { lum_factors.contrast = contrast; }
unsigned QuilmarkCore::GetLuminationMax() { return lum_factors.maxLevel; }
void QuilmarkCore::SetLuminationMax(unsigned level) { lum_factors.maxLevel = level; }
unsigned QuilmarkCore::GetLuminationMin() { return lum_factors.minLevel; }
void QuilmarkCore::SetLuminationMin(unsigned level) { lum_factors.minLevel = level; }

double QuilmarkCore::AdjustImageDPM(unsigned char* frame, int columns, int rows, int top, int bottom, int left,
                                    int right, double exposure, unsigned char skipCopy)
{
    // The frame is copied into the bitmap only when skipCopy is 0 and the frame, bitmap and size
    // are usable; otherwise the bitmap keeps its earlier contents, and the frame pointer is passed
    // on to the adjustment either way.
    if (skipCopy == 0 && frame != nullptr && bmp != nullptr && columns > 0 && rows > 0)
        bmp->CopyCameraFrame(frame, static_cast<unsigned>(rows), static_cast<unsigned>(columns));
    return adjustImageDPM(frame, columns, rows, top, bottom, left, right, true, exposure);
}

void QuilmarkCore::InitAdjustDPMImage() { initAdjustDPMImage(); }

int QuilmarkCore::CheckDPMImageAdjusted(int top, int bottom, int left, int right)
{
    return adjustDPMImage(top, bottom, left, right);
}

int QuilmarkCore::AdjustContrastBrightness(int a, int b, int top, int bottom, int left, int right,
                                           unsigned short useDisplayImage)
{
    return set_contr_bright(a, b, top, bottom, left, right, useDisplayImage);
}

unsigned QuilmarkCore::GetAdjustImgMax() { return GetCalMax(); }

double QuilmarkCore::GetDpmCalibratedGain() { return GetDpmCalGain(); }

double QuilmarkCore::SetExposureTime(double t) { return setVideoExposure(t); }

void QuilmarkCore::SetInCalibrateMode(unsigned short on) { in_calibrate_mode = on; }

unsigned short QuilmarkCore::GetInCalibrateMode() { return in_calibrate_mode; }

void WhiteBalanceGains::fill() const
{
    // The gains are set to 1 only on the first call; later calls leave whatever has been written
    // since.
    if (filled)
        return;
    std::fill(gains, gains + WB_GAIN_COUNT, uint16_t{1});
    filled = true;
}

namespace {

// The frame size the gains are kept for; 0 when the engine's size does not
// fit the gain array.
size_t GainCount()
{
    // Before the size is set both dimensions are 0, so no white-balance work is done; a frame with
    // more pixels than WB_GAIN_COUNT also gives 0 rather than a cut-down count.
    if (imageWidth <= 0 || imageHeight <= 0)
        return 0;
    const size_t count = static_cast<size_t>(imageWidth) * static_cast<size_t>(imageHeight);
    return count <= static_cast<size_t>(WB_GAIN_COUNT) ? count : 0;
}

// True when the stream starts with the spectrum's "WWB".
bool SpectrumHeader(std::FILE* file)
{
    char magic[3] = {};
    // On success the stream is left just past the three header bytes when it is handed to the gain
    // reader.
    return std::fread(magic, 1, sizeof magic, file) == sizeof magic && std::memcmp(magic, "WWB", sizeof magic) == 0;
}

// Reads a "WWB" spectrum file into gains; 0 when it is not one.
int LoadSpectrumFile(const char* path, uint16_t* gains)
{
    std::FILE* file = open_engine_file(path, "rb");
    if (file == nullptr)
        return 0;
    const int loaded = SpectrumHeader(file)
                           ? FFTToolsCore::WBHelper::ReadWBFactorsFromFile(file, imageWidth, imageHeight, gains)
                           : 0;
    std::fclose(file);
    return loaded;
}

} // namespace

int QuilmarkCore::CalibrateWhiteBalance(unsigned char* pixels, bool compute, char* factorsFile, char* legacyFile)
{
    const size_t count = GainCount();
    if (pixels == nullptr || count == 0)
        return -1;
    if (!compute) {
        // Without compute only the black level is measured and kept, for the later computing call
        // and for the correction.
        wbBlackLevel = static_cast<uint16_t>(FFTToolsCore::WBHelper::FindV0(pixels, imageWidth, imageHeight));
        return wbBlackLevel;
    }
    // A calibration is good only when both files hold the new gains.
    if (!FFTToolsCore::WBHelper::CalculateWBFactors(pixels, imageWidth, imageHeight, wbBlackLevel, false) ||
        !FFTToolsCore::WBHelper::SaveWBFactorsToFile(factorsFile) ||
        LoadShadeArrayFromFile(factorsFile, legacyFile) != 1 ||
        !FFTToolsCore::WBHelper::SaveLegacyWBFactorsToFile(legacyFile, imageWidth, imageHeight, wbGains))
        return -1;
    // Reached only when every step succeeded, in this order: gains computed with the stored black
    // level, saved as a spectrum, read back into wbGains through LoadShadeArrayFromFile, and only
    // then written to the legacy file from wbGains.
    return wbBlackLevel;
}

int QuilmarkCore::LoadShadeArrayFromFile(const char* factorsFile, const char* legacyFile)
{
    const size_t count = GainCount();
    if (factorsFile == nullptr || count == 0)
        return 0;
    // Through the engine's file layer: a FIFO under the name would hold the
    // application at start, a link could read gains from outside the folder.
    std::FILE* file = open_engine_file(factorsFile, "rb");
    if (file == nullptr)
        return 0;
    // A spectrum file is read straight into wbGains; wbGainsValid stays true once set, even if
    // this read fails.
    if (SpectrumHeader(file)) {
        wbLoaded = static_cast<uint8_t>(
            FFTToolsCore::WBHelper::ReadWBFactorsFromFile(file, imageWidth, imageHeight, wbGains));
        std::fclose(file);
        wbGainsValid = wbGainsValid || wbLoaded != 0;
        return wbLoaded;
    }

    // An old gain file under the spectrum's name: its gains are filtered and
    // both files rewritten once. The gains change only when the conversion
    // is complete.
    std::vector<uint16_t> gains(count);
    // The header check consumed up to three bytes, so the stream is rewound; the read must return
    // exactly count 16-bit values, e.g. 307,200 values (614,400 bytes) for a 640 x 480 frame.
    const bool whole = std::fseek(file, 0, SEEK_SET) == 0 && std::fread(gains.data(), 2, count, file) == count;
    std::fclose(file);
    if (!whole)
        return 0;
    // The old gains are filtered with black level 0, saved as a spectrum, read back over the local
    // array, then written as the legacy file, so both files and wbGains hold the same read-back
    // values.
    if (!FFTToolsCore::WBHelper::CalculateWBFactors(gains.data(), imageWidth, imageHeight, 0, true) ||
        !FFTToolsCore::WBHelper::SaveWBFactorsToFile(factorsFile) || LoadSpectrumFile(factorsFile, gains.data()) != 1 ||
        !FFTToolsCore::WBHelper::SaveLegacyWBFactorsToFile(legacyFile, imageWidth, imageHeight, gains.data()))
        return 0;
    std::copy(gains.begin(), gains.end(), wbGains.data());
    wbLoaded = 1;
    wbGainsValid = true;
    return 1;
}

int QuilmarkCore::LoadAdvancedFiles()
{
    // Any earlier load or attempt, successful or not, makes this return 1 without reading the
    // files.
    if (wbLoaded != 0)
        return 1;
    const int result = LoadShadeArrayFromFile("advcal1.dat", "advcal.dat");
    // One attempt per facade: a missing or foreign file is not retried.
    wbLoaded = 1;
    return result;
}

int QuilmarkCore::ApplyWhiteBalanceCorrection(unsigned char* pixels, int a, int b)
{
    if (wbLoaded == 0)
        LoadAdvancedFiles();
    // The pixels change only when some load or calibration has set wbGainsValid.
    if (pixels == nullptr || a <= 0 || b <= 0 || !wbGainsValid)
        return 0;
    // The area is computed in size_t, so a large a times b cannot overflow int, and it is checked
    // against the gain array's capacity; pixel i gets gain i.
    const size_t count = static_cast<size_t>(a) * static_cast<size_t>(b);
    if (count > static_cast<size_t>(WB_GAIN_COUNT))
        return 0;
    const int black = wbBlackLevel;
    const uint16_t* gains = wbGains.data();
    for (size_t i = 0; i < count; ++i)
        pixels[i] = FFTToolsCore::ShadeCorrect(pixels[i], black, gains[i]);
    return 1;
}

// The :: prefix calls the free function of the same name; without it the call would resolve to
// this member and recurse.
float QuilmarkCore::CheckFocusState(bool setReference) { return ::CheckFocusState(setReference); }

float QuilmarkCore::CheckWaveletFocus(unsigned colStart, unsigned colEnd, unsigned rowStart, unsigned rowEnd)
{
    return ::CheckWaveletFocus(colStart, colEnd, rowStart, rowEnd);
}

int QuilmarkCore::GetFocusLaserRow() { return currentLaserCenterRow; }

int QuilmarkCore::GetFocusLaserCol() { return currentLaserCenterCol; }

void QuilmarkCore::SetFocusOverrideUsed(bool used) { focusOverrideUsed = used ? 1 : 0; }

bool QuilmarkCore::GetFocusOverrideUsed() { return focusOverrideUsed != 0; }
