// A configuration file near the bound a load takes (1048576 bytes), and one
// that repeats a section or key many times: what the next start reads after
// a Save, and what the log says.

#include "tests/app/shell/ConfigurationFixture.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <string>

namespace {

// Lines of the text that hold the part.
int linesHolding(const std::string &text, const std::string &part)
{
    int count = 0;
    size_t lineStart = 0;
    while (lineStart < text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = text.size();
        if (text.substr(lineStart, lineEnd - lineStart).find(part) != std::string::npos)
            ++count;
        lineStart = lineEnd + 1;
    }
    return count;
}

// The elements of another version written without blanks: 120,000 of eight
// bytes each make a file of about 960 KB, which a load takes; written back
// one to a line, indented at their depth, they would take 17 bytes each.
std::string manyUnreadKeys()
{
    std::string keys;
    for (int i = 0; i < 120000; ++i)
        keys += "<Extra/>";
    return keys;
}

TEST_F(ConfigurationTest, SaveNeverWritesAFileTheNextStartRefuses)
{
    writeConfig("<General SectionID=\"1\"><BatteryLoopInt>2000</BatteryLoopInt>" + manyUnreadKeys()
                + "</General><Quilmark SectionID=\"2\"/><Camera SectionID=\"3\"/>"
                  "<Wireless SectionID=\"4\"><WifiEssid>Line 7 scanner</WifiEssid></Wireless>\n");
    const qint64 loaded = QFileInfo(QString::fromStdString(dir.file("qmzelto.conf"))).size();
    ASSERT_GT(loaded, 900000);
    ASSERT_LT(loaded, 1048576);
    Configuration &c = config();
    ASSERT_EQ(c.WifiEssid, "Line 7 scanner");
    ASSERT_EQ(c.BatteryLoopInt, 2000);

    c.BatteryLoopInt = 2500;
    ASSERT_TRUE(c.Save());
    EXPECT_LE(QFileInfo(QString::fromStdString(dir.file("qmzelto.conf"))).size(), 1048576);
    // The next start reads every setting the program knows.
    c.reload();
    EXPECT_EQ(c.WifiEssid, "Line 7 scanner");
    EXPECT_EQ(c.BatteryLoopInt, 2500);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(dir.file("qmzelto.conf.bad"))));
    // What could not be kept is in the log, once.
    c.BatteryLoopInt = 3000;
    ASSERT_TRUE(c.Save());
    c.reload();
    EXPECT_EQ(c.BatteryLoopInt, 3000);
    const std::string log = qmtest::readFile(dir.file("qmzelto.log"));
    EXPECT_EQ(linesHolding(log, "Configuration::Save: .//qmzelto.conf would be refused at the next start ("), 1)
        << log.substr(0, 2000);
    EXPECT_EQ(linesHolding(log, "with the 120000 elements this program does not read; it is saved without them: "
                                "General: Extra (120000)."),
              1)
        << log.substr(0, 2000);
}

// A section or key repeated thousands of times is reported once for each
// name, with the number of repeats, and the first one is read.
TEST_F(ConfigurationTest, ARepeatedSectionOrKeyIsLoggedOncePerName)
{
    std::string sections = "<General SectionID=\"1\"><BatteryLoopInt>2000</BatteryLoopInt></General>"
                           "<Quilmark SectionID=\"2\"><V0>7</V0>";
    for (int i = 0; i < 5000; ++i)
        sections += "<V0>8</V0>";
    sections += "</Quilmark><Camera SectionID=\"3\"/><Wireless SectionID=\"4\"><WifiEssid>net</WifiEssid></Wireless>";
    for (int i = 0; i < 8000; ++i)
        sections += "<Wireless/>";
    writeConfig(sections + "\n");
    ::testing::internal::CaptureStderr();
    Configuration &c = config();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(c.V0, 7);
    EXPECT_EQ(c.WifiEssid, "net");
    const std::string log = qmtest::readFile(dir.file("qmzelto.log"));
    const std::string lines[] = {
        "Configuration::load: .//qmzelto.conf repeats the V0 in its Quilmark section 5000 times; the first is read, "
        "the others are written back as they stand.",
        "Configuration::load: .//qmzelto.conf repeats the Wireless section 8000 times; only the first is read, the "
        "others are written back as they stand.",
    };
    for (const std::string &line : lines) {
        EXPECT_EQ(linesHolding(err, "Warning: " + line), 1) << err.substr(0, 2000);
        EXPECT_EQ(linesHolding(log, line), 1) << log.substr(0, 2000);
    }
    EXPECT_EQ(linesHolding(log, "Configuration::load:"), 2) << log.substr(0, 2000);
}

}  // namespace
