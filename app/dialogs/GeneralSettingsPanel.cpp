/*
 * The settings panel: a grid of buttons that opens the sub-dialogs, a debug-mode check box that is
 * saved on Close, and two exports over the USB drive. Sub-dialogs are recreated on each press
 * through showFresh, and the advanced one sits behind a password dialog. The debug export gathers
 * and packs the bundle in the current directory, then copies it to the mounted drive and moves the
 * screenshots there. It then unmounts the drive and offers it to the PC until the operator
 * confirms. The version log export writes the bundled PDF to the drive the same way.
 */
#include "app/dialogs/GeneralSettingsPanel.h"

#include "app/dialogs/AdvancedSettingsDialog.h"
#include "app/dialogs/BatterySettingsDialog.h"
#include "app/dialogs/DebugBundle.h"
#include "app/dialogs/DialogSupport.h"
#include "app/dialogs/PasswordDialog.h"
#include "app/dialogs/PrinterSetupDialog.h"
#include "app/dialogs/SystemSettingsDialog.h"
#include "app/dialogs/VersionInfoDialog.h"
#include "app/dialogs/ViewLogDialog.h"
#include "app/shell/Configuration.h"
#include "app/shell/DeviceRoot.h"
#include "app/shell/FramelessDialog.h"
#include "app/shell/HandlerRun.h"
#include "app/shell/Utilities.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QGridLayout>
#include <QFile>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

GeneralSettingsPanel::GeneralSettingsPanel(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("GeneralSettingsPanel"));
    Screen::coverScreen(this);
    setFont(QFont(QStringLiteral("Sans"), 18));

    auto *column = new QVBoxLayout(this);
    topLabel = DialogSupport::named(new QLabel(tr("Advanced Settings"), this), "topLabel");
    topLabel->setStyleSheet(QStringLiteral("background:lightgray; color:black"));
    topLabel->setFont(QFont(QStringLiteral("Sans"), 22));
    topLabel->setAlignment(Qt::AlignCenter);
    auto button = [this](const QString &text, const char *name) {
        return DialogSupport::panelButton(this, text, name);
    };
    systemButton = button(tr("System"), "systemButton");
    advancedButton = button(tr("Advanced Config"), "advancedButton");
    printerButton = button(tr("Printer"), "printerButton");
    versionInfoButton = button(tr("Version Info"), "versionInfoButton");
    batteryButton = button(tr("Battery"), "batteryButton");
    viewLogButton = button(tr("View Log"), "viewLogButton");
    exportButton = button(tr("Export Debug Info"), "exportButton");
    debugCheckBox = DialogSupport::named(new QCheckBox(tr("Debug Mode"), this), "debugCheckBox");
    versionPushButton = button(tr("View Version Log"), "versionPushButton");
    closeButton = button(tr("Close"), "closeButton");

    column->addWidget(topLabel);
    auto *grid = new QGridLayout();
    grid->addWidget(systemButton, 0, 0);
    grid->addWidget(advancedButton, 0, 1);
    grid->addWidget(printerButton, 1, 0);
    grid->addWidget(versionInfoButton, 1, 1);
    grid->addWidget(batteryButton, 2, 0);
    grid->addWidget(viewLogButton, 2, 1);
    grid->addWidget(exportButton, 3, 0);
    grid->addWidget(debugCheckBox, 3, 1);
    grid->addWidget(versionPushButton, 4, 0);
    column->addLayout(grid);
    column->addStretch();
    column->addWidget(closeButton);

    // Shows the saved value; it is written back only by the Close button, so closing any other way
    // discards a change.
    debugCheckBox->setChecked(Configuration::getInstance().DebugMode);

    connect(systemButton, &QPushButton::clicked, this, &GeneralSettingsPanel::showSystemSettingsDialog);
    connect(advancedButton, &QPushButton::clicked, this, &GeneralSettingsPanel::showAdvancedSettingsDialog);
    connect(printerButton, &QPushButton::clicked, this, &GeneralSettingsPanel::showPrinterSetupDialog);
    connect(versionInfoButton, &QPushButton::clicked, this, &GeneralSettingsPanel::showVersionInfoDialog);
    connect(batteryButton, &QPushButton::clicked, this, &GeneralSettingsPanel::showBatterySettingsDialog);
    connect(viewLogButton, &QPushButton::clicked, this, &GeneralSettingsPanel::showViewLogDialog);
    connect(exportButton, &QPushButton::clicked, this, &GeneralSettingsPanel::exportDebugInfo);
    // Wires on_closeButton_clicked and on_versionPushButton_clicked by object name. Renaming
    // either button silently breaks that wiring.
    QMetaObject::connectSlotsByName(this);
}

// QPointer becomes null once Qt deletes the dialog, so the delete is harmless when the last one is
// already gone. A new dialog each time shows the current configuration.
template <typename Dialog>
void GeneralSettingsPanel::showFresh(QPointer<Dialog> &held)
{
    delete held;
    held = new Dialog(this);
    held->show();
}

void GeneralSettingsPanel::showSystemSettingsDialog()
{
    showFresh(systemSettingsDialog);
}

void GeneralSettingsPanel::showPrinterSetupDialog()
{
    showFresh(printerSetupDialog);
}

void GeneralSettingsPanel::showViewLogDialog()
{
    showFresh(viewLogDialog);
}

void GeneralSettingsPanel::showBatterySettingsDialog()
{
    showFresh(batterySettingsDialog);
}

void GeneralSettingsPanel::showVersionInfoDialog()
{
    showFresh(versionInfoDialog);
}

void GeneralSettingsPanel::showAdvancedSettingsDialog()
{
    const HandlerRun run(this, "showAdvancedSettingsDialog");
    if (!run.entered())
        return;
    // The old dialog is deleted before the password is asked, so a refused password leaves none
    // open.
    delete advancedSettingsDialog;
    // A fresh password entry each time; the one before is of no further use.
    PasswordDialog password(this);
    connect(&password, &QDialog::finished, this, &GeneralSettingsPanel::displayAdvancedSettings);
    password.exec();
}

void GeneralSettingsPanel::displayAdvancedSettings(int result)
{
    // Only an accepted password (1, QDialog::Accepted) opens the advanced settings.
    if (result != 1)
        return;
    advancedSettingsDialog = new AdvancedSettingsDialog(this);
    advancedSettingsDialog->show();
}

void GeneralSettingsPanel::on_closeButton_clicked()
{
    Configuration &config = Configuration::getInstance();
    config.DebugMode = debugCheckBox->isChecked();
    // Kept at once: a power-off before the next save would lose it.
    if (!config.Save())
        Utilities::Log(QStringLiteral("Debug mode not saved"));
    close();
}

namespace {

const char kDriveFolder[] = "/root/mnt";

// Moves the screenshots onto the drive, each replacing only a file of its own
// name there.
bool moveScreenshots(const QString &drive)
{
    QDir shots(DeviceRoot::path(QStringLiteral("/screenshots")));
    // Only regular *.png files are taken. A source is removed only after its copy succeeded, and
    // the first failure stops the loop with earlier files already moved.
    for (const QString &name : shots.entryList({QStringLiteral("*.png")}, QDir::Files)) {
        const QString target = drive + QLatin1Char('/') + name;
        QFile::remove(target);
        if (!QFile::copy(shots.filePath(name), target) || !QFile::remove(shots.filePath(name)))
            return false;
    }
    return true;
}

}  // namespace

void GeneralSettingsPanel::exportDebugInfo()
{
    const HandlerRun run(this, "exportDebugInfo");
    if (!run.entered())
        return;
    // A relative name, so the archive is packed into the current directory and removed from there
    // later.
    const QString bundle = DebugBundle::fileName(QDateTime::currentDateTime());
    const QString drive = DeviceRoot::path(QLatin1String(kDriveFolder));
    const QString onDrive = drive + QLatin1Char('/') + bundle;
    // Progress runs from 0 to gathered + 4. It starts at 1, shows 1 + n after n members, gathered
    // + 2 after packing, gathered + 3 after the drive copy, and the end when done. With 5 members
    // the maximum is 9.
    const int gathered = DebugBundle::memberCount();

    QProgressDialog progress(tr("Exporting ..."), tr("Abort"), 0, gathered + 4, this);
    Screen::makeFrameless(&progress);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    // Each step shows its progress and answers whether the operator let it
    // go on.
    auto advance = [&progress](int value) {
        progress.setValue(value);
        QCoreApplication::processEvents();
        return !progress.wasCanceled();
    };
    advance(1);
    progress.show();
    progress.raise();

    QString error;
    bool mounted = false;
    // An empty reason marks an abort by the operator: things are cleaned up, but nothing is logged
    // or shown. The drive copy is removed and the drive unmounted only while mounted is set.
    auto fail = [&](const QString &why) {
        QFile::remove(bundle);
        if (mounted) {
            QFile::remove(onDrive);
            Utilities::MountGadgetFs(false);
        }
        progress.close();
        if (!why.isEmpty()) {
            Utilities::Log(QStringLiteral("Debug bundle not exported: ") + why);
            DialogSupport::tell(this, tr("Export Debug Info"), why.toHtmlEscaped());
        }
    };
    // Gather's count is offset by 1, so the first member done shows 2.
    if (!DebugBundle::gather(&error, [&](int done) { return advance(1 + done); })) {
        fail(error);
        return;
    }
    // Without a frame the bundle cannot be replayed, here or on another
    // device: the operator learns it before the bundle travels.
    const bool withFrame = DebugBundle::holdsImage();
    if (!DebugBundle::pack(bundle, &error)) {
        fail(tr("The debug bundle could not be made: ") + error);
        return;
    }
    // An abort pressed during packing is seen only here, after the archive exists.
    if (!advance(gathered + 2)) {
        fail(QString());
        return;
    }
    if (!Utilities::MountGadgetFs(true)) {
        fail(tr("The USB drive could not be mounted."));
        return;
    }
    // From here on a failure also removes the partial copy from the drive and unmounts it.
    mounted = true;
    // Only a bundle of the same name is replaced; the drive's other files,
    // earlier bundles among them, stay.
    QFile::remove(onDrive);
    if (!QFile::copy(bundle, onDrive)) {
        fail(tr("The debug bundle could not be written to the USB drive."));
        return;
    }
    // The local archive is no longer needed once it is on the drive.
    QFile::remove(bundle);
    if (!moveScreenshots(drive)) {
        fail(tr("The screenshots could not be moved to the USB drive."));
        return;
    }
    if (!advance(gathered + 3)) {
        fail(QString());
        return;
    }
    // Cleared before unmounting, so a failed unmount does not remove the finished copy or unmount
    // a second time.
    mounted = false;
    if (!Utilities::MountGadgetFs(false)) {
        fail(tr("The USB drive could not be unmounted."));
        return;
    }
    if (!Utilities::ToggleMassStorage(true)) {
        fail(tr("The USB drive could not be offered to the PC."));
        return;
    }
    advance(gathered + 4);
    const QString noFrame = tr("The bundle holds no frame to replay (no debug.pgm): turn Debug Mode on and verify "
                               "once before the next export.<br/><br/>");
    // Blocks until OK; the drive is withdrawn from the PC only afterwards.
    DialogSupport::notice(this, QStringLiteral("Please plug in the USB cable from the Zelto to a PC. When the Zelto "
                                               "appears (as a USB device) open it in the file manager and the "
                                               "debugging files will appear.<br/><br/>")
                                    + (withFrame ? QString() : noFrame)
                                    + QStringLiteral("After copying the debug file to your computer, click "
                                                     "&quot;Ok&quot;."));
    Utilities::ToggleMassStorage(false);
}

void GeneralSettingsPanel::on_versionPushButton_clicked()
{
    const HandlerRun run(this, "on_versionPushButton_clicked");
    if (!run.entered())
        return;
    if (!Utilities::MountGadgetFs(true)) {
        DialogSupport::tell(this, tr("View Version Log"), tr("The USB drive could not be mounted."));
        return;
    }
    // Only the document's own name is replaced; whatever else the PC left on
    // the drive stays.
    QFile document(QStringLiteral(":/versionHistory.pdf"));
    // QSaveFile makes the PDF appear on the drive only when the whole write committed, and the
    // byte count is checked against the resource's size.
    QSaveFile copy(DeviceRoot::path(QLatin1String(kDriveFolder) + QStringLiteral("/versionHistory.pdf")));
    const bool written = document.open(QIODevice::ReadOnly) && copy.open(QIODevice::WriteOnly)
                         && copy.write(document.readAll()) == document.size() && copy.commit();
    // The drive is unmounted whatever the write's outcome; both steps must succeed before the
    // drive is offered to the PC.
    const bool unmounted = Utilities::MountGadgetFs(false);
    if (!written || !unmounted) {
        Utilities::Log(QStringLiteral("Version history not written: ") + copy.errorString());
        DialogSupport::tell(this, tr("View Version Log"),
                            tr("The version log could not be written to the USB drive."));
        return;
    }
    if (!Utilities::ToggleMassStorage(true)) {
        DialogSupport::tell(this, tr("View Version Log"), tr("The USB drive could not be offered to the PC."));
        return;
    }
    DialogSupport::notice(
        this, QStringLiteral("Please plug in the USB cable from the Zelto to a PC. When the Zelto appears (as a USB "
                             "device) open it in the file manager and version log will appear there.<br/><br/>"));
    // Withdrawn once the operator has closed the notice.
    Utilities::ToggleMassStorage(false);
}
