/*
 * Converts grey values to and from reflectance against two global levels, full_black and
 * full_white. callibrate fits a line through two measurements into v0 and v1, and calc_full_range
 * then puts those levels in force.
 */
#include "engine/linear/Reflectance.h"

namespace {

// A level below zero is taken as zero.
unsigned to_level(double value)
{
    return value > 0 ? static_cast<unsigned>(value) : 0u;
}

}  // namespace

int full_black = 0;
int full_white = 4095;
unsigned v0 = 0;
unsigned v1 = 0;
uint8_t doDPMCalibration = 0;

int ad_to_refl(int value)
{
    if (value < full_black)
        return 0;
    if (value > full_white)
        return 1000;
    const int range = full_white - full_black;
    if (range == 0)
        return 9990;
    // Example: with levels 0 and 4095, the value 2048 gives 2050047 / 4095 = 500.
    return ((value - full_black) * 1000 + range / 2) / range;
}

int refl_to_ad(int reflectance)
{
    return (full_black + ((full_white - full_black) * (2 * reflectance - 1)) / 2000 + 5) / 10;
}

int refl_to_a2d(int percent)
{
    return static_cast<int>(full_black + (full_white - full_black) * (percent / 100.0));
}

int callibrate(Qmboard *, int whiteValue, int blackValue, int whiteReflectance, int blackReflectance)
{
    if (doDPMCalibration) {
        v1 = static_cast<unsigned>(whiteValue);
        v0 = static_cast<unsigned>(blackValue);
        return 1;
    }
    if (whiteReflectance == blackReflectance)
        return 0;
    // s is grey units per percent. b is the grey value extrapolated to 0 %, and 100 * s + b is the
    // value at 100 %. A negative level becomes 0.
    const double s = static_cast<double>(whiteValue - blackValue) / (whiteReflectance - blackReflectance);
    const double b = whiteValue - whiteReflectance * s;
    v0 = to_level(b + 0.5);
    v1 = to_level(100 * s + b + 0.5);
    return 1;
}

void calc_full_range(Qmboard *)
{
    full_white = static_cast<int>(v1);
    full_black = static_cast<int>(v0);
}

void set_full_range(int black, int white)
{
    full_black = black;
    full_white = white;
}
