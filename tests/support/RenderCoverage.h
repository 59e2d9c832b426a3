#pragma once

// Sub-pixel rasterisation of symbol-space shapes into a frame.

#include "tests/support/RenderSymbol.h"
#include "tests/support/RenderTransform.h"

#include <memory>
#include <vector>

namespace qmtest {

// Fraction of each pixel's area that ends up dark when the shapes are painted
// in order through symbolToPixel (a later shape covers the earlier ones; a
// light shape paints background). Row-major, width * height values in [0, 1].
// The area is exact where a pixel meets only polygons (Rect, Hexagon; up to 8
// that overlap) and circles that overlap no other shape (under perspective to
// within 5e-4); elsewhere (overlapping circles) the pixel is sampled on a
// supersampling x supersampling grid. Throws std::invalid_argument when a
// shape falls behind the camera.
std::vector<double> renderCoverage(const std::vector<Shape> &shapes, const Homography &symbolToPixel,
                                   int width, int height, int supersampling);

// The same, a band of rows at a time, for rasters too large to hold whole.
class CoverageRaster {
public:
    CoverageRaster(const std::vector<Shape> &shapes, const Homography &symbolToPixel, int width, int height,
                   int supersampling);
    ~CoverageRaster();
    CoverageRaster(const CoverageRaster &) = delete;
    CoverageRaster &operator=(const CoverageRaster &) = delete;

    // Rows [y0, y1), row-major; throws std::out_of_range outside the raster.
    std::vector<double> rows(int y0, int y1);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace qmtest
