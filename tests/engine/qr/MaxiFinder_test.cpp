// The MaxiCode finder without a camera: the bull's eye found on a drawn
// picture, and the lattice taken from the spectrum of the symbol's edge map,
// where of planted peaks the six of a hexagon at the module rows' frequency
// survive the selection and stronger peaks of other families give way.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "QuilmarkCore/FFT2d.h"
#include "engine/qr/MaxiDecoder.h"

namespace {

using Bins = std::set<std::pair<int, int>>;  // signed (a, b)

// A decoder whose spectrum holds only the planted peaks, each with its
// mirror, as the spectrum of a real picture has.
struct Spectrum {
    std::unique_ptr<MaxiDecoder> d{new MaxiDecoder()};
    std::vector<COMPLEX> cells = std::vector<COMPLEX>(256 * 256, COMPLEX{0.0, 0.0});
    std::vector<COMPLEX *> rows = std::vector<COMPLEX *>(256);
    std::vector<MaxiPeak> peaks = std::vector<MaxiPeak>(MAXI_PEAK_CAPACITY);
    Spectrum()
    {
        for (int a = 0; a < 256; ++a)
            rows[static_cast<size_t>(a)] = &cells[static_cast<size_t>(256 * a)];
        d->fftRows = rows.data();
        d->peaks = peaks.data();
        d->finderSpan = 60;
        d->latticeFilterRadius = 2.0;
    }
    void plant(int a, int b, double magnitude)
    {
        rows[static_cast<size_t>(a & 255)][b & 255] = COMPLEX{magnitude, 0.0};
        rows[static_cast<size_t>(-a & 255)][-b & 255] = COMPLEX{magnitude, 0.0};
    }
    // The bins left non-zero, signed.
    Bins survivors() const
    {
        Bins left;
        for (int a = 0; a < 256; ++a)
            for (int b = 0; b < 256; ++b) {
                const COMPLEX &f = rows[static_cast<size_t>(a)][b];
                if (f.real != 0 || f.imag != 0)
                    left.insert({a >= 128 ? a - 256 : a, b >= 128 ? b - 256 : b});
            }
        return left;
    }
};

// The bull's eye measured over runs 1 to 9 spans 7.2 module pitches and the
// grid 51.2 pixels: module rows sqrt(3)/2 of a pitch apart lie
// 256 x 7.2 / (51.2 x 0.866) = 41.6 bins out. Upright, the hexagon's
// directions are 0, 60 and 120 degrees: (0, 42), (36, 21), (36, -21).
const int kLattice[3][2] = {{0, 42}, {36, 21}, {36, -21}};

Bins latticeBins()
{
    Bins bins;
    for (const auto &p : kLattice) {
        bins.insert({p[0], p[1]});
        bins.insert({-p[0], -p[1]});
    }
    return bins;
}

TEST(MaxiLattice, AHexagonAloneSurvivesWhole)
{
    Spectrum s;
    for (const auto &p : kLattice)
        s.plant(p[0], p[1], 100);
    ASSERT_EQ(s.d->findtopn(), 1);
    EXPECT_EQ(s.survivors(), latticeBins());
}

// A small symbol's spectrum: the module columns' pitch (7.2 / 51.2 x 256 =
// 36 bins across the rows) and its neighbours outrank the lattice one by
// one, and six of them even pass the pruning around the strongest, but they
// lie inside the rows' frequency and form no regular hexagon.
TEST(MaxiLattice, StrongerPeaksOfOtherFamiliesGiveWay)
{
    Spectrum s;
    for (const auto &p : kLattice)
        s.plant(p[0], p[1], 100);
    s.plant(36, 0, 300);
    s.plant(18, 34, 250);
    s.plant(20, -34, 200);
    ASSERT_EQ(s.d->findtopn(), 1);
    EXPECT_EQ(s.survivors(), latticeBins());
}

// A hexagon a fifth smaller than the bull's eye says is not this symbol's.
TEST(MaxiLattice, AHexagonTheBullseyeRulesOutGivesNoLattice)
{
    Spectrum s;
    s.plant(0, 34, 100);
    s.plant(29, 17, 100);
    s.plant(29, -17, 100);
    EXPECT_EQ(s.d->findtopn(), 0);
}

// A bull's eye of unit u = 8 pixels centred on pixel (100, 100): a light
// centre of radius 0.51 u, then dark and light rings 0.67 u wide out to the
// outer ring's edge at 3.86 u; its inner edges lie 6.4 u apart. A dark block
// touches the outer ring on the left over every row the run tests pass, as
// data modules do in a full symbol.
TEST(MaxiBullseye, FoundWithADataModuleTouchingItsOuterRing)
{
    constexpr int kSize = 200, kCentre = 100;
    static const double edges[6] = {4.08, 9.44, 14.8, 20.16, 25.52, 30.88};  // 8 u x radii
    std::vector<uint8_t> grey(kSize * kSize), bw(kSize * kSize);
    std::vector<unsigned char *> greyRows(kSize), bwRows(kSize);
    for (int y = 0; y < kSize; ++y) {
        greyRows[static_cast<size_t>(y)] = &grey[static_cast<size_t>(y * kSize)];
        bwRows[static_cast<size_t>(y)] = &bw[static_cast<size_t>(y * kSize)];
        for (int x = 0; x < kSize; ++x) {
            const double r = std::hypot(x - kCentre, y - kCentre);
            int ring = 0;
            while (ring < 6 && r >= edges[ring])
                ++ring;
            bool dark = ring % 2 == 1;
            if (x >= kCentre - 42 && x < kCentre - 29 && y >= kCentre - 12 && y <= kCentre + 12)
                dark = true;
            grey[static_cast<size_t>(y * kSize + x)] = dark ? 30 : 220;
            bw[static_cast<size_t>(y * kSize + x)] = dark ? 0 : 255;
        }
    }
    std::unique_ptr<MaxiDecoder> d(new MaxiDecoder());
    d->greyRows = greyRows.data();
    d->bwRows = bwRows.data();
    d->imageWidth = d->imageHeight = kSize;
    d->searchTop = d->searchLeft = 0;
    d->searchBottom = d->searchRight = d->searchWidth = d->searchHeight = kSize;
    d->threshold = 125;
    d->finderSpan = 0;
    ASSERT_EQ(d->FindCenter(), 1);
    EXPECT_NEAR(d->centerX, kCentre, 1);
    EXPECT_NEAR(d->centerY, kCentre, 1);
    // Runs 1 to 9 measured between the outer ring's inner edges.
    EXPECT_NEAR(d->finderDiameter, 2 * 25.52, 1.5);
}

}  // namespace
