#include "engine/datamatrix/DotQuality.h"

#include <cmath>
#include <initializer_list>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/EngineStartup.h"
#include "QuilmarkCore/Settings.h"
#include "engine/datamatrix/ClockTrack.h"
#include "engine/datamatrix/DmxResults.h"
#include "engine/datamatrix/EdgeLines.h"
#include "engine/datamatrix/SearchThreshold.h"
#include "engine/datamatrix/TdmFinder.h"
#include "engine/datamatrix/TheoreticalGrid.h"
#include "engine/datamatrix/Threshold2D.h"
#include "engine/device/CameraCalibration.h"
#include "engine/device/DeviceStubs.h"

int bad_circle_count = 0;
int left_ct_count = 0;
int right_ct_count = 0;
float mod_edge = 0.0f;
float PeenParam[4] = {};

static_assert(sizeof(BadCircle) * AS9132_MAX_BAD_CIRCLES <= size_t(BAD_CIRCLES_SIZE), "bad_circles holds the records");
static_assert(sizeof(ClockTrackDot) * AS9132_CT_RECORDS <= size_t(CT_INFO_SIZE), "the clock-track tables hold theirs");

BadCircle *bad_circle_records() { return reinterpret_cast<BadCircle *>(bad_circles); }

ClockTrackDot *clock_track_dots(int side) {
    return reinterpret_cast<ClockTrackDot *>(side == 0 ? left_ct_info : right_ct_info);
}

namespace {

constexpr float kDegreesPerRadian = 57.2957763671875f;
constexpr float kPi = 3.14159265358979f;
// The L may lean this many degrees either way.
constexpr float kAngleLimit = 7.0f;
// Dot size as a share of the module's area, and ovality and centre offset as
// shares of the module size.
constexpr float kLargestSize = 1.055f;
constexpr float kSmallestSize = 0.595f;
constexpr float kOvalityLimit = 0.2f;
constexpr float kOffsetLimit = 0.2f;
// Failed dots allowed, a share of all modules (strictly below).
constexpr float kFailedShare = 0.02f;
// The blur of the evaluation, tenths of a mil.
constexpr int kEvaluationAperture = 30;
// The centre refinement looks this many module sizes along the diagonals.
constexpr float kDiagonalReach = 1.414f;
// Bit value of PrintAiqg that takes the plane from the blur setting alone.
constexpr int kPlaneByBlurBit = 4;

float distance(MyFloatPoint a, MyFloatPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

// A measuring line through a point: its type and slope; t counts steps of its
// major coordinate.
struct Direction {
    LINETYPE type;
    float slope;
};

MyFloatPoint step_along(const Direction &d, MyFloatPoint from, float t) {
    return d.type == YFROMX ? MyFloatPoint{from.x + t, from.y + d.slope * t}
                            : MyFloatPoint{from.x + d.slope * t, from.y + t};
}

// The thresholded pixel at p of the active plane is the dot colour.
bool is_dot(Bitmapfile *image, MyFloatPoint p, unsigned char dot) {
    if (p.x < 0.0f || p.y < 0.0f) return false;
    return image->GetBlackWhite(unsigned(p.x + 0.5f), unsigned(p.y + 0.5f)) == dot;
}

// One half-run from c along d in direction sign while the dot lasts and the
// distance stays below limit: the last dot point and where it stopped.
struct Run {
    MyFloatPoint last;
    MyFloatPoint stop;
    bool stillDot;  // stopped by the limit inside the dot
};

Run half_run(Bitmapfile *image, const Direction &d, MyFloatPoint c, int sign, float limit, unsigned char dot) {
    Run r{c, c, false};
    for (int t = 1;; ++t) {
        const MyFloatPoint p = step_along(d, c, float(sign * t));
        const bool inDot = is_dot(image, p, dot);
        if (!inDot || distance(p, c) >= limit) {
            r.stop = p;
            r.stillDot = inDot;
            return r;
        }
        r.last = p;
    }
}

Direction direction_of(const TempEdgeInfo *line) { return Direction{line->lineType, float(line->linSlope)}; }
Direction direction_of(const Aline &line) { return Direction{line.type, line.slope}; }

// The dot's centre from the chords along the two diagonals through c; c when
// a chord does not end within reach.
MyFloatPoint refined_centre(Bitmapfile *image, MyFloatPoint c, const Aline &d1, const Aline &d2, float X,
                            unsigned char dot) {
    MyFloatPoint mid[2];
    const Aline *diagonals[2] = {&d1, &d2};
    for (int k = 0; k < 2; ++k) {
        const Direction d = direction_of(*diagonals[k]);
        MyFloatPoint ends[2];
        for (int s = 0; s < 2; ++s) {
            const Run r = half_run(image, d, c, s == 0 ? -1 : 1, kDiagonalReach * X, dot);
            if (r.stillDot || distance(r.stop, c) >= kDiagonalReach * X) return c;
            ends[s] = LinearInterpolation(r.last, r.stop, image0_gl_thresh);
        }
        mid[k] = MyFloatPoint{(ends[0].x + ends[1].x) / 2.0f, (ends[0].y + ends[1].y) / 2.0f};
    }
    // Through the second chord's midpoint parallel to the first diagonal, and
    // through the first chord's midpoint parallel to the second.
    Aline a{0.0f, d1.slope, d1.type}, b{0.0f, d2.slope, d2.type};
    FindInterceptFromPointSlope(&a, mid[1]);
    FindInterceptFromPointSlope(&b, mid[0]);
    return Intersect(&a, &b);
}

// Dot-peen extent along d through c: each half at most X / 2, its edge at
// the threshold crossing. The first pixel past the dot would add up to a
// pixel to every half, which at 10 to 20 pixels per module lets dots of
// 0.8 X pass the size check.
float peen_extent(Bitmapfile *image, const Direction &d, MyFloatPoint c, float X, unsigned char dot) {
    const int threshold = int(image->GetThresh());
    float extent = 0.0f;
    for (int s : {-1, 1}) {
        const Run r = half_run(image, d, c, s, X / 2.0f, dot);
        const MyFloatPoint edge = r.stillDot ? r.stop : LinearInterpolation(r.last, r.stop, threshold);
        extent += std::fmin(distance(edge, c), X / 2.0f);
    }
    return extent;
}

// Printed-dot extent along d through c, the edges taken at the threshold
// crossing and kept within one module; wholePitch when a half runs on into
// the next module.
float print_extent(Bitmapfile *image, const Direction &d, MyFloatPoint c, float X, unsigned char dot,
                   float wholePitch) {
    const int threshold = int(image->GetThresh());
    const Run first = half_run(image, d, c, -1, X, dot);
    const Run second = half_run(image, d, c, 1, X, dot);
    const float e1 = distance(first.stop, c), e2 = distance(second.stop, c);
    if (first.stillDot || second.stillDot || e1 > X || e2 > X) return wholePitch;
    MyFloatPoint end = first.stop;
    if (e1 > X / 2.0f) {
        end = LinearInterpolation(first.last, first.stop, threshold);
        if (distance(end, c) > X / 2.0f) end = first.last;
    }
    const float h1 = distance(end, c);
    end = second.stop;
    if (h1 + e2 > X) {
        end = LinearInterpolation(second.last, second.stop, threshold);
        if (h1 + distance(end, c) > X) end = second.last;
    }
    return h1 + distance(end, c);
}

MyFloatPoint centre_of(const DmxVerifyInfo *info, int i, int j) { return MeasuredCentreAt(info, i + 1, j + 1); }

void keep_clock_track_dot(int i, int j, int W, float height, float width) {
    const ClockTrackDot dot{i, j, height, width};
    if (i == 0 && left_ct_count < AS9132_CT_RECORDS) clock_track_dots(0)[left_ct_count++] = dot;
    if (j == W - 1 && right_ct_count < AS9132_CT_RECORDS) clock_track_dots(1)[right_ct_count++] = dot;
}

}  // namespace

void ShowOnScreenBadModules(Aline first, Aline second, MyFloatPoint centre, unsigned char dotColour, short oval,
                            short size, short third, int held) {
    if (held <= 0 || held > AS9132_MAX_BAD_CIRCLES || tdm == nullptr || tdm->image == nullptr ||
        bad_circle_records() == nullptr)
        return;
    BadCircle &record = bad_circle_records()[held - 1];
    record.colour = oval != 0 ? COLOR_BLUE : size != 0 ? COLOR_YELLOW : third != 0 ? COLOR_GREEN : COLOR_BLACK;
    Bitmapfile *image = tdm->image;
    const uint8_t plane = image->GetActiveImage();
    image->SetActiveImage(currentSystemSetup->DotPeen() != 0 ? BLACK_IMAGE_PLANE : BLURRED_PLANE);
    const Aline *lines[2] = {&first, &second};
    for (int k = 0; k < 4; ++k) {
        const Direction d = direction_of(*lines[k / 2]);
        const int sign = k % 2 == 0 ? -1 : 1;
        MyFloatPoint p = centre;
        for (int t = 1;; ++t) {
            const MyFloatPoint q = step_along(d, centre, float(sign * t));
            if (q.x < 0.0f || q.y < 0.0f || distance(q, centre) >= mod_edge / 2.0f ||
                image->Getpixthresh(unsigned(q.x + 0.5f), unsigned(q.y + 0.5f)) != dotColour)
                break;
            p = q;
        }
        record.corners[k] = p;
    }
    image->SetActiveImage(plane);
}

void TdmFinder::DoCircleSearch(short draw) {
    DmxVerifyInfo *info = verifyInfo;
    if (info == nullptr || image == nullptr || bad_circles == nullptr || left_ct_info == nullptr ||
        right_ct_info == nullptr || vertTrack == nullptr || horzTrack == nullptr ||
        vertTrack->parallelSide == nullptr || vertTrack->crossSide == nullptr || horzTrack->parallelSide == nullptr)
        return;
    const Settings *s = currentSystemSetup;
    const bool peen = s->DotPeen() != 0;
    const int savedAperture = info->aperture;
    info->aperture = kEvaluationAperture;
    image->BlurImage(float(CalcApertureDiam(kEvaluationAperture)));
    const unsigned char dot = info->light_module_flag == 1 ? PIXEL_WHITE : PIXEL_BLACK;
    const int R = dmx_total_symbol_rows(rows + 2), W = dmx_total_symbol_cols(cols + 2);

    // The L's distortion: the angle between its sides, both pointing away
    // from the corner, off a right angle.
    auto away = [](const TempEdgeInfo *side) {
        MyFloatPoint v{side->P2.x - side->P1.x, side->P2.y - side->P1.y};
        if (side->cornerEnd == 2) v = MyFloatPoint{-v.x, -v.y};
        return v;
    };
    const MyFloatPoint a = away(vertTrack->parallelSide), b = away(vertTrack->crossSide);
    const float lengths = SquareRoute(a.x * a.x + a.y * a.y) * SquareRoute(b.x * b.x + b.y * b.y);
    const float cosine = lengths > 0.0f ? std::fmax(-1.0f, std::fmin(1.0f, (a.x * b.x + a.y * b.y) / lengths)) : 0.0f;
    const float angle = std::acos(cosine) * kDegreesPerRadian - 90.0f;
    info->anglePass = angle > -kAngleLimit && angle < kAngleLimit ? 1 : 0;

    // Nominal module size from the corner modules' centres.
    const float Pc = W > 1 ? distance(centre_of(info, 0, W - 1), centre_of(info, 0, 0)) / float(W - 1) : 0.0f;
    const float Pr = R > 1 ? distance(centre_of(info, R - 1, 0), centre_of(info, 0, 0)) / float(R - 1) : 0.0f;
    const float X = (Pc + Pr) / 2.0f;
    mod_edge = X;

    const unsigned savedThreshold = image->GetThresh();
    uint8_t plane;
    if ((s->PrintAiqg() & kPlaneByBlurBit) != 0)
        plane = s->DoBlur() == 0 ? CAMERA_PLANE : peen ? BLACK_IMAGE_PLANE : BLURRED_PLANE;
    else
        plane = peen ? BLACK_IMAGE_PLANE : BLURRED_PLANE;
    image->SetActiveImage(plane);
    GetthreshVal(plane);

    Aline d1{}, d2{};
    const MyFloatPoint bl = centre_of(info, R - 1, 0), tr = centre_of(info, 0, W - 1);
    const MyFloatPoint tl = centre_of(info, 0, 0), br = centre_of(info, R - 1, W - 1);
    FindLineFromTwoPoints(&d1, &bl, &tr);
    FindLineFromTwoPoints(&d2, &tl, &br);
    const Direction lineA = direction_of(vertTrack->parallelSide), lineB = direction_of(vertTrack->crossSide);
    // The whole pitch of a line that runs into the next module, by which
    // axis the line follows; the mean where the tracks do not tell.
    auto pitch_of = [&](LINETYPE t) {
        const LINETYPE v = vertTrack->parallelSide->lineType, h = horzTrack->parallelSide->lineType;
        if (v == YFROMX && h == XFROMY) return t == XFROMY ? Pr : Pc;
        if (v == XFROMY && h == YFROMX) return t == XFROMY ? Pc : Pr;
        return X;
    };

    bad_circle_count = 0;
    left_ct_count = right_ct_count = 0;
    int sizeFailures = 0, ovalFailures = 0, offsetFailures = 0;
    for (int i = 0; i < R && X > 0.0f; ++i)
        for (int j = 0; j < W; ++j) {
            const MyFloatPoint c = centre_of(info, i, j);
            if (!is_dot(image, c, dot)) continue;
            float dA, dB;
            MyFloatPoint refined = c;
            if (peen) {
                refined = refined_centre(image, c, d1, d2, X, dot);
                dA = peen_extent(image, lineA, refined, X, dot);
                dB = peen_extent(image, lineB, refined, X, dot);
            } else {
                dA = print_extent(image, lineA, c, X, dot, pitch_of(lineA.type));
                dB = print_extent(image, lineB, c, X, dot, pitch_of(lineB.type));
            }
            const float height = lineA.type != XFROMY ? dA : dB;
            const float width = lineA.type != XFROMY ? dB : dA;
            keep_clock_track_dot(i, j, W, height, width);

            const float size = peen ? kPi * (dA / 2.0f) * (dB / 2.0f) / (X * X) : dA * dB / (X * X);
            short sizeFailed = 0, ovalFailed = 0;
            if (size > kLargestSize || size < kSmallestSize) {
                sizeFailed = 1;
                ++sizeFailures;
            } else if (peen && std::fabs(dA - dB) / X > kOvalityLimit) {
                ovalFailed = 1;
                ++ovalFailures;
            } else if (peen && distance(c, refined) / X > kOffsetLimit) {
                ++offsetFailures;
            }
            if ((sizeFailed != 0 || ovalFailed != 0) && bad_circle_count < AS9132_MAX_BAD_CIRCLES) {
                BadCircle &r = bad_circle_records()[bad_circle_count++];
                r = BadCircle{};
                r.row = i;
                r.column = j;
                r.X = X;
                r.XSquared = X * X;
                r.height = height;
                r.width = width;
                r.sizeFailed = sizeFailed;
                r.ovalityFailed = ovalFailed;
                if (draw != 0) {
                    Aline first{0.0f, lineA.slope, lineA.type}, second{0.0f, lineB.slope, lineB.type};
                    ShowOnScreenBadModules(first, second, refined, dot, ovalFailed, sizeFailed, 0, bad_circle_count);
                }
            }
        }
    if (draw != 0 && in_calibrate_mode == 0) refresh_screen_image();

    const float N = float(R) * float(W);
    const float F = float(sizeFailures + (peen ? ovalFailures : 0));
    info->distortionAngle = angle;
    info->sizeFailed = N > 0.0f ? float(sizeFailures) / N : 0.0f;
    if (peen) {
        info->ovalityFailed = N > 0.0f ? float(ovalFailures) / N : 0.0f;
        info->centerOffsetFailed = N > 0.0f ? float(offsetFailures) / N : 0.0f;
        info->sizeOvalityFailed = N > 0.0f ? F / N : 0.0f;
    }
    info->failedModules = F;
    info->totalModules = N;
    info->failedFraction = N > 0.0f ? F / N : 0.0f;
    info->dotPass = info->failedFraction < kFailedShare ? 1 : 0;
    PeenParam[0] = angle;
    PeenParam[1] = N;
    PeenParam[2] = F;
    PeenParam[3] = info->failedFraction;

    if (s->DoBlur() != 0) image->SetActiveImage(peen ? BLACK_IMAGE_PLANE : BLURRED_PLANE);
    image->SetThresh(savedThreshold);
    info->aperture = savedAperture;
    image->BlurImage(float(CalcApertureDiam(static_cast<short>(savedAperture))));
}
