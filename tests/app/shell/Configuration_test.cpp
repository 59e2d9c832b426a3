#include "app/shell/Configuration.h"
#include "app/shell/DeviceRoot.h"
#include "app/shell/PasswordHash.h"
#include "app/shell/SimpleCrypt.h"
#include "tests/app/shell/ConfigurationFixture.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// One value per key, none of them a default; doubles within six significant
// digits, unsigned values beyond the signed range.
#define QM_STORED_KEYS(X)                                              \
    X(DbFile, QStringLiteral("results.db"))                            \
    X(DbDir, QStringLiteral("/data/db"))                               \
    X(XmlReportFile, QStringLiteral("r.xml"))                          \
    X(XmlReportDir, QStringLiteral("./xml"))                           \
    X(GadgetFsFile, QStringLiteral("bf"))                              \
    X(GadgetFsDir, QStringLiteral("./g"))                              \
    X(WorkingDir, QStringLiteral("./work <&> \"dir\""))                \
    X(UtilsDir, QStringLiteral("./u"))                                 \
    X(BatteryLoopInt, 2500)                                            \
    X(CameraLoopInt, 40)                                               \
    X(CameraLoopTimeout, 300)                                          \
    X(CameraTimeoutEnabled, false)                                     \
    X(CameraFlippedVertical, false)                                    \
    X(DimLcdLevel, 30)                                                 \
    X(DimLcdTimeout, 60000)                                            \
    X(PowerOffTimeout, 7200)                                           \
    X(DimLcdEnabled, true)                                             \
    X(PoweroffEnabled, false)                                          \
    X(AutoSuspendEnabled, true)                                        \
    X(AutoLogoutEnabled, true)                                         \
    X(LoginEnabled, true)                                              \
    X(SuspendTimeout, 240)                                             \
    X(LoginTimeout, 90)                                                \
    X(DebugMode, true)                                                 \
    X(LastCalibrationDate, QStringLiteral("12/31/2024"))               \
    X(CalibrationRemindMeDays, 30)                                     \
    X(LastTime, 3000000000u)                                           \
    X(VoltageLoggingEnabled, true)                                     \
    X(MinBatteryVoltage, 3400000)                                      \
    X(MinCameraBatteryVoltage, 3600000)                                \
    X(ResultsListNumRows, 20)                                          \
    X(ResultsListHideExported, true)                                   \
    X(ResultsListHidePrinted, true)                                    \
    X(ResultsListColumnDisplayMask, 63)                                \
    X(GeneralReportOptsMask, 5)                                        \
    X(Iso15415ReportOptsMask, 3)                                       \
    X(Iso15416ReportOptsMask, 7)                                       \
    X(As9132ReportOptsMask, 9)                                         \
    X(AimIssReportOptsMask, 11)                                        \
    X(AimDpmReportOptsMask, 2)                                         \
    X(AutoPrint, true)                                                 \
    X(ReportSize, 1)                                                   \
    X(ShowImage, false)                                                \
    X(EccDetails, true)                                                \
    X(Codewords, true)                                                 \
    X(CodeWordYield, true)                                             \
    X(EncodationAnalysis, true)                                        \
    X(ElementWidths, true)                                             \
    X(AdvancedCalibrationEnabled, true)                                \
    X(Gs1FormatCheckEnabled, true)                                     \
    X(InvertImageEnabled, true)                                        \
    X(DotPeenEnabled, true)                                            \
    X(Mil130Enabled, true)                                             \
    X(UidFormatCheckEnabled, true)                                     \
    X(LinearEnabled, false)                                            \
    X(UseSelectedArea, true)                                           \
    X(I25Itf14Opt, 1)                                                  \
    X(QrDecodeOpt, 2)                                                  \
    X(ApplicationStandardsOpt, 3)                                      \
    X(UpcSupplementalOpt, 2)                                           \
    X(ImageMode1dOpt, 3)                                               \
    X(Gs1StdOpt, 1)                                                    \
    X(Mil130StdOpt, 1)                                                 \
    X(PassGradeOpt, 2)                                                 \
    X(XDimenMinOpt, 2)                                                 \
    X(XDimenMaxOpt, 3)                                                 \
    X(PrinterType, 2)                                                  \
    X(UpdatePublicKey, QStringLiteral("c29tZSBrZXk="))                 \
    X(ImageAperature, 100)                                             \
    X(Camera, -3)                                                      \
    X(V0, 7)                                                           \
    X(V1, 199)                                                         \
    X(ElementNoiseThresh, 200)                                         \
    X(MilFactor, 4000000000u)                                          \
    X(PixelMil, 150)                                                   \
    X(RSSEnabled, -1)                                                  \
    X(PdfEnter, 1)                                                     \
    X(UPdfEnter, 1)                                                    \
    X(LinearAutoDetect, 0)                                             \
    X(DmxEnabled, 0)                                                   \
    X(DMXImageAperature, 75)                                           \
    X(QrEnabled, 0)                                                    \
    X(QRImageAperature, 80)                                            \
    X(AztecEnabled, 0)                                                 \
    X(AztecImageAperature, 60)                                         \
    X(MaxiEnabled, 1)                                                  \
    X(MaxiImageAperature, 2098)                                        \
    X(DoBlur, 0)                                                       \
    X(TruncateCheckDigit, 1)                                           \
    X(MsiEnabled, true)                                                \
    X(MsiMode, 7)                                                      \
    X(PharmaEnabled, 1)                                                \
    X(WhiteRef, 90)                                                    \
    X(BlackRef, 3)                                                     \
    X(NumSteps, 5)                                                     \
    X(BlackLevel, 12)                                                  \
    X(Wavelength, 620)                                                 \
    X(UseFastBlur, true)                                               \
    X(PrintReportGrid, 3)                                              \
    X(MaxVerificationTime, 10)                                         \
    X(LimitVerify, true)                                               \
    X(ShutterSpeed, 12.5)                                              \
    X(CalibratedShutterSpeed, 0.03125)                                 \
    X(FrameRate, 35)                                                   \
    X(DPMCalibratedShutterSpeed, 123456.0)                             \
    X(DPMCalibratedLightMean, 190)                                     \
    X(WifiEssid, QStringLiteral("shop floor"))                         \
    X(WifiKey, QStringLiteral("k&y<\"'> ключ"))                        \
    X(WifiEnabled, true)

void setStoredKeys(Configuration &c)
{
#define QM_SET(key, value) c.key = value;
    QM_STORED_KEYS(QM_SET)
#undef QM_SET
    c.SelectedArea = {10, 900, 20, 4000000000u};
}

// Every value different from the ones above.
void scrambleStoredKeys(Configuration &c)
{
#define QM_SCRAMBLE(key, value) c.key = decltype(c.key)();
    QM_STORED_KEYS(QM_SCRAMBLE)
#undef QM_SCRAMBLE
    c.SelectedArea = {1, 2, 3, 4};
}

// The factory settings as the file holds them, section by section in file
// order; the password is checked apart (a salted hash differs every time).
const struct {
    const char *name;
    std::vector<std::pair<const char *, const char *>> keys;
} kFactoryFile[] = {
    {"General", {
        {"ConfigFile", "qmzelto.conf"}, {"ConfigDir", "./"}, {"DbFile", "quilmark-sqlite.db"},
        {"DbDir", "/root/dataPartition/Database"}, {"XmlReportFile", "report.xml"},
        {"XmlReportDir", "./"}, {"GadgetFsFile", "backing_file"}, {"GadgetFsDir", "./gadgetfs"},
        {"WorkingDir", "./"}, {"UtilsDir", "./utils"}, {"BatteryLoopInt", "5000"},
        {"CameraLoopInt", "0"}, {"CameraLoopTimeout", "600"}, {"CameraTimeoutEnabled", "1"},
        {"CameraFlippedVertical", "1"}, {"DimLcdLevel", "60"}, {"DimLcdTimeout", "120000"},
        {"PowerOffTimeout", "180000"}, {"DimLcdEnabled", "0"}, {"PoweroffEnabled", "1"},
        {"AutoSuspendEnabled", "0"}, {"AutoLogoutEnabled", "0"}, {"LoginEnabled", "0"},
        {"SuspendTimeout", "120"}, {"LoginTimeout", "60"}, {"DebugMode", "0"},
        {"LastCalibrationDate", ""}, {"CalibrationRemindMeDays", "0"}, {"LastTime", "0"},
        {"VoltageLoggingEnabled", "0"}, {"MinBatteryVoltage", "3450000"},
        {"MinCameraBatteryVoltage", "3650000"}, {"ResultsListNumRows", "15"},
        {"ResultsListHideExported", "0"}, {"ResultsListHidePrinted", "0"},
        {"ResultsListColumnDisplayMask", "49"}, {"GeneralReportOptsMask", "0"},
        {"Iso15415ReportOptsMask", "0"}, {"Iso15416ReportOptsMask", "0"},
        {"As9132ReportOptsMask", "0"}, {"AimIssReportOptsMask", "0"},
        {"AimDpmReportOptsMask", "1"}, {"AutoPrint", "0"}, {"ReportSize", "0"}, {"ShowImage", "1"},
        {"EccDetails", "0"}, {"Codewords", "0"}, {"CodeWordYield", "0"},
        {"EncodationAnalysis", "0"}, {"ElementWidths", "0"}, {"AdvancedCalibrationEnabled", "0"},
        {"Gs1FormatCheckEnabled", "0"}, {"InvertImageEnabled", "0"}, {"DotPeenEnabled", "0"},
        {"Mil130Enabled", "0"}, {"UidFormatCheckEnabled", "0"}, {"LinearEnabled", "1"},
        {"UseSelectedArea", "0"}, {"SelectedArea", "0,960,0,1280"}, {"I25Itf14Opt", "0"},
        {"QrDecodeOpt", "0"}, {"ApplicationStandardsOpt", "0"}, {"UpcSupplementalOpt", "0"},
        {"ImageMode1dOpt", "0"}, {"Gs1StdOpt", "0"}, {"Mil130StdOpt", "4"}, {"PassGradeOpt", "4"},
        {"XDimenMinOpt", "0"}, {"XDimenMaxOpt", "0"}, {"advancedPassword", "352"},
        {"PrinterType", "0"}, {"UpdatePublicKey", ""}
    }},
    {"Quilmark", {
        {"ImageAperature", "50"}, {"Camera", "1"}, {"V0", "2"}, {"V1", "204"},
        {"ElementNoiseThresh", "8"}, {"MilFactor", "1300"}, {"PixelMil", "200"},
        {"RSSEnabled", "2"}, {"PdfEnter", "0"}, {"UPdfEnter", "0"}, {"LinearAutoDetect", "1"},
        {"DmxEnabled", "1"}, {"DMXImageAperature", "50"}, {"QrEnabled", "1"},
        {"QRImageAperature", "50"}, {"AztecEnabled", "1"}, {"AztecImageAperature", "50"},
        {"MaxiEnabled", "0"}, {"MaxiImageAperature", "-1"}, {"DoBlur", "1"},
        {"TruncateCheckDigit", "0"}, {"MsiEnabled", "0"}, {"MsiMode", "1"}, {"PharmaEnabled", "0"},
        {"WhiteRef", "85"}, {"BlackRef", "5"}, {"NumSteps", "10"}, {"BlackLevel", "0"},
        {"Wavelength", "660"}, {"UseFastBlur", "0"}, {"PrintReportGrid", "1"},
        {"MaxVerificationTime", "1"}, {"LimitVerify", "0"}
    }},
    {"Camera", {
        {"Driver", "dc1394"}, {"Model", "Chameleon"}, {"ShutterSpeed", "15"},
        {"CalibratedShutterSpeed", "15"}, {"FrameRate", "34"}, {"DPMCalibratedShutterSpeed", "15"},
        {"DPMCalibratedLightMean", "204"}
    }},
    {"Wireless", {
        {"WifiEssid", ""}, {"WifiKey", ""}, {"WifiEnabled", "0"}
    }},
};

TEST_F(ConfigurationTest, NewDeviceHasTheFactoryDefaults)
{
    Configuration &c = config();
    EXPECT_EQ(c.ConfigFile, "qmzelto.conf");
    EXPECT_EQ(c.ConfigDir, "./");
    EXPECT_EQ(c.DbFile, "quilmark-sqlite.db");
    EXPECT_EQ(c.DbDir, "/root/dataPartition/Database");
    EXPECT_EQ(c.XmlReportFile, "report.xml");
    EXPECT_EQ(c.GadgetFsDir, "./gadgetfs");
    EXPECT_EQ(c.UtilsDir, "./utils");
    EXPECT_EQ(c.BatteryLoopInt, 5000);
    EXPECT_EQ(c.CameraLoopTimeout, 600);
    EXPECT_TRUE(c.CameraTimeoutEnabled);
    EXPECT_TRUE(c.CameraFlippedVertical);
    EXPECT_EQ(c.DimLcdTimeout, 120000);
    EXPECT_EQ(c.PowerOffTimeout, 180000);
    EXPECT_TRUE(c.PoweroffEnabled);
    EXPECT_EQ(c.SuspendTimeout, 120);
    EXPECT_EQ(c.LoginTimeout, 60);
    EXPECT_TRUE(c.LastCalibrationDate.isEmpty());
    EXPECT_EQ(c.LastTime, 0u);
    EXPECT_EQ(c.MinBatteryVoltage, 3450000);
    EXPECT_EQ(c.MinCameraBatteryVoltage, 3650000);
    EXPECT_EQ(c.ResultsListNumRows, 15);
    EXPECT_EQ(c.ResultsListColumnDisplayMask, 49);
    EXPECT_TRUE(c.ShowImage);
    EXPECT_TRUE(c.LinearEnabled);
    // The mode tie of LinearEnabled holds for the factory values too.
    EXPECT_EQ(c.AimDpmReportOptsMask, 1);
    EXPECT_EQ(c.Iso15415ReportOptsMask, 0);
    EXPECT_EQ(c.SelectedArea, (std::array<quint32, 4>{0, 960, 0, 1280}));
    EXPECT_EQ(c.Mil130StdOpt, 4);
    EXPECT_EQ(c.PassGradeOpt, 4);
    EXPECT_EQ(c.ImageAperature, 50);
    EXPECT_EQ(c.Camera, 1);
    EXPECT_EQ(c.V1, 204);
    EXPECT_EQ(c.ElementNoiseThresh, 8);
    EXPECT_EQ(c.MilFactor, 1300u);
    EXPECT_EQ(c.RSSEnabled, 2);
    EXPECT_EQ(c.LinearAutoDetect, 1);
    EXPECT_EQ(c.MaxiImageAperature, -1);
    EXPECT_EQ(c.MsiMode, 1);
    EXPECT_EQ(c.WhiteRef, 85);
    EXPECT_EQ(c.BlackRef, 5);
    EXPECT_EQ(c.Wavelength, 660);
    EXPECT_EQ(c.PrintReportGrid, 1);
    EXPECT_EQ(c.MaxVerificationTime, 1);
    EXPECT_EQ(c.ShutterSpeed, 15.0);
    EXPECT_EQ(c.FrameRate, 34);
    EXPECT_EQ(c.DPMCalibratedLightMean, 204);
    EXPECT_EQ(c.softwareVersion, "1.03.29.3654");
    EXPECT_EQ(c.debugDir, "./debug");
    EXPECT_EQ(c.mountDir, "./mnt");
    EXPECT_EQ(c.updateFile, "qmzelto_update.dat");
    EXPECT_EQ(c.batteryDir, "/sys/class/power_supply/ds2786-0");
    EXPECT_EQ(c.getConfigPath(), ".//qmzelto.conf");
    EXPECT_EQ(c.getXmlReportPath(), ".//report.xml");
    EXPECT_EQ(c.getLogFilePath(), ".//qmzelto.log");
}

TEST_F(ConfigurationTest, SaveWritesTheWholeDocumentInItsLayout)
{
    ASSERT_TRUE(config().Save());
    const std::string text = fileText();
    const std::string head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!--Brenwix Quilmark QmZelto Configuration file (www.brenwix.example)-->\n"
        "<Configuration Version=\"1.03.29.3654\">\n"
        "    <General SectionID=\"1\">\n"
        "        <ConfigFile>qmzelto.conf</ConfigFile>\n"
        "        <ConfigDir>./</ConfigDir>\n";
    EXPECT_EQ(text.substr(0, head.size()), head);
    EXPECT_NE(text.find("        <LastCalibrationDate></LastCalibrationDate>\n"), std::string::npos);
    EXPECT_NE(text.find("        <SelectedArea>0,960,0,1280</SelectedArea>\n"), std::string::npos);
    EXPECT_NE(text.find("    <Camera SectionID=\"3\">\n        <Driver>dc1394</Driver>\n"
                        "        <Model>Chameleon</Model>\n        <ShutterSpeed>15</ShutterSpeed>\n"),
              std::string::npos);
    EXPECT_NE(text.find("        <MaxiImageAperature>-1</MaxiImageAperature>\n"), std::string::npos);
    const std::string tail = "        <WifiEnabled>0</WifiEnabled>\n    </Wireless>\n</Configuration>\n";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);

    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(QByteArray::fromStdString(text)));
    const QDomElement root = doc.documentElement();
    const struct {
        const char *name;
        const char *id;
        int keys;
    } sections[] = {{"General", "1", 72}, {"Quilmark", "2", 33}, {"Camera", "3", 7}, {"Wireless", "4", 3}};
    QDomElement section = root.firstChildElement();
    for (const auto &expected : sections) {
        ASSERT_FALSE(section.isNull()) << expected.name;
        EXPECT_EQ(section.tagName(), expected.name);
        EXPECT_EQ(section.attribute("SectionID"), expected.id);
        EXPECT_EQ(section.childNodes().size(), expected.keys) << expected.name;
        section = section.nextSiblingElement();
    }
    EXPECT_TRUE(section.isNull());
}

TEST_F(ConfigurationTest, FactorySettingsAreSavedAsTheWholeFile)
{
    ASSERT_TRUE(config().Save());
    const QString password = savedValue("advancedPassword");
    ASSERT_TRUE(PasswordHash::matches(QStringLiteral("352"), password)) << password.toStdString();

    std::string expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!--Brenwix Quilmark QmZelto Configuration file (www.brenwix.example)-->\n"
        "<Configuration Version=\"1.03.29.3654\">\n";
    int sectionId = 0;
    for (const auto &section : kFactoryFile) {
        expected += std::string("    <") + section.name + " SectionID=\"" + std::to_string(++sectionId) + "\">\n";
        for (const auto &key : section.keys) {
            const std::string value =
                std::string(key.first) == "advancedPassword" ? password.toStdString() : key.second;
            expected += std::string("        <") + key.first + ">" + value + "</" + key.first + ">\n";
        }
        expected += std::string("    </") + section.name + ">\n";
    }
    expected += "</Configuration>\n";
    EXPECT_EQ(fileText(), expected);
}

TEST_F(ConfigurationTest, EveryKeySurvivesSaveAndLoad)
{
    Configuration &c = config();
    setStoredKeys(c);
    c.ConfigDir = QStringLiteral(".");
    c.ConfigFile = QStringLiteral("other.conf");
    ASSERT_TRUE(c.Save());
    ASSERT_TRUE(qmtest::fileExists(dir.file("other.conf")));

    scrambleStoredKeys(c);
    ASSERT_TRUE(c.load());

#define QM_EXPECT(key, value) EXPECT_EQ(c.key, decltype(c.key)(value)) << #key;
    QM_STORED_KEYS(QM_EXPECT)
#undef QM_EXPECT
    EXPECT_EQ(c.SelectedArea, (std::array<quint32, 4>{10, 900, 20, 4000000000u}));
    EXPECT_EQ(c.ConfigDir, ".");
    EXPECT_EQ(c.ConfigFile, "other.conf");
}

TEST_F(ConfigurationTest, DoublesKeepSixSignificantDigits)
{
    Configuration &c = config();
    c.ShutterSpeed = 12.5555555;
    ASSERT_TRUE(c.Save());
    EXPECT_EQ(savedValue("ShutterSpeed"), "12.5556");
    c.ShutterSpeed = 0;
    ASSERT_TRUE(c.load());
    EXPECT_DOUBLE_EQ(c.ShutterSpeed, 12.5556);
}

TEST_F(ConfigurationTest, MissingKeysKeepTheirDefaults)
{
    writeConfig("  <General SectionID=\"1\">\n    <BatteryLoopInt>2000</BatteryLoopInt>\n  </General>\n");
    Configuration &c = config();
    EXPECT_EQ(c.BatteryLoopInt, 2000);
    EXPECT_EQ(c.ConfigDir, "./");
    EXPECT_EQ(c.ConfigFile, "qmzelto.conf");
    EXPECT_EQ(c.CameraLoopTimeout, 600);
    EXPECT_EQ(c.SelectedArea, (std::array<quint32, 4>{0, 960, 0, 1280}));
    EXPECT_EQ(c.MilFactor, 1300u);
    EXPECT_EQ(c.FrameRate, 34);
    EXPECT_EQ(c.ShutterSpeed, 15.0);
    EXPECT_EQ(c.PassGradeOpt, 4);
    EXPECT_TRUE(c.checkAdvancedPassword(QStringLiteral("352")));
    // The next Save goes to the same file, now complete.
    ASSERT_TRUE(c.Save());
    EXPECT_EQ(savedValue("BatteryLoopInt"), "2000");
    EXPECT_EQ(savedValue("MilFactor"), "1300");
}

TEST_F(ConfigurationTest, UnparsableFileKeepsAllDefaultsAndSaysSo)
{
    writeConfig("  <General SectionID=\"1\">\n    <BatteryLoopInt>2000</BatteryLoopInt>\n");
    const std::string original = fileText();
    ::testing::internal::CaptureStderr();
    Configuration &c = config();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(c.BatteryLoopInt, 5000);
    EXPECT_EQ(c.AimDpmReportOptsMask, 1);
    EXPECT_NE(err.find("Warning: Configuration::load: Cannot use config file .//qmzelto.conf (line "),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("kept it as .//qmzelto.conf.bad"), std::string::npos) << err;
    EXPECT_NE(err.find("Warning: unable to load configuration file!\n"), std::string::npos) << err;
    EXPECT_EQ(qmtest::readFile(dir.file("qmzelto.conf.bad")), original);
    EXPECT_NE(qmtest::readFile(dir.file("qmzelto.log")).find("Configuration::load: Cannot use config file"),
              std::string::npos);
}

TEST_F(ConfigurationTest, MissingFileWarnsAndKeepsDefaults)
{
    ::testing::internal::CaptureStderr();
    Configuration &c = config();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err,
              "Warning: Configuration::load: Cannot open config file .//qmzelto.conf, using defaults.\n"
              "Warning: unable to load configuration file!\n");
    EXPECT_EQ(c.BatteryLoopInt, 5000);
}

TEST_F(ConfigurationTest, SectionsAreFoundInAnyOrder)
{
    writeConfig("<General SectionID=\"1\"><BatteryLoopInt>2000</BatteryLoopInt></General>\n"
                "<Camera SectionID=\"3\"><ShutterSpeed>20</ShutterSpeed><FrameRate>33</FrameRate></Camera>\n"
                "<Wireless SectionID=\"4\"><WifiEssid>net</WifiEssid></Wireless>\n"
                "<Quilmark SectionID=\"2\"><V0>7</V0></Quilmark>\n");
    Configuration &c = config();
    EXPECT_EQ(c.BatteryLoopInt, 2000);
    EXPECT_EQ(c.V0, 7);
    EXPECT_EQ(c.ShutterSpeed, 20.0);
    EXPECT_EQ(c.FrameRate, 33);
    EXPECT_EQ(c.WifiEssid, "net");
}

// A file without its Camera section: the sections after it are read, the
// Camera settings keep their defaults with a line in the log, and a save
// keeps every other key of the file.
TEST_F(ConfigurationTest, AMissingMiddleSectionLosesNoOtherKey)
{
    writeConfig("<General SectionID=\"1\"><BatteryLoopInt>2000</BatteryLoopInt></General>\n"
                "<Quilmark SectionID=\"2\"><V0>7</V0></Quilmark>\n"
                "<Wireless SectionID=\"4\"><WifiEssid>net</WifiEssid><WifiKey>k&amp;y</WifiKey>"
                "<WifiEnabled>1</WifiEnabled></Wireless>\n");
    ::testing::internal::CaptureStderr();
    Configuration &c = config();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "Warning: Configuration::load: .//qmzelto.conf has no Camera section; its settings keep their "
                   "defaults.\n");
    EXPECT_NE(qmtest::readFile(dir.file("qmzelto.log")).find("Configuration::load: .//qmzelto.conf has no Camera "
                                                              "section; its settings keep their defaults."),
              std::string::npos);
    EXPECT_EQ(c.ShutterSpeed, 15.0);
    EXPECT_EQ(c.FrameRate, 34);
    ASSERT_TRUE(c.Save());
    c.reload();
    EXPECT_EQ(c.BatteryLoopInt, 2000);
    EXPECT_EQ(c.V0, 7);
    EXPECT_EQ(c.WifiEssid, "net");
    EXPECT_EQ(c.WifiKey, "k&y");
    EXPECT_TRUE(c.WifiEnabled);
    EXPECT_EQ(savedValue("ShutterSpeed"), "15");
}

// Keys and sections written by another version of the program stay in the
// file through every save, where they stood; copies that leave the device
// carry none of them.
TEST_F(ConfigurationTest, ElementsNoSettingReadsAreKeptOnSave)
{
    writeConfig("<General SectionID=\"1\"><BatteryLoopInt>2000</BatteryLoopInt>"
                "<NightMode>1</NightMode><Profile name=\"a\"><Step>3</Step><Step/></Profile></General>\n"
                "<Quilmark SectionID=\"2\"><V0>7</V0></Quilmark>\n"
                "<Camera SectionID=\"3\"><Driver>other</Driver><Lens>f&lt;2</Lens></Camera>\n"
                "<Wireless SectionID=\"4\"><WifiEssid>net</WifiEssid><WifiPin>1234</WifiPin></Wireless>\n"
                "<Bluetooth SectionID=\"5\"><Paired>yes</Paired></Bluetooth>\n");
    Configuration &c = config();
    for (int save = 0; save < 2; ++save) {
        SCOPED_TRACE(save);
        c.BatteryLoopInt = 2500 + save;
        ASSERT_TRUE(c.Save());
        c.reload();
        EXPECT_EQ(c.BatteryLoopInt, 2500 + save);
        QDomDocument doc;
        ASSERT_TRUE(doc.setContent(QByteArray::fromStdString(fileText())));
        const QDomElement root = doc.documentElement();
        const QDomElement general = root.firstChildElement("General");
        EXPECT_EQ(general.firstChildElement("NightMode").text(), "1");
        const QDomElement profile = general.firstChildElement("Profile");
        EXPECT_EQ(profile.attribute("name"), "a");
        EXPECT_EQ(profile.elementsByTagName("Step").size(), 2);
        EXPECT_EQ(profile.firstChildElement("Step").text(), "3");
        const QDomElement camera = root.firstChildElement("Camera");
        EXPECT_EQ(camera.firstChildElement("Lens").text(), "f<2");
        // Written by this program, whatever the file said.
        EXPECT_EQ(camera.firstChildElement("Driver").text(), "dc1394");
        EXPECT_EQ(camera.elementsByTagName("Driver").size(), 1);
        EXPECT_EQ(root.firstChildElement("Wireless").firstChildElement("WifiPin").text(), "1234");
        const QDomElement bluetooth = root.lastChildElement();
        EXPECT_EQ(bluetooth.tagName(), "Bluetooth");
        EXPECT_EQ(bluetooth.attribute("SectionID"), "5");
        EXPECT_EQ(bluetooth.firstChildElement("Paired").text(), "yes");
    }
    const QByteArray copy = c.settingsCopyText();
    for (const char *unread : {"NightMode", "Profile", "Lens", "WifiPin", "Bluetooth"})
        EXPECT_FALSE(copy.contains(unread)) << unread;
}

// Only the first section and the first key of a name are read; the second
// ones stay in the file through every save, and the log says so.
TEST_F(ConfigurationTest, ASecondSectionOrKeyOfANameIsKeptOnSaveAndLogged)
{
    writeConfig("<General SectionID=\"1\"><BatteryLoopInt>2000</BatteryLoopInt></General>\n"
                "<Quilmark SectionID=\"2\"><V0>7</V0><V0>8</V0></Quilmark>\n"
                "<Camera SectionID=\"3\"><ShutterSpeed>20</ShutterSpeed></Camera>\n"
                "<Wireless SectionID=\"4\"><WifiEssid>net</WifiEssid></Wireless>\n"
                "<Wireless SectionID=\"4\"><WifiEssid>other</WifiEssid><WifiKey>k2</WifiKey>"
                "<WifiEnabled>1</WifiEnabled></Wireless>\n");
    ::testing::internal::CaptureStderr();
    Configuration &c = config();
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string lines[] = {
        "Configuration::load: .//qmzelto.conf has a second V0 in its Quilmark section; the first is read, the "
        "second is written back as it stands.",
        "Configuration::load: .//qmzelto.conf has a second Wireless section; it is not read and is written back "
        "as it stands.",
    };
    for (const std::string &line : lines) {
        EXPECT_NE(err.find("Warning: " + line + "\n"), std::string::npos) << err;
        EXPECT_NE(qmtest::readFile(dir.file("qmzelto.log")).find(line), std::string::npos) << line;
    }
    EXPECT_EQ(c.V0, 7);
    EXPECT_EQ(c.WifiEssid, "net");
    EXPECT_TRUE(c.WifiKey.isEmpty());
    EXPECT_FALSE(c.WifiEnabled);
    for (int save = 0; save < 2; ++save) {
        SCOPED_TRACE(save);
        c.BatteryLoopInt = 2500 + save;
        ASSERT_TRUE(c.Save());
        c.reload();
        EXPECT_EQ(c.BatteryLoopInt, 2500 + save);
        EXPECT_EQ(c.V0, 7);
        EXPECT_EQ(c.WifiEssid, "net");
        QDomDocument doc;
        ASSERT_TRUE(doc.setContent(QByteArray::fromStdString(fileText())));
        const QDomElement root = doc.documentElement();
        const QDomNodeList v0 = root.firstChildElement("Quilmark").elementsByTagName("V0");
        ASSERT_EQ(v0.size(), 2);
        EXPECT_EQ(v0.at(1).toElement().text(), "8");
        const QDomElement second = root.firstChildElement("Wireless").nextSiblingElement("Wireless");
        ASSERT_FALSE(second.isNull());
        EXPECT_EQ(second.firstChildElement("WifiEssid").text(), "other");
        EXPECT_EQ(second.firstChildElement("WifiKey").text(), "k2");
        EXPECT_EQ(second.firstChildElement("WifiEnabled").text(), "1");
    }
    // Copies that leave the device carry neither.
    const QByteArray copy = c.settingsCopyText();
    EXPECT_FALSE(copy.contains("other"));
    EXPECT_FALSE(copy.contains("k2"));
}

// A well-formed file of another root is not this program's: it is kept as a
// ".bad" copy before the first save replaces it, and the defaults stay.
TEST_F(ConfigurationTest, AFileOfAnotherRootIsKeptAsABadCopyBeforeItIsReplaced)
{
    const char *const files[] = {
        "<Settings><General SectionID=\"1\"><BatteryLoopInt>2000</BatteryLoopInt></General></Settings>\n",
        "<Settings><Configuration><General SectionID=\"1\"><BatteryLoopInt>2000</BatteryLoopInt></General>"
        "</Configuration></Settings>\n",
    };
    for (const char *text : files) {
        SCOPED_TRACE(text);
        std::remove(dir.file("qmzelto.conf.bad").c_str());
        std::remove(dir.file("qmzelto.log").c_str());
        const std::string original = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + text;
        qmtest::writeFile(dir.file("qmzelto.conf"), original);
        ::testing::internal::CaptureStderr();
        Configuration &c = Configuration::getInstance();
        c.reload();
        const std::string err = ::testing::internal::GetCapturedStderr();
        const std::string line = "Configuration::load: Cannot use config file .//qmzelto.conf (its root element is "
                                 "<Settings>, not <Configuration>); kept it as .//qmzelto.conf.bad, keeping the "
                                 "settings in force.";
        EXPECT_NE(err.find("Warning: " + line + "\n"), std::string::npos) << err;
        EXPECT_NE(qmtest::readFile(dir.file("qmzelto.log")).find(line), std::string::npos);
        EXPECT_EQ(c.BatteryLoopInt, 5000);
        EXPECT_EQ(qmtest::readFile(dir.file("qmzelto.conf.bad")), original);
        ASSERT_TRUE(c.Save());
        EXPECT_EQ(qmtest::readFile(dir.file("qmzelto.conf.bad")), original);
        EXPECT_EQ(savedValue("BatteryLoopInt"), "5000");
    }
}

TEST_F(ConfigurationTest, ValuesAreConvertedByTheirKeysRules)
{
    writeConfig("<General SectionID=\"1\">\n"
                "  <LinearEnabled>1</LinearEnabled>\n"
                "  <AimDpmReportOptsMask>0</AimDpmReportOptsMask>\n"
                "  <Iso15415ReportOptsMask>3</Iso15415ReportOptsMask>\n"
                "  <PassGradeOpt>7</PassGradeOpt>\n"
                "  <QrDecodeOpt>3</QrDecodeOpt>\n"
                "  <Mil130StdOpt>0</Mil130StdOpt>\n"
                "  <BatteryLoopInt>fast</BatteryLoopInt>\n"
                "  <LoginEnabled>yes</LoginEnabled>\n"
                "  <CameraLoopTimeout>120</CameraLoopTimeout>\n"
                "  <CameraLoopTimeout>999</CameraLoopTimeout>\n"
                "  <LastTime>4294967295</LastTime>\n"
                "  <SelectedArea>5,6</SelectedArea>\n"
                "  <Unknown>1</Unknown>\n"
                "</General>\n"
                "<Quilmark SectionID=\"2\">\n"
                "  <RSSEnabled>258</RSSEnabled>\n"
                "  <ElementNoiseThresh>300</ElementNoiseThresh>\n"
                "  <TruncateCheckDigit>1</TruncateCheckDigit>\n"
                "  <MsiMode>1</MsiMode>\n"
                "  <MilFactor>-5</MilFactor>\n"
                "</Quilmark>\n"
                "<Camera SectionID=\"3\"><FrameRate>36</FrameRate><ShutterSpeed>x</ShutterSpeed></Camera>\n");
    Configuration &c = config();
    EXPECT_EQ(c.AimDpmReportOptsMask, 1);
    EXPECT_EQ(c.Iso15415ReportOptsMask, 2);
    EXPECT_EQ(c.PassGradeOpt, 4);
    EXPECT_EQ(c.QrDecodeOpt, 0);
    EXPECT_EQ(c.Mil130StdOpt, 0);
    EXPECT_EQ(c.BatteryLoopInt, 0);
    EXPECT_FALSE(c.LoginEnabled);
    EXPECT_EQ(c.CameraLoopTimeout, 120);
    EXPECT_EQ(c.LastTime, 4294967295u);
    EXPECT_EQ(c.SelectedArea, (std::array<quint32, 4>{5, 6, 0, 1280}));
    EXPECT_EQ(c.RSSEnabled, 2);
    EXPECT_EQ(c.ElementNoiseThresh, 44);
    EXPECT_EQ(c.MsiMode, 5);
    EXPECT_EQ(c.MilFactor, 0u);
    EXPECT_EQ(c.FrameRate, 34);
    EXPECT_EQ(c.ShutterSpeed, 0.0);
}

TEST_F(ConfigurationTest, MsiTruncationBitIsStableOverRepeatedStarts)
{
    Configuration &c = config();
    c.TruncateCheckDigit = 1;
    c.MsiMode = 3;
    for (int start = 0; start < 3; ++start) {
        ASSERT_TRUE(c.Save());
        ASSERT_TRUE(c.load());
    }
    EXPECT_EQ(c.MsiMode, 7);
}

struct OptionCase {
    void (Configuration::*setter)(int);
    qint32 Configuration::*member;
    int given;
    int stored;
};

TEST_F(ConfigurationTest, OptionSettersKeepValidIndexesAndFallBackOtherwise)
{
    using C = Configuration;
    const OptionCase cases[] = {
        {&C::setPassGradeOption, &C::PassGradeOpt, 7, 4},
        {&C::setPassGradeOption, &C::PassGradeOpt, -1, 4},
        {&C::setPassGradeOption, &C::PassGradeOpt, 0, 0},
        {&C::setMil130StdOption, &C::Mil130StdOpt, 0, 0},
        {&C::setMil130StdOption, &C::Mil130StdOpt, 5, 4},
        {&C::setQrDecodeOption, &C::QrDecodeOpt, 2, 2},
        {&C::setQrDecodeOption, &C::QrDecodeOpt, 3, 0},
        {&C::setI25Itf14Option, &C::I25Itf14Opt, 1, 1},
        {&C::setI25Itf14Option, &C::I25Itf14Opt, 2, 0},
        {&C::setUpcSupplementalOption, &C::UpcSupplementalOpt, 3, 3},
        {&C::setUpcSupplementalOption, &C::UpcSupplementalOpt, 4, 0},
        {&C::setApplicationStandardsOption, &C::ApplicationStandardsOpt, 3, 3},
        {&C::setApplicationStandardsOption, &C::ApplicationStandardsOpt, -2, 0},
        {&C::setImageMode1dOption, &C::ImageMode1dOpt, 3, 3},
        {&C::setImageMode1dOption, &C::ImageMode1dOpt, 4, 0},
        {&C::setGs1StdOption, &C::Gs1StdOpt, 1, 1},
        {&C::setGs1StdOption, &C::Gs1StdOpt, 2, 0},
        {&C::setXDimenMinOption, &C::XDimenMinOpt, 2, 2},
        {&C::setXDimenMinOption, &C::XDimenMinOpt, 3, 0},
        {&C::setXDimenMaxOption, &C::XDimenMaxOpt, 3, 3},
        {&C::setXDimenMaxOption, &C::XDimenMaxOpt, 4, 0},
    };
    Configuration &c = config();
    for (const OptionCase &option : cases) {
        c.*option.member = 99;
        (c.*option.setter)(option.given);
        EXPECT_EQ(c.*option.member, option.stored) << "given " << option.given;
    }
}

TEST_F(ConfigurationTest, ResetQuilmarkDefaultsUsesItsOwnValues)
{
    Configuration &c = config();
    c.MilFactor = 1;
    c.MaxiImageAperature = 1;
    c.ImageMode1dOpt = 2;
    c.PassGradeOpt = 0;
    c.AimDpmReportOptsMask = 4;
    c.BatteryLoopInt = 1234;
    c.ResetQuilmarkDefaults();
    EXPECT_EQ(c.MilFactor, 910u);
    EXPECT_EQ(c.MaxiImageAperature, 50);
    EXPECT_EQ(c.ImageMode1dOpt, 2);
    EXPECT_EQ(c.PassGradeOpt, 4);
    EXPECT_EQ(c.AimDpmReportOptsMask, 5);
    EXPECT_EQ(c.BatteryLoopInt, 1234);
}

TEST_F(ConfigurationTest, FileIsReadableByItsOwnerOnly)
{
    qmtest::writeFile(dir.file("qmzelto.conf"), "<Configuration/>");
    chmod(dir.file("qmzelto.conf").c_str(), 0644);
    ASSERT_TRUE(config().Save());
    EXPECT_EQ(fileMode(dir.file("qmzelto.conf")), 0600u);
}

TEST_F(ConfigurationTest, InterruptedSaveLeavesTheOldFileIntact)
{
    Configuration &c = config();
    ASSERT_TRUE(c.Save());
    const std::string before = fileText();

    // The write dies part way: the file system refuses bytes past 512.
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    small.rlim_cur = 512;
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    c.BatteryLoopInt = 1111;
    ::testing::internal::CaptureStderr();
    const bool saved1 = c.Save();
    const std::string err = ::testing::internal::GetCapturedStderr();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(saved1);
    EXPECT_NE(err.find("Warning: Configuration::Save: Cannot write config file"), std::string::npos);
    EXPECT_EQ(fileText(), before);
    EXPECT_EQ(QDir(QString::fromStdString(dir.path())).entryList(QDir::Files),
              QStringList{QStringLiteral("qmzelto.conf")});
    EXPECT_TRUE(c.Save());
    EXPECT_EQ(savedValue("BatteryLoopInt"), "1111");
}

TEST_F(ConfigurationTest, SaveToAMissingFolderFailsWithItsMessage)
{
    Configuration &c = config();
    c.ConfigDir = QStringLiteral("./absent");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(c.Save());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Warning: Configuration::Save: Cannot open config fileqmzelto.conf\n");
}

TEST_F(ConfigurationTest, DebugModeNeverWritesAndTakesNoPathsOrPasswordFromTheBundle)
{
    Configuration &c = config();
    c.UpdatePublicKey = QStringLiteral("ZGV2aWNlJ3Mga2V5");
    ASSERT_TRUE(c.Save());
    const std::string before = fileText();

    QDir().mkpath(QStringLiteral("debug/info"));
    qmtest::writeFile(dir.file("debug/info/qmzelto.conf"),
                      "<Configuration><General SectionID=\"1\">"
                      "<WorkingDir>/etc</WorkingDir><UtilsDir>/tmp/evil</UtilsDir>"
                      "<advancedPassword>1111</advancedPassword>"
                      "<BatteryLoopInt>3000</BatteryLoopInt>"
                      "<UpdatePublicKey>YnVuZGxlJ3Mga2V5</UpdatePublicKey></General></Configuration>");
    gDebugMode = 1;
    ASSERT_TRUE(c.load());
    EXPECT_EQ(c.BatteryLoopInt, 3000);
    EXPECT_EQ(c.WorkingDir, "./");
    EXPECT_EQ(c.UtilsDir, "./utils");
    EXPECT_TRUE(c.checkAdvancedPassword(QStringLiteral("352")));
    EXPECT_FALSE(c.checkAdvancedPassword(QStringLiteral("1111")));
    // The key updates are checked against stays the device's own.
    EXPECT_EQ(c.UpdatePublicKey, "ZGV2aWNlJ3Mga2V5");

    c.BatteryLoopInt = 4000;
    EXPECT_TRUE(c.Save());
    EXPECT_EQ(qmtest::readFile(dir.file("qmzelto.conf")), before);
    EXPECT_EQ(qmtest::readFile(dir.file("debug/info/qmzelto.conf")).find("4000"), std::string::npos);
}

TEST_F(ConfigurationTest, NewConfigurationAcceptsTheDefaultPasswordAndStoresOnlyAHash)
{
    Configuration &c = config();
    EXPECT_TRUE(c.checkAdvancedPassword(QStringLiteral("352")));
    EXPECT_FALSE(c.checkAdvancedPassword(QStringLiteral("353")));
    EXPECT_FALSE(c.checkAdvancedPassword(QStringLiteral("3520")));
    EXPECT_FALSE(c.checkAdvancedPassword(QString()));

    ASSERT_TRUE(c.Save());
    const QString stored = savedValue("advancedPassword");
    EXPECT_TRUE(PasswordHash::isHash(stored)) << stored.toStdString();
    EXPECT_FALSE(stored.contains(QStringLiteral("352")));
    SimpleCrypt legacy(0x3c91e07d4fa2b865ULL);
    EXPECT_NE(legacy.decryptToString(stored), "352");
}

TEST_F(ConfigurationTest, ChangedPasswordSurvivesARestartAsAHash)
{
    Configuration &c = config();
    c.setAdvancedPassword(QStringLiteral("9876"));
    c.setAdvancedPassword(QString());
    c.setAdvancedPassword(QStringLiteral(""));
    EXPECT_TRUE(c.checkAdvancedPassword(QStringLiteral("9876")));
    EXPECT_FALSE(c.checkAdvancedPassword(QStringLiteral("352")));
    ASSERT_TRUE(c.Save());
    EXPECT_EQ(fileText().find("9876"), std::string::npos);

    c.setAdvancedPassword(QStringLiteral("1"));
    ASSERT_TRUE(c.load());
    EXPECT_TRUE(c.checkAdvancedPassword(QStringLiteral("9876")));
    EXPECT_FALSE(c.checkAdvancedPassword(QStringLiteral("1")));
}

TEST_F(ConfigurationTest, OlderCipherTextIsAcceptedOnceThenReplacedByAHash)
{
    // "352" as an older configuration stored it.
    const std::string cipher = "AwI/8t2h6Ts=";
    writeConfig("<General SectionID=\"1\"><advancedPassword>" + cipher
                + "</advancedPassword></General>\n");
    Configuration &c = config();

    EXPECT_FALSE(c.checkAdvancedPassword(QStringLiteral("351")));
    EXPECT_NE(fileText().find(cipher), std::string::npos);

    EXPECT_TRUE(c.checkAdvancedPassword(QStringLiteral("352")));
    const QString stored = savedValue("advancedPassword");
    EXPECT_TRUE(PasswordHash::isHash(stored)) << stored.toStdString();
    EXPECT_EQ(fileText().find(cipher), std::string::npos);
    EXPECT_TRUE(c.checkAdvancedPassword(QStringLiteral("352")));
    EXPECT_FALSE(c.checkAdvancedPassword(QStringLiteral("351")));
}

TEST_F(ConfigurationTest, PasswordWrittenInTheClearIsHashedOnLoad)
{
    writeConfig("<General SectionID=\"1\"><advancedPassword>4321</advancedPassword></General>\n");
    Configuration &c = config();
    EXPECT_TRUE(c.checkAdvancedPassword(QStringLiteral("4321")));
    EXPECT_FALSE(c.checkAdvancedPassword(QStringLiteral("352")));
    ASSERT_TRUE(c.Save());
    EXPECT_EQ(fileText().find("4321"), std::string::npos);
}

TEST_F(ConfigurationTest, CopiesCarryNoWifiKeyOrPassword)
{
    Configuration &c = config();
    c.WifiEssid = QStringLiteral("shop floor");
    c.WifiKey = QStringLiteral("secret-key");
    c.BatteryLoopInt = 2222;
    ASSERT_TRUE(c.Save());
    const QString hash = savedValue("advancedPassword");
    ASSERT_FALSE(hash.isEmpty());

    const QByteArray copies[] = {c.settingsCopyText(),
                                 Configuration::removeSecrets(QByteArray::fromStdString(fileText()))};
    for (const QByteArray &copy : copies) {
        EXPECT_FALSE(copy.contains("secret-key"));
        EXPECT_FALSE(copy.contains(hash.toLatin1()));
        QDomDocument doc;
        ASSERT_TRUE(doc.setContent(copy));
        EXPECT_EQ(doc.elementsByTagName("WifiEssid").at(0).toElement().text(), "shop floor");
        EXPECT_EQ(doc.elementsByTagName("BatteryLoopInt").at(0).toElement().text(), "2222");
        EXPECT_EQ(doc.elementsByTagName("WifiKey").size(), 1);
        EXPECT_TRUE(doc.elementsByTagName("WifiKey").at(0).toElement().text().isEmpty());
        EXPECT_TRUE(doc.elementsByTagName("advancedPassword").at(0).toElement().text().isEmpty());
    }
}

TEST_F(ConfigurationTest, RemovingSecretsFromUnreadableTextGivesNothing)
{
    EXPECT_TRUE(Configuration::removeSecrets("<Configuration><WifiKey>abc</Wifi").isEmpty());
}

TEST_F(ConfigurationTest, NewDeviceSavesWhatItLoads)
{
    Configuration &c = config();
    ASSERT_TRUE(c.Save());
    const std::string first = fileText();
    ASSERT_TRUE(c.load());
    EXPECT_EQ(c.AimDpmReportOptsMask, 1);
    ASSERT_TRUE(c.Save());
    EXPECT_EQ(fileText(), first);
}

TEST_F(ConfigurationTest, WeakenedPasswordHashIsReportedAndTheDefaultStays)
{
    // "password" under salt "salt" at 1 iteration: a correct PBKDF2 hash, but
    // far cheaper than the program writes.
    writeConfig("<General SectionID=\"1\"><BatteryLoopInt>2000</BatteryLoopInt><advancedPassword>"
                "pbkdf2-sha256$1$c2FsdA==$Eg+2z/z4syxD5yJSVsT4N6hlSMkszDVICAWYfLcL4Xs="
                "</advancedPassword></General>\n");
    ::testing::internal::CaptureStderr();
    Configuration &c = config();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Warning: Configuration::load: advancedPassword in .//qmzelto.conf is a damaged or "
                       "weakened hash; keeping the password in force."),
              std::string::npos)
        << err;
    EXPECT_EQ(c.BatteryLoopInt, 2000);
    EXPECT_FALSE(c.checkAdvancedPassword(QStringLiteral("password")));
    EXPECT_TRUE(c.checkAdvancedPassword(QStringLiteral("352")));
    ASSERT_TRUE(c.Save());
    const QString stored = savedValue("advancedPassword");
    EXPECT_TRUE(PasswordHash::matches(QStringLiteral("352"), stored)) << stored.toStdString();
}

// Another device's password in each form a bundle may carry, read by both
// ways of loading a bundle, with the debug flag clear and set.
TEST_F(ConfigurationTest, DebugBundlesNeverChangeThePassword)
{
    Configuration &c = config();
    c.ConfigDir = QStringLiteral("./");
    c.ConfigFile = QStringLiteral("qmzelto.conf");
    c.WorkingDir = QStringLiteral("./");
    c.setAdvancedPassword(QStringLiteral("2468"));
    ASSERT_TRUE(c.Save());
    const std::string deviceFile = fileText();

    SimpleCrypt legacy(0x3c91e07d4fa2b865ULL);
    const struct {
        const char *form;
        QString stored;
        QString itsPassword;
    } bundles[] = {
        {"hash", PasswordHash::create(QStringLiteral("1111")), QStringLiteral("1111")},
        {"1-iteration hash", QStringLiteral("pbkdf2-sha256$1$c2FsdA==$Eg+2z/z4syxD5yJSVsT4N6hlSMkszDVICAWYfLcL4Xs="),
         QStringLiteral("password")},
        {"older cipher text", legacy.encryptToString(QStringLiteral("1111")), QStringLiteral("1111")},
        {"clear text", QStringLiteral("1111"), QStringLiteral("1111")},
    };
    QDir().mkpath(QStringLiteral("debug/info"));
    for (const auto &bundle : bundles) {
        qmtest::writeFile(dir.file("debug/info/qmzelto.conf"),
                          "<Configuration><General SectionID=\"1\"><BatteryLoopInt>3000</BatteryLoopInt>"
                          "<WorkingDir>/elsewhere</WorkingDir><ConfigDir>/elsewhere</ConfigDir><advancedPassword>"
                          + bundle.stored.toStdString() + "</advancedPassword></General></Configuration>");
        for (const int debugFlag : {0, 1}) {
            for (const bool throughLoad : {false, true}) {
                if (throughLoad && !debugFlag)
                    continue;  // without the flag load reads the device's own file
                SCOPED_TRACE(std::string(bundle.form) + (debugFlag ? ", flag set" : ", flag clear")
                             + (throughLoad ? ", load" : ", LoadDebugConfig"));
                c.BatteryLoopInt = 5000;
                c.ConfigDir = QStringLiteral("./");
                gDebugMode = debugFlag;
                EXPECT_TRUE(throughLoad ? c.load() : c.LoadDebugConfig());
                EXPECT_EQ(c.BatteryLoopInt, 3000);
                EXPECT_EQ(c.WorkingDir, "./");
                if (!throughLoad) {
                    EXPECT_EQ(c.ConfigDir, "./");
                }
                EXPECT_FALSE(c.checkAdvancedPassword(bundle.itsPassword));
                EXPECT_TRUE(c.checkAdvancedPassword(QStringLiteral("2468")));
                gDebugMode = 0;
            }
        }
    }
    c.ConfigDir = QStringLiteral("./");
    EXPECT_EQ(fileText(), deviceFile);
}

// Hostile configuration files. The configuration folder is "conf" inside the
// test's folder, so that a link can point out of it without leaving the
// test's folder. These cases run under a time limit of a few seconds: a load
// that waits on a FIFO or reads a zero device forever fails by timing out.
class HostileConfigurationTest : public ConfigurationTest
{
protected:
    HostileConfigurationTest()
    {
        QDir().mkpath(QStringLiteral("conf"));
        QDir().mkpath(QStringLiteral("outside"));
    }

    Configuration &configInFolder()
    {
        Configuration &c = config();
        c.ConfigDir = QStringLiteral("./conf");
        c.ConfigFile = QStringLiteral("qmzelto.conf");
        c.WorkingDir = QStringLiteral("./");
        c.BatteryLoopInt = 5000;
        return c;
    }

    std::string confPath() const { return dir.file("conf/qmzelto.conf"); }
    std::string badPath() const { return dir.file("conf/qmzelto.conf.bad"); }

    static mode_t fileType(const std::string &path)
    {
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0)
            return 0;
        return st.st_mode & S_IFMT;
    }

    static std::string nestedElements(int depth)
    {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "<a>";
        for (int i = 0; i < depth; ++i)
            text += "</a>";
        return text;
    }

    // A well-formed file that sets BatteryLoopInt to 2000.
    static std::string goodFile(const std::string &declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                                const std::string &wifiEssid = "shop floor")
    {
        return declaration + "\n<Configuration Version=\"1.03.29.3654\">\n"
               "    <General SectionID=\"1\">\n        <BatteryLoopInt>2000</BatteryLoopInt>\n    </General>\n"
               "    <Quilmark SectionID=\"2\"/>\n    <Camera SectionID=\"3\"/>\n"
               "    <Wireless SectionID=\"4\">\n        <WifiEssid>" + wifiEssid + "</WifiEssid>\n"
               "    </Wireless>\n</Configuration>\n";
    }
};

TEST_F(HostileConfigurationTest, RefusedFileIsKeptAsBadCopyBeforeSaveReplacesIt)
{
    const std::string good = goodFile();
    const struct {
        const char *name;
        std::string bytes;
        const char *reason;
    } cases[] = {
        {"byte in the wrong encoding", goodFile("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "caf\xe9"), "line "},
        {"truncation", good.substr(0, good.size() / 2), "line "},
        {"stray control character", goodFile("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "a\x01z"), "line "},
        {"second root", good + "<Configuration/>\n", "line "},
        {"XML 1.1 declaration", goodFile("<?xml version=\"1.1\" encoding=\"UTF-8\"?>"), "line "},
        {"UTF-16 declaration", goodFile("<?xml version=\"1.0\" encoding=\"UTF-16\"?>"), "line "},
        {"100,000 nested elements", nestedElements(100000),
         "elements nested deeper than 5 levels"},
        {"a prefix declared nowhere, then 100,000 nested elements",
         "<Configuration><x:y/>" + nestedElements(100000) + "</Configuration>", "elements nested deeper than 5 levels"},
        {"2 MiB file", good + "<!--" + std::string(2 * 1024 * 1024, 'x') + "-->\n",
         "bytes, more than the 1048576 allowed"},
    };
    Configuration &c = configInFolder();
    // Each refused file is kept under a name of its own: ".bad" for the
    // first, then ".2.bad", ".3.bad" and so on.
    std::vector<std::pair<std::string, std::string>> kept;
    for (const auto &hostile : cases) {
        SCOPED_TRACE(hostile.name);
        qmtest::writeFile(confPath(), hostile.bytes);
        c.BatteryLoopInt = 5000;
        c.WifiEssid.clear();
        const std::string copyName = kept.empty() ? "conf/qmzelto.conf.bad"
                                                  : "conf/qmzelto.conf." + std::to_string(kept.size() + 1) + ".bad";

        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(c.load());
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("Warning: Configuration::load: Cannot use config file ./conf/qmzelto.conf ("),
                  std::string::npos)
            << err;
        EXPECT_NE(err.find(hostile.reason), std::string::npos) << err;
        EXPECT_NE(err.find("kept it as ./" + copyName + ", keeping the settings in force."), std::string::npos)
            << err;
        // Nothing of the file was taken, not even the part before the fault.
        EXPECT_EQ(c.BatteryLoopInt, 5000);
        EXPECT_TRUE(c.WifiEssid.isEmpty());
        EXPECT_EQ(qmtest::readFile(dir.file(copyName)), hostile.bytes);
        EXPECT_EQ(qmtest::readFile(confPath()), hostile.bytes);
        kept.emplace_back(copyName, hostile.bytes);

        ASSERT_TRUE(c.Save());
        EXPECT_EQ(fileMode(dir.file(copyName)), 0600u);
        QDomDocument saved;
        EXPECT_TRUE(saved.setContent(QByteArray::fromStdString(qmtest::readFile(confPath()))));
        EXPECT_EQ(saved.elementsByTagName("BatteryLoopInt").at(0).toElement().text(), "5000");
    }
    // No later refusal replaced an earlier copy.
    for (const auto &[name, bytes] : kept)
        EXPECT_EQ(qmtest::readFile(dir.file(name)), bytes) << name;

    // The same refused file again is kept already: no second copy of it.
    qmtest::writeFile(confPath(), kept.front().second);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(c.load());
    const std::string again = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(again.find("kept it as ./conf/qmzelto.conf.bad, keeping the settings in force."), std::string::npos)
        << again;
    EXPECT_FALSE(qmtest::fileExists(dir.file("conf/qmzelto.conf." + std::to_string(kept.size() + 1) + ".bad")));
    EXPECT_NE(qmtest::readFile(dir.file("qmzelto.log"))
                  .find(": Configuration::load: Cannot use config file ./conf/qmzelto.conf (line "),
              std::string::npos);
}

TEST_F(HostileConfigurationTest, SaveRefusesUntilTheRefusedFileIsKept)
{
    const std::string truncated = goodFile().substr(0, 100);
    qmtest::writeFile(confPath(), truncated);
    // Something that is not a regular file stands where the copy must go.
    QDir().mkpath(QStringLiteral("conf/qmzelto.conf.bad"));
    Configuration &c = configInFolder();

    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(c.load());
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("and cannot keep it as ./conf/qmzelto.conf.bad (./conf/qmzelto.conf.bad is a directory); "
                       "keeping the settings in force, and Save refuses until the copy is made."),
              std::string::npos)
        << err;

    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(c.Save());
    err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "Warning: Configuration::Save: ./conf/qmzelto.conf was refused at load and cannot be kept as "
                   "./conf/qmzelto.conf.bad (./conf/qmzelto.conf.bad is a directory); nothing saved.\n");
    EXPECT_EQ(qmtest::readFile(confPath()), truncated);

    // Once the copy can be written, Save makes it first.
    ASSERT_TRUE(QDir().rmdir(QStringLiteral("conf/qmzelto.conf.bad")));
    ASSERT_TRUE(c.Save());
    EXPECT_EQ(qmtest::readFile(badPath()), truncated);
    EXPECT_NE(qmtest::readFile(confPath()).find("</Configuration>"), std::string::npos);
}

TEST_F(HostileConfigurationTest, TargetsThatAreNotRegularFilesInTheFolderAreNeverReadOrWritten)
{
    const std::string outsideFile = dir.file("outside/target.conf");
    const std::string good = goodFile();
    qmtest::writeFile(outsideFile, good);
    const struct {
        const char *name;
        std::function<int(const std::string &)> make;
        const char *reason;
        mode_t type;
    } cases[] = {
        {"FIFO", [](const std::string &p) { return mkfifo(p.c_str(), 0600); }, "a FIFO", S_IFIFO},
        {"directory", [](const std::string &p) { return mkdir(p.c_str(), 0700); }, "a directory", S_IFDIR},
        {"link out of the folder",
         [](const std::string &p) { return symlink("../outside/target.conf", p.c_str()); },
         "a symbolic link out of the configuration folder", S_IFLNK},
        {"link to a directory",
         [](const std::string &p) { return symlink("../outside", p.c_str()); },
         "a symbolic link to a directory", S_IFLNK},
        {"link to a FIFO in the folder",
         [this](const std::string &p) {
             return mkfifo(dir.file("conf/pipe").c_str(), 0600) | symlink("pipe", p.c_str());
         },
         "a symbolic link to a FIFO", S_IFLNK},
        {"link to nothing", [](const std::string &p) { return symlink("absent.conf", p.c_str()); },
         "a symbolic link to nothing", S_IFLNK},
    };
    Configuration &c = configInFolder();
    for (const auto &hostile : cases) {
        SCOPED_TRACE(hostile.name);
        ASSERT_EQ(hostile.make(confPath()), 0);
        c.BatteryLoopInt = 5000;

        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(c.load());
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, "Warning: Configuration::load: ./conf/qmzelto.conf is " + std::string(hostile.reason)
                           + "; not read, keeping the settings in force.\n");
        EXPECT_EQ(c.BatteryLoopInt, 5000);

        c.BatteryLoopInt = 1234;
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(c.Save());
        err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, "Warning: Configuration::Save: ./conf/qmzelto.conf is " + std::string(hostile.reason)
                           + "; nothing saved.\n");
        EXPECT_EQ(c.BatteryLoopInt, 1234);
        EXPECT_EQ(fileType(confPath()), hostile.type);
        EXPECT_FALSE(qmtest::fileExists(badPath()));
        EXPECT_EQ(qmtest::readFile(outsideFile), good);

        std::filesystem::remove(confPath());
        std::filesystem::remove(dir.file("conf/pipe"));
    }
    EXPECT_EQ(QDir(QStringLiteral("conf")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
              QStringList());
}

TEST_F(HostileConfigurationTest, DeviceNodesAreNeverReadOrWritten)
{
    // A private zero device in the test's folder: reading it never ends.
    const std::string node = dir.file("conf/zero");
    if (mknod(node.c_str(), S_IFCHR | 0600, makedev(1, 5)) != 0)
        GTEST_SKIP() << "cannot make a device node here: " << std::strerror(errno);
    const struct {
        const char *name;
        std::function<int(const std::string &)> make;
        const char *reason;
    } cases[] = {
        {"device", [](const std::string &p) { return mknod(p.c_str(), S_IFCHR | 0600, makedev(1, 5)); },
         "a character device"},
        {"link to a device", [](const std::string &p) { return symlink("zero", p.c_str()); },
         "a symbolic link to a character device"},
    };
    Configuration &c = configInFolder();
    for (const auto &hostile : cases) {
        SCOPED_TRACE(hostile.name);
        ASSERT_EQ(hostile.make(confPath()), 0);
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(c.load());
        EXPECT_FALSE(c.Save());
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("./conf/qmzelto.conf is " + std::string(hostile.reason)
                           + "; not read, keeping the settings in force."),
                  std::string::npos)
            << err;
        EXPECT_NE(err.find("./conf/qmzelto.conf is " + std::string(hostile.reason) + "; nothing saved."),
                  std::string::npos)
            << err;
        struct stat st {};
        ASSERT_EQ(stat(node.c_str(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
        EXPECT_EQ(st.st_rdev, makedev(1, 5));
        ASSERT_EQ(stat(confPath().c_str(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
        EXPECT_FALSE(qmtest::fileExists(badPath()));
        std::filesystem::remove(confPath());
    }
}

TEST_F(HostileConfigurationTest, LinkToARegularFileInsideTheFolderIsFollowed)
{
    QDir().mkpath(QStringLiteral("conf/site"));
    qmtest::writeFile(dir.file("conf/site/real.conf"), goodFile());
    ASSERT_EQ(symlink("site/real.conf", confPath().c_str()), 0);
    Configuration &c = configInFolder();
    ASSERT_TRUE(c.load());
    EXPECT_EQ(c.BatteryLoopInt, 2000);

    c.BatteryLoopInt = 2500;
    ASSERT_TRUE(c.Save());
    EXPECT_EQ(fileType(confPath()), static_cast<mode_t>(S_IFLNK));
    EXPECT_NE(qmtest::readFile(dir.file("conf/site/real.conf")).find("<BatteryLoopInt>2500</BatteryLoopInt>"),
              std::string::npos);
    EXPECT_EQ(fileMode(dir.file("conf/site/real.conf")), 0600u);
}

// A file that names another folder for itself, one that holds a file of the
// same name: the next Save still replaces the file that was read.
TEST_F(HostileConfigurationTest, AFileNamingAnotherPlaceForItselfIsSavedWhereItWasRead)
{
    const std::string outsideFile = dir.file("outside/qmzelto.conf");
    qmtest::writeFile(outsideFile, "outside, not ours\n");
    qmtest::writeFile(confPath(), "<Configuration><General SectionID=\"1\"><ConfigFile>qmzelto.conf</ConfigFile>"
                                  "<ConfigDir>" + dir.file("outside") + "</ConfigDir>"
                                  "<BatteryLoopInt>2000</BatteryLoopInt></General></Configuration>\n");
    Configuration &c = configInFolder();
    ASSERT_TRUE(c.load());
    EXPECT_EQ(c.BatteryLoopInt, 2000);
    EXPECT_EQ(c.ConfigDir, "./conf");
    EXPECT_EQ(c.getConfigPath(), "./conf/qmzelto.conf");

    c.BatteryLoopInt = 2500;
    ASSERT_TRUE(c.Save());
    EXPECT_EQ(qmtest::readFile(outsideFile), "outside, not ours\n");
    EXPECT_NE(qmtest::readFile(confPath()).find("<BatteryLoopInt>2500</BatteryLoopInt>"), std::string::npos);
    EXPECT_NE(qmtest::readFile(confPath()).find("<ConfigDir>./conf</ConfigDir>"), std::string::npos);
}

TEST_F(HostileConfigurationTest, FileNamedOutOfTheFolderIsRefused)
{
    Configuration &c = configInFolder();
    c.ConfigFile = QStringLiteral("../outside/escape.conf");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(c.Save());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Warning: Configuration::Save: ./conf/../outside/escape.conf is outside the configuration folder; "
              "nothing saved.\n");
    EXPECT_FALSE(qmtest::fileExists(dir.file("outside/escape.conf")));

    qmtest::writeFile(dir.file("outside/escape.conf"), goodFile());
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(c.load());
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(c.BatteryLoopInt, 5000);
}

}  // namespace
