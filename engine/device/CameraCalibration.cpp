#include "engine/device/CameraCalibration.h"

#include <cstring>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/CalibrationMeasures.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/LaserVerify.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/Settings.h"
#include "engine/datamatrix/DmxAccessors.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/datamatrix/DmxVerify.h"
#include "engine/datamatrix/DotPeenSearch.h"
#include "engine/device/Board.h"
#include "engine/device/CalSymbolMeasures.h"
#include "engine/linear/Reflectance.h"

uint16_t in_calibrate_mode = 0;

LuminationFactors lum_factors;
int32_t CalMaxMin[3];
char useDmxCalCard = 0;
char areaIsSelected = 0;
signed char systemPixDimmed = 0;
char setPixDimension = 0;
int white_v = 0;
int black_v = 0;

namespace {

// Exposure factor for a frame with no measurable light, where the ratio rule
// would divide by zero: a bounded step up.
constexpr double DARK_FRAME_FACTOR = 4.0;

// The bright level the direct-part-marking calibration settles in.
constexpr unsigned DPM_TARGET = 200;
constexpr int DPM_LOW = 180;
constexpr int DPM_HIGH = 220;

// The pixel size written when no known card gave it: 197 tenths of a mil a
// module, 670 = 52 x 12.9 tenths of a mil a pixel.
constexpr int16_t FALLBACK_PIXEL_MIL = 197;
constexpr uint16_t FALLBACK_MIL_FACTOR = 670;

// The Data Matrix calibration cards and their module sizes in tenths of a
// mil, as the standard and the direct-part-marking calibration take them.
struct CalibrationCard {
    const char *text;
    int16_t pixelMil;
    int16_t dpmPixelMil;
};
const CalibrationCard CARDS[] = {
    {calMsg, 197, 197},
    {calMsg2, 200, 200},
    {calMsg3, 197, 200},
    {calMsg4, 197, 200},
};

// The card whose text the last Data Matrix decode gave; null for none.
const CalibrationCard *recognised_card()
{
    const unsigned char *text = dm_out();
    for (const CalibrationCard &card : CARDS)
        if (std::strcmp(reinterpret_cast<const char *>(text), card.text) == 0)
            return &card;
    return nullptr;
}

void set_pixel_size(int16_t pixelMil)
{
    currentSystemSetup->SetPixelMil(pixelMil);
    set_pix_mil();
    systemPixDimmed = 1;
}

void set_fallback_pixel_size()
{
    currentSystemSetup->SetPixelMil(FALLBACK_PIXEL_MIL);
    currentSystemSetup->SetMilFactor(FALLBACK_MIL_FACTOR);
}

int decode_whole_image()
{
    return dm_main(bmp, 0, imageHeight, 0, imageWidth);
}

// The card's X dimension in tenths of a mil.
int card_x()
{
    return (dmx_nominal_x() + 5) / 10;
}

// The setup fields a step changes for its own decodes only.
struct SavedApertures {
    int16_t aperture;
    int16_t stickMin;
    int16_t stickMax;

    SavedApertures()
        : aperture(currentSystemSetup->ImageAperture()), stickMin(currentSystemSetup->StickMin()),
          stickMax(currentSystemSetup->StickMax())
    {
    }
    ~SavedApertures()
    {
        currentSystemSetup->SetImageAperture(aperture);
        currentSystemSetup->SetStickMin(stickMin);
        currentSystemSetup->SetStickMax(stickMax);
    }
    SavedApertures(const SavedApertures &) = delete;
    SavedApertures &operator=(const SavedApertures &) = delete;
};

// Standard card step: the card's levels into CalMaxMin and, from a known
// Data Matrix card, the pixel size.
void measure_card()
{
    Settings &s = *currentSystemSetup;
    if (useDmxCalCard == 0) {
        // The card's scans sum their levels in CalMaxMin while the
        // calibration-symbol measurements take the pixel size from them;
        // the sums start from nothing whatever the setup's head.
        CalMaxMin[0] = CalMaxMin[1] = CalMaxMin[2] = 0;
        if (VerifyOnlyLinear(&qm, 0, imageHeight, 0, imageWidth) != 0) {
            FindRegionRmaxRmin();
        } else {
            FindRmaxRmin(s.ImageAperture());
            set_fallback_pixel_size();
        }
        return;
    }
    if (decode_whole_image() == 0) {
        FindRmaxRmin(s.ImageAperture());
        set_fallback_pixel_size();
        return;
    }
    s.SetImageAperture(static_cast<int16_t>(card_x() * 0.8));
    decode_whole_image();
    CalMaxMin[0] = static_cast<int32_t>(gtmax);
    CalMaxMin[1] = static_cast<int32_t>(gtmin);
    set_adjust_values(CalMaxMin[0], CalMaxMin[1]);
    const CalibrationCard *card = recognised_card();
    if (card != nullptr)
        set_pixel_size(card->pixelMil);
    else
        set_fallback_pixel_size();
}

// The measured levels become the calibrated levels of the setup and the
// board's calibration values.
void finish_calibration(int rmax, int rmin, double exposure)
{
    Settings &s = *currentSystemSetup;
    lum_factors.maxLevel = static_cast<uint32_t>(rmax);
    lum_factors.minLevel = static_cast<uint32_t>(rmin);
    set_adjust_values(rmax, rmin);
    callibrate(the_board, rmax, rmin, s.WhiteRef(), s.BlackRef());
    calc_full_range(the_board);
    s.SetV1(static_cast<int16_t>(v1));
    s.SetV0(static_cast<int16_t>(v0));
    if (the_board != nullptr) {
        the_board->working_value[1] = -16;
        the_board->working_value[2] = static_cast<int32_t>(exposure * 1000);
        the_board->working_value[3] = rmax;
    }
}

// Direct-part-marking phase, kept between the steps: 1 once the lights-on
// frame settled, the next frame being taken with the lights off; and the
// card's white measured then.
char lightsDone = 0;
int lightsOnRmax = 0;

struct CentreWindow {
    int row0, row1, col0, col1;
};

CentreWindow centre_window()
{
    return {imageHeight / 4, imageHeight - imageHeight / 4, imageWidth / 4, imageWidth - imageWidth / 4};
}

unsigned centre_rmax()
{
    const CentreWindow w = centre_window();
    return FindCalRmax(0, camera_rows, w.row0, w.row1, w.col0, w.col1);
}

int centre_minimum()
{
    const CentreWindow w = centre_window();
    int lowest = 255;
    if (camera_rows == nullptr)
        return lowest;
    for (int r = w.row0; r < w.row1; ++r)
        for (int c = w.col0; c < w.col1; ++c)
            if (camera_rows[r][c] < lowest)
                lowest = camera_rows[r][c];
    return lowest;
}

// A direct-part-marking decode of the card with NewGrade forced on; when it
// reads, the decode is repeated with the stick sizes and the aperture of the
// card's X dimension. True when the first decode read the card.
bool decode_dpm_card()
{
    Settings &s = *currentSystemSetup;
    const int8_t newGrade = s.NewGrade();
    s.SetNewGrade(1);
    const bool decoded = decode_whole_image() != 0;
    if (decoded) {
        const int x = card_x();
        s.SetStickMax(static_cast<int16_t>(x));
        s.SetStickMin(static_cast<int16_t>(x));
        s.SetImageAperture(static_cast<int16_t>(x * 0.8));
        decode_whole_image();
    }
    s.SetNewGrade(newGrade);
    return decoded;
}

} // namespace

double GetNextCalibratedShutter(unsigned rmax, unsigned target, double exposure)
{
    if (CalMaxMin[0] > 235)
        return exposure * 0.5;
    if (rmax == 0)
        return exposure * DARK_FRAME_FACTOR;
    return static_cast<double>(target) * exposure / static_cast<double>(rmax);
}

void set_adjust_values(int white, int black)
{
    white_v = white;
    black_v = black;
}

double ConvertPGRExposureToMS(int value)
{
    if (value <= 8)
        return 0.0;
    if (value <= 73)
        return value - 8;
    return 8.0 * value - 519;
}

int ConvertMSToPGRExposure(double ms)
{
    if (ms <= 0.0)
        return 8;
    if (ms <= 65.0)
        return static_cast<int>(ms + 8 + 0.5);
    return static_cast<int>(73 + (ms - 65) * 0.125 + 0.5);
}

double calibrateCameraRemote(double exposure)
{
    Settings &s = *currentSystemSetup;
    in_calibrate_mode = 1;
    const SavedApertures saved;
    const double target = 2.0 * (s.WhiteRef() + 10);

    FindRmaxRmin(s.ImageAperture());
    lum_factors.gain = exposure;
    const double rmax = CalMaxMin[0];
    if (rmax < target - 5 || rmax > target + 15) {
        const double next =
            GetNextCalibratedShutter(static_cast<unsigned>(CalMaxMin[0]), static_cast<unsigned>(target), exposure);
        if (next != 0) {
            in_calibrate_mode = 0;
            return next;
        }
    }

    measure_card();
    finish_calibration(CalMaxMin[0], CalMaxMin[1], exposure);
    s.SetWhiteRefMeasured(static_cast<int16_t>((ad_to_refl(CalMaxMin[0]) + 5) / 10));
    s.SetBlackRefMeasured(static_cast<int16_t>((ad_to_refl(CalMaxMin[1]) + 5) / 10));
    in_calibrate_mode = 0;
    return 0.0;
}

double calibrateDpmCamera(double exposure)
{
    const SavedApertures saved;
    if (lightsDone == 0) {
        const unsigned measured = centre_rmax();
        CalMaxMin[0] = static_cast<int32_t>(measured);
        lum_factors.gain = exposure;
        if (CalMaxMin[0] < DPM_LOW || CalMaxMin[0] > DPM_HIGH)
            return GetNextCalibratedShutter(measured, DPM_TARGET, exposure);
        lightsDone = 1;
        lightsOnRmax = CalMaxMin[0];
        if (useDmxCalCard != 0) {
            if (decode_dpm_card()) {
                lightsOnRmax = static_cast<int>(gtmax);
                CalMaxMin[0] = static_cast<int32_t>(gtmax);
                CalMaxMin[1] = static_cast<int32_t>(gtmin);
                const CalibrationCard *card = recognised_card();
                if (card != nullptr)
                    set_pixel_size(card->dpmPixelMil);
            } else {
                lightsOnRmax = static_cast<int>(centre_rmax());
                CalMaxMin[0] = lightsOnRmax;
                CalMaxMin[1] = centre_minimum();
            }
        }
        return -1.0;
    }

    // Lights-off frame: its darkest level is the card's black.
    if (exposure == -1.0)
        return -1.0;
    if (useDmxCalCard != 0 && decode_dpm_card())
        CalMaxMin[1] = static_cast<int32_t>(gtmin);
    else
        CalMaxMin[1] = centre_minimum();
    finish_calibration(lightsOnRmax, CalMaxMin[1], lum_factors.gain);
    lightsDone = 0;
    return 0.0;
}
