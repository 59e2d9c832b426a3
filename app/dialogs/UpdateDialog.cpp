/*
 * Installs a software update from a package that the operator copies onto the device over USB.
 * Update Now first checks that the device is in update mode, then asks the operator to copy the
 * package and its signature. It then leaves mass-storage mode, mounts the drive and copies the
 * package into a temporary folder. The signature is checked against the configured public key, and
 * the package's script is extracted and run in that folder. Every ending (cancel, abort, failure
 * or success) goes through powerOff. The copy, check and install steps run on a worker thread
 * while the message dialog keeps animating.
 */
#include "app/dialogs/UpdateDialog.h"

#include "app/dialogs/DialogSupport.h"
#include "app/dialogs/UpdatePackage.h"
#include "app/records/QuilmarkDatabase.h"
#include "app/shell/CommandRunner.h"
#include "app/shell/Configuration.h"
#include "app/shell/DeviceRoot.h"
#include "app/shell/FramelessDialog.h"
#include "app/shell/HandlerRun.h"
#include "app/shell/MessageDialog.h"
#include "app/shell/Utilities.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Resolved through DeviceRoot::path before use, not opened as written.
const char kMountDir[] = "/root/mnt/";
const char kPackageName[] = "qmzelto_update.dat";
const char kSignatureSuffix[] = ".sig";
const char kPowerOff[] = "/sbin/poweroff";

// Odd and even counters give different glyphs, so each tick visibly changes the heading.
QString updatingText(int counter)
{
    const QChar glyph = (counter % 2 == 1) ? QChar(0x25D0) : QChar(0x25D1);
    return QStringLiteral("<h1> Updating Software ") + glyph + QStringLiteral("</h1>");
}

QFont pointFont(QWidget *widget, int points)
{
    QFont font = widget->font();
    font.setPointSize(points);
    return font;
}

// Gives the button a 20-point font and a 60-pixel minimum height.
QPushButton *bigButton(QWidget *parent, const QString &text, const char *name)
{
    auto *button = DialogSupport::named(new QPushButton(text, parent), name);
    button->setFont(pointFont(button, 20));
    button->setMinimumHeight(60);
    return button;
}

}  // namespace

UpdateDialog::UpdateDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("UpdateDialog"));
    Screen::coverScreen(this);
    auto *column = new QVBoxLayout(this);
    pageTitleLabel = DialogSupport::named(new QLabel(tr("Software Update System"), this), "pageTitleLabel");
    pageTitleLabel->setFont(pointFont(pageTitleLabel, 22));
    pageTitleLabel->setStyleSheet(QStringLiteral("background:lightgray; color:black"));
    installedVersionLabel = DialogSupport::named(new QLabel(tr("Installed SW Version:"), this), "installedVersionLabel");
    installedVersionLabel->setFont(pointFont(installedVersionLabel, 16));
    installedVersionLabel->setStyleSheet(QStringLiteral("background:white; color:black"));
    updateNowButton = bigButton(this, tr("Update Now"), "updateNowButton");
    cancelButton = bigButton(this, tr("Cancel"), "cancelButton");
    pageTitleLabel->setAlignment(Qt::AlignCenter);
    installedVersionLabel->setAlignment(Qt::AlignCenter);
    column->addWidget(pageTitleLabel);
    column->addWidget(installedVersionLabel);
    column->addStretch();
    column->addWidget(updateNowButton);
    column->addWidget(cancelButton);
    // Binds on_cancelButton_clicked and on_updateNowButton_clicked through the object names given
    // by named.
    QMetaObject::connectSlotsByName(this);

    // Replaces the placeholder text with the configured software version.
    installedVersionLabel->setText(QStringLiteral("Updater SW Version: ") + Configuration::getInstance().softwareVersion);
}

// Cancel does not simply close the dialog; it powers the device off.
void UpdateDialog::on_cancelButton_clicked()
{
    powerOff();
}

// Runs the power-off command times times; with 0 it only closes the dialog.
void UpdateDialog::powerOff(int times)
{
    for (int i = 0; i < times; ++i)
        Utilities::RunCommand(QLatin1String(kPowerOff));
    // Reached only where the machine is not really switched off (the
    // simulated device): the dialog's run ends as it would with the power.
    close();
}

bool UpdateDialog::whileShowingActivity(MessageDialog &message, const std::function<bool()> &work)
{
    // work runs on a thread-pool thread and shares the caller's locals by reference, so it must
    // not touch widgets.
    QFuture<bool> future = QtConcurrent::run(work);
    QFutureWatcher<bool> watcher;
    QEventLoop wait;
    connect(&watcher, &QFutureWatcher<bool>::finished, &wait, &QEventLoop::quit);
    watcher.setFuture(future);
    QTimer tick;
    connect(&tick, &QTimer::timeout, &wait, &QEventLoop::quit);
    // The loop wakes either when the work finishes or once a second, to advance the heading.
    tick.start(1000);
    // The operator cannot act while the update runs: only the message is
    // repainted.
    while (!future.isFinished()) {
        message.setMessage(updatingText(++activity));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // The work may finish during processEvents, in which case its finished signal has already
        // quit a loop that was not running. Without this check, exec would sleep until the next
        // tick.
        if (!future.isFinished())
            wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return future.result();
}

void UpdateDialog::fail(MessageDialog &message, const QString &reason)
{
    Utilities::Log(QStringLiteral("Update failed: ") + reason);
    message.showButtons();
    message.setRejectable(false);
    message.setTitle(QStringLiteral("Update Failed"));
    // The reason is HTML-escaped because the message is shown as rich text.
    message.setMessage(reason.toHtmlEscaped()
                       + QStringLiteral("<br/><br/>Nothing was installed. After closing this dialog the Zelto will power off."));
    message.exec();
    close();
    // Unmounts the drive before powering off.
    Utilities::MountGadgetFs(false);
    powerOff();
}

void UpdateDialog::on_updateNowButton_clicked()
{
    const HandlerRun run(this, "on_updateNowButton_clicked");
    if (!run.entered())
        return;
    Utilities::ToggleMassStorage(true);
    MessageDialog message(this, true);
    message.setTitle(QStringLiteral("Software Update"));

    // Only a command line that names the update root proves update mode.
    if (!QuilmarkDatabase::isUpdateMode()) {
        // The dialog cannot be rejected, so only OK is offered before the power-off.
        message.setRejectable(false);
        message.setTitle(QStringLiteral("Update Aborted, not in Update Mode"));
        message.setMessage(QStringLiteral("Please shut down Zelto and reboot in Update Mode."));
        message.exec();
        close();
        Utilities::ToggleMassStorage(false);
        powerOff(1);
        return;
    }

    // The signature file travels with the package: the operator copies both.
    message.setMessage(QStringLiteral(
        "Please plug in the USB cable from the Zelto to a PC. When the Zelto appears (as a USB device) open it "
        "in the file manager and copy the <em>qmzelto_update.dat</em> file and its signature "
        "<em>qmzelto_update.dat.sig</em> to the Zelto.<br/><br/>(Note: Zelto update files are available from "
        "the Brenwix website - please see the manual for details.)<br/><br/>When the file has been copied click "
        "&quot;Ok&quot; or click &quot;Cancel&quot; to cancel the update."));
    // Cancel powers off straight away, without the later steps.
    if (message.exec() == QDialog::Rejected) {
        powerOff();
        return;
    }

    // Hiding the buttons leaves the operator nothing to press until a result is shown.
    message.hideButtons();
    Utilities::ToggleMassStorage(false);
    if (!Utilities::MountGadgetFs(true)) {
        fail(message, QStringLiteral("The USB drive could not be mounted."));
        return;
    }
    message.setMessage(updatingText(1));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    message.setMessage(QStringLiteral("before exist check"));
    message.show();

    const QString onDrive = DeviceRoot::path(QLatin1String(kMountDir) + QLatin1String(kPackageName));
    const QString signatureOnDrive = onDrive + QLatin1String(kSignatureSuffix);
    // Only the package must exist here. A missing signature is not copied and is left for
    // signatureValid to judge.
    if (!QFileInfo(onDrive).isFile()) {
        message.showButtons();
        message.setRejectable(false);
        message.setMessage(QStringLiteral(
            "qmzelto_update not found.  The update file must be named qmzelto_update.dat.  Please do not rename "
            "this file.After closing this dialog the Zelto will power off."));
        message.exec();
        close();
        Utilities::MountGadgetFs(false);
        powerOff();
        return;
    }

    // The package is checked and unpacked as a private copy, so the drive
    // cannot change it between the check and its use; its script runs there,
    // beside the package it may unpack further.
    QTemporaryDir folder;
    const QString package = folder.path() + QLatin1Char('/') + QLatin1String(kPackageName);
    const QString signature = package + QLatin1String(kSignatureSuffix);
    // Read here on the GUI thread, so the worker never touches Configuration.
    const QString trustedKey = Configuration::getInstance().UpdatePublicKey;
    QString reason;
    QString script;
    activity = 1;
    // Steps run in order, and the first failure stops them with its reason set: copy, signature
    // check, then script extraction.
    const bool unpacked = whileShowingActivity(message, [&] {
        if (!folder.isValid() || !QFile::copy(onDrive, package)) {
            reason = QStringLiteral("The update package could not be copied from the USB drive.");
            return false;
        }
        if (QFileInfo(signatureOnDrive).isFile() && !QFile::copy(signatureOnDrive, signature)) {
            reason = QStringLiteral("The update package's signature could not be copied from the USB drive.");
            return false;
        }
        if (!UpdatePackage::signatureValid(package, signature, trustedKey, &reason))
            return false;
        script = UpdatePackage::extractScript(package, folder.path(), &reason);
        // An empty script means extraction failed, and extractScript has already set the reason.
        return !script.isEmpty();
    });
    if (!unpacked) {
        fail(message, reason);
        return;
    }

    CommandRunner::Result ran;
    const bool installed = whileShowingActivity(message, [&] {
        // The script gets no arguments and runs with the temporary folder as its working
        // directory.
        ran = CommandRunner::run(script, {}, -1, folder.path());
        return ran.succeeded();
    });
    if (!installed) {
        fail(message, QStringLiteral("The update script failed: ") + DialogSupport::commandFailure(script, ran));
        return;
    }

    // Applied once: only the names this program reads are removed.
    QFile::remove(onDrive);
    QFile::remove(signatureOnDrive);
    // Events are processed around the unmount so the message stays painted.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    Utilities::MountGadgetFs(false);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    Utilities::Log("Update finished");
    message.showButtons();
    message.setRejectable(false);
    message.setTitle(QStringLiteral("Update Finished"));
    message.setMessage(
        QStringLiteral("Press OK and Zelto will power down.  You will need to restart it to use the new version"));
    message.exec();
    // Success also ends with a power-off; the temporary folder is removed only when it goes out of
    // scope after this call.
    powerOff();
}
