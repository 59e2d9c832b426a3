// Postal symbols through qmverify as a user runs it: PostNet, Intelligent
// Mail and KIX drawn at nominal postal sizes as camera frames print the data
// zint encoded with code 24 (not graded yet: grade F, value 0.0); frames
// without a postal symbol give no postal decode.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/Pgm.h"
#include "tests/support/RenderCommand.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"
#include "tests/support/TempDir.h"
#include "tests/tools/ToolRun.h"

namespace {

using qmtest::Line;

constexpr int kPostalCode = 24;

// The one line of qmverify on the frame with postal reading on at S mils a
// pixel (MilFactor 520 x S); 1280 x 960 frames go to the verification
// server, larger ones to the program itself.
Line verify(const qmtest::Frame &frame, double mils, const std::string &extra = "")
{
    qmtest::TempDir dir;
    qmtest::writePgm(frame, dir.file("frame.pgm"));
    const std::string arguments = "--set PnEnabled=1 --set MilFactor=" + std::to_string(int(520 * mils + 0.5)) +
                                  " " + extra + " " + dir.file("frame.pgm") + " " + dir.file("work");
    const qmtest::ToolRun run =
        frame.width == 1280 ? qmtest::run_verifier(arguments, dir) : qmtest::run_tool(arguments, dir);
    EXPECT_LE(run.status, 1) << run.err;
    qmtest::expect_one_line(run.out);
    return qmtest::parse(run.out);
}

qmtest::Frame draw(const std::vector<std::string> &command)
{
    return qmtest::renderCommand(qmtest::parseRenderCommand(command));
}

struct Symbol {
    const char *symbology;
    const char *data;
    const char *printed;
};

const Symbol kSymbols[] = {
    {"40", "12345", "12345"},
    {"40", "123456789", "123456789"},
    {"40", "12345678901", "12345678901"},
    {"85", "01234567094987654321-01234567891", "01:234:567094:987654321:01234567891"},
    {"85", "01234987654321012345", "01:234:987654321:012345:"},
    {"85", "01234567094987654321-01234", "01:234:567094:987654321:01234"},
    {"85", "01234567094987654321-012345678", "01:234:567094:987654321:012345678"},
    {"90", "2500GG30", "2500GG30"},
    {"90", "1234567", "1234567"},
    {"90", "ABCDEFGHIJ", "ABCDEFGHIJ"},
};

TEST(QmverifyPostal, EveryKindDecodesAcrossScalesTurnsAndCameraLooks)
{
    // Each symbol at 3, 4 and 6 mils a pixel, level and turned 5 degrees
    // either way; the looks take turns: centred, off-centre, blurred and noisy.
    const char *const looks[][4] = {
        {"--centre", "640,480", "--noise", "0"},
        {"--centre", "560,420", "--noise", "0"},
        {"--blur", "1", "--noise", "3"},
    };
    int look = 0;
    for (const Symbol &s : kSymbols)
        for (const char *mils : {"3", "4", "6"})
            for (const char *angle : {"0", "5", "-5"}) {
                const char *const *l = looks[look++ % 3];
                const Line line = verify(
                    draw({"-b", s.symbology, "-d", s.data, "--postal", mils, "--angle", angle, l[0], l[1], l[2], l[3]}),
                    std::stod(mils));
                const std::string where = std::string(s.data) + " at " + mils + " mils, " + angle + " degrees, " + l[0];
                EXPECT_EQ(line.decoded, 1) << where;
                EXPECT_EQ(line.code, kPostalCode) << where;
                EXPECT_EQ(line.data, s.printed) << where;
                EXPECT_EQ(line.grade, 'F') << where;
                EXPECT_EQ(line.value, 0.0) << where;
            }
}

TEST(QmverifyPostal, LargeFramesAtTwoMilsAPixel)
{
    const Symbol cases[] = {kSymbols[2], kSymbols[3], kSymbols[9]};
    const char *const angles[] = {"0", "5", "-5"};
    for (int k = 0; k < 3; ++k) {
        const Symbol &s = cases[k];
        const Line line = verify(
            draw({"-b", s.symbology, "-d", s.data, "--postal", "2", "--angle", angles[k], "--size", "2048x1536"}), 2);
        EXPECT_EQ(line.code, kPostalCode) << s.data;
        EXPECT_EQ(line.data, s.printed) << s.data;
    }
}

TEST(QmverifyPostal, TurnedAndMirroredSymbolsKeepTheirData)
{
    const Symbol &postnet = kSymbols[0], &mail = kSymbols[3];
    struct Case {
        std::vector<std::string> command;
        const char *printed;
    };
    // "00047" with check digit 9, turned, reads "27811" when taken in the
    // plain order; it must read as drawn.
    const Case cases[] = {
        {{"-b", "40", "-d", "00047", "--postal", "4", "--angle", "180"}, "00047"},
        {{"-b", postnet.symbology, "-d", postnet.data, "--postal", "3", "--angle", "180"}, postnet.printed},
        {{"-b", mail.symbology, "-d", mail.data, "--postal", "4", "--angle", "180"}, mail.printed},
        {{"-b", mail.symbology, "-d", mail.data, "--postal", "4", "--mirror"}, mail.printed},
    };
    for (const Case &c : cases) {
        const Line line = verify(draw(c.command), std::stod(c.command[5]));
        EXPECT_EQ(line.code, kPostalCode) << c.printed;
        EXPECT_EQ(line.data, c.printed);
    }
}

int stripes(int, int col)
{
    return (col / 10) % 2 == 0 ? 40 : 220;
}

int noise(int row, int col)
{
    uint32_t h = uint32_t(row) * 2654435761u ^ uint32_t(col) * 40503u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return int((h >> 15) & 0xFF);
}

int blank(int, int)
{
    return 200;
}

TEST(QmverifyPostal, FramesWithoutAPostalSymbolGiveNoPostalDecode)
{
    std::vector<std::pair<std::string, qmtest::Frame>> frames = {
        {"blank", qmtest::frame_of(blank)},
        {"noise", qmtest::frame_of(noise)},
        {"stripes", qmtest::frame_of(stripes)},
        {"Code 39", qmtest::symbol_frame(BARCODE_CODE39, "POSTAL")},
        {"Code 128", qmtest::symbol_frame(BARCODE_CODE128, "Postal 128")},
        {"DataBar", qmtest::symbol_frame(BARCODE_DBAR_OMN, "0950110153000")},
        {"QR Code", qmtest::symbol_frame(BARCODE_QRCODE, "POSTAL")},
        // 44 bars: no KIX length.
        {"KIX of 11", draw({"-b", "90", "-d", "2500GG30ABC", "--postal", "4"})},
    };
    for (const auto &[name, frame] : frames) {
        const Line line = verify(frame, 4, "--mask 2");
        EXPECT_NE(line.code, kPostalCode) << name << ": " << line.data;
    }
    // With the default mask the Code 39 is read as Code 39.
    const Line code39 = verify(qmtest::symbol_frame(BARCODE_CODE39, "POSTAL"), 4);
    EXPECT_EQ(code39.decoded, 1);
    EXPECT_EQ(code39.code, 5);
    EXPECT_EQ(code39.data, "*POSTAL*");
}

}  // namespace
