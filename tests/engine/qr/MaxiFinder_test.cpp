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
#include "tests/support/CandidateCount.h"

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
    // The edge map of a symbol whose lattice has these peaks: a mark (0)
    // around each lattice point, where the three waves crest together.
    void drawLattice(const int (&peaks)[3][2])
    {
        for (int a = 0; a < 256; ++a)
            for (int b = 0; b < 256; ++b) {
                double sum = 0;
                for (const auto &p : peaks)
                    sum += std::cos(2 * M_PI * (a * p[0] + b * p[1]) / 256);
                d->highCrop[a][b] = sum > 1.5 ? 0 : 255;
            }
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

// A spectrum stretched along b by 8 / 7, as a symbol stretched along its
// rows by 8 / 7 gives when the grid is sized by the bull's eye's width: the
// hexagon (0, 42), (36, 21), (36, -21) becomes (0, 48), (36, 24), (36, -24),
// 48 bins out, beyond the size band (39 to 44) and 5.1 bins further out than
// its neighbours, which pruning around a round bull's eye drops.
const int kStretched[3][2] = {{0, 48}, {36, 24}, {36, -24}};

Spectrum stretchedSpectrum(double aspect)
{
    Spectrum s;
    s.d->finderAspect = aspect;
    for (const auto &p : kStretched)
        s.plant(p[0], p[1], 100);
    return s;
}

TEST(MaxiLattice, AStretchedHexagonSurvivesWhereTheBullseyeSaysSo)
{
    Bins stretched;
    for (const auto &p : kStretched) {
        stretched.insert({p[0], p[1]});
        stretched.insert({-p[0], -p[1]});
    }
    Spectrum s = stretchedSpectrum(7.0 / 8);
    ASSERT_EQ(s.d->findtopn(), 1);
    EXPECT_EQ(s.survivors(), stretched);
}

// Each lattice step lies along a module row: across its own peak's rows (a
// product of 0 with that peak's frequency) and one row of each other
// family's (a product of 256, the grid's width in bins, either sign).
TEST(MaxiLattice, StepsOfAStretchedLatticeCrossOneRowOfEachOtherFamily)
{
    Spectrum s = stretchedSpectrum(7.0 / 8);
    s.drawLattice(kStretched);
    ASSERT_EQ(s.d->findtopn(), 1);
    s.d->reverse();
    for (int k = 0; k < 6; ++k) {
        int across = 0;
        for (const auto &p : kStretched) {
            // Step x runs along a, y along b.
            const double product = s.d->latticeX[k] * p[0] + s.d->latticeY[k] * p[1];
            if (std::fabs(product) < 0.02 * 256)
                ++across;
            else
                EXPECT_NEAR(std::fabs(product), 256, 0.02 * 256) << k;
        }
        EXPECT_EQ(across, 1) << k;
    }
}

// A bull's eye of unit u = 8 pixels centred on pixel (100, 100), stretched
// along its rows by s: a light centre of radius 0.51 u, then dark and light
// rings 0.67 u wide out to the outer ring's edge at 3.86 u; its inner edges
// lie 6.4 u apart. A dark block touches the outer ring on the left over
// every row the run tests pass, as data modules do in a full symbol.
struct Bullseye {
    static constexpr int kSize = 200, kCentre = 100;
    std::vector<uint8_t> grey = std::vector<uint8_t>(kSize * kSize), bw = std::vector<uint8_t>(kSize * kSize);
    std::vector<unsigned char *> greyRows = std::vector<unsigned char *>(kSize),
                                 bwRows = std::vector<unsigned char *>(kSize);
    std::unique_ptr<MaxiDecoder> d{new MaxiDecoder()};
    explicit Bullseye(double s)
    {
        static const double edges[6] = {4.08, 9.44, 14.8, 20.16, 25.52, 30.88};  // 8 u x radii
        for (int y = 0; y < kSize; ++y) {
            greyRows[static_cast<size_t>(y)] = &grey[static_cast<size_t>(y * kSize)];
            bwRows[static_cast<size_t>(y)] = &bw[static_cast<size_t>(y * kSize)];
            for (int x = 0; x < kSize; ++x) {
                const double r = std::hypot((x - kCentre) / s, y - kCentre);
                int ring = 0;
                while (ring < 6 && r >= edges[ring])
                    ++ring;
                bool dark = ring % 2 == 1;
                if (x >= kCentre - 42 * s && x < kCentre - 29 * s && y >= kCentre - 12 && y <= kCentre + 12)
                    dark = true;
                grey[static_cast<size_t>(y * kSize + x)] = dark ? 30 : 220;
                bw[static_cast<size_t>(y * kSize + x)] = dark ? 0 : 255;
            }
        }
        d->greyRows = greyRows.data();
        d->bwRows = bwRows.data();
        d->imageWidth = d->imageHeight = kSize;
        d->searchTop = d->searchLeft = 0;
        d->searchBottom = d->searchRight = d->searchWidth = d->searchHeight = kSize;
        d->threshold = 125;
        d->finderSpan = 0;
        d->scoreWorkLeft = MAXI_SCORE_WORK;
    }
};

TEST(MaxiBullseye, FoundWithADataModuleTouchingItsOuterRing)
{
    Bullseye b(1);
    const auto &d = b.d;
    ASSERT_EQ(d->FindCenter(), 1);
    EXPECT_NEAR(d->centerX, Bullseye::kCentre, 1);
    EXPECT_NEAR(d->centerY, Bullseye::kCentre, 1);
    // Runs 1 to 9 measured between the outer ring's inner edges.
    EXPECT_NEAR(d->finderDiameter, 2 * 25.52, 1.5);
    EXPECT_EQ(d->finderAspect, 1);
}

// Stretched along its rows by s, the bull's eye is s times wider than high;
// its width is measured to about a pixel of 51 to 60, its aspect to 0.03.
// A stretch of 3 % is taken for round.
TEST(MaxiBullseye, StretchedAlongItsRowsItsAspectIsMeasured)
{
    const struct {
        double s, aspect;
    } cases[] = {{1.03, 1}, {1.1, 1 / 1.1}, {1.17, 1 / 1.17}};
    for (const auto &c : cases) {
        Bullseye b(c.s);
        const auto &d = b.d;
        ASSERT_EQ(d->FindCenter(), 1) << c.s;
        EXPECT_NEAR(d->centerX, Bullseye::kCentre, 1) << c.s;
        EXPECT_NEAR(d->centerY, Bullseye::kCentre, 1) << c.s;
        EXPECT_NEAR(d->finderDiameter, 2 * 25.52 * c.s, 1.5) << c.s;
        EXPECT_NEAR(d->finderAspect, c.aspect, 0.03) << c.s;
    }
}

// The alternative search given the bull's eye's width, 2 x 30.88 pixels
// over its eleven runs: a row through its middle matches the expected runs,
// and the centre taken there scores. The first row that does lies within a
// ring (0.67 u, 5.4 pixels) of the middle, and the diameter follows from
// the width: 62 x 6.39 / 7.73 = 51.2 pixels, the 2 x 25.52 drawn.
TEST(MaxiBullseye, TheAlternativeSearchFindsItAtItsExpectedWidth)
{
    Bullseye b(1);
    const auto &d = b.d;
    d->finderSpan = 62;
    ASSERT_EQ(d->FindCenterSetSize(), 1);
    EXPECT_NEAR(d->centerX, Bullseye::kCentre, 5.4);
    EXPECT_NEAR(d->centerY, Bullseye::kCentre, 5.4);
    EXPECT_NEAR(d->finderDiameter, 2 * 25.52, 1.5);
}

// Without an expected width there is no template: no candidate starts.
TEST(MaxiBullseye, TheAlternativeSearchNeedsAnExpectedWidth)
{
    Bullseye b(1);
    qmtest::CandidateCount count(0);
    EXPECT_EQ(b.d->FindCenterSetSize(), 0);
    EXPECT_EQ(qmtest::CandidateCount::calls, 0);
}

}  // namespace
