#pragma once

// One 8-bit grey camera frame kept as a complete raw PGM image: the header
// "P5\n<columns> <rows>\n255\n" followed by rows x columns pixels, row after
// row. Qt decodes data() for display; the engine takes pixels().
//
// The buffer is made at the first frame for that frame's geometry and kept:
// a later frame of another geometry is refused, never copied into it.
class CameraImage
{
public:
    CameraImage();
    ~CameraImage();
    CameraImage(const CameraImage &) = delete;
    CameraImage &operator=(const CameraImage &) = delete;

    int rows() const { return rows_; }
    int columns() const { return columns_; }
    int headerLength() const { return headerLength_; }
    // Header and pixels; null before the first frame.
    const unsigned char *data() const { return data_; }
    int dataLength() const { return data_ ? headerLength_ + rows_ * columns_ : 0; }
    // The pixels after the header; null before the first frame.
    unsigned char *pixels() { return data_ ? data_ + headerLength_ : nullptr; }
    const unsigned char *pixels() const { return data_ ? data_ + headerLength_ : nullptr; }

    // Geometry of the frames to come. Refused (false) for sizes that are not
    // positive, or when the buffer already holds frames of another geometry.
    bool setGeometry(int rows, int columns);
    // A contiguous rows x columns block, stored as it is or upside down.
    bool setData(const unsigned char *pixels);
    bool setDataFlipY(const unsigned char *pixels);
    // Scan lines bytesPerLine apart (at least columns), upside down when
    // flipY is set.
    bool setScanLines(const unsigned char *pixels, int bytesPerLine, bool flipY);

    // Writes the frame as a PGM file, and a colour copy "colordebug.jpg" in
    // the working directory with the selected area outlined in red when the
    // configuration uses it. True only when both files were written.
    bool Save(const char *fileName) const;
    // Reads an 8-bit grey PGM file as the frame. False, the frame unchanged,
    // when the file does not load or has another geometry than the frame.
    bool Load(const char *fileName);

private:
    unsigned char *data_ = nullptr;
    int rows_ = 0;
    int columns_ = 0;
    int headerLength_ = 0;
};
