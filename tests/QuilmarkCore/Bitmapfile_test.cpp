/*
 * Tests the Bitmapfile image class on frames prepared by the image-engine test base. It covers the
 * headers and planes made for a camera frame, failed allocation reported as a status, active-plane
 * choice, and pixel reads in and around the inner area. It also covers thresholding, frame
 * hand-over, BMP writing and reading, refusal of malformed files, overlay colours sent through the
 * display hook, and plane helpers. MakeBmp builds BMP files byte by byte, so reads and writes are
 * checked against the format rather than against each other. The engine's global planes and
 * settings are checked alongside the object's own fields.
 */
#include "QuilmarkCore/Bitmapfile.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "engine/device/CameraCalibration.h"
#include "tests/QuilmarkCore/ImageEngineFixture.h"

namespace {

using qmtest::readFile;
using qmtest::writeFile;

// Little-endian field reads and writes, as BMP stores its numbers.
uint32_t U32(const std::string &b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t U16(const std::string &b, size_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }
uint32_t HeaderU32(const unsigned char *h, int at) {
    return uint32_t(h[at]) | uint32_t(h[at + 1]) << 8 | uint32_t(h[at + 2]) << 16 | uint32_t(h[at + 3]) << 24;
}

void PutU32(std::string &b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = char(v >> (8 * i));
}
void PutU16(std::string &b, size_t at, uint16_t v) {
    b[at] = char(v);
    b[at + 1] = char(v >> 8);
}

// A BMP file as a camera program would write it: grey(row, column) per pixel,
// rows bottom-up, each padded to four bytes; 24-bit pixels are (blue, green,
// red) = (grey, grey + 1, grey + 2).
std::string MakeBmp(int width, int height, int bits, uint8_t (*grey)(int, int)) {
    const int bytes = bits / 8;
    // 8-bit files carry a palette of 256 four-byte entries after the 14-byte file header and
    // 40-byte info header, so data starts at 14 + 40 + 1024 = 1078; 24-bit files have no palette
    // and start at 54.
    const int offset = bits == 8 ? 1078 : 54;
    // Rows are padded to a multiple of four bytes: 13 one-byte pixels take 16, and 9 three-byte
    // pixels (27 bytes) take 28.
    const size_t rowLength = (size_t(width) * bytes + 3) / 4 * 4;
    std::string b(offset + rowLength * height, '\0');
    b[0] = 'B';
    b[1] = 'M';
    PutU32(b, 2, uint32_t(b.size()));
    PutU32(b, 10, uint32_t(offset));
    PutU32(b, 14, 40);
    PutU32(b, 18, uint32_t(width));
    PutU32(b, 22, uint32_t(height));
    PutU16(b, 26, 1);
    PutU16(b, 28, uint16_t(bits));
    // The image-size field holds the unpadded size, width × height × bytes, e.g. 91 for 13 by 7.
    PutU32(b, 34, uint32_t(width * height * bytes));
    // Palette entry k is (k, k, k, 0).
    for (int k = 0; bits == 8 && k < 256; ++k) b[54 + 4 * k] = b[55 + 4 * k] = b[56 + 4 * k] = char(k);
    for (int i = 0; i < height; ++i)
        for (int c = 0; c < width; ++c) {
            // File row i holds image row height - 1 - i, so the first stored row is the bottom
            // one.
            const uint8_t g = grey(height - 1 - i, c);
            for (int k = 0; k < bytes; ++k) b[offset + i * rowLength + c * bytes + k] = char(g + k);
        }
    return b;
}

// Varies with both row and column, so swapped rows or columns show up as different data.
uint8_t pattern(int row, int column) { return static_cast<uint8_t>(row * 29 + column * 7 + 3); }
uint8_t other_pattern(int row, int column) { return static_cast<uint8_t>(200 - row - column); }
uint8_t flat(int, int) { return 77; }

class BitmapfileTest : public qmtest::ImageEngineTest {
protected:
    // Copies frameRows row by row into one vector so whole planes can be compared.
    std::vector<uint8_t> CameraPlane() const {
        std::vector<uint8_t> out;
        for (int r = 0; r < imageHeight; ++r)
            out.insert(out.end(), bmp->frameRows[r], bmp->frameRows[r] + imageWidth);
        return out;
    }
};

TEST_F(BitmapfileTest, CameraConstructionHeadersFlagsAndPlanes) {
    StartEngine(13, 7);
    EXPECT_EQ(bmp->getwidth(), 13);
    EXPECT_EQ(bmp->getheight(), 7);
    const unsigned char *h = bmp->header;
    EXPECT_EQ(h[0], 'B');
    EXPECT_EQ(h[1], 'M');
    // The input header's size field counts 54 header bytes and unpadded pixels, with no palette:
    // 13 × 7 + 54 = 145.
    EXPECT_EQ(HeaderU32(h, 2), 13u * 7u + 54u);
    EXPECT_EQ(HeaderU32(h, 14), 40u);
    EXPECT_EQ(h[26], 1);
    EXPECT_EQ(h[28], 8);
    const unsigned char *o = bmp->outHeader;
    EXPECT_EQ(HeaderU32(o, 10), 54u);
    // Output header: data at 54, image size 91, 3780 pixels per metre in both resolution fields,
    // and no colour count.
    EXPECT_EQ(HeaderU32(o, 34), 91u);
    EXPECT_EQ(HeaderU32(o, 38), 3780u);
    EXPECT_EQ(HeaderU32(o, 42), 3780u);
    EXPECT_EQ(HeaderU32(o, 46), 0u);
    EXPECT_EQ(bmp->isFileImage, 0);
    EXPECT_EQ(bmp->blurDone, 0);
    EXPECT_EQ(bmp->blurAperture, -1);
    // Every plane pointer is one of the engine's global row sets; blurredRows is also what
    // image2_image, pointtoimage2 and tmp_buf refer to.
    EXPECT_EQ(bmp->frameRows, camera_rows);
    EXPECT_EQ(bmp->activeRows, camera_rows);
    EXPECT_EQ(bmp->blurredRows, image2_image);
    EXPECT_EQ(bmp->blurredRows, pointtoimage2);
    EXPECT_EQ(tmp_buf, bmp->blurredRows);
    // Every plane is the frame's size: the last byte of the last row of each
    // is writable (the sanitizer checks the bank's blocks as a whole, so also
    // check the planes do not overlap).
    unsigned char **planes[] = {camera_rows, display_image, bmp->blurredRows, black_image_rows, bmp->blackWhiteRows,
                                bmp->tmpRows};
    for (unsigned char **p : planes) {
        ASSERT_NE(p, nullptr);
        for (int r = 0; r < 7; ++r) std::memset(p[r], 0, 13);
    }
    // Each plane is filled with its own value k + 1 and all are read back afterwards; two planes
    // sharing memory would show a later plane's value.
    for (size_t k = 0; k < 6; ++k) {
        for (int r = 0; r < 7; ++r) std::memset(planes[k][r], int(k + 1), 13);
    }
    for (size_t k = 0; k < 6; ++k)
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 13; ++c) ASSERT_EQ(planes[k][r][c], k + 1);
}

TEST_F(BitmapfileTest, FailedPlaneAllocationIsAStatusNotAnExit) {
    // No memory bank: no plane can be had.
    op_settings1 = BuiltInSettings();
    currentSystemSetup = &op_settings1;
    testing::internal::CaptureStdout();
    Bitmapfile image(64, 48);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(image.GetStatus(), 0);
    EXPECT_NE(out.find("error allocating memory for non file based bitmap"), std::string::npos);
    // A failed image still answers later calls: AllocSecondImage fails and Getpixel reads 0.
    EXPECT_EQ(image.AllocSecondImage(), 0);
    EXPECT_EQ(image.Getpixel(1, 1), 0u);

    ASSERT_EQ(AllocMemoryBank(), 1);
    // Zero width and negative height fail even with a bank.
    EXPECT_EQ(Bitmapfile(0, 48).GetStatus(), 0);
    EXPECT_EQ(Bitmapfile(64, -1).GetStatus(), 0);
    // A row longer than a memory block cannot be had either.
    Bitmapfile wide(100000, 2);
    EXPECT_EQ(wide.GetStatus(), 0);
}

TEST_F(BitmapfileTest, ActivePlaneSelection) {
    StartEngine(16, 8);
    bmp->SetActiveImage(BLURRED_PLANE);
    EXPECT_EQ(bmp->GetActiveImage(), BLURRED_PLANE);
    // 3 is not accepted, so the active plane stays BLURRED_PLANE.
    bmp->SetActiveImage(3);
    EXPECT_EQ(bmp->GetActiveImage(), BLURRED_PLANE);
    bmp->SetActiveImage(BLACK_IMAGE_PLANE);
    EXPECT_EQ(bmp->GetActiveImage(), BLACK_IMAGE_PLANE);
    EXPECT_EQ(bmp->activeRows, black_image_rows);
    bmp->activeRows = bmp->blackWhiteRows;
    // activeRows pointing at a row set that is not a selectable plane, here blackWhiteRows, is
    // reported as CAMERA_PLANE.
    EXPECT_EQ(bmp->GetActiveImage(), CAMERA_PLANE);
}

TEST_F(BitmapfileTest, PixelAccessOutsideAndInTheBorderBand) {
    StartEngine(16, 12);
    HandOver(Frame(16, 12, pattern));
    // The inner area spans rows 3 to 9 and columns 3 to 13 of the 12 by 16 frame. The blurred
    // plane is all 1, so a read from it can be told apart from the camera pattern.
    bmp->areaTop = bmp->areaLeft = 3;
    bmp->areaBottom = 12 - 3;
    bmp->areaRight = 16 - 3;
    for (int r = 0; r < 12; ++r) std::memset(bmp->blurredRows[r], 1, 16);
    bmp->SetActiveImage(BLURRED_PLANE);
    bmp->SetThresh(100);

    // Row 12 and column 16 are one past the frame, so every reader gives 0.
    EXPECT_EQ(bmp->Getpixel(12, 3), 0u);
    EXPECT_EQ(bmp->Getpixel(3, 16), 0u);
    EXPECT_EQ(bmp->Getpixthresh(12, 3), 0);
    EXPECT_EQ(bmp->Getpixthresh(3, 16), 0);
    EXPECT_EQ(bmp->Getpixelthresh(40, 3), 0);
    EXPECT_EQ(bmp->GetBlackWhite(3, 400), 0);

    // Border band: the camera pixel, copied into the active plane.
    for (auto [r, c] : {std::pair{2, 5}, {5, 2}, {10, 5}, {5, 14}}) {
        // In the band outside the inner area Getpixel returns the camera pixel and also writes it
        // into the active plane.
        EXPECT_EQ(bmp->Getpixel(unsigned(r), unsigned(c)), pattern(r, c));
        EXPECT_EQ(bmp->blurredRows[r][c], pattern(r, c));
    }
    // For Getpixthresh the bottom and right bounds belong to the band.
    EXPECT_EQ(bmp->Getpixthresh(9, 5), pattern(9, 5) >= 100 ? 254 : 0);
    EXPECT_EQ(bmp->blurredRows[9][5], pattern(9, 5));
    // Inside the inner area with DoBlur off the active pixel is read as it is.
    EXPECT_EQ(bmp->Getpixel(5, 5), 1u);

    // Arguments are (row, column). A coordinate equal to a boundary (3 = areaTop, 13 = areaRight)
    // counts as outside; one just within does not.
    EXPECT_EQ(bmp->IsPointOutsideAreaBoundaries(3.0f, 5.0f), 1);
    EXPECT_EQ(bmp->IsPointOutsideAreaBoundaries(3.01f, 5.0f), 0);
    EXPECT_EQ(bmp->IsPointOutsideAreaBoundaries(5.0f, 13.0f), 1);
    EXPECT_EQ(bmp->IsPointOutsideAreaBoundaries(8.99f, 12.99f), 0);
}

TEST_F(BitmapfileTest, BlurredPixelsAreCopiedDisplaySafe) {
    StartEngine(16, 12);
    op_settings1.SetDoBlur(1);
    const uint8_t values[] = {0, 1, 14, 15, 16, 17, 254, 255};
    // In the display copy 1 becomes 0, 15 becomes 14 and 255 becomes 254, while 14, 16, 17 and 254
    // pass unchanged; Getpixel still returns the blurred value itself.
    const uint8_t shown[] = {0, 0, 14, 14, 16, 17, 254, 254};
    for (int k = 0; k < 8; ++k) bmp->blurredRows[4][k + 2] = values[k];
    bmp->SetActiveImage(BLURRED_PLANE);
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(bmp->Getpixel(4, unsigned(k + 2)), values[k]);
        EXPECT_EQ(display_image[4][k + 2], shown[k]);
    }
    // Dot-peen without blur reads the camera pixel.
    op_settings1.SetDoBlur(0);
    // With dot-peen on and blur off, the camera plane is read although the blurred plane is
    // active.
    op_settings1.SetDotPeen(1);
    camera_rows[4][3] = 99;
    EXPECT_EQ(bmp->Getpixel(4, 3), 99u);
}

TEST_F(BitmapfileTest, ThresholdedAccessAndTheFreeReader) {
    StartEngine(10, 6);
    HandOver(Frame(10, 6, pattern));
    bmp->SetThresh(120);
    // SetThresh sets the global pixthresh, which GetThresh reports.
    EXPECT_EQ(pixthresh, 120u);
    EXPECT_EQ(bmp->GetThresh(), 120u);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 10; ++c) {
            // 254 at or above the threshold, else 0: pattern(4, 0) = 119 gives 0 and pattern(4, 1)
            // = 126 gives 254.
            const uint8_t want = pattern(r, c) >= 120 ? 254 : 0;
            EXPECT_EQ(bmp->GetBlackWhite(unsigned(r), unsigned(c)), want);
            EXPECT_EQ(bmp->Getpixthresh(unsigned(r), unsigned(c)), want);
        }
    bmp->blackWhiteRows[2][3] = 254;
    // The free Getpixthresh reads the black-and-white plane as it stands: the hand-set 254 comes
    // back, and column 10, past the width, reads 0.
    EXPECT_EQ(Getpixthresh(2, 3), 254);
    EXPECT_EQ(bmp->Getpixelthresh(2, 3), 254);
    EXPECT_EQ(Getpixthresh(2, 10), 0);
    // Dot-peen with the blurred plane active thresholds that plane.
    op_settings1.SetDotPeen(1);
    bmp->SetActiveImage(BLURRED_PLANE);
    bmp->blurredRows[2][3] = 119;
    // 119 is one below the threshold 120, so 0.
    EXPECT_EQ(bmp->Getpixelthresh(2, 3), 0);
    bmp->SetOriginalThresh(77);
    EXPECT_EQ(bmp->finderThreshold, 77u);
}

TEST_F(BitmapfileTest, HandOverRefusesAnotherGeometryAndForgetsTheOldFrame) {
    StartEngine(20, 10);
    HandOver(Frame(20, 10, pattern));
    const std::vector<uint8_t> before = CameraPlane();
    const std::vector<uint8_t> bigger(21 * 10, 5), smaller(20 * 9, 5);
    // Arguments are rows then columns. A frame one column wider, one row shorter, or null is
    // refused with 0, and the plane is left as it was.
    EXPECT_EQ(bmp->CopyCameraFrame(bigger.data(), 10, 21), 0);
    EXPECT_EQ(bmp->CopyCameraFrame(smaller.data(), 9, 20), 0);
    EXPECT_EQ(bmp->CopyCameraFrame(nullptr, 10, 20), 0);
    EXPECT_EQ(CameraPlane(), before);

    // Blur state and plane are set as if a blur had run; a new frame must reset blurDone, set
    // blurAperture to -1 and set every blurred pixel to 0x80.
    bmp->blurDone = 1;
    bmp->blurAperture = 50;
    for (int r = 0; r < 10; ++r) std::memset(bmp->blurredRows[r], 0x81, 20);
    const std::vector<uint8_t> next = Frame(20, 10, other_pattern);
    HandOver(next);
    EXPECT_EQ(CameraPlane(), next);
    EXPECT_EQ(bmp->blurDone, 0);
    EXPECT_EQ(bmp->blurAperture, -1);
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 20; ++c) ASSERT_EQ(bmp->blurredRows[r][c], 0x80);
}

TEST_F(BitmapfileTest, BmpRoundTripIsExact) {
    StartEngine(13, 7);
    HandOver(Frame(13, 7, pattern));
    ASSERT_EQ(bmp->WriteImage("plane.bmp", 1, camera_rows, 0), 1);
    // The expected bytes are MakeBmp's file with two fields changed: both resolution fields hold
    // 0x0EC4 = 3780 at bytes 38 to 45, and byte 46 holds 256 colours used.
    const std::string file = readFile(dir.file("plane.bmp"));
    // Independent of the reader: the bytes the format asks for.
    EXPECT_EQ(file, MakeBmp(13, 7, 8, pattern).replace(46, 4, std::string("\0\1\0\0", 4)).replace(38, 8,
                                                                                                  std::string("\xc4\x0e\0\0\xc4\x0e\0\0", 8)));
    // 13 pixels pad to 16 bytes a row: 1078 + 16 × 7 = 1190 bytes.
    ASSERT_EQ(file.size(), 1078u + 16u * 7u);
    EXPECT_EQ(U32(file, 2), 1078u + 16u * 7u);
    EXPECT_EQ(U32(file, 10), 1078u);
    EXPECT_EQ(U32(file, 34), 91u);
    EXPECT_EQ(U32(file, 46), 256u);
    EXPECT_EQ(U16(file, 28), 8);
    // Bottom row first, padded with zeros.
    EXPECT_EQ(uint8_t(file[1078]), pattern(6, 0));
    // Bytes 13 to 15 of each stored row are zero padding; the last stored row, at 1078 + 16 × 6,
    // holds image row 0.
    EXPECT_EQ(file.substr(1078 + 13, 3), std::string(3, '\0'));
    EXPECT_EQ(uint8_t(file[1078 + 16 * 6 + 12]), pattern(0, 12));

    // The plane is zeroed first, so the read must restore every pixel.
    for (int r = 0; r < 7; ++r) std::memset(camera_rows[r], 0, 13);
    ASSERT_EQ(bmp->ReadBMPfile("plane.bmp", PLANE_RED), 1);
    EXPECT_EQ(CameraPlane(), Frame(13, 7, pattern));
    EXPECT_EQ(bmp->activeRows, camera_rows);
}

struct BadFile {
    const char *what;
    std::string bytes;
    // True for files the open plane refuses only because of their size; as a new image they are
    // accepted.
    bool fineForANewImage = false;
};

std::vector<BadFile> BadFiles() {
    const std::string good = MakeBmp(12, 6, 8, other_pattern);
    std::vector<BadFile> cases;
    cases.push_back({"wider than the plane", MakeBmp(14, 6, 8, other_pattern), true});
    cases.push_back({"taller than the plane", MakeBmp(12, 8, 8, other_pattern), true});
    // Larger than the camera frame allows, so also refused when building a new image.
    cases.push_back({"wider than a camera frame", MakeBmp(2049, 1, 8, other_pattern)});
    cases.push_back({"taller than a camera frame", MakeBmp(1, 1537, 8, other_pattern)});
    std::string negative = good;
    // A negative height stores rows top-down; this reader refuses it.
    PutU32(negative, 22, uint32_t(-6));
    cases.push_back({"top-down (negative height)", negative});
    std::string negativeWidth = good;
    PutU32(negativeWidth, 18, uint32_t(-12));
    cases.push_back({"negative width", negativeWidth});
    std::string huge = good;
    // Width and height of 0x7FFFFFFF, so width × height overflows 32 bits.
    PutU32(huge, 18, 0x7FFFFFFF);
    PutU32(huge, 22, 0x7FFFFFFF);
    cases.push_back({"huge", huge});
    cases.push_back({"truncated pixel data", good.substr(0, good.size() - 1)});
    // 600 bytes end inside the 1024-byte palette, and 40 bytes end inside the 54 header bytes.
    cases.push_back({"truncated palette", good.substr(0, 600)});
    cases.push_back({"truncated header", good.substr(0, 40)});
    std::string bits16 = good;
    PutU16(bits16, 28, 16);
    cases.push_back({"16 bits per pixel", bits16});
    std::string planes2 = good;
    PutU16(planes2, 26, 2);
    cases.push_back({"two planes", planes2});
    std::string info12 = good;
    PutU32(info12, 14, 12);
    cases.push_back({"12-byte info header", info12});
    std::string signature = good;
    signature[1] = 'X';
    cases.push_back({"not BM", signature});
    std::string offset = good;
    // Offset 20 points into the headers; 100000 points past the file's end.
    PutU32(offset, 10, 20);
    cases.push_back({"data inside the header", offset});
    std::string farOffset = good;
    PutU32(farOffset, 10, 100000);
    cases.push_back({"data beyond the end", farOffset});
    return cases;
}

TEST_F(BitmapfileTest, BadBmpFilesAreRefusedBeforeThePlaneChanges) {
    StartEngine(13, 7);
    HandOver(Frame(13, 7, pattern));
    const std::vector<uint8_t> before = CameraPlane();
    for (const BadFile &c : BadFiles()) {
        writeFile(dir.file("bad.bmp"), c.bytes);
        EXPECT_EQ(bmp->ReadBMPfile("bad.bmp", PLANE_RED), 0) << c.what;
        // Each refusal comes before the plane or its size changes: even the 14-wide file leaves
        // width 13.
        EXPECT_EQ(CameraPlane(), before) << c.what;
        EXPECT_EQ(bmp->getwidth(), 13) << c.what;
    }
    EXPECT_EQ(bmp->ReadBMPfile("missing.bmp", PLANE_RED), 0);
}

TEST_F(BitmapfileTest, BadBmpFilesGiveAFailedImageNotAnExit) {
    ASSERT_EQ(AllocMemoryBank(), 1);
    op_settings1 = BuiltInSettings();
    currentSystemSetup = &op_settings1;
    for (const BadFile &c : BadFiles()) {
        writeFile(dir.file("bad.bmp"), c.bytes);
        testing::internal::CaptureStderr();
        Bitmapfile fromFile("bad.bmp", PLANE_RED);
        const std::string err = testing::internal::GetCapturedStderr();
        // Files refused only for the open plane's size are accepted by a new image.
        if (c.fineForANewImage) {
            EXPECT_EQ(fromFile.GetStatus(), 1) << c.what;
            continue;
        }
        EXPECT_EQ(fromFile.GetStatus(), 0) << c.what;
        // Every other file fails with status 0 and a message on stderr.
        EXPECT_FALSE(err.empty()) << c.what;
    }
    testing::internal::CaptureStderr();
    Bitmapfile missing("missing.bmp", PLANE_RED);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Could not open file!\n");
    EXPECT_EQ(missing.GetStatus(), 0);
}

TEST_F(BitmapfileTest, SmallerAndTrueColourFiles) {
    StartEngine(13, 7);
    HandOver(Frame(13, 7, flat));
    writeFile(dir.file("small.bmp"), MakeBmp(5, 3, 8, pattern));
    ASSERT_EQ(bmp->ReadBMPfile("small.bmp", PLANE_RED), 1);
    EXPECT_EQ(bmp->getwidth(), 5);
    EXPECT_EQ(bmp->getheight(), 3);
    EXPECT_EQ(camera_rows[2][4], pattern(2, 4));
    // Reading a smaller file leaves the plane beyond it unchanged: row 3 keeps the flat value 77.
    EXPECT_EQ(camera_rows[3][4], 77);

    writeFile(dir.file("true.bmp"), MakeBmp(9, 4, 24, pattern));
    const struct {
        COLORPLANE plane;
        int add;
    } picks[] = {{PLANE_BLUE, 0}, {PLANE_GREEN, 1}, {PLANE_RED, 2}};
    for (auto pick : picks) {
        testing::internal::CaptureStdout();
        ASSERT_EQ(bmp->ReadBMPfile("true.bmp", pick.plane), 1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nBitmap is 24 bit (truecolor)");
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 9; ++c) ASSERT_EQ(camera_rows[r][c], uint8_t(pattern(r, c) + pick.add));
    }
    // No rows at all succeeds at once.
    writeFile(dir.file("empty.bmp"), MakeBmp(5, 0, 8, pattern));
    // A zero-height file has no pixels to read and succeeds.
    EXPECT_EQ(bmp->ReadBMPfile("empty.bmp", PLANE_RED), 1);
}

TEST_F(BitmapfileTest, ImageBuiltFromAFile) {
    ASSERT_EQ(AllocMemoryBank(), 1);
    op_settings1 = BuiltInSettings();
    currentSystemSetup = &op_settings1;
    writeFile(dir.file("in.bmp"), MakeBmp(11, 5, 8, pattern));
    Bitmapfile image("in.bmp", PLANE_RED);
    ASSERT_EQ(image.GetStatus(), 1);
    EXPECT_EQ(image.isFileImage, 1);
    EXPECT_EQ(image.getwidth(), 11);
    EXPECT_EQ(image.getheight(), 5);
    EXPECT_EQ(image.frameRows, camera_rows);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 11; ++c) ASSERT_EQ(image.frameRows[r][c], pattern(r, c));
    // Palette entries are 4 bytes, so entry 200 starts at byte 800 and holds grey 200.
    EXPECT_EQ(image.palette[4 * 200], 200);
}

TEST_F(BitmapfileTest, WriterPalettesAndFailures) {
    StartEngine(8, 4);
    HandOver(Frame(8, 4, pattern));
    ASSERT_EQ(SaveImage(), 1);
    ASSERT_EQ(SaveScreen(), 1);
    const std::string grey = readFile(dir.file("tmimage.bmp"));
    const std::string screen = readFile(dir.file("qmdisp.bmp"));
    // 8 one-byte pixels need no padding: 1078 + 8 × 4 = 1110 bytes.
    ASSERT_EQ(grey.size(), 1078u + 32u);
    ASSERT_EQ(screen.size(), 1078u + 32u);
    for (int k = 0; k < 256; ++k) {
        EXPECT_EQ(grey.substr(54 + 4 * k, 4), std::string({char(k), char(k), char(k), '\0'}));
        // The screen file's palette is all zero, unlike the grey palette of the image file.
        EXPECT_EQ(screen.substr(54 + 4 * k, 4), std::string(4, '\0'));
    }
    // The fourth stored row is image row 0, so byte 1078 + 24 + 1 is its column 1.
    EXPECT_EQ(uint8_t(grey[1078 + 8 * 3 + 1]), pattern(0, 1));

    testing::internal::CaptureStderr();
    EXPECT_EQ(bmp->WriteImage("no/such/folder/x.bmp", 1, camera_rows, 0), 0);
    // The engine file layer names the cause first; the writer's own line follows.
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("\"no/such/folder/x.bmp\" could not be opened"), std::string::npos) << err;
    // Exactly one line from the file layer precedes the writer's own line, which has no line end.
    EXPECT_EQ(err.substr(err.find('\n') + 1), "Could not open output file:no/such/folder/x.bmp!") << err;
}

std::vector<std::array<int, 3>> drawn;
// Stands in for the display hook and records each call's row, column and colour index.
void RecordPixel(int row, int column, int index) { drawn.push_back({row, column, index}); }

TEST_F(BitmapfileTest, OverlayColoursGoThroughTheDisplayHook) {
    StartEngine(20, 10);
    drawn.clear();
    pixelOnScreen = RecordPixel;
    // Each code is paired with the index the hook must receive; several codes share an index (15
    // and 254 give 255, 3 and 100 give 256).
    const std::pair<int, int> codes[] = {{0, 0}, {1, 9}, {2, 3}, {3, 256}, {4, 5}, {5, 11},
                                         {9, 13}, {14, 7}, {15, 255}, {254, 255}, {100, 256}};
    for (auto [code, index] : codes) bmp->Color_point(2, 3, static_cast<MYCOLOR>(code));
    ASSERT_EQ(drawn.size(), std::size(codes));
    for (size_t k = 0; k < drawn.size(); ++k) {
        EXPECT_EQ(drawn[k][0], 2);
        EXPECT_EQ(drawn[k][1], 3);
        EXPECT_EQ(drawn[k][2], codes[k].second) << codes[k].first;
    }
    drawn.clear();
    // Points outside the 10-row, 20-column frame, and any point in calibrate mode, never reach the
    // hook.
    bmp->Color_point(10, 3, COLOR_RED);
    bmp->Color_point(2, 20, COLOR_RED);
    bmp->Color_point(-1, 3, COLOR_RED);
    in_calibrate_mode = 1;
    bmp->Color_point(2, 3, COLOR_RED);
    in_calibrate_mode = 0;
    EXPECT_TRUE(drawn.empty());
    // Restores the engine's hook so later tests draw normally.
    pixelOnScreen = FncPixelOnScreen;
}

TEST_F(BitmapfileTest, PlaneHelpers) {
    StartEngine(12, 6);
    op_settings1.SetDoBlur(1);
    // With blur on and scans not shown, the scratch buffer is black_image_rows; showing scans
    // switches it to the blurred plane.
    set_buffer();
    EXPECT_EQ(tmp_buf, black_image_rows);
    op_settings1.SetShowScans(1);
    set_buffer();
    EXPECT_EQ(tmp_buf, bmp->blurredRows);
    op_settings1.SetDotPeen(1);
    // set_blur_image picks black_image_rows under dot-peen and the blurred plane otherwise.
    set_blur_image();
    EXPECT_EQ(tmp_buf, black_image_rows);
    op_settings1.SetDotPeen(0);
    set_blur_image();
    EXPECT_EQ(tmp_buf, bmp->blurredRows);

    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 12; ++c) bmp->blurredRows[r][c] = static_cast<unsigned char>(r * 12 + c);
    // UnblurImage clears the lowest bit of each blurred pixel: row 1, column 1 holds 13 and
    // becomes 12.
    bmp->UnblurImage();
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 12; ++c) ASSERT_EQ(bmp->blurredRows[r][c], (r * 12 + c) & 0xFE);

    MyFloatPoint **points = AllocFloatPoints(9, 33);
    ASSERT_NE(points, nullptr);
    for (unsigned i = 0; i < 9; ++i)
        for (unsigned j = 0; j < 33; ++j) points[i][j] = MyFloatPoint{float(i), float(j)};
    // Reads the last point of the 9 by 33 block, so every row must hold 33 points.
    EXPECT_EQ(points[8][32].y, 32.0f);
    // Zero rows gives no block.
    EXPECT_EQ(AllocFloatPoints(0, 5), nullptr);
}

}  // namespace
