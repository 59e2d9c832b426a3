#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;

// Service page for the hardware: the fuel gauge's property list and the CPU
// clock, refreshed once a second; buttons that switch the camera supply, the
// camera lights, the backlight and the CPU speed at once; the voltage-logging
// switch and the log's clearing. Its destruction puts the hardware back into
// its idle state.
class BatterySettingsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit BatterySettingsDialog(QWidget *parent = nullptr);
    ~BatterySettingsDialog() override;

public slots:
    void updateBatteryStatus();
    void onSaveClicked();
    void onClearLogClicked();

private slots:
    void on_startCamera_clicked();
    void on_stopCamera_clicked();
    void on_startLed_clicked();
    void on_stopLed_clicked();
    void on_startBacklight_clicked();
    void on_stopBacklight_clicked();
    void on_fastCpu_clicked();
    void on_slowCpu_clicked();

private:
    QLabel *topLabel = nullptr;
    QLabel *batteryStatusLabel = nullptr;
    QLabel *speedLabel = nullptr;
    QCheckBox *enableLogCheckBox = nullptr;
    QPushButton *clearLogButton = nullptr;
    QPushButton *saveButton = nullptr;
    QTimer *timer = nullptr;
};
