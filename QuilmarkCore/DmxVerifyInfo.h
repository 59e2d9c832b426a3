#pragma once

// The one shared working and result record of the two-dimensional
// verifications (Data Matrix, QR Code, Aztec Code, MaxiCode) and of the finder
// objects of the DataBar and PDF417 tilt measurement: grey levels and
// reflectances of the symbol, polarity, per-attempt flags, the module-centre
// grids, the grading results and the aperture of the run.

#include <cstdint>

#include "QuilmarkCore/Geometry.h"

// Measured grid: module (i, j) of the whole symbol, finder pattern included,
// at index (i + 1, j + 1) (QR Code: (i + q, j + q) for a quiet zone of q
// modules); index 0 and the index after the last module are quiet-zone
// positions. The ideal grid and the module circles use the same indexing.
constexpr int DVI_MEASURED_GRID = 185;
// The ideal grid and the module circles hold the largest Data Matrix (144 x
// 144) with its quiet-zone ring.
constexpr int DVI_IDEAL_GRID = 146;
// Solid fixed-pattern segments of the largest Data Matrix layout (four
// regions: two halves of the top and of the right quiet zone, the left and
// bottom quiet zones and their lower and left halves).
constexpr int DVI_FINDER_SEGMENTS = 8;
constexpr int DVI_TRANSITION_SLOTS = 10;
// Two clock tracks for each data region of the largest Data Matrix.
constexpr int DVI_CLOCK_TRACKS = 72;

class DmxVerifyInfo {
public:
    // Everything cleared, the per-attempt fields armed as by DviInit, and the
    // aperture taken from the active settings (ImageAperture, sign-extended).
    DmxVerifyInfo();

    // Re-arms the record for another attempt; aperture, grids and measured
    // values are kept.
    void DviInit();

    // Modulation of a light sample (at or above the threshold): against
    // reflectance_threshold and lightMean when NewGrade is set (at most
    // 0.99), else against threshold and rmax. 0 for a zero denominator.
    float CalcModWhite(uint8_t g) const;
    // Modulation of a dark sample (below the threshold): against
    // reflectance_threshold and darkMean, or threshold and rmin, likewise.
    float CalcModBlack(uint8_t g) const;

    // Grey levels and polarity.
    uint32_t threshold{};              // global grey threshold; a module value below it is dark
    int8_t light_module_flag{};        // polarity: 1 = light modules on a dark ground (the symbol is inverted)
    int16_t savedInverted{};           // the polarity kept with saved whole-symbol clock tracks
    uint8_t rmax{};                    // highest grey level of the symbol area; the grey-level modulation reference
    uint8_t rmin{};                    // lowest grey level of the symbol area; the grey-level modulation reference
    uint32_t lightMean{};              // mean of the light population; the light reference of NewGrade modulation
    uint32_t darkMean{};               // mean of the dark population; the dark reference of NewGrade modulation
    uint32_t reflectance_threshold{};  // the DPM threshold between the two populations
    uint32_t minGrey{};                // lowest grey level sampled
    int findThreshold{};               // threshold found by the finder's search
    int newThreshold{};                // threshold of the last threshold search; 0 when forgotten
    int midLevelThreshold{};           // (rmax + rmin) / 2 of a MaxiCode symbol

    // Per-attempt flags, re-armed by DviInit.
    int16_t noFailedCandidate{};       // 0 while a located candidate has not decoded
    int16_t reducedApertureDecoded{};  // second decode flag of the decode grade; 1 unless a run clears it
    int16_t eccFailed{};               // a grid was sampled but error correction failed
    int16_t eccFailRegions{};          // region count of that grid
    int16_t lWidthCheck{};             // request bits of the L-width test
    int8_t ctInfoSaved{};              // whole-symbol clock tracks of a candidate were saved
    uint8_t measuredCentresValid{};    // measuredCentres holds the current symbol

    // Symbol-wide grades and measures.
    int modGrade{};                    // codeword modulation, grade 0-4
    int rmGrade{};                     // reflectance margin, grade 0-4
    float axialNonuniformity{};        // AN, fraction
    float gridNonuniformity{};         // GN, percent of the module pitch
    uint32_t min_modulation{};         // contrast uniformity: lowest module modulation x 100 (101: none)
    int32_t cuRow{};                   // grid row of that module
    int32_t cuCol{};                   // grid column of that module
    uint32_t low_value{};              // light MRD: reflectance % of the darkest light module
    uint32_t high_value{};             // dark MRD: reflectance % of the lightest dark module
    float confidenceMargin{};          // lateral derivative of the found clock tracks
    float horzGrowth{};                // print growth, fractions (QR Code, Aztec)
    float vertGrowth{};

    // Data Matrix fixed-pattern results (grades 0-4).
    uint8_t lGapGrade[2]{};            // L sides: [0] left, [1] bottom
    uint8_t lGapLevel1[2]{};
    uint8_t qzLevel1[2]{};             // left and bottom quiet zones
    uint8_t clockSideLevel1{};
    float transitionRatios[DVI_TRANSITION_SLOTS]{};  // fractions, by slot
    uint8_t trGrades[DVI_TRANSITION_SLOTS]{};
    uint8_t segmentProfiles[DVI_FINDER_SEGMENTS][5]{};  // damage profile: entry k is the grade at level k
    uint8_t segmentGrades[DVI_FINDER_SEGMENTS]{};
    // Clock-track regularity, one profile and grade per track of the
    // finder's clockTracks order (a single region's top and right tracks
    // in the places of the first pair).
    uint8_t trackProfiles[DVI_CLOCK_TRACKS][5]{};
    uint8_t trackGrades[DVI_CLOCK_TRACKS]{};

    // QR Code fixed-pattern grades (0-4; 6: not applicable).
    uint8_t qrFpdGrade{};
    uint8_t qrVersionInfoGrade{};
    uint8_t qrFormatInfoGrade{};
    uint8_t qrUpperLeftFinderGrade{};
    uint8_t qrUpperRightFinderGrade{};
    uint8_t qrLowerLeftFinderGrade{};
    uint8_t qrHorzTimingGrade{};
    uint8_t qrVertTimingGrade{};
    uint8_t qrAlignmentGrade{};

    // MIL-STD-130 limits, tenths of a mil.
    int mil130MinAperture{};
    int mil130MaxAperture{};
    int mil130MinXdim{};
    int mil130MaxXdim{};

    // Dot-peen (AS9132) results; the failures are fractions of the modules examined.
    float distortionAngle{};           // degrees
    int anglePass{};
    int dotPass{};
    float totalModules{};
    float failedModules{};
    float failedFraction{};
    float sizeFailed{};
    float centerOffsetFailed{};
    float ovalityFailed{};
    float sizeOvalityFailed{};

    // Module-centre grids (indexing above).
    MyFloatPoint measuredCentres[DVI_MEASURED_GRID][DVI_MEASURED_GRID]{};
    MyFloatPoint idealCentres[DVI_IDEAL_GRID][DVI_IDEAL_GRID]{};
    uint8_t circleColors[DVI_IDEAL_GRID][DVI_IDEAL_GRID]{};  // MYCOLOR codes of the module circles

    int32_t aperture{};                // tenths of a mil, bit 0x800: automatic
};

// Measured centre at grid index (gridRow, gridColumn); (0, 0) outside the
// grid, so that an index computed from a symbol size never reads past it.
inline MyFloatPoint MeasuredCentreAt(const DmxVerifyInfo *info, int gridRow, int gridColumn) {
    if (gridRow < 0 || gridRow >= DVI_MEASURED_GRID || gridColumn < 0 || gridColumn >= DVI_MEASURED_GRID)
        return MyFloatPoint{0.0f, 0.0f};
    return info->measuredCentres[gridRow][gridColumn];
}

// The record; created by the engine start-up, released by its tear-down.
extern DmxVerifyInfo *dvi;
