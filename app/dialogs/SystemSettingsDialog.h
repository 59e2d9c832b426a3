#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTimer;

// The running clock and the four power-saving timers (camera off, sleep,
// power off after sleep, verification limit), each with its switch.
class SystemSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SystemSettingsDialog(QWidget *parent = nullptr);

public slots:
    // Stores the controls the operator changed, saves and closes. A control
    // left alone keeps its stored value, also one its range could not show.
    void save();
    void updateDisplayedTime();

private slots:
    void on_dateTimePB_clicked();
    void on_closeButton_clicked();

private:
    QGroupBox *group(const char *name, const QString &title);
    void rememberShown();

    QLabel *systemDateTimeLabel = nullptr;
    QCheckBox *enableCameraTimeoutCheckBox = nullptr;
    QSpinBox *cameraTimeoutSpinBox = nullptr;
    QCheckBox *enableSuspendCheckBox = nullptr;
    QSpinBox *suspendTimeoutSpinBox = nullptr;
    QCheckBox *poweroffBlankCheckBox = nullptr;
    QSpinBox *poweroffTimeoutSpinBox = nullptr;
    QCheckBox *verificationTimeoutCB = nullptr;
    QSpinBox *verificationTimeoutSB = nullptr;
    QPushButton *saveButton = nullptr;
    QPushButton *dateTimePB = nullptr;
    QPushButton *closeButton = nullptr;
    QTimer *timer = nullptr;
    // The values the controls showed when the dialog opened, in the order
    // camera, sleep, power off, verification.
    bool shownSwitch[4] = {};
    int shownValue[4] = {};
};
