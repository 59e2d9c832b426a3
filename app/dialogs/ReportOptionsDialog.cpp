/*
 * Maps the verification report's stored option masks and flags onto the page and back. initOptions
 * decodes each mask bit by bit into group boxes and check boxes, then checkIsoAimDpm settles a
 * stored conflict between ISO 15415 and AIM-DPM. While the operator edits, the clicked handlers
 * keep that exclusion and keep the per-scan grid boxes consistent. save rebuilds every mask from
 * scratch, saves the configuration and closes. A checked group box means its section is on, which
 * is stored as the section bit being clear.
 */
#include "app/dialogs/ReportOptionsDialog.h"

#include "app/shell/Configuration.h"
#include "app/shell/FramelessDialog.h"

#include "ui_ReportOptionsDialog.h"

namespace {

// Bits of the report masks. A set section bit turns the standard's section
// off.
const qint32 kSectionOff = 0x1;
// The same bit values are reused across the per-standard masks and the general mask; which ones
// apply to a given mask is fixed by save.
const qint32 kTraditional = 0x2;
const qint32 kQuality = 0x4;
const qint32 kModulation = 0x8;
const qint32 kAsciiValues = 0x100;
const qint32 kCellDiagnostics = 0x200;
const qint32 kScanReflectanceProfile = 0x800;
const qint32 kOmitFpdDetails = 0x1000;
const qint32 kGrading2016 = 0x2000;

// "PrintReportGrid": letter grades, and the values with them.
const qint32 kGridLetters = 1;
const qint32 kGridValues = 0x2;

// Yields bit when on holds and 0 otherwise, so a mask can be built by OR-ing one term per box.
qint32 bitOf(bool on, qint32 bit)
{
    return on ? bit : 0;
}

bool has(qint32 mask, qint32 bit)
{
    return (mask & bit) != 0;
}

}  // namespace

ReportOptionsDialog::ReportOptionsDialog(QWidget *parent) : QDialog(parent), ui(new Ui::ReportOptionsDialog)
{
    Screen::coverScreen(this);
    ui->setupUi(this);
    ui->tabWidget->setCurrentIndex(0);
    connect(ui->closeButton, &QPushButton::clicked, this, &QDialog::close);
    connect(ui->saveButton, &QPushButton::clicked, this, &ReportOptionsDialog::save);
    connect(ui->iso15415GroupBox, &QGroupBox::clicked, this, &ReportOptionsDialog::iso15415Checked);
    connect(ui->aimDpmGroupBox, &QGroupBox::clicked, this, &ReportOptionsDialog::aimDpmChecked);
    connect(ui->perScanGroupBox, &QGroupBox::clicked, this, &ReportOptionsDialog::perScanGroupBoxChecked);
    initOptions();
}

ReportOptionsDialog::~ReportOptionsDialog()
{
    delete ui;
}

void ReportOptionsDialog::initOptions()
{
    const Configuration &config = Configuration::getInstance();
    const qint32 iso15416 = config.Iso15416ReportOptsMask;
    // A stored mask of 0 therefore shows the section on with no parameter groups ticked.
    ui->iso15416GroupBox->setChecked(!has(iso15416, kSectionOff));
    ui->iso15416QualityParamsCheckBox->setChecked(has(iso15416, kQuality));
    ui->iso15416SrpCheckBox->setChecked(has(iso15416, kScanReflectanceProfile));
    ui->iso15416TradParamsCheckBox->setChecked(has(iso15416, kTraditional));
    // Element widths sit outside the mask in their own flag.
    ui->iso15416ElemWidthsCheckBox->setChecked(config.ElementWidths);
    if (has(iso15416, kGrading2016))
        ui->ISO154162016->setChecked(true);
    else
        ui->ISO154162000->setChecked(true);

    // Any nonzero grid value ticks the group and the letter box. The value box also needs bit 0x2,
    // so a stored 1 shows letters only and a stored 3 shows both.
    const bool grid = config.PrintReportGrid != 0;
    ui->perScanGroupBox->setChecked(grid);
    ui->iso15416GridLetterCheckBox->setChecked(grid);
    ui->iso15416GridValueCheckBox->setChecked(grid && has(config.PrintReportGrid, kGridValues));

    const qint32 general = config.GeneralReportOptsMask;
    ui->traditionalParamsCheckBox->setChecked(has(general, kTraditional));
    ui->omitFPDDetails->setChecked(has(general, kOmitFpdDetails));
    ui->acsiiValuesCheckBox->setChecked(has(general, kAsciiValues));

    ui->iso15415GroupBox->setChecked(!has(config.Iso15415ReportOptsMask, kSectionOff));
    ui->iso15415QualityParamsCheckBox->setChecked(has(config.Iso15415ReportOptsMask, kQuality));
    ui->iso15415ModParamsCheckBox->setChecked(has(config.Iso15415ReportOptsMask, kModulation));
    ui->aimDpmGroupBox->setChecked(!has(config.AimDpmReportOptsMask, kSectionOff));
    ui->aimDpmQualityParamsCheckBox->setChecked(has(config.AimDpmReportOptsMask, kQuality));
    ui->aimDpmModParamsCheckBox->setChecked(has(config.AimDpmReportOptsMask, kModulation));
    ui->aimIssGroupBox->setChecked(!has(config.AimIssReportOptsMask, kSectionOff));
    ui->aimIssQualityParamsCheckBox->setChecked(has(config.AimIssReportOptsMask, kQuality));
    ui->as9132GroupBox->setChecked(!has(config.As9132ReportOptsMask, kSectionOff));
    ui->as9132QualityParamsCheckBox->setChecked(has(config.As9132ReportOptsMask, kQuality));
    ui->as9132CellDiagCheckBox->setChecked(has(config.As9132ReportOptsMask, kCellDiagnostics));

    // Any nonzero page size shows A4. save writes A4 back as 1, so a stored 2 becomes 1.
    if (config.ReportSize != 0)
        ui->rbA4->setChecked(true);
    else
        ui->rbLetter->setChecked(true);
    ui->cbAutoPrint->setChecked(config.AutoPrint);
    ui->imageCheckBox->setChecked(config.ShowImage);
    ui->CodewordsCheckBox->setChecked(config.Codewords);
    ui->EccDetailsCheckBox->setChecked(config.EccDetails);

    // The group boxes' clicked signals fire only on operator clicks, not on the setChecked calls
    // above, so the exclusion is applied here explicitly. When both sections were stored as on,
    // ISO 15415 is kept and AIM-DPM is shown off.
    checkIsoAimDpm();
}

void ReportOptionsDialog::checkIsoAimDpm()
{
    if (ui->iso15415GroupBox->isChecked())
        ui->aimDpmGroupBox->setChecked(false);
    else if (ui->aimDpmGroupBox->isChecked())
        ui->iso15415GroupBox->setChecked(false);
}

void ReportOptionsDialog::iso15415Checked()
{
    if (ui->iso15415GroupBox->isChecked())
        ui->aimDpmGroupBox->setChecked(false);
}

void ReportOptionsDialog::aimDpmChecked()
{
    if (!ui->aimDpmGroupBox->isChecked())
        return;
    const Configuration &config = Configuration::getInstance();
    // Direct-part marking grades two-dimensional symbols alone.
    if (config.DmxEnabled == 0 && config.QrEnabled == 0 && config.AztecEnabled == 0) {
        // The tick is taken back when DmxEnabled, QrEnabled and AztecEnabled are all 0.
        ui->aimDpmGroupBox->setChecked(false);
        return;
    }
    // The linear mode it switches off is stored by save, never before.
    ui->iso15415GroupBox->setChecked(false);
}

void ReportOptionsDialog::perScanGroupBoxChecked()
{
    // The letter box follows the group both ways. The value box is only cleared, never set, so it
    // must be ticked again after the group is turned back on.
    const bool checked = ui->perScanGroupBox->isChecked();
    ui->iso15416GridLetterCheckBox->setChecked(checked);
    if (!checked)
        ui->iso15416GridValueCheckBox->setChecked(false);
}

void ReportOptionsDialog::on_iso15416SrpCheckBox_clicked()
{
}

void ReportOptionsDialog::save()
{
    Configuration &config = Configuration::getInstance();
    // Only the bits named here are written, so any other bit the stored mask held is dropped.
    // Example: section off, traditional and quality ticked and 2016 grading chosen gives
    // 0x1|0x2|0x4|0x2000 = 0x2007.
    config.Iso15416ReportOptsMask = bitOf(!ui->iso15416GroupBox->isChecked(), kSectionOff) |
                                    bitOf(ui->iso15416TradParamsCheckBox->isChecked(), kTraditional) |
                                    bitOf(ui->iso15416QualityParamsCheckBox->isChecked(), kQuality) |
                                    bitOf(ui->iso15416SrpCheckBox->isChecked(), kScanReflectanceProfile) |
                                    bitOf(ui->ISO154162016->isChecked(), kGrading2016);
    config.GeneralReportOptsMask = bitOf(ui->traditionalParamsCheckBox->isChecked(), kTraditional) |
                                   bitOf(ui->acsiiValuesCheckBox->isChecked(), kAsciiValues) |
                                   bitOf(ui->omitFPDDetails->isChecked(), kOmitFpdDetails);
    config.Iso15415ReportOptsMask = bitOf(!ui->iso15415GroupBox->isChecked(), kSectionOff) |
                                    bitOf(ui->iso15415QualityParamsCheckBox->isChecked(), kQuality) |
                                    bitOf(ui->iso15415ModParamsCheckBox->isChecked(), kModulation);
    // When this group box is checked, LinearEnabled is also cleared just below; save never sets it
    // back on.
    config.AimDpmReportOptsMask = bitOf(!ui->aimDpmGroupBox->isChecked(), kSectionOff) |
                                  bitOf(ui->aimDpmQualityParamsCheckBox->isChecked(), kQuality) |
                                  bitOf(ui->aimDpmModParamsCheckBox->isChecked(), kModulation);
    config.AimIssReportOptsMask = bitOf(!ui->aimIssGroupBox->isChecked(), kSectionOff) |
                                  bitOf(ui->aimIssQualityParamsCheckBox->isChecked(), kQuality);
    config.As9132ReportOptsMask = bitOf(!ui->as9132GroupBox->isChecked(), kSectionOff) |
                                  bitOf(ui->as9132QualityParamsCheckBox->isChecked(), kQuality) |
                                  bitOf(ui->as9132CellDiagCheckBox->isChecked(), kCellDiagnostics);
    // Direct-part marking and the linear mode exclude each other.
    if (ui->aimDpmGroupBox->isChecked())
        config.LinearEnabled = false;
    // If neither size button were checked, ReportSize would keep its stored value; initOptions
    // always checks one of them.
    if (ui->rbA4->isChecked())
        config.ReportSize = 1;
    else if (ui->rbLetter->isChecked())
        config.ReportSize = 0;
    // Group on with values ticked stores 1|2 = 3, letters only stores 1, and group off stores 0,
    // matching what initOptions decodes.
    if (!ui->perScanGroupBox->isChecked())
        config.PrintReportGrid = 0;
    else
        config.PrintReportGrid = ui->iso15416GridValueCheckBox->isChecked() ? kGridLetters | kGridValues : kGridLetters;
    config.AutoPrint = ui->cbAutoPrint->isChecked();
    config.ShowImage = ui->imageCheckBox->isChecked();
    config.Codewords = ui->CodewordsCheckBox->isChecked();
    config.EccDetails = ui->EccDetailsCheckBox->isChecked();
    config.ElementWidths = ui->iso15416ElemWidthsCheckBox->isChecked();
    // Persists every field set above in one call before the dialog closes.
    config.Save();
    close();
}
