/*
 * Turns the measured values in the reported verify record into grades 0 to 4 and letters, and
 * combines them into overall letters for ISO, AIM, AS9132 and the MIL-STD-130 variants. Every
 * grade is read through setup(), record() and finder(), so the finder measures must already have
 * filled the record before any letter is asked for. Grades are combined by taking the smallest.
 * Letters are compared as characters, so a later letter is a worse one. ShowDMXInfo rewrites the
 * settings and record limits that the MIL-STD-130 pass tests later read.
 */
#include "engine/datamatrix/GradeLetters.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/EngineStartup.h"
#include "QuilmarkCore/Settings.h"
#include "engine/appstd/ApplicationStdMain.h"
#include "engine/aztec/AztecDriver.h"
#include "engine/aztec/AztecSymbol.h"
#include "engine/datamatrix/DmxAccessors.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/datamatrix/TdmFinder.h"
#include "engine/device/CameraCalibration.h"
#include "engine/linear/ScanGrading.h"
#include "engine/qr/QrDriver.h"
#include "engine/qr/QrReportServices.h"
#include "engine/report/LinearReport.h"
#include "engine/report/ReportText.h"

namespace {

const Settings *setup() { return currentSystemSetup; }
const DmxVerifyInfo *record() { return &reported_values(); }
TdmFinder *finder() { return reported_finder(); }

// Worst of the values of one or more grades.
int worst(std::initializer_list<int> grades) { return std::min(grades); }

int value_of(char letter) { return letter_to_value(letter); }
char letter_of(int grade) { return letter_grades[std::clamp(grade, 0, 4)]; }

// Letter by four lower bounds of A .. D (a value below the last is F).
char at_least(int v, int a, int b, int c, int d) {
    // Example: at_least(27, 30, 25, 20, 15) fails 27 >= 30, passes 27 >= 25, and gives 'B'; 14
    // gives 'F'.
    return v >= a ? 'A' : v >= b ? 'B' : v >= c ? 'C' : v >= d ? 'D' : 'F';
}
// Letter by four upper bounds of A .. D.
char at_most(int v, int a, int b, int c, int d) {
    return v <= a ? 'A' : v <= b ? 'B' : v <= c ? 'C' : v <= d ? 'D' : 'F';
}

int regions() {
    const TdmFinder *f = finder();
    return f != nullptr ? f->multiDataRegions : 0;
}

// Transition slots of the layout: the first-ratio and the second-ratio tests.
struct Slots {
    int count;
    int slot[4];
};
Slots transition_slots(bool second) {
    const int o = second ? 1 : 0;
    // Uses the slot layout that FinderTest2 fills: a square of regions keeps quadrant pairs in 0
    // to 7, two regions use 4 to 7, and one region uses 8 and 9. The offset o picks the second
    // ratio of each pair.
    if (regions() >= 4) return Slots{4, {0 + o, 2 + o, 4 + o, 6 + o}};
    if (regions() == 2) return Slots{2, {4 + o, 6 + o, 0, 0}};
    return Slots{1, {8 + o, 0, 0, 0}};
}

int transition_grade(bool second) {
    const Slots s = transition_slots(second);
    int g = 4;
    for (int k = 0; k < s.count; ++k) g = std::min(g, int(record()->trGrades[s.slot[k]]));
    return g;
}

int segment(int slot) { return record()->segmentGrades[slot]; }
int track(int k) { return record()->trackGrades[k]; }
// The worst of every region's horizontal (first 0) or vertical (1) track.
int every_track(int first) {
    int g = 4;
    // Steps by two through the interleaved horizontal and vertical tracks. With no regions the
    // loop never runs and the result is 4.
    for (int k = first; k < 2 * regions() && k < DVI_CLOCK_TRACKS; k += 2) g = std::min(g, track(k));
    return g;
}

int uec_grade() { return std::min(4, value_of(dmx_letter_grade(DMX_PARAM_UEC, dmx_uec_value()))); }
int sc_grade() { return std::min(4, value_of(dmx_letter_grade(DMX_PARAM_SC, dmx_sc_value()))); }
// Axial non-uniformity is a fraction, so it is scaled by 1000: 0.06 gives 60, which at_most grades
// 'A'.
int an_grade() { return value_of(dmx_letter_grade(DMX_PARAM_AN, int(record()->axialNonuniformity * 1000.0f))); }
int gn_grade() { return value_of(dmx_letter_grade(DMX_PARAM_GN, int(record()->gridNonuniformity))); }
int growth_grade() { return value_of(dmx_letter_grade(DMX_PARAM_PRINT_GROWTH, dmx_aimbwg())); }

// The decode and minimum-reflectance items of direct-part-mark grading.
int dpm_items() {
    if (setup()->NewGrade() == 0) return 4;
    int g = value_of(dmx_letter_grade(DMX_PARAM_DECODE, DPM_Decode()));
    if (setup()->SpecularMode() == 0) g = std::min(g, value_of(dmx_letter_grade(DMX_PARAM_MIN_REFLECTANCE, min_refl_value())));
    return g;
}

// 0 when the run took its aperture from the X dimension and did not decode so.
int auto_aperture_item() { return inAutoMode != 0 && autoModeDecoded == 0 ? 0 : 4; }

// The fixed-pattern items of an overall grade: every define that applies
// and, for one region, the two transition letters.
int finder_items() {
    int g = 4;
    // Every define from 1 to 31 that applies to the layout takes part; unknown defines are
    // filtered out by dmx_finder_does_grade_apply.
    for (unsigned d = 1; d < 32; ++d)
        if (dmx_finder_does_grade_apply(d) != 0) g = std::min(g, dmx_finder_grade(d));
    // Only one-region symbols add the two transition letters here; with several regions the
    // per-slot defines 22 to 29 already cover them.
    if (regions() == 0)
        g = worst({g, value_of(dmx_letter_grade(DMX_PARAM_FIRST_TRANSITION, 0)),
                   value_of(dmx_letter_grade(DMX_PARAM_SECOND_TRANSITION, 0))});
    return g;
}

bool as9132_active() { return setup()->PrintAiqg() != 0 && as9132valid != 0; }
bool no_as9132() { return setup()->PrintAiqg() == 0 && as9132valid == 0; }
// Camera exposure units in milliseconds.
double exposure_ms(int units) { return ConvertPGRExposureToMS(units); }

}  // namespace

char dmx_letter_grade(unsigned type, int value) {
    switch (type) {
    case DMX_PARAM_SC:
        // Direct-part-mark grading uses fixed bounds: 27 percent grades 'B', and below 15 grades
        // 'F'.
        if (setup()->NewGrade() != 0) return at_least(value, 30, 25, 20, 15);
        return param_letter_grade(GRADE_PARAM_SC, value);
    case DMX_PARAM_UEC:
        return at_least(value, 62, 50, 37, 25);
    case DMX_PARAM_AN:
        return at_most(value, 60, 80, 100, 120);
    case DMX_PARAM_GN:
        return at_most(value, 38, 50, 63, 75);
    case DMX_PARAM_FIRST_TRANSITION:
        return letter_of(transition_grade(false));
    case DMX_PARAM_SECOND_TRANSITION:
        return letter_of(transition_grade(true));
    case DMX_PARAM_AVERAGE_PATTERN:
        // Only the full figure grades A; a larger one is no figure of five grades.
        return value == 40 ? 'A' : value >= 35 ? 'B' : value >= 30 ? 'C' : value >= 25 ? 'D' : 'F';
    case DMX_PARAM_PRINT_GROWTH:
        return at_most(value, 50, 70, 85, 100);
    case DMX_PARAM_MIN_REFLECTANCE:
        return value > 4 ? 'A' : 'F';
    case DMX_PARAM_DECODE:
        return value != 0 ? 'A' : 'F';
    default:
        // Parameters from DMX_PARAM_TRANSITION_SLOT0 on grade the eight transition slots one by
        // one; any other unknown type gives 'X'.
        if (type >= DMX_PARAM_TRANSITION_SLOT0 && type < DMX_PARAM_TRANSITION_SLOT0 + 8)
            return letter_of(record()->trGrades[type - DMX_PARAM_TRANSITION_SLOT0]);
        return 'X';
    }
}

int dmx_sc_value() {
    const DmxVerifyInfo *r = record();
    const Settings *s = setup();
    // With new grading and a decoded symbol, contrast is the light mean minus the dark mean, as a
    // rounded percent of the light mean: light 200 and dark 50 give (15000 + 100) / 200 = 75.
    if (s->NewGrade() != 0 && (d_decoded != nullptr || q_decoded != nullptr || az_decoded != nullptr)) {
        const int difference = int(r->lightMean) - int(r->darkMean);
        if (r->lightMean == 0) return difference;
        return (difference * 100 + int(r->lightMean) / 2) / int(r->lightMean);
    }
    // Otherwise the span is the specular range above black_level or the calibrated V1 - V0; a zero
    // span reports 100 so that it does not divide.
    const int W = s->SpecularMode() != 0 ? int(r->rmax) - black_level : s->V1() - s->V0();
    if (W == 0) return 100;
    return ((int(r->rmax) - int(r->rmin)) * 100 + W / 2) / W;
}

int dmx_budget() {
    const TdmFinder *f = finder();
    if (f == nullptr) return 0;
    // Four small sizes subtract one codeword from the correction budget.
    const bool oddSize = (f->rows == 8 && f->cols == 8) || (f->rows == 10 && f->cols == 10) ||
                         (f->rows == 6 && f->cols == 16) || (f->rows == 6 && f->cols == 28);
    return f->corrCodewords - (oddSize ? 1 : 0);
}

// Each corrected error uses two correction codewords.
int dmx_used() { return 2 * dmx_errorcount; }

int dmx_uec_value() {
    const int budget = dmx_budget();
    if (budget <= 0) return 0;
    // Rounded percent of the budget left: a budget of 10 with 2 errors gives (6 * 100 + 5) / 10 =
    // 60. Overspending is clamped to 0.
    const int uec = ((budget - dmx_used()) * 100 + budget / 2) / budget;
    return std::max(uec, 0);
}

unsigned char dmx_aimbwg() {
    // Distance of a dark share from one half, in units of 0.15, as a percent: 0.6 gives 66.7.
    const auto figure = [](float growth) { return std::fabs((growth - 0.5f) / 0.15f) * 100.0f; };
    float g;
    if (d_decoded == nullptr && q_decoded != nullptr) {
        // A QR Code's growth is the dark modules' excess over a pair's mean
        // width; as the dark share of a pair it is (1 + growth) / 2.
        const DmxVerifyInfo *r = record();
        // Example: a vertGrowth of 0.2 gives the share 0.6, which gives a figure of about 66.
        g = std::max(figure((1.0f + r->vertGrowth) / 2.0f), figure((1.0f + r->horzGrowth) / 2.0f));
    } else {
        TdmFinder *f = finder();
        if (f == nullptr) return 0;
        g = std::max(figure(f->GetVerticalBWG()), figure(f->GetHorizontalBWG()));
    }
    // A figure past the byte grades F as 255 does, never A as a wrapped one would.
    return g >= 255.0f ? 255 : static_cast<unsigned char>(g);
}

int min_refl_value() {
    const Settings *s = setup();
    const double t1 = exposure_ms(int(s->PotSettings2()));
    const double t2 = exposure_ms(int(lum_factors.gain));
    // Without the calibration's exposure or white level the value cannot be
    // computed; it is not held against the symbol, as a negative one is not.
    if (s->PotSettings3() == 0 || t2 == 0.0) return 100;
    // Scales the light mean by the white reference over the calibrated level, and by the ratio of
    // the current exposure to the calibrated one; 0.5 is added for rounding.
    const double v = double(s->WhiteRef()) / double(s->PotSettings3()) * double(record()->lightMean) * (t1 / t2) + 0.5;
    return v < 0.0 ? 100 : int(v);
}

int DPM_Decode() {
    const bool decoded = d_decoded != nullptr || q_decoded != nullptr || az_decoded != nullptr;
    // With nothing decoded the item gives 4, so it cannot lower the overall grade.
    if (!decoded) return 4;
    if (setup()->NewGrade() != 0) {
        if (d_decoded != nullptr) return dpm_decoded1 != 0 || dpm_decoded2 != 0 ? 4 : 0;
        if (q_decoded != nullptr) return q_decoded_fifty != 0 || q_decoded_eighty != 0 ? 4 : 0;
        return az_decoded_fifty != 0 || az_decoded_eighty != 0 ? 4 : 0;
    }
    // The older grading passes only when the record has noFailedCandidate set.
    return record()->noFailedCandidate != 0 ? 4 : 0;
}

bool app_std_failed() {
    // Counts as a failure only when the application standard failed and it was actually checked.
    return applicationStdMain != nullptr && applicationStdMain->AppStdFailed() != 0 &&
           applicationStdMain->IsAppStdNotChecked() == 0;
}

int dmx_finder_grade(unsigned define) {
    const DmxVerifyInfo *r = record();
    const int M = regions();
    // four: a square of 4, 16 or 36 regions.
    const bool one = M == 0, four = M >= 4;
    switch (define) {
    case 1: return r->lGapGrade[0];
    case 2: return r->lGapGrade[1];
    // With a square of regions, the left and bottom quiet zones also take their lower-half slots 5
    // and 7.
    case 3: return four ? std::min(segment(4), segment(5)) : segment(4);
    case 4: return four ? std::min(segment(6), segment(7)) : segment(6);
    case 5: return one ? segment(0) : std::min(segment(0), segment(1));
    case 6: return one ? segment(2) : std::min(segment(2), segment(3));
    case 7: return one ? track(0) : every_track(0);
    case 8: return one ? track(1) : every_track(1);
    case 9: return value_of(dmx_letter_grade(DMX_PARAM_AVERAGE_PATTERN, dmx_ave_grade_calculator()));
    case 30: return transition_grade(false);
    case 31: return transition_grade(true);
    default: break;
    }
    if (!one) {
        // Defines 10 to 13 give segment slots 0 to 3 directly.
        if (define >= 10 && define <= 13) return segment(int(define) - 10);
        if (four && define >= 14 && define <= 17) {
            // Defines 14 to 17 give the tracks of the third and fourth region pairs.
            static const int kTracks[4] = {2, 3, 6, 7};
            return track(kTracks[define - 14]);
        }
        if (define >= 18 && define <= 21) {
            static const int kTwo[4] = {0, 1, 2, 3}, kFour[4] = {0, 1, 4, 5};
            return track((four ? kFour : kTwo)[define - 18]);
        }
        // Defines 22 to 29 give transition slots 0 to 7.
        if (define >= 22 && define <= 29)
            return value_of(dmx_letter_grade(DMX_PARAM_TRANSITION_SLOT0 + (define - 22), 0));
    }
    // A define that no case matches is printed and graded 0, the worst value.
    std::printf("UNDEFINED FINDER DEFINE: %d\n", int(define));
    return 0;
}

int dmx_finder_does_grade_apply(unsigned define) {
    const int M = regions();
    // One region uses only defines 1 to 9.
    if (M == 0) return define >= 1 && define < 10 ? 1 : 0;
    // Beyond four regions the track defines 14 to 21 name only the first
    // four regions' tracks: every region's tracks count through 7 and 8.
    if (M > 4 && (define == 7 || define == 8)) return 1;
    // Several regions replace the top and right defines 5 to 8 with the per-region defines 10 to
    // 29; 0 and 32 or above never apply.
    if (define < 1 || define >= 32 || (define >= 5 && define <= 8)) return 0;
    // Two regions fill only transition slots 4 to 7, so defines 22 to 25 are left out, along with
    // tracks 14 to 17.
    if (M == 2 && ((define >= 14 && define <= 17) || (define >= 22 && define <= 25))) return 0;
    return 1;
}

int dmx_ave_grade_calculator() {
    const DmxVerifyInfo *r = record();
    if (setup()->NewGrade() != 0)
        return 2 * (r->lGapLevel1[0] + r->lGapLevel1[1] + r->qzLevel1[0] + r->qzLevel1[1] + r->clockSideLevel1);
    // Older grading lets the clock side's worst item stand in for the fifth term.
    const int clockSide = worst({dmx_finder_grade(5), dmx_finder_grade(6), dmx_finder_grade(7), dmx_finder_grade(8),
                                 dmx_finder_grade(30), dmx_finder_grade(31)});
    return 2 * (dmx_finder_grade(1) + dmx_finder_grade(2) + dmx_finder_grade(3) + dmx_finder_grade(4) + clockSide);
}

int dmx_ag_value() { return dmx_ave_grade_calculator(); }

int fpd_calculate_grade() {
    int g = value_of(dmx_letter_grade(DMX_PARAM_AVERAGE_PATTERN, dmx_ave_grade_calculator()));
    // The fixed-pattern grade is no better than the average-pattern letter or any single item it
    // sums.
    for (unsigned d : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 30u, 31u}) g = std::min(g, dmx_finder_grade(d));
    return g;
}

int dmx_trans_ratio(unsigned index) {
    if (index >= DVI_TRANSITION_SLOTS) return 0;
    // The ratio is reported as a rounded percent; an index outside the slots reports 0.
    return int(record()->transitionRatios[index] * 100.0f + 0.5f);
}

namespace {

int largest_ratio(bool second) {
    const Slots s = transition_slots(second);
    int v = 0;
    for (int k = 0; k < s.count; ++k) v = std::max(v, dmx_trans_ratio(unsigned(s.slot[k])));
    return v;
}

}  // namespace

int dmx_ltr() { return largest_ratio(false); }
int dmx_btr() { return largest_ratio(true); }

int dmx_4q() {
    TdmFinder *f = finder();
    // Gives 1 whenever the finder has several data regions.
    return f != nullptr ? f->MultiDataMode() : 0;
}

// Two regions are treated as a rectangular symbol.
int dmx_rectsym() { return regions() == 2 ? 1 : 0; }

int qr_finder_grade(unsigned type) {
    switch (type) {
    case 0: return qr_fpd_grade();
    case 1: return qr_uplfp_grade();
    case 2: return qr_uprfp_grade();
    case 3: return qr_lolfp_grade();
    case 4: return qr_hclktc_grade();
    case 5: return qr_vclktc_grade();
    case 6: return qr_alpattern_grade();
    case 7: return qr_vinfo_grade();
    case 8: return qr_finfo_grade();
    // An unknown QR item type gives 0.
    default: return 0;
    }
}

char dmx_iso_overall_letter() {
    const DmxVerifyInfo *r = record();
    // Without noFailedCandidate the UEC item is 0, which forces an overall 'F'.
    const int uec = r->noFailedCandidate != 0 ? uec_grade() : 0;
    const int g = worst({uec, sc_grade(), r->modGrade, r->rmGrade, an_grade(), gn_grade(), dpm_items(),
                         auto_aperture_item(), finder_items()});
    return letter_of(g);
}

char qr_iso_overall_letter() {
    const DmxVerifyInfo *r = record();
    // QR uses its own UEC value and adds the nine QR finder items 0 to 8 in place of the Data
    // Matrix fixed-pattern and direct-part-mark items.
    int g = worst({std::min(4, value_of(dmx_letter_grade(DMX_PARAM_UEC, qr_overall_uec_value()))), sc_grade(),
                   r->modGrade, r->rmGrade, an_grade(), gn_grade(), auto_aperture_item()});
    for (unsigned t = 0; t <= 8; ++t) g = std::min(g, qr_finder_grade(t));
    return letter_of(g);
}

// AIM combines only UEC, contrast, axial non-uniformity and print growth.
char dmx_aim_overall_letter() { return letter_of(worst({uec_grade(), sc_grade(), an_grade(), growth_grade()})); }

char iaqg_overall_letter() {
    // Contrast of 20 or below fails; otherwise both the angle test and the dot test must pass.
    if (dmx_sc_value() <= 20) return 'F';
    const DmxVerifyInfo *r = record();
    return r->anglePass != 0 && r->dotPass != 0 ? 'A' : 'F';
}

char dmx_mil130m_overall_letter() {
    const Settings *s = setup();
    // When AS9132 is the only grading asked for and it is active, its letter stands for the
    // MIL-STD-130 letter.
    if (s->PrintAim() == 0 && s->PrintAve() == 0 && s->NewGrade() == 0 && as9132_active()) return iaqg_overall_letter();
    int g = std::min(uec_grade(), an_grade());
    // Variant 1 grades print growth in place of grid non-uniformity and the fixed-pattern items.
    if (s->GrMil130m() == 1) return letter_of(std::min(g, growth_grade()));
    g = worst({g, gn_grade(), dpm_items(), auto_aperture_item(), finder_items(), fpd_calculate_grade()});
    return letter_of(g);
}

namespace {

char sc_letter() { return dmx_letter_grade(DMX_PARAM_SC, dmx_sc_value()); }
char mod_letter() { return letter_of(record()->modGrade); }
char rm_letter() { return letter_of(record()->rmGrade); }

// The pass letters of MIL-STD-130: H no worse than the pass grade, symbol
// contrast (and, unless the variant grades print growth, modulation and
// reflectance margin) no worse than the exception pass grade.
bool mil130_passes(char H) {
    const Settings *s = setup();
    const char pass = char(s->Mil130PassGrade()), except = char(s->Mil130ExceptPassGrade());
    // A letter after the allowed one means a worse grade; 'X' also fails this test.
    if (H > pass || sc_letter() > except) return false;
    if (s->GrMil130m() != 1 && (mod_letter() > except || rm_letter() > except)) return false;
    return true;
}

}  // namespace

int GetSpecforMIL130() {
    const Settings *s = setup();
    const char H = dmx_mil130m_overall_letter();
    char c = H;
    const bool graded = s->PrintAve() != 0 || s->NewGrade() != 0;
    // When a graded mode is on, a pass keeps the worst of H, contrast and (unless variant 1)
    // modulation.
    if (graded || s->PrintAim() != 0) {
        if (!mil130_passes(H)) {
            c = 'F';
        } else {
            c = std::max(H, sc_letter());
            if (s->GrMil130m() != 1) c = std::max(c, mod_letter());
        }
    } else if (no_as9132()) {
        c = 'F';
    }
    // Returns 2 when AS9132 alone is asked for or its letter beats c. Returns 0 when c fails and
    // AS9132 is absent or also fails. Otherwise returns 1.
    if (!graded && s->PrintAim() == 0 && as9132_active()) return 2;
    const char as9132 = iaqg_overall_letter();
    if (c == 'F' && (no_as9132() || (as9132 == 'F' && as9132_active()))) return 0;
    return as9132 < c && (s->PrintAiqg() != 0 || as9132valid != 0) ? 2 : 1;
}

char dmx_overall_letter() {
    const Settings *s = setup();
    const char I = dmx_iso_overall_letter();
    // S is the AS9132 pass or fail code, used when that result takes the place of a letter.
    const char S = iaqg_overall_letter() == 'A' ? DMX_PASS_CODE : DMX_FAIL_CODE;
    char g;
    // g is the MIL-STD-130 pass or fail code; a failed application standard forces a failure.
    if (app_std_failed()) {
        g = DMX_FAIL_CODE;
    } else {
        const char H = dmx_mil130m_overall_letter();
        if (GetSpecforMIL130() == 2 && as9132_active())
            g = S;
        else if (s->PrintAim() == 0 && s->PrintAve() == 0 && s->NewGrade() == 0 && as9132_active())
            g = H == 'F' ? DMX_FAIL_CODE : DMX_PASS_CODE;
        else
            g = mil130_passes(H) ? DMX_PASS_CODE : DMX_FAIL_CODE;
    }
    // Only bit 0 of PrintAiqg switches the AS9132 result on here.
    const bool on = (s->PrintAiqg() & 1) != 0 && as9132valid != 0;
    char d = I;
    const int ave = s->PrintAve(), aim = s->PrintAim();
    // The shown letter d depends on which of the ISO and AIM reports are on; an active AS9132
    // result replaces it in each case.
    if (ave == 1 && aim == 0) {
        if (on) d = S;
    } else if (ave == 1 && aim == 1) {
        if (on)
            d = S;
        else if (no_as9132())
            d = std::min(I, dmx_aim_overall_letter());
    } else if (ave == 0 && aim == 1) {
        if (on)
            d = S;
        else if (no_as9132())
            d = dmx_aim_overall_letter();
    } else if (ave == 0 && aim == 0) {
        if (on)
            d = S;
        else if (no_as9132() && s->GrMil130m() != 0)
            return g;
    }
    // Without a MIL-STD-130 variant, and with pass grade setting other than 5, the shown letter is
    // returned without the pass code.
    if (s->GrMil130m() == 0 && s->PassGrade() != 5) return d;
    if (app_std_failed()) return DMX_FAIL_CODE;
    return std::min(d, g);
}

int GetBestSpec() {
    const Settings *s = setup();
    // Only bit 1 of PrintAve, or bit 1 of PrintAiqg with valid AS9132 data, asks for a best-spec
    // choice; otherwise 0.
    if ((s->PrintAve() & 2) == 0 && !((s->PrintAiqg() & 2) != 0 && as9132valid != 0)) return 0;
    // 2 when the AS9132 letter is better than the ISO letter, else 1.
    return iaqg_overall_letter() < dmx_iso_overall_letter() ? 2 : 1;
}

int PartialDPM_OverallGrade() {
    const DmxVerifyInfo *r = record();
    int fpd;
    if (d_decoded != nullptr) {
        fpd = fpd_calculate_grade();
    } else if (q_decoded != nullptr) {
        fpd = qr_fpd_grade();
    } else {
        // When neither a Data Matrix nor a QR Code decoded, the Aztec symbol's fixed-pattern grade
        // is used.
        fpd = AztecSymbol.fpdGrade;
    }
    return worst({sc_grade(), r->modGrade, an_grade(), gn_grade(), fpd});
}

void dot_peen_params(unsigned line) {
    const DmxVerifyInfo *r = record();
    const int sc = dmx_sc_value();
    switch (line) {
    case 1:
        std::snprintf(display_string, DISPLAY_STRING_SIZE, r->anglePass != 0 ? "DA(Degrees):%5.2f       Pass"
                                                                             : "DA(Degrees):%5.2f       Fail",
                      double(r->distortionAngle));
        break;
    case 2:
        std::snprintf(display_string, DISPLAY_STRING_SIZE,
                      sc <= 20 ? "Symbol Contrast:%d%%     FAIL" : "Symbol Contrast:%d%%     PASS", sc);
        break;
    case 3: std::snprintf(display_string, DISPLAY_STRING_SIZE, "Total Modules:%d", int(r->totalModules)); break;
    case 4: std::snprintf(display_string, DISPLAY_STRING_SIZE, "Total Modules failed:%d", int(r->failedModules)); break;
    case 5: {
        const double failed = double(r->failedFraction) * 100.0;
        std::snprintf(display_string, DISPLAY_STRING_SIZE,
                      failed > 2.0 ? "Total Modules failed:%.1f%% FAIL" : "Total Modules failed:%.1f%% PASS", failed);
        break;
    }
    case 6: std::snprintf(display_string, DISPLAY_STRING_SIZE, "Size failed:%.1f%%", double(r->sizeFailed) * 100.0); break;
    case 7:
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "Center Offset failed:%.1f%%",
                      double(r->centerOffsetFailed) * 100.0);
        break;
    case 8: std::snprintf(display_string, DISPLAY_STRING_SIZE, "Ovality failed:%.1f%%", double(r->ovalityFailed) * 100.0); break;
    case 9:
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "Size-Ovality:%.1f%%", double(r->sizeOvalityFailed) * 100.0);
        break;
    default: break;
    }
}

namespace {

// The MIL-STD-130 limits and pass letters; dpm: the wider apertures of the
// direct-part-mark grading.
void mil130_preset(Settings *s, DmxVerifyInfo *r, bool dpm) {
    // Variants above 2 allow the wider X dimension and exception pass letter.
    const bool wide = s->GrMil130m() > 2;
    if (dpm) {
        s->SetMil130PassGrade('C');
        s->SetMil130ExceptPassGrade('C');
        r->mil130MinAperture = 75;
        r->mil130MaxAperture = 250;
    } else {
        s->SetMil130PassGrade('B');
        s->SetMil130ExceptPassGrade(wide ? 'C' : 'B');
        r->mil130MinAperture = 50;
        r->mil130MaxAperture = 50;
    }
    r->mil130MinXdim = 75;
    r->mil130MaxXdim = wide ? 250 : 150;
}

}  // namespace

int ShowDMXInfo(const void *) {
    Settings *s = currentSystemSetup;
    DmxVerifyInfo *r = reported_record();
    const int variant = s->GrMil130m();
    // Without a MIL-STD-130 variant or a record, nothing is changed.
    if (variant == 0 || r == nullptr) return 0;
    const bool noneAsked = s->PrintAiqg() == 0 && as9132valid == 0;
    // Variant 1 reports AIM, and turns it on when no grading was asked for; variants 2 and 4
    // report ISO the same way.
    if (variant == 1) {
        s->SetPrintAve(0);
        s->SetNewGrade(0);
        s->SetDotPeen(0);
        if (s->PrintAim() == 0 && noneAsked) s->SetPrintAim(1);
        mil130_preset(s, r, false);
    } else if (variant == 2 || variant == 4) {
        s->SetPrintAim(0);
        s->SetNewGrade(0);
        s->SetDotPeen(0);
        if (s->PrintAve() == 0 && noneAsked) s->SetPrintAve(1);
        mil130_preset(s, r, false);
    } else {
        s->SetPrintAim(0);
        // Other variants keep new grading and, when it is on, take the direct-part-mark limits.
        if (s->PrintAve() == 0 && noneAsked && s->NewGrade() == 0) s->SetPrintAve(1);
        mil130_preset(s, r, s->NewGrade() != 0);
    }
    return 0;
}
