// Postal symbols through qmverify as a user runs it: PostNet, Intelligent
// Mail and KIX drawn at nominal postal sizes as camera frames print the data
// zint encoded with code 24 and an acceptance word with its value; frames
// without a postal symbol give no postal decode.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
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
// server, larger ones to the program itself. The reports land in the
// folder's "work".
Line verify(const qmtest::Frame &frame, double mils, const std::string &extra, const qmtest::TempDir &dir)
{
    qmtest::writePgm(frame, dir.file("frame.pgm"));
    const std::string arguments = "--set PnEnabled=1 --set MilFactor=" + std::to_string(int(520 * mils + 0.5)) +
                                  " " + extra + " " + dir.file("frame.pgm") + " " + dir.file("work");
    const qmtest::ToolRun run =
        frame.width == 1280 ? qmtest::run_verifier(arguments, dir) : qmtest::run_tool(arguments, dir);
    EXPECT_LE(run.status, 1) << run.err;
    qmtest::expect_one_line(run.out);
    return qmtest::parse(run.out);
}

Line verify(const qmtest::Frame &frame, double mils, const std::string &extra = "")
{
    qmtest::TempDir dir;
    return verify(frame, mils, extra, dir);
}

// The overall acceptance prints as its word with the acceptance's number.
void expect_acceptance_word(const Line &line, const std::string &where)
{
    const std::pair<const char *, double> words[] = {{"PASS", 4.0}, {"GOOD", 3.0}, {"WARN", 2.0}, {"FAIL", 0.0}};
    for (const auto &w : words)
        if (line.gradeWord == w.first) {
            EXPECT_EQ(line.value, w.second) << where;
            return;
        }
    ADD_FAILURE() << where << ": grade " << line.gradeWord;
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
                expect_acceptance_word(line, where);
            }
}

// A KIX at 3 mils a pixel crossed by dashed dark rows, one pixel high every
// four rows in dashes of two pixels: the search follows 131 candidate bars
// before one of the code's own reads, and the code reads.
TEST(QmverifyPostal, AKixCrossedByDashedRowsReads)
{
    qmtest::Frame frame = draw({"-b", "90", "-d", "2500GG30", "--quiet", "--postal", "3", "--blur", "1", "--noise", "2"});
    for (int y = 0; y < frame.height; y += 4)
        for (int x = 0; x + 1 < frame.width; x += 4) {
            const std::size_t at = static_cast<std::size_t>(y) * frame.width + x;
            frame.pixels[at] = frame.pixels[at + 1] = 0;
        }
    const Line line = verify(frame, 3, "--set ImageAperture=2108");
    EXPECT_EQ(line.decoded, 1);
    EXPECT_EQ(line.code, kPostalCode);
    EXPECT_EQ(line.data, "2500GG30");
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
        // Three long bars in five: Planet digits, no PostNet ones; the
        // 12-digit Planet has an 11-digit PostNet's 62 bars.
        {"Planet 12", draw({"-b", "82", "-d", "12345678901", "--postal", "4"})},
        {"Planet 14", draw({"-b", "82", "-d", "1234567890123", "--postal", "4", "--angle", "180"})},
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

// The number of times the text holds the piece.
int count(const std::string &text, const std::string &piece)
{
    int n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size()))
        ++n;
    return n;
}

// The text between the first start and the end after it.
std::string between(const std::string &text, const std::string &start, const std::string &end)
{
    const size_t from = text.find(start);
    if (from == std::string::npos)
        return "";
    const size_t to = text.find(end, from);
    return text.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

TEST(QmverifyPostal, ReportXmlCarriesTheGradeTheQualityRowsAndEveryBar)
{
    struct Case {
        const char *symbology, *data, *angle;
        int rows, bars;
        bool metric;
    };
    // Intelligent Mail has 65 bars and two length rows more than PostNet
    // ("12345" and its check digit: 6 x 5 + 2 frame bars) and KIX (8 x 4).
    const Case cases[] = {
        {"85", "01234567094987654321-01234567891", "0", 13, 65, false},
        {"40", "12345", "0", 11, 32, false},
        {"90", "2500GG30", "0", 11, 32, false},
        {"85", "01234567094987654321-01234567891", "180", 13, 65, false},
        {"85", "01234567094987654321-01234567891", "0", 13, 65, true},
    };
    for (const Case &c : cases) {
        const std::string what = std::string(c.data) + " at " + c.angle + (c.metric ? " metric" : "");
        qmtest::TempDir dir;
        qmtest::writePgm(draw({"-b", c.symbology, "-d", c.data, "--postal", "2", "--angle", c.angle, "--size",
                               "2048x1536"}),
                         dir.file("frame.pgm"));
        const std::string work = dir.file("work");
        const qmtest::ToolRun run = qmtest::run_tool(std::string("--set PnEnabled=1 --set MilFactor=1040 ") +
                                                         (c.metric ? "--set MetricSystem=1 " : "") +
                                                         dir.file("frame.pgm") + " " + work,
                                                     dir);
        ASSERT_EQ(run.status, 0) << what << run.err;
        const Line line = qmtest::parse(run.out);
        const std::string xml = qmtest::readFile(work + "/report.xml");
        EXPECT_EQ(std::system(("xmllint --noout " + work + "/report.xml").c_str()), 0) << what;
        EXPECT_NE(xml.find("<Standard>USPS-B-3200</Standard>\n                <Grade>" + line.gradeWord + "</Grade>"),
                  std::string::npos)
            << what << xml;
        // The printed report gives the same acceptance and quality rows.
        const std::string print = qmtest::readFile(work + "/print.txt");
        EXPECT_EQ(count(print, "USPS-B-3200 Acceptance: " + line.gradeWord + "\r\n"), 1) << what << print;
        EXPECT_EQ(count(between(print, "USPS-B-3200 Quality Parameters:", "\r\n \r\n"), "\r\n"), c.rows)
            << what << print;
        const std::string quality = between(xml, "USPS-B-3200 Quality Parameters", "</ReportSection>");
        EXPECT_EQ(count(quality, "<Number>"), c.rows) << what;
        EXPECT_EQ(count(xml, "<Group name=\"Bar "), c.bars) << what;
        EXPECT_EQ(count(xml, "<Group name=\"Space "), c.bars - 1) << what;
        EXPECT_NE(xml.find("<Group name=\"Bar    1\">"), std::string::npos) << what;
        EXPECT_NE(xml.find("<Group name=\"Bar   10\">"), std::string::npos) << what;
        const bool turned = std::string(c.angle) == "180";
        EXPECT_EQ(count(xml, "Upside Down"), turned ? 2 : 0) << what;
        EXPECT_EQ(count(xml, "<Data>Normal</Data>"), turned ? 0 : 1) << what;
        // Lengths: micrometres and millimetres with the metric setting, mils without.
        EXPECT_EQ(count(quality, " um</Value>"), c.metric ? 5 : 0) << what;
        EXPECT_EQ(count(quality, " mm</Value>"), c.metric ? 2 : 0) << what;
        EXPECT_EQ(count(quality, " Mils</Value>"), c.metric ? 0 : c.rows - 6) << what;
    }
}

TEST(QmverifyPostal, OverallAcceptanceWordFollowsTheDrawnDefect)
{
    struct Case {
        std::vector<std::string> options;
        const char *symbology, *word;
        double value;
    };
    const char *mail = "01234567094987654321-01234567891";
    // Worked from the USPS-B-3200 bands: nominal passes; bars 29 mils wide
    // are good; a pitch of 39 is good, but 64 of them, 2496 mils, fail
    // Intelligent Mail's inside length; light 200 on bars 160 is a 20 %
    // difference, below 30 %.
    const Case cases[] = {
        {{}, "85", "PASS", 4.0},
        {{"--postal-bar", "29,45.8"}, "85", "GOOD", 3.0},
        {{"--postal-bar", "20,39"}, "85", "FAIL", 0.0},
        {{"--postal-bar", "20,39"}, "40", "GOOD", 3.0},
        {{"--light", "200", "--dark", "160"}, "85", "FAIL", 0.0},
    };
    for (const Case &c : cases) {
        std::vector<std::string> command{"-b", c.symbology, "-d", std::string(c.symbology) == "40" ? "12345" : mail,
                                         "--postal", "2", "--size", "2048x1536"};
        command.insert(command.end(), c.options.begin(), c.options.end());
        const Line line = verify(draw(command), 2);
        const std::string what = c.symbology + (c.options.empty() ? std::string() : " " + c.options[0]);
        EXPECT_EQ(line.decoded, 1) << what;
        EXPECT_EQ(line.gradeWord, c.word) << what;
        EXPECT_EQ(line.value, c.value) << what;
    }
    // The black level at the frame's light level 220: the clear zone has no
    // reflectance to measure and fails, without a division by zero.
    const Line level = verify(draw({"-b", "85", "-d", mail, "--postal", "2", "--size", "2048x1536"}), 2,
                              "--set V0=220");
    EXPECT_EQ(level.decoded, 1);
    EXPECT_EQ(level.gradeWord, "FAIL");
}

TEST(QmverifyPostal, KixAtItsOwnHeightsReadsAndGradesItsHeights)
{
    // KIX bar heights in KIX's own bands (full bar 166 to 250 mils, tracker
    // 40 to 60, ascender (full + tracker) / 2, 103 to 155) at a pitch of 1/22
    // inch: full bars of 0.17, 0.2 and 0.248 inch over 45-, 55- and 45-mil
    // trackers pass; Intelligent Mail's nominal heights, a full bar of 145
    // mils below 0.9 x 166 = 149.4, warn. The printed report and the XML
    // give the word qmverify prints, overall and for the bar height.
    struct Case {
        const char *heights, *mils, *word;
    };
    const Case cases[] = {
        {"170,45", "3", "PASS"}, {"200,55", "4", "PASS"}, {"248,45", "6", "PASS"}, {"145,48", "5", "WARN"}};
    for (const Case &c : cases) {
        qmtest::TempDir dir;
        const Line line = verify(draw({"-b", "90", "-d", "3500AB12", "--postal", c.mils, "--postal-bar",
                                       "20,45.4545", "--postal-heights", c.heights}),
                                 std::stod(c.mils), "", dir);
        EXPECT_EQ(line.code, kPostalCode) << c.heights;
        EXPECT_EQ(line.data, "3500AB12") << c.heights;
        EXPECT_EQ(line.gradeWord, c.word) << c.heights;
        const std::string print = qmtest::readFile(dir.file("work/print.txt"));
        EXPECT_NE(print.find(std::string("USPS-B-3200 Acceptance: ") + c.word), std::string::npos) << c.heights;
        const size_t height = print.find("4.Bar Height");
        ASSERT_NE(height, std::string::npos) << c.heights;
        const std::string row = print.substr(height, print.find('\n', height) - height);
        EXPECT_NE(row.find(c.word), std::string::npos) << row;
        const std::string xml = qmtest::readFile(dir.file("work/report.xml"));
        EXPECT_NE(xml.find(std::string("<Standard>USPS-B-3200</Standard>\n                <Grade>") + c.word),
                  std::string::npos)
            << c.heights;
        EXPECT_NE(xml.find(std::string("<Name>Bar Height</Name>\n                    <Grade>") + c.word),
                  std::string::npos)
            << c.heights;
    }
}

TEST(QmverifyPostal, ClearZoneSpotsAndADotBesideTheCodeAsTheGradingSeesThem)
{
    // As in the grading's own frames: a spot warns when seen through the
    // 8-mil aperture it lies more than 15 % below the light level (a 2-mil
    // spot does not, a 5-mil spot and a solid 20-mil one do); a disc of 45
    // mils beside the code is read past and warns.
    struct Case {
        std::vector<std::string> command;
        double mils;
        const char *printed, *word;
    };
    const char *mail = "01234567094987654321-01234567891";
    const char *mailPrinted = "01:234:567094:987654321:01234567891";
    const Case cases[] = {
        {{"-b", "40", "-d", "12345", "--postal", "2", "--postal-spot", "2"}, 2, "12345", "PASS"},
        {{"-b", "40", "-d", "12345", "--postal", "2", "--postal-spot", "5"}, 2, "12345", "WARN"},
        {{"-b", "85", "-d", mail, "--postal", "2", "--size", "2048x1536", "--postal-spot", "20"}, 2, mailPrinted,
         "WARN"},
        {{"-b", "85", "-d", mail, "--postal", "2", "--size", "2048x1536", "--postal-spot", "5", "--blur", "1"}, 2,
         mailPrinted, "WARN"},
        {{"-b", "85", "-d", mail, "--postal", "3", "--postal-spot", "45"}, 3, mailPrinted, "WARN"},
        {{"-b", "40", "-d", "12345678901", "--postal", "4", "--postal-spot", "45"}, 4, "12345678901", "WARN"},
    };
    for (const Case &c : cases) {
        const std::string what = c.command[1] + " with a spot of " + c.command.back();
        qmtest::TempDir dir;
        qmtest::writePgm(draw(c.command), dir.file("frame.pgm"));
        const std::string work = dir.file("work");
        const qmtest::ToolRun run = qmtest::run_tool("--set PnEnabled=1 --set MilFactor=" +
                                                         std::to_string(int(520 * c.mils + 0.5)) + " " +
                                                         dir.file("frame.pgm") + " " + work,
                                                     dir);
        const Line line = qmtest::parse(run.out);
        EXPECT_EQ(line.data, c.printed) << what;
        EXPECT_EQ(line.gradeWord, c.word) << what;
        const std::string xml = qmtest::readFile(work + "/report.xml");
        EXPECT_NE(xml.find(std::string("<Name>Clear Zone Reflectance</Name>\n                    <Grade>") + c.word),
                  std::string::npos)
            << what;
    }
}

}  // namespace
