#pragma once

// The one shared working and result record of the two-dimensional
// verifications (Data Matrix, QR Code, Aztec Code, MaxiCode) and of the finder
// objects of the DataBar and PDF417 tilt measurement: grey levels and
// reflectances of the symbol, polarity, per-run flags and counters, the
// decoders' work areas and the aperture of the run.

#include <cstdint>

class DmxVerifyInfo {
public:
    // Everything cleared, the per-run fields armed as by DviInit, and the
    // aperture taken from the active settings (ImageAperture, sign-extended).
    DmxVerifyInfo();

    // Re-arms the record for another attempt; aperture and measured values
    // are kept.
    void DviInit();

    // Modulation of a light sample (at or above the threshold): against the
    // reflectance threshold and maximum when NewGrade is set (at most 0.99),
    // else against the grey threshold and maximum. 0 for a zero denominator.
    float CalcModWhite(uint8_t g) const;
    // Modulation of a dark sample (below the threshold), likewise.
    float CalcModBlack(uint8_t g) const;

    uint32_t threshold;             // grey threshold of the symbol
    int8_t light_module_flag;       // 1: the reference module samples light
    uint8_t rmax_grey;
    uint8_t rmin_grey;
    uint8_t reserved_a[245];
    uint32_t rmin;                  // reflectance mode (NewGrade)
    uint32_t rmax;
    uint32_t reflectance_threshold;
    uint8_t reserved_b[52];
    uint32_t min_modulation;        // x 100
    int32_t work_1;
    int32_t work_2;
    uint32_t low_value;             // range of the contrast-uniformity measures
    uint32_t high_value;
    uint8_t reserved_c[4];
    int16_t flag_a;                 // 1 after set-up
    int16_t flag_b;
    int16_t flag_c;
    int16_t flag_d;
    int16_t flag_e;                 // 1 after set-up
    uint8_t work_area_1[273818];
    int8_t run_flag_1;
    uint8_t work_area_2[26247];
    int16_t run_counter;
    int8_t run_flag_2;
    int32_t aperture;               // tenths of a mil, bit 0x800: automatic
    int8_t run_flag_3;
};

// The record; created by the engine start-up, released by its tear-down.
extern DmxVerifyInfo *dvi;
