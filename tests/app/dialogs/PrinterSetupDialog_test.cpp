/*
 * Tests the printer setup dialog with a replaced printer list, while CommandRunner records
 * commands instead of running them. The fixture moves the working and configuration folders into a
 * temporary one. It also starts a closer that answers each visible MessageDialog and collects its
 * label text in messages. The tests check the type button each stored PrinterType selects, the
 * saving of the type, the printer name passed to lpadmin, and reports of failing commands. A
 * second fixture checks for escape bytes in the receipt of a verification.
 */
#include "app/dialogs/PrinterSetupDialog.h"
#include "app/shell/CommandRunner.h"
#include "app/shell/Configuration.h"
#include "app/shell/MessageDialog.h"
#include "app/shell/QuilmarkVerifier.h"

#include "tests/support/LeftOpen.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

// The dialog with the printer list as given (the machine's CUPS printers
// replaced), commands recorded, messages read and closed as they come up; a
// dialog left open fails the test.
class PrinterSetupDialogTest : public ::testing::Test
{
protected:
    // Saves the three settings it changes for TearDown to restore; saved holds WorkingDir at index
    // 0 and ConfigDir at index 1.
    void SetUp() override
    {
        Configuration &config = Configuration::getInstance();
        saved = {config.WorkingDir, config.ConfigDir};
        savedType = config.PrinterType;
        config.WorkingDir = QString::fromStdString(work.path());
        config.ConfigDir = config.WorkingDir;
        config.PrinterType = 0;
        CommandRunner::setRecording(true);
        // Commands recorded earlier are cleared so the exact-list checks below start from nothing.
        CommandRunner::clearRecordedCommands();
        // Each pass checks every widget, so several messages shown at once are all read and closed
        // in the order found.
        closer.start(
            [this] {
                for (QWidget *widget : QApplication::allWidgets())
                    if (auto *box = qobject_cast<MessageDialog *>(widget); box && box->isVisible()) {
                        messages.append(box->findChild<QLabel *>(QStringLiteral("messageLabel"))->text());
                        box->done(1);
                    }
            },
            20);
    }

    void TearDown() override
    {
        closer.stop();
        // Exit codes a test set are put back to 0 so later tests see the commands succeed.
        CommandRunner::setRecordedExitCode(QStringLiteral("lpadmin"), 0);
        CommandRunner::setRecordedExitCode(QStringLiteral("/usr/bin/cancel"), 0);
        CommandRunner::clearRecordedCommands();
        CommandRunner::resetRecording();
        Configuration &config = Configuration::getInstance();
        config.WorkingDir = saved[0];
        config.ConfigDir = saved[1];
        config.PrinterType = savedType;
    }

    // Replacing the items keeps the machine's own printers out of the tests; an empty list means
    // no printer to set.
    static void setPrinters(PrinterSetupDialog &dialog, const QStringList &printers)
    {
        auto *list = dialog.findChild<QComboBox *>(QStringLiteral("availPrintersComboBox"));
        list->clear();
        list->addItems(printers);
    }

    static void click(PrinterSetupDialog &dialog, const char *name)
    {
        dialog.findChild<QAbstractButton *>(QLatin1String(name))->click();
    }

    static QByteArray configurationFile()
    {
        QFile file(Configuration::getInstance().getConfigPath());
        // A file that cannot be opened gives an empty array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    qmtest::TempDir work;
    QStringList saved;
    int savedType = 0;
    qmtest::DialogAnswers closer;
    QStringList messages;
};

TEST_F(PrinterSetupDialogTest, TheStoredTypeIsShownAndAnUnknownOneAsThermal)
{
    struct Case {
        int stored;
        const char *checked;
    };
    // Types 0, 1 and 2 select their own button; 3 and -1 fall back to the thermal button.
    for (const Case &c : {Case{0, "thermalPrnBtn"}, Case{1, "genericPrnBtn"}, Case{2, "dotMatrixPrnBtn"},
                          Case{3, "thermalPrnBtn"}, Case{-1, "thermalPrnBtn"}}) {
        Configuration::getInstance().PrinterType = c.stored;
        PrinterSetupDialog dialog;
        EXPECT_TRUE(dialog.findChild<QRadioButton *>(QLatin1String(c.checked))->isChecked()) << c.stored;
        // isVisibleTo asks whether the list would be shown with the dialog, so it works before
        // show; the list starts hidden for every type.
        EXPECT_FALSE(dialog.findChild<QComboBox *>(QStringLiteral("availPrintersComboBox"))->isVisibleTo(&dialog));
        if (c.stored == 1) {
            dialog.show();
            qmtest::saveScreenshot(&dialog, QStringLiteral("printer-setup-dialog"));
        }
    }
}

TEST_F(PrinterSetupDialogTest, WithoutAPrinterSaveStoresTheTypeAndSaves)
{
    // Stored 3 shows as thermal, so clicking dot matrix proves Save writes the new choice, 2.
    Configuration::getInstance().PrinterType = 3;
    PrinterSetupDialog dialog;
    setPrinters(dialog, {});
    dialog.show();
    click(dialog, "dotMatrixPrnBtn");
    click(dialog, "saveButton");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(Configuration::getInstance().PrinterType, 2);
    EXPECT_TRUE(configurationFile().contains("<PrinterType>2</PrinterType>"));
    EXPECT_TRUE(CommandRunner::recordedCommands().isEmpty());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(PrinterSetupDialogTest, ThePrinterNameIsOneArgumentOfLpadmin)
{
    PrinterSetupDialog dialog;
    // The first name holds shell punctuation; it must arrive as a single lpadmin argument exactly
    // as listed.
    setPrinters(dialog, {QStringLiteral("Front Desk; rm -rf ~"), QStringLiteral("Lab")});
    dialog.show();
    click(dialog, "genericPrnBtn");
    click(dialog, "saveButton");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(CommandRunner::recordedCommands(),
              (QList<QStringList>{
                  {QStringLiteral("lpadmin"), QStringLiteral("-d"), QStringLiteral("Front Desk; rm -rf ~")}}));
    EXPECT_EQ(Configuration::getInstance().PrinterType, 1);
}

TEST_F(PrinterSetupDialogTest, FailingPrintCommandsAreReported)
{
    PrinterSetupDialog dialog;
    setPrinters(dialog, {QStringLiteral("Lab")});
    dialog.show();
    // With lpadmin failing, Save leaves the dialog open and the closer collects one error naming
    // the program and its exit code.
    CommandRunner::setRecordedExitCode(QStringLiteral("lpadmin"), 1);
    click(dialog, "saveButton");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(messages,
              QStringList{QStringLiteral("<h2>The default printer could not be set.</h2>lpadmin exited with code 1")});

    messages.clear();
    click(dialog, "clearQueueButton");
    EXPECT_TRUE(messages.isEmpty());
    CommandRunner::setRecordedExitCode(QStringLiteral("/usr/bin/cancel"), 1);
    click(dialog, "clearQueueButton");
    EXPECT_EQ(messages, QStringList{QStringLiteral(
                            "<h2>The print queue could not be cleared.</h2>/usr/bin/cancel exited with code 1")});
    EXPECT_TRUE(dialog.isVisible());
    const QList<QStringList> commands = CommandRunner::recordedCommands();
    // The failed lpadmin and the two cancel -a calls, in that order.
    ASSERT_EQ(commands.size(), 3);
    EXPECT_EQ(commands[1], (QStringList{QStringLiteral("/usr/bin/cancel"), QStringLiteral("-a")}));
    EXPECT_EQ(commands[2], commands[1]);
}

// The printer type chosen reaches the receipt of the next verification: a
// thermal printer's receipt carries printer escape codes, a generic one's none.
class PrinterReceiptTest : public PrinterSetupDialogTest
{
protected:
    // Reloading before the base SetUp makes it save the reloaded folders; TearDown reloads again
    // after restoring them, so the DmxEnabled change does not outlast the test.
    void SetUp() override
    {
        Configuration::getInstance().reload();
        PrinterSetupDialogTest::SetUp();
        Configuration &config = Configuration::getInstance();
        config.DmxEnabled = 1;
    }

    void TearDown() override
    {
        PrinterSetupDialogTest::TearDown();
        Configuration::getInstance().reload();
    }

    // The receipt the engine leaves for the verification's record.
    QByteArray receiptOfAVerification()
    {
        // A Data Matrix symbol with quiet zones, drawn at 6 pixels per module; the frame's size is
        // given to the verifier before Init.
        qmtest::SymbolSpec spec;
        spec.symbology = BARCODE_DATAMATRIX;
        spec.data = "QUILMARK DM";
        spec.quietZones = true;
        qmtest::FrameSpec frameSpec;
        frameSpec.pixelsPerModule = 6;
        qmtest::Frame frame = qmtest::renderFrame(qmtest::encodeSymbol(spec), frameSpec);
        QuilmarkVerifier verifier;
        verifier.imageColumns = frame.width;
        verifier.imageRows = frame.height;
        verifier.Init();
        // The decode is checked first, so an empty receipt below is not a decoding failure.
        EXPECT_EQ(verifier.Verify(frame.pixels.data()), 1);
        EXPECT_EQ(QuilmarkVerifier::reportedData(verifier.xmlReportText), QByteArray("QUILMARK DM"));
        // tsp.dat lies in the temporary working folder the fixture set.
        QFile receipt(Configuration::getInstance().WorkingDir + QStringLiteral("/tsp.dat"));
        return receipt.open(QIODevice::ReadOnly) ? receipt.readAll() : QByteArray();
    }
};

TEST_F(PrinterReceiptTest, TheChosenTypeDecidesThePrinterCodesOfTheReceipt)
{
    struct Case {
        const char *button;
        bool escapeCodes;
    };
    // Both runs save with no printer listed, so only the type differs between them.
    for (const Case &c : {Case{"genericPrnBtn", false}, Case{"thermalPrnBtn", true}}) {
        PrinterSetupDialog dialog;
        setPrinters(dialog, {});
        click(dialog, c.button);
        click(dialog, "saveButton");
        const QByteArray receipt = receiptOfAVerification();
        ASSERT_FALSE(receipt.isEmpty()) << c.button;
        // 0x1B is the ASCII escape byte.
        EXPECT_EQ(receipt.contains('\x1B'), c.escapeCodes) << c.button;
    }
}

}  // namespace
