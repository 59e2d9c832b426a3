// Print-quality measures of a decoded Data Matrix symbol that need its
// geometry: codeword modulation and reflectance margin against the error
// correction budget, axial and grid non-uniformity, contrast uniformity,
// fixed pattern damage, and the module circles of the display.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/Settings.h"
#include "engine/datamatrix/ClockTrack.h"
#include "engine/datamatrix/DmxAccessors.h"
#include "engine/datamatrix/DmxResults.h"
#include "engine/datamatrix/DmxCodewords.h"
#include "engine/datamatrix/Ecc200Placement.h"
#include "engine/datamatrix/ModuleCentres.h"
#include "engine/datamatrix/TdmFinder.h"
#include "engine/device/CameraCalibration.h"
#include "engine/device/DeviceStubs.h"
#include "engine/linear/Reflectance.h"

namespace {

constexpr int kBitsPerCodeword = 8;
// Error tables of the solid segments, percent of the segment's modules for
// grades 4 .. 1: the top and right quiet zones and inner lines, and the
// quiet zones beside the L.
constexpr char kClockSideLimits[4] = {10, 15, 20, 25};
constexpr char kLSideLimits[4] = {0, 9, 13, 17};
// Circle colours by modulation.
constexpr float kPoorModulation = 0.30f;
constexpr float kFairModulation = 0.40f;

bool inside_grid(int row, int col) {
    return row + 1 >= 0 && col + 1 >= 0 && row + 1 < DMX_GRID_SIZE && col + 1 < DMX_GRID_SIZE;
}

// Blurred grey value of symbol module (row, col); the ring outside counts.
uint8_t centre_value(int row, int col) { return inside_grid(row, col) ? CentersBlur[row + 1][col + 1] : 0; }

// Modulation of a grey value on its side of the record's threshold.
float modulation_of(const DmxVerifyInfo *info, uint8_t v) {
    return v < info->threshold ? info->CalcModBlack(v) : info->CalcModWhite(v);
}

// Dark as the symbol's marks are dark: below the threshold, exchanged for a
// light-on-dark symbol.
bool reads_dark(const DmxVerifyInfo *info, uint8_t v) {
    const bool below = v < info->threshold;
    return info->light_module_flag != 0 ? !below : below;
}

int total_rows(const TdmFinder *f) { return f->rows + 2 * regions_down(f->multiDataRegions); }
int total_cols(const TdmFinder *f) { return f->cols + 2 * regions_across(f->multiDataRegions); }

bool listed(const MySignedPoint *list, int count, int row, int col) {
    for (int k = 0; k < count; ++k)
        if (list[k].x == row && list[k].y == col) return true;
    return false;
}

// First placement cell of every bit of every codeword; -1 where none is.
int bitCells[DMX_MAX_CODEWORDS][kBitsPerCodeword + 1];

// Codeword values over the placement: the lowest modulation of each
// codeword's modules, counted into the finder's modulation levels. margin:
// a module in the error list or on the other side of the decode threshold
// is worth 0. 0 when the placement does not resolve.
int codeword_levels(TdmFinder *f, bool margin, const MySignedPoint *errors, int errorCount) {
    const DmxVerifyInfo *info = f->verifyInfo;
    const int total = f->dataCodewords + f->corrCodewords;
    const int cells = f->rows * f->cols;
    if (f->cols <= 0 || f->rows <= 0 || info == nullptr || total <= 0 || total > DMX_MAX_CODEWORDS ||
        cells > DMX_PLACEMENT_CELLS)
        return 0;
    for (int n = 0; n < total; ++n)
        for (int b = 0; b <= kBitsPerCodeword; ++b) bitCells[n][b] = -1;
    for (int i = 0; i < cells; ++i) {
        const int n = arrayVals[i] / 10, b = arrayVals[i] % 10;
        if (n >= 1 && n <= total && b >= 1 && b <= kBitsPerCodeword && bitCells[n - 1][b] < 0) bitCells[n - 1][b] = i;
    }
    const unsigned decodeThreshold = f->image != nullptr ? f->image->finderThreshold : info->threshold;
    ClearModArray(f->moduleModCounts);
    for (int n = 0; n < total; ++n) {
        float value = 1.01f;
        for (int b = kBitsPerCodeword; b >= 1; --b) {
            const int i = bitCells[n][b];
            if (i < 0) return 0;
            const int row = i / f->cols, col = i % f->cols;
            const MySignedPoint s = f->TranslateDataToSea(row + 1, col + 1);
            const uint8_t v = centre_value(s.x, s.y);
            float m = modulation_of(info, v);
            if (margin && (listed(errors, errorCount, row, col) || (v < info->threshold) != (v < decodeThreshold)))
                m = 0.0f;
            value = std::min(value, m);
        }
        UpdateModArray(value, f->moduleModCounts);
    }
    AccumulateModArray(f->moduleModCounts);
    return 1;
}

// Track records of the fixed-pattern results: one region's tracks in the
// places of the first region's pair.
ClockTrack *result_track(TdmFinder *f, int k) {
    if (f->SeveralRegions()) return k < CT_POOL_SIZE ? f->clockTracks[k] : nullptr;
    if (k == 0) return f->horzTrack;
    if (k == 1) return f->vertTrack;
    return nullptr;
}

}  // namespace

int TdmFinder::MultiDataMode() { return multiDataRegions != 0 ? 1 : 0; }

int TdmFinder::ModCalcRemainder(int *counts) {
    const int total = dataCodewords + corrCodewords;
    for (int k = 0; k < 5; ++k) counts[k] = total - int(moduleModCounts[k]);
    return total;
}

int TdmFinder::ModCalcUEC(int *counts) {
    const int E = corrCodewords;
    const bool dpm = currentSystemSetup->NewGrade() != 0;
    for (int k = 0; k < 5; ++k) {
        const float P = E > 0 ? float(E - 2 * counts[k]) / float(E) * 100.0f : 0.0f;
        int g;
        if (dpm)
            g = P >= 62.0f ? 4 : (P >= 25.0f ? 3 : 0);
        else
            g = P >= 62.0f ? 4 : P >= 50.0f ? 3 : P >= 37.0f ? 2 : P >= 25.0f ? 1 : 0;
        counts[k] = g;
    }
    return E;
}

int TdmFinder::ModComputeFinalGrade(int *grades) {
    int best = 0;
    for (int k = 1; k < 5; ++k) best = std::max(best, std::min(grades[k], k));
    return best;
}

namespace {

int grade_from_levels(TdmFinder *f) {
    int counts[5];
    f->ModCalcRemainder(counts);
    f->ModCalcUEC(counts);
    return f->ModComputeFinalGrade(counts);
}

}  // namespace

int TdmFinder::ModFillModuleArray(MySignedPoint *, int) {
    if (codeword_levels(this, false, nullptr, 0) == 0) return 0;
    verifyInfo->modGrade = grade_from_levels(this);
    return 1;
}

int TdmFinder::CalcReflMargin(MySignedPoint *errors, int count) {
    if (codeword_levels(this, true, errors, count) == 0) return 0;
    verifyInfo->rmGrade = grade_from_levels(this);
    return 1;
}

void TdmFinder::GetAxialNonuniformity() {
    DmxVerifyInfo *info = verifyInfo;
    const int r = rows + 1, c = cols + 1;
    auto centre = [&](int i, int j) { return Undistort(MeasuredCentreAt(info, i + 1, j + 1)); };
    const MyFloatPoint tl = centre(0, 0), tr = centre(0, c), bl = centre(r, 0), br = centre(r, c);
    float V = (std::hypot(bl.x - tl.x, bl.y - tl.y) + std::hypot(br.x - tr.x, br.y - tr.y)) / 2.0f;
    float H = (std::hypot(tr.x - tl.x, tr.y - tl.y) + std::hypot(br.x - bl.x, br.y - bl.y)) / 2.0f;
    if (multiDataAlt != 0 && multiDataRegions != 4) {
        V /= float(r);
        H /= float(c);
    }
    const float mean = (V + H) / 2.0f;
    info->axialNonuniformity = mean > 0.0f ? std::fabs(V - H) / mean : 0.0f;
}

float TdmFinder::CTGridNonU(unsigned firstRow, unsigned endRow, unsigned firstCol, unsigned endCol) {
    const float pitch = dmx_pix_per_module();
    if (pitch <= 0.0f) return 0.0f;
    float worst = 0.0f;
    for (unsigned i = firstRow; i < endRow; ++i)
        for (unsigned j = firstCol; j < endCol; ++j) {
            if (i + 1 >= unsigned(DVI_IDEAL_GRID) || j + 1 >= unsigned(DVI_IDEAL_GRID)) continue;
            const MyFloatPoint m = verifyInfo->measuredCentres[i + 1][j + 1];
            const MyFloatPoint t = verifyInfo->idealCentres[i + 1][j + 1];
            worst = std::max(worst, std::hypot(m.x - t.x, m.y - t.y));
        }
    return worst / pitch * 100.0f;
}

void TdmFinder::GridNonUniformity() {
    // One region's value from its track pair; a pair whose first track is
    // neither kind measures nothing.
    auto region = [&](ClockTrack *first, ClockTrack *second, int rowBlock, int colBlock) {
        if (first == nullptr || second == nullptr) return 0.0f;
        ClockTrack *h, *v;
        if (first->isHorizontal == 1) {
            h = first;
            v = second;
        } else if (first->isHorizontal == 0) {
            v = first;
            h = second;
        } else {
            return 0.0f;
        }
        const unsigned nr = v->moduleCount, nc = h->moduleCount;
        return CTGridNonU(unsigned(rowBlock) * nr, unsigned(rowBlock + 1) * nr, unsigned(colBlock) * nc,
                          unsigned(colBlock + 1) * nc);
    };
    float gn = 0.0f;
    if (SeveralRegions()) {
        const int down = regions_down(multiDataRegions), across = regions_across(multiDataRegions);
        for (int rb = 0; rb < down; ++rb)
            for (int cb = 0; cb < across; ++cb) {
                const int pair = region_pair(multiDataRegions, rb, cb);
                gn = std::max(gn, region(clockTracks[pair], clockTracks[pair + 1], rb, cb));
            }
    } else {
        gn = region(horzTrack, vertTrack, 0, 0);
    }
    verifyInfo->gridNonuniformity = gn;
}

void TdmFinder::Contrast_Uniformity() {
    DmxVerifyInfo *info = verifyInfo;
    const int R = total_rows(this), K = total_cols(this);
    int cu = 101, lightMin = 255, darkMax = 0;
    for (int i = 1; i <= R - 2; ++i)
        for (int j = 1; j <= K - 2; ++j) {
            if (!inside_grid(i, j)) continue;
            const uint8_t v = centre_value(i, j);
            if (v < info->threshold)
                darkMax = std::max(darkMax, int(v));
            else
                lightMin = std::min(lightMin, int(v));
            const float m = modulation_of(info, v) * 100.0f;
            if (int(m) < cu) {
                cu = int(m + 0.5f);
                info->cuRow = i;
                info->cuCol = j;
            }
        }
    info->min_modulation = uint32_t(cu);
    info->low_value = uint32_t((ad_to_refl(lightMin) + 5) / 10);
    info->high_value = uint32_t((ad_to_refl(darkMax) + 5) / 10);
}

int TdmFinder::AddModuleToBadList(int row, int col, MySignedPoint *list, int *count) {
    if (listed(list, *count, row, col) || *count >= DMX_MAX_FINDER_LIST) return 1;
    list[*count].x = int16_t(row);
    list[*count].y = int16_t(col);
    ++*count;
    return 1;
}

int TdmFinder::FinderQZTest3(MySignedPoint start, MySignedPoint end, unsigned char *profile, MySignedPoint *list,
                             int *count) {
    const DmxVerifyInfo *info = verifyInfo;
    const int R = total_rows(this), K = total_cols(this);
    const bool alongRow = start.x == end.x;
    const int fixed = alongRow ? start.x : start.y;
    const bool quietZone = alongRow ? (fixed == -1 || fixed == R) : (fixed == -1 || fixed == K);
    // The quiet zones beside the L use the L table.
    const bool besideL = alongRow ? fixed == R : fixed == -1;
    const char *limits = quietZone && besideL ? kLSideLimits : kClockSideLimits;
    const int from = alongRow ? start.y : start.x, to = alongRow ? end.y : end.x;
    const int n = to - from + 1;
    if (n <= 0) {
        std::memset(profile, 4, 5);
        return profile[0];
    }
    for (int k = 4; k >= 0; --k) {
        int errors = 0;
        for (int m = from; m <= to; ++m) {
            const int row = alongRow ? fixed : m, col = alongRow ? m : fixed;
            const uint8_t v = centre_value(row, col);
            const bool dark = reads_dark(info, v);
            const int level = dark == !quietZone ? ModLeveltoGrade(modulation_of(info, v)) : 0;
            if (level < k) ++errors;
            if (k == 4 && quietZone && dark && info->light_module_flag == 0) AddModuleToBadList(row, col, list, count);
        }
        profile[k] = uint8_t(FinderQZCalcErrGrade2(uint8_t(std::min(errors, 255)), n, limits));
    }
    return profile[0];
}

int TdmFinder::FindBadFinderModules(MySignedPoint *list, int *count) {
    const DmxVerifyInfo *info = verifyInfo;
    const int R = total_rows(this), K = total_cols(this);
    const bool inverted = info->light_module_flag != 0;
    auto check = [&](int row, int col, bool expectDark) {
        const MyFloatPoint c = MeasuredCentreAt(info, row + 1, col + 1);
        if (c.x < 0.0f || c.y < 0.0f || int(c.x + 0.5f) >= image->getheight() || int(c.y + 0.5f) >= image->getwidth())
            return;
        const bool below = image->Getpixel(unsigned(c.x + 0.5f), unsigned(c.y + 0.5f)) < info->threshold;
        if (below != (expectDark != inverted)) AddModuleToBadList(row, col, list, count);
    };
    auto solid_column = [&](int col) {
        for (int i = 0; i < R; ++i) check(i, col, true);
    };
    auto solid_row = [&](int row) {
        for (int j = 0; j < K; ++j) check(row, j, true);
    };
    // Alternating lines; darkFirst: the first module is dark.
    auto clock_column = [&](int col, bool darkFirst) {
        for (int i = 0; i < R; ++i) check(i, col, (i % 2 == 0) == darkFirst);
    };
    auto clock_row = [&](int row, bool darkFirst) {
        for (int j = 0; j < K; ++j) check(row, j, (j % 2 == 0) == darkFirst);
    };
    solid_column(0);
    solid_row(R - 1);
    clock_row(0, true);
    clock_column(K - 1, false);
    // The alignment patterns between the blocks of regions.
    if (SeveralRegions()) {
        for (int cb = 1; cb < regions_across(multiDataRegions); ++cb) {
            clock_column(cb * (regionCols + 2) - 1, false);
            solid_column(cb * (regionCols + 2));
        }
        for (int rb = 1; rb < regions_down(multiDataRegions); ++rb) {
            solid_row(rb * (regionRows + 2) - 1);
            clock_row(rb * (regionRows + 2), true);
        }
    }
    return *count;
}

int TdmFinder::FinderTest2(MySignedPoint *list, int *count) {
    DmxVerifyInfo *info = verifyInfo;
    const int R = total_rows(this), K = total_cols(this);
    const int down = regions_down(multiDataRegions), across = regions_across(multiDataRegions);
    // One region, two side by side, or a square of regions.
    const int M = down > 1 ? 4 : across > 1 ? 2 : 0;

    // The L sides; with a square of regions each side's part beside the first
    // region too, the worse kept.
    uint8_t side[2][5];
    for (int s = 0; s < 2; ++s) {
        FinderLGapTest(side[s], s);
        info->lGapLevel1[s] = side[s][1];
        int g = FinderGetGradeFromString(side[s]);
        if (M == 4) {
            uint8_t inner[5];
            FinderLGapTest(inner, s + 2);
            g = std::min(g, FinderGetGradeFromString(inner));
            info->lGapLevel1[s] = std::min(info->lGapLevel1[s], inner[1]);
        }
        info->lGapGrade[s] = uint8_t(g);
    }

    // Solid segments by slot: 0 and 1 the top quiet zone (its two halves
    // with several regions), 2 and 3 the right quiet zone (its halves with
    // four regions; with two the zone and the inner solid line), 4 the left
    // quiet zone and 5 its lower half, 6 the bottom quiet zone and 7 its left
    // half.
    for (auto &p : info->segmentProfiles) std::memset(p, 4, 5);
    auto segment = [&](int slot, int r0, int c0, int r1, int c1) {
        FinderQZTest3(MySignedPoint{int16_t(r0), int16_t(c0)}, MySignedPoint{int16_t(r1), int16_t(c1)},
                      info->segmentProfiles[slot], list, count);
    };
    const int halfCols = K / 2, halfRows = R / 2;
    if (M == 0) {
        segment(0, -1, 0, -1, K);
        segment(2, 0, K, R, K);
    } else {
        segment(0, -1, 0, -1, halfCols - 1);
        segment(1, -1, halfCols, -1, K);
        if (M == 2) {
            segment(2, 0, K, R, K);
            segment(3, 0, halfCols, R - 2, halfCols);
        } else {
            segment(2, 0, K, halfRows - 1, K);
            segment(3, halfRows, K, R, K);
        }
    }
    segment(4, -1, -1, R, -1);
    segment(6, R, -1, R, K);
    if (M == 4) {
        segment(5, halfRows, -1, R, -1);
        segment(7, R, -1, R, halfCols - 1);
    }
    info->qzLevel1[0] = std::min(info->segmentProfiles[4][1], info->segmentProfiles[5][1]);
    info->qzLevel1[1] = std::min(info->segmentProfiles[6][1], info->segmentProfiles[7][1]);

    // Transition ratios by slot: one region 8 and 9, two regions 4 to 7;
    // a square of regions keeps in 0 to 7 the worst of each quadrant, by
    // pairs: top left, top right, bottom left, bottom right.
    const int tests = M == 0 ? 2 : 2 * down * across;
    auto slot_of = [&](int t) {
        if (M == 0) return 8 + t;
        if (M == 2) return 4 + t;
        const int region = t / 2, cb = region / down, k = region % down;
        const int quadrant = (2 * k >= down ? 0 : 2) + (2 * cb >= across ? 1 : 0);
        return 2 * quadrant + t % 2;
    };
    for (int t = 0; t < tests; ++t) info->transitionRatios[slot_of(t)] = 0.0f;
    int worstTransition = 4;
    for (int t = 0; t < tests; ++t) {
        const int slot = slot_of(t);
        const float ratio = std::max(info->transitionRatios[slot], CTTransitionRatioTest2(static_cast<unsigned char>(t)));
        info->transitionRatios[slot] = ratio;
        info->trGrades[slot] = uint8_t(GetTRGrade(ratio));
        worstTransition = std::min(worstTransition, int(info->trGrades[slot]));
    }

    // Clock-track regularity over each region's top row and right column.
    for (auto &p : info->trackProfiles) std::memset(p, 4, 5);
    const int pairs = down * across;
    const int regionHeight = R / down, regionWidth = K / across;
    int worstTrack = 4;
    for (int p = 0; p < pairs; ++p) {
        // Pair p is the region p / down columns from the left, p % down rows
        // of regions from the bottom.
        const int rowBlock = down - 1 - p % down, colBlock = p / down;
        const int r0 = rowBlock * regionHeight, c0 = colBlock * regionWidth;
        for (int k = 0; k < 2; ++k) {
            ClockTrack *t = result_track(this, 2 * p + k);
            if (t == nullptr) continue;
            const bool horizontal = k == 0;
            const int length = horizontal ? regionWidth : regionHeight;
            const int row = r0, col = horizontal ? c0 : c0 + regionWidth - 1;
            for (int m = 0; m < length && m < CT_MAX_CENTRES; ++m)
                t->centres[m] = MeasuredCentreAt(info, (horizontal ? row : row + m) + 1, (horizontal ? col + m : col) + 1);
            t->CTRegularityTest2(info->trackProfiles[2 * p + k], row, col);
            worstTrack = std::min(worstTrack, int(info->trackProfiles[2 * p + k][1]));
        }
    }

    int level1 = std::min({int(info->segmentProfiles[0][1]), int(info->segmentProfiles[1][1]),
                           int(info->segmentProfiles[2][1]), worstTrack, worstTransition});
    if (M == 2 || M == 4) level1 = std::min(level1, int(info->segmentProfiles[3][1]));
    info->clockSideLevel1 = uint8_t(level1);

    for (int s = 0; s < DVI_FINDER_SEGMENTS; ++s) info->segmentGrades[s] = uint8_t(FinderGetGradeFromString(info->segmentProfiles[s]));
    for (int t = 0; t < DVI_CLOCK_TRACKS; ++t) info->trackGrades[t] = uint8_t(FinderGetGradeFromString(info->trackProfiles[t]));
    return FindBadFinderModules(list, count);
}

float TdmFinder::ModofModule(MySignedPoint *errors, int errorCount, MySignedPoint *finderErrors, int finderCount,
                             int row, int col, unsigned char *dark) {
    const DmxVerifyInfo *info = verifyInfo;
    const uint8_t v = centre_value(row, col);
    bool isDark = reads_dark(info, v);
    bool wrong = listed(finderErrors, finderCount, row, col);
    for (int k = 0; k < errorCount && !wrong; ++k) {
        const MySignedPoint s = TranslateDataToSea(errors[k].x + 1, errors[k].y + 1);
        wrong = s.x == row && s.y == col;
    }
    if (wrong) isDark = !isDark;
    if (dark != nullptr) *dark = isDark ? 1 : 0;
    return wrong ? 0.0f : modulation_of(info, v);
}

void TdmFinder::DrawModCircles(MySignedPoint *errors, int errorCount, MySignedPoint *finderErrors, int finderCount) {
    DmxVerifyInfo *info = verifyInfo;
    const int R = total_rows(this), K = total_cols(this);
    for (int i = -1; i <= R && i + 1 < DVI_IDEAL_GRID; ++i)
        for (int j = -1; j <= K && j + 1 < DVI_IDEAL_GRID; ++j) {
            const float m = ModofModule(errors, errorCount, finderErrors, finderCount, i, j, nullptr);
            const MyFloatPoint c = MeasuredCentreAt(info, i + 1, j + 1);
            if (image->IsPointOutsideAreaBoundaries(c.x, c.y) != 0) continue;
            info->circleColors[i + 1][j + 1] =
                uint8_t(m < kPoorModulation ? COLOR_RED : m < kFairModulation ? COLOR_YELLOW : COLOR_GREEN);
        }
    if (in_calibrate_mode == 0) refresh_screen_image();
}
