#pragma once

#include <QDialog>

class Ui_ResultsListSettingsDialog;

// The results list's settings: rows per page, the column mask and the two
// hiding options, saved into the configuration.
class ResultsListSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ResultsListSettingsDialog(QWidget *parent = nullptr);
    ~ResultsListSettingsDialog() override;

public slots:
    void save();
    void showAllClicked(bool on);

private:
    Ui_ResultsListSettingsDialog *ui;
    int columnMask;
};
