/*
 * Tests the 2D report text helpers against exact expected strings: subscript parameter lines, DPM
 * lighting names, the PDF417 codeword listing, displayable data, module painting into the bit
 * image and JIS conversion. Report2DTest builds on ReportSinkTest. matrix() sets the global
 * codeword state, and listing() reads the lines back through repeated codeword_text_lines calls.
 * TearDown clears the codeword and error pointers because they point into the fixture's own
 * vectors, which are destroyed with it.
 */
#include "ReportFixture.h"

#include "QuilmarkCore/RemoteInfo.h"
#include "engine/report/BitImage.h"
#include "engine/report/Report2D.h"
#include "engine/stacked/StackedReportServices.h"

#include <cstring>
#include <vector>

namespace {

// One-character string of PASS_MARK, joined into expected lines wherever the pass column shows a
// pass.
const std::string kPass(1, PASS_MARK);

class Report2DTest : public ReportSinkTest {
protected:
    void SetUp() override
    {
        ReportSinkTest::SetUp();
        // GetDPMLighting reads isDPMCamera, so each test starts from 0.
        isDPMCamera = 0;
    }

    void TearDown() override
    {
        codewords = nullptr;
        errindexes = nullptr;
        numrows = numcols = num_erasures = num_errors = 0;
        p_detected = 0;
        ReportSinkTest::TearDown();
    }

    // A 2-row PDF417 matrix of 10 data columns plus its two row indicators,
    // codeword values 1 to 24.
    void matrix()
    {
        values.resize(24);
        for (int i = 0; i < 24; ++i)
            values[static_cast<size_t>(i)] = i + 1;
        // The global codeword pointer aims into values, which is why TearDown resets it to
        // nullptr.
        codewords = values.data();
        numrows = 2;
        numcols = 10;
        p_detected = 1;
    }

    std::vector<std::string> listing()
    {
        std::vector<std::string> lines;
        // A first argument of 0 starts the listing, and 1 returns each following line until
        // nullptr ends it. Each line is copied into the vector as it comes back.
        for (char *line = codeword_text_lines(0, 0, nullptr, nullptr); line != nullptr;
             line = codeword_text_lines(1, 0, nullptr, nullptr))
            lines.emplace_back(line);
        return lines;
    }

    std::vector<int> values;
    std::vector<int> errors;
};

}  // namespace

TEST_F(Report2DTest, SubscriptLetterLine)
{
    // The label is padded so the grade letter sits at index 15 and the pass mark at index 18.
    // Grade 4 prints A and passes, while grade 1 prints D with X.
    EXPECT_EQ(print_subscript_letter_param(3, "a", "SC:", 4), 4);
    EXPECT_EQ(std::string(display_string), "3a.SC:" + std::string(9, ' ') + "A  " + kPass);
    print_subscript_letter_param(3, "a", "SC:", 1);
    EXPECT_EQ(std::string(display_string), "3a.SC:" + std::string(9, ' ') + "D  X");
    // With send_flag set, the pass column is left off and the call returns 1 instead of the grade
    // 4.
    send_flag = 1;
    EXPECT_EQ(print_subscript_letter_param(3, "a", "SC:", 4), 1);
    EXPECT_EQ(std::string(display_string), "3a.SC:" + std::string(9, ' ') + "A");
}

TEST_F(Report2DTest, SubscriptLetterLineUnderMilStdGrading)
{
    // Index 18 is the pass column. MOD: at grade 1 passes while ANU: at grade 2 fails, so the
    // label decides which pass grade applies.
    op_settings1.SetGrMil130m(4);
    op_settings1.SetMil130PassGrade('B');
    op_settings1.SetMil130ExceptPassGrade('D');
    print_subscript_letter_param(5, "b", "MOD:", 1);
    EXPECT_EQ(display_string[18], PASS_MARK);
    print_subscript_letter_param(5, "b", "ANU:", 2);
    EXPECT_EQ(display_string[18], 'X');
}

TEST_F(Report2DTest, SubscriptParameterLine)
{
    // The letter is checked against the pass argument: A against B passes and C against B gives X.
    // The value 1000 does not fit the field and prints ###, and a pass argument of 9 drops the
    // pass column.
    print_subscript_param(display_string, "SC:", "a", 3, 70, 'A', 'B', -1);
    EXPECT_EQ(std::string(display_string), "3a.SC:     70  A  " + kPass);
    print_subscript_param(display_string, "SC:", "a", 3, 1000, 'C', 'B', -1);
    EXPECT_EQ(std::string(display_string), "3a.SC:    ###  C  X");
    print_subscript_param(display_string, "SC:", "a", 3, 70, 'A', 9, -1);
    EXPECT_EQ(std::string(display_string), "3a.SC:     70  A");
    // A position of 4 switches to the "at" layout, with a space after the number and a blank pass
    // column for pass argument 2.
    print_subscript_param(display_string, "SC:", "a", 3, 70, 'A', 2, 4);
    EXPECT_EQ(std::string(display_string), "3a. SC:    70 at   4  A   ");
    send_flag = 1;
    print_subscript_param(display_string, "SC:", "a", 3, 70, 'A', 'B', -1);
    EXPECT_EQ(std::string(display_string), "3a.SC:     70  A");
}

TEST_F(Report2DTest, LightingNames)
{
    const struct {
        int code;
        const char *name;
    } cases[] = {{1, "30Q"}, {2, "30T"}, {3, "30T"}, {4, "30S"}, {7, "30S"}, {9, "D"}, {15, "45Q"}, {0, "45"}, {8, "45"}};
    for (const auto &c : cases)
        EXPECT_STREQ(GetDPMLighting(c.code, "fallback"), c.name) << c.code;
    // Code 128 matches no entry with the default settings, so the caller's fallback text comes
    // back.
    EXPECT_STREQ(GetDPMLighting(128, "fallback"), "fallback");
    // Setting isDPMCamera, and later the new-grade setting, changes the name that a given code
    // yields, as the expected names show.
    isDPMCamera = 1;
    EXPECT_STREQ(GetDPMLighting(15, "fallback"), "30Q");
    isDPMCamera = 3;
    EXPECT_STREQ(GetDPMLighting(128, "fallback"), "45Q");
    op_settings1.SetNewGrade(1);
    EXPECT_STREQ(GetDPMLighting(0, "fallback"), "45Q");
}

TEST_F(Report2DTest, CodewordMatrixOnANarrowPrinter)
{
    // Printer type 2 lists codewords three digits wide and seven per line, so each 12-codeword row
    // takes two lines. The erasure mark # goes before 003 and the error mark * before 004.
    setPrinterType(2);
    matrix();
    errors = {0, 1};  // one erasure (third codeword of row 1), one corrected error
    errindexes = errors.data();
    num_erasures = 1;
    num_errors = 1;
    print_flag = 1;
    const std::vector<std::string> expected = {
        " 1.  001  002 #003 *004  005  006  007",
        "     008  009  010  011  012",
        " 2.  013  014  015  016  017  018  019",
        "     020  021  022  023  024",
    };
    EXPECT_EQ(listing(), expected);
}

TEST_F(Report2DTest, CodewordMatrixWholeRows)
{
    // On the default printer each row fits on one line with numbers four wide. Only the erasure
    // mark shows, after 2 and in front of the field of 3, and a legend line ends the listing.
    matrix();
    errors = {0, 1};
    errindexes = errors.data();
    num_erasures = 1;
    num_errors = 1;
    const std::vector<std::string> expected = {
        " 1.   1   2#  3   4   5   6   7   8   9  10  11  12",
        " 2.  13  14  15  16  17  18  19  20  21  22  23  24",
        "#=ND, *=ERR",
    };
    EXPECT_EQ(listing(), expected);
}

TEST_F(Report2DTest, CodewordMatrixForTheSerialRecord)
{
    matrix();
    // For the serial record, one row is listed without row number or legend, each codeword four
    // wide and closed by a semicolon.
    numrows = 1;
    send_flag = 1;
    EXPECT_EQ(listing(), std::vector<std::string>{"   1;   2;   3;   4;   5;   6;   7;   8;   9;  10;  11;  12;"});
}

TEST_F(Report2DTest, RowIndicatorTexts)
{
    matrix();
    char left[12] = "x";
    char right[12] = "x";
    // With flag 1 and two buffers, the call fills the left and right row indicator texts; for this
    // matrix both are "0".
    codeword_text_lines(0, 1, left, right);
    EXPECT_STREQ(left, "0");
    EXPECT_STREQ(right, "0");
}

TEST_F(Report2DTest, DisplayableData)
{
    char out[64];
    // Control bytes become names in angle brackets and bytes above 0x7F become <x..> with two hex
    // digits. A length of -1 reads up to the terminating NUL.
    FormatStringToDisplay(out, "A\x1d\x04" "B\xc8", static_cast<int>(sizeof out), -1);
    EXPECT_STREQ(out, "A<GS><EO>B<xC8>");
    // With an explicit length of 2 and a 5-byte buffer, one <SH> fills four bytes plus the NUL,
    // and the count written, 4, is returned.
    EXPECT_EQ(FormatStringToDisplay(out, "\x01\x01", 5, 2), 4);
    EXPECT_STREQ(out, "<SH>");
    // A name may be cut; the text always ends within the buffer.
    FormatStringToDisplay(out, "\x01\x01", 7, 2);
    EXPECT_STREQ(out, "<SH><S");
}

TEST_F(Report2DTest, DisplayableDataOfAnOverlongMessage)
{
    const std::string message(7089, '\x02');
    std::vector<char> out(100, '#');
    // The 7089 bytes would expand far past 100 bytes, so the output stops at 99 characters and the
    // NUL takes the last byte.
    FormatStringToDisplay(out.data(), message.c_str(), 100, static_cast<int>(message.size()));
    EXPECT_EQ(std::string(out.data()).size(), 99u);
}

TEST_F(Report2DTest, ModulePaint)
{
    setPrinterType(2);
    pix_per_module = 4;
    // At 32 by 32 dots and one bit each, rows are 4 bytes long, most significant bit first, which
    // the checks below index as r * 4 + c / 8.
    ASSERT_EQ(frame_set(32, 32), 1);
    // A frame keeps the scaling and origin an earlier picture set: none here.
    frame_logical(0, 0);
    frame_origin(0, 0);
    // At 4 dots per module, module (2, 3) covers columns 8 to 11 and rows 12 to 15.
    paint_module(2, 3);
    for (int r = 0; r < 32; ++r)
        for (int c = 0; c < 32; ++c) {
            const bool expected = r >= 12 && r < 16 && c >= 8 && c < 12;
            const bool set = (frame_buffer()[r * 4 + c / 8] & (0x80 >> (c % 8))) != 0;
            EXPECT_EQ(set, expected) << r << "," << c;
        }
    paint_x_module(2, 3);
    // Dots (17, 7) and (18, 6), each with the rows above and below and the
    // columns beside it, inverted.
    EXPECT_TRUE((frame_buffer()[17 * 4 + 0] & (0x80 >> 7)) != 0);
}

TEST(ConvertToJis, EachCharacterBecomesAZeroByteAndItself)
{
    char buffer[16];
    std::memset(buffer, 'x', sizeof buffer);
    // Three input bytes give six output bytes and a return value of 6. Byte 6 keeps its x, so
    // nothing is written after the last pair.
    EXPECT_EQ(ConvertToJIS(buffer, "A1\xB1"), 6);
    EXPECT_EQ(std::string(buffer, 7), std::string("\0A\0" "1\0\xB1x", 7));
    // Empty input yields a count of 0.
    EXPECT_EQ(ConvertToJIS(buffer, ""), 0);
    EXPECT_EQ(buffer[0], '\0');
}
