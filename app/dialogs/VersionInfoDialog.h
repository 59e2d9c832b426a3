#pragma once

#include <QDialog>

namespace Ui {
class VersionInfoDialog;
}

// The software version and the unit's serial and assembly numbers.
class VersionInfoDialog : public QDialog
{
    Q_OBJECT

public:
    explicit VersionInfoDialog(QWidget *parent = nullptr);
    ~VersionInfoDialog() override;

private:
    Ui::VersionInfoDialog *ui;
};
