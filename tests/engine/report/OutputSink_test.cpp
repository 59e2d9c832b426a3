/*
 * Exercises the report output routines through the ReportSinkTest fixture, checking what reaches
 * the printer stream (tsp), the readable copy (printTxt), the HTML copy and the GUI result pages.
 * Tests that inspect files follow a fixed order: choose the printer type, call openFiles, make the
 * report calls, then closeFiles before reading any copy. Control calls are driven from one table
 * with the expected bytes for printer types 0, 1, 2 and 5. Later tests call print_buffer with no
 * files open and check how headings pick the page in guiResults and how a full page stops
 * accepting lines.
 */
#include "ReportFixture.h"

#include <cstring>
#include <functional>
#include <vector>

namespace {

// Builds the expected bytes from integers, truncating each to char, so that a value of 0x00 can
// sit inside a string where a literal would end at the NUL.
std::string bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s += static_cast<char>(v);
    return s;
}

// A times of zero or less yields an empty string.
std::string repeat(const std::string &piece, int times)
{
    std::string s;
    for (int i = 0; i < times; ++i)
        s += piece;
    return s;
}

// One control call with the exact tsp bytes it must produce under printer types 0, 1, 2 and 5; an
// empty string means the call writes nothing for that type.
struct ControlCase {
    const char *name;
    std::function<void()> call;
    std::string type0;
    std::string type1;
    std::string type2;
    std::string type5;
};

std::string emptyPage()
{
    // Page printer: page escape, 55 lines of 20 blanks and an empty left
    // cell, form feed.
    return "\x1b(s24.0V" + repeat(std::string(20, ' ') + "\r\n", 55) + "\x0c";
}

// Type 1 expects nothing from every call except advance paper, while pitch 13 and line spacing 1
// expect nothing under any type.
std::vector<ControlCase> controlCases()
{
    const std::string none;
    // Type 2 paper advance puts nine line ends before its escape bytes.
    const std::string nineLineEnds = repeat("\r\n", 9);
    return {
        {"emphasized on", [] { printer_emphasized_type(1); }, bytes({0x1B, 0x45}), none, bytes({0x1B, 0x45}), none},
        {"emphasized off", [] { printer_emphasized_type(0); }, bytes({0x1B, 0x46}), none, bytes({0x1B, 0x46}), none},
        {"hilite on", [] { printer_hilite(1); }, bytes({0x1B, 0x34}), none, bytes({0x1B, 0x34}), none},
        {"hilite off", [] { printer_hilite(0); }, bytes({0x1B, 0x35}), none, bytes({0x1B, 0x35}), none},
        {"double width on", [] { printer_double_width(1); }, bytes({0x0E}), none, bytes({0x0E}), none},
        {"double width off", [] { printer_double_width(0); }, bytes({0x14}), none, bytes({0x14}), none},
        {"double height on", [] { printer_double_height(1); }, bytes({0x1B, 0x0E}), none, bytes({0x1B, 0x68, 0x01}),
         none},
        {"double height off", [] { printer_double_height(0); }, bytes({0x1B, 0x14}), none,
         bytes({0x1B, 0x68, 0x00}), none},
        {"pitch 12", [] { printer_pitch(12); }, bytes({0x1B, 0x4D}), none, bytes({0x1B, 0x4D}), none},
        {"pitch 14", [] { printer_pitch(14); }, bytes({0x1B, 0x20, 0x31}), none, none, none},
        {"pitch 15", [] { printer_pitch(15); }, bytes({0x1B, 0x50}), none, bytes({0x1B, 0x4D}), none},
        {"pitch 16", [] { printer_pitch(16); }, bytes({0x1B, 0x3A}), none, bytes({0x1B, 0x50}), none},
        {"pitch 13", [] { printer_pitch(13); }, none, none, none, none},
        {"line spacing 0", [] { printer_line_spacing(0); }, none, none, bytes({0x1B, 0x7A, 0x01}), none},
        {"line spacing 1", [] { printer_line_spacing(1); }, none, none, none, none},
        {"4mm", [] { printer_4mm(); }, bytes({0x1B, 0x7A, 0x31}), none, none, none},
        {"3mm", [] { printer_3mm(); }, bytes({0x1B, 0x30}), none, none, none},
        {"reset", [] { printer_reset(); }, bytes({0x1B, 0x40, 0x1E}), none, none, none},
        {"advance paper", [] { advance_paper(); }, bytes({0x1B, 0x64, 0x03}), repeat("\r\n", 6),
         nineLineEnds + bytes({0x1B, 0x64, 0x03}), emptyPage()},
    };
}

}  // namespace

TEST_F(ReportSinkTest, ControlSequencesPerPrinterType)
{
    // Every case runs once per printer type with its own open and close, so tsp() holds only the
    // bytes of that single call.
    for (const ControlCase &c : controlCases()) {
        for (int type : {0, 1, 2, 5}) {
            setPrinterType(type);
            page_printer_reset();
            openFiles();
            c.call();
            closeFiles();
            // Any type other than 0, 1 or 2 takes the type 5 column.
            const std::string &expected =
                type == 0 ? c.type0 : type == 1 ? c.type1 : type == 2 ? c.type2 : c.type5;
            EXPECT_EQ(tsp(), expected) << c.name << ", printer type " << type;
            // Escape sequences never reach the readable copy.
            if (!expected.empty() && expected[0] == 0x1B && expected.find('\n') == std::string::npos) {
                EXPECT_EQ(printTxt(), "") << c.name << ", printer type " << type;
            }
        }
    }
}

TEST_F(ReportSinkTest, AdvancePaperLineEndsAreOneHtmlLineEnd)
{
    setPrinterType(1);
    openFiles();
    for (int i = 0; i < 11; ++i)
        print_buffer("");  // the blocks that the page head replaces
    advance_paper();
    closeFiles();
    // Seventeen pairs: one per empty line plus the six that type 1 advance_paper writes, matching
    // the table.
    EXPECT_EQ(printTxt(), repeat("\r\n", 11 + 6));
    // Twelfth block: the table opens and the run of line ends is one <br>.
    EXPECT_NE(html().find("<pre>\n<br><div>"), std::string::npos);
}

// A plain line must reach tsp and the readable copy alike, and it is also filed on the
// characteristics page.
TEST_F(ReportSinkTest, LineGoesToEveryCopy)
{
    setPrinterType(0);
    openFiles();
    print_buffer("General Characteristics:");
    print_buffer("X Dim 13.0");
    print_buffer("");
    // With a second argument of 0 no line end follows, which is why both expected strings stop
    // right after the 0xB0 byte.
    print_mem("\xb0 grade", 0);
    closeFiles();
    EXPECT_EQ(tsp(), "General Characteristics:\r\nX Dim 13.0\r\n\r\n\xb0 grade");
    EXPECT_EQ(printTxt(), "General Characteristics:\r\nX Dim 13.0\r\n\r\n\xb0 grade");
    // The heading is not filed, its line end is.
    EXPECT_STREQ(guiResults.genCharacteristic, "\r\nX Dim 13.0\r\n\r\n\xb0 grade");
}

// Under type 1 the reset, emphasized and double height calls add no bytes, so tsp holds only the
// text and line ends.
TEST_F(ReportSinkTest, TypeOneReportHoldsNoEscape)
{
    setPrinterType(1);
    openFiles();
    printer_reset();
    printer_emphasized_type(1);
    print_buffer("Symbology: Code 39");
    printer_emphasized_type(0);
    printer_double_height(1);
    print_buffer("A(4.0)");
    printer_double_height(0);
    advance_paper();
    closeFiles();
    EXPECT_EQ(tsp(), "Symbology: Code 39\r\nA(4.0)\r\n" + repeat("\r\n", 6));
    EXPECT_EQ(tsp().find('\x1b'), std::string::npos);
}

TEST_F(ReportSinkTest, TypeZeroReportBeginsWithReset)
{
    setPrinterType(0);
    openFiles();
    printer_reset();
    print_buffer("Report");
    closeFiles();
    // Type 0 reset bytes go to tsp ahead of the text, but the readable copy starts with the text.
    EXPECT_EQ(tsp(), bytes({0x1B, 0x40, 0x1E}) + "Report\r\n");
    EXPECT_EQ(printTxt(), "Report\r\n");
}

TEST_F(ReportSinkTest, NoNewLineJoinsTwoLines)
{
    openFiles();
    // Set before the first line, it suppresses that line's CR LF; print_buffer then clears it, so
    // the second line ends normally and the flag reads 0 afterwards.
    noNewLine = 1;
    print_buffer(" 123");
    print_buffer(" 456");
    closeFiles();
    EXPECT_EQ(tsp(), " 123 456\r\n");
    EXPECT_EQ(noNewLine, 0);
}

TEST_F(ReportSinkTest, StoppingStatusesSendNothing)
{
    // Each of these error_status values makes print_buffer write nothing to tsp.
    for (int status : {40, 48, 16}) {
        openFiles();
        error_status = status;
        print_buffer("line");
        closeFiles();
        EXPECT_EQ(tsp(), "") << status;
    }
}

TEST_F(ReportSinkTest, LegacyDisplayFlagSendsNothing)
{
    openFiles();
    laser_display_flag = 1;
    print_buffer("line");
    closeFiles();
    EXPECT_EQ(tsp(), "");
}

TEST_F(ReportSinkTest, MissingPrinterObjectIsRecorded)
{
    // With the printer object freed before the files open, print_buffer writes nothing and the
    // failure is recorded as one line in alloc.txt in the test directory.
    free_printer_mem();
    openFiles();
    print_buffer("line");
    closeFiles();
    EXPECT_EQ(tsp(), "");
    EXPECT_EQ(qmtest::readFile(dir.file("alloc.txt")), "Printer memory NOT allocated\n");
}

TEST_F(ReportSinkTest, ClosedFilesStillFillThePages)
{
    // No openFiles call here: the GUI pages still fill, with the heading dropped and its line end
    // kept.
    print_buffer("General Characteristics:");
    print_buffer("Line");
    EXPECT_STREQ(guiResults.genCharacteristic, "\r\nLine\r\n");
}

namespace {

struct RouteCase {
    const char *heading;
    int page;       // page after the heading
    bool filed;     // the heading line itself is filed
    bool blankLine; // a CR LF goes before it
};

// Pages 1 to 4 map to the guiResults buffers; page 0 or any other value means no page and yields
// nullptr.
const char *pageText(int page)
{
    switch (page) {
    case 1: return guiResults.genCharacteristic;
    case 2: return guiResults.dataDetail;
    case 3: return guiResults.printQualityParam;
    case 4: return guiResults.advDetails;
    default: return nullptr;
    }
}

}  // namespace

TEST_F(ReportSinkTest, HeadingsChooseThePage)
{
    // Page 0 means the heading leaves no page chosen, so neither it nor the following line may
    // appear on any page.
    const RouteCase cases[] = {
        {"GS1 Data Format", 2, true, true},
        {"C128(A) Encodation", 2, true, true},
        {"C128(B) Encodation", 2, true, true},
        {"C128(C) Encodation", 2, true, true},
        {"HIBC Application Format", 2, true, true},
        {"Partial Match: 12", 2, true, true},
        {"MIL-STD Application", 2, true, true},
        {"MIL-STD-130N Application", 2, true, true},
        {"General Characteristics:", 1, false, false},
        {"Symbol Matrix Info:", 1, false, false},
        {"Symbology: Code 128", 0, false, false},
        {"ASCII Values:", 0, false, false},
        {"Modulation Values", 0, false, false},
        {"Primary Component:", 0, false, false},
        {"Secondary Component:", 0, false, false},
        {"Aztec Compact Code Codewords:", 0, false, false},
        {"Aztec Code Codewords:", 0, false, false},
        {"Data Matrix Codewords:", 0, false, false},
        {"QR Codewords:", 0, false, false},
        {"uQR Codewords:", 0, false, false},
        {"Raw PDF Codewords:", 0, false, false},
        {"Raw uPDF Codewords:", 0, false, false},
        {"Print Quality Parameters:", 3, false, false},
        {"ANSI/ISO Parameter Avg Values:", 3, true, false},
        {"Results of each scan:", 3, true, false},
        {"Overall ANSI/ISO Grade A(4.0)", 0, false, false},
        {"AS9132 Quality Parameters:", 3, true, true},
        {"AIM USS Data Matrix(ISO/IEC 16022:2000)  Quality Parameters:", 3, true, false},
        {"Element Width Summary", 4, true, false},
        {"Element Sizes", 4, true, false},
    };
    for (const RouteCase &c : cases) {
        // Clears the page choice and page buffers so each heading is checked against empty pages.
        ResetForNewCode();
        print_buffer(c.heading);
        print_buffer("after");
        EXPECT_EQ(whichTabData, c.page) << c.heading;
        const char *page = pageText(c.page);
        if (page == nullptr) {
            for (int p = 1; p <= 4; ++p)
                EXPECT_STREQ(pageText(p), "") << c.heading;
            continue;
        }
        // An unfiled heading still leaves its line end on the page it chose.
        std::string expected = c.blankLine ? "\r\n" : "";
        expected += c.filed ? std::string(c.heading) + "\r\n" : "\r\n";
        expected += "after\r\n";
        EXPECT_EQ(std::string(page), expected) << c.heading;
    }
}

TEST_F(ReportSinkTest, NoHeadingKeepsThePage)
{
    // The overall grade line sets the page back to 0, so "2.MOD:" is filed nowhere and the quality
    // page keeps only the first two lines.
    print_buffer("Print Quality Parameters:");
    print_buffer("1.SC:");
    print_buffer("Overall ANSI/ISO Grade");
    print_buffer("2.MOD:");
    EXPECT_STREQ(guiResults.printQualityParam, "\r\n1.SC:\r\n");
    EXPECT_EQ(whichTabData, 0);
}

TEST_F(ReportSinkTest, MilStdHeadingFollowsTheRevision)
{
    const struct {
        int revision;
        const char *heading;
    } routed[] = {{1, "MIL-STD-130L Application"},
                  {2, "MIL-STD-130L-ch1 Application"},
                  {4, "MIL-STD-130M Application"},
                  {8, "MIL-STD-130M-ch1 Application"},
                  {0, "MIL-STD-130N Application"},
                  {32, "MIL-STD-130N Application"}};
    // Each SetGrMil130m value is paired with the one heading text that must route to page 2; both
    // 0 and 32 route the 130N heading.
    for (const auto &c : routed) {
        ResetForNewCode();
        op_settings1.SetGrMil130m(static_cast<int8_t>(c.revision));
        print_buffer(c.heading);
        EXPECT_EQ(whichTabData, 2) << c.heading;
    }
    // With revision 0 the 130M heading does not match and no page is chosen.
    ResetForNewCode();
    op_settings1.SetGrMil130m(0);
    print_buffer("MIL-STD-130M Application");
    EXPECT_EQ(whichTabData, 0);
}

TEST_F(ReportSinkTest, FullPageIsNeverWrittenPast)
{
    // A large Data Matrix files every codeword line to the data page.
    print_buffer("GS1 Data Format");
    const std::string line(40, '7');
    // 1000 lines of 42 bytes each (40 digits plus CR LF) come to 42000 bytes, far more than the
    // page holds.
    for (int i = 0; i < 1000; ++i)
        print_buffer(line.c_str());
    const size_t used = strnlen(guiResults.dataDetail, GUI_DATA_DETAIL_SIZE);
    EXPECT_LT(used, static_cast<size_t>(GUI_DATA_DETAIL_SIZE));
    // Being within 100 bytes of the size shows the page was filled up to the last whole line.
    EXPECT_GT(used, static_cast<size_t>(GUI_DATA_DETAIL_SIZE - 100));
    // Lines that no longer fit are dropped and do not spill onto the next page.
    EXPECT_STREQ(guiResults.advDetails, "");
    // Only whole lines are filed: once a line does not fit, the page is full.
    const std::string page(guiResults.dataDetail);
    // 19 bytes: the leading CR LF, the 15-character heading and its CR LF.
    EXPECT_EQ(page.substr(0, 19), "\r\nGS1 Data Format\r\n");
    EXPECT_EQ((page.size() - 19) % 42, 0u);
    EXPECT_EQ(page.substr(page.size() - 42), line + "\r\n");
}

TEST_F(ReportSinkTest, OverlongLineOfAPageIsNotFiled)
{
    print_buffer("Element Sizes");
    // A line longer than the whole page is refused outright, so the page keeps only the heading
    // that chose it.
    const std::string line(GUI_ADV_DETAILS_SIZE + 100, 'E');
    print_buffer(line.c_str());
    EXPECT_STREQ(guiResults.advDetails, "Element Sizes\r\n");
}

TEST_F(ReportSinkTest, PrinterObjectIsCreatedOnce)
{
    // The fixture has already created the printer object, so a second alloc_printer_mem must leave
    // the same pointer in place, and freeing it must set the pointer to nullptr.
    DosPrinter *first = MyPrinter;
    alloc_printer_mem();
    EXPECT_EQ(MyPrinter, first);
    free_printer_mem();
    EXPECT_EQ(MyPrinter, nullptr);
}
