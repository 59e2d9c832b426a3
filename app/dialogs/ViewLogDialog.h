#pragma once

#include <QDialog>

namespace Ui {
class ViewLogDialog;
}

// The application log as it stood when the viewer was opened, shown as plain
// text: a logged message never turns into markup.
class ViewLogDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ViewLogDialog(QWidget *parent = nullptr);
    ~ViewLogDialog() override;

private:
    Ui::ViewLogDialog *ui;
};
