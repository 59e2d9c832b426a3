#pragma once

// The engine's one image object: the camera frame and the planes derived from
// it, pixel access with blurring on demand, and 8-bit BMP files.
//
// A plane is an array of one row pointer per image row, each row one grey
// byte per column, row 0 at the top; pixels are addressed (row, column). Every
// plane of the object has the frame's geometry (imageHeight rows of
// imageWidth bytes); rows and row arrays come from the memory bank's global
// pool and live until the engine is torn down.

#include <cstddef>
#include <cstdint>

#include "QuilmarkCore/Geometry.h"

constexpr int BMP_HEADER_SIZE = 54;
// Bytes kept after the header of a file read: where an 8-bit file keeps its
// palette.
constexpr int BMP_PALETTE_SIZE = 1020;
// Pixel data offset of the 8-bit files written: header and 256 palette entries.
constexpr int BMP_DATA_OFFSET = 1078;

// Active planes.
constexpr uint8_t CAMERA_PLANE = 0;
constexpr uint8_t BLURRED_PLANE = 1;
constexpr uint8_t BLACK_IMAGE_PLANE = 2;

// Thresholded pixels.
constexpr unsigned char PIXEL_BLACK = 0;
constexpr unsigned char PIXEL_WHITE = 254;

// The byte of a 24-bit BMP pixel that is read: 1 green, 2 blue, else red.
enum COLORPLANE {
    PLANE_GREEN = 1,
    PLANE_BLUE = 2,
    PLANE_RED = 3,
};

class Bitmapfile {
public:
    // For camera frames of width x height pixels: headers, inner area, display
    // copy and camera plane. GetStatus() tells whether all of it was had.
    Bitmapfile(int width, int height);
    // From a BMP file, planes at the file's size; GetStatus() is 0 when the
    // file could not be read (each failure is reported on standard error).
    Bitmapfile(const char *path, COLORPLANE plane);
    // The planes' rows belong to the memory bank and are not freed here.
    ~Bitmapfile();
    Bitmapfile(const Bitmapfile &) = delete;
    Bitmapfile &operator=(const Bitmapfile &) = delete;

    // 1 when construction obtained its headers and camera plane, else 0.
    int GetStatus() const { return status; }

    // The header's little-endian fields, read inline: the pixel accessors
    // ask for them at every pixel.
    int getwidth() const { return header != nullptr ? static_cast<int32_t>(header_u32(18)) : 0; }
    int getheight() const { return header != nullptr ? static_cast<int32_t>(header_u32(22)) : 0; }

    // Row-pointer array of n rows of rowLength zeroed bytes from the memory bank
    // (pool 0: global); null on failure.
    unsigned char **Image_Alloc(int n, int rowLength, int pool);
    // Each allocates its plane once; 1 when the plane exists afterwards.
    int AllocSecondImage();
    int AllocSpecularImage();
    int AllocBlackWhiteImg();
    int AllocTmpImgArray();

    // 0 camera, 1 blurred, 2 black image; other values change nothing.
    void SetActiveImage(uint8_t plane);
    // The active plane's number; 0 when it is none of the three.
    uint8_t GetActiveImage() const;
    // Invalidates the blur record: no blur of a known aperture in the plane.
    void InitBlurAperture();

    // Grey value of the active plane, 0 outside the image; in the border band
    // around the inner area the camera pixel is copied into the active plane.
    unsigned Getpixel(unsigned row, unsigned column)
    {
        // The camera plane active, as most searches read it: its pixel,
        // inside the inner area or not.
        if (activeRows == frameRows && blurredRows != nullptr && activeRows != nullptr &&
            row < unsigned(getheight()) && column < unsigned(getwidth()))
            return frameRows[row][column];
        return GetpixelOfPlane(row, column);
    }
    // out[k] = Getpixel(row, column + k) for k < count, with the same plane
    // writes, the modes looked up once for the run.
    void GetRowPixels(unsigned row, unsigned column, unsigned count, unsigned char *out);
    // 0 or 254 against the threshold, blurring the pixel on first use.
    unsigned char Getpixthresh(unsigned row, unsigned column);
    // The black/white plane's pixel, or in dot-peen mode with the blurred
    // plane active that pixel against the threshold; 0 outside the image.
    int Getpixelthresh(unsigned row, unsigned column);
    // The active pixel against the threshold; 0 outside the image.
    unsigned char GetBlackWhite(unsigned row, unsigned column);
    void SetThresh(unsigned t);
    unsigned GetThresh() const { return threshold; }
    void SetOriginalThresh(unsigned t) { finderThreshold = t; }
    // 1 when the point is on or beyond a bound of the inner area.
    int IsPointOutsideAreaBoundaries(float row, float column) const;
    // Clears the lazily-blurred marks (bit 0) of the blurred plane.
    void UnblurImage();

    // The image hand-over: copies a frame of exactly the camera plane's size
    // (rows lines of columns bytes) into it and forgets everything derived
    // from the previous frame. 0, copying nothing, for another geometry.
    int CopyCameraFrame(const unsigned char *frame, unsigned rows, unsigned columns);

    // Whole planes (ImagePlanes.cpp).
    void BlurImage(float diameter);
    int calc_thresh(int mode, int firstRow, int endRow, int firstColumn, int endColumn);
    int calcAimDpmThreshOnImg(const unsigned char *buffer, int stride, int unused, int firstRow, int endRow,
                              int firstColumn, int endColumn);
    void InitStick(float a, float b);

    // 1 when the BMP file was read into the camera plane, 0 on any failure
    // (nothing of the plane is changed then).
    int ReadBMPfile(const char *path, COLORPLANE plane);
    // Writes rows at the image's size as an 8-bit BMP: palette 0 the grey
    // ramp, any other value the display palette. One byte per pixel whatever
    // the bytes-per-pixel flag. 1 on success.
    int WriteImage(const char *path, unsigned char bytesPerPixel, unsigned char **rows, int paletteChoice);
    // One overlay pixel through the display hook; nothing in calibration mode
    // or outside the image.
    void Color_point(int row, int column, MYCOLOR colour);

    // Legacy output steps the edge-line debug drawing calls; they do nothing.
    int Setup_Bmp_Outfile() { return 1; }
    int WriteBMP() { return 1; }
    void Copy_bitmap(int) {}
    void Clear_Plane(int) {}
    void Copy_bitmap_thresh(int) {}
    void Copy_BlackPixels_thresh(int) {}

    uint8_t isFileImage;
    uint8_t blurDone;
    int32_t blurAperture;       // tenths of a mil, -1: none
    uint32_t threshold;         // all bits set after a failed histogram threshold
    uint32_t finderThreshold;
    int32_t areaBottom, areaTop, areaRight, areaLeft;  // inner area, bounds included
    unsigned char *header;      // 54 bytes: width at 18, height at 22
    uint32_t header_u32(int at) const
    {
        const unsigned char *p = header + at;
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    unsigned char *outHeader;   // 54 bytes prepared for writing
    unsigned char palette[BMP_PALETTE_SIZE];
    unsigned char **frameRows;
    unsigned char **blurredRows;
    unsigned char **activeRows;
    unsigned char **blackWhiteRows;
    unsigned char **tmpRows;

private:
    // Getpixel of any plane, with its plane writes.
    unsigned GetpixelOfPlane(unsigned row, unsigned column);
    void init_fields();
    void set_inner_area(int width, int height);
    void fill_out_header();
    int alloc_camera_planes(int width, int height);
    unsigned char **plane(uint8_t number) const;

    int status;
    // The geometry the planes were allocated with.
    int planeWidth;
    int planeHeight;
};

// The image object; created by the engine start-up, destroyed by its tear-down.
extern Bitmapfile *bmp;

// Aliases of the object's planes.
extern unsigned char **camera_rows;
extern unsigned char **display_image;
extern unsigned char **image2_image;
extern unsigned char **pointtoimage2;
extern unsigned char **black_image_rows;  // null until allocated
// Rows the blurs write into.
extern unsigned char **tmp_buf;
// Copy of the object's threshold.
extern unsigned pixthresh;

// The black/white plane's pixel of bmp; 0 outside the image.
unsigned char Getpixthresh(unsigned row, unsigned column);
// tmp_buf: the blurred plane when ShowScans is set or DoBlur off, else the
// black image plane.
void set_buffer();
// tmp_buf: the black image plane (made when missing) in dot-peen mode, else the
// blurred plane.
void set_blur_image();
// The display plane to "qmdisp.bmp" with the display palette, and the camera
// plane to "tmimage.bmp" with the grey palette; 1 on success.
int SaveScreen();
int SaveImage();
// size bytes from the memory bank's pool aligned for pointers (the bank
// hands out 4-byte steps); null when the bank has none.
void *aligned_from_bank(size_t size, int pool);
// rows x columns points from the per-verification pool; null on failure.
MyFloatPoint **AllocFloatPoints(unsigned rows, unsigned columns);
// Re-arms a once-only error message that this device never shows.
void init_error_message();
