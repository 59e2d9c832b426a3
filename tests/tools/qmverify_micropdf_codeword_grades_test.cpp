// qmverify with the codeword grades counted in the overall grade
// (GradeInMatrix) on camera frames of MicroPDF417 symbols and an EAN-13
// composite: a clean symbol grades A in every codeword grade and in its
// codeword yield; codewords drawn wrong or unreadable lower the codeword
// decodability (the modified unused error correction) or the yield, as
// worked out from the damage drawn.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/RenderCodewords.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"
#include "tests/support/TempDir.h"
#include "tests/tools/StackedSpecs.h"
#include "tests/tools/ToolRun.h"

namespace {

using qmtest::Line;

const auto micro = qmtest::microPdf417Spec;

const char kOptions[] = "--set UpdfEnter=1 --set GradeInMatrix=1";

// Drawn without blur or noise: every edge lies on the module grid, so each
// codeword read is graded decodability 100 and no defect on its best line.
qmtest::Frame render(const qmtest::Symbol &symbol)
{
    qmtest::FrameSpec frame;
    frame.pixelsPerModule = 4;
    frame.dark = 20;
    frame.light = 220;
    return qmtest::renderFrame(symbol, frame);
}

// The letter (and percent, for the yield) the printed report gives after
// "<phrase> = ".
std::string reported(const std::string &print, const std::string &phrase)
{
    const size_t at = print.find(phrase + " = ");
    if (at == std::string::npos)
        return "";
    const size_t from = at + phrase.size() + 3;
    return print.substr(from, print.find('\r', from) - from);
}

struct Grades {
    Line line;
    std::string decodability, modulation, defects, contrast, yield;
};

Grades verify(const qmtest::Frame &frame, const qmtest::TempDir &dir)
{
    Grades g;
    g.line = qmtest::verify_frame(frame, kOptions, dir);
    const std::string print = qmtest::readFile(dir.file("work") + "/print.txt");
    g.decodability = reported(print, "Codeword Decodability Grade");
    g.modulation = reported(print, "Codeword Modulation Grade");
    g.defects = reported(print, "Codeword Defect Grade");
    g.contrast = reported(print, "Codeword Contrast Grade");
    g.yield = reported(print, "Codeword Yield Grade");
    return g;
}

// Letter and percent of the yield as the report prints them, "A (100%)".
int yieldPercent(const std::string &yield)
{
    const size_t open = yield.find('(');
    return open == std::string::npos ? -1 : std::atoi(yield.c_str() + open + 1);
}

// A clean symbol: every codeword is read on the lines of its row, each cell
// graded A, every line counted reads all its columns: yield 100 %, A.
TEST(QmverifyCodewordGrades, CleanSymbolsGradeAInEveryCodewordGradeAndTheirYield)
{
    qmtest::TempDir dir;
    qmtest::SymbolSpec ean;
    ean.symbology = BARCODE_EANX_CC;
    ean.primary = "9501101530003";
    ean.data = "[10]ABC123";
    ean.option1 = 1;
    ean.inputMode = GS1_MODE;
    ean.quietZones = true;
    struct Case {
        const char *name;
        qmtest::SymbolSpec spec;
        int code;
    } cases[] = {
        {"MicroPDF417, 1 column", micro("MICROPDF SWEEP", 1), 16},
        {"MicroPDF417, 2 columns", micro("MICROPDF SWEEP", 2), 16},
        {"MicroPDF417, 3 columns", micro("MICROPDF SWEEP", 3), 16},
        {"MicroPDF417, 4 columns", micro("MICROPDF SWEEP", 4), 16},
        {"EAN-13 with CC-A", ean, 4},
    };
    for (const Case &c : cases) {
        const Grades g = verify(render(qmtest::encodeSymbol(c.spec)), dir);
        EXPECT_EQ(g.line.code, c.code) << c.name;
        EXPECT_EQ(g.line.grade, 'A') << c.name;
        EXPECT_EQ(g.decodability, "A") << c.name;
        EXPECT_EQ(g.modulation, "A") << c.name;
        EXPECT_EQ(g.defects, "A") << c.name;
        EXPECT_EQ(g.contrast, "A") << c.name;
        EXPECT_EQ(g.yield, "A (100%)") << c.name;
    }
}

// A 4-column MicroPDF417 of 20 rows: n = 80 cells, E = 26 check codewords.
// A codeword drawn wrong (an error) or of no cluster (an erasure) is never
// graded: its cell counts as F in all four codeword grades, which take
// uec_grade(26 - bad) (cut-offs 62, 50, 37 % of 26): bad <= 9 A, <= 13 B,
// <= 16 C. The unused error correction, ((24 - erasures - 2 x errors) x 100
// + 12) / 24, and the overall grade is the lower of the two. The lines of a
// row with an erasure read 3 of its 4 codewords: yield about
// (80 - erasures) / 80.
TEST(QmverifyCodewordGrades, DamagedCodewordsLowerTheCodewordGradesAndTheYield)
{
    qmtest::TempDir dir;
    const std::string data = qmtest::ninetyLetters();
    struct Case {
        int erasures, errors;
        const char *codewordGrade;
        char overall;
    } cases[] = {
        {2, 1, "A", 'A'},   // bad 3; UEC 83 A
        {4, 3, "A", 'B'},   // bad 7; UEC 58 B
        {6, 4, "B", 'C'},   // bad 10: uec_grade(16), 1600 < 1612; UEC 42 C
        {7, 5, "B", 'D'},   // bad 12; UEC 29 D
        {8, 6, "C", 'F'},   // bad 14: uec_grade(12), 1200 < 1300; UEC 17 F
        {12, 0, "B", 'B'},  // bad 12; UEC 50 B
        {14, 0, "C", 'C'},  // bad 14; UEC 42 C
    };
    for (const Case &c : cases) {
        const qmtest::Symbol symbol = qmtest::damagedMicroPdf417(c.errors, c.erasures);
        ASSERT_EQ(symbol.pieces.at(0).rows, 20);
        const Grades g = verify(render(symbol), dir);
        const std::string name = std::to_string(c.erasures) + " erasures, " + std::to_string(c.errors) + " errors";
        EXPECT_EQ(g.line.code, 16) << name;
        EXPECT_EQ(g.line.data, data) << name;
        EXPECT_EQ(g.line.grade, c.overall) << name;
        EXPECT_EQ(g.decodability, c.codewordGrade) << name;
        EXPECT_EQ(g.modulation, c.codewordGrade) << name;
        EXPECT_EQ(g.defects, c.codewordGrade) << name;
        EXPECT_EQ(g.contrast, c.codewordGrade) << name;
        EXPECT_EQ(g.yield[0], 'A') << name;
        EXPECT_NEAR(yieldPercent(g.yield), (80 - c.erasures) * 100 / 80, 2) << name << ": " << g.yield;
    }
}

}  // namespace

namespace {

// The mark the printed codeword listing ("Raw uPDF Codewords:") sets before
// each codeword of symbol row `row` (1-based on the page): '#' erased, '*'
// corrected, ' ' read as it was.
std::string listedMarks(const std::string &print, int row)
{
    const size_t listing = print.find("Raw uPDF Codewords:");
    if (listing == std::string::npos)
        return "?";
    char head[8];
    std::snprintf(head, sizeof head, "\n%2d.", row);
    const size_t at = print.find(head, listing);
    if (at == std::string::npos)
        return "?";
    const size_t end = print.find('\r', at + 1);
    std::string marks;
    // Each codeword is printed " %c%03d".
    for (size_t p = at + 4; p + 4 <= end; p += 5)
        marks.push_back(print[p + 1]);
    return marks;
}

// Erasures and corrections are marked on the codewords where they were
// drawn: an unreadable codeword in row 1, column 2 and a wrong one in row 3,
// column 3 of a 4-column, 20-row symbol; the other rows carry no mark.
TEST(QmverifyCodewordGrades, ErasedAndCorrectedCodewordsAreMarkedWhereDrawn)
{
    qmtest::TempDir dir;
    const std::string data = qmtest::ninetyLetters();
    qmtest::Symbol symbol = qmtest::encodeSymbol(micro(data, 4));
    ASSERT_EQ(symbol.pieces.at(0).rows, 20);
    qmtest::overwriteMicroPdf417Codeword(symbol, 0, 2, -1);
    qmtest::overwriteMicroPdf417Codeword(symbol, 2, 3, 0);
    const Line line = qmtest::verify_frame(render(symbol), "--set UpdfEnter=1 --set PrintAve=1 --set PrintCodewords=1", dir);
    ASSERT_EQ(line.data, data);
    const std::string print = qmtest::readFile(dir.file("work") + "/print.txt");
    EXPECT_EQ(listedMarks(print, 1), "  # ") << print;
    EXPECT_EQ(listedMarks(print, 3), "   *");
    for (int row : {2, 4, 18, 19, 20})
        EXPECT_EQ(listedMarks(print, row), "    ") << "row " << row;
}

}  // namespace
