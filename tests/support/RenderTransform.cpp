/*
 * Implements the projective map: map divides by the same third term that depth returns, inverse
 * builds the adjugate over the determinant, and composition is a plain 3x3 matrix product.
 */
#include "tests/support/RenderTransform.h"

#include <cmath>
#include <stdexcept>

namespace qmtest {

Point Homography::map(Point p) const
{
    // w is the homogeneous term; for an affine map it is m[8], 1 by default, so x and y come out
    // unscaled.
    const double w = m[6] * p.x + m[7] * p.y + m[8];
    return {(m[0] * p.x + m[1] * p.y + m[2]) / w, (m[3] * p.x + m[4] * p.y + m[5]) / w};
}

double Homography::depth(Point p) const
{
    return m[6] * p.x + m[7] * p.y + m[8];
}

Homography Homography::inverse() const
{
    const double a = m[0], b = m[1], c = m[2], d = m[3], e = m[4], f = m[5], g = m[6], h = m[7], i = m[8];
    const double c00 = e * i - f * h, c01 = f * g - d * i, c02 = d * h - e * g;
    // The determinant is expanded along the first row with the cofactors c00, c01 and c02; each
    // inverse entry is a cofactor of the transpose divided by it.
    const double det = a * c00 + b * c01 + c * c02;
    if (det == 0 || !std::isfinite(det))
        throw std::domain_error("singular homography");
    Homography inv;
    inv.m = {c00 / det, (c * h - b * i) / det, (b * f - c * e) / det,
             c01 / det, (a * i - c * g) / det, (c * d - a * f) / det,
             c02 / det, (b * g - a * h) / det, (a * e - b * d) / det};
    // Keep an affine map's inverse exactly affine.
    if (isAffine()) {
        inv.m[6] = 0;
        inv.m[7] = 0;
    }
    return inv;
}

Homography operator*(const Homography &a, const Homography &b)
{
    Homography r;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            double sum = 0;
            for (int k = 0; k < 3; ++k)
                sum += a.m[row * 3 + k] * b.m[k * 3 + col];
            r.m[row * 3 + col] = sum;
        }
    return r;
}

}  // namespace qmtest
