#pragma once

#include <QDialog>
#include <QPointer>

class AdvancedSettingsDialog;
class BatterySettingsDialog;
class PrinterSetupDialog;
class QCheckBox;
class QLabel;
class QPushButton;
class SystemSettingsDialog;
class VersionInfoDialog;
class ViewLogDialog;

// The "Advanced Settings" page behind the settings panel's Advanced button:
// system, printer, battery, log and version dialogs, the password-protected
// advanced configuration and the debug mode switch. Each press replaces the
// dialog it held with a fresh one that reads the configuration anew.
class GeneralSettingsPanel : public QDialog
{
    Q_OBJECT

public:
    explicit GeneralSettingsPanel(QWidget *parent = nullptr);

public slots:
    void showSystemSettingsDialog();
    void showAdvancedSettingsDialog();
    void showPrinterSetupDialog();
    void showViewLogDialog();
    void showBatterySettingsDialog();
    void showVersionInfoDialog();
    // Opens the advanced settings after an accepted password (result 1).
    void displayAdvancedSettings(int result);

private slots:
    // Writes the debug bundle onto the USB drive and offers the drive to the
    // PC until the operator confirms; a failed step is shown instead and
    // leaves no bundle, Abort stops at the next step.
    void exportDebugInfo();
    // Copies the version history document onto the USB drive and offers the
    // drive to the PC until the operator confirms.
    void on_versionPushButton_clicked();
    // Stores the debug mode and saves it, then closes the panel.
    void on_closeButton_clicked();

private:
    template <typename Dialog>
    void showFresh(QPointer<Dialog> &held);

    QLabel *topLabel = nullptr;
    QPushButton *systemButton = nullptr;
    QPushButton *advancedButton = nullptr;
    QPushButton *printerButton = nullptr;
    QPushButton *versionInfoButton = nullptr;
    QPushButton *batteryButton = nullptr;
    QPushButton *viewLogButton = nullptr;
    QPushButton *exportButton = nullptr;
    QCheckBox *debugCheckBox = nullptr;
    QPushButton *versionPushButton = nullptr;
    QPushButton *closeButton = nullptr;

    QPointer<SystemSettingsDialog> systemSettingsDialog;
    QPointer<PrinterSetupDialog> printerSetupDialog;
    QPointer<AdvancedSettingsDialog> advancedSettingsDialog;
    QPointer<ViewLogDialog> viewLogDialog;
    QPointer<BatterySettingsDialog> batterySettingsDialog;
    QPointer<VersionInfoDialog> versionInfoDialog;
};
