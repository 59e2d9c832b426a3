#pragma once

#include <QDialog>

#include <functional>

class MessageDialog;
class QLabel;
class QPushButton;

// Installs a new software version from the update package the operator
// copies onto the USB drive. The main window runs it at start when the
// device was started from its update partition; every way out powers the
// device off. A package runs only when its detached signature proves it was
// made with the key this device trusts, and only its script is unpacked, into
// a folder of the update's own.
class UpdateDialog : public QDialog
{
    Q_OBJECT

public:
    explicit UpdateDialog(QWidget *parent = nullptr);

private slots:
    void on_updateNowButton_clicked();
    void on_cancelButton_clicked();

private:
    // Runs the work beside the GUI thread, the message's activity glyph
    // turning once a second until it ends; the work's result.
    bool whileShowingActivity(MessageDialog &message, const std::function<bool()> &work);
    // "Update Failed" with the reason, then the drive unmounted and the
    // device powered off.
    void fail(MessageDialog &message, const QString &reason);
    // The program's end on every way out: the device is powered off.
    void powerOff(int times = 10);

    QLabel *pageTitleLabel = nullptr;
    QLabel *installedVersionLabel = nullptr;
    QPushButton *updateNowButton = nullptr;
    QPushButton *cancelButton = nullptr;
    int activity = 0;
};
