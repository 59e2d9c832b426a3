/*
 * Edits which symbologies the engine looks for and the aperture used for each of the four symbol
 * families. initSelections loads both from Configuration: apertures become button texts and the
 * other settings become check marks. Between opening and Save, each aperture lives only as its
 * button's text. An aperture button opens an ApertureSettings chooser, and when it finishes,
 * changeButtonText writes the chosen aperture's text back to that button. Save turns every text
 * back into a number through the same table, copies the check boxes, applies the linear-mode tie,
 * saves the configuration and accepts; Close rejects and writes nothing.
 */
#include "app/dialogs/SymbologySettingsDialog.h"

#include "app/dialogs/ApertureSettings.h"
#include "app/shell/Configuration.h"
#include "app/shell/FramelessDialog.h"
#include "app/shell/HandlerRun.h"

#include "ui_SymbologySettingsDialog.h"

#include <array>

namespace {

// One row of the aperture table: the text a button shows and the number stored for it.
struct ApertureText {
    const char *text;
    int value;
};

// One table for both directions, so a stored aperture shows on its button
// and the button's text stores the same aperture again.
const std::array<ApertureText, 10> kApertureTexts{{
    {"Auto 80%", 0},
    {"Auto Aperture", 2048},
    {"3 Mil", 30},
    {"5 Mil", 50},
    {"6 Mil", 60},
    {"8 Mil", 80},
    {"10 Mil", 100},
    {"12 Mil", 120},
    {"16 Mil", 160},
    {"20 Mil", 200},
}};

}  // namespace

// Linear search of the table, so 60 gives "6 Mil" and an unlisted value such as 55 gives an empty
// string.
QString SymbologySettingsDialog::ApertureValue(int value)
{
    for (const ApertureText &entry : kApertureTexts)
        if (entry.value == value)
            return QLatin1String(entry.text);
    return QString();
}

// Exact, case-sensitive match against the table, so "10 Mil" gives 100. Unknown or empty text also
// gives 0, the same number as "Auto 80%", which means a blank button saves as that aperture.
int SymbologySettingsDialog::ApertureInteger(const QString &text)
{
    for (const ApertureText &entry : kApertureTexts)
        if (text == QLatin1String(entry.text))
            return entry.value;
    return 0;
}

SymbologySettingsDialog::SymbologySettingsDialog(QWidget *parent)
    : QDialog(parent), ui(new Ui::SymbologySettingsDialog)
{
    Screen::coverScreen(this);
    ui->setupUi(this);
    // All four aperture buttons share one slot, which tells them apart by sender().
    for (QPushButton *button : {ui->pbDMX, ui->pbQR, ui->pbAztec, ui->pbLinear})
        connect(button, &QPushButton::clicked, this, &SymbologySettingsDialog::OnMBClicked);
    connect(ui->enableLinearCheckBox, &QCheckBox::clicked, this, &SymbologySettingsDialog::enableLinear);
    connect(ui->saveButton, &QPushButton::clicked, this, &SymbologySettingsDialog::save);
    connect(ui->closeButton, &QPushButton::clicked, this, &QDialog::reject);
    // Runs after the connections are made. setChecked does not emit clicked, so initSelections
    // calls enableLinear itself.
    initSelections();
}

SymbologySettingsDialog::~SymbologySettingsDialog()
{
    delete ui;
}

void SymbologySettingsDialog::initSelections()
{
    const Configuration &config = Configuration::getInstance();
    dmxAperture = config.DMXImageAperature;
    qrAperture = config.QRImageAperature;
    aztecAperture = config.AztecImageAperature;
    linearAperture = config.ImageAperature;
    ui->pbDMX->setText(ApertureValue(dmxAperture));
    ui->pbAztec->setText(ApertureValue(aztecAperture));
    ui->pbLinear->setText(ApertureValue(linearAperture));
    ui->pbQR->setText(ApertureValue(qrAperture));

    // Any nonzero stored flag shows as checked, and save writes it back as 1.
    ui->dmxCheckBox->setChecked(config.DmxEnabled != 0);
    ui->qrCheckBox->setChecked(config.QrEnabled != 0);
    ui->aztecCheckBox->setChecked(config.AztecEnabled != 0);
    ui->rssCheckBox->setChecked(config.RSSEnabled != 0);
    ui->pdf417CheckBox->setChecked(config.PdfEnter != 0);
    ui->microPdfCheckBox->setChecked(config.UPdfEnter != 0);
    ui->pharmaCheckBox->setChecked(config.PharmaEnabled != 0);
    ui->msiPlessyCheckBox->setChecked(config.MsiEnabled);
    ui->enableLinearCheckBox->setChecked(config.LinearEnabled);
    enableLinear(config.LinearEnabled);
}

// Only enables or disables the boxes and leaves their marks alone, so save still stores the marks
// of disabled boxes.
void SymbologySettingsDialog::enableLinear(bool on)
{
    // The report sections tied to the linear mode change with the saved
    // switch alone (save), never on opening or on Close.
    for (QCheckBox *box :
         {ui->rssCheckBox, ui->pdf417CheckBox, ui->microPdfCheckBox, ui->pharmaCheckBox, ui->msiPlessyCheckBox})
        box->setEnabled(on);
}

// Maps a chooser target back to its button; an unknown target gives nullptr, which
// changeButtonText takes as nothing to update.
QPushButton *SymbologySettingsDialog::targetButton(int target) const
{
    switch (target) {
    case ApertureSettings::DataMatrixTarget:
        return ui->pbDMX;
    case ApertureSettings::AztecTarget:
        return ui->pbAztec;
    case ApertureSettings::QrTarget:
        return ui->pbQR;
    case ApertureSettings::LinearTarget:
        return ui->pbLinear;
    default:
        return nullptr;
    }
}

void SymbologySettingsDialog::OnMBClicked()
{
    // Returns at once when the HandlerRun guard is not entered.
    const HandlerRun run(this, "OnMBClicked");
    if (!run.entered())
        return;
    // sender() is null when the slot is called directly rather than through a signal; nothing is
    // opened then.
    auto *pressed = qobject_cast<QPushButton *>(sender());
    if (pressed == nullptr)
        return;
    apertureSettings = new ApertureSettings(this, false);
    // Read before the chooser opens. For example, pbQR showing "10 Mil" gives 100, which
    // changeButtonText restores if the chooser ends on an unlisted value.
    previousValue = ApertureInteger(pressed->text());
    // Any sender other than the first three buttons is treated as the linear button.
    if (pressed == ui->pbDMX)
        apertureSettings->target = ApertureSettings::DataMatrixTarget;
    else if (pressed == ui->pbAztec)
        apertureSettings->target = ApertureSettings::AztecTarget;
    else if (pressed == ui->pbQR)
        apertureSettings->target = ApertureSettings::QrTarget;
    else
        apertureSettings->target = ApertureSettings::LinearTarget;
    // finished fires on both accept and reject, and exec does not return until changeButtonText
    // has run.
    connect(apertureSettings, &QDialog::finished, this, &SymbologySettingsDialog::changeButtonText);
    apertureSettings->exec();
}

void SymbologySettingsDialog::changeButtonText(int)
{
    if (apertureSettings == nullptr)
        return;
    QPushButton *button = targetButton(apertureSettings->target);
    if (button == nullptr)
        return;
    const QString text = ApertureValue(apertureSettings->chosenValue);
    // A chosen value the table lacks would blank the button, so the previous text is shown
    // instead. For example, chosenValue 45 with previousValue 100 keeps "10 Mil".
    button->setText(text.trimmed().isEmpty() ? ApertureValue(previousValue) : text);
}

void SymbologySettingsDialog::save()
{
    Configuration &config = Configuration::getInstance();
    // The apertures come from the button texts, not from the members loaded in initSelections.
    config.DMXImageAperature = ApertureInteger(ui->pbDMX->text());
    config.QRImageAperature = ApertureInteger(ui->pbQR->text());
    config.AztecImageAperature = ApertureInteger(ui->pbAztec->text());
    config.ImageAperature = ApertureInteger(ui->pbLinear->text());
    config.DmxEnabled = ui->dmxCheckBox->isChecked() ? 1 : 0;
    config.QrEnabled = ui->qrCheckBox->isChecked() ? 1 : 0;
    config.AztecEnabled = ui->aztecCheckBox->isChecked() ? 1 : 0;
    config.LinearEnabled = ui->enableLinearCheckBox->isChecked();
    config.RSSEnabled = ui->rssCheckBox->isChecked() ? 1 : 0;
    config.PdfEnter = ui->pdf417CheckBox->isChecked() ? 1 : 0;
    config.UPdfEnter = ui->microPdfCheckBox->isChecked() ? 1 : 0;
    config.PharmaEnabled = ui->pharmaCheckBox->isChecked() ? 1 : 0;
    config.MsiEnabled = ui->msiPlessyCheckBox->isChecked();
    // The linear mode switches direct-part marking off and the ISO 15415
    // report section on.
    config.applyLinearModeTie();
    // The configuration is saved before accept, so whoever opened the dialog sees the stored
    // values once it returns.
    config.Save();
    accept();
}
