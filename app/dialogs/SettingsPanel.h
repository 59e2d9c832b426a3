#pragma once

#include <QDialog>
#include <QPointer>

class ApplicationStandardsDialog;
class CalibrationDialog;
class DatabaseDialog;
class DecodeOptionsDialog;
class GeneralSettingsPanel;
class QCloseEvent;
class QLabel;
class QPushButton;
class ReportOptionsDialog;
class SymbologySettingsDialog;

// The page behind the main window's settings button: one button per settings
// or maintenance dialog. It owns no setting; each press runs a fresh dialog
// that reads the configuration anew and is deleted when it closes.
class SettingsPanel : public QDialog
{
    Q_OBJECT

public:
    explicit SettingsPanel(QWidget *parent = nullptr);
    ~SettingsPanel() override;

public slots:
    void showCalibrationDialog();
    void showSymbologySettingsDialog();
    void showDecodeOptionsDialog();
    void showApplicationStandardsDialog();
    void showGeneralSettingsPanel();
    void showDatabaseDialog();
    void showReportOptionsDialog();
    void closeWindow();

signals:
    // For the main window's screen lock; the panel itself never sends it.
    void dialogClose(bool);

protected:
    // Every dialog below the panel goes with it.
    void closeEvent(QCloseEvent *event) override;

private:
    template <typename Dialog>
    void runFresh(QPointer<Dialog> &held);

    QLabel *topLabel = nullptr;
    QLabel *systemSettingsLabel = nullptr;
    QPushButton *symbologiesButton = nullptr;
    QPushButton *decodeButton = nullptr;
    QPushButton *applicationButton = nullptr;
    QPushButton *reportOptsButton = nullptr;
    QPushButton *generalButton = nullptr;
    QPushButton *databaseButton = nullptr;
    QPushButton *calibrateButton = nullptr;
    QPushButton *closeButton = nullptr;

    QPointer<CalibrationDialog> calibrationDialog;
    QPointer<SymbologySettingsDialog> symbologyDialog;
    QPointer<DecodeOptionsDialog> decodeOptionsDialog;
    QPointer<ApplicationStandardsDialog> applicationStandardsDialog;
    QPointer<GeneralSettingsPanel> generalSettingsPanel;
    QPointer<DatabaseDialog> databaseDialog;
    QPointer<ReportOptionsDialog> reportOptionsDialog;
};
