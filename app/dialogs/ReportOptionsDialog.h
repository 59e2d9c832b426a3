#pragma once

#include <QDialog>

namespace Ui {
class ReportOptionsDialog;
}

// What the verification report holds: the section of each grading standard
// and its parameter groups, the per-scan grid, and the general items (page
// size, automatic printing, the symbol image, codewords, error-correction
// details). Every mask is rebuilt from the page on Save.
class ReportOptionsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ReportOptionsDialog(QWidget *parent = nullptr);
    ~ReportOptionsDialog() override;

public slots:
    void save();
    // ISO 15415 and AIM-DPM grade the same symbols two ways: never both.
    void iso15415Checked();
    void aimDpmChecked();
    void perScanGroupBoxChecked();
    void on_iso15416SrpCheckBox_clicked();

private:
    void initOptions();
    void checkIsoAimDpm();

    Ui::ReportOptionsDialog *ui;
};
