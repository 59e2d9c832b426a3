/*
 * Implements the engine's image object and the globals that alias its planes. Either constructor
 * fills the BMP headers, derives the inner area from the image aperture, and takes a display copy
 * and a camera plane from the memory bank; the other planes are allocated on demand. Pixel reads
 * copy camera pixels into the active plane in the border band and mirror blurred values into the
 * display copy. Getpixthresh blurs each pixel once and marks it with bit 0; the marks stay until
 * UnblurImage or CopyCameraFrame clears them. The destructor nulls each global alias that still
 * points at its planes.
 */
#include "QuilmarkCore/Bitmapfile.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/MemoryBank.h"
#include "QuilmarkCore/Settings.h"
#include "engine/datamatrix/Threshold2D.h"
#include "engine/device/CameraCalibration.h"
#include "engine/device/CharacterDisplay.h"
#include "engine/device/DeviceStubs.h"
#include "engine/device/EngineFiles.h"
#include "engine/device/Keypad.h"
#include "engine/linear/ApertureBlur.h"
#include "engine/linear/ScanMemory.h"

Bitmapfile *bmp = nullptr;

unsigned char **camera_rows = nullptr;
unsigned char **display_image = nullptr;
unsigned char **image2_image = nullptr;
unsigned char **pointtoimage2 = nullptr;
unsigned char **black_image_rows = nullptr;
unsigned char **tmp_buf = nullptr;
unsigned pixthresh = 0;

namespace {

// The largest camera frame; a file image is never larger.
constexpr int kMaxFileWidth = 2048;
constexpr int kMaxFileHeight = 1536;

// Only this info-header size is accepted on reading and written on writing.
constexpr int kInfoHeaderSize = 40;
constexpr uint32_t kPixelsPerMetre = 3780;

// Little-endian, the byte order of every BMP field.
uint32_t get_u32(const unsigned char *p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t get_u16(const unsigned char *p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

void put_u32(unsigned char *p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

void put_u16(unsigned char *p, uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

// Reports the failure on standard error and on three display lines, then waits in waitrel for the
// key that the third line asks for.
void report_allocation_failure(const char *stderrText, const char *displayText) {
    std::fputs(stderrText, stderr);
    lcd_puts_at("Error Allocating", 0, 0);
    lcd_puts_at(displayText, 1, 0);
    lcd_puts_at("Press any key...", 2, 0);
    waitrel(debounce());
}

// Overlay values are odd values 1..15 and 255 of the display copy.
unsigned char display_safe(unsigned char v) {
    // Clears bit 0 of 0..15 and 255, so image bytes copied to the display never equal an overlay
    // value: 7 becomes 6, 255 becomes 254, and 16 stays 16.
    return (v <= 15 || v == 255) ? static_cast<unsigned char>(v & 0xFE) : v;
}

bool do_blur() { return currentSystemSetup->DoBlur() != 0; }
bool dot_peen() { return currentSystemSetup->DotPeen() != 0; }

// A value equal to the threshold counts as white.
unsigned char threshold_test(unsigned v, unsigned threshold) { return v >= threshold ? PIXEL_WHITE : PIXEL_BLACK; }

// A BMP file opened, its header read and checked.
struct BmpFile {
    FILE *file = nullptr;
    unsigned char header[BMP_HEADER_SIZE];
    unsigned char palette[BMP_PALETTE_SIZE];
    int width = 0;
    int height = 0;
    int bytesPerPixel = 0;
    long dataOffset = 0;
    long rowLength = 0;  // padded to four bytes

    // Closing here releases the file on every early return of open_bmp and read_bmp_pixels.
    ~BmpFile() {
        if (file != nullptr) std::fclose(file);
    }
};

void say(bool report, const char *text) {
    if (report) std::fputs(text, stderr);
}

// Opens the file and checks it before any pixel is read: the BMP signature, a
// 40-byte info header, one plane, 8 or 24 bits, a size within the limits and
// a file long enough for every row. 0 on any failure.
int open_bmp(const char *path, int maxWidth, int maxHeight, bool report, BmpFile &bf) {
    std::memset(bf.palette, 0, sizeof bf.palette);
    bf.file = path != nullptr ? open_engine_file(path, "rb") : nullptr;
    if (bf.file == nullptr) {
        say(report, "Could not open file!\n");
        return 0;
    }
    if (std::fread(bf.header, 1, BMP_HEADER_SIZE, bf.file) != size_t(BMP_HEADER_SIZE)) {
        say(report, "Error reading bitmap header\n");
        return 0;
    }
    const unsigned char *h = bf.header;
    const int bits = get_u16(h + 28);
    if (h[0] != 'B' || h[1] != 'M' || get_u32(h + 14) != uint32_t(kInfoHeaderSize) || get_u16(h + 26) != 1 ||
        (bits != 8 && bits != 24)) {
        say(report, "File not a bitmap, or not an 8 bit bitmap\n");
        return 0;
    }
    bf.bytesPerPixel = bits / 8;
    bf.dataOffset = static_cast<long>(get_u32(h + 10));
    // The bytes between the header and the pixel data: an 8-bit file's palette.
    long before = bf.dataOffset - BMP_HEADER_SIZE;
    if (before < 0) {
        say(report, "File read error!\n");
        return 0;
    }
    // At most 1020 bytes are kept. A 24-bit file whose pixel data starts right after the 54-byte
    // header reads none and keeps the cleared palette.
    const size_t wanted = size_t(before < BMP_PALETTE_SIZE ? before : BMP_PALETTE_SIZE);
    if (std::fread(bf.palette, 1, wanted, bf.file) != wanted) {
        say(report, "Error reading bitmap palette\n");
        return 0;
    }
    const int32_t width = static_cast<int32_t>(get_u32(h + 18));
    const int32_t height = static_cast<int32_t>(get_u32(h + 22));
    // A negative height (a top-down BMP) is refused, as are sizes above the limits.
    if (width < 0 || height < 0 || width > maxWidth || height > maxHeight) {
        say(report, "Bitmap size not supported\n");
        return 0;
    }
    bf.width = width;
    bf.height = height;
    // Rows are padded to four bytes: width 101 gives 104 bytes at 8 bits and 304 bytes at 24 bits.
    bf.rowLength = (static_cast<long>(width) * bf.bytesPerPixel + 3) / 4 * 4;
    if (std::fseek(bf.file, 0, SEEK_END) != 0) {
        say(report, "File read error!\n");
        return 0;
    }
    const long fileLength = std::ftell(bf.file);
    // Dividing the remaining length by the row length, instead of multiplying, cannot overflow.
    // For example, 50 rows of 104 bytes need 5200 bytes after the offset. Rows of length 0 divide
    // by 1.
    if (fileLength < 0 || bf.dataOffset > fileLength || (fileLength - bf.dataOffset) / (bf.rowLength > 0 ? bf.rowLength : 1) < height) {
        say(report, "File read error!\n");
        return 0;
    }
    if (std::fseek(bf.file, bf.dataOffset, SEEK_SET) != 0) {
        say(report, "File read error!\n");
        return 0;
    }
    return 1;
}

// File row i (bottom row first) into plane row height - 1 - i.
int read_bmp_pixels(BmpFile &bf, unsigned char **rows, COLORPLANE plane, bool report) {
    if (bf.height == 0) return 1;
    // BMP pixels are stored blue, green, red: blue is byte 0, green byte 1, and red (the default)
    // byte 2.
    const int pick = plane == PLANE_GREEN ? 1 : (plane == PLANE_BLUE ? 0 : 2);
    std::vector<unsigned char> line(size_t(bf.rowLength > 0 ? bf.rowLength : 1));
    for (int i = 0; i < bf.height; ++i) {
        // Each row is sought by its offset, so the position never depends on earlier reads.
        if (std::fseek(bf.file, bf.dataOffset + i * bf.rowLength, SEEK_SET) != 0 ||
            std::fread(line.data(), 1, size_t(bf.rowLength), bf.file) != size_t(bf.rowLength)) {
            say(report, "File read error!\n");
            return 0;
        }
        unsigned char *row = rows[bf.height - 1 - i];
        if (bf.bytesPerPixel == 1) {
            // 8-bit bytes are copied as palette indices; the palette is not applied.
            std::memcpy(row, line.data(), size_t(bf.width));
        } else {
            for (int c = 0; c < bf.width; ++c) row[c] = line[size_t(3 * c + pick)];
        }
    }
    return 1;
}

}  // namespace

void *aligned_from_bank(size_t size, int pool) {
    // Blocks from the bank are 4-byte aligned, so at most kAlign − 4 bytes are skipped. With
    // 8-byte pointers, a block at an address ending in 4 is advanced by 4, and the extra 4 bytes
    // requested cover that.
    constexpr uintptr_t kAlign = alignof(void *);
    auto *raw = static_cast<unsigned char *>(AllocFromMemoryBank(static_cast<uint32_t>(size + kAlign - 4), pool));
    if (raw == nullptr) return nullptr;
    const uintptr_t at = reinterpret_cast<uintptr_t>(raw);
    return raw + ((kAlign - at % kAlign) % kAlign);
}

void Bitmapfile::init_fields() {
    isFileImage = 0;
    blurDone = 0;
    blurAperture = -1;
    threshold = 0;
    finderThreshold = 0;
    areaBottom = areaTop = areaRight = areaLeft = 0;
    // Headers start zeroed, so getwidth and getheight give 0 until a constructor fills them.
    header = new (std::nothrow) unsigned char[BMP_HEADER_SIZE]();
    outHeader = new (std::nothrow) unsigned char[BMP_HEADER_SIZE]();
    std::memset(palette, 0, sizeof palette);
    frameRows = blurredRows = activeRows = blackWhiteRows = tmpRows = nullptr;
    status = (header != nullptr && outHeader != nullptr) ? 1 : 0;
    planeWidth = planeHeight = 0;
}

// The border band is as wide as the aperture diameter, and the near edges are set only for
// dimensions above 10. With d 12.4 and height 480, top is 12 and bottom 467 (truncated).
void Bitmapfile::set_inner_area(int width, int height) {
    const double d = CalcApertureDiam(currentSystemSetup->ImageAperture());
    areaTop = height > 10 ? static_cast<int32_t>(d) : 0;
    areaLeft = width > 10 ? static_cast<int32_t>(d) : 0;
    areaBottom = static_cast<int32_t>(height - d);
    areaRight = static_cast<int32_t>(width - d);
}

// Only part of the header is prepared here; WriteImage rebuilds all of it before each write.
void Bitmapfile::fill_out_header() {
    unsigned char *h = outHeader;
    std::memset(h, 0, BMP_HEADER_SIZE);
    put_u32(h + 10, BMP_HEADER_SIZE);
    put_u32(h + 14, kInfoHeaderSize);
    put_u16(h + 26, 1);
    put_u16(h + 28, 8);
    put_u32(h + 34, uint32_t(planeWidth) * uint32_t(planeHeight));
    put_u32(h + 38, kPixelsPerMetre);
    put_u32(h + 42, kPixelsPerMetre);
}

int Bitmapfile::alloc_camera_planes(int width, int height) {
    InitAllocScanMem();
    // The global display_image is set even when a later step fails; on failure frameRows and the
    // plane sizes keep their earlier values.
    display_image = Image_Alloc(height, width, GLOBAL_MEMORY_POOL);
    unsigned char **camera = Image_Alloc(height, width, GLOBAL_MEMORY_POOL);
    if (display_image == nullptr || camera == nullptr) return 0;
    frameRows = activeRows = camera_rows = camera;
    planeWidth = width;
    planeHeight = height;
    return 1;
}

Bitmapfile::Bitmapfile(int width, int height) {
    init_fields();
    if (status == 0) return;
    if (width <= 0 || height <= 0) {
        status = 0;
        return;
    }
    put_u32(header + 18, uint32_t(width));
    put_u32(header + 22, uint32_t(height));
    set_inner_area(width, height);
    header[0] = 'B';
    header[1] = 'M';
    // The file-size field counts only the header and the unpadded pixels.
    put_u32(header + 2, uint32_t(width) * uint32_t(height) + BMP_HEADER_SIZE);
    put_u32(header + 14, kInfoHeaderSize);
    put_u16(header + 26, 1);
    put_u16(header + 28, 8);
    planeWidth = width;
    planeHeight = height;
    fill_out_header();
    if (!alloc_camera_planes(width, height)) {
        std::printf("error allocating memory for non file based bitmap");
        status = 0;
    }
}

Bitmapfile::Bitmapfile(const char *path, COLORPLANE plane) {
    init_fields();
    // Set before the status check, so a failed file object still reports a file image.
    isFileImage = 1;
    if (status == 0) return;
    BmpFile bf;
    if (!open_bmp(path, kMaxFileWidth, kMaxFileHeight, true, bf)) {
        status = 0;
        return;
    }
    std::memcpy(header, bf.header, BMP_HEADER_SIZE);
    std::memcpy(palette, bf.palette, BMP_PALETTE_SIZE);
    set_inner_area(bf.width, bf.height);
    // open_bmp accepts a zero width or height; this constructor does not.
    if (bf.width == 0 || bf.height == 0 || !alloc_camera_planes(bf.width, bf.height)) {
        say(true, "File read error!\n");
        status = 0;
        return;
    }
    fill_out_header();
    if (!read_bmp_pixels(bf, camera_rows, plane, true)) status = 0;
}

Bitmapfile::~Bitmapfile() {
    delete[] header;
    delete[] outHeader;
    // Clears the global aliases of this object's planes so no later reader follows them; the rows
    // themselves stay in the bank.
    if (camera_rows == frameRows && frameRows != nullptr) {
        camera_rows = nullptr;
        display_image = nullptr;
    }
    if (image2_image == blurredRows) image2_image = nullptr;
    if (pointtoimage2 == blurredRows) pointtoimage2 = nullptr;
    // For the global object, black_image_rows, tmp_buf and bmp are cleared too.
    if (bmp == this) {
        display_image = nullptr;
        black_image_rows = nullptr;
        tmp_buf = nullptr;
        bmp = nullptr;
    }
    blur_new_frame();
}

// Each failure is reported, blocking on the display, before null is returned.
unsigned char **Bitmapfile::Image_Alloc(int n, int rowLength, int pool) {
    if (n <= 0 || rowLength <= 0) return nullptr;
    auto **rows = static_cast<unsigned char **>(aligned_from_bank(sizeof(unsigned char *) * size_t(n), pool));
    if (rows == nullptr) {
        report_allocation_failure("Error allocating memory for bitmap\n", "Shading Memory!!!");
        return nullptr;
    }
    if (!AllocRowsFromMemoryBank(rows, n, uint32_t(rowLength), pool)) {
        report_allocation_failure("memory allocation error!!\n", "Shading Memory!!!");
        return nullptr;
    }
    // Global memory arrives zeroed; only reused process memory is not.
    if (pool == PROCESS_MEMORY_POOL)
        for (int i = 0; i < n; ++i) std::memset(rows[i], 0, size_t(rowLength));
    return rows;
}

int Bitmapfile::AllocSecondImage() {
    if (blurredRows == nullptr) blurredRows = Image_Alloc(planeHeight, planeWidth, GLOBAL_MEMORY_POOL);
    if (blurredRows == nullptr) return 0;
    // The aliases are repointed on every call, even when the plane already existed.
    image2_image = pointtoimage2 = tmp_buf = blurredRows;
    return 1;
}

int Bitmapfile::AllocSpecularImage() {
    // The black image plane is held in the global black_image_rows, not in a member; plane(),
    // set_buffer and set_blur_image read that global.
    if (black_image_rows == nullptr) black_image_rows = Image_Alloc(planeHeight, planeWidth, GLOBAL_MEMORY_POOL);
    return black_image_rows != nullptr ? 1 : 0;
}

int Bitmapfile::AllocBlackWhiteImg() {
    if (blackWhiteRows == nullptr) blackWhiteRows = Image_Alloc(planeHeight, planeWidth, GLOBAL_MEMORY_POOL);
    return blackWhiteRows != nullptr ? 1 : 0;
}

int Bitmapfile::AllocTmpImgArray() {
    if (tmpRows == nullptr) tmpRows = Image_Alloc(planeHeight, planeWidth, GLOBAL_MEMORY_POOL);
    return tmpRows != nullptr ? 1 : 0;
}

unsigned char **Bitmapfile::plane(uint8_t number) const {
    switch (number) {
    case CAMERA_PLANE: return frameRows;
    case BLURRED_PLANE: return blurredRows;
    case BLACK_IMAGE_PLANE: return black_image_rows;
    default: return nullptr;
    }
}

void Bitmapfile::SetActiveImage(uint8_t number) {
    unsigned char **rows = plane(number);
    if (rows != nullptr) activeRows = rows;
}

uint8_t Bitmapfile::GetActiveImage() const {
    if (activeRows == nullptr) return CAMERA_PLANE;
    if (activeRows == frameRows) return CAMERA_PLANE;
    if (activeRows == blurredRows) return BLURRED_PLANE;
    if (activeRows == black_image_rows) return BLACK_IMAGE_PLANE;
    return CAMERA_PLANE;
}

void Bitmapfile::InitBlurAperture() {
    blurDone = 0;
    blurAperture = -1;
}

// Getpixel's fast path needs the blurred plane, so the first reads come here and allocate it.
unsigned Bitmapfile::GetpixelOfPlane(unsigned row, unsigned column) {
    if (blurredRows == nullptr) AllocSecondImage();
    if (column >= unsigned(getwidth()) || row >= unsigned(getheight()) || activeRows == nullptr) return 0;
    const int r = int(row), c = int(column);
    // The inner area includes its bounds. A border pixel's camera value is written into the active
    // plane and returned.
    if (c < areaLeft || c > areaRight || r < areaTop || r > areaBottom) {
        activeRows[r][c] = frameRows[r][c];
        return activeRows[r][c];
    }
    const bool active_blur_plane = activeRows == blurredRows || activeRows == black_image_rows;
    if (active_blur_plane) {
        // In dot-peen mode with blur off, the camera pixel is returned. With blur on, the black
        // image pixel is mirrored to the display copy, but the active plane's pixel is returned.
        if (dot_peen()) {
            if (!do_blur()) return frameRows[r][c];
            if (black_image_rows != nullptr && display_image != nullptr)
                display_image[r][c] = display_safe(black_image_rows[r][c]);
            return activeRows[r][c];
        }
        // Outside dot-peen mode, the pixel is mirrored to the display only when the blurred plane
        // is active and blur is on.
        if (activeRows == blurredRows && do_blur()) {
            if (display_image != nullptr) display_image[r][c] = display_safe(blurredRows[r][c]);
            return blurredRows[r][c];
        }
    }
    return activeRows[r][c];
}

void Bitmapfile::GetRowPixels(unsigned row, unsigned column, unsigned count, unsigned char *out) {
    if (blurredRows == nullptr) AllocSecondImage();
    const unsigned width = unsigned(getwidth());
    if (row >= unsigned(getheight()) || activeRows == nullptr) {
        std::memset(out, 0, count);
        return;
    }
    // Columns past the image read 0.
    const unsigned inside = column < width ? (count < width - column ? count : width - column) : 0;
    std::memset(out + inside, 0, count - inside);
    const int r = int(row);
    const int first = int(column);
    const int end = first + int(inside);
    // The inner area's columns of the run; the others come from the camera
    // plane, copied into the active plane.
    int innerFirst = first > areaLeft ? first : areaLeft;
    int innerEnd = end < areaRight + 1 ? end : areaRight + 1;
    if (r < areaTop || r > areaBottom || innerFirst >= innerEnd) innerFirst = innerEnd = end;
    unsigned char *active = activeRows[r];
    const unsigned char *frame = frameRows[r];
    for (int c = first; c < innerFirst; ++c) {
        active[c] = frame[c];
        out[c - first] = active[c];
    }
    for (int c = innerEnd; c < end; ++c) {
        active[c] = frame[c];
        out[c - first] = active[c];
    }
    if (innerFirst >= innerEnd) return;
    unsigned char *display = display_image != nullptr ? display_image[r] : nullptr;
    if (activeRows == blurredRows || activeRows == black_image_rows) {
        if (dot_peen()) {
            if (!do_blur()) {
                // Camera pixels are returned, and the active plane is not written for them.
                for (int c = innerFirst; c < innerEnd; ++c) out[c - first] = frame[c];
                return;
            }
            const unsigned char *black = black_image_rows != nullptr ? black_image_rows[r] : nullptr;
            for (int c = innerFirst; c < innerEnd; ++c) {
                if (black != nullptr && display != nullptr) display[c] = display_safe(black[c]);
                out[c - first] = active[c];
            }
            return;
        }
        if (activeRows == blurredRows && do_blur()) {
            for (int c = innerFirst; c < innerEnd; ++c) {
                if (display != nullptr) display[c] = display_safe(active[c]);
                out[c - first] = active[c];
            }
            return;
        }
    }
    for (int c = innerFirst; c < innerEnd; ++c) out[c - first] = active[c];
}

// Lazy blurring: bit 0 of the active plane's pixel marks it as already blurred. An even value is
// replaced by its blur, with bit 0 set; for example, a blur of 100 is stored as 101. Pixels on the
// image edge, or on the inner area's left or top bound, take the camera value instead. With blur
// off, the camera pixel is thresholded directly.
unsigned char Bitmapfile::Getpixthresh(unsigned row, unsigned column) {
    if (blurredRows == nullptr) AllocSecondImage();
    const int width = getwidth(), height = getheight();
    if (column >= unsigned(width) || row >= unsigned(height) || activeRows == nullptr) return PIXEL_BLACK;
    const int r = int(row), c = int(column);
    // Unlike GetpixelOfPlane, this treats the right and bottom bounds as border.
    if (c < areaLeft || c >= areaRight || r < areaTop || r >= areaBottom) {
        activeRows[r][c] = frameRows[r][c];
        return threshold_test(activeRows[r][c], threshold);
    }
    if (!do_blur()) return threshold_test(frameRows[r][c], threshold);
    if ((activeRows[r][c] & 1) == 0) {
        unsigned char v;
        if (r == 0 || r >= height - 1 || c == 0 || c >= width - 1 || c <= areaLeft || r <= areaTop)
            v = frameRows[r][c];
        else
            v = dot_peen() ? dpm_blur_point(r, c) : blur_point(r, c);
        activeRows[r][c] = static_cast<unsigned char>(v | 1);
    }
    return threshold_test(activeRows[r][c], threshold);
}

int Bitmapfile::Getpixelthresh(unsigned row, unsigned column) {
    if (column >= unsigned(getwidth()) || row >= unsigned(getheight())) return PIXEL_BLACK;
    // Only in dot-peen mode with the blurred plane active is the pixel thresholded. Otherwise the
    // stored black/white byte is returned as it is.
    if (activeRows != nullptr && activeRows == blurredRows && dot_peen())
        return threshold_test(activeRows[row][column], threshold);
    return blackWhiteRows != nullptr ? blackWhiteRows[row][column] : PIXEL_BLACK;
}

unsigned char Bitmapfile::GetBlackWhite(unsigned row, unsigned column) {
    if (column >= unsigned(getwidth()) || row >= unsigned(getheight()) || activeRows == nullptr) return PIXEL_BLACK;
    return activeRows[row][column] < threshold ? PIXEL_BLACK : PIXEL_WHITE;
}

void Bitmapfile::SetThresh(unsigned t) {
    threshold = t;
    pixthresh = t;
}

// A point lying on any bound counts as outside.
int Bitmapfile::IsPointOutsideAreaBoundaries(float row, float column) const {
    return (row <= float(areaTop) || row >= float(areaBottom) || column <= float(areaLeft) ||
            column >= float(areaRight))
               ? 1
               : 0;
}

// Clears every mark, so the next Getpixthresh blurs each pixel again.
void Bitmapfile::UnblurImage() {
    if (blurredRows == nullptr) return;
    for (int r = 0; r < planeHeight; ++r) {
        unsigned char *row = blurredRows[r];
        for (int c = 0; c < planeWidth; ++c) row[c] = static_cast<unsigned char>(row[c] & 0xFE);
    }
}

int Bitmapfile::CopyCameraFrame(const unsigned char *frame, unsigned rows, unsigned columns) {
    if (frame == nullptr || frameRows == nullptr || rows != unsigned(planeHeight) || columns != unsigned(planeWidth))
        return 0;
    // frame holds the rows back to back, columns bytes each.
    for (unsigned r = 0; r < rows; ++r) std::memcpy(frameRows[r], frame + size_t(r) * columns, columns);
    // Width and height are rewritten because ReadBMPfile may have copied in a smaller file's
    // header.
    put_u32(header + 18, uint32_t(planeWidth));
    put_u32(header + 22, uint32_t(planeHeight));
    InitBlurAperture();
    UnblurImage();
    blur_new_frame();
    return 1;
}

int Bitmapfile::ReadBMPfile(const char *path, COLORPLANE plane) {
    if (header == nullptr) {
        header = new (std::nothrow) unsigned char[BMP_HEADER_SIZE]();
        if (header == nullptr) return 0;
    }
    if (camera_rows == nullptr) return 0;
    BmpFile bf;
    // The plane's size is the limit, so the file fits the allocated rows. A smaller file leaves
    // the rest of the plane as it was, while the copied header reports the file's size.
    if (!open_bmp(path, planeWidth, planeHeight, false, bf)) return 0;
    if (bf.bytesPerPixel == 3) std::printf("\nBitmap is 24 bit (truecolor)");
    if (!read_bmp_pixels(bf, camera_rows, plane, false)) return 0;
    std::memcpy(header, bf.header, BMP_HEADER_SIZE);
    std::memcpy(palette, bf.palette, BMP_PALETTE_SIZE);
    frameRows = activeRows = camera_rows;
    return 1;
}

int Bitmapfile::WriteImage(const char *path, unsigned char, unsigned char **rows, int paletteChoice) {
    const int width = getwidth(), height = getheight();
    if (rows == nullptr || path == nullptr || width < 0 || height < 0) return 0;
    if (outHeader == nullptr) {
        outHeader = new (std::nothrow) unsigned char[BMP_HEADER_SIZE]();
        if (outHeader == nullptr) return 0;
    }
    // Rows are padded: width 101 gives 104 bytes, 3 of them zero, and a file of 1078 + 104 ×
    // height bytes.
    const uint32_t rowLength = (uint32_t(width) + 3) / 4 * 4;
    unsigned char *h = outHeader;
    std::memset(h, 0, BMP_HEADER_SIZE);
    h[0] = 'B';
    h[1] = 'M';
    put_u32(h + 2, BMP_DATA_OFFSET + rowLength * uint32_t(height));
    put_u32(h + 10, BMP_DATA_OFFSET);
    put_u32(h + 14, kInfoHeaderSize);
    put_u32(h + 18, uint32_t(width));
    put_u32(h + 22, uint32_t(height));
    put_u16(h + 26, 1);
    put_u16(h + 28, 8);
    put_u32(h + 34, uint32_t(width) * uint32_t(height));
    put_u32(h + 38, kPixelsPerMetre);
    put_u32(h + 42, kPixelsPerMetre);
    put_u32(h + 46, 256);

    FILE *f = open_engine_file(path, "wb");
    if (f == nullptr) {
        std::fprintf(stderr, "Could not open output file:%s!", path);
        return 0;
    }
    // Each palette entry is blue, green, red, then 0.
    unsigned char colours[256 * 4];
    for (int k = 0; k < 256; ++k) {
        unsigned char *e = colours + 4 * k;
        if (paletteChoice == 0) {
            e[0] = e[1] = e[2] = static_cast<unsigned char>(k);
        } else {
            e[0] = static_cast<unsigned char>(GetBlue(k));
            e[1] = static_cast<unsigned char>(GetGreen(k));
            e[2] = static_cast<unsigned char>(GetRed(k));
        }
        e[3] = 0;
    }
    if (std::fwrite(h, 1, BMP_HEADER_SIZE, f) != size_t(BMP_HEADER_SIZE) ||
        std::fwrite(colours, 1, sizeof colours, f) != sizeof colours) {
        std::fputs("Error writing bitmap header", stderr);
        std::fclose(f);
        return 0;
    }
    static const unsigned char zeros[4] = {0, 0, 0, 0};
    const size_t pad = rowLength - uint32_t(width);
    // BMP stores the bottom row first, so the last image row is written first.
    for (int r = height - 1; r >= 0; --r) {
        if (std::fwrite(rows[r], 1, size_t(width), f) != size_t(width) ||
            (pad > 0 && std::fwrite(zeros, 1, pad, f) != pad)) {
            std::fputs("Error writeing bitmap file data", stderr);
            std::fclose(f);
            return 0;
        }
    }
    if (std::fclose(f) != 0) {
        std::fputs("Error writeing bitmap file data", stderr);
        return 0;
    }
    return 1;
}

void Bitmapfile::Color_point(int row, int column, MYCOLOR colour) {
    if (in_calibrate_mode != 0) return;
    int index;
    // Colours become display palette indices. All except black are odd, the overlay values that
    // display_safe keeps image bytes away from. An unknown colour passes 256.
    switch (colour) {
    case COLOR_BLACK: index = 0; break;
    case COLOR_BLUE: index = 9; break;
    case COLOR_GREEN: index = 3; break;
    case COLOR_RED: index = 5; break;
    case COLOR_MAGENTA: index = 11; break;
    case COLOR_LIGHTBLUE: index = 13; break;
    case COLOR_YELLOW: index = 7; break;
    case COLOR_WHITE:
    case COLOR_LIGHT: index = 255; break;
    default: index = 256; break;
    }
    if (row >= 0 && column >= 0 && column < getwidth() && row < getheight()) pixelOnScreen(row, column, index);
}

// Nothing is thresholded here: the global object's stored black/white byte is returned.
unsigned char Getpixthresh(unsigned row, unsigned column) {
    if (bmp == nullptr || bmp->blackWhiteRows == nullptr || column >= unsigned(bmp->getwidth()) ||
        row >= unsigned(bmp->getheight()))
        return PIXEL_BLACK;
    return bmp->blackWhiteRows[row][column];
}

void set_buffer() {
    if (bmp == nullptr) return;
    const Settings *s = currentSystemSetup;
    // With DoBlur on and ShowScans off, tmp_buf gets the black image plane, which is null until
    // AllocSpecularImage has run.
    tmp_buf = (s->ShowScans() != 0 || s->DoBlur() == 0) ? bmp->blurredRows : black_image_rows;
}

void set_blur_image() {
    if (bmp == nullptr) return;
    if (currentSystemSetup->DotPeen() != 0) {
        // The plane is allocated first, so tmp_buf is null only when that allocation fails.
        bmp->AllocSpecularImage();
        tmp_buf = black_image_rows;
    } else {
        tmp_buf = bmp->blurredRows;
    }
}

int SaveScreen() {
    if (bmp == nullptr) return 0;
    return bmp->WriteImage("qmdisp.bmp", 1, display_image, 1);
}

int SaveImage() {
    if (bmp == nullptr) return 0;
    return bmp->WriteImage("tmimage.bmp", 1, camera_rows, 0);
}

MyFloatPoint **AllocFloatPoints(unsigned rows, unsigned columns) {
    // Each row gets columns × 16 bytes, whatever sizeof(MyFloatPoint) is. Rows are not zeroed and
    // have only the bank's own alignment.
    constexpr unsigned kBytesPerPoint = 16;
    if (rows == 0 || columns == 0) return nullptr;
    auto **points = static_cast<MyFloatPoint **>(aligned_from_bank(sizeof(MyFloatPoint *) * rows, PROCESS_MEMORY_POOL));
    if (points == nullptr) {
        report_allocation_failure("Error allocating memory for bitmap\n", "Points Memory!!!");
        return nullptr;
    }
    for (unsigned i = 0; i < rows; ++i) {
        points[i] = static_cast<MyFloatPoint *>(AllocFromMemoryBank(columns * kBytesPerPoint, PROCESS_MEMORY_POOL));
        if (points[i] == nullptr) {
            report_allocation_failure("memory allocation error!!\n", "Shading Memory!!!");
            return nullptr;
        }
    }
    return points;
}

void init_error_message() {}
