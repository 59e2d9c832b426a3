// Receipts on the receipt printer: the stored ones of the results, whole for
// the result on the main window, cut before the profile from the list and
// the details.

#include "app/records/VerificationData.h"
#include "app/records/VerificationResult.h"
#include "app/results/VerificationDetails.h"
#include "app/shell/Configuration.h"
#include "app/shell/DeviceRoot.h"
#include "app/shell/MainWindow.h"
#include "app/shell/QuilmarkVerifier.h"
#include "app/shell/Utilities.h"

#include <QCoreApplication>
#include <QFile>

namespace {

const char printerDevice[] = "/dev/usb/lp0";
// The option that puts the scan reflectance profile of linear symbols on
// the receipt: a stored receipt never prints it.
const qint32 srpOption = 0x800;

// Highlight on, a highlighted blank line, highlight off, feed and partial
// cut: the end of a stored receipt in the printer's line mode.
QByteArray receiptTail()
{
    return QByteArray("\x1B\x34", 2) + QByteArray(32, ' ') + QByteArray("\x0A\x1B\x35\x1B\x64\x03", 6);
}

// The bytes written to the printer whole; the open, every write and the
// close are checked. No print service is stopped. The device must exist: a
// printer that is not plugged in is never stood in for by a new file. A
// receipt with nothing in it is no print, whichever way it is printed: its
// result is not marked printed.
bool writeToPrinter(const QByteArray &bytes, const QString &verificationId)
{
    if (bytes.isEmpty()) {
        Utilities::Log(QStringLiteral("Receipt not printed: %1 has none").arg(verificationId));
        return false;
    }
    QFile printer(DeviceRoot::path(QLatin1String(printerDevice)));
    if (!printer.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::ExistingOnly)) {
        Utilities::Log(QStringLiteral("Couldn't open %1: %2").arg(printer.fileName(), printer.errorString()));
        return false;
    }
    const bool written = printer.write(bytes) == bytes.size() && printer.flush();
    printer.close();
    if (!written || printer.error() != QFileDevice::NoError) {
        Utilities::Log(QStringLiteral("Writing to %1 failed: %2").arg(printer.fileName(), printer.errorString()));
        return false;
    }
    return true;
}

void pushReportOptions()
{
    MainWindow *window = MainWindow::getInstance();
    if (window && window->verifier)
        window->verifier->initReportOptions();
}

}  // namespace

bool Utilities::PrintReceipt(VerificationDetails *details)
{
    if (!details || !details->result)
        return false;
    // Stored one character per byte: its picture bytes go to the printer
    // unchanged.
    return writeToPrinter(details->result->getVerificationData()->reportText.toLatin1(), details->result->verificationId);
}

bool Utilities::PrintText(VerificationDetails *details)
{
    if (!details || !details->result)
        return false;
    // Receipts are stored one character per byte, so picture bytes and
    // control codes come back as they were read.
    const QString text = details->result->getVerificationData()->reportText;
    const qsizetype profile = text.indexOf(QLatin1String("Scan Reflectance Profile"));
    if (profile <= 0)
        return writeToPrinter(text.toLatin1(), details->result->verificationId);
    return writeToPrinter(text.left(profile).toLatin1() + receiptTail(), details->result->verificationId);
}

bool Utilities::Print(VerificationDetails *details)
{
    Configuration &config = Configuration::getInstance();
    const qint32 kept = config.Iso15416ReportOptsMask;
    config.Iso15416ReportOptsMask = kept & ~srpOption;
    pushReportOptions();
    const bool printed = PrintText(details);
    config.Iso15416ReportOptsMask = kept;
    pushReportOptions();
    return printed;
}

QString Utilities::PrintedMessage(bool marked)
{
    return marked ? QCoreApplication::translate("Utilities", "Report Printing Finished.")
                  : QCoreApplication::translate(
                        "Utilities", "Report Printing Finished.\nThe result could not be marked printed in the database.");
}
