#pragma once

// Plane projective maps between symbol space (modules) and frame pixels.
// Pixel (i, j) covers [i, i+1) x [j, j+1); its centre is (i + 0.5, j + 0.5).

#include <array>

namespace qmtest {

struct Point {
    double x = 0, y = 0;
};

// A 3x3 homography, row-major; maps (x, y, 1) and divides by the third term.
struct Homography {
    std::array<double, 9> m{1, 0, 0, 0, 1, 0, 0, 0, 1};

    Point map(Point p) const;
    // Third homogeneous term of p: positive for points in front of the camera.
    double depth(Point p) const;
    // Throws std::domain_error when the map is singular.
    Homography inverse() const;
    bool isAffine() const { return m[6] == 0 && m[7] == 0; }
};

// (a * b).map(p) == a.map(b.map(p))
Homography operator*(const Homography &a, const Homography &b);

}  // namespace qmtest
