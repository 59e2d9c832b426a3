// qmverify on what a linear decode needs besides its element widths: bars
// that the search lines read over a band of height. A row of a QR Code or
// Data Matrix symbol can hold a valid-looking Interleaved 2 of 5 between two
// wide light runs, one module high; such frames give no linear decode, and
// with the matrix decoder on they read as the matrix symbol. Interleaved 2
// of 5 symbols of 2 to 14 digits as zint draws them still read, as do strips
// of bars two modules tall and more, down to 5 pixels; a strip one module
// tall is no bar code.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/Pgm.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"
#include "tests/support/TempDir.h"
#include "tests/tools/ToolRun.h"

namespace {

using qmtest::Line;

constexpr int kItf = 7;
constexpr int kDataMatrix = 20;
constexpr int kQr = 22;

// qmverify's line with the built-in fixed image aperture.
Line verify_fixed_aperture(const qmtest::Frame &frame,
                           const std::string &options) {
  qmtest::TempDir dir;
  qmtest::writePgm(frame, dir.file("frame.pgm"));
  const qmtest::ToolRun r = qmtest::run_tool(
      options + " " + dir.file("frame.pgm") + " " + dir.file("work"), dir);
  EXPECT_LE(r.status, 1) << r.err;
  qmtest::expect_one_line(r.out);
  return qmtest::parse(r.out);
}

// qmverify's line with the automatic image aperture.
Line verify_automatic_aperture(const qmtest::Frame &frame,
                               const std::string &options) {
  qmtest::TempDir dir;
  return qmtest::verify_frame(frame, options, dir);
}

struct MatrixCase {
  const char *name;
  int symbology;
  int option1;
  int option2;
  const char *data;
  double pixels;
};

qmtest::Frame draw(const MatrixCase &c) {
  qmtest::SymbolSpec s;
  s.symbology = c.symbology;
  s.option1 = c.option1;
  s.option2 = c.option2;
  s.data = c.data;
  s.quietZones = true;
  qmtest::FrameSpec f;
  f.pixelsPerModule = c.pixels;
  return qmtest::renderFrame(qmtest::encodeSymbol(s), f);
}

class MatrixRows : public ::testing::TestWithParam<MatrixCase> {};

TEST_P(MatrixRows, GiveNoLinearDecode) {
  const qmtest::Frame frame = draw(GetParam());
  for (const Line &l : {verify_fixed_aperture(frame, ""),
                        verify_automatic_aperture(frame, "")}) {
    EXPECT_EQ(l.decoded, 0) << l.code << " " << l.data;
    EXPECT_EQ(l.code, 0);
  }
}

TEST_P(MatrixRows, ReadAsTheMatrixSymbolWithItsDecoderOn) {
  const MatrixCase &c = GetParam();
  const bool qr = c.symbology == BARCODE_QRCODE;
  const std::string on = qr ? "--set QrEnabled=1" : "--set DmxEnabled=1";
  const qmtest::Frame frame = draw(c);
  for (const Line &l : {verify_fixed_aperture(frame, on),
                        verify_automatic_aperture(frame, on)}) {
    EXPECT_EQ(l.decoded, 1);
    EXPECT_EQ(l.code, qr ? kQr : kDataMatrix);
    EXPECT_EQ(l.data, qmtest::printed(c.data));
  }
}

// The QR Code frames held a two-digit Interleaved 2 of 5 in one module row:
// version 5-M "88" in the row through the centre of the lower finder, 2-M
// "32" and 4-M "31" in data rows, 10-M "92".
INSTANTIATE_TEST_SUITE_P(
    Frames, MatrixRows,
    ::testing::Values(
        MatrixCase{"QrV5At10", BARCODE_QRCODE, 2, 5, "QUILMARK-QR-5-M-10PX",
                   10},
        MatrixCase{"QrV5At6", BARCODE_QRCODE, 2, 5, "QUILMARK-QR-5-M-10PX", 6},
        MatrixCase{"QrV5At12", BARCODE_QRCODE, 2, 5, "QUILMARK-QR-5-M-10PX",
                   12},
        MatrixCase{"QrV2At9", BARCODE_QRCODE, 2, 2, "HELLO-WORLD", 9},
        MatrixCase{"QrV4At8", BARCODE_QRCODE, 2, 4, "HELLO-WORLD", 8},
        MatrixCase{"QrV10At8", BARCODE_QRCODE, -1, 10, "ANOTHER QR 10", 8},
        MatrixCase{"DataMatrixAt6", BARCODE_DATAMATRIX, -1, 5,
                   "QUILMARK-DM-TEST", 6},
        MatrixCase{"DataMatrixAt11", BARCODE_DATAMATRIX, -1, 0, "HELLO-WORLD",
                   11}),
    [](const ::testing::TestParamInfo<MatrixCase> &info) {
      return std::string(info.param.name);
    });

struct ItfCase {
  const char *name;
  const char *data;
  double height; // bar height in modules, 0 for zint's own
  double pixels;
  double angle;
};

qmtest::Frame draw(const ItfCase &c) {
  qmtest::SymbolSpec s;
  s.symbology = BARCODE_C25INTER;
  s.data = c.data;
  s.height = c.height;
  s.quietZones = true;
  qmtest::FrameSpec f;
  f.pixelsPerModule = c.pixels;
  f.angleDeg = c.angle;
  return qmtest::renderFrame(qmtest::encodeSymbol(s), f);
}

class ItfSymbols : public ::testing::TestWithParam<ItfCase> {};

TEST_P(ItfSymbols, ReadToWhatZintEncoded) {
  const ItfCase &c = GetParam();
  const Line l = verify_automatic_aperture(draw(c), "");
  EXPECT_EQ(l.decoded, 1);
  EXPECT_EQ(l.code, kItf);
  EXPECT_EQ(l.data, c.data);
}

INSTANTIATE_TEST_SUITE_P(
    Symbols, ItfSymbols,
    ::testing::Values(ItfCase{"TwoDigits", "88", 0, 10, 0},
                      ItfCase{"TwoDigitsSmall", "12", 0, 3, 0},
                      ItfCase{"TwoDigitsTurned", "92", 0, 6, 180},
                      ItfCase{"FourDigits", "1234", 0, 8, 0},
                      ItfCase{"FourDigitsTilted", "3131", 0, 6, 5},
                      ItfCase{"SixDigits", "123456", 0, 4, 0},
                      ItfCase{"FourteenDigits", "15400141288763", 0, 6, 0},
                      ItfCase{"FourteenDigitsTurned", "10614141000415", 0, 3,
                              180},
                      ItfCase{"EightModulesTall", "88", 8, 10, 0},
                      ItfCase{"EightModulesTallSmall", "1234", 8, 4, 0},
                      ItfCase{"TwelveModulesTall", "123456", 12, 6, 0},
                      ItfCase{"FourModulesTall", "12", 4, 10, 0},
                      ItfCase{"ThreeModulesTall", "123456", 3, 4, 0},
                      // Strips of 7 and 5 pixels.
                      ItfCase{"StripOfSevenPixels", "1234", 3.5, 2, 0},
                      ItfCase{"StripOfFivePixels", "1234", 2, 2.5, 0}),
    [](const ::testing::TestParamInfo<ItfCase> &info) {
      return std::string(info.param.name);
    });

class OneModuleRows : public ::testing::TestWithParam<ItfCase> {};

TEST_P(OneModuleRows, AreNoBarCode) {
  const Line l = verify_automatic_aperture(draw(GetParam()), "");
  EXPECT_EQ(l.decoded, 0) << l.code << " " << l.data;
}

INSTANTIATE_TEST_SUITE_P(
    Symbols, OneModuleRows,
    ::testing::Values(ItfCase{"TenPixels", "88", 1, 10, 0},
                      ItfCase{"SixPixels", "1234", 1, 6, 0},
                      ItfCase{"FourPixels", "123456", 1, 4, 0}),
    [](const ::testing::TestParamInfo<ItfCase> &info) {
      return std::string(info.param.name);
    });

} // namespace
