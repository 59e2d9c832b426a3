/*
 * Shows the results list's settings taken from the configuration and, on Save, writes them back
 * with the ticked column boxes packed into one bitmask, saves the configuration and accepts. Each
 * column box owns one bit. showAllClicked ticks the boxes whose bit is set in columnMask, or every
 * box when the select-all box is turned on. Cancel rejects and leaves the configuration as it was.
 */
#include "app/results/ResultsListSettingsDialog.h"

#include "ui_ResultsListSettingsDialog.h"

#include "app/shell/AcceptedForm.h"
#include "app/shell/Configuration.h"
#include "app/shell/FramelessDialog.h"

namespace {

// The six column bits ORed together: 0x01|0x02|0x04|0x10|0x20|0x40 = 0x77, so bit 0x08 belongs to
// no column.
constexpr int kAllColumns = 0x77;

}  // namespace

ResultsListSettingsDialog::ResultsListSettingsDialog(QWidget *parent)
    : QDialog(parent), ui(new Ui_ResultsListSettingsDialog)
{
    ui->setupUi(this);
    Screen::coverScreen(this);
    const Configuration &config = Configuration::getInstance();
    ui->rowLimitSpinBox->setValue(config.ResultsListNumRows);
    ui->hideExportedCheckBox->setChecked(config.ResultsListHideExported);
    ui->hidePrintedCheckBox->setChecked(config.ResultsListHidePrinted);
    columnMask = config.ResultsListColumnDisplayMask;
    // Select-all starts ticked only when every column bit is set; a stored 0x75, with the job id
    // bit off, leaves it unticked.
    if ((columnMask & kAllColumns) == kAllColumns)
        ui->selectAllColsCheckBox->setChecked(true);
    // Runs with false before the toggled connection exists, so the ticking above never reaches
    // showAllClicked.
    showAllClicked(false);
    connect(ui->selectAllColsCheckBox, &QCheckBox::toggled, this, &ResultsListSettingsDialog::showAllClicked);
    connect(ui->saveButton, &QPushButton::clicked, this, &ResultsListSettingsDialog::save);
    connect(ui->cancelButton, &QPushButton::clicked, this, &ResultsListSettingsDialog::reject);
    ui->showJobIdColCheckBox->hide();
    // Kept for the list's life: each opening shows the settings as saved.
    new AcceptedForm(this);
}

ResultsListSettingsDialog::~ResultsListSettingsDialog()
{
    delete ui;
}

void ResultsListSettingsDialog::showAllClicked(bool on)
{
    const QList<QPair<QCheckBox *, int>> boxes{{ui->showScanIdColCheckBox, 0x01},  {ui->showJobIdColCheckBox, 0x02},
                                               {ui->showScanDateColCheckBox, 0x04}, {ui->showRawDataColCheckBox, 0x10},
                                               {ui->showGradeColCheckBox, 0x20},   {ui->showSymbologyColCheckBox, 0x40}};
    for (const auto &box : boxes) {
        // Only ever ticks: turning select-all off unticks nothing, and boxes in the stored mask
        // are ticked again.
        if (on || (columnMask & box.second))
            box.first->setChecked(true);
    }
}

void ResultsListSettingsDialog::save()
{
    Configuration &config = Configuration::getInstance();
    config.ResultsListHideExported = ui->hideExportedCheckBox->isChecked();
    config.ResultsListHidePrinted = ui->hidePrintedCheckBox->isChecked();
    config.ResultsListNumRows = ui->rowLimitSpinBox->value();
    // Each box adds a distinct bit, so the sum equals an OR; grade and date ticked give 0x20 +
    // 0x04 = 0x24. The hidden job id box still counts.
    int mask = 0;
    mask += ui->showGradeColCheckBox->isChecked() ? 0x20 : 0;
    mask += ui->showRawDataColCheckBox->isChecked() ? 0x10 : 0;
    mask += ui->showScanDateColCheckBox->isChecked() ? 0x04 : 0;
    mask += ui->showScanIdColCheckBox->isChecked() ? 0x01 : 0;
    mask += ui->showJobIdColCheckBox->isChecked() ? 0x02 : 0;
    mask += ui->showSymbologyColCheckBox->isChecked() ? 0x40 : 0;
    columnMask = mask;
    config.ResultsListColumnDisplayMask = mask;
    config.Save();
    accept();
}
