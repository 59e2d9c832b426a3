/*
 * Computes, for a disc on the 96×96 pixel grid, the exact area of it that falls into each cell,
 * and turns that into 16-bit weights. fillAperture collects, for the upper and lower half
 * separately, every point where the arc meets a grid line, and sorts them along the first
 * coordinate. pour_half then turns each strip between neighbouring points into an area from
 * getArea's closed-form integral and fills the cells from the centre line outwards.
 * fillAperture256 runs this for a disc centred in cell (48, 48) and scales the result to that
 * cell.
 */
#include "QuilmarkCore/Aperture.h"

#include <cmath>
#include <cstring>

namespace {

constexpr float kPi = 3.1415927f;

// Room for the crossing points of one half of the circle: both ends, one per
// grid line of each coordinate crossed (at most 96 each) and two spare.
constexpr int kMaxCrossings = 2 * APERTURE_GRID + 4;

struct Crossing {
    float first;
    float second;
};

struct CrossingList {
    Crossing points[kMaxCrossings];
    int count;

    void add(float first, float second) {
        if (count < kMaxCrossings) points[count++] = {first, second};
    }

    // Bubble sort by first coordinate, ascending, repeated until a pass makes no exchange.
    void sort() {
        bool exchanged = true;
        while (exchanged) {
            exchanged = false;
            for (int k = 0; k + 1 < count; ++k) {
                if (points[k].first > points[k + 1].first) {
                    const Crossing c = points[k];
                    points[k] = points[k + 1];
                    points[k + 1] = c;
                    exchanged = true;
                }
            }
        }
    }
};

// sqrt(r² − d²), or 0 where d reaches or passes r, so such points fall on the centre line; r 5, d
// 3 gives 4.
float chord_half(float r, float d) {
    const float s = r * r - d * d;
    return s > 0.0f ? std::sqrt(s) : 0.0f;
}

// Truncates toward zero and clamps to 0..95, so 95.999 gives 95 and −0.5 gives 0.
int cell_index(float v) {
    const int i = static_cast<int>(v);
    if (i < 0) return 0;
    if (i > APERTURE_GRID - 1) return APERTURE_GRID - 1;
    return i;
}

// Pours the area of each strip between the centre line and the arc into the
// cells of that strip, from the centre line outwards (up: increasing second
// index, else decreasing).
void pour_half(float *grid, const CrossingList &list, float a, float b, float r, bool up) {
    for (int k = 0; k + 1 < list.count; ++k) {
        const float w = list.points[k].first;
        const float v = list.points[k + 1].first;
        const float width = v - w;
        // Skips strips made by repeated points, e.g. an integral a − r adding (u, b) beside the
        // end point, or w == b adding (a ± r, b).
        if (width < 0.00001f) continue;
        float rest = getArea(w, v, a, b, r);
        // Every grid-line crossing is a point of the list, so the whole strip lies in the column
        // of its midpoint.
        const int i = cell_index((w + v) / 2.0f);
        int j;
        float first;
        if (up) {
            j = cell_index(b);
            // Part of the strip inside the centre line's own cell: b 48.5, width 0.2 gives 0.2 ×
            // 0.5 = 0.1; for an integral b the epsilon makes it a full 0.2.
            first = width * static_cast<float>(std::ceil(double(b) + 0.000001) - b);
        } else {
            // Going down, an integral b starts in the cell below it.
            j = static_cast<int>(b);
            if (static_cast<float>(j) == b) --j;
            if (j < 0) j = 0;
            first = width * static_cast<float>(b - std::floor(double(b) - 0.000001));
        }
        float take = rest < first ? rest : first;
        // For width 0.2, rest 0.5 and b 48.5 going up: 0.1 goes to row 48, 0.2 to row 49 and 0.2
        // to row 50. Later cells take at most a full cell height; j stays at the grid edge.
        while (rest > 0.0f) {
            grid[i * APERTURE_GRID + j] += take;
            rest -= take;
            if (up) {
                if (j < APERTURE_GRID - 1) ++j;
            } else {
                if (j > 0) --j;
            }
            take = rest < width ? rest : width;
        }
    }
}

}  // namespace

float getArea(float x1, float x2, float c, float, float r) {
    const float quarter = kPi * r * r / 4.0f;
    // F(u) integrates sqrt(r² − u²) from 0 to u; atan(u/s) equals asin(u/r). Beyond the rim it is
    // clamped to ±πr²/4; r 1 over c..c+1 gives π/4.
    auto F = [r, quarter](float u) -> float {
        if (u <= -r) return -quarter;
        if (u >= r) return quarter;
        const float s = std::sqrt(r * r - u * u);
        return (r * r * std::atan(u / s) + u * s) / 2.0f;
    };
    return F(x2 - c) - F(x1 - c);
}

void fillAperture(float *grid, float a, float b, float r) {
    std::memset(grid, 0, sizeof(float) * APERTURE_GRID * APERTURE_GRID);
    // The negated test also rejects a NaN r.
    if (!(r > 0.0f) || a - r < 0.0f || b - r < 0.0f || a + r > APERTURE_GRID || b + r > APERTURE_GRID) return;

    // The lists are static and keep the previous call's points, so their counts are reset first.
    static CrossingList upper, lower;
    upper.count = 0;
    lower.count = 0;
    upper.add(a - r, b);
    lower.add(a - r, b);
    for (int u = static_cast<int>(std::ceil(a - r)); static_cast<float>(u) < a + r; ++u) {
        const float s = chord_half(r, static_cast<float>(u) - a);
        upper.add(static_cast<float>(u), b + s);
        lower.add(static_cast<float>(u), b - s);
    }
    for (int w = static_cast<int>(std::ceil(b - r)); static_cast<float>(w) < b + r; ++w) {
        const float t = chord_half(r, static_cast<float>(w) - b);
        // A grid line through the centre (w == b) is added to both halves.
        if (static_cast<float>(w) <= b) {
            lower.add(a + t, static_cast<float>(w));
            lower.add(a - t, static_cast<float>(w));
        }
        if (static_cast<float>(w) >= b) {
            upper.add(a + t, static_cast<float>(w));
            upper.add(a - t, static_cast<float>(w));
        }
    }
    upper.add(a + r, b);
    lower.add(a + r, b);
    upper.sort();
    lower.sort();
    pour_half(grid, upper, a, b, r, true);
    pour_half(grid, lower, a, b, r, false);
}

int fillAperture256(uint16_t *weights, int halfDiameter256) {
    static float area[APERTURE_GRID * APERTURE_GRID];
    fillAperture(area, APERTURE_CENTRE, APERTURE_CENTRE, static_cast<float>(halfDiameter256) / 256.0f);
    // Weights are relative to the centre cell, so a full cell gives 256: r 10 and area 0.25 give
    // 0.25·256 + 0.5, so 64. A rejected disc (halfDiameter256 over 12160, or not positive) gives
    // all 0.
    const float centre = area[48 * APERTURE_GRID + 48];
    for (int k = 0; k < APERTURE_GRID * APERTURE_GRID; ++k) {
        weights[k] = centre > 0.0f ? static_cast<uint16_t>(area[k] * 256.0f / centre + 0.5f) : 0;
    }
    return APERTURE_GRID;
}
