/*
 * Tests the HTML page writer by driving it the way a report does, then comparing the file it
 * leaves behind with pages assembled from the constants below. Each test opens a page, feeds the
 * eleven header blocks the page head stands in for, prints lines, and closes the page. Closing
 * writes the end of the page, and the fixture reads the file back from its temporary folder. Font
 * size is global writer state, so every test resets it before opening a page.
 */
#include "engine/report/HtmlReport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The page head that opening a page writes: a fixed title block, then the date text given to
// htmlPrinterInit, then the software version.
const char kHead[] =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\">\n"
    "<html>\n"
    "<body lang=EN-US style='tab-interval:.5in'>\n"
    "<title>Brenwix QuilmarkUSB Verification Report</title>\n"
    "<table border=\"0\" cellpadding=\"0\" width=\"99%\">\n"
    "<tr><td width=\"99%\">\n"
    "<p style='TEXT-ALIGN:center;'><b><span style=\"FONT-SIZE:16pt;COLOR:black;FONT-FAMILY:'Lucida Console';\">"
    "Brenwix QuilmarkUSB Verification Report</span></b></p>\n"
    "</td></tr>\n"
    "<tr><td width=\"99%\">\n"
    "<p style='TEXT-ALIGN:center;'><b><span style=\"FONT-SIZE:9pt;COLOR:black;FONT-FAMILY:'Lucida Console';\">"
    "Jan 01 2024 10:00:00</span></b></p>\n"
    "</td></tr>\n"
    "<tr><td width=\"99%\">\n"
    "<p style='TEXT-ALIGN:center;'><b><span style=\"FONT-SIZE:9pt;COLOR:black;FONT-FAMILY:'Lucida Console';\">"
    "Software Version: 3.01.00</span></b></p>\n"
    "<p style='TEXT-ALIGN:center;'><b><span style=\"FONT-SIZE:9pt;COLOR:black;FONT-FAMILY:'Lucida Console';\">"
    "</span></b></p>\n"
    "</td></tr>\n"
    "</table>";

// Opens the line table and its first 50% column; it appears only once a block after the header is
// printed.
const char kTableStart[] =
    "\n<table border=\"0\" cellpadding=\"0\" width=\"99%\">\n"
    "<tr><td width=\"50%\"><pre>\n";

// Every printed line is wrapped in this span at the 10 pt size that SetUp selects.
const char kSpan10[] = "<span style='font-size:10pt;font-family:\"Lucida Console\";color:black'>";

// The page always ends with this, even when no line table was opened.
const char kEnd[] =
    "<div><br><img src=\"none.jpeg\" width=300 height=225></div>"
    "\n</pre>\n</td>\n</tr>\n</table>"
    "\n</body>\n</html>";

class HtmlReportTest : public ::testing::Test {
protected:
    // Opening a page keeps the font size; every test starts at the size of
    // program start.
    void SetUp() override { htmlPrinterSetHeight(10); }

    // The relative name is read back through dir.file, so the page is expected inside the
    // temporary folder.
    void open() { htmlPrinterInit("report.html", "Jan 01 2024 10:00:00"); }

    // The eleven blocks of the report header, which the page head replaces.
    void header()
    {
        // Block 12 is the first that reaches the line table; SecondColumnStartsAtBlock160 counts
        // blocks from there.
        for (const char *block : {"NewLine", "  QUILMARK REPORT", "NewLine", "Date", "NewLine", "Version", "NewLine",
                                  "Serial", "NewLine", "Calibrated", "NewLine"})
            htmlPrinterPrintString(block);
    }

    std::string close()
    {
        // Closing writes kEnd and finishes the file, so the page must be closed before it is read.
        htmlPrinterFileClose("none");
        return qmtest::readFile(dir.file("report.html"));
    }

    // The page between the head and the end.
    std::string lines()
    {
        const std::string page = close();
        const std::string head(kHead);
        const std::string end(kEnd);
        // A short or foreign page returns a marker that makes the comparison fail readably,
        // instead of letting substr throw.
        if (page.size() < head.size() + end.size() || page.compare(0, head.size(), head) != 0)
            return "<bad head>";
        return page.substr(head.size(), page.size() - head.size() - end.size());
    }

    // Created with the fixture, so each test writes into its own empty folder.
    qmtest::TempDir dir;
};

}  // namespace

// The first NewLine after the header opens the table and prints "<br>"; bold wraps the whole span
// in <b>, and "A<B" is escaped.
TEST_F(HtmlReportTest, SmallReportPage)
{
    open();
    header();
    htmlPrinterPrintString("NewLine");
    htmlPrinterPrintString("Symbology: Code 39");
    htmlPrinterPrintString("NewLine");
    htmlPrinterBold(1);
    htmlPrinterPrintString("A<B");
    htmlPrinterBold(0);
    htmlPrinterPrintString("NewLine");
    const std::string expected = std::string(kHead) + kTableStart + "<br>" + kSpan10 + "Symbology: Code 39</span>\n" +
                                 "<br>" + "<b>" + kSpan10 + "A&lt;B</span></b>\n" + "<br>" + kEnd;
    EXPECT_EQ(close(), expected);
}

// With no block after the header, kEnd follows the head directly and no table is opened.
TEST_F(HtmlReportTest, HeaderOnlyReportHasNoLineTable)
{
    open();
    header();
    EXPECT_EQ(close(), std::string(kHead) + kEnd);
}

// Lines are cut into pieces of 41 characters: 41 stays whole, 42 becomes 41 + 1, and 90 becomes 41
// + 41 + 8, with "<br>" between pieces inside one span.
TEST_F(HtmlReportTest, LongLinesAreCutEvery41Characters)
{
    open();
    header();
    const std::string line41(41, 'a');
    const std::string line42 = std::string(41, 'b') + "c";
    const std::string line90 = std::string(41, 'd') + std::string(41, 'e') + "ffffffff";
    htmlPrinterPrintString(line41.c_str());
    htmlPrinterPrintString(line42.c_str());
    htmlPrinterPrintString(line90.c_str());
    EXPECT_EQ(lines(), std::string(kTableStart) + kSpan10 + line41 + "</span>\n" + kSpan10 + std::string(41, 'b') +
                           "<br>c</span>\n" + kSpan10 + std::string(41, 'd') + "<br>" + std::string(41, 'e') +
                           "<br>ffffffff</span>\n");
}

// The cut counts characters as received: 40 'x' plus '<' make the first 41, so "&lt;" ends that
// piece and "&amp;" starts the next.
TEST_F(HtmlReportTest, EscapedTextIsCutOnTheTextAsReceived)
{
    open();
    header();
    // 30 characters with two '<': escaped it is longer than 41, yet one piece.
    const std::string line = "0123456789<0123456789<01234567";
    htmlPrinterPrintString(line.c_str());
    // 42 characters, a '<' at the cut: the escape is never split.
    const std::string cut = std::string(40, 'x') + "<" + "&";
    htmlPrinterPrintString(cut.c_str());
    EXPECT_EQ(lines(), std::string(kTableStart) + kSpan10 + "0123456789&lt;0123456789&lt;01234567</span>\n" +
                           kSpan10 + std::string(40, 'x') + "&lt;<br>&amp;</span>\n");
}

// The date text given to htmlPrinterInit is escaped like printed lines, covering all five of < > "
// & '.
TEST_F(HtmlReportTest, EveryMarkupCharacterIsEscaped)
{
    htmlPrinterInit("report.html", "<script>\"x\" & 'y'</script>");
    header();
    htmlPrinterPrintString("<b>\"&'</b>");
    const std::string page = close();
    EXPECT_NE(page.find("&lt;script&gt;&quot;x&quot; &amp; &#39;y&#39;&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(page.find("&lt;b&gt;&quot;&amp;&#39;&lt;/b&gt;</span>"), std::string::npos);
    EXPECT_EQ(page.find("<script>"), std::string::npos);
}

// Bold is a flag, not a count: one bold(0) ends two bold(1) calls, and bold(7) leaves it off.
TEST_F(HtmlReportTest, BoldTwiceIsBoldOnce)
{
    open();
    header();
    htmlPrinterBold(1);
    htmlPrinterBold(1);
    htmlPrinterPrintString("bold");
    htmlPrinterBold(0);
    htmlPrinterBold(7);
    htmlPrinterPrintString("plain");
    EXPECT_EQ(lines(), std::string(kTableStart) + "<b>" + kSpan10 + "bold</span></b>\n" + kSpan10 + "plain</span>\n");
}

// Double height switches the span to 12 pt; highlight prints white on black, and both return to
// normal when set to 0.
TEST_F(HtmlReportTest, DoubleHeightAndHighlight)
{
    open();
    header();
    htmlPrinterDoubleHeight(1);
    htmlPrinterPrintString("tall");
    htmlPrinterDoubleHeight(0);
    htmlPrinterHilite(1);
    htmlPrinterPrintString("marked");
    htmlPrinterHilite(0);
    EXPECT_EQ(lines(), std::string(kTableStart) +
                           "<span style='font-size:12pt;font-family:\"Lucida Console\";color:black'>tall</span>\n" +
                           "<span style='font-size:10pt;font-family:\"Lucida Console\";color:white;"
                           "background-color:black;'>marked</span>\n");
}

// Blocks 12 to 159 give 148 "<br>"; block 160 closes the first column and prints in the second.
TEST_F(HtmlReportTest, SecondColumnStartsAtBlock160)
{
    open();
    header();
    for (int block = 12; block < 160; ++block)
        htmlPrinterPrintString("NewLine");
    htmlPrinterPrintString("right");
    std::string expected = kTableStart;
    for (int block = 12; block < 160; ++block)
        expected += "<br>";
    expected += std::string("</pre></td>\n<td width=\"50%\"><pre>\n") + kSpan10 + "right</span>\n";
    EXPECT_EQ(lines(), expected);
}

// 10000 characters cut every 41 give 243 full pieces (9963) and a rest of 37, so exactly 243
// breaks fall between two "&lt;".
TEST_F(HtmlReportTest, DataFullOfAngleBracketsIsEscapedWhole)
{
    open();
    header();
    const std::string data(10000, '<');
    htmlPrinterPrintString(data.c_str());
    const std::string page = close();
    size_t count = 0;
    for (size_t at = page.find("&lt;"); at != std::string::npos; at = page.find("&lt;", at + 4))
        ++count;
    EXPECT_EQ(count, 10000u);
    // 243 full pieces and a rest: 243 breaks.
    size_t breaks = 0;
    for (size_t at = page.find("&lt;<br>&lt;"); at != std::string::npos; at = page.find("&lt;<br>&lt;", at + 1))
        ++breaks;
    EXPECT_EQ(breaks, 243u);
}

// When the page cannot be opened, printing and closing still return and no file appears.
TEST_F(HtmlReportTest, UnopenablePageIsSkipped)
{
    htmlPrinterInit("no-such-folder/report.html", "x");
    htmlPrinterPrintString("line");
    htmlPrinterFileClose("none");
    EXPECT_FALSE(qmtest::fileExists(dir.file("no-such-folder/report.html")));
}
