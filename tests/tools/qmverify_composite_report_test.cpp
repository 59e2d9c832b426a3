// The printed reports and serial records of a GS1 composite and a
// MicroPDF417 verified from camera frames by qmverify: the composite's joined
// data, its overall grade (the one qmverify prints) and the two component
// reports; the MicroPDF417's data, matrix, pattern and codeword lines.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/RenderCommand.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"
#include "tests/engine/xmlreport/XmlText.h"
#include "tests/support/TempDir.h"
#include "tests/tools/StackedSpecs.h"
#include "tests/tools/ToolRun.h"

namespace {

using qmtest::Line;

const char kReportOptions[] = "--set UpdfEnter=1 --set PrintAve=1 --set AutoSend=1";

qmtest::Frame Render(const qmtest::SymbolSpec &spec, double angleDeg = 0)
{
    qmtest::FrameSpec frame;
    frame.angleDeg = angleDeg;
    frame.pixelsPerModule = 4;
    frame.dark = 20;
    frame.light = 220;
    frame.blurSigma = 1.2;
    frame.noiseSigma = 2;
    return qmtest::renderFrame(qmtest::encodeSymbol(spec), frame);
}

qmtest::SymbolSpec composite(int symbology, const std::string &primary, const std::string &component)
{
    return qmtest::compositeSpec(symbology, primary, component, 1);  // CC-A
}

// The grade text of a report, "%c(%d.%d)", from qmverify's grade= and value=.
std::string grade_text(const Line &l)
{
    char text[32];
    const int tenths = static_cast<int>(l.value * 10 + 0.5);
    std::snprintf(text, sizeof text, "%c(%d.%d)", l.grade, tenths / 10, tenths % 10);
    return text;
}

// report.xml passes xmllint; its text.
std::string linted_report(const qmtest::TempDir &dir)
{
    const std::string lint = "xmllint --noout " + dir.file("work/report.xml") + " 2>" + dir.file("lint.txt");
    EXPECT_EQ(std::system(lint.c_str()), 0) << qmtest::readFile(dir.file("lint.txt"));
    return qmtest::readFile(dir.file("work/report.xml"));
}

// The Grade and ValueGrade of the section's first GradeInfo equal qmverify's.
void expect_grade(const std::string &section, const Line &l)
{
    const std::vector<std::string> grades = qmtest::texts(section, "Grade");
    const std::vector<std::string> values = qmtest::texts(section, "ValueGrade");
    ASSERT_FALSE(grades.empty()) << section;
    ASSERT_FALSE(values.empty()) << section;
    EXPECT_EQ(grades[0], std::string(1, l.grade)) << section;
    char value[16];
    std::snprintf(value, sizeof value, "%.1f", l.value);
    EXPECT_EQ(values[0], value) << section;
}

// EAN-13 9501101530003 with a CC-A holding AI 10 "ABC123": the data lines
// print the primary's 13 digits and then the component's AI and value (no
// parentheses: the report's printable form); the linear report comes under
// "Primary Component:", the CC-A's under "Secondary Component:", and the
// serial file has one record per part.
TEST(QmverifyCompositeReport, Ean13WithCcaPrintsBothPartsUnderTheOverallGrade)
{
    qmtest::TempDir dir;
    const Line l =
        qmtest::verify_frame(Render(composite(BARCODE_EANX_CC, "9501101530003", "[10]ABC123")), kReportOptions, dir);
    ASSERT_EQ(l.decoded, 1);
    EXPECT_EQ(l.data, "950110153000310ABC123");

    const std::string print = qmtest::readFile(dir.file("work/print.txt"));
    EXPECT_NE(print.find("\r\nUCC Composite Data:\r\n9501101530003\r\n10ABC123\r\n"), std::string::npos) << print;
    EXPECT_NE(print.find("\r\nOverall Symbol Grade: " + grade_text(l) + "\r\n"), std::string::npos) << print;
    const size_t primary =
        print.find("\r\nPrimary Component:\r\nSymbology: EAN13\r\nDecoded Data:\r\n9501101530003\r\n");
    const size_t secondary = print.find("\r\nSecondary Component:\r\n");
    ASSERT_NE(primary, std::string::npos) << print;
    ASSERT_NE(secondary, std::string::npos) << print;
    EXPECT_LT(primary, secondary);
    EXPECT_NE(print.find("Symbology:CCA\r\nDecoded Composite Data:\r\n10ABC123\r\n", secondary), std::string::npos)
        << print;
    EXPECT_NE(print.find("\r\nSecondary Comp Grade: ", secondary), std::string::npos) << print;
    EXPECT_NE(print.find("\r\nANSI/ISO SRPParameter Avg Values:\r\n1.UEC: ", secondary), std::string::npos) << print;

    const std::string serial = qmtest::readFile(dir.file("work/serial.txt"));
    const size_t second = serial.find("\r\nSymbology:CCA,Data:10ABC123, SYMBOL ANSI GRADE:");
    EXPECT_EQ(serial.rfind("Symbology:EAN13,Data:9501101530003, SYMBOL ANSI GRADE:", 0), 0u) << serial;
    EXPECT_NE(second, std::string::npos) << serial;

    // The composite's entry: its name, the overall grade in section 10, then
    // the linear entry and the component's, each with its own grading.
    const std::string xml = linted_report(dir);
    const std::vector<std::string> names = qmtest::texts(xml, "SymbologyType");
    ASSERT_EQ(names.size(), 3u) << xml;
    EXPECT_EQ(names[0], "GS1 Composite (EAN13+CCA)");
    EXPECT_EQ(names[1], "EAN13");
    EXPECT_EQ(names[2], "CCA");
    const std::string overall = qmtest::section(xml, 10);
    EXPECT_NE(xml.find("sectionType=\"GradingInfo\" sectionTitle=\"Overall Symbol Grade\" sectionID=\"10\""),
              std::string::npos)
        << xml;
    expect_grade(overall, l);
    EXPECT_LT(xml.find("sectionID=\"10\""), xml.find("<SymbologyType>EAN13<"));
    // "950110153000310ABC123" in base64.
    EXPECT_NE(xml.find("OTUwMTEwMTUzMDAwMzEwQUJDMTIz"), std::string::npos) << xml;
}

// GS1-128 and DataBar composites: the component named as drawn (a CC-B by
// its first codeword 920, read on the component road like a CC-A; a CC-C by
// its second, read on the PDF417 road, upright and turned half a turn, its
// data the decoded bit field and not the bytes that carry it), the two
// parts' data in the report's printable form (a Code 128 FNC1, 0x81, as
// "<F1>"), both reports in order and one serial record per part, each
// starting with its symbology and data.
TEST(QmverifyCompositeReport, Gs1128AndDataBarCompositesNameTheirComponent)
{
    qmtest::SymbolSpec ccb = composite(BARCODE_GS1_128_CC, "[01]09501101530003", "[10]ABC123[21]XYZ");
    ccb.option1 = 2;
    qmtest::SymbolSpec ccc = ccb;
    ccc.option1 = 3;
    struct Case {
        const char *linear, *component;
        qmtest::SymbolSpec spec;
        const char *options, *primaryData, *componentData;
        double angleDeg = 0;
    };
    const Case cases[] = {
        {"GS1-128", "CCA", composite(BARCODE_GS1_128_CC, "[01]09501101530003", "[10]ABC123[21]XYZ"), "",
         "<F1>0109501101530003", "10ABC123<F1>21XYZ"},
        {"GS1-128", "CCB", ccb, "", "<F1>0109501101530003", "10ABC123<F1>21XYZ"},
        {"GS1 DataBar", "CCA", composite(BARCODE_DBAR_OMN_CC, "0950110153000", "[10]ABC123"), " --set RssEnabled=2",
         "0109501101530003", "10ABC123"},
        {"GS1-128", "CCC", ccc, " --set PdfEnter=1", "<F1>0109501101530003", "10ABC123<F1>21XYZ"},
        {"GS1-128", "CCC", ccc, " --set PdfEnter=1", "<F1>0109501101530003", "10ABC123<F1>21XYZ", 180},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.linear) + "+" + c.component + " at " + std::to_string(int(c.angleDeg)));
        qmtest::TempDir dir;
        const Line l =
            qmtest::verify_frame(Render(c.spec, c.angleDeg), std::string(kReportOptions) + c.options, dir);
        ASSERT_EQ(l.decoded, 1);

        const std::string print = qmtest::readFile(dir.file("work/print.txt"));
        EXPECT_NE(print.find(std::string("\r\nUCC Composite Data:\r\n") + c.primaryData + "\r\n" + c.componentData +
                             "\r\n"),
                  std::string::npos)
            << print;
        EXPECT_NE(print.find("\r\nOverall Symbol Grade: " + grade_text(l) + "\r\n"), std::string::npos) << print;
        const size_t primary = print.find(std::string("\r\nPrimary Component:\r\nSymbology: ") + c.linear +
                                          "\r\nDecoded Data:\r\n" + c.primaryData + "\r\n");
        const size_t secondary = print.find("\r\nSecondary Component:\r\n");
        ASSERT_NE(primary, std::string::npos) << print;
        ASSERT_NE(secondary, std::string::npos) << print;
        EXPECT_LT(primary, secondary);
        EXPECT_NE(print.find(std::string("Symbology:") + c.component + "\r\nDecoded Composite Data:\r\n" +
                                 c.componentData + "\r\n",
                             secondary),
                  std::string::npos)
            << print;

        const std::string serial = qmtest::readFile(dir.file("work/serial.txt"));
        const std::string first = std::string("Symbology:") + c.linear + ",Data:" + c.primaryData + ", SYMBOL ANSI GRADE:";
        const std::string second =
            std::string("Symbology:") + c.component + ",Data:" + c.componentData + ", SYMBOL ANSI GRADE:";
        EXPECT_EQ(serial.rfind(first, 0), 0u) << serial;
        const size_t end = serial.find("\r\n");
        ASSERT_NE(end, std::string::npos) << serial;
        EXPECT_EQ(serial.find(second, end), end + 2) << serial;
        EXPECT_EQ(serial.find("\r\n", end + 2), serial.size() - 2) << serial;

        const std::string xml = linted_report(dir);
        const std::vector<std::string> names = qmtest::texts(xml, "SymbologyType");
        ASSERT_EQ(names.size(), 3u) << xml;
        EXPECT_EQ(names[0], std::string("GS1 Composite (") + c.linear + "+" + c.component + ")");
        EXPECT_EQ(names[1], c.linear);
        EXPECT_EQ(names[2], c.component);
        EXPECT_LT(xml.find("sectionID=\"10\""), xml.find(std::string("<SymbologyType>") + c.linear + "<"));
        expect_grade(qmtest::section(xml, 10), l);
    }
}

// A MicroPDF417 of 2 columns: "Data:" (no "Decoded ... Data:"), the grade
// qmverify prints, the "u" matrix and codeword names and the RAP grade line.
TEST(QmverifyCompositeReport, MicroPdf417NamesItsRowsAndRaps)
{
    const qmtest::SymbolSpec spec = qmtest::microPdf417Spec("MICROPDF REPORT", 2);
    qmtest::TempDir dir;
    const Line l =
        qmtest::verify_frame(Render(spec), std::string(kReportOptions) + " --set PrintCodewords=1", dir);
    ASSERT_EQ(l.decoded, 1);
    ASSERT_EQ(l.code, 16);
    const std::string print = qmtest::readFile(dir.file("work/print.txt"));
    EXPECT_NE(print.find("\r\nSymbology:uPDF\r\nData:\r\nMICROPDF REPORT\r\n"), std::string::npos) << print;
    EXPECT_NE(print.find("\r\nOverall ISO/ANSI Grade: " + grade_text(l) + "\r\n"), std::string::npos) << print;
    EXPECT_EQ(print.find("Decoded PDF Data:"), std::string::npos) << print;
    EXPECT_EQ(print.find("Decoded uPDF Data:"), std::string::npos) << print;
    // 15 characters: the text latch and 8 pairs are 9 data codewords, more
    // than the 8 of 2 x 8; 2 x 11 holds 13 data and 9 check codewords.
    EXPECT_NE(print.find("\r\nuPDF Decode:  22 CWs\r\n11 Rows by 2 Cols\r\n"), std::string::npos) << print;
    EXPECT_NE(print.find("\r\nRAP ANSI/ISO Param Grade = "), std::string::npos) << print;
    EXPECT_EQ(print.find("Start/Stop"), std::string::npos) << print;
    EXPECT_NE(print.find("\r\nRaw uPDF Codewords:\r\n"), std::string::npos) << print;

    // The serial record names the row address patterns too; a MicroPDF417
    // has no security level: its 9 check codewords are a budget of 7, which
    // is no PDF417 level's (2^(L+1) - 2), so the level reads 0.
    const std::string serial = qmtest::readFile(dir.file("work/serial.txt"));
    EXPECT_EQ(serial.rfind("Symbology:MicroPDF417,Data:MICROPDF REPORT, SYMBOL ANSI GRADE: " + grade_text(l) + ",", 0),
              0u)
        << serial;
    EXPECT_NE(serial.find(",RAP SRP Grade: "), std::string::npos) << serial;
    EXPECT_EQ(serial.find("Start/Stop"), std::string::npos) << serial;
    EXPECT_NE(serial.find(",Rows:11, Cols: 2,Sec Level: 0, Sec CWs: 9, Budget: 7, Err: 0, ND: 0,"), std::string::npos)
        << serial;

    const std::string xml = linted_report(dir);
    expect_grade(qmtest::section(xml, 1), l);
}

// The compaction mode of a CC-A from its first bits (ISO/IEC 24723, 5.3.3):
// "0" general purpose; "10" data starting with AI 10 or with AI 11 or 17
// (then the date, or "11" for none, and AI 10); "11" data starting with
// AI 90. The mode is printed as the text line and as the XML parameter; a
// PDF417 has none.
TEST(QmverifyCompositeReport, CompactionModeOfTheComponent)
{
    struct Case {
        const char *component, *mode;
    };
    const Case cases[] = {
        {"[21]ABC123", "0 (General Purpose)"},
        {"[10]ABC123", "2 (Lot/Exp)"},
        {"[17]150101[10]ABC123", "2 (Lot/Exp)"},
        {"[90]ABC123", "3 (AI90)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.component);
        qmtest::TempDir dir;
        const Line l =
            qmtest::verify_frame(Render(composite(BARCODE_EANX_CC, "9501101530003", c.component)), kReportOptions, dir);
        ASSERT_EQ(l.decoded, 1);
        ASSERT_EQ(l.code, 4);
        const std::string print = qmtest::readFile(dir.file("work/print.txt"));
        EXPECT_NE(print.find(std::string("\r\nCompression Mode=") + c.mode + "\r\n"), std::string::npos) << print;
        const std::string xml = linted_report(dir);
        const std::vector<std::string> data = qmtest::between(xml, "<Name>Compression Mode</Name>", "</Data>");
        ASSERT_EQ(data.size(), 1u) << xml;
        EXPECT_NE(data[0].find(std::string("<Data>") + c.mode), std::string::npos) << data[0];
    }

    qmtest::SymbolSpec pdf;
    pdf.symbology = BARCODE_PDF417;
    pdf.data = "NO COMPONENT";
    pdf.quietZones = true;
    qmtest::TempDir dir;
    const Line l = qmtest::verify_frame(Render(pdf), "--set PdfEnter=1 --set PrintAve=1 --set AutoSend=1", dir);
    ASSERT_EQ(l.decoded, 1);
    EXPECT_EQ(qmtest::readFile(dir.file("work/print.txt")).find("Compression Mode"), std::string::npos);
    EXPECT_EQ(linted_report(dir).find("Compression Mode"), std::string::npos);
}

// The rows of a composite frame: the component's first row, the first and
// last rows of the separator between the parts (rows with clearly fewer dark
// pixels than the parts') and the linear part's last row.
struct CompositeRows {
    int top = -1, separatorTop = -1, separatorBottom = -1, bottom = -1;
};

CompositeRows composite_rows(const qmtest::Frame &f)
{
    std::vector<int> dark(static_cast<size_t>(f.height), 0);
    int most = 0;
    for (int y = 0; y < f.height; ++y) {
        for (int x = 0; x < f.width; ++x)
            dark[static_cast<size_t>(y)] += f.at(x, y) < 120 ? 1 : 0;
        most = std::max(most, dark[static_cast<size_t>(y)]);
    }
    CompositeRows r;
    for (int y = 0; y < f.height; ++y) {
        const int d = dark[static_cast<size_t>(y)];
        if (d == 0)
            continue;
        if (r.top < 0)
            r.top = y;
        r.bottom = y;
        // Past the component's first rows (whose start pattern may be short).
        if (y > r.top + 8 && r.separatorBottom < 0 && 5 * d < 4 * most) {
            if (r.separatorTop < 0)
                r.separatorTop = y;
        } else if (r.separatorTop >= 0 && r.separatorBottom < 0) {
            r.separatorBottom = y - 1;
        }
    }
    return r;
}

// The frame's rows from .. to (its columns left .. right, all by default)
// painted the light of its paper.
void paint_light(qmtest::Frame &f, int from, int to, int left = 0, int right = -1)
{
    if (right < 0)
        right = f.width - 1;
    for (int y = std::max(0, from); y <= std::min(f.height - 1, to); ++y)
        for (int x = std::max(0, left); x <= std::min(f.width - 1, right); ++x)
            f.pixels[static_cast<size_t>(y) * static_cast<size_t>(f.width) + static_cast<size_t>(x)] = 220;
}

// What qmverify reports of a composite found without one of its parts: the
// found part's data, F(0.0) in the printed report with the lines saying
// which part is missing and, in report.xml, that part's note, the F grade of
// the overall section and the found part's own entry nested.
struct FailedComposite {
    const char *lines, *note, *nestedName, *data;
};

void expect_failed_composite(const qmtest::Frame &f, const std::string &options, const FailedComposite &c)
{
    qmtest::TempDir dir;
    const Line l = qmtest::verify_frame(f, options + " --set PrintAve=1 --set AutoSend=1", dir);
    ASSERT_EQ(l.decoded, 1);
    EXPECT_EQ(l.data, c.data);
    EXPECT_EQ(l.grade, 'F');
    EXPECT_EQ(l.value, 0.0);
    const std::string print = qmtest::readFile(dir.file("work/print.txt"));
    EXPECT_NE(print.find(std::string(" \r\nOverall Symbol Grade: F(0.0)\r\n") + c.lines), std::string::npos) << print;
    const std::string xml = linted_report(dir);
    const std::string overall = qmtest::section(xml, 10);
    ASSERT_FALSE(qmtest::texts(overall, "Grade").empty()) << xml;
    EXPECT_EQ(qmtest::texts(overall, "Grade").at(0), "F");
    EXPECT_EQ(qmtest::texts(overall, "ValueGrade").at(0), "0.0");
    const std::vector<std::string> notes = qmtest::texts(overall, "Note");
    EXPECT_NE(std::find(notes.begin(), notes.end(), c.note), notes.end()) << overall;
    const std::vector<std::string> names = qmtest::texts(xml, "SymbologyType");
    ASSERT_EQ(names.size(), 2u) << xml;
    EXPECT_EQ(names[1], c.nestedName);
}

const char kLinkFlagLines[] = " \r\nLink flag SET but Composite\r\nSymbol NOT FOUND\r\n \r\n";
const char kLinkFlagNote[] = "Link flag SET but Composite Symbol not found";

// A DataBar composite with one part painted out: the component (the
// DataBar's link flag then announces a composite that is not there), or the
// DataBar (the CC-A stands alone). Both are failed composites, each with its
// line and, in report.xml, its phrase.
TEST(QmverifyCompositeReport, DataBarCompositeWithAPartPaintedOut)
{
    const qmtest::Frame whole = Render(composite(BARCODE_DBAR_OMN_CC, "0950110153000", "[10]ABC123"));
    const CompositeRows rows = composite_rows(whole);
    ASSERT_GT(rows.separatorTop, rows.top);
    ASSERT_GT(rows.separatorBottom, rows.separatorTop);
    ASSERT_GT(rows.bottom, rows.separatorBottom);
    struct Case {
        bool componentOut;
        FailedComposite report;
    };
    const Case cases[] = {
        {true, {kLinkFlagLines, kLinkFlagNote, "GS1 DataBar", "0109501101530003"}},
        {false, {" \r\nPrimary Component NOT FOUND\r\n \r\n", "Primary Component not found", "CCA", "10ABC123"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.report.nestedName);
        qmtest::Frame f = whole;
        if (c.componentOut)
            paint_light(f, rows.top - 8, rows.separatorTop - 1);
        else
            paint_light(f, rows.separatorBottom + 1, rows.bottom + 8);
        expect_failed_composite(f, "--set RssEnabled=2", c.report);
    }
}

// An EAN-13 + CC-A and a UPC-A + CC-B drawn at 3 pixels a module, a light
// block of 21 by 19 pixels over the middle of the component: its rows stand
// over the linear part, numbered one after another, yet read no component.
// An EAN/UPC carries no flag announcing a component; the rows announce it,
// and the frame is reported as a DataBar or GS1-128 whose flag announces a
// component that is not found: upright and turned half round, through the
// aperture measured from the symbol and the device's fixed one.
TEST(QmverifyCompositeReport, EanUpcCompositeWithItsComponentCoveredIsAFailedComposite)
{
    const struct {
        const char *name;
        std::vector<std::string> frame;
        const char *nestedName, *data;
    } cases[] = {
        {"EAN-13 + CC-A",
         {"-b", "130", "-d", "[10]ABC123", "--primary", "331234567890", "--option1", "1", "--quiet", "--ppm", "3"},
         "EAN13",
         "3312345678903"},
        {"UPC-A + CC-B",
         {"-b", "135", "-d", "[10]ABC123", "--primary", "01234567890", "--option1", "2", "--quiet", "--ppm", "3"},
         "UPCA",
         "012345678905"},
    };
    for (const auto &c : cases) {
        qmtest::Frame f = qmtest::drawnFrame(c.frame);
        paint_light(f, 400, 418, 640, 660);
        for (const bool turned : {false, true}) {
            if (turned)
                std::reverse(f.pixels.begin(), f.pixels.end());
            for (const char *aperture : {"--set ImageAperture=2108", "--set ImageAperture=50"}) {
                SCOPED_TRACE(std::string(c.name) + (turned ? " turned, " : " upright, ") + aperture);
                expect_failed_composite(f, std::string("--set UpdfEnter=1 ") + aperture,
                                        {kLinkFlagLines, kLinkFlagNote, c.nestedName, c.data});
            }
        }
    }
}

}  // namespace
