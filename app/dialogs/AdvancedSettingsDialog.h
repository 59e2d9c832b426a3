#pragma once

#include <QDialog>

class MainWindow;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;

// Service page for camera tuning: exposure, frame rate, the minimum camera
// battery voltage, vertical mirroring, the shading correction switch and the
// white-balance calibration that makes that correction, and the switch of
// the USB device port to a network link.
class AdvancedSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    // The fixed private address the USB network interface takes.
    static const char kUsbNetworkAddress[];

    explicit AdvancedSettingsDialog(QWidget *parent = nullptr);
    ~AdvancedSettingsDialog() override;

    // Captures the dark and the bright frame and has the engine compute the
    // shading correction from them; 1 when the correction files were
    // written, 0 otherwise.
    int futureCalibrate();

public slots:
    void save();
    void calibrate();

private slots:
    void on_USBpushButton_clicked();

private:
    MainWindow *mainWindow;
    QLabel *pageTitleLabel = nullptr;
    QDoubleSpinBox *shutterSpeedSpinBox = nullptr;
    QComboBox *frameRateComboBox = nullptr;
    QDoubleSpinBox *voltageDoubleSpinBox = nullptr;
    QCheckBox *flipVerticalCheckBox = nullptr;
    QCheckBox *advCalibrationCheckBox = nullptr;
    QPushButton *advCalibrationButton = nullptr;
    QPushButton *USBpushButton = nullptr;
    QPushButton *saveButton = nullptr;
    QPushButton *closeButton = nullptr;
};
