#include "app/results/DetailsView.h"
#include "app/shell/Configuration.h"
#include "app/shell/Utilities.h"

#include "tests/app/results/ModalWatcher.h"
#include "tests/app/results/Reports.h"
#include "tests/app/results/ResultsFixture.h"

#include <QDir>
#include <QLabel>

namespace {

const char phrase[] = "Scan Reflectance Profile";

// Highlight on (ESC 4), 32 blanks and a line feed, highlight off (ESC 5),
// feed three lines and cut (ESC d 3): 2 + 33 + 2 + 3 bytes.
QByteArray cutTail()
{
    QByteArray tail;
    tail.append('\x1B').append('\x34');
    tail.append(QByteArray(32, '\x20'));
    tail.append('\x0A');
    tail.append('\x1B').append('\x35');
    tail.append('\x1B').append('\x64').append('\x03');
    return tail;
}

// A Code 128 receipt with its scan reflectance profile: the engine draws
// the profile as printer picture bytes.
qmtest::ToolReport profileReceipt()
{
    return qmtest::toolReport({"-b", "20", "-d", "Hi-12345", "--quiet", "--ppm", "4"},
                              {"--set", "ImageAperture=2108", "--set", "PrintReportSrp=1"});
}

// The printer is a plain file standing for the device under the device
// root; the working folder holds the engine's receipt.
class ReceiptsTest : public ResultsTest
{
protected:
    void SetUp() override
    {
        ResultsTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/dev/usb")));
        attachPrinter();
        set(Configuration::getInstance().WorkingDir, QString::fromStdString(work.path()));
    }

    QString printerPath() const { return root + QStringLiteral("/dev/usb/lp0"); }

    void attachPrinter()
    {
        QFile printer(printerPath());
        ASSERT_TRUE(printer.open(QIODevice::WriteOnly | QIODevice::Truncate));
    }

    QByteArray printed() const
    {
        QFile printer(printerPath());
        return printer.open(QIODevice::ReadOnly) ? printer.readAll() : QByteArray();
    }

    // A stored result of that receipt, saved and opened again as the list
    // opens it.
    std::unique_ptr<VerificationDetails> storedWithReceipt(const QString &id, const QByteArray &receipt,
                                                           int status = 0)
    {
        {
            VerificationDetails made(id, &job, reports::linear(), 1);
            if (!made.result) {
                ADD_FAILURE() << "no result";
                return nullptr;
            }
            const QList<Symbol *> symbols = made.result->getSymbols();
            for (int i = 0; i < symbols.size(); ++i)
                symbols[i]->symbolId = id + QStringLiteral("-") + QString::number(i);
            made.result->getVerificationData()->reportText = QString::fromLatin1(receipt);
            made.result->status = status;
            EXPECT_TRUE(made.Save()) << id.toStdString();
        }
        auto stored = reopen(id);
        if (!stored->result)
            ADD_FAILURE() << "not stored: " << id.toStdString();
        return stored;
    }

    QString status(const QString &id) const
    {
        return rows(QStringLiteral("SELECT status FROM verification_results WHERE verification_id = '%1'").arg(id))
            .value(0);
    }
};

// The main window's Print: the receipt stored with the result, whatever the
// engine's receipt file holds by then (a calibration's verifications empty
// it), whole, its profile with it.
TEST_F(ReceiptsTest, TheShownResultsStoredReceiptGoesToThePrinterWholeByteForByte)
{
    const QByteArray receipt = profileReceipt().receipt;
    // Picture bytes of both halves and a profile, or the copy would prove
    // nothing.
    ASSERT_TRUE(receipt.contains('\x00'));
    ASSERT_TRUE(std::any_of(receipt.begin(), receipt.end(), [](char c) { return uchar(c) >= 0x80; }));
    ASSERT_GT(receipt.indexOf(phrase), 0);
    auto details = storedWithReceipt(QStringLiteral("WHOLE20260314T101500"), receipt);
    ASSERT_TRUE(details && details->result);
    {
        QFile file(QString::fromStdString(work.file("tsp.dat")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    }
    EXPECT_TRUE(Utilities::PrintReceipt(details.get()));
    EXPECT_EQ(printed(), receipt);
}

// A result stored without a receipt prints nothing, and no way of printing
// it, the main window's, the list's or the details', says it printed.
TEST_F(ReceiptsTest, AnEmptyReceiptIsNoPrint)
{
    auto details = storedWithReceipt(QStringLiteral("EMPTY20260314T101500"), QByteArray());
    ASSERT_TRUE(details && details->result);
    EXPECT_FALSE(Utilities::PrintReceipt(details.get()));
    EXPECT_FALSE(Utilities::PrintText(details.get()));
    EXPECT_FALSE(Utilities::Print(details.get()));
    EXPECT_EQ(printed(), QByteArray());
}

TEST_F(ReceiptsTest, AStoredReceiptKeepsItsBytesAndPrintsWithoutItsProfile)
{
    const QByteArray receipt = profileReceipt().receipt;
    const qsizetype cut = receipt.indexOf(phrase);
    ASSERT_GT(cut, 0);
    const QString id = QStringLiteral("RCPT20260314T101500");
    auto details = storedWithReceipt(id, receipt);
    ASSERT_TRUE(details && details->result);
    EXPECT_EQ(details->result->getVerificationData()->reportText.toLatin1(), receipt);
    EXPECT_TRUE(Utilities::Print(details.get()));
    const QByteArray out = printed();
    EXPECT_EQ(out.size(), cut + 40);
    EXPECT_EQ(out, receipt.left(cut) + cutTail());
}

TEST_F(ReceiptsTest, StoredReceiptsAreCutAtTheirFirstProfile)
{
    const struct {
        QByteArray stored;
        QByteArray printed;
    } cases[] = {
        // No profile: all of it, no tail.
        {"GRADE A\n\xB0\xFF\x01\n", "GRADE A\n\xB0\xFF\x01\n"},
        // The profile as the very first text: nothing to keep before it.
        {"Scan Reflectance Profile\nxx", "Scan Reflectance Profile\nxx"},
        {"GRADE B\nScan Reflectance Profile\n\x80\x81", QByteArray("GRADE B\n") + cutTail()},
        {"C\nScan Reflectance Profile 1\nScan Reflectance Profile 2\n", QByteArray("C\n") + cutTail()},
        // Case matters.
        {"D\nscan reflectance profile\n", "D\nscan reflectance profile\n"},
        // Nothing to send: no print.
        {"", ""},
    };
    int n = 0;
    for (const auto &c : cases) {
        attachPrinter();
        auto details = storedWithReceipt(QStringLiteral("CUT20260314T10150%1").arg(n++), c.stored);
        EXPECT_EQ(Utilities::PrintText(details.get()), !c.printed.isEmpty()) << c.stored.toStdString();
        EXPECT_EQ(printed(), c.printed) << c.stored.toStdString();
    }
}

TEST_F(ReceiptsTest, TheProfileOptionComesBackAfterPrinting)
{
    const QString id = QStringLiteral("OPTS20260314T101500");
    auto details = storedWithReceipt(id, "GRADE A\n");
    Configuration &config = Configuration::getInstance();
    for (qint32 mask : {0, 0x800, 0x2800, 0x2000, 0x7FFFFFFF}) {
        set(config.Iso15416ReportOptsMask, mask);
        EXPECT_TRUE(Utilities::Print(details.get()));
        EXPECT_EQ(config.Iso15416ReportOptsMask, mask);
        // Also after a receipt that could not be printed.
        QFile::remove(printerPath());
        EXPECT_FALSE(Utilities::Print(details.get()));
        EXPECT_EQ(config.Iso15416ReportOptsMask, mask);
        attachPrinter();
    }
}

TEST_F(ReceiptsTest, NoPrinterNoReceipt)
{
    QFile::remove(printerPath());
    auto details = storedWithReceipt(QStringLiteral("NONE20260314T101500"), "GRADE A\n");
    EXPECT_FALSE(Utilities::Print(details.get()));
    EXPECT_FALSE(Utilities::PrintReceipt(details.get()));
    // A printer that is not plugged in is not replaced by a new file.
    EXPECT_FALSE(QFile::exists(printerPath()));
    EXPECT_FALSE(Utilities::Print(nullptr));
}

// The details view's Print marks a result printed only when its receipt came
// out, adding the printed flag to what the row holds.
TEST_F(ReceiptsTest, DetailsViewMarksOnlyPrintedReceipts)
{
    const struct {
        bool printer;
        int before;
        const char *status;
        const char *message;
        QByteArray receipt = "GRADE A\n";
    } cases[] = {
        {true, 0, "1", "Report Printing Finished."},
        {true, 2, "3", "Report Printing Finished."},
        {true, 3, "3", "Report Printing Finished."},
        {false, 0, "0", "Report Printing Failed."},
        {false, 2, "2", "Report Printing Failed."},
        // A result stored without a receipt: nothing came out.
        {true, 0, "0", "Report Printing Failed.", QByteArray()},
        {true, 2, "2", "Report Printing Failed.", QByteArray()},
    };
    int n = 0;
    for (const auto &c : cases) {
        if (c.printer)
            attachPrinter();
        else
            QFile::remove(printerPath());
        const QString id = QStringLiteral("VIEW20260314T10150%1").arg(n++);
        auto details = storedWithReceipt(id, c.receipt, c.before);
        DetailsView view;
        view.setVerificationDetails(details.get(), false);
        view.show();
        QStringList seen;
        qmtest::ModalWatcher watcher([&seen](QWidget *modal) {
            if (auto *label = modal->findChild<QLabel *>(QStringLiteral("messageLabel")))
                seen.append(label->text());
            modal->close();
        });
        view.print();
        EXPECT_EQ(seen, QStringList{QLatin1String(c.message)}) << c.before;
        EXPECT_EQ(status(id), QLatin1String(c.status)) << c.before;
        EXPECT_EQ(printed(), c.printer ? c.receipt : QByteArray());
    }
}

}  // namespace
