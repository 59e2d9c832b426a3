/*
 * Exercises CameraImage as a grey frame held as a complete binary PGM. setGeometry fixes rows and
 * columns, then setData or setDataFlipY fills the header and pixels. data and dataLength expose
 * the whole file, while pixels points past the header. Once data is in, a setGeometry or Load of
 * another size is refused and leaves the frame as it was. Save writes the PGM bytes and, reading
 * the shared Configuration's selected area, a colour JPEG with that area outlined.
 */
#include "app/shell/CameraImage.h"

#include "app/shell/Configuration.h"
#include "tests/support/TempDir.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds a row-major frame whose byte at row r, column c is (r*7+c) mod 256, so rows differ from
// each other and a swapped or shifted row shows; row 3, column 5 holds 26.
std::vector<unsigned char> rampRows(int rows, int columns)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(rows) * columns);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            pixels[static_cast<size_t>(r) * columns + c] = static_cast<unsigned char>((r * 7 + c) & 0xff);
    return pixels;
}

TEST(CameraImage, AFrameIsACompletePgmImage)
{
    struct Case {
        int rows, columns, header;
        const char *text;
    };
    // The header lengths follow from the text: "P5\n" is 3 bytes, "1280 960\n" is 9 and "255\n" is
    // 4, giving 16; the wider "2048 1536\n" adds one byte, giving 17.
    const Case cases[] = {{960, 1280, 16, "P5\n1280 960\n255\n"}, {1536, 2048, 17, "P5\n2048 1536\n255\n"}};
    for (const Case &c : cases) {
        CameraImage frame;
        // A frame built without geometry holds no buffer and reports zero rows.
        EXPECT_EQ(frame.data(), nullptr);
        EXPECT_EQ(frame.rows(), 0);
        const std::vector<unsigned char> pixels = rampRows(c.rows, c.columns);
        ASSERT_TRUE(frame.setGeometry(c.rows, c.columns));
        ASSERT_TRUE(frame.setData(pixels.data()));
        EXPECT_EQ(frame.headerLength(), c.header);
        EXPECT_EQ(frame.dataLength(), c.header + c.rows * c.columns);
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(frame.data()), static_cast<size_t>(c.header)), c.text);
        // The pixels follow the header unchanged, row after row.
        EXPECT_EQ(std::vector<unsigned char>(frame.pixels(), frame.pixels() + pixels.size()), pixels);
        // Qt reads the same bytes as the picture.
        const QImage decoded = QImage::fromData(frame.data(), frame.dataLength(), "PGM");
        // QImage sizes are width by height, so columns come first; the pixel at x 5, y 3 is row 3,
        // column 5 of the ramp, 3*7+5 = 26.
        ASSERT_EQ(decoded.size(), QSize(c.columns, c.rows));
        EXPECT_EQ(qGray(decoded.pixel(5, 3)), 3 * 7 + 5);
    }
    // Pins the smaller frame's whole length: 960*1280 pixels plus the 16-byte header is 1228816
    // bytes.
    EXPECT_EQ(960 * 1280 + 16, 1228816);
}

TEST(CameraImage, FlippedFramesStartWithTheCamerasLastRow)
{
    const int rows = 960, columns = 1280;
    const std::vector<unsigned char> pixels = rampRows(rows, columns);
    CameraImage frame;
    ASSERT_TRUE(frame.setGeometry(rows, columns));
    ASSERT_TRUE(frame.setDataFlipY(pixels.data()));
    // Row r of the flipped frame must equal source row rows-1-r; the first, second and last rows
    // cover both ends and one step in from the top.
    for (int r : {0, 1, rows - 1})
        EXPECT_EQ(0, std::memcmp(frame.pixels() + static_cast<size_t>(r) * columns,
                                 pixels.data() + static_cast<size_t>(rows - 1 - r) * columns, columns))
            << "row " << r;
}

TEST(CameraImage, AFrameOfAnotherGeometryIsRefused)
{
    CameraImage frame;
    const std::vector<unsigned char> small = rampRows(960, 1280);
    ASSERT_TRUE(frame.setGeometry(960, 1280));
    ASSERT_TRUE(frame.setData(small.data()));
    // Once a frame holds data, only the same geometry is accepted again, so a larger frame or one
    // wider by a single column is refused and the old rows and columns stay.
    EXPECT_FALSE(frame.setGeometry(1536, 2048));
    EXPECT_FALSE(frame.setGeometry(960, 1281));
    EXPECT_EQ(frame.rows(), 960);
    EXPECT_EQ(frame.columns(), 1280);
    EXPECT_TRUE(frame.setGeometry(960, 1280));
    // Zero or negative sizes are refused, as is 100000 by 100000, whose pixel count of 10^10 lies
    // beyond a 32-bit int; a frame without geometry refuses data.
    EXPECT_FALSE(CameraImage().setGeometry(0, 1280));
    EXPECT_FALSE(CameraImage().setGeometry(-960, 1280));
    EXPECT_FALSE(CameraImage().setGeometry(100000, 100000));
    EXPECT_FALSE(CameraImage().setData(small.data()));
}

TEST(CameraImage, LoadCopiesScanLinesOfAnyWidth)
{
    qmtest::TempDir work;
    // 5 pixels wide: Qt pads each scan line to 8 bytes.
    QImage image(5, 3, QImage::Format_Grayscale8);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            image.scanLine(y)[x] = static_cast<uchar>(10 * y + x);
    ASSERT_TRUE(image.save(QStringLiteral("narrow.pgm"), "PGM"));

    CameraImage frame;
    // The frame must end up with the 15 values packed row after row, each 10*y+x, with none of the
    // padding of Qt's in-memory scan lines.
    ASSERT_TRUE(frame.Load("narrow.pgm"));
    ASSERT_EQ(frame.rows(), 3);
    ASSERT_EQ(frame.columns(), 5);
    const unsigned char expected[] = {0, 1, 2, 3, 4, 10, 11, 12, 13, 14, 20, 21, 22, 23, 24};
    EXPECT_EQ(0, std::memcmp(frame.pixels(), expected, sizeof expected));
}

TEST(CameraImage, LoadRefusesAnotherGeometryAndMissingFiles)
{
    qmtest::TempDir work;
    QImage large(2048, 1536, QImage::Format_Grayscale8);
    large.fill(200);
    ASSERT_TRUE(large.save(QStringLiteral("large.pgm"), "PGM"));

    CameraImage frame;
    const std::vector<unsigned char> pixels(960 * 1280, 7);
    ASSERT_TRUE(frame.setGeometry(960, 1280));
    ASSERT_TRUE(frame.setData(pixels.data()));
    // A file of another geometry and a missing file both fail without touching the held frame: its
    // rows and its last pixel, 7, are unchanged.
    EXPECT_FALSE(frame.Load("large.pgm"));
    EXPECT_FALSE(frame.Load("missing.pgm"));
    EXPECT_EQ(frame.rows(), 960);
    EXPECT_EQ(frame.pixels()[960 * 1280 - 1], 7);

    CameraImage empty;
    // An empty frame that fails to load stays empty, with no buffer.
    EXPECT_FALSE(empty.Load("missing.pgm"));
    EXPECT_EQ(empty.rows(), 0);
    EXPECT_EQ(empty.data(), nullptr);
}

TEST(CameraImage, SaveWritesThePgmAndAColourCopyWithTheSelectedArea)
{
    qmtest::TempDir work;
    const int rows = 960, columns = 1280;
    const std::vector<unsigned char> pixels(static_cast<size_t>(rows) * columns, 128);
    CameraImage frame;
    ASSERT_TRUE(frame.setGeometry(rows, columns));
    ASSERT_TRUE(frame.setData(pixels.data()));

    Configuration &config = Configuration::getInstance();
    // The configuration is one instance per process, so the area settings are kept here and put
    // back before the first assertion that could end the test early.
    const bool used = config.UseSelectedArea;
    const auto area = config.SelectedArea;
    config.UseSelectedArea = true;
    config.SelectedArea = {100, 300, 200, 600};  // top, bottom, left, right
    const bool saved = frame.Save("shot.pgm");
    config.UseSelectedArea = used;
    config.SelectedArea = area;
    ASSERT_TRUE(saved);

    const std::string written = qmtest::readFile(work.file("shot.pgm"));
    EXPECT_EQ(written, std::string(reinterpret_cast<const char *>(frame.data()), static_cast<size_t>(frame.dataLength())));

    const QImage colour(QString::fromStdString(work.file("colordebug.jpg")));
    // The colour copy keeps the frame's size; in a uniform grey 128 frame every channel is equal,
    // so a red lead over green of more than 40 can come only from the outline, with room left for
    // JPEG's loss.
    ASSERT_EQ(colour.size(), QSize(columns, rows));
    auto reddish = [&colour](int x, int y) {
        const QColor c = colour.pixelColor(x, y);
        return c.red() - c.green() > 40;
    };
    // The outline lies on top row 100 and left column 200 but on row 299 and column 599, one
    // inside the bottom and right values, and its inside is left unfilled.
    EXPECT_TRUE(reddish(400, 100));  // top edge
    EXPECT_TRUE(reddish(400, 299));  // bottom edge, one row above bottom
    EXPECT_TRUE(reddish(200, 200));  // left edge
    EXPECT_TRUE(reddish(599, 200));  // right edge
    EXPECT_FALSE(reddish(400, 200)); // inside, no fill
    EXPECT_FALSE(reddish(50, 50));
}

TEST(CameraImage, SaveWithoutAFrameFails)
{
    qmtest::TempDir work;
    // A frame with no data saves nothing, not even the colour copy.
    EXPECT_FALSE(CameraImage().Save("shot.pgm"));
    EXPECT_FALSE(qmtest::fileExists(work.file("colordebug.jpg")));
}

}  // namespace
