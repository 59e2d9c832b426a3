/*
 * Checks the PGM writer and reader together. A rendered frame written as binary P5 reads back with
 * the same size and pixels, and header comments and mixed whitespace are accepted. ASCII, 16-bit,
 * truncated, sizeless, zero-sized, oversized, empty or missing files throw std::runtime_error, as
 * do writes to an absent folder or of too few pixels.
 */
#include "tests/support/Pgm.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace qmtest {
namespace {

TEST(Pgm, RenderedFrameRoundTrips)
{
    TempDir dir;
    SymbolSpec spec;
    spec.symbology = BARCODE_DATAMATRIX;
    spec.data = "PGM";
    FrameSpec fs;
    fs.width = 97;  // odd sizes catch row-stride slips
    fs.height = 61;
    fs.pixelsPerModule = 3.3;
    fs.angleDeg = 12;
    fs.noiseSigma = 3;
    const Frame frame = renderFrame(encodeSymbol(spec), fs);
    writePgm(frame, "frame.pgm");
    const std::string bytes = readFile("frame.pgm");
    // The header "P5\n" + "97 61\n" + "255\n" is 3 + 6 + 4 = 13 bytes.
    EXPECT_EQ(bytes.substr(0, 13), "P5\n97 61\n255\n");
    // One byte per pixel and no row padding: 13 + 97 × 61 = 5930 bytes.
    EXPECT_EQ(bytes.size(), 13u + 97 * 61);
    const Frame back = readPgm("frame.pgm");
    EXPECT_EQ(back.width, 97);
    EXPECT_EQ(back.height, 61);
    EXPECT_EQ(back.pixels, frame.pixels);
}

TEST(Pgm, ReadsHeaderCommentsAndWhitespace)
{
    TempDir dir;
    writeFile("c.pgm", std::string("P5 # made by hand\n# another\n3\t2\r\n255\n") + "\x01\x02\x03\xfd\xfe\xff");
    const Frame f = readPgm("c.pgm");
    ASSERT_EQ(f.width, 3);
    ASSERT_EQ(f.height, 2);
    EXPECT_EQ(f.at(0, 0), 1);
    // at(x, y) is row-major, so (2, 1) is the sixth and last byte, 0xff.
    EXPECT_EQ(f.at(2, 1), 255);
}

TEST(Pgm, RefusesWhatItCannotRead)
{
    TempDir dir;
    const struct {
        const char *name;
        std::string bytes;
    } bad[] = {
        {"ascii", "P2\n2 1\n255\n0 0\n"},
        {"wide", std::string("P5\n1 1\n65535\n") + std::string(2, '\0')},
        {"truncated", "P5\n4 4\n255\n\x01\x02"},
        {"no size", "P5\n\n"},
        {"zero", "P5\n0 5\n255\n"},
        {"huge", "P5\n99999999999 1\n255\n"},
        {"empty", ""},
    };
    for (const auto &b : bad) {
        writeFile("bad.pgm", b.bytes);
        EXPECT_THROW(readPgm("bad.pgm"), std::runtime_error) << b.name;
    }
    EXPECT_THROW(readPgm("missing.pgm"), std::runtime_error);
    Frame f;
    f.width = 2;
    f.height = 2;
    f.pixels.assign(4, 0);
    EXPECT_THROW(writePgm(f, dir.file("no/such/folder/x.pgm")), std::runtime_error);
    // A 2 × 2 frame needs four pixels, so three must be refused.
    f.pixels.resize(3);
    EXPECT_THROW(writePgm(f, "short.pgm"), std::runtime_error);
}

}  // namespace
}  // namespace qmtest
