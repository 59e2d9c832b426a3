/*
 * Builds the power-saving settings page in code: a clock label refreshed every second, followed by
 * four group boxes that each hold a switch and a spin box. The constructor loads the stored
 * values, converting three timers from seconds to minutes, and then records what the controls
 * show. save compares every control with that record and writes only the ones that differ, then
 * saves the configuration and closes. The Set Time and Close buttons reach their slots by object
 * name, while Save is connected directly.
 */
#include "app/dialogs/SystemSettingsDialog.h"

#include "app/dialogs/DeviceClock.h"
#include "app/dialogs/DialogSupport.h"
#include "app/dialogs/ZeltoDateTime.h"
#include "app/shell/Configuration.h"
#include "app/shell/FramelessDialog.h"
#include "app/shell/HandlerRun.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

using DialogSupport::named;

// Gives the box a horizontal layout at once, so callers can add widgets through layout() without
// creating one.
QGroupBox *SystemSettingsDialog::group(const char *name, const QString &title)
{
    auto *box = named(new QGroupBox(title, this), name);
    new QHBoxLayout(box);
    return box;
}

SystemSettingsDialog::SystemSettingsDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SystemSettingsDialog"));
    Screen::coverScreen(this);
    auto *column = new QVBoxLayout(this);

    QGroupBox *timeBox = group("dateTimeGroupBox", tr("System Time"));
    systemDateTimeLabel = named(new QLabel(timeBox), "systemDateTimeLabel");
    timeBox->layout()->addWidget(systemDateTimeLabel);
    column->addWidget(timeBox);

    // One entry per timer. check and spin point at the member pointers, so the loop below fills in
    // the members themselves.
    struct Row {
        const char *groupName;
        QString title;
        const char *checkName;
        QString checkText;
        const char *spinName;
        int low;
        QString suffix;
        QCheckBox **check;
        QSpinBox **spin;
    };
    // Each spin box runs from its low bound to 99. Only the camera timeout may be 0; the other
    // three start at 1.
    const Row rows[] = {
        {"cameraTimeoutGroupBox", tr("Camera Timeout"), "enableCameraTimeoutCheckBox", tr("Timeout After"),
         "cameraTimeoutSpinBox", 0, tr(" min"), &enableCameraTimeoutCheckBox, &cameraTimeoutSpinBox},
        {"sleepGroupBox", tr("Sleep (suspend)"), "enableSuspendCheckBox", tr("Sleep After"), "suspendTimeoutSpinBox", 1,
         tr(" min"), &enableSuspendCheckBox, &suspendTimeoutSpinBox},
        {"lcdGroupBox", tr("Power Off"), "poweroffBlankCheckBox", tr("Power Off After Sleep"), "poweroffTimeoutSpinBox",
         1, tr(" min"), &poweroffBlankCheckBox, &poweroffTimeoutSpinBox},
        {"VerificationTimeout", tr("Verification Timeout"), "verificationTimeoutCB", tr("Abort Verification After"),
         "verificationTimeoutSB", 1, tr(" sec"), &verificationTimeoutCB, &verificationTimeoutSB},
    };
    for (const Row &row : rows) {
        QGroupBox *box = group(row.groupName, row.title);
        *row.check = named(new QCheckBox(row.checkText, box), row.checkName);
        *row.spin = named(new QSpinBox(box), row.spinName);
        (*row.spin)->setRange(row.low, 99);
        (*row.spin)->setSuffix(row.suffix);
        box->layout()->addWidget(*row.check);
        box->layout()->addWidget(*row.spin);
        column->addWidget(box);
    }

    auto *buttons = new QHBoxLayout();
    saveButton = named(new QPushButton(tr("Save"), this), "saveButton");
    dateTimePB = named(new QPushButton(tr("Set Time"), this), "dateTimePB");
    closeButton = named(new QPushButton(tr("Close"), this), "closeButton");
    buttons->addWidget(saveButton);
    buttons->addWidget(dateTimePB);
    buttons->addWidget(closeButton);
    column->addLayout(buttons);
    connect(saveButton, &QPushButton::clicked, this, &SystemSettingsDialog::save);
    // Binds on_dateTimePB_clicked and on_closeButton_clicked through the names given above, so
    // those object names must not change.
    QMetaObject::connectSlotsByName(this);

    const Configuration &config = Configuration::getInstance();
    enableCameraTimeoutCheckBox->setChecked(config.CameraTimeoutEnabled);
    enableSuspendCheckBox->setChecked(config.AutoSuspendEnabled);
    poweroffBlankCheckBox->setChecked(config.PoweroffEnabled);
    verificationTimeoutCB->setChecked(config.LimitVerify);
    // Integer division drops the remainder, so 90 seconds shows as 1 minute.
    cameraTimeoutSpinBox->setValue(config.CameraLoopTimeout / 60);
    suspendTimeoutSpinBox->setValue(config.SuspendTimeout / 60);
    poweroffTimeoutSpinBox->setValue(config.PowerOffTimeout / 60);
    // The verification limit is stored and shown in seconds, so it needs no conversion.
    verificationTimeoutSB->setValue(config.MaxVerificationTime);
    // Captures the clamped or truncated values as shown. An untouched control then keeps its
    // stored value: a SuspendTimeout of 90 shows 1 and stays 90, where writing it back would make
    // it 60.
    rememberShown();

    systemDateTimeLabel->setStyleSheet(QStringLiteral("QLabel { background-color : white; color : black;}"));
    updateDisplayedTime();
    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &SystemSettingsDialog::updateDisplayedTime);
    // The timer is parented to the dialog and keeps ticking while the date-time dialog is open,
    // because exec runs an event loop.
    timer->start(1000);
}

// Index i must mean the same timer here and in save: camera, sleep, power off, verification.
void SystemSettingsDialog::rememberShown()
{
    const QCheckBox *checks[] = {enableCameraTimeoutCheckBox, enableSuspendCheckBox, poweroffBlankCheckBox,
                                 verificationTimeoutCB};
    const QSpinBox *spins[] = {cameraTimeoutSpinBox, suspendTimeoutSpinBox, poweroffTimeoutSpinBox,
                               verificationTimeoutSB};
    for (int i = 0; i < 4; ++i) {
        shownSwitch[i] = checks[i]->isChecked();
        shownValue[i] = spins[i]->value();
    }
}

void SystemSettingsDialog::save()
{
    Configuration &config = Configuration::getInstance();
    // Each switch and each value is compared on its own, so changing only a spin box writes only
    // that value.
    const auto storeSwitch = [this](int i, const QCheckBox *box, bool &key) {
        if (box->isChecked() != shownSwitch[i])
            key = box->isChecked();
    };
    const auto storeValue = [this](int i, const QSpinBox *box, qint32 &key, int factor) {
        if (box->value() != shownValue[i])
            key = box->value() * factor;
    };
    storeSwitch(0, enableCameraTimeoutCheckBox, config.CameraTimeoutEnabled);
    // Minutes are stored as seconds: 5 minutes becomes 300.
    storeValue(0, cameraTimeoutSpinBox, config.CameraLoopTimeout, 60);
    storeSwitch(1, enableSuspendCheckBox, config.AutoSuspendEnabled);
    storeValue(1, suspendTimeoutSpinBox, config.SuspendTimeout, 60);
    storeSwitch(2, poweroffBlankCheckBox, config.PoweroffEnabled);
    storeValue(2, poweroffTimeoutSpinBox, config.PowerOffTimeout, 60);
    storeValue(3, verificationTimeoutSB, config.MaxVerificationTime, 1);
    storeSwitch(3, verificationTimeoutCB, config.LimitVerify);
    config.Save();
    // Records the saved state, so a later save from the same dialog compares against the new
    // values.
    rememberShown();
    close();
}

void SystemSettingsDialog::updateDisplayedTime()
{
    // Shows whatever DeviceClock::now returns, in Qt's text date format.
    systemDateTimeLabel->setText(DeviceClock::now().toString(Qt::TextDate));
}

void SystemSettingsDialog::on_dateTimePB_clicked()
{
    // Returns at once when the HandlerRun guard is not entered.
    const HandlerRun run(this, "on_dateTimePB_clicked");
    if (!run.entered())
        return;
    ZeltoDateTime dateTime(this);
    dateTime.exec();
}

void SystemSettingsDialog::on_closeButton_clicked()
{
    close();
}
