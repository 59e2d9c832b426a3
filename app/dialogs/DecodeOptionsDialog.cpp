/*
 * Edits the decoding options held by the Configuration singleton. The constructor fills the
 * widgets from it through initSelections. save writes the widgets back, saves and closes.
 * initSelections also sets twoDimensionalShown, and save reads that flag to decide whether the
 * two-dimensional widgets are written. When the flag is false, their configuration values stay as
 * they were.
 */
#include "app/dialogs/DecodeOptionsDialog.h"

#include "app/dialogs/OptionIndex.h"
#include "app/shell/Configuration.h"
#include "app/shell/FramelessDialog.h"

#include "ui_DecodeOptionsDialog.h"

#include <QTabBar>

namespace {

// "MsiMode": the mode's value, and the same with the check digit truncated.
const int kMsiMode1 = 1;
// MsiMode packs the mode and truncation: mode 1 is 1, mode 2 is 3, and truncation adds 4. Mode 2
// with truncation is 3 + 4 = 7.
const int kMsiMode2 = 3;
const int kMsiTruncated = 4;

}  // namespace

DecodeOptionsDialog::DecodeOptionsDialog(QWidget *parent) : QDialog(parent), ui(new Ui::DecodeOptionsDialog)
{
    Screen::coverScreen(this);
    ui->setupUi(this);
    ui->tabWidget->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { height: 50px; width: 150px; }"));
    connect(ui->closeButton, &QPushButton::clicked, this, &QDialog::close);
    connect(ui->saveButton, &QPushButton::clicked, this, &DecodeOptionsDialog::save);
    initSelections();
}

DecodeOptionsDialog::~DecodeOptionsDialog()
{
    delete ui;
}

void DecodeOptionsDialog::initSelections()
{
    const Configuration &config = Configuration::getInstance();
    // Any one of the three symbologies being on is enough to show the tab.
    twoDimensionalShown = config.DmxEnabled != 0 || config.QrEnabled != 0 || config.AztecEnabled != 0;

    if (config.MsiEnabled) {
        ui->msiComboBox->addItems({QStringLiteral("Mode 1"), QStringLiteral("Mode 2")});
        // Only 3 and 7 select Mode 2; any other value, such as 5 (mode 1 truncated), shows Mode 1.
        const bool mode2 = config.MsiMode == kMsiMode2 || config.MsiMode == kMsiMode2 + kMsiTruncated;
        ui->msiComboBox->setCurrentIndex(mode2 ? 1 : 0);
        // The check box follows TruncateCheckDigit, not the +4 inside MsiMode.
        ui->msiTruncateCheckBox->setChecked(config.TruncateCheckDigit != 0);
    } else {
        // The combo stays empty here, so its currentIndex is -1 and save leaves MsiMode unchanged.
        ui->msiGroupBox->hide();
    }

    ui->i25ComboBox->addItems({QStringLiteral("Standard I25"), QStringLiteral("GS1 ITF14")});
    // Only the value 1 shows ITF14; any other value shows Standard I25.
    ui->i25ComboBox->setCurrentIndex(config.I25Itf14Opt == 1 ? 1 : 0);
    ui->upcSupComboBox->addItems(
        {QStringLiteral("None"), QStringLiteral("Auto"), QStringLiteral("2 digit"), QStringLiteral("5 digit")});
    // The entries' order is the index that save passes back to setUpcSupplementalOption, so
    // reordering them changes what is stored.
    selectOptionIndex(ui->upcSupComboBox, config.UpcSupplementalOpt);
    ui->modeComboBox->addItems({QStringLiteral("Normal"), QStringLiteral("Pre-Press Neg"),
                                QStringLiteral("Pre-Press Pos"), QStringLiteral("Invert Image")});
    selectOptionIndex(ui->modeComboBox, config.ImageMode1dOpt);

    // The tab is found by its widget; index 0 is taken to be the linear tab.
    const int twoDTab = ui->tabWidget->indexOf(ui->twoDTab);
    if (!twoDimensionalShown) {
        ui->twoDTab->hide();
        // The tab is disabled and hidden, and the linear tab is made current, so the hidden tab
        // cannot be reached.
        ui->tabWidget->setTabEnabled(0, true);
        ui->tabWidget->setTabEnabled(twoDTab, false);
        ui->tabWidget->setTabVisible(twoDTab, false);
        ui->tabWidget->setCurrentIndex(0);
        // These widgets are hidden as well. Because save skips them while the flag is false, their
        // stored values are kept.
        const QList<QWidget *> twoDimensionalOptions{ui->xDimensionGroupBox, ui->dotPeenCheckBox,
                                                     ui->invertImageCheckBox, ui->qrGroupBox};
        for (QWidget *widget : twoDimensionalOptions)
            widget->hide();
        // Returning here leaves the X-dimension combos empty and the radio buttons unset. This is
        // harmless only because save does not read them.
        return;
    }
    ui->tabWidget->setTabEnabled(0, true);
    ui->tabWidget->setTabEnabled(twoDTab, true);
    ui->tabWidget->setCurrentIndex(twoDTab);
    // 1 selects substrate adjust and 2 selects mobile QR; any other value shows ISO 18004. Saving
    // then stores 0, so a stored 5 becomes 0.
    switch (config.QrDecodeOpt) {
    case 1:
        ui->subsrateAdjustRadioButton->setChecked(true);
        break;
    case 2:
        ui->mobileQrRadioButton->setChecked(true);
        break;
    default:
        ui->iso18004RadioButton->setChecked(true);
        break;
    }
    ui->xDimenMinComboBox->addItems({QStringLiteral("7.5"), QStringLiteral("10"), QStringLiteral("15")});
    selectOptionIndex(ui->xDimenMinComboBox, config.XDimenMinOpt);
    ui->xDimenMaxComboBox->addItems(
        {QStringLiteral("12"), QStringLiteral("15"), QStringLiteral("20"), QStringLiteral("25")});
    selectOptionIndex(ui->xDimenMaxComboBox, config.XDimenMaxOpt);
    ui->invertImageCheckBox->setChecked(config.InvertImageEnabled);
    ui->dotPeenCheckBox->setChecked(config.DotPeenEnabled);
}

void DecodeOptionsDialog::save()
{
    Configuration &config = Configuration::getInstance();
    const bool truncate = ui->msiTruncateCheckBox->isChecked();
    // Written whether or not the MSI group is shown.
    config.TruncateCheckDigit = truncate ? 1 : 0;
    const int msiIndex = ui->msiComboBox->currentIndex();
    if (msiIndex >= 0)
        config.MsiMode = (msiIndex == 0 ? kMsiMode1 : kMsiMode2) + (truncate ? kMsiTruncated : 0);
    config.setI25Itf14Option(ui->i25ComboBox->currentIndex());
    config.setUpcSupplementalOption(ui->upcSupComboBox->currentIndex());
    config.setImageMode1dOption(ui->modeComboBox->currentIndex());
    // The same flag initSelections set, so only widgets that were filled are read.
    if (twoDimensionalShown) {
        if (ui->subsrateAdjustRadioButton->isChecked())
            config.QrDecodeOpt = 1;
        else if (ui->mobileQrRadioButton->isChecked())
            config.QrDecodeOpt = 2;
        else
            config.QrDecodeOpt = 0;
        config.DotPeenEnabled = ui->dotPeenCheckBox->isChecked();
        config.InvertImageEnabled = ui->invertImageCheckBox->isChecked();
        config.setXDimenMinOption(ui->xDimenMinComboBox->currentIndex());
        config.setXDimenMaxOption(ui->xDimenMaxComboBox->currentIndex());
    }
    // The configuration is saved once, after every field is set, and the dialog then closes.
    config.Save();
    close();
}
