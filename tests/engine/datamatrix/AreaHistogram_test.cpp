// The area histogram of a verified symbol: the grey levels of its area and
// of its module centres, counted (calculateAreaHistogram) and drawn into the
// 480 x 512 histogram picture (makeAreaHistogram); the module centres of a
// decoded QR Code by the colour the decoder read, with its overall grade.

#include "engine/datamatrix/AreaHistogram.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <vector>

#include "QuilmarkCore/DmxVerifyInfo.h"
#include "engine/datamatrix/DmxReportServices.h"
#include "engine/device/DeviceStubs.h"
#include "engine/postal/PostalDriver.h"
#include "engine/postal/PostalVerify.h"
#include "engine/qr/MaxiRun.h"
#include "engine/qr/QrGeometry.h"
#include "engine/report/GuiResults.h"
#include "tests/engine/datamatrix/DmxFixture.h"
#include "tests/engine/qr/QrRunFixture.h"

namespace {

constexpr unsigned kDark = 40;
constexpr unsigned kLight = 200;

// Module centres as the grid rows a symbol record keeps.
struct Centres {
    explicit Centres(const std::vector<std::vector<MyFloatPoint>> &grid) : points(grid)
    {
        for (auto &row : points)
            rows.push_back(row.data());
    }
    MyFloatPoint **data() { return rows.data(); }
    std::vector<std::vector<MyFloatPoint>> points;
    std::vector<MyFloatPoint *> rows;
};

uint32_t total(const uint32_t (&histogram)[256])
{
    return std::accumulate(histogram, histogram + 256, 0u);
}

class AreaHistogramTest : public dmxtest::DmxTest {
protected:
    void SetUp() override
    {
        dmxtest::DmxTest::SetUp();
        maxi_decoded = nullptr;
        pn_decoded = nullptr;
        StartImage(64, 48);
        // Dark left of column 32, light from it.
        Paint([](int, int c) { return c < 32 ? kDark : kLight; });
    }

    void TearDown() override
    {
        pn_decoded = nullptr;
        postal::postNetResults.reset();
        dmxtest::DmxTest::TearDown();
    }

    // Two rows of three centres on columns 26, 30 and 34 (dark, dark,
    // light), a third row below the 48-row image.
    Centres centres{{{{12.4f, 25.6f}, {12.4f, 30.2f}, {12.4f, 34.0f}},
                     {{16.0f, 26.0f}, {16.0f, 30.0f}, {15.6f, 33.7f}},
                     {{50.0f, 26.0f}, {50.0f, 30.0f}, {50.0f, 34.0f}}}};
};

TEST_F(AreaHistogramTest, AreaPixelsAndModuleCentresByTheThreshold)
{
    bmp->SetActiveImage(BLURRED_PLANE);
    DVHistogramData data;
    // Rows 10 to 19, columns 28 to 35: four dark and four light columns.
    EXPECT_EQ(calculateAreaHistogram(data, 10, 19, 28, 35, 3, 3, centres.data(), 35, 210, 190, 45, 128),
              AREA_HISTOGRAM_MADE);
    EXPECT_EQ(data.result, AREA_HISTOGRAM_MADE);
    EXPECT_EQ(data.area[kDark], 40u);
    EXPECT_EQ(data.area[kLight], 40u);
    EXPECT_EQ(total(data.area), 80u);
    // Six centres inside the image, the third row's three outside it.
    EXPECT_EQ(data.darkModules[kDark], 4u);
    EXPECT_EQ(data.lightModules[kLight], 2u);
    EXPECT_EQ(total(data.darkModules) + total(data.lightModules), 6u);
    EXPECT_EQ(data.moduleHistogram, 1);
    EXPECT_EQ(data.threshold, 128u);
    EXPECT_EQ(data.rmin, 35);
    EXPECT_EQ(data.rmax, 210);
    EXPECT_EQ(data.lightMean, 190u);
    EXPECT_EQ(data.darkMean, 45u);
    // The camera plane was read; the plane in use is left as it was.
    EXPECT_EQ(bmp->GetActiveImage(), BLURRED_PLANE);

    // A threshold at or below the dark level calls every centre light.
    calculateAreaHistogram(data, 10, 19, 28, 35, 3, 3, centres.data(), 35, 210, 190, 45, kDark);
    EXPECT_EQ(total(data.darkModules), 0u);
    EXPECT_EQ(total(data.lightModules), 6u);
}

TEST_F(AreaHistogramTest, APostalSymbolIsSplitByItsOwnThreshold)
{
    postal::postNetResults = std::make_unique<postal::PostNetResults>();
    postal::postNetResults->threshold = 220;
    static char decoded[] = "1";
    pn_decoded = decoded;
    DVHistogramData data;
    calculateAreaHistogram(data, 10, 19, 28, 35, 2, 3, centres.data(), 35, 210, 190, 45, 128);
    EXPECT_EQ(data.threshold, 220u);
    EXPECT_EQ(data.darkModules[kDark], 4u);
    EXPECT_EQ(data.darkModules[kLight], 2u);
    EXPECT_EQ(total(data.lightModules), 0u);
}

TEST_F(AreaHistogramTest, NothingIsMadeOutsideTheImageOrWithoutIt)
{
    DVHistogramData data;
    data.lightMean = data.darkMean = 7;
    const struct {
        int top, bottom, left, right;
    } outside[] = {{10, 19, 64, 70}, {48, 60, 0, 10}, {19, 10, 28, 35}, {10, 19, 35, 28}, {-9, -1, 0, 10}};
    for (const auto &a : outside) {
        data.area[kDark] = 99;
        EXPECT_EQ(calculateAreaHistogram(data, a.top, a.bottom, a.left, a.right, 3, 3, centres.data(), 0, 255, 190,
                                         45, 128),
                  AREA_HISTOGRAM_NONE)
            << a.top << " " << a.left;
        EXPECT_EQ(total(data.area), 0u);
        EXPECT_EQ(data.moduleHistogram, 0);
    }
    // An area partly outside is kept inside the image.
    EXPECT_EQ(calculateAreaHistogram(data, 40, 60, 60, 90, 0, 0, nullptr, 0, 255, 190, 45, 128),
              AREA_HISTOGRAM_MADE);
    EXPECT_EQ(data.area[kLight], 8u * 4u);
    // Without module centres the means are not taken.
    EXPECT_EQ(data.moduleHistogram, 0);
    EXPECT_EQ(data.lightMean, 7u);
    EXPECT_EQ(data.darkMean, 7u);

    Bitmapfile *image = bmp;
    bmp = nullptr;
    EXPECT_EQ(calculateAreaHistogram(data, 10, 19, 28, 35, 3, 3, centres.data(), 0, 255, 190, 45, 128),
              AREA_HISTOGRAM_NONE);
    bmp = image;
}

TEST_F(AreaHistogramTest, ThePictureHasTheAreaAboveAndTheModulesBelow)
{
    // Rows 0 to 9, columns 24 to 33: 80 dark pixels and 20 light ones;
    // centres: four dark, two light.
    std::vector<std::vector<unsigned char>> picture(IMAGE_BUFFER_ROWS,
                                                    std::vector<unsigned char>(IMAGE_BUFFER_COLUMNS, 0xAB));
    std::vector<unsigned char *> rows;
    for (auto &row : picture)
        rows.push_back(row.data());
    makeAreaHistogram(rows.data(), 0, 9, 24, 33, 2, 3, centres.data(), 35, kLight, 190, 45, 128);

    // The pixel of grey level `level` at picture row `row` (both columns of
    // the level alike).
    const auto at = [&](int row, unsigned level) {
        EXPECT_EQ(picture[row][2 * level], picture[row][2 * level + 1]) << row << " " << level;
        return picture[row][2 * level];
    };
    for (int row = 0; row < 240; ++row) {
        // The dark level's 80 pixels are the highest bar: the whole half.
        ASSERT_EQ(at(row, kDark), 255) << row;
        // The light level's 20 pixels: 20 * 240 / 80 = 60 rows, under the
        // Rmax marker.
        ASSERT_EQ(at(row, kLight), row >= 180 ? 255 : 128) << row;
        ASSERT_EQ(at(row, 128), 128) << row;
        ASSERT_EQ(at(row, 35), 128) << row;
        ASSERT_EQ(at(row, 100), 0) << row;
    }
    for (int row = 240; row < 480; ++row) {
        // Four dark centres at the dark level: the highest bar; two light
        // ones at the light level: 2 * 240 / 4 = 120 rows.
        ASSERT_EQ(at(row, kDark), 96) << row;
        ASSERT_EQ(at(row, kLight), row >= 360 ? 192 : 0) << row;
        ASSERT_EQ(at(row, 128), 128) << row;
        ASSERT_EQ(at(row, 45), 128) << row;
        ASSERT_EQ(at(row, 190), 128) << row;
        ASSERT_EQ(at(row, 35), 0) << row;
    }

    // Nothing to count: a cleared picture.
    makeAreaHistogram(rows.data(), 0, 9, 70, 80, 2, 3, centres.data(), 35, kLight, 190, 45, 128);
    for (const auto &row : picture)
        for (unsigned char pixel : row)
            ASSERT_EQ(pixel, 0);
}

class AreaHistogramQr : public qrtest::QrRun {
protected:
    void SetUp() override
    {
        qrtest::QrRun::SetUp();
        maxi_decoded = nullptr;
        pn_decoded = nullptr;
    }

    void TearDown() override
    {
        // The decoded symbol is not left for tests that sample a QR Code's
        // modules when nothing else is decoded.
        qrDec = {};
        intqrsize = 0;
        set_dmx_verinfo(nullptr);
        qrtest::QrRun::TearDown();
    }

    // Version 1-M of "0123456789" at 6 pixels a module, decoded.
    void Decode()
    {
        qmtest::FrameSpec f;
        f.pixelsPerModule = 6;
        Paint(symbol, f);
        ASSERT_NE(Run(), nullptr);
    }

    const qmtest::Symbol symbol = Encode(BARCODE_QRCODE, 2, 1, "0123456789");
};

TEST_F(AreaHistogramQr, DecodedModulesAreCountedByTheColourRead)
{
    ASSERT_NO_FATAL_FAILURE(Decode());
    const qmtest::Piece &piece = symbol.pieces.at(0);
    ASSERT_EQ(piece.rows, 21);
    int dark = 0;
    for (const qmtest::Module &m : piece.modules)
        dark += m.dark ? 1 : 0;

    std::vector<std::vector<MyFloatPoint>> grid(21, std::vector<MyFloatPoint>(21));
    for (int r = 0; r < 21; ++r)
        for (int c = 0; c < 21; ++c)
            grid[r][c] = GetRealQRAddress(r, c);
    Centres centres(grid);
    // A threshold above every grey level: the colours read decide, not it.
    DVHistogramData data;
    ASSERT_EQ(calculateAreaHistogram(data, 0, imageHeight - 1, 0, imageWidth - 1, 21, 21, centres.data(), 0, 255,
                                     200, 40, 256),
              AREA_HISTOGRAM_MADE);
    EXPECT_EQ(total(data.darkModules), static_cast<uint32_t>(dark));
    EXPECT_EQ(total(data.lightModules), static_cast<uint32_t>(21 * 21 - dark));
    // The centres of the dark modules are darker than those of the light.
    unsigned darkest = 255, lightest = 0;
    for (unsigned level = 0; level < 256; ++level) {
        if (data.lightModules[level] != 0)
            darkest = std::min(darkest, level);
        if (data.darkModules[level] != 0)
            lightest = std::max(lightest, level);
    }
    EXPECT_LT(lightest, darkest);
}

TEST_F(AreaHistogramQr, TheOverallGradeIsTheQrCodesIsoGrade)
{
    EXPECT_EQ(Get2DOverallNumericGrade(), 0);
    ASSERT_NO_FATAL_FAILURE(Decode());
    ASSERT_NE(q_decoded, nullptr);
    // Every grade but the modulation at A; ISO/IEC 18004 takes the lowest.
    // Symbol contrast (220 - 30) / 255: 75 %.
    op_settings1.SetNewGrade(0);
    op_settings1.SetSpecularMode(0);
    op_settings1.SetV0(0);
    op_settings1.SetV1(255);
    inAutoMode = 0;
    autoModeDecoded = 0;
    DmxVerifyInfo &r = *reported_record();
    r.noFailedCandidate = 1;
    r.rmax = 220;
    r.rmin = 30;
    r.rmGrade = 4;
    r.axialNonuniformity = 0.01f;
    r.gridNonuniformity = 10.0f;
    r.qrFpdGrade = 4;
    r.qrUpperLeftFinderGrade = r.qrUpperRightFinderGrade = r.qrLowerLeftFinderGrade = 4;
    r.qrHorzTimingGrade = r.qrVertTimingGrade = r.qrFormatInfoGrade = 4;
    r.qrAlignmentGrade = r.qrVersionInfoGrade = 6;
    for (int modulation : {4, 3, 1}) {
        r.modGrade = modulation;
        EXPECT_EQ(Get2DOverallNumericGrade(), modulation);
    }
    q_decoded = nullptr;
    EXPECT_EQ(Get2DOverallNumericGrade(), 0);
}

}  // namespace
