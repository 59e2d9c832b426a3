#pragma once

#include <QDialog>

namespace Ui {
class setVersionDialog;
}

// The service page on which the unit's serial and assembly numbers are
// entered; OK stores them in the configuration and writes them to the
// identity EEPROM. Numbers the EEPROM cannot hold as one line each are
// refused and nothing is written; a failed write is shown and the dialog
// stays open with the numbers in force unchanged.
class setVersionDialog : public QDialog
{
    Q_OBJECT

public:
    explicit setVersionDialog(QWidget *parent = nullptr);
    ~setVersionDialog() override;

private slots:
    void on_buttonBox_accepted();
    void on_buttonBox_rejected();

private:
    Ui::setVersionDialog *ui;
};
