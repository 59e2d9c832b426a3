// The reports of PDF417 symbols verified from camera frames by qmverify: the
// error-correction figures and the codeword marks of a symbol drawn with a
// wrong and two erased codewords, in the printed report and the serial
// record.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/RenderCodewords.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"
#include "tests/engine/xmlreport/XmlText.h"
#include "tests/support/TempDir.h"
#include "tests/tools/Pdf417Columns.h"
#include "tests/tools/ToolRun.h"

namespace {

using qmtest::Line;

const char kReportOptions[] = "--set PdfEnter=1 --set PrintSecurity=1 --set PrintCodewords=1 --set GradeInMatrix=1 "
                              "--set PrintAve=1 --set AutoSend=1";

std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        out.push_back(line);
    }
    return out;
}

// Level 2 (8 check codewords, budget 6): one codeword redrawn as another of
// its row (an error) and two as patterns of no cluster (erasures) use 2 x 1
// + 2 = 4 and leave 2. In the dump, "%2d." and then " %c%03d" per codeword
// with the row indicators first and last: data column d of a row has its
// mark at 9 + 5 d.
TEST(QmverifyPdf417Report, WrongAndErasedCodewordsInTheSecurityLinesAndTheDump)
{
    qmtest::SymbolSpec spec;
    spec.symbology = 55;
    spec.data = "Wrong and erased codewords";
    spec.option1 = 2;
    spec.option2 = 3;
    spec.quietZones = true;
    qmtest::Symbol symbol = qmtest::encodeSymbol(spec);
    ASSERT_GE(symbol.pieces.at(0).rows, 4);
    // The wrong codeword comes after the erased ones in the codeword stream.
    const int wrongSource = qmtest::differentPdf417Column(symbol, 3, 2);
    ASSERT_GE(wrongSource, 0);
    qmtest::overwritePdf417Codeword(symbol, 1, 0, -1);
    qmtest::overwritePdf417Codeword(symbol, 2, 1, -1);
    qmtest::overwritePdf417Codeword(symbol, 3, 2, wrongSource);

    qmtest::TempDir dir;
    qmtest::FrameSpec frame;
    frame.pixelsPerModule = 4;
    frame.dark = 20;
    frame.light = 220;
    const Line l = qmtest::verify_frame(qmtest::renderFrame(symbol, frame), kReportOptions, dir);
    ASSERT_EQ(l.decoded, 1);
    EXPECT_EQ(l.data, qmtest::printed(spec.data));

    const std::string print = qmtest::readFile(dir.file("work/print.txt"));
    const std::string security = "Security Level: 2\r\n"
                                 "Total Error Detection\r\n"
                                 " and Correction Code Words: 8\r\n"
                                 "Error Correction Budget: 6\r\n"
                                 "Codewords decoded incorrectly: 1\r\n"
                                 "Codewords not decodable: 2\r\n"
                                 "Error Correction used: 4\r\n"
                                 "Error Correction not used: 2\r\n";
    EXPECT_NE(print.find(security), std::string::npos) << print;
    EXPECT_NE(print.find("\r\nSymbology:PDF417\r\nDecoded PDF Data:\r\nWrong and erased codewords\r\n"),
              std::string::npos)
        << print;

    // The serial record: symbology, data, grade and the same figures.
    const std::string serial = qmtest::readFile(dir.file("work/serial.txt"));
    EXPECT_EQ(serial.rfind("Symbology:PDF417,Data:Wrong and erased codewords, SYMBOL ANSI GRADE: ", 0), 0u) << serial;
    EXPECT_NE(serial.find(",Sec Level: 2, Sec CWs: 8, Budget: 6, Err: 1, ND: 2,Codewords:"), std::string::npos)
        << serial;
    // Unused error correction (8 / 2 + (8 - 2 x 1 - 2) x 100) / 8 = 50 %.
    EXPECT_NE(serial.find(",1.UEC:     50% "), std::string::npos) << serial;
    EXPECT_EQ(serial.substr(serial.size() - 2), "\r\n");

    const std::vector<std::string> lines = Lines(print);
    size_t at = 0;
    while (at < lines.size() && lines[at] != "Raw PDF Codewords:")
        ++at;
    ASSERT_LT(at, lines.size()) << print;
    std::vector<std::string> dump;
    for (++at; at < lines.size() && lines[at].rfind("  *=", 0) != 0; ++at)
        dump.push_back(lines[at]);
    ASSERT_EQ(dump.size(), size_t(symbol.pieces.at(0).rows)) << print;
    int stars = 0, hashes = 0;
    for (const std::string &line : dump)
        for (char c : line) {
            stars += c == '*';
            hashes += c == '#';
        }
    EXPECT_EQ(stars, 1) << print;
    EXPECT_EQ(hashes, 2) << print;
    EXPECT_EQ(dump[1].substr(0, 3), " 2.");
    EXPECT_EQ(dump[1].at(9), '#') << dump[1];
    EXPECT_EQ(dump[2].at(14), '#') << dump[2];
    EXPECT_EQ(dump[3].at(19), '*') << dump[3];

    // report.xml: well formed; the grade qmverify states; the same figures in
    // the matrix rows (budget total - 2 = 6, used min(6, 4), not used 2);
    // the codewords of rows 2 to 4 carry the marks, the data text is zint's.
    const std::string work = dir.file("work");
    const std::string lint = "xmllint --noout " + work + "/report.xml 2>" + dir.file("lint.txt");
    EXPECT_EQ(std::system(lint.c_str()), 0) << qmtest::readFile(dir.file("lint.txt"));
    const std::string xml = qmtest::readFile(work + "/report.xml");
    const std::string grades = qmtest::section(xml, 1);
    ASSERT_FALSE(qmtest::texts(grades, "Grade").empty()) << grades;
    EXPECT_EQ(qmtest::texts(grades, "Grade").at(0), std::string(1, l.grade));
    char value[16];
    std::snprintf(value, sizeof value, "%.1f", l.value);
    EXPECT_EQ(qmtest::texts(grades, "ValueGrade").at(0), value);
    const std::string matrix = qmtest::section(xml, 11);
    const std::vector<std::string> names = qmtest::texts(matrix, "Name");
    const std::vector<std::string> data = qmtest::texts(matrix, "Data");
    const std::vector<std::string> expectedNames = {"PDF Decode",
                                                    "Rows by Cols",
                                                    "Security Level",
                                                    "Total Error Detection and Correction Code Words",
                                                    "Error Correction Budget",
                                                    "Codewords decoded incorrectly",
                                                    "Codewords not decodable",
                                                    "Error Correction used",
                                                    "Error Correction not used",
                                                    "Unused Error Correction Grade ",
                                                    "Start/Stop ANSI/ISO Param Grade "};
    EXPECT_EQ(names, expectedNames);
    const int rows = symbol.pieces.at(0).rows;
    const std::vector<std::string> expectedData = {std::to_string(3 * rows) + " CWs",
                                                   std::to_string(rows) + " by 3",
                                                   "2",
                                                   "8",
                                                   "6",
                                                   "1",
                                                   "2",
                                                   "4",
                                                   "2",
                                                   "B",
                                                   "A"};
    EXPECT_EQ(data, expectedData);
    const std::string codewords = qmtest::section(xml, 13);
    const std::vector<std::string> groups = qmtest::between(codewords, "<Group name=\"", "</Group>");
    ASSERT_EQ(groups.size(), size_t(rows)) << codewords;
    const auto marked = [](const std::string &group, char mark) {
        std::vector<int> at;
        const std::vector<std::string> words = qmtest::texts(group, "Codeword");
        for (size_t k = 0; k < words.size(); ++k)
            if (!words[k].empty() && words[k][0] == mark)
                at.push_back(int(k));
        return at;
    };
    // Row indicators are the first and last codewords of a group.
    EXPECT_EQ(marked(groups[1], '#'), std::vector<int>{1});
    EXPECT_EQ(marked(groups[2], '#'), std::vector<int>{2});
    EXPECT_EQ(marked(groups[3], '*'), std::vector<int>{3});
    int marks = 0;
    for (const std::string &group : groups)
        marks += int(marked(group, '#').size() + marked(group, '*').size());
    EXPECT_EQ(marks, 3);
    EXPECT_EQ(qmtest::texts(codewords, "Codeword").size(), size_t(5 * rows));
    EXPECT_EQ(qmtest::texts(qmtest::texts(codewords, "Datum").at(0), "Name"),
              (std::vector<std::string>{"PDFDec", "PDFMod", "PDFDef", "PDFSC"}));
}

}  // namespace

namespace {

// The PDF417 lines of the general characteristics: a truncated symbol's
// notes, a Macro PDF417 segment (2 of 3: segment index 1 in five digits),
// and the aspect ratio of zint's rows, 3 modules high, in the printed
// report, the serial record and the XML section.
TEST(QmverifyPdf417Report, GeneralCharacteristicsOfTruncatedAndMacroSymbols)
{
    struct Case {
        int symbology;
        int structappIndex;
        std::vector<std::string> printed;
        std::vector<std::string> notes;
    };
    const Case cases[] = {
        {56, 0,
         {"PDF is Truncated.", "(no Right Stop Character)", "Note: Grade assumes no stop char printed",
          "      and if not, grade should be F", "Aspect Ratio = 3.0"},
         {"PDF is Truncated (no Right Stop Character)",
          "Note: Grade assumes no stop char printed. If not, grade should be F"}},
        {55, 2,
         {"Macro PDF417 Ctrl Blk Detected", "Segment Index:00001"},
         {"Macro PDF417 Ctrl Blk Detected", "Segment Index:00001"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.symbology);
        qmtest::SymbolSpec spec;
        spec.symbology = c.symbology;
        spec.data = "General characteristics";
        spec.option2 = 3;
        spec.structappIndex = c.structappIndex;
        spec.structappCount = c.structappIndex != 0 ? 3 : 0;
        spec.quietZones = true;
        qmtest::TempDir dir;
        qmtest::FrameSpec frame;
        frame.pixelsPerModule = 4;
        const Line l = qmtest::verify_frame(qmtest::renderFrame(qmtest::encodeSymbol(spec), frame),
                                            "--set PdfEnter=1 --set AutoSend=1", dir);
        ASSERT_EQ(l.decoded, 1);
        const std::vector<std::string> lines = Lines(qmtest::readFile(dir.file("work/print.txt")));
        size_t at = 0;
        while (at < lines.size() && lines[at] != "General Characteristics:")
            ++at;
        ASSERT_LT(at + c.printed.size(), lines.size());
        for (size_t k = 0; k < c.printed.size(); ++k)
            EXPECT_EQ(lines[at + 1 + k], c.printed[k]);
        const std::string xml = qmtest::readFile(dir.file("work/report.xml"));
        const std::vector<std::string> notes = qmtest::texts(qmtest::section(xml, 6), "Note");
        ASSERT_GE(notes.size(), c.notes.size());
        for (size_t k = 0; k < c.notes.size(); ++k)
            EXPECT_EQ(notes[k], c.notes[k]);
        const std::string general = qmtest::section(xml, 6);
        EXPECT_NE(general.find("<Name>Aspect Ratio</Name>"), std::string::npos) << general;
        EXPECT_NE(general.find("<Data>3.0</Data>"), std::string::npos) << general;
        EXPECT_NE(qmtest::readFile(dir.file("work/serial.txt")).find(", Aspect Ratio = 3.0, "), std::string::npos);
    }
}

}  // namespace
