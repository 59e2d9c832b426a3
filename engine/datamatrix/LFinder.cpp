/*
 * Finds the L-shaped finder of a Data Matrix and hands each candidate corner to the clock-track
 * search. FindDmx prepares the planes: blur, threshold, the black and white image, and for
 * dot-peen marks a point-by-point evaluation. It then scans lines outward from the search centre.
 * After each step the new edges are merged into lines, and FindL pairs lines whose ends meet
 * square with the finder's colour inside. Each FindClockTrack call gets a freshly armed working
 * pair of tracks. The attempt ends on a find, on cancellation or when its budgets are spent; an
 * ECC-fail grid may then still be laid.
 */
#include "engine/datamatrix/LFinder.h"

#include <sys/time.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/CalibrationMeasures.h"
#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/ImagePlanes.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/Settings.h"
#include "engine/datamatrix/ClockTrack.h"
#include "engine/datamatrix/DmxCodewords.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/datamatrix/DotPeenSearch.h"
#include "engine/datamatrix/EdgeTracing.h"
#include "engine/datamatrix/LineMerging.h"
#include "engine/datamatrix/SearchThreshold.h"
#include "engine/datamatrix/TdmFinder.h"
#include "engine/datamatrix/Threshold2D.h"
#include "engine/device/CameraCalibration.h"
#include "engine/device/DebugFile.h"
#include "engine/linear/NumericHelpers.h"

namespace {

// cos(85 degrees): the sides of an L stand within 5 degrees of a right angle.
constexpr float kPerpendicularCosine = 0.0871557f;
// Module counts (cB, cA) of the outermost rows of the rectangular ECC 200
// sizes, in either orientation.
constexpr int kRectangularCounts[][2] = {{18, 8},  {8, 18},  {32, 8},  {8, 32},  {26, 12}, {12, 26},
                                         {36, 12}, {12, 36}, {36, 16}, {16, 36}, {48, 16}, {16, 48}};
// The walk along a side may run this share of its length past its far end.
constexpr float kWalkReach = 0.1f;
// A probe longer than this share of the other side's length ends.
constexpr float kProbeReach = 1.1f;
// A probe whose run count falls to this share of the one before left the symbol.
constexpr float kRunDrop = 0.15f;
// L candidates one attempt searches for clock tracks. A symbol's own L is
// among the first few; the edges inside a large symbol of small modules,
// turned, meet as thousands of L's, each a search of its own, and a symbol
// not read by its own L is not read by theirs.
constexpr int kMostLCandidates = 128;
// The long side of a Data Matrix is at most four times its short side (the
// 8 x 32 rectangle).
constexpr float kLongestSides = 4.0f;

// The attempt has searched what it may: its L candidates, or the work of
// their clock-track searches.
bool search_spent(const TdmFinder *f) { return f->lCandidates >= kMostLCandidates || f->TrackSearchSpent(); }

// Pixels between the scan lines of one pass and the next. An aperture of a
// fraction of a pixel (a camera scale of many mils a pixel) would leave the
// lines where they were, pass after pass, without end.
int scan_spacing(float searchStep) {
    // Example: a step of 0.25 pixel truncates to a spacing of 0, which is raised to 1.
    const int spacing = int(3.0f * searchStep);
    return spacing > 0 ? spacing : 1;
}

float length_of(const TempEdgeInfo *line) { return std::sqrt(MgeEuclidean(line->P1, line->P2)); }

bool inside_image(const Bitmapfile *image, MyFloatPoint p) {
    // x is the row and y the column, so x is checked against the height.
    return p.x >= 0.0f && p.y >= 0.0f && p.x <= float(image->getheight() - 1) && p.y <= float(image->getwidth() - 1);
}

// cornerEnd 2 means P2 lies at the corner; any other value takes P1.
MyFloatPoint corner_end(const TempEdgeInfo *line) { return line->cornerEnd == 2 ? line->P2 : line->P1; }
MyFloatPoint far_end(const TempEdgeInfo *line) { return line->cornerEnd == 2 ? line->P1 : line->P2; }

// Distance between the two ends an LCheckEnds case names.
float end_distance(const TempEdgeInfo *A, const TempEdgeInfo *B, int e) {
    // The case numbers follow LCheckEnds' order, A's end first: 1 is P1-P1, 2 is P1-P2, 3 is P2-P1
    // and 4 is P2-P2.
    const MyFloatPoint a = e <= 2 ? A->P1 : A->P2;
    const MyFloatPoint b = e == 1 || e == 3 ? B->P1 : B->P2;
    return std::sqrt(MgeEuclidean(a, b));
}

// The LCheckEnds case of two lines whose ends meet at *corner as the sides of
// an L: square to each other, the finder's colour inside. 0 when they do not.
int meet_as_l(TempEdgeInfo *A, TempEdgeInfo *B, float tolerance, MyFloatPoint *corner) {
    // The order matters: CheckColor reads the cornerEnd that WhichPointAtIntersection sets from
    // the corner, so the colour test comes last.
    const int e = LCheckEnds(A, B, tolerance);
    if (e == 0) return 0;
    *corner = LCornerOf(A, B);
    if (CheckPerp(A, B, *corner) == 0) return 0;
    WhichPointAtIntersection(A, B, *corner);
    return CheckColor(A, B) != 0 ? e : 0;
}

// The black and white plane the finder's lines are checked in.
unsigned char **finder_plane(const Settings *s, const Bitmapfile *image) {
    // For dot-peen marks, FindDmx fills blurredRows with its per-point evaluation, so the lines
    // are checked in that plane.
    return s->DotPeen() != 0 ? image->blurredRows : image->blackWhiteRows;
}

bool refinding(const Settings *s) { return s->NewGrade() != 0 && d_decoded != nullptr; }

// Re-arms the finder's working pair of clock tracks for a new L candidate.
void arm_working_pair(TdmFinder *f) {
    // Clearing the region and track counts keeps an earlier candidate's result out of this one.
    // Both tracks always come from the first two static slots.
    f->multiDataRegions = 0;
    f->numClockTracks = 0;
    f->track1 = stat_ctrack_mem[0];
    f->track2 = stat_ctrack_mem[1];
    f->track1->Stat_Construct(f->image);
    f->track2->Stat_Construct(f->image);
}

// Unit pixel step of a side from its corner end towards its far end, in the
// coordinate the side is stepped in.
void walking_direction(TempEdgeInfo *line) {
    const MyFloatPoint c = corner_end(line), f = far_end(line);
    // YFROMX sides are stepped a row at a time and the others a column at a time. The sign points
    // from the corner end to the far end.
    if (line->lineType == YFROMX) {
        line->stepRow = f.x >= c.x ? 1 : -1;
        line->stepCol = 0;
    } else {
        line->stepRow = 0;
        line->stepCol = f.y >= c.y ? 1 : -1;
    }
}

// Colour runs met from p along a line parallel to other, in other's walking
// direction, until the inner area ends (*left set) or the probe is longer
// than limit.
int count_runs(unsigned char **plane, const Bitmapfile *image, MyFloatPoint p, const TempEdgeInfo *other, float limit,
               unsigned char finderColour, bool *left) {
    const float slope = float(other->linSlope);
    const bool rows = other->lineType == YFROMX;
    const float step = float(rows ? other->stepRow : other->stepCol);
    int runs = 0;
    int previous = -1;
    // k counts steps in the stepped coordinate. The true length is k * sqrt(1 + slope^2), and that
    // is what the limit is tested against.
    for (int k = 0;; ++k) {
        const float d = step * float(k);
        const float r = rows ? p.x + d : p.x + slope * d;
        const float c = rows ? p.y + slope * d : p.y + d;
        const int ri = int(std::lround(r)), ci = int(std::lround(c));
        if (ri < image->areaTop || ri > image->areaBottom || ci < image->areaLeft || ci > image->areaRight) {
            *left = true;
            break;
        }
        if (std::sqrt(d * d * (1.0f + slope * slope)) > limit) break;
        const int colour = plane[ri][ci] >= PIXEL_WHITE ? PIXEL_WHITE : PIXEL_BLACK;
        // The first pixel counts as a run only in the finder colour; each later change adds one.
        // Example with a black finder: black, black, white, black gives 3.
        if (previous < 0)
            runs = colour == finderColour ? 1 : 0;
        else if (colour != previous)
            ++runs;
        previous = colour;
    }
    return runs;
}

// The walk of one side of the rectangular check: the run count along the
// outermost row or column of modules opposite the other side.
int outer_row_runs(unsigned char **plane, const Bitmapfile *image, TempEdgeInfo *side, const TempEdgeInfo *other,
                   float X, unsigned char finderColour) {
    const float slope = float(side->linSlope), intercept = float(side->linIntercept);
    const float sideLength = length_of(side);
    const float limit = kProbeReach * length_of(other);
    const float reach = kWalkReach * sideLength;
    // The walk starts one module X off the side's far end and moves on a pixel at a time, up to
    // 10% of the side's length.
    const MyFloatPoint start = MovePixDiag(far_end(side), X, slope, intercept, side, -1);
    MyFloatPoint at = start;
    int before = 0;
    for (float walked = 0.0f; walked <= reach; walked += 1.0f) {
        at = MovePixDiag(start, walked, slope, intercept, side, 1);
        bool left = false;
        const int runs = count_runs(plane, image, at, other, limit, finderColour, &left);
        // A probe whose count falls to 15% of the one before has left the symbol: after 20 runs
        // the bound is floor(3.5) = 3. The first probe's bound is 0, so only a probe with no runs
        // stops the walk there.
        const int bound = int(std::floor(kRunDrop * float(before) + 0.5f));
        if (runs <= bound) break;
        before = runs;
        if (left) break;
    }
    bool left = false;
    // The final count is taken half a module off the point where the walk stopped, to land on the
    // outermost row of modules.
    const MyFloatPoint row = MovePixDiag(at, 0.5f * X, slope, intercept, side, -1);
    return count_runs(plane, image, row, other, limit, finderColour, &left);
}

}  // namespace

// Distances are compared squared, so the limit is squared too: a tolerance of 4 accepts the
// nearest pair of ends within 6 pixels. Returns 1-4 for the closest end pair, or 0 when no pair is
// close.
int LCheckEnds(const TempEdgeInfo *A, const TempEdgeInfo *B, float tolerance) {
    const float d[4] = {MgeEuclidean(A->P1, B->P1), MgeEuclidean(A->P1, B->P2), MgeEuclidean(A->P2, B->P1),
                        MgeEuclidean(A->P2, B->P2)};
    int best = 0;
    for (int k = 1; k < 4; ++k)
        if (d[k] < d[best]) best = k;
    const float limit = 1.5f * tolerance;
    return d[best] < limit * limit ? best + 1 : 0;
}

void WhichPointAtIntersection(TempEdgeInfo *A, TempEdgeInfo *B, MyFloatPoint corner) {
    for (TempEdgeInfo *line : {A, B})
        line->cornerEnd = MgeEuclidean(line->P1, corner) > MgeEuclidean(line->P2, corner) ? 2 : 1;
}

int CheckColor(const TempEdgeInfo *A, const TempEdgeInfo *B) {
    // When two sides leave the corner, the L's inside lies on the left of one and the right of the
    // other, so their left colours must differ. If one line runs towards the corner, its sides
    // swap and the colours must match.
    if (A->cornerEnd == B->cornerEnd) return A->leftColor != B->leftColor ? 1 : 0;
    return A->leftColor == B->leftColor ? 1 : 0;
}

int CheckPerp(const TempEdgeInfo *A, const TempEdgeInfo *B, MyFloatPoint corner) {
    // Uses the finder's image when there is one, else the global bitmap; with neither, the pair is
    // rejected.
    const Bitmapfile *image = tdm != nullptr ? tdm->image : bmp;
    if (image == nullptr) return 0;
    // The vectors run from the corner to each line's midpoint. Midpoints less than a pixel from
    // the corner give no usable direction and reject the pair.
    const MyFloatPoint a{(A->P1.x + A->P2.x) / 2.0f, (A->P1.y + A->P2.y) / 2.0f};
    const MyFloatPoint b{(B->P1.x + B->P2.x) / 2.0f, (B->P1.y + B->P2.y) / 2.0f};
    if (!inside_image(image, corner) || !inside_image(image, a) || !inside_image(image, b)) return 0;
    const float la = std::sqrt(MgeEuclidean(a, corner)), lb = std::sqrt(MgeEuclidean(b, corner));
    if (la < 1.0f || lb < 1.0f) return 0;
    const float cosine = ((a.x - corner.x) * (b.x - corner.x) + (a.y - corner.y) * (b.y - corner.y)) / (la * lb);
    // Square within 5 degrees: a cosine between -0.0872 and 0.0872 accepts angles of 85 to 95
    // degrees.
    return cosine > -kPerpendicularCosine && cosine < kPerpendicularCosine ? 1 : 0;
}

MyFloatPoint LCornerOf(const TempEdgeInfo *A, const TempEdgeInfo *B) {
    return Intersect(float(A->linSlope), float(A->linIntercept), A->lineType, float(B->linSlope),
                     float(B->linIntercept), B->lineType);
}

// Three-way order; gives 0 also when either value is NaN, since every comparison with NaN is
// false.
int Compare(float a, float b) {
    if (a < b) return -1;
    if (a > b) return 1;
    return 0;
}

// format must take the seconds and microseconds as two longs, in that order. Nothing is timed
// unless debug output is on.
void DebugTimeLine(const char *format) {
    if (debug_out == 0) return;
    timeval now{};
    gettimeofday(&now, nullptr);
    char line[160];
    std::snprintf(line, sizeof line, format, long(now.tv_sec), long(now.tv_usec));
    db_out(line);
}

// Returns 1 for a symbol found, passes any other nonzero result of FindL or the ECC correction
// through as it stands, and returns 0 when nothing is found.
int TdmFinder::FindDmx(int useBlur) {
    if (search_cancelled()) return 0;
    const Settings *s = currentSystemSetup;
    const bool dotPeen = s->DotPeen() != 0;
    // A finder without its own record writes into the global one.
    DmxVerifyInfo *info = verifyInfo != nullptr ? verifyInfo : dvi;
    if (useBlur != 0 || dotPeen) {
        const int32_t aperture = info != nullptr ? info->aperture : 0;
        // The blur is rebuilt only when none exists yet (aperture below 0) or when the record's
        // aperture has changed.
        if (image->blurAperture < 0 || image->blurAperture != aperture) {
            image->blurAperture = aperture;
            image->BlurImage(apertureDiam);
        }
        image->SetActiveImage(BLURRED_PLANE);
        // Dot-peen marks then work from the black plane when blurring was asked for, else from the
        // camera plane, until the blurred plane is made active again below.
        if (dotPeen) image->SetActiveImage(useBlur != 0 ? BLACK_IMAGE_PLANE : CAMERA_PLANE);
    }
    ThreshBmp(slineOffset);
    // The stick is sized only before a first decode; a re-find keeps it.
    if (dotPeen && d_decoded == nullptr) {
        stickSize = CalcStickSize();
        image->InitStick(stickSize, apertureDiam);
    }
    const bool refind = refinding(s);
    if (!cancel_requested()) {
        // A re-find after a decode under direct-part-mark grading recomputes threshold and
        // contrast, and stores the threshold in the record and in gthresh.
        if (refind) {
            if (useBlur != 0 && info != nullptr) BlurModuleCenters(info->aperture);
            new_thresh(1);
            symbol_contrast();
            localThresh = static_cast<unsigned char>(image->GetThresh());
            image->SetThresh(localThresh);
            if (info != nullptr) info->findThreshold = localThresh;
            gthresh = localThresh;
        }
        if (dotPeen) image->SetActiveImage(BLURRED_PLANE);
        if (info != nullptr) {
            info->rmax = static_cast<uint8_t>(gtmax);
            info->rmin = static_cast<uint8_t>(gtmin);
        }
        ConstructBlackWhiteImage(apertureDiam);
        if (refind) multiDataRegions = multiDataAlt = 0;
        if (dotPeen && d_decoded == nullptr) {
            // Pixels in a border band of 2 * stickSize + 1 are thresholded plainly from the frame,
            // and only inner points get peen_evaluate_point. A stick of 3 gives a band of 7.
            const int band = 2 * int(stickSize) + 1;
            const int height = image->getheight(), width = image->getwidth();
            const unsigned t = image->GetThresh();
            for (int r = 0; r < height && !cancel_requested(); ++r)
                for (int c = 0; c < width; ++c) {
                    if (r < band || r >= height - band || c < band || c >= width - band)
                        image->blurredRows[r][c] = image->frameRows[r][c] < t ? PIXEL_BLACK : PIXEL_WHITE;
                    else
                        peen_evaluate_point(r, c);
                }
        }
    }

    const int spacing = scan_spacing(searchStep);
    // With quick decode, a known orientation and an X dimension set, the attempt makes one pass of
    // scan lines only.
    const bool onePass = s->Enable2DQuickDecode() != 0 && s->Orientation() != 0 && s->Xdim() != 0;
    int found = 0;
    bool rowsDone = cancel_requested(), columnsDone = cancel_requested();
    DebugTimeLine("Start of line search loop S: %ld, uS: %ld\n");
    // Pass k scans at an offset of (k / 2) * spacing, minus for odd k and plus for even k. With
    // spacing 3 the rows are centre, +3, -3, +6, -6, and the columns likewise.
    for (int k = 1; !(rowsDone && columnsDone); ++k) {
        curEdge = edgeMgr.GetNextEdge();
        // An exhausted edge pool ends the search with nothing found.
        if (curEdge == nullptr) return 0;
        ++edgesTaken;
        const int o = k / 2;
        const int sign = k % 2 == 0 ? 1 : -1;
        if (!refind) {
            // Each pass adds a horizontal pair of scan lines through the centre column and a
            // vertical pair through the centre row; an offset beyond the search area ends that
            // direction.
            const int r = int(centerRow) + sign * o * spacing;
            const int c = int(centerCol) + sign * o * spacing;
            if (r > image->areaTop && r < image->areaBottom) {
                const MyPoint p{uint32_t(r), uint32_t(centerCol)};
                if (SearchScanLine(p, DIR_LEFT) == 0 || SearchScanLine(p, DIR_RIGHT) == 0) rowsDone = true;
            } else {
                rowsDone = true;
            }
            if (c > image->areaLeft && c < image->areaRight) {
                const MyPoint p{uint32_t(centerRow), uint32_t(c)};
                if (SearchScanLine(p, DIR_DOWN) == 0 || SearchScanLine(p, DIR_UP) == 0) rowsDone = true;
            } else {
                columnsDone = true;
            }
            if (curEdge == nullptr) rowsDone = true;
        } else {
            // A re-find scans only the two side areas saved for direct-part-mark grading, each
            // until DpmSearchL reports it done.
            const DpmBox &a = dpm_area.sideArea1, &b = dpm_area.sideArea2;
            rowsDone = DpmSearchL(k, int(a.top), int(a.bottom), int(a.left), int(a.right)) != 0;
            columnsDone = DpmSearchL(k, int(b.top), int(b.bottom), int(b.left), int(b.right)) != 0;
        }
        edgeMgr.Display(image, 1);
        MergeLines(&edgeMgr, lineEndTolerance, searchStep, finder_plane(s, image));
        DebugTimeLine("Added some lines. Calling FindL() S: %ld, uS: %ld\n");
        found = FindL();
        DebugTimeLine("End of FindL() S: %ld, uS: %ld\n");
        // Cancelling, or spending the candidate, track or trace budget, ends both directions once
        // this pass's FindL has run.
        if (cancel_requested() || search_spent(this) || TraceBudgetSpent()) rowsDone = columnsDone = true;
        if (dotPeen && found == 0) image->SetActiveImage(BLURRED_PLANE);
        if (onePass || found != 0) break;
    }
    DebugTimeLine("End of line search loop (we should have a decode or a failure by now) S: %ld, uS: %ld\n");

    if (found != 0) {
        if (found != 1) return found;
        // A single-region symbol keeps its record in the vertical and horizontal tracks. With 2 or
        // 4 regions, each region has two tracks in clockTracks, 4 or 8 in all.
        if (multiDataRegions != 2 && multiDataRegions != 4) {
            vertTrack->verifyInfo = verifyInfo;
            horzTrack->verifyInfo = verifyInfo;
        } else {
            for (int k = 0; k < 2 * multiDataRegions; ++k)
                if (clockTracks[k] != nullptr) clockTracks[k]->verifyInfo = verifyInfo;
        }
        return 1;
    }

    // The ECC-fail grid is tried only when enabled, with a record that holds a failed candidate
    // and its saved clock-track data.
    if (s->EnableECCfailGrid() == 0 || info == nullptr || info->noFailedCandidate != 0 || cancel_requested() ||
        info->ctInfoSaved == 0)
        return 0;
    info->light_module_flag = static_cast<int8_t>(info->savedInverted);
    // Only a four-region layout is rebuilt.
    if (FakeFindMultiData() == 0 || multiDataRegions != 4) return 0;
    for (int k = 0; k < 8; ++k) clockTracks[k]->verifyInfo = verifyInfo;
    // The symbol's module counts are twice those of the first two tracks. CalcCWinfo takes them
    // whole, and 4 is taken off each before the codeword grid is laid.
    cols = 2 * clockTracks[0]->moduleCount;
    rows = 2 * clockTracks[1]->moduleCount;
    FindOuterSymbolPoints();
    if (CalcCWinfo() == 0) return 0;
    rows -= 4;
    cols -= 4;
    ecc200();
    FillArray();
    // A failed correction still returns 1, with the record marked as an ECC failure of this region
    // count, so the grid is reported rather than dropped.
    const int corrected = DoECC(dataCodewords, corrCodewords, DMX_PRIME_POLY);
    if (corrected != 0) return corrected;
    info->eccFailed = 1;
    info->eccFailRegions = multiDataRegions;
    return 1;
}

// Returns the first nonzero FindClockTrack result, or 0. In bestPair mode each pass tries at most
// one pair. The loop that follows tries every pair not yet marked by both lines, first with
// multiDataAlt 0 and, on failure, with 1.
int TdmFinder::FindL() {
    const Settings *s = currentSystemSetup;
    const int n = edgeMgr.NumGoodLines();
    // Lines shorter than slineOffset cannot be a side of the finder.
    auto usable = [&](const TempEdgeInfo *line) { return length_of(line) >= slineOffset; };
    auto line_at = [&](int slot) { return edgeMgr.GetPointerFromIndex(slot); };
    unsigned char **bwPlane = finder_plane(s, image);

    const bool bestPair = (s->NewGrade() != 0 && d_decoded == nullptr && n > 1) || s->Fast() != 0 ||
                          in_calibrate_mode != 0;
    if (bestPair) {
        for (int pass = 0; pass < 2; ++pass) {
            multiDataAlt = static_cast<unsigned char>(pass);
            int bestI = -1, bestJ = -1, fallI = -1, fallJ = -1;
            float bestDistance = 2000.0f, bestDifference = 2000.0f;
            for (int i = 1; i <= n; ++i) {
                TempEdgeInfo *A = line_at(i - 1);
                if (!usable(A)) continue;
                // Each pair is taken once, with B after A in the line list.
                for (int j = i; j < n; ++j) {
                    TempEdgeInfo *B = line_at(j);
                    if (!usable(B)) continue;
                    MyFloatPoint corner{};
                    const int e = meet_as_l(A, B, lineEndTolerance, &corner);
                    if (e == 0) continue;
                    // Pass 1, run with multiDataAlt 1, keeps the last pair whose outer rows give a
                    // rectangular ECC 200 size.
                    if (pass == 1) {
                        if (ValidateLsideLines(bwPlane, A, B, e)) {
                            bestI = i - 1;
                            bestJ = j;
                        }
                        continue;
                    }
                    // Pass 0 ranks pairs by the gap between their meeting ends. A closer pair
                    // replaces the best only if its length difference stays within 5 pixels of the
                    // best's; otherwise it clears the best and becomes the fallback. Example: gap
                    // 4 with difference 10, then gap 3 with difference 20, leaves no best, the
                    // second pair as fallback, and later pairs must be closer than 3.
                    const float d = end_distance(A, B, e);
                    if (d >= bestDistance) continue;
                    const float difference = std::fabs(length_of(A) - length_of(B));
                    if (difference <= bestDifference + 5.0f) {
                        bestDistance = d;
                        bestDifference = difference;
                        bestI = i - 1;
                        bestJ = j;
                    } else {
                        bestDistance = d;
                        bestI = bestJ = -1;
                        fallI = i - 1;
                        fallJ = j;
                    }
                }
            }
            if (bestI < 0) {
                bestI = fallI;
                bestJ = fallJ;
            }
            if (bestI < 0) continue;
            TempEdgeInfo *bestA = line_at(bestI), *bestB = line_at(bestJ);
            // Marking both lines lets the exhaustive loop below skip this pair.
            bestA->pairTried[bestJ] = 1;
            bestB->pairTried[bestI] = 1;
            const int e = LCheckEnds(bestA, bestB, lineEndTolerance);
            lCorner = LCornerOf(bestA, bestB);
            WhichPointAtIntersection(bestA, bestB, lCorner);
            // The budget is checked before the candidate is counted, so at most kMostLCandidates
            // are searched.
            if (search_spent(this) || search_cancelled()) return 0;
            ++lCandidates;
            arm_working_pair(this);
            // A decode keeps its reading: the rectangular one lays out the
            // module centres, the measures and the overlays of the symbol.
            const int r = FindClockTrack(bestA, bestB, lCorner, static_cast<unsigned char>(e), 0);
            if (r != 0) return r;
        }
        multiDataAlt = 0;
    }

    multiDataAlt = 0;
    for (int i = 1; i <= n; ++i) {
        TempEdgeInfo *A = line_at(i - 1);
        if (usable(A)) {
            for (int j = i; j < n; ++j) {
                TempEdgeInfo *B = line_at(j);
                // A pair is marked before it is tested, so a later pass skips it even if it did
                // not meet as an L.
                if (!usable(B) || (A->pairTried[j] != 0 && B->pairTried[i - 1] != 0)) continue;
                A->pairTried[j] = 1;
                B->pairTried[i - 1] = 1;
                MyFloatPoint corner{};
                const int e = meet_as_l(A, B, lineEndTolerance, &corner);
                if (e == 0) continue;
                if (search_spent(this) || search_cancelled()) return 0;
                ++lCandidates;
                lCorner = corner;
                arm_working_pair(this);
                int r = FindClockTrack(A, B, corner, static_cast<unsigned char>(e), 0);
                if (r == 0 && !cancel_requested()) {
                    arm_working_pair(this);
                    multiDataAlt = 1;
                    r = FindClockTrack(A, B, corner, static_cast<unsigned char>(e), 0);
                    if (r == 0) multiDataAlt = 0;
                }
                if (r != 0) return r;
            }
        }
        // Cancellation is also checked once per first line, since pairs that fail meet_as_l reach
        // no other check.
        if (cancel_requested()) return 0;
    }
    return 0;
}

// True when the lines hint at a finder: one good line from slineOffset up to four times it, or two
// lines of at least share * slineOffset that meet as an L. Example: with slineOffset 20 and share
// 0.5, a line of 20 to just under 80 pixels, or two lines of 10 or more that meet.
bool TdmFinder::LSeen(float share) {
    const float shortest = share * slineOffset;
    const int n = edgeMgr.NumGoodLines();
    for (int i = 0; i < n; ++i) {
        TempEdgeInfo *A = edgeMgr.GetPointerFromIndex(i);
        const float length = length_of(A);
        if (length >= slineOffset && length < kLongestSides * slineOffset) return true;
        if (length < shortest) continue;
        // meet_as_l sets cornerEnd on the lines it tests, so this check changes that state.
        for (int j = i + 1; j < n; ++j) {
            TempEdgeInfo *B = edgeMgr.GetPointerFromIndex(j);
            MyFloatPoint corner{};
            if (length_of(B) >= shortest && meet_as_l(A, B, lineEndTolerance, &corner) != 0) return true;
        }
    }
    return false;
}

// Pass k offsets the box's centre row and column as the main search does. A return of 1 ends this
// box's search: on an empty edge pool, a failed scan line, or neither line inside the box.
int TdmFinder::DpmSearchL(int k, int top, int bottom, int left, int right) {
    const int spacing = scan_spacing(searchStep);
    const int o = k / 2;
    const int sign = k % 2 == 0 ? 1 : -1;
    const int rc = (top + bottom) / 2, cc = (left + right) / 2;
    const int r = rc + sign * o * spacing;
    const int c = cc + sign * o * spacing;
    bool failed = false;
    bool rowOutside = true;
    if (r > top && r < bottom) {
        rowOutside = false;
        // The row is scanned rightward from the box's centre column and leftward from its right
        // edge.
        for (const MyPoint p : {MyPoint{uint32_t(r), uint32_t(cc)}, MyPoint{uint32_t(r), uint32_t(right - 1)}}) {
            const DIRECTION dir = p.y == uint32_t(cc) ? DIR_RIGHT : DIR_LEFT;
            if (SearchScanLine(p, dir) == 0) {
                if (curEdge == nullptr) return 1;
                failed = true;
            }
        }
    }
    if (c > left && c < right) {
        // The column is scanned upward from the centre row and downward from just inside the top.
        if (SearchScanLine(MyPoint{uint32_t(rc), uint32_t(c)}, DIR_UP) != 0) {
            const int second = SearchScanLine(MyPoint{uint32_t(top + 1), uint32_t(c)}, DIR_DOWN);
            return second == 0 || failed ? 1 : 0;
        }
        if (curEdge != nullptr) SearchScanLine(MyPoint{uint32_t(top + 1), uint32_t(c)}, DIR_DOWN);
        return 1;
    }
    return rowOutside || failed ? 1 : 0;
}

bool TdmFinder::ValidateLsideLines(unsigned char **plane, TempEdgeInfo *A, TempEdgeInfo *B, int) {
    const Settings *s = currentSystemSetup;
    // The module size comes from the X dimension setting, so without it (or without an
    // orientation) every pair passes.
    if (s->Xdim() == 0 || s->Orientation() == 0) return true;
    if (plane == nullptr) return false;
    // Xdim is in tenths of a mil: 100 gives 10 mils, which is converted to pixels.
    const float X = float(ConvertMilsToPixs(float(s->Xdim()) / 10.0f));
    const unsigned char finderColour = s->InvertImage() != 0 ? PIXEL_WHITE : PIXEL_BLACK;
    walking_direction(A);
    walking_direction(B);
    const int cA = outer_row_runs(plane, image, A, B, X, finderColour);
    const int cB = outer_row_runs(plane, image, B, A, X, finderColour);
    // cB and cA must form one of the listed pairs in that order, for example 18 and 8.
    for (const auto &pair : kRectangularCounts)
        if (pair[0] == cB && pair[1] == cA) return true;
    return false;
}
