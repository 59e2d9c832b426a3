/*
 * Tests the linear and general report text: parameter and grade lines, grade texts, bar width gain
 * and magnification strings, wrap_print and word_wrap_print output, printable copies and small
 * string helpers. ReportTextTest adds an ANSI_Accum that becomes both the primary and the current
 * accumulator of the global qm, so helpers reading the accumulator see the fields each test sets.
 * Output lands either in display_string or, after openFiles, in tsp.dat, which tests read back
 * after closeFiles.
 */
#include "ReportFixture.h"

#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/Quilmark.h"
#include "engine/datamatrix/DmxAccessors.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/device/CameraCalibration.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/LinearReportServices.h"
#include "engine/linear/NumericHelpers.h"
#include "engine/xmlreport/ReportStrings.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

// One-character string of PASS_MARK, joined into expected lines wherever the pass column shows a
// pass.
const std::string kPass(1, PASS_MARK);

class ReportTextTest : public ReportSinkTest {
protected:
    void SetUp() override
    {
        ReportSinkTest::SetUp();
        // A fresh accumulator per test keeps values set by one test from reaching the next.
        accum = std::make_unique<ANSI_Accum>();
        qm.primary_accum = accum.get();
        qm.current_accum = accum.get();
        // The grade text reads addon_flag and aperture, so both start at 0.
        qm.addon_flag = 0;
        qm.aperture = 0;
    }

    void TearDown() override
    {
        // qm outlives the fixture, so it is unhooked here before the unique_ptr frees the
        // accumulator it points to.
        qm.primary_accum = nullptr;
        qm.current_accum = nullptr;
        ReportSinkTest::TearDown();
    }

    std::unique_ptr<ANSI_Accum> accum;
};

// Describes one print_param call and the exact line it should build. pass is either a grade letter
// or a small code, and at is a position, with -1 meaning none.
struct ParamCase {
    const char *label;
    int number;
    int value;
    char letter;
    char pass;
    int at;
    std::string expected;
};

}  // namespace

TEST_F(ReportTextTest, ParameterLineColumns)
{
    // The value field ends at index 12, the letter sits at 15 and the pass mark at 18 whatever the
    // number's width, because "10.SC:" uses up one padding space. Over three digits prints ###, -1
    // leaves the field blank, and after "DECODE:" only two places remain, so 150 prints ##.
    // Against pass grade C, B and C pass and D fails; the codes 1, 0, 2 and 7 give the mark, X, a
    // blank and nothing.
    const ParamCase cases[] = {
        {"SC:", 1, 70, 'A', 1, -1, "1.SC:      70  A  " + kPass},
        {"SC:", 1, 1200, 'A', 1, -1, "1.SC:     ###  A  " + kPass},
        {"SC:", 1, -1, 'A', 1, -1, "1.SC:" + std::string(10, ' ') + "A  " + kPass},
        {"DECODE:", 1, 150, 'A', 1, -1, "1.DECODE: ##  A  " + kPass},
        {"DECODE:", 1, 70, 'A', 1, -1, "1.DECODE:  70  A  " + kPass},
        {"SC:", 10, 70, 'A', 1, -1, "10.SC:     70  A  " + kPass},
        {"Rmin", 2, 5, 'A', 1, 12, "2.Rmin      5 at  12  A  " + kPass},
        {"SC:", 1, 70, 'B', 'C', -1, "1.SC:      70  B  " + kPass},
        {"SC:", 1, 70, 'C', 'C', -1, "1.SC:      70  C  " + kPass},
        {"SC:", 1, 70, 'D', 'C', -1, "1.SC:      70  D  X"},
        {"SC:", 1, 70, 'A', 2, -1, "1.SC:      70  A   "},
        {"SC:", 1, 70, 'A', 0, -1, "1.SC:      70  A  X"},
        {"SC:", 1, 70, 'A', 7, -1, "1.SC:      70  A  "},
    };
    for (const ParamCase &c : cases) {
        print_param(display_string, c.label, c.number, c.value, c.letter, c.pass, c.at);
        EXPECT_EQ(std::string(display_string), c.expected) << c.label << " " << c.value << " " << c.pass;
    }
}

TEST_F(ReportTextTest, ContinuousGradeLine)
{
    // Tenths of 35 print as 3.5 and pass against 20, while 15 falls below 20 and shows X.
    print_param_cgrade(display_string, "SC:", 1, 70, 35, 20, -1);
    EXPECT_EQ(std::string(display_string), "1.SC:      70  3.5  " + kPass);
    print_param_cgrade(display_string, "SC:", 1, 70, 15, 20, -1);
    EXPECT_EQ(std::string(display_string), "1.SC:      70  1.5  X");
}

TEST_F(ReportTextTest, LetterLineColumns)
{
    // Grade 6 prints N/A with no grade or pass column.
    print_letter_param(18, "DECODE:", 6, 0);
    EXPECT_EQ(std::string(display_string), "18.DECODE:     N/A");
    print_letter_param(3, "SC:", 4, 0);
    EXPECT_EQ(std::string(display_string), "3.SC:" + std::string(10, ' ') + "A  " + kPass);
    print_letter_param(3, "SC:", 1, 0);
    EXPECT_EQ(std::string(display_string), "3.SC:" + std::string(10, ' ') + "D  X");
    // With 4 as the last argument, grade 3 still prints B but is marked X.
    print_letter_param(3, "SC:", 3, 4);
    EXPECT_EQ(std::string(display_string), "3.SC:" + std::string(10, ' ') + "B  X");
    // A long label loses its columns 11 to 13.
    print_letter_param(5, "Modulation:", 4, 0);
    EXPECT_EQ(std::string(display_string), "5.Modulatio    A  " + kPass);
}

TEST_F(ReportTextTest, LetterLineUnderMilStdGrading)
{
    // Index 18 is the pass column. MOD: at grade 1 passes against the exception grade D, while SC:
    // fails at 1 and passes at 2 against C, so the label selects the grade that applies.
    op_settings1.SetPassGrade(5);
    op_settings1.SetMil130PassGrade('C');
    op_settings1.SetMil130ExceptPassGrade('D');
    print_letter_param(4, "MOD:", 1, 0);
    EXPECT_EQ(display_string[18], PASS_MARK);
    print_letter_param(3, "SC:", 1, 0);
    EXPECT_EQ(display_string[18], 'X');
    print_letter_param(3, "SC:", 2, 0);
    EXPECT_EQ(display_string[18], PASS_MARK);
}

TEST_F(ReportTextTest, DecodeAndMinimumReflectanceLines)
{
    // Nothing decoded: the decode parameter has nothing to fail.
    d_decoded = nullptr;
    inAutoMode = 0;
    add_DECODE_grade_line();
    EXPECT_EQ(std::string(display_string), "18.DECODE:     A  " + kPass);
    // Under default settings the MR line stays empty, and with new grading and specular mode it
    // prints N/A.
    add_MR_grade_line(0, 'C');
    EXPECT_STREQ(display_string, "");
    op_settings1.SetNewGrade(1);
    op_settings1.SetSpecularMode(1);
    add_MR_grade_line(0, 'C');
    EXPECT_STREQ(display_string, "19.MR:      N/A");
    op_settings1.SetSpecularMode(0);
    // White reference 80 % at the calibrated white level 200 and 12 ms (20
    // exposure units); a light mean of 150 taken at 20 ms (28 units):
    // 80 x 150 / 200 x 12 / 20 = 36 %.
    DmxVerifyInfo record;
    record.lightMean = 150;
    set_dmx_verinfo(&record);
    op_settings1.SetWhiteRef(80);
    op_settings1.SetPotSettings3(200);
    op_settings1.SetPotSettings2(20);
    // lum_factors is global, so it is saved here and restored after the checks.
    const LuminationFactors savedFactors = lum_factors;
    lum_factors.gain = 28;
    add_MR_grade_line(0, 'C');
    EXPECT_EQ(std::string(display_string), "19.MR:" + std::string(5, ' ') + "36% A  " + kPass);
    // Without the calibration's white level it cannot be computed and is not
    // held against the symbol.
    op_settings1.SetPotSettings3(0);
    add_MR_grade_line(0, 'C');
    EXPECT_EQ(std::string(display_string), "19.MR:    100% A  " + kPass);
    lum_factors = savedFactors;
    // Clears the global record pointer before the local record goes out of scope.
    set_dmx_verinfo(nullptr);
}

TEST_F(ReportTextTest, GradeTexts)
{
    // The integer grade and its tenths form one value whose letter follows it: 3.4 is B, 3.5 is A,
    // 0.4 is F and 0.5 is D.
    EXPECT_STREQ(print_text_ansi_grade_from_num(3, 4), "B(3.4)");
    EXPECT_STREQ(print_text_ansi_grade_from_num(3, 5), "A(3.5)");
    EXPECT_STREQ(print_text_ansi_grade_from_num(0, 4), "F(0.4)");
    EXPECT_STREQ(print_text_ansi_grade_from_num(0, 5), "D(0.5)");
    // The second argument picks the wording: 1 gives "not available" and 2 gives "not applicable".
    EXPECT_STREQ(na_string("X Dim:", 1), "X Dim: not available.");
    EXPECT_STREQ(na_string("PCS:", 2), "PCS: not applicable.");
}

TEST_F(ReportTextTest, BudgetToLevel)
{
    // Each budget 2^(n+1) - 2 gives level n, so 30 = 2^5 - 2 gives 4. The value 31, which matches
    // none of them, gives 0, as does 0.
    const int budgets[] = {2, 6, 14, 30, 62, 126, 254, 510, 31, 0};
    const int levels[] = {1, 2, 3, 4, 5, 6, 7, 8, 0, 0};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(budget_to_level(budgets[i]), levels[i]) << budgets[i];
}

TEST_F(ReportTextTest, LinearGradeText)
{
    // With UCC check setting 2, a magnification of 70 forces F(0.0), while 80 lets the profile's
    // grade 3 and tenths 34 through as B(3.4).
    accum->symbology = 1;
    accum->average_profile.scan_grade = 3;
    accum->average_profile.scan_grade_tenths = 34;
    accum->average_profile.scan_cgrade = 36;
    accum->magnification = 70;
    op_settings1.SetCheckUCC(2);
    EXPECT_STREQ(print_text_ansi_grade(&qm), "F(0.0)");
    accum->magnification = 80;
    EXPECT_STREQ(print_text_ansi_grade(&qm), "B(3.4)");
    EXPECT_FLOAT_EQ(GetLinearNumericGrade(&qm), 3.4f);

    // Continuous grading reads scan_cgrade instead, so 36 gives A(3.6).
    op_settings1.SetUseContinuousGrading(1);
    EXPECT_STREQ(print_text_ansi_grade(&qm), "A(3.6)");
    op_settings1.SetUseContinuousGrading(0);

    // For the serial record the text gains two fields after the grade. The second is the
    // wavelength 660, and the first comes from the spot size, or from qm.aperture once a camera is
    // set.
    send_flag = 1;
    EXPECT_STREQ(print_text_ansi_grade(&qm), "B(3.4)");
    op_settings1.SetWavelength(660);
    op_settings1.SetSpotSize(0x86);
    EXPECT_STREQ(print_text_ansi_grade(&qm), "B(3.4/06/660)");
    op_settings1.SetCamera(1);
    qm.aperture = 100;
    EXPECT_STREQ(print_text_ansi_grade(&qm), "B(3.4/10/660)");
    send_flag = 0;

    // With UPC supplement setting 2 the grade reads F until qm.addon_flag is set.
    op_settings1.SetUpcSupp(2);
    EXPECT_STREQ(print_text_ansi_grade(&qm), "F(0.0)");
    qm.addon_flag = 1;
    EXPECT_STREQ(print_text_ansi_grade(&qm), "B(3.4)");
}

TEST_F(ReportTextTest, BarWidthGainTexts)
{
    accum->symbology = 1;
    accum->bwg_sum = 5;
    accum->bwg_second_sum = -7;
    // Mode 0 shows bwg_sum as a percent. Mode 1 shows bwg_second_sum in tenths of a mil with its
    // sign, so -7 prints as -0.7 MIL.
    EXPECT_STREQ(bwg_string(0), "BWG= 5%  ");
    EXPECT_STREQ(bwg_string(1), "BWG= -0.7 MIL");
    accum->bwg_second_sum = 12;
    EXPECT_STREQ(bwg_string(1), "BWG= +1.2 MIL");
    // Metric output converts mils at 25.4 um each: 0.7 x 25.4 = 17.78, printed with two decimals,
    // and zero is shown with a + sign.
    op_settings1.SetMetricSystem(1);
    accum->bwg_second_sum = -7;
    EXPECT_STREQ(bwg_string(1), "BWG= -17.78 um");
    accum->bwg_second_sum = 0;
    EXPECT_STREQ(bwg_string(1), "BWG= +0.00 um");
    // Symbology 11 gets no bar width gain text at all.
    accum->symbology = 11;
    EXPECT_STREQ(bwg_string(1), "");
}

TEST_F(ReportTextTest, MagnificationText)
{
    // SetReportStrings receives a table of writable buffers. Entry 65 supplies the magnification
    // label while inputReportStrings points at the table.
    std::vector<std::vector<char>> buffers(kReportStringCount, std::vector<char>(kReportStringSize));
    std::vector<char *> table;
    for (auto &b : buffers)
        table.push_back(b.data());
    SetReportStrings(table.data());
    inputReportStrings = table.data();
    accum->symbology = 3;
    // With no edges measured, the magnification is 0 and the call returns that value.
    EXPECT_EQ(mag_string(1), 0);
    EXPECT_STREQ(display_string, "Magnification = 0%");
    // Once entry 65 holds text, the line uses it in place of the default label.
    std::strcpy(table[65], "Vergroesserung");
    mag_string(0);
    EXPECT_STREQ(display_string, "Vergroesserung = 0%");
    inputReportStrings = nullptr;

    // The camera's factors are stored for the forward and reverse directions.
    op_settings1.SetCamera(1);
    op_settings1.SetMilFactor(520);
    accum->samples_per_pixel = 2;
    mag_string(1);
    // The long factor is mil_to_count(1157) scaled by samples_per_pixel 2, and the short factor is
    // a sixteenth of it; both directions store the same values.
    const uint32_t l = static_cast<uint32_t>(mil_to_count(1157) * 2);
    EXPECT_GT(l, 0u);
    EXPECT_EQ(op_settings1.LmagFactor(), l);
    EXPECT_EQ(op_settings1.RevLMagFactor(), l);
    EXPECT_EQ(op_settings1.MagFactor(), static_cast<uint16_t>(l / 16));
    EXPECT_EQ(op_settings1.RevMagFactor(), static_cast<uint16_t>(l / 16));
}

// The camera's nominal symbol length L = 1157 mils in counts: at 520 per mil
// factor one sample is a mil, so L = 1157 x 16 = 18512 (lint_div(1157 x 832,
// 5200)). Each symbology's measured span (edges 2 to 57 for UPC-A and EAN-13,
// 2 to 31 for UPC-E, 2 to 41 for EAN-8) against its share of L:
//   UPC-A 23140:  (100 x 23140 + 9256) / 18512 = 125
//   EAN-13 14810 read backwards: (100 x 14810 + 9256) / 18512 = 80
//   UPC-E 9555:   (9555 x 9300 / 48 + 9256) / 18512 = (1851281 + 9256) / 18512 = 100
//   EAN-8 19224:  ((19224 x 9100 + 31) / 63 + 9256) / 18512 = (2776800 + 9256) / 18512 = 150
TEST_F(ReportTextTest, MagnificationOfEachUpcEanSymbology)
{
    op_settings1.SetCamera(1);
    op_settings1.SetMilFactor(520);
    accum->samples_per_pixel = 1;
    const struct {
        int symbology;
        int lastEdge;
        int span;
        int forward;
        int magnification;
    } cases[] = {{1, 57, 23140, 1, 125}, {4, 57, 14810, 0, 80}, {2, 31, 9555, 1, 100}, {3, 41, 19224, 1, 150}};
    for (const auto &c : cases) {
        // Only edge 2 and the last edge are set, so the measured span is exactly the distance
        // between them.
        std::vector<int32_t> positions(64, 0);
        positions[2] = 1000;
        positions[static_cast<size_t>(c.lastEdge)] = 1000 + c.span;
        // The last argument gives the read direction, and only the EAN-13 case passes 0.
        set_rdir(0, positions.data(), 0, 63, c.forward);
        accum->symbology = c.symbology;
        EXPECT_EQ(mag_string(1), c.magnification) << c.symbology;
        EXPECT_EQ(std::string(display_string), "Magnification = " + std::to_string(c.magnification) + "%");
    }
    // With one sample per pixel the stored factors are L itself, 18512, and 18512 / 16 = 1157.
    EXPECT_EQ(op_settings1.LmagFactor(), 18512u);
    EXPECT_EQ(op_settings1.MagFactor(), 1157);
    // The measuring frame pointed into this test's positions.
    set_rdir(0, nullptr, 0, 0, 0);
}

TEST_F(ReportTextTest, WrapPrintNamesUnprintableBytes)
{
    openFiles();
    // A length of -1 reads to the NUL. GS prints as <GS>, and print_nl ends the line with CR LF.
    wrap_print("A\x1d" "B", -1);
    print_nl();
    // A length of 4 takes only "x y" and the DEL byte, so the tilde is dropped and DEL prints as
    // <x7F>.
    wrap_print("x y\x7f~", 4);
    print_nl();
    // Under symbology 6 the byte 0x81 prints as <F1>.
    accum->symbology = 6;
    wrap_print("\x81" "C", -1);
    print_nl();
    // With gs1FuncFlag set and symbology 0, the leading 1 is printed as <F1>.
    gs1FuncFlag = 1;
    accum->symbology = 0;
    wrap_print("12345", -1);
    closeFiles();
    EXPECT_EQ(tsp(), "A<GS>B\r\nx y<x7F>\r\n<F1>C\r\n<F1>2345");
}

TEST_F(ReportTextTest, WrapPrintAtTheWrapLength)
{
    op_settings1.SetWrapLen(20);
    openFiles();
    const std::string letters(45, 'Q');
    // At a wrap length of 20, the 45 letters break into lines of 20, 20 and 5, with CR LF between
    // lines and none after the last.
    wrap_print(letters.c_str(), -1);
    closeFiles();
    EXPECT_EQ(tsp(), std::string(20, 'Q') + "\r\n" + std::string(20, 'Q') + "\r\n" + std::string(5, 'Q'));
}

TEST_F(ReportTextTest, WrapPrintShowsLineEndsByName)
{
    openFiles();
    wrap_print("AB\rCD", -1);
    closeFiles();
    // The CR is shown by name, never passed to the printer.
    EXPECT_EQ(tsp(), "AB<CR>CD");
}

TEST_F(ReportTextTest, WrapPrintInXmlModeEscapesAndPrintsNothing)
{
    openFiles();
    // XML mode writes only the escaped text to display_string, which is why tsp.dat stays empty.
    xmlReport = 1;
    wrap_print("a<b", -1);
    EXPECT_STREQ(display_string, "a&lt;b");
    wrap_print("\"&'>", -1);
    EXPECT_STREQ(display_string, "&quot;&amp;&apos;&gt;");
    closeFiles();
    EXPECT_EQ(tsp(), "");
}

TEST_F(ReportTextTest, WrapPrintOfAnOverlongMessageStaysInTheLineBuffer)
{
    xmlReport = 1;
    // Each '<' becomes the four-byte "&lt;", so 7089 of them far exceed the line buffer.
    const std::string message(7089, '<');
    wrap_print(message.c_str(), -1);
    const size_t length = strnlen(display_string, DISPLAY_STRING_SIZE);
    EXPECT_LT(length, static_cast<size_t>(DISPLAY_STRING_SIZE));
    // Whole entities only.
    EXPECT_EQ(length % 4, 0u);
    // Even with a wrap length of 32000, the kept text stays inside the buffer.
    op_settings1.SetWrapLen(32000);
    wrap_print(message.c_str(), -1);
    EXPECT_LT(strnlen(display_string, DISPLAY_STRING_SIZE), static_cast<size_t>(DISPLAY_STRING_SIZE));
}

// In XML mode the line buffer keeps what follows the last flush at the wrap
// length (2,999 when none is set). 2,995 letters leave four places: "&lt;" of
// the GS name would fit, its whole form "&lt;GS&gt;" (ten) does not, so the
// name starts the kept text instead of being cut after "&lt;".
TEST_F(ReportTextTest, WrapPrintInXmlModeNeverCutsANameAtTheWrapLength)
{
    xmlReport = 1;
    const std::string data = std::string(2995, 'A') + "\x1d" + "B";
    wrap_print(data.c_str(), -1);
    EXPECT_STREQ(display_string, "&lt;GS&gt;B");
    // With room for the whole name and the letter after it, all stays.
    const std::string shorter = std::string(2987, 'A') + "\x1d" + "B";
    // Here 2987 letters plus the ten-byte name and B make 2998 bytes, within the 2,999 kept
    // places.
    wrap_print(shorter.c_str(), -1);
    ASSERT_EQ(std::strlen(display_string), 2998u);
    EXPECT_EQ(std::string(display_string).substr(2987), "&lt;GS&gt;B");
}

TEST_F(ReportTextTest, WordWrap)
{
    openFiles();
    // The default wrap length fits the 14-byte text whole, and each call ends its output with CR
    // LF.
    word_wrap_print("abcd efgh ijkl", 14);
    op_settings1.SetWrapLen(8);
    // At wrap length 8, lines break at spaces. A word longer than the wrap is cut after 7 letters,
    // as "abcdefghij" shows.
    word_wrap_print("abcd efgh ijkl", 14);
    word_wrap_print("abcdefghij", 10);
    word_wrap_print("abcdefg hi", 10);
    closeFiles();
    EXPECT_EQ(tsp(), "abcd efgh ijkl\r\n"
                     "abcd\r\nefgh\r\nijkl\r\n"
                     "abcdefg\r\nhij\r\n"
                     "abcdefg\r\nhi\r\n");
}

TEST_F(ReportTextTest, PrintableCopies)
{
    char out[16];
    print_flag = 1;
    // With print_flag set, byte 0x01 becomes 0xE8, and with display_flag set a newline becomes
    // 0xFF. With neither flag, the control byte is dropped and the newline is kept.
    make_printable_string(out, "A\x01" "B", 8);
    EXPECT_STREQ(out, "A\xe8" "B");
    print_flag = 0;
    display_flag = 1;
    make_printable_string(out, "A\nB", 8);
    EXPECT_STREQ(out, "A\xff" "B");
    display_flag = 0;
    make_printable_string(out, "A\x01" "B\nC", 8);
    EXPECT_STREQ(out, "AB\nC");
    std::memset(out, 0, sizeof out);
    // make_printable_buffer copies all 4 bytes unchanged, including the embedded NUL, and returns
    // the count.
    EXPECT_EQ(make_printable_buffer(out, "A\x01\0B", 4), 4);
    EXPECT_EQ(std::string(out, 4), std::string("A\x01\0B", 4));
}

TEST_F(ReportTextTest, SmallHelpers)
{
    char out[40];
    // Bases outside 2 to 36 give an empty string, and hex digits come out in lower case.
    EXPECT_STREQ(itoa(255, out, 16), "ff");
    EXPECT_STREQ(itoa(-12, out, 10), "-12");
    EXPECT_STREQ(itoa(5, out, 2), "101");
    EXPECT_STREQ(itoa(5, out, 1), "");
    EXPECT_STREQ(itoa(5, out, 37), "");
    // CountChars gives the digit count for values up to five digits, and 0 from 100000 on.
    EXPECT_EQ(CountChars(0), 1);
    EXPECT_EQ(CountChars(99999), 5);
    EXPECT_EQ(CountChars(100000), 0);
    EXPECT_EQ(dec2hex(9), '9');
    EXPECT_EQ(dec2hex(11), 'B');
    // 13 x 254 = 3302, while the float form multiplies by 25.4.
    EXPECT_EQ(ConvertToMetric(13), 3302u);
    EXPECT_FLOAT_EQ(ConvertToMetricFloat(1.0f), 25.4f);
    char text[] = "a-b-c";
    ReplaceCharacter(text, '-', '+');
    EXPECT_STREQ(text, "a+b+c");
    char copy[4] = {'x', 'x', 'x', 'x'};
    // CopyString copies exactly 3 bytes and adds no terminator, so copy[3] keeps its x.
    CopyString(copy, "abcdef", 3);
    EXPECT_EQ(std::string(copy, 4), "abcx");
    // These are the error and erasure marks that the codeword listing prints.
    set_printer_special_chars();
    EXPECT_EQ(printer_err_char, '*');
    EXPECT_EQ(printer_erase_char, '#');
}

TEST_F(ReportTextTest, CodabarStartAndStopCase)
{
    char data[] = "A42B";
    // By default the Codabar start and stop letters are lowered, and with SetCBarCaps(1) they are
    // raised again.
    check_cbar_data(data);
    EXPECT_STREQ(data, "a42b");
    op_settings1.SetCBarCaps(1);
    check_cbar_data(data);
    EXPECT_STREQ(data, "A42B");
    // Caps stays on here, so a lone a is raised to A, and an empty string is left unchanged.
    char one[] = "a";
    check_cbar_data(one);
    EXPECT_STREQ(one, "A");
    char empty[] = "";
    check_cbar_data(empty);
    EXPECT_STREQ(empty, "");
}
