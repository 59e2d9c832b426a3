/*
 * Tests the Version Info dialog and the setVersionDialog unit-identity editor against an EEPROM
 * file and the shared configuration. Each test seeds the EEPROM bytes through startWith, builds a
 * dialog, and drives its widgets by object name. It then checks the labels, the bytes written
 * back, the serial and assembly numbers in force, and the message box text that press returns.
 * Accepted numbers must be written as two newline-ended lines that a reload reads back. Refused or
 * failed writes must leave the dialog open and the old numbers in place.
 */
#include "app/dialogs/VersionInfoDialog.h"
#include "app/dialogs/setVersionDialog.h"

#include "tests/app/dialogs/SettingsDialogFixture.h"
#include "tests/support/MessageBoxAnswer.h"
#include "tests/support/Screenshot.h"
#include "tests/support/WidgetLookup.h"
#include "tests/support/Patience.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kEeprom = QStringLiteral("/sys/bus/i2c/devices/3-0050/eeprom");

class VersionDialogsTest : public SettingsDialogTest
{
protected:
    // The unit's EEPROM holds the bytes; the configuration starts over.
    void startWith(const QByteArray &eeprom)
    {
        put(kEeprom, eeprom);
        // The reload follows the write so the numbers in force come from these bytes and not from
        // an earlier test or row.
        config().reload();
    }

    // Presses a button of the box; a message box that comes up is read
    // ("title: text") and closed.
    static QString press(setVersionDialog &dialog, QDialogButtonBox::StandardButton which)
    {
        // An empty result means no message box came up, which is what a successful Ok or a Cancel
        // is expected to give.
        return qmtest::pressReadingMessageBox(child<QDialogButtonBox>(dialog, "buttonBox")->button(which));
    }
};

// The version history the program puts on the drive names the version
// Version Info shows and says what it reads, grades and reports.
TEST_F(VersionDialogsTest, TheVersionHistoryNamesTheVersionVersionInfoShows)
{
    VersionInfoDialog dialog;
    const QString shown = child<QLabel>(dialog, "swVer")->text();
    ASSERT_FALSE(shown.isEmpty());
    // The bundled PDF is copied out to a real file because the external pdftotext tool needs a
    // path; "-" sends its text to standard output.
    QFile resource(QStringLiteral(":/versionHistory.pdf"));
    ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
    const QString copy = QDir::current().filePath(QStringLiteral("versionHistory.pdf"));
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(resource.readAll());
    file.close();
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {copy, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(qmtest::kPatienceMs));
    ASSERT_EQ(pdftotext.exitCode(), 0) << pdftotext.readAllStandardError().toStdString();
    // simplified() folds line breaks and runs of spaces into single spaces, so a phrase the PDF
    // breaks across lines still matches.
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("Software Version ") + shown)) << text.toStdString();
    for (const char *heading : {"What it reads", "How it grades", "What it reports"})
        EXPECT_TRUE(text.contains(QLatin1String(heading))) << heading;
}

TEST_F(VersionDialogsTest, VersionInfoShowsTheSoftwareVersionAndTheUnitNumbers)
{
    startWith("ZT-0001\nASM-77\n");
    VersionInfoDialog dialog;
    // Version Info is frameless, while the unit-identity editor below is checked to keep its
    // frame.
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(child<QLabel>(dialog, "swVersionLbl")->text(), QStringLiteral("Zelto Software Version Information"));
    // Guards against an empty version, which would let the next comparison pass with a blank
    // label.
    ASSERT_FALSE(config().softwareVersion.isEmpty());
    EXPECT_EQ(child<QLabel>(dialog, "swVer")->text(), config().softwareVersion);
    EXPECT_EQ(child<QLabel>(dialog, "snVer")->text(), QStringLiteral("ZT-0001"));
    EXPECT_EQ(child<QLabel>(dialog, "assyVer")->text(), QStringLiteral("ASM-77"));
    dialog.show();
    qmtest::saveScreenshot(&dialog, QStringLiteral("version-info"));
    QSignalSpy finished(&dialog, &QDialog::finished);
    child<QPushButton>(dialog, "closeButton")->click();
    ASSERT_EQ(finished.count(), 1);
    // The close button accepts the dialog rather than rejecting it.
    EXPECT_EQ(finished.at(0).at(0).toInt(), int(QDialog::Accepted));
}

TEST_F(VersionDialogsTest, OkWritesBothNumbersAsTwoLinesTheNextStartReads)
{
    // The last row is exactly 32 characters, the most the refusal message allows, and "~ !" covers
    // space and tilde as printable ASCII.
    const struct {
        const char *serial;
        const char *assembly;
        QByteArray written;
    } table[] = {
        {"ZT-2026-0042", "ASM 12/3", "ZT-2026-0042\nASM 12/3\n"},
        // Unchanged fields are written again; an empty number is an empty line.
        {"OLD", "OLDER", "OLD\nOLDER\n"},
        {"", "OLDER", "\nOLDER\n"},
        {"01234567890123456789012345678901", "~ !", "01234567890123456789012345678901\n~ !\n"},
    };
    for (const auto &row : table) {
        // Every row starts from the same EEPROM bytes, so rows do not depend on each other's
        // writes.
        startWith("OLD\nOLDER\n");
        setVersionDialog dialog;
        EXPECT_FALSE(dialog.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(child<QLineEdit>(dialog, "versionEdit")->text(), QStringLiteral("OLD"));
        EXPECT_EQ(child<QLineEdit>(dialog, "assemblyEdit")->text(), QStringLiteral("OLDER"));
        dialog.show();
        qmtest::saveScreenshot(&dialog, QStringLiteral("unit-identity"));
        child<QLineEdit>(dialog, "versionEdit")->setText(QLatin1String(row.serial));
        child<QLineEdit>(dialog, "assemblyEdit")->setText(QLatin1String(row.assembly));
        EXPECT_EQ(press(dialog, QDialogButtonBox::Ok), QString()) << row.serial;
        EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(get(kEeprom), row.written) << row.serial;
        // The number is checked once straight after Ok and again after a reload, which proves the
        // written bytes parse back into the same values.
        EXPECT_EQ(config().serialNumber, QLatin1String(row.serial));
        config().reload();
        EXPECT_EQ(config().serialNumber, QLatin1String(row.serial));
        EXPECT_EQ(config().assemblyNumber, QLatin1String(row.assembly));
    }
}

TEST_F(VersionDialogsTest, ANumberTheEepromCannotHoldIsRefusedAndTheDialogStaysOpen)
{
    // 33 characters is one past the 32-character limit; the other rows use a tab, the non-ASCII é
    // and DEL (0x7f), none of them printable ASCII.
    const QString tooLong(33, QLatin1Char('7'));
    const struct {
        QString serial;
        QString assembly;
    } table[] = {
        {tooLong, QStringLiteral("ASM")},
        {QStringLiteral("ZT"), tooLong},
        {QStringLiteral("ZT\t1"), QStringLiteral("ASM")},
        {QStringLiteral("ZT"), QStringLiteral("ASM-\u00e9")},
        {QStringLiteral("ZT\u007f"), QStringLiteral("ASM")},
    };
    for (const auto &row : table) {
        startWith("OLD\nOLDER\n");
        setVersionDialog dialog;
        QSignalSpy finished(&dialog, &QDialog::finished);
        dialog.show();
        child<QLineEdit>(dialog, "versionEdit")->setText(row.serial);
        child<QLineEdit>(dialog, "assemblyEdit")->setText(row.assembly);
        EXPECT_EQ(press(dialog, QDialogButtonBox::Ok),
                  QStringLiteral("Unit Identity: Serial and assembly numbers take at most 32 printable ASCII "
                                 "characters each. Nothing was written."))
            << row.serial.toStdString();
        // No finished signal means Ok neither accepted nor rejected the dialog.
        EXPECT_EQ(finished.count(), 0);
        EXPECT_TRUE(dialog.isVisible());
        // The EEPROM keeps its old bytes, because a refused number writes neither line.
        EXPECT_EQ(get(kEeprom), QByteArray("OLD\nOLDER\n"));
        EXPECT_EQ(config().serialNumber, QStringLiteral("OLD"));
        EXPECT_EQ(config().assemblyNumber, QStringLiteral("OLDER"));
    }
}

// An EEPROM that cannot be opened or that takes no bytes: the failure is
// shown, the dialog stays open and the numbers in force stay the old ones.
TEST_F(VersionDialogsTest, AFailedEepromWriteIsShownAndTheDialogStaysOpen)
{
    // The fixture's root prefixes the device path, so the spoilers act on the real file the dialog
    // writes.
    const QString eeprom = root + kEeprom;
    const struct {
        const char *what;
        std::function<bool()> spoil;
    } table[] = {
        {"a folder in its place", [&] { return QFile::remove(eeprom) && QDir().mkpath(eeprom); }},
        {"a full device", [&] { return QFile::remove(eeprom) && QFile::link(QStringLiteral("/dev/full"), eeprom); }},
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.what);
        // A row leaves either a link or a folder behind, so both are removed before startWith can
        // write a plain file again.
        QFile::remove(eeprom);
        QDir(eeprom).removeRecursively();
        startWith("OLD\nOLDER\n");
        // Spoiling comes after startWith, which needs a writable file to seed the old numbers.
        ASSERT_TRUE(row.spoil());
        setVersionDialog dialog;
        QSignalSpy finished(&dialog, &QDialog::finished);
        dialog.show();
        child<QLineEdit>(dialog, "versionEdit")->setText(QStringLiteral("NEW"));
        child<QLineEdit>(dialog, "assemblyEdit")->setText(QStringLiteral("NEWER"));
        const QString shown = press(dialog, QDialogButtonBox::Ok);
        // The part in parentheses depends on how the write failed, so only the fixed start and end
        // are compared.
        EXPECT_TRUE(shown.startsWith(QStringLiteral("Unit Identity: The numbers could not be written to the unit's "
                                                    "EEPROM (")))
            << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(QStringLiteral("). They were not stored."))) << shown.toStdString();
        EXPECT_EQ(finished.count(), 0);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(config().serialNumber, QStringLiteral("OLD"));
        EXPECT_EQ(config().assemblyNumber, QStringLiteral("OLDER"));
        // The dialog is still open after the failure and must be closed before the next row.
        dialog.reject();
    }
    // Removes the last row's folder or link so nothing is left at the device path after the test.
    QFile::remove(eeprom);
    QDir(eeprom).removeRecursively();
}

TEST_F(VersionDialogsTest, CancelChangesNothing)
{
    startWith("OLD\nOLDER\n");
    setVersionDialog dialog;
    dialog.show();
    child<QLineEdit>(dialog, "versionEdit")->setText(QStringLiteral("NEW"));
    child<QLineEdit>(dialog, "assemblyEdit")->setText(QStringLiteral("NEWER"));
    // Cancel brings up no message box and writes nothing even though both fields were edited.
    EXPECT_EQ(press(dialog, QDialogButtonBox::Cancel), QString());
    EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(get(kEeprom), QByteArray("OLD\nOLDER\n"));
    EXPECT_EQ(config().serialNumber, QStringLiteral("OLD"));
    EXPECT_EQ(config().assemblyNumber, QStringLiteral("OLDER"));
}

}  // namespace
