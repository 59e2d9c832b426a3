// A configuration file near the bound a load takes (1048576 bytes), one
// that repeats a section or key many times, and ones of elements with many
// attributes: what the next start reads after a Save, and what the log says.

#include "tests/app/shell/ConfigurationFixture.h"
#include "tests/app/shell/UnreadConfigurations.h"

#include <QDomDocument>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <array>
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

// Another version left elements this program does not read, with many
// attributes: one element of 30,000 keeps its first 64, and the log says so
// once; 4,000 elements of 8 each are kept whole, and the log says nothing.
// The settings around them are read, saved, and read again.
TEST_F(ConfigurationTest, UnreadElementsOfManyAttributesLeaveEverySetting)
{
    const struct {
        const char *name;
        std::string file;
        int elements;
        int attributesKept;
        std::string logged;
    } cases[] = {
        {"one element of 30,000 attributes", unread::oneElementOfManyAttributes(), 1, 64,
         "Configuration::load: .//qmzelto.conf has a <Extra> element of 30000 attributes; only its first 64 are "
         "taken from the file, the others are dropped."},
        {"4,000 elements of 8 attributes", unread::manyElementsOfFewAttributes(), 4000, 8, ""},
    };
    Configuration &c = config();
    const auto expectSettings = [&c]() {
        EXPECT_EQ(c.BatteryLoopInt, 2000);
        EXPECT_EQ(c.SelectedArea, (std::array<quint32, 4>{10, 900, 20, 1200}));
        EXPECT_EQ(c.PassGradeOpt, 2);
        EXPECT_EQ(c.V0, 7);
        EXPECT_EQ(c.MilFactor, 910u);
        EXPECT_EQ(c.ShutterSpeed, 12.5);
        EXPECT_EQ(c.FrameRate, 33);
        EXPECT_EQ(c.WifiEssid, "Line 7 scanner");
    };
    for (const auto &file : cases) {
        SCOPED_TRACE(file.name);
        qmtest::writeFile(dir.file("qmzelto.log"), "");
        qmtest::writeFile(dir.file("qmzelto.conf"), file.file);
        c.reload();
        expectSettings();
        ASSERT_TRUE(c.Save());

        // What was kept is written back in the General section, the
        // attributes with their names and values.
        QDomDocument saved;
        ASSERT_TRUE(saved.setContent(QByteArray::fromStdString(fileText())));
        const QDomNodeList extras = saved.documentElement().firstChildElement("General").elementsByTagName("Extra");
        ASSERT_EQ(extras.size(), file.elements);
        for (int i = 0; i < extras.size(); ++i) {
            const QDomElement extra = extras.at(i).toElement();
            ASSERT_EQ(extra.attributes().count(), file.attributesKept) << i;
            for (int a = 0; a < file.attributesKept; ++a) {
                const QString name = QStringLiteral("a%1").arg(a, 5, 10, QLatin1Char('0'));
                ASSERT_EQ(extra.attribute(name), QStringLiteral("%1").arg(a, 4, 10, QLatin1Char('0')))
                    << i << " " << name.toStdString();
            }
        }

        c.reload();
        expectSettings();
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(dir.file("qmzelto.conf.bad"))));
        const std::string log = qmtest::readFile(dir.file("qmzelto.log"));
        EXPECT_EQ(linesHolding(log, "Configuration::"), file.logged.empty() ? 0 : 1) << log.substr(0, 2000);
        if (!file.logged.empty()) {
            EXPECT_EQ(linesHolding(log, file.logged), 1) << log.substr(0, 2000);
        }
    }
}

// A document type declaration could give every element attributes, or
// whole elements through its entities, out of sight of the bounds a load
// keeps: it is not read, and the log says so. A file whose settings need
// what it declares is then refused, like any file that cannot be read.
TEST_F(ConfigurationTest, ADocumentTypeDeclarationIsNotRead)
{
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                    "<!DOCTYPE Configuration [\n"
                                    "  <!ATTLIST Extra colour CDATA \"red\">\n"
                                    "  <!ENTITY line \"Line 7 scanner\">\n"
                                    "]>\n";
    const std::string settings = "<Configuration Version=\"9.1.0.1\">\n"
                                 "<General SectionID=\"1\"><BatteryLoopInt>2000</BatteryLoopInt><Extra/></General>\n"
                                 "<Quilmark SectionID=\"2\"/><Camera SectionID=\"3\"/>\n"
                                 "<Wireless SectionID=\"4\"><WifiEssid>";
    const std::string end = "</WifiEssid></Wireless>\n</Configuration>\n";

    qmtest::writeFile(dir.file("qmzelto.conf"), declaration + settings + "shop floor" + end);
    Configuration &c = config();
    EXPECT_EQ(c.BatteryLoopInt, 2000);
    EXPECT_EQ(c.WifiEssid, "shop floor");
    std::string log = qmtest::readFile(dir.file("qmzelto.log"));
    EXPECT_EQ(
        linesHolding(log, "Configuration::load: .//qmzelto.conf has a document type declaration; it is not read."), 1)
        << log;
    ASSERT_TRUE(c.Save());
    QDomDocument saved;
    ASSERT_TRUE(saved.setContent(QByteArray::fromStdString(fileText())));
    const QDomElement extra = saved.documentElement().firstChildElement("General").firstChildElement("Extra");
    ASSERT_FALSE(extra.isNull());
    EXPECT_FALSE(extra.hasAttribute("colour"));

    const std::string needsIt = declaration + settings + "&line;" + end;
    qmtest::writeFile(dir.file("qmzelto.conf"), needsIt);
    c.reload();
    EXPECT_EQ(c.BatteryLoopInt, 5000);
    EXPECT_TRUE(c.WifiEssid.isEmpty());
    EXPECT_EQ(qmtest::readFile(dir.file("qmzelto.conf.bad")), needsIt);
    log = qmtest::readFile(dir.file("qmzelto.log"));
    EXPECT_EQ(linesHolding(log, "Configuration::load: Cannot use config file .//qmzelto.conf (line 9, column "), 1)
        << log;
}

}  // namespace
