// EAN/UPC composites that carry an add-on, verified by qmverify with
// add-ons read: the composite's data is the linear part's, in the form a
// plain EAN/UPC gives it with its add-on (its digits, "+", the add-on's),
// followed by the component's, and every report (the printed report, its
// HTML page, the serial records and the XML report) gives the same parts.
// The add-on's bars are shorter than the symbol's: the lines next to the
// component read the symbol without it, upright and upside down alike.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/xmlreport/XmlText.h"
#include "tests/support/RenderCommand.h"
#include "tests/support/TempDir.h"
#include "tests/tools/ToolRun.h"

namespace {

struct Family {
    const char *name;
    const char *symbology;  // qmrender's -b of the composite
    const char *primary;    // the digits drawn, check digit left to zint
    const char *linear;     // the EAN/UPC's data, check digit included
    const char *reported;   // its symbology's name in the reports
};

// The check digits: EAN-13 3 3 1 2 3 4 5 6 7 8 9 0 weighs 1 3 1 3 ... to 97,
// check 3; UPC-A 0 1 2 3 4 5 6 7 8 9 0 weighs 3 1 3 1 ... to 85, check 5;
// EAN-8 1 2 3 4 5 6 7 weighs 3 1 3 ... to 60, check 0; UPC-E 0123456
// (number system 0, last digit 6) stands for the UPC-A 0 12345 0000 6,
// which weighs 3 1 3 1 ... to 45, check 5.
const Family kFamilies[] = {
    {"Ean13", "130", "331234567890", "3312345678903", "EAN13"},
    {"UpcA", "135", "01234567890", "012345678905", "UPCA"},
    {"Ean8", "130", "1234567", "12345670", "EAN8"},
    {"UpcE", "136", "0123456", "01234565", "UPCE"},
};

struct AddOnCase {
    const Family *family;
    const char *addOn;  // the add-on's digits, 2 or 5
    int componentType;  // 1 CC-A, 2 CC-B
    bool upsideDown;
};

// The component holds AI 10 "ABC123", its data "10ABC123".
const char kComponent[] = "[10]ABC123";
const char kComponentData[] = "10ABC123";

// A bold line of the printed report as its HTML page writes it.
std::string html_bold_line(const std::string &text)
{
    return "<br><b><span style='font-size:10pt;font-family:\"Lucida Console\";color:black'>" + text + "</span></b>\n";
}

std::string base64(const std::string &bytes)
{
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t n = bytes.size() - i < 3 ? bytes.size() - i : 3;
        unsigned value = 0;
        for (size_t k = 0; k < 3; ++k)
            value = (value << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        for (size_t k = 0; k < 4; ++k)
            out += k <= n ? kDigits[(value >> (18 - 6 * k)) & 63] : '=';
    }
    return out;
}

// The frame of a case at ppm pixels a module.
qmtest::Frame draw(const AddOnCase &c, const char *ppm)
{
    return qmtest::drawnFrame({"-b", c.family->symbology, "-d", kComponent, "--primary",
                               std::string(c.family->primary) + "+" + c.addOn, "--option1",
                               std::to_string(c.componentType), "--quiet", "--ppm", ppm, "--angle",
                               c.upsideDown ? "180" : "0"});
}

class AddOnComposite : public ::testing::TestWithParam<AddOnCase> {};

// Through the automatic aperture at 3 pixels a module and through the
// device's 5-mil one at 4 (where its spot leaves a clean print graded A):
// the three parts in the data, a grade of a clean print, and the same
// parts in every report.
TEST_P(AddOnComposite, ReadsItsLinearPartItsAddOnAndItsComponent)
{
    const AddOnCase &c = GetParam();
    const std::string linear = std::string(c.family->linear) + "+" + c.addOn;
    const std::string whole = linear + kComponentData;
    const struct {
        int aperture;
        const char *ppm;
    } looks[] = {{2108, "3"}, {50, "4"}};
    qmtest::TempDir dir;
    for (const auto &look : looks) {
        const std::string options = "--set UpcSupp=1 --set UpdfEnter=1 --set AutoSend=1 --set ImageAperture=" +
                                    std::to_string(look.aperture);
        SCOPED_TRACE(options + " at " + look.ppm + " px a module");
        const qmtest::Line l = qmtest::verify_frame(draw(c, look.ppm), options, dir);
        ASSERT_EQ(l.decoded, 1);
        EXPECT_EQ(l.data, whole);
        EXPECT_TRUE(l.grade == 'A' || l.grade == 'B') << l.grade;

        const std::string print = qmtest::readFile(dir.file("work/print.txt"));
        EXPECT_NE(print.find("\r\nUCC Composite Data:\r\n" + linear + "\r\n" + kComponentData + "\r\n"),
                  std::string::npos)
            << print;
        EXPECT_NE(print.find("\r\nPrimary Component:\r\nSymbology: " + std::string(c.family->reported) +
                             "\r\nDecoded Data:\r\n" + linear + "\r\n"),
                  std::string::npos)
            << print;
        EXPECT_EQ(print.find("NOT FOUND"), std::string::npos) << print;

        const std::string html = qmtest::readFile(dir.file("work/report.html"));
        EXPECT_NE(html.find(html_bold_line("UCC Composite Data:") + html_bold_line(linear) +
                            html_bold_line(kComponentData)),
                  std::string::npos)
            << html;

        const std::string component = c.componentType == 1 ? "CCA" : "CCB";
        const std::string serial = qmtest::readFile(dir.file("work/serial.txt"));
        EXPECT_EQ(serial.rfind("Symbology:" + std::string(c.family->reported) + ",Data:" + linear + ", ", 0), 0u)
            << serial;
        EXPECT_NE(serial.find("\r\nSymbology:" + component + ",Data:" + kComponentData + ", "), std::string::npos)
            << serial;

        const std::string xml = qmtest::readFile(dir.file("work/report.xml"));
        const std::vector<std::string> names = qmtest::texts(xml, "SymbologyType");
        ASSERT_EQ(names.size(), 3u) << xml;
        EXPECT_EQ(names[0], "GS1 Composite (" + std::string(c.family->reported) + "+" + component + ")");
        const std::vector<std::string> data = qmtest::texts(xml, "AsciiFrm");
        ASSERT_EQ(data.size(), 3u) << xml;
        EXPECT_NE(data[0].find(base64(whole)), std::string::npos) << data[0];
        EXPECT_NE(data[1].find(base64(linear)), std::string::npos) << data[1];
        EXPECT_NE(data[2].find(base64(kComponentData)), std::string::npos) << data[2];
        const std::vector<std::string> grades = qmtest::texts(qmtest::section(xml, 10), "Grade");
        ASSERT_FALSE(grades.empty()) << xml;
        EXPECT_EQ(grades[0], std::string(1, l.grade));
    }
}

// Every family with a 2- and a 5-digit add-on, under a CC-A and a CC-B,
// upright and upside down.
std::vector<AddOnCase> add_on_cases()
{
    std::vector<AddOnCase> cases;
    for (const Family &f : kFamilies)
        for (const char *addOn : {"47", "52913"})
            for (int type : {1, 2})
                for (bool upsideDown : {false, true})
                    cases.push_back({&f, addOn, type, upsideDown});
    return cases;
}

std::string case_name(const ::testing::TestParamInfo<AddOnCase> &info)
{
    const AddOnCase &c = info.param;
    return std::string(c.family->name) + "AddOn" + std::to_string(std::string(c.addOn).size()) +
           (c.componentType == 1 ? "CcA" : "CcB") + (c.upsideDown ? "UpsideDown" : "Upright");
}

INSTANTIATE_TEST_SUITE_P(FourSymbologies, AddOnComposite, ::testing::ValuesIn(add_on_cases()), case_name);

// The UPC-A with a 5-digit add-on and its CC-A, read clean, blurred and
// noisy, upside down and a degree and a half further: its component is
// read with it, whole.
TEST(QmverifyCompositeAddOn, TheComponentOfAUpsideDownUpcAWithItsAddOnIsKept)
{
    qmtest::TempDir dir;
    const qmtest::Frame f = qmtest::drawnFrame({"-b", "135", "-d", kComponent, "--primary", "06131568542+55420",
                                                "--option1", "1", "--quiet", "--ppm", "3", "--angle", "181.59",
                                                "--blur", "0.44", "--noise", "0.49", "--seed", "99052"});
    const qmtest::Line l = qmtest::verify_frame(f, "--set UpcSupp=1 --set UpdfEnter=1", dir);
    ASSERT_EQ(l.decoded, 1);
    // 0 6 1 3 1 5 6 8 5 4 2 weighs 3 1 3 1 ... to 71: check digit 9.
    EXPECT_EQ(l.data, std::string("061315685429+55420") + kComponentData);
}

// An add-on the settings ask for by its length and not found, the symbol
// having none or one of the other length: the composite is read without
// it, and fails as its EAN/UPC fails alone, its overall grade F in the
// printed and the XML report alike, with the notice under its linear
// part's report. The add-on of the length asked for is read.
TEST(QmverifyCompositeAddOn, AnAddOnAskedForAndNotFoundFailsTheComposite)
{
    const struct {
        const char *primary;
        int rule;
        const char *data;
        bool fails;
    } cases[] = {
        {"331234567890", 5, "3312345678903", true},
        {"331234567890+12345", 2, "3312345678903", true},
        {"331234567890+12", 5, "3312345678903", true},
        {"331234567890+12345", 5, "3312345678903+12345", false},
        {"331234567890+12", 2, "3312345678903+12", false},
    };
    qmtest::TempDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.primary) + " UpcSupp=" + std::to_string(c.rule));
        const qmtest::Frame f = qmtest::drawnFrame(
            {"-b", "130", "-d", kComponent, "--primary", c.primary, "--option1", "1", "--quiet", "--ppm", "4"});
        const qmtest::Line l =
            qmtest::verify_frame(f, "--set UpdfEnter=1 --set UpcSupp=" + std::to_string(c.rule), dir);
        ASSERT_EQ(l.decoded, 1);
        EXPECT_EQ(l.data, std::string(c.data) + kComponentData);
        const std::string print = qmtest::readFile(dir.file("work/print.txt"));
        const std::string xml = qmtest::readFile(dir.file("work/report.xml"));
        const std::vector<std::string> grades = qmtest::texts(qmtest::section(xml, 10), "Grade");
        ASSERT_FALSE(grades.empty()) << xml;
        if (c.fails) {
            EXPECT_EQ(l.grade, 'F');
            EXPECT_NE(print.find("\r\nOverall Symbol Grade: F(0.0)\r\n"), std::string::npos) << print;
            EXPECT_NE(print.find("\r\nPrimary Comp Grade: F(0.0)\r\n"), std::string::npos) << print;
            EXPECT_NE(print.find("\r\nUPC Supplement Part NOT found\r\n"), std::string::npos) << print;
            EXPECT_EQ(grades[0], "F");
        } else {
            EXPECT_EQ(l.grade, 'A');
            EXPECT_EQ(print.find("NOT found"), std::string::npos) << print;
            EXPECT_EQ(grades[0], "A");
        }
    }
}

}  // namespace
