/*
 * A service dialog that covers the screen and keeps sleep mode paused from construction to
 * destruction. Load runs in a fixed order. The drive is first offered to the PC while the operator
 * drops the archive on it. The device then mounts the drive itself and copies the archive into a
 * private temporary folder. It unmounts the drive and hands only that copy to DebugBundle::load.
 * On success it switches debug mode on and rereads the configuration.
 */
#include "app/dialogs/DebugDialog.h"

#include "app/dialogs/DebugBundle.h"
#include "app/dialogs/DialogSupport.h"
#include "app/shell/Configuration.h"
#include "app/shell/DeviceRoot.h"
#include "app/shell/FramelessDialog.h"
#include "app/shell/HandlerRun.h"
#include "app/shell/MainWindow.h"
#include "app/shell/Utilities.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

// Resolved through DeviceRoot::path before use, so this is the path inside the device root.
const char kBundleOnDrive[] = "/root/mnt/wdf.tar.gz";

// Blocks until the operator presses OK, which lets the caller wait on the operator.
void ask(QWidget *parent, const QString &text)
{
    DialogSupport::notice(parent, text, QStringLiteral("QPushButton { height: 50px; width: 100px; font-size: 16pt;}"));
}

}  // namespace

DebugDialog::DebugDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DebugDialog"));
    Screen::coverScreen(this);
    auto *column = new QVBoxLayout(this);
    imageDisplayLabel = DialogSupport::named(new QLabel(tr("Image Unavailable"), this), "imageDisplayLabel");
    imageDisplayLabel->setAlignment(Qt::AlignCenter);
    loadButton = DialogSupport::named(new QPushButton(tr("Load"), this), "loadButton");
    closeButton = DialogSupport::named(new QPushButton(tr("Close"), this), "closeButton");
    column->addWidget(imageDisplayLabel, 1);
    column->addWidget(loadButton);
    column->addWidget(closeButton);
    connect(loadButton, &QPushButton::clicked, this, &DebugDialog::loadWid);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    // Each dialog pairs this pause with the unpause in its destructor.
    if (MainWindow *window = MainWindow::getInstance())
        window->sleepModePause();
}

DebugDialog::~DebugDialog()
{
    if (MainWindow *window = MainWindow::getInstance())
        window->sleepModeUnPause();
}

void DebugDialog::loadWid()
{
    // A run that HandlerRun does not let in returns at once with nothing done.
    const HandlerRun run(this, "loadWid");
    if (!run.entered())
        return;
    const QString title = tr("Load Debug Bundle");
    // The drive is shared with the PC only while the notice is open. It is withdrawn before the
    // device mounts it itself.
    Utilities::ToggleMassStorage(true);
    ask(this, QStringLiteral("Please put the wdf file in the usb mounted drive and make sure it is namedwdf.tar.gz."));
    Utilities::ToggleMassStorage(false);
    if (!Utilities::MountGadgetFs(true)) {
        DialogSupport::tell(this, title, tr("The USB drive could not be mounted."));
        return;
    }
    // The copy is private to this load: nothing on the drive is unpacked.
    QTemporaryDir copyFolder;
    const QString copy = copyFolder.path() + QStringLiteral("/wdf.tar.gz");
    const QString onDrive = DeviceRoot::path(QLatin1String(kBundleOnDrive));
    const bool present = QFileInfo(onDrive).isFile();
    // The copy is tried only when the file exists and the temporary folder was created. The
    // temporary folder and the copy in it go away when copyFolder leaves scope.
    const bool copied = present && copyFolder.isValid() && QFile::copy(onDrive, copy);
    // Unmounted before loading, whatever the copy's outcome, so the drive is never left mounted.
    Utilities::MountGadgetFs(false);
    if (!copied) {
        DialogSupport::tell(this, title,
                            present ? tr("wdf.tar.gz could not be copied from the USB drive.")
                                    : tr("There is no wdf.tar.gz on the USB drive."));
        return;
    }
    QString error;
    if (!DebugBundle::load(copy, &error)) {
        Utilities::Log(QStringLiteral("Debug bundle refused: ") + error);
        // The raw reason goes to the log; the operator sees it HTML-escaped after a fixed
        // sentence.
        DialogSupport::tell(this, title, tr("The bundle was not loaded. ") + error.toHtmlEscaped());
        return;
    }
    // Set only after a successful load, so the reread configuration is the one the load put in
    // place.
    gDebugMode = 1;
    Configuration::getInstance().load();
    ask(this, QStringLiteral("Ready to proceed"));
}
