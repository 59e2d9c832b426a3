/*
 * Tests the unit identity kept in an EEPROM file under the test's device root: a serial number on
 * the first line and an assembly number on the second. Reading takes each line in pieces of at
 * most 32 characters and stops at erased 0xff or zero bytes. Writing first checks both numbers and
 * leaves the file as it was when either is invalid. The Configuration singleton's setters and
 * writeSerialNumber go through the same rules, and its debug configuration is loaded from a bundle
 * file. Tests that change the singleton's fields put them back at the end, because the singleton
 * outlives each test.
 */
#include "app/shell/UnitIdentity.h"

#include "app/shell/Configuration.h"
#include "app/shell/Eeprom.h"
#include "tests/app/shell/DeviceRootFixture.h"

namespace {

const QString kEeprom = QStringLiteral("/sys/bus/i2c/devices/3-0050/eeprom");

class UnitIdentityTest : public DeviceRootTest
{
protected:
    // The outcome of one read; serial and assembly start as "unset" so that a test can see whether
    // read overwrote them.
    struct Read {
        bool ok;
        QString serial;
        QString assembly;
    };

    // Opens a fresh FileEeprom on each call, so each call reads the content just put at the path.
    Read readBack()
    {
        FileEeprom eeprom(root + kEeprom);
        Read r{false, QStringLiteral("unset"), QStringLiteral("unset")};
        r.ok = UnitIdentity::read(eeprom, r.serial, r.assembly);
        return r;
    }
};

TEST_F(UnitIdentityTest, TheTwoLinesAreTheSerialAndAssemblyNumbers)
{
    struct Case {
        QByteArray content;
        const char *serial;
        const char *assembly;
    };
    // 256 bytes of 0xff, as an erased memory reads.
    const QByteArray erased(256, '\xff');
    // Trace of the overflow case: the first line has 32 S plus "OVERFLOW". The first piece of 32
    // becomes the serial, "OVERFLOW" becomes the assembly, and "ASM" is never read.
    const Case cases[] = {
        {"ZT-100234\nASM-7700-02\n", "ZT-100234", "ASM-7700-02"},
        {"ZT-100234\n", "ZT-100234", ""},
        {"ZT-100234", "ZT-100234", ""},
        // Full 32-character numbers keep their line ends.
        {QByteArray(32, 'S') + "\n" + QByteArray(32, 'A') + "\n", "SSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS",
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"},
        // A longer line is read in pieces of 32.
        {QByteArray(32, 'S') + "OVERFLOW\nASM\n", "SSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS", "OVERFLOW"},
        // Bytes of an erased memory after what was written are not part of it.
        {QByteArray("ZT-1\nASM-2\n") + erased, "ZT-1", "ASM-2"},
        {QByteArray("ZT-1") + erased, "ZT-1", ""},
        {erased, "", ""},
        {QByteArray(256, '\0'), "", ""},
    };
    // The same file is rewritten for each case, and every case must still read as ok: a readable
    // file is enough, even when both numbers come out empty.
    for (const Case &c : cases) {
        put(kEeprom, c.content);
        const Read r = readBack();
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.serial, QLatin1String(c.serial)) << c.content.toStdString();
        EXPECT_EQ(r.assembly, QLatin1String(c.assembly)) << c.content.toStdString();
    }
}

// Nothing is put at the path, so the file is missing; read fails and still clears both numbers
// from "unset" to empty.
TEST_F(UnitIdentityTest, AMissingEepromGivesEmptyNumbersAndFails)
{
    const Read r = readBack();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.serial.isEmpty());
    EXPECT_TRUE(r.assembly.isEmpty());
}

// Empty, spaces, '-' and '/' pass. The limit is exactly 32 characters (33 fails), and control
// characters such as newline and tab fail, as does a non-ASCII letter.
TEST(UnitIdentityNumbers, AtMost32PrintableCharacters)
{
    EXPECT_TRUE(UnitIdentity::isValidNumber(QString()));
    EXPECT_TRUE(UnitIdentity::isValidNumber(QStringLiteral("ZT 100-234/B")));
    EXPECT_TRUE(UnitIdentity::isValidNumber(QString(32, QLatin1Char('9'))));
    EXPECT_FALSE(UnitIdentity::isValidNumber(QString(33, QLatin1Char('9'))));
    EXPECT_FALSE(UnitIdentity::isValidNumber(QStringLiteral("ZT\n100")));
    EXPECT_FALSE(UnitIdentity::isValidNumber(QStringLiteral("ZT\t100")));
    EXPECT_FALSE(UnitIdentity::isValidNumber(QStringLiteral("Z\u00e9")));
}

// Afterwards the file holds exactly the two lines, each ended by '\n', and none of the 256 erased
// bytes it held before.
TEST_F(UnitIdentityTest, WrittenNumbersReadBackUnchanged)
{
    put(kEeprom, QByteArray(256, '\xff'));
    FileEeprom eeprom(root + kEeprom);
    const QString serial(32, QLatin1Char('7'));
    ASSERT_TRUE(UnitIdentity::write(eeprom, serial, QStringLiteral("ASM 12/3")));
    EXPECT_EQ(get(kEeprom), QByteArray(32, '7') + "\nASM 12/3\n");
    const Read r = readBack();
    EXPECT_EQ(r.serial, serial);
    EXPECT_EQ(r.assembly, QStringLiteral("ASM 12/3"));
}

// Both calls fail and the old content stays byte for byte, so the numbers are checked before
// anything is written.
TEST_F(UnitIdentityTest, InvalidNumbersAreNotWritten)
{
    put(kEeprom, "OLD\nOLDER\n");
    FileEeprom eeprom(root + kEeprom);
    EXPECT_FALSE(UnitIdentity::write(eeprom, QString(33, QLatin1Char('1')), QStringLiteral("A")));
    EXPECT_FALSE(UnitIdentity::write(eeprom, QStringLiteral("S"), QStringLiteral("A\nB")));
    EXPECT_EQ(get(kEeprom), QByteArray("OLD\nOLDER\n"));
}

// The singleton's numbers are saved first. Only EXPECT checks follow, and those do not return
// early, so the restore at the end always runs.
TEST_F(UnitIdentityTest, TheServiceDialogsStepsKeepOnlyValidNumbers)
{
    Configuration &config = Configuration::getInstance();
    const QString serial = config.serialNumber;
    const QString assembly = config.assemblyNumber;
    EXPECT_TRUE(config.setZeltoSerialNumber(QStringLiteral("ZT-555")));
    EXPECT_TRUE(config.setZeltoAssemblyNumber(QStringLiteral("ASM-9")));
    // Rejected values leave the numbers set just before them in place.
    EXPECT_FALSE(config.setZeltoSerialNumber(QString(33, QLatin1Char('X'))));
    EXPECT_FALSE(config.setZeltoAssemblyNumber(QStringLiteral("line\nbreak")));
    EXPECT_EQ(config.serialNumber, QStringLiteral("ZT-555"));
    EXPECT_EQ(config.assemblyNumber, QStringLiteral("ASM-9"));

    // writeSerialNumber writes the configuration's current numbers to the unit EEPROM under the
    // device root.
    put(kEeprom, QByteArray(256, '\xff'));
    EXPECT_TRUE(config.writeSerialNumber());
    EXPECT_EQ(get(kEeprom), QByteArray("ZT-555\nASM-9\n"));
    config.serialNumber = serial;
    config.assemblyNumber = assembly;
}

// No file is put, so writing fails and is reported on stderr; a FileEeprom write to the missing
// file fails too and gives an error text, so it does not create the file.
TEST_F(UnitIdentityTest, AnEepromThatCannotBeWrittenIsReported)
{
    Configuration &config = Configuration::getInstance();
    ASSERT_FALSE(exists(kEeprom));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(config.writeSerialNumber());
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("cannot write the unit identity"), std::string::npos);

    FileEeprom eeprom(root + kEeprom);
    EXPECT_FALSE(eeprom.write("x\n"));
    EXPECT_FALSE(eeprom.errorString().isEmpty());
}

TEST_F(UnitIdentityTest, TheUnitEepromLiesUnderTheDeviceRoot)
{
    // unitEeprom is expected to be a FileEeprom at the device root plus kEeprom.
    const auto eeprom = Eeprom::unitEeprom();
    ASSERT_NE(dynamic_cast<FileEeprom *>(eeprom.get()), nullptr);
    EXPECT_EQ(static_cast<FileEeprom *>(eeprom.get())->path(), root + kEeprom);
}

// The file is written at the relative path debug/info/qmzelto.conf. With debugDir set to "./debug"
// and ConfigFile to "qmzelto.conf", LoadDebugConfig is expected to read it.
TEST(DebugConfiguration, ABundlesFileSetsSettingsButNoPaths)
{
    qmtest::TempDir work;
    QDir().mkpath(QStringLiteral("debug/info"));
    QFile file(QStringLiteral("debug/info/qmzelto.conf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<Configuration Version=\"1.03.29.3654\">\n"
               "    <General SectionID=\"1\">\n"
               "        <ConfigDir>/elsewhere</ConfigDir>\n"
               "        <DbDir>/elsewhere/db</DbDir>\n"
               "        <WorkingDir>/elsewhere/work</WorkingDir>\n"
               "        <UtilsDir>/elsewhere/utils</UtilsDir>\n"
               "        <XmlReportDir>/elsewhere/xml</XmlReportDir>\n"
               "        <BatteryLoopInt>1234</BatteryLoopInt>\n"
               "    </General>\n"
               "</Configuration>\n");
    file.close();

    Configuration &config = Configuration::getInstance();
    // These two fields are changed for the test and put back at the end.
    const QString configFile = config.ConfigFile;
    const QString debugDir = config.debugDir;
    config.ConfigFile = QStringLiteral("qmzelto.conf");
    config.debugDir = QStringLiteral("./debug");
    // The directory fields are saved so the test can show that the file's /elsewhere paths were
    // ignored.
    const QString configDir = config.ConfigDir;
    const QString dbDir = config.DbDir;
    const QString workingDir = config.WorkingDir;
    const QString utilsDir = config.UtilsDir;
    const QString xmlReportDir = config.XmlReportDir;
    const qint32 batteryLoop = config.BatteryLoopInt;

    EXPECT_TRUE(config.LoadDebugConfig());
    EXPECT_EQ(config.BatteryLoopInt, 1234);
    EXPECT_EQ(config.ConfigDir, configDir);
    EXPECT_EQ(config.DbDir, dbDir);
    EXPECT_EQ(config.WorkingDir, workingDir);
    EXPECT_EQ(config.UtilsDir, utilsDir);
    EXPECT_EQ(config.XmlReportDir, xmlReportDir);
    // Restores the singleton for later tests in this process.
    config.BatteryLoopInt = batteryLoop;
    config.ConfigFile = configFile;
    config.debugDir = debugDir;
}

// With no bundle file, LoadDebugConfig returns false and leaves the fields as they were; whatever
// it prints to stderr is captured and dropped.
TEST(DebugConfiguration, ABundleWithoutAFileChangesNothing)
{
    qmtest::TempDir work;
    Configuration &config = Configuration::getInstance();
    const QString configDir = config.ConfigDir;
    const qint32 batteryLoop = config.BatteryLoopInt;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(config.LoadDebugConfig());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(config.ConfigDir, configDir);
    EXPECT_EQ(config.BatteryLoopInt, batteryLoop);
}

}  // namespace
