#pragma once

#include <QDialog>

namespace Ui {
class ExitDialog;
}

// The shut-down button's choice: Sleep, Power Off or Cancel, one large
// button each on a frameless screen.
class ExitDialog : public QDialog
{
    Q_OBJECT

public:
    enum Choice { Cancel = 1, Sleep = 2, PowerOff = 3 };

    explicit ExitDialog(QWidget *parent = nullptr);
    ~ExitDialog() override;

signals:
    // The choice made (a Choice value); the dialog closes right after.
    void returnValueChanged(int newValue);

private slots:
    void onButtonClicked();

private:
    Ui::ExitDialog *ui;
};
