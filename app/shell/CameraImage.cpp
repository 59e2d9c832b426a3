/*
 * Builds and fills the buffer of a CameraImage: setGeometry fixes the size, then the first
 * setScanLines allocates header plus pixels and writes the PGM header once. Later frames only
 * overwrite the pixels. Save lets Qt decode that buffer to write the PGM and a colour debug copy.
 * Load goes the other way, through Qt into the same buffer.
 */
#include "app/shell/CameraImage.h"

#include "app/shell/Configuration.h"

#include <QColor>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Larger than any camera frame; keeps rows x columns far from int overflow.
const long long kMaxPixels = 64LL * 1024 * 1024;
// "P5\n" + two numbers of at most 10 digits + blank + "\n255\n" + NUL.
const int kMaxHeader = 32;

// The configured bottom and right are one past the area, hence the -1: top 10 and bottom 20 draw
// rows 10 and 19. long long keeps 0 - 1 negative, and plot drops any point outside the image.
void outlineSelectedArea(QImage &image)
{
    const Configuration &config = Configuration::getInstance();
    if (!config.UseSelectedArea)
        return;
    const long long top = config.SelectedArea[Configuration::AreaTop];
    const long long bottom = static_cast<long long>(config.SelectedArea[Configuration::AreaBottom]) - 1;
    const long long left = config.SelectedArea[Configuration::AreaLeft];
    const long long right = static_cast<long long>(config.SelectedArea[Configuration::AreaRight]) - 1;
    const QRgb red = qRgb(255, 0, 0);
    auto plot = [&image, red](long long x, long long y) {
        if (x >= 0 && y >= 0 && x < image.width() && y < image.height())
            image.setPixel(static_cast<int>(x), static_cast<int>(y), red);
    };
    for (long long x = left; x <= right && x < image.width(); ++x) {
        plot(x, top);
        plot(x, bottom);
    }
    for (long long y = top; y <= bottom && y < image.height(); ++y) {
        plot(left, y);
        plot(right, y);
    }
}

}  // namespace

CameraImage::CameraImage() = default;

CameraImage::~CameraImage()
{
    delete[] data_;
}

bool CameraImage::setGeometry(int rows, int columns)
{
    // 1280 x 960 is 1,228,800 pixels, far below the 64 Mi bound.
    if (rows <= 0 || columns <= 0 || static_cast<long long>(rows) * columns > kMaxPixels)
        return false;
    // Once allocated, the buffer and its header are sized for the old geometry.
    if (data_ && (rows != rows_ || columns != columns_))
        return false;
    rows_ = rows;
    columns_ = columns;
    return true;
}

bool CameraImage::setData(const unsigned char *pixels)
{
    return setScanLines(pixels, columns_, false);
}

bool CameraImage::setDataFlipY(const unsigned char *pixels)
{
    return setScanLines(pixels, columns_, true);
}

bool CameraImage::setScanLines(const unsigned char *pixels, int bytesPerLine, bool flipY)
{
    if (!pixels || rows_ <= 0 || columns_ <= 0 || bytesPerLine < columns_)
        return false;
    if (!data_) {
        char header[kMaxHeader];
        // For 1280 columns and 960 rows the header is "P5\n1280 960\n255\n", 16 bytes; a length at
        // or above kMaxHeader means it was cut short.
        const int length = std::snprintf(header, sizeof header, "P5\n%u %u\n255\n",
                                         static_cast<unsigned>(columns_), static_cast<unsigned>(rows_));
        if (length <= 0 || length >= kMaxHeader)
            return false;
        // Header and pixels in one block, for example 16 + 1,228,800 bytes.
        data_ = new unsigned char[static_cast<size_t>(length) + static_cast<size_t>(rows_) * columns_];
        std::memcpy(data_, header, static_cast<size_t>(length));
        headerLength_ = length;
    }
    unsigned char *out = data_ + headerLength_;
    for (int row = 0; row < rows_; ++row) {
        // Flipped, output row 0 takes source row rows_ - 1, for example 959 of 960.
        const int source = flipY ? rows_ - 1 - row : row;
        // Only columns bytes are copied from each line, so padded lines (a QImage pads each line
        // to 4 bytes) leave their padding behind.
        std::memcpy(out + static_cast<size_t>(row) * columns_,
                    pixels + static_cast<size_t>(source) * bytesPerLine, static_cast<size_t>(columns_));
    }
    return true;
}

bool CameraImage::Save(const char *fileName) const
{
    if (!data_ || !fileName)
        return false;
    // Decodes the buffer itself, which is why it must always start with a valid header.
    const QImage image = QImage::fromData(data_, dataLength(), "PGM");
    if (image.isNull() || !image.save(QString::fromLocal8Bit(fileName), "PGM", 100))
        return false;
    // A colour format is needed to draw the red outline on a grey frame.
    QImage colour = image.convertToFormat(QImage::Format_RGB16);
    outlineSelectedArea(colour);
    return colour.save(QStringLiteral("colordebug.jpg"));
}

bool CameraImage::Load(const char *fileName)
{
    if (!fileName)
        return false;
    QImage image;
    if (!image.load(QString::fromLocal8Bit(fileName), "PGM"))
        return false;
    // Any other depth is converted so each pixel is one byte, as setScanLines copies.
    if (image.format() != QImage::Format_Grayscale8)
        image = image.convertToFormat(QImage::Format_Grayscale8);
    // Refused when a buffer of another size exists, so the frame stays as it was.
    if (!setGeometry(image.height(), image.width()))
        return false;
    return setScanLines(image.constBits(), static_cast<int>(image.bytesPerLine()), false);
}
