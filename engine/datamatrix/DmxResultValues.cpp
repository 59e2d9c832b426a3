// Values of the reported two-dimensional symbol for the report writers, the
// facade and the other two-dimensional runs.

#include <algorithm>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/DmxVerifyInfo.h"
#include "engine/aztec/AztecDriver.h"
#include "engine/datamatrix/ClockTrack.h"
#include "engine/datamatrix/DmxAccessors.h"
#include "engine/datamatrix/DmxCodewords.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/datamatrix/TdmFinder.h"
#include "engine/qr/QrDriver.h"

namespace {

const DmxVerifyInfo *record() { return &reported_values(); }
TdmFinder *finder() { return reported_finder(); }

// Print growth of one axis in percent; a without a decoded symbol that has it.
int growth(int a, bool horizontal) {
    if (d_decoded != nullptr) {
        const TdmFinder *f = finder();
        const ClockTrack *t = f == nullptr ? nullptr : horizontal ? f->horzTrack : f->vertTrack;
        return t != nullptr ? int(t->inkSpread * 100.0f) : a;
    }
    if ((q_decoded != nullptr || az_decoded != nullptr) && dvi != nullptr)
        return int((horizontal ? dvi->horzGrowth : dvi->vertGrowth) * 100.0f);
    return a;
}

}  // namespace

// Each size accessor gives 0 when no finder is reported.
int dmx_rows() { return finder() != nullptr ? finder()->rows : 0; }
int dmx_cols() { return finder() != nullptr ? finder()->cols : 0; }
int dmx_num_data_cws() { return finder() != nullptr ? finder()->NumDataCW() : 0; }
int dmx_num_cws() { return finder() != nullptr ? finder()->NumTotalCW() : 0; }
// The codewords as read, before correction; the run clears them at its start.
unsigned char *dmx_uncorrected_cws() { return finarray; }

int dmx_hbwg(int a) { return growth(a, true); }
int dmx_vbwg(int a) { return growth(a, false); }
// In thousandths: 0.056 gives 56.
int dmx_anu() { return int(record()->axialNonuniformity * 1000.0f); }
int dmx_gnu() { return int(record()->gridNonuniformity); }
// Each extreme is truncated before the difference is taken.
int dmx_rmaxminusrmin() { return int(record()->rmax) - int(record()->rmin); }
int dmx_mod_letter_value() { return record()->modGrade; }
int dmx_refl_marg_letter_value() { return record()->rmGrade; }

int qr_fpd_grade() { return record()->qrFpdGrade; }
int qr_vinfo_grade() { return record()->qrVersionInfoGrade; }
int qr_finfo_grade() { return record()->qrFormatInfoGrade; }
int qr_uplfp_grade() { return record()->qrUpperLeftFinderGrade; }
int qr_uprfp_grade() { return record()->qrUpperRightFinderGrade; }
int qr_lolfp_grade() { return record()->qrLowerLeftFinderGrade; }
int qr_hclktc_grade() { return record()->qrHorzTimingGrade; }
int qr_vclktc_grade() { return record()->qrVertTimingGrade; }
int qr_alpattern_grade() { return record()->qrAlignmentGrade; }

int GetCU() { return int(record()->min_modulation); }
int GetCUrow() { return record()->cuRow; }
int GetCUcol() { return record()->cuCol; }
// low_value minus high_value of the record, each truncated first.
int calc_mrd() { return get_light_mrd() - get_dark_mrd(); }
int get_light_mrd() { return int(record()->low_value); }
int get_dark_mrd() { return int(record()->high_value); }

// Scores the confidence margin as a percentage of the reflectance range. A margin of 1 in a range
// of 200 is 0.5 %, so x = 0.25 * 100 / 1.15 ≈ 21.7 and the result is 78. A margin up to 0.25 %
// gives 100, and one above about 1.4 % gives 0.
int calc_confidence() {
    const DmxVerifyInfo *r = record();
    const int range = int(r->rmax) - int(r->rmin);
    // Without contrast no track edge can be trusted.
    if (range <= 0) return 0;
    const float x = (100.0f * r->confidenceMargin / float(range) - 0.25f) * 100.0f / 1.15f;
    if (x < 0.0f) return 100;
    if (x > 100.0f) return 0;
    return int(100.0f - x + 0.5f);
}

// Passes at 30 or more, which is a margin up to about 1.06 % of the range.
int get_confidence_passed() { return calc_confidence() >= 30 ? 1 : 0; }

// Maps a grey level onto 0 to 1000 between black_level and rmax, rounded: with black 20 and rmax
// 220, grey 120 gives 500. When the two bounds are equal, a grey at that level gives 9990.
int spec_to_refl(int grey) {
    const int black = black_level, rmax = record()->rmax;
    if (grey < black) return 0;
    if (grey > rmax) return 1000;
    if (rmax == black) return 9990;
    return ((grey - black) * 1000 + (rmax - black) / 2) / (rmax - black);
}

int GetMinMil130Aper() { return record()->mil130MinAperture; }
int GetMinMil130Xdim() { return record()->mil130MinXdim; }
int GetMaxMil130Xdim() { return record()->mil130MaxXdim; }
int CheckLWidth() { return record()->lWidthCheck; }
int CheckECCFail() { return dvi != nullptr ? dvi->eccFailed : 0; }
int CheckDecodeFail() { return dvi != nullptr ? dvi->noFailedCandidate : 0; }

// Modulation as a percentage, truncated and capped at 99, so a full 1.0 reads 99; 0 without a
// finder or its record.
int GetModulationValue(int row, int col) {
    TdmFinder *f = finder();
    if (f == nullptr || f->verifyInfo == nullptr) return 0;
    const float m = f->ModofModule(errbitlocations, bit_errors, findererrbitlocations, num_finder_errors, row, col,
                                   nullptr);
    return std::min(int(m * 100.0f), 99);
}

// Bands of ten from 20 upward, each lower bound inclusive: 45 gives 3, exactly 50 gives 4, and
// anything below 20 gives 0.
int GetGradeFomMod(int percent) {
    return percent >= 50 ? 4 : percent >= 40 ? 3 : percent >= 30 ? 2 : percent >= 20 ? 1 : 0;
}
