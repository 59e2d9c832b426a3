/*
 * Drives the bit-image frame used for printed pictures and the page printer's two-column layout. A
 * frame is sized with frame_set for the current printer type and drawn with image_bit through an
 * origin and an optional logical scale. Tests read it back through frame_buffer, and frame_print
 * sends it as bands whose escape sequences depend on the printer type. print_hmem and print_buffer
 * write to the printer stream read back with tsp, and the page tests check when a page of two
 * 40-character columns of 55 lines is flushed. The last test checks how init_stat_mem slices the
 * shared scratch area.
 */
#include "ReportFixture.h"

#include "engine/report/BitImage.h"
#include "engine/report/ScratchMemory.h"

namespace {

// Builds a byte string from integers, so escape sequences holding 0x00 can be compared exactly.
std::string bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s += static_cast<char>(v);
    return s;
}

bool dot(int row, int column)
{
    // Each frame row is frame_width()/8 bytes with the leftmost dot in the high bit: row 1, column
    // 11 of a 64-dot frame is byte 9, mask 0x10.
    const unsigned char byte = frame_buffer()[row * frame_width() / 8 + column / 8];
    return (byte & (0x80 >> (column % 8))) != 0;
}

class BitImageTest : public ReportSinkTest {
protected:
    void SetUp() override
    {
        ReportSinkTest::SetUp();
        // Origin and logical size are reset, so a test finds dots at the coordinates it draws.
        frame_origin(0, 0);
        frame_logical(0, 0);
    }

    // A printed page of 55 lines, "L<i>" in the left and "R<i>" in the right
    // column of 40 characters each.
    static std::string fullPage()
    {
        // Every line is padded to 80 characters, 40 per cell, and ends with CR LF; the page ends
        // with a form feed.
        std::string page = "\x1b(s24.0V";
        for (int i = 0; i < 55; ++i) {
            std::string line = "L" + std::to_string(i);
            line.resize(40, ' ');
            line += "R" + std::to_string(i);
            line.resize(80, ' ');
            page += line + "\r\n";
        }
        return page + "\x0c";
    }

    // The page that follows it, holding only "next" in its first right cell.
    static std::string nextPage()
    {
        std::string page = "\x1b(s24.0V" + std::string(20, ' ') + "next\r\n";
        for (int i = 1; i < 55; ++i)
            page += std::string(20, ' ') + "\r\n";
        return page + "\x0c";
    }
};

}  // namespace

TEST_F(BitImageTest, FrameSizes)
{
    setPrinterType(0);
    // Printer type 0 rounds width 203 up to 208, a whole byte, and 100 rows up to 120, a multiple
    // of 24; type 2 rounds rows to a multiple of 8, 100 to 104 and 501 to 504.
    ASSERT_EQ(frame_set(100, 203), 1);
    EXPECT_EQ(frame_width(), 208);
    EXPECT_EQ(frame_rows(), 120);
    setPrinterType(2);
    ASSERT_EQ(frame_set(100, 203), 1);
    EXPECT_EQ(frame_rows(), 104);
    ASSERT_EQ(frame_set(501, 100), 1);
    EXPECT_EQ(frame_rows(), 504);
    // Width 601, 32768 rows and width 0 are refused with 0.
    EXPECT_EQ(frame_set(10, 601), 0);
    EXPECT_EQ(frame_set(32768, 8), 0);
    EXPECT_EQ(frame_set(10, 0), 0);
}

TEST_F(BitImageTest, LargeFramesStayInTheScratchArea)
{
    setPrinterType(0);
    for (int width : {8, 16, 56, 104, 200, 520, 600}) {
        // Even the largest row count is cut so the frame fits in BIG_MEM_SIZE bytes and still
        // holds whole 24-row bands.
        ASSERT_EQ(frame_set(32767, width), 1) << width;
        EXPECT_LE(frame_rows() * frame_width() / 8, BIG_MEM_SIZE) << width;
        EXPECT_EQ(frame_rows() % 24, 0) << width;
    }
}

TEST_F(BitImageTest, LogicalScaling)
{
    setPrinterType(2);
    ASSERT_EQ(frame_set(200, 208), 1);
    frame_logical(100, 100);
    // Rows scale by 200/100 and columns by 208/100, so logical 50,50 lands on dot 100,104.
    image_bit(50, 50, 1, 0, 0);
    EXPECT_TRUE(dot(100, 104));
    EXPECT_FALSE(dot(50, 50));
}

TEST_F(BitImageTest, PensAndExtras)
{
    setPrinterType(2);
    ASSERT_EQ(frame_set(16, 16), 1);
    // Mode 1 with extras 2,2 draws a plus: the dot and its four neighbours.
    image_bit(5, 5, 1, 2, 2);
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c) {
            const bool expected = (c == 5 && r >= 4 && r <= 6) || (r == 5 && c >= 4 && c <= 6);
            EXPECT_EQ(dot(r, c), expected) << r << "," << c;
        }
    // Mode 2 toggles the dot: the first call clears it, the second sets it again.
    image_bit(5, 5, 2, 0, 0);
    EXPECT_FALSE(dot(5, 5));
    image_bit(5, 5, 2, 0, 0);
    EXPECT_TRUE(dot(5, 5));
    // Mode 0 clears 4,5, while 6,5 on the other side of the plus stays set.
    image_bit(4, 5, 0, 0, 1);
    EXPECT_FALSE(dot(4, 5));
    EXPECT_TRUE(dot(6, 5));
    // Outside the frame, and before the origin: ignored.
    image_bit(16, 0, 1, 0, 0);
    image_bit(0, 16, 1, 0, 0);
    frame_origin(3, 3);
    image_bit(2, 2, 1, 0, 0);
    EXPECT_FALSE(dot(15, 15));
}

TEST_F(BitImageTest, EscKBandsOfTwentyFourRows)
{
    setPrinterType(0);
    openFiles();
    ASSERT_EQ(frame_set(24, 64), 1);
    image_bit(0, 0, 1, 0, 0);    // byte 0 = 0x80
    image_bit(23, 63, 1, 0, 0);  // last byte = 0x01
    for (int c : {11, 12, 14})   // byte 9 = 0x1A, sent as 0x3A
        image_bit(1, static_cast<unsigned>(c), 1, 0, 0);
    // Type 0 sends the frame bytes row by row after ESC k: one band of 24 rows of 8 bytes, 192 in
    // all, with each 0x1A replaced by 0x3A; only a newline reaches the readable copy.
    frame_print();
    closeFiles();
    std::string data(192, '\0');
    data[0] = static_cast<char>(0x80);
    data[9] = 0x3A;
    data[191] = 0x01;
    EXPECT_EQ(tsp(), bytes({0x1B, 0x6B, 0x08, 0x00}) + data + bytes({0x1B, 0x30, 0x0A}) +
                         bytes({0x1B, 0x7A, 0x31}) + "\n");
    // The picture never reaches the readable copy.
    EXPECT_EQ(printTxt(), "\n");
}

TEST_F(BitImageTest, EscCapitalKBandsOfEightRows)
{
    setPrinterType(2);
    openFiles();
    ASSERT_EQ(frame_set(16, 16), 1);
    image_bit(0, 0, 1, 0, 0);
    image_bit(7, 15, 1, 0, 0);
    // Rows 8 and 10 fall in the second 8-row band as its rows 0 and 2, so that band's byte for
    // column 3 is 0x80 | 0x20.
    image_bit(8, 3, 1, 0, 0);
    image_bit(10, 3, 1, 0, 0);
    // Type 2 turns each band into one byte per column, top row in the high bit, sent after ESC K
    // with width bytes 16, 0 and followed by ESC J 8.
    frame_print();
    closeFiles();
    std::string band1(16, '\0');
    band1[0] = static_cast<char>(0x80);
    band1[15] = 0x01;
    std::string band2(16, '\0');
    band2[3] = static_cast<char>(0x80 | 0x20);
    EXPECT_EQ(tsp(), bytes({0x1B, 0x4B, 16, 0}) + band1 + bytes({0x1B, 0x4A, 0x08}) + bytes({0x1B, 0x4B, 16, 0}) +
                         band2 + bytes({0x1B, 0x4A, 0x08}) + bytes({0x1B, 0x7A, 0x01}));
}

TEST_F(BitImageTest, TranslateBitImage)
{
    const unsigned char rows[8 * 2] = {0x80, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00,
                                       0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01};
    unsigned char columns[16];
    // Called with 2 bytes per row and 16 columns, matching the two-byte rows of the array.
    translate_bit_image(columns, rows, 2, 16);
    EXPECT_EQ(columns[0], 0x80);  // row 0, dot 0
    EXPECT_EQ(columns[1], 0x40);  // row 1, dot 1
    EXPECT_EQ(columns[15], 0x01); // row 7, dot 15
    for (int c = 2; c < 15; ++c)
        EXPECT_EQ(columns[c], 0) << c;
}

TEST_F(BitImageTest, HexMemoryReplacesSubstitute)
{
    openFiles();
    const unsigned char raw[] = {0x1B, 0x1A, 0x41, 0x1A};
    // Each 0x1A becomes 0x3A, while the ESC byte 0x1B passes through.
    print_hmem(raw, 4);
    closeFiles();
    EXPECT_EQ(tsp(), bytes({0x1B, 0x3A, 0x41, 0x3A}));
}

// Picture bytes that happen to start like text ("Symbology:", a line end) go
// to the printer data and to no readable copy or results page.
TEST_F(BitImageTest, HexMemoryIsPrinterDataOnly)
{
    openFiles();
    const std::string picture = "Symbology: \r\n\x1a";
    const std::string lineEnd = "\r\nAB";
    print_hmem(reinterpret_cast<const unsigned char *>(picture.data()), static_cast<int>(picture.size()));
    print_hmem(reinterpret_cast<const unsigned char *>(lineEnd.data()), static_cast<int>(lineEnd.size()));
    closeFiles();
    // The picture's final 0x1A is sent as ':', which is 0x3A.
    EXPECT_EQ(tsp(), "Symbology: \r\n:\r\nAB");
    EXPECT_EQ(printTxt(), "");
    EXPECT_EQ(html().find("Symbology"), std::string::npos) << html();
    EXPECT_EQ(html().find("AB"), std::string::npos) << html();
}

TEST_F(BitImageTest, PictureSupportByPrinterType)
{
    // Only types 0 and 2 report picture support.
    const int expected[] = {1, 0, 1, 0, 0, 0};
    for (int type = 0; type < 6; ++type) {
        setPrinterType(type);
        EXPECT_EQ(printer_supports_srp(), expected[type]) << type;
    }
}

TEST_F(BitImageTest, PagePrinterColumns)
{
    setPrinterType(5);
    openFiles();
    for (int i = 0; i < 55; ++i)
        print_buffer(("L" + std::to_string(i)).c_str());
    print_buffer("R0");  // 56th line: first cell of the right column
    for (int i = 1; i < 55; ++i)
        print_buffer(("R" + std::to_string(i)).c_str());
    // Nothing is written while the page is still filling.
    EXPECT_EQ(tsp(), "");
    print_buffer("next");  // 56th line of the right column: the page is printed first
    EXPECT_EQ(tsp(), fullPage());
    // advance_paper flushes the partly filled page that holds "next".
    advance_paper();
    closeFiles();
    EXPECT_EQ(tsp(), fullPage() + nextPage());
    // Printing pages leaves the printer type setting at 5.
    EXPECT_EQ(op_settings1.PrinterType(), 5);
}

TEST_F(BitImageTest, PageCellsHoldFortyCharacters)
{
    setPrinterType(5);
    openFiles();
    // Column 1 is the right cell: its 60 characters are cut to 40 and the left cell stays blank;
    // column 2 is no cell, so its text is dropped.
    set_page_column(1);
    print_buffer(std::string(60, 'w').c_str());
    set_page_column(2);
    print_buffer("dropped");
    advance_paper();
    closeFiles();
    const std::string page = tsp();
    // The first 8 bytes are the page's opening escape sequence; the first line follows as 82
    // bytes.
    ASSERT_GT(page.size(), 8u + 82u);
    EXPECT_EQ(page.substr(8, 82), std::string(40, ' ') + std::string(40, 'w') + "\r\n");
    EXPECT_EQ(page.find("dropped"), std::string::npos);
}

TEST_F(BitImageTest, FullLeftColumnWithAFullRightColumnPrintsThePage)
{
    setPrinterType(5);
    openFiles();
    // The right column is filled first and the left after it; the flush still waits for the 111th
    // line.
    set_page_column(1);
    for (int i = 0; i < 55; ++i)
        print_buffer(("R" + std::to_string(i)).c_str());
    set_page_column(0);
    for (int i = 0; i < 55; ++i)
        print_buffer(("L" + std::to_string(i)).c_str());
    EXPECT_EQ(tsp(), "");
    // Both columns hold 55 lines: the page is printed and the line starts the next.
    print_buffer("next");
    EXPECT_EQ(tsp(), fullPage());
    advance_paper();
    closeFiles();
    EXPECT_EQ(tsp(), fullPage() + nextPage());
}

TEST_F(BitImageTest, TestPictureDrawsTheSineAndTheDiagonal)
{
    setPrinterType(0);
    openFiles();
    frame_test();
    closeFiles();
    // 1008 rows is 42 bands of 24.
    ASSERT_EQ(frame_rows(), 1008);  // whole bands of 24 rows
    ASSERT_EQ(frame_width(), 256);
    // Row i: the sine at column (sin(i x 3.14 / 100) + 1) x 100, the diagonal at i / 4.
    const struct {
        int row;
        int sine;
        int diagonal;
    } dots[] = {{0, 100, 0}, {50, 199, 12}, {400, 99, 100}, {999, 95, 249}};
    for (const auto &d : dots) {
        EXPECT_TRUE(dot(d.row, d.sine)) << d.row;
        EXPECT_TRUE(dot(d.row, d.diagonal)) << d.row;
    }
    // Dots away from both curves stay clear.
    EXPECT_FALSE(dot(0, 50));
    EXPECT_FALSE(dot(400, 200));
    // 42 bands of 24 rows, each "ESC k", 256 column triples and a feed.
    EXPECT_GT(tsp().size(), 42u * 256u * 3u);
}

TEST_F(BitImageTest, StatMemSlicesTheScratchArea)
{
    unsigned char *slices[3] = {};
    // Slices are handed out back to back from big_mem_mem, each of the requested size.
    EXPECT_EQ(init_stat_mem(slices, 100, 3), 1);
    EXPECT_EQ(slices[0], big_mem_mem);
    EXPECT_EQ(slices[1], big_mem_mem + 100);
    EXPECT_EQ(slices[2], big_mem_mem + 200);

    unsigned char *whole[2] = {};
    EXPECT_EQ(init_stat_mem(whole, BIG_MEM_SIZE / 2, 2), 1);  // exactly 65,532 bytes
    EXPECT_EQ(whole[1], big_mem_mem + BIG_MEM_SIZE / 2);
    unsigned char *tooMany[3] = {};
    // 21845 x 3 exceeds the scratch area, so the call fails and leaves the first slot null.
    EXPECT_EQ(init_stat_mem(tooMany, 21845, 3), 0);  // 65,535 bytes
    EXPECT_EQ(tooMany[0], nullptr);
}
