/*
 * Lets the operator pick one application standard with its options, and stores the choice in
 * Configuration. The constructor fills the combo boxes and calls initSelections, which replays the
 * saved standard's handler so the other controls end up unticked and disabled, as if clicked.
 * Every handler goes through choose, which on an untick falls back to pass grade N/A through
 * setDefaultSelection. save checks the controls in the order GS1, MIL-130, HIBC, then pass grade,
 * and writes the matching option before saving.
 */
#include "app/dialogs/ApplicationStandardsDialog.h"

#include "app/dialogs/OptionIndex.h"
#include "app/shell/Configuration.h"
#include "app/shell/FramelessDialog.h"

#include "ui_ApplicationStandardsDialog.h"

#include <initializer_list>

namespace {

// These are the values of ApplicationStandardsOpt; any other stored value opens as pass grade.
enum Standard { Gs1 = 0, Mil130 = 1, PassGrade = 2, Hibc = 3 };

// Index of "N/A", the fifth item after A, B, C and D in the pass grade combo box.
const int kNoPassGrade = 4;

}  // namespace

ApplicationStandardsDialog::ApplicationStandardsDialog(QWidget *parent)
    : QDialog(parent), ui(new Ui::ApplicationStandardsDialog)
{
    Screen::coverScreen(this);
    ui->setupUi(this);
    ui->mil130ComboBox->addItems(
        {QStringLiteral("L"), QStringLiteral("L-ch-1"), QStringLiteral("M"), QStringLiteral("M-ch-1"), QStringLiteral("N")});
    ui->passGradeComboBox->addItems(
        {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("N/A")});
    connect(ui->closeButton, &QPushButton::clicked, this, &QDialog::close);
    connect(ui->saveButton, &QPushButton::clicked, this, &ApplicationStandardsDialog::save);
    // Two slots on the same signal run in connection order: first the exclusive choice, then the
    // GS1 format check is ticked.
    connect(ui->gs1GroupBox, &QGroupBox::clicked, this, &ApplicationStandardsDialog::onGs1Checked);
    connect(ui->gs1GroupBox, &QGroupBox::clicked, this, &ApplicationStandardsDialog::onGs1GroupBoxChecked);
    connect(ui->mil130GroupBox, &QGroupBox::clicked, this, &ApplicationStandardsDialog::onMilChecked);
    connect(ui->passGradeGroupBox, &QGroupBox::clicked, this, &ApplicationStandardsDialog::onPassGradeChecked);
    connect(ui->hibcCheckBox, &QCheckBox::clicked, this, &ApplicationStandardsDialog::onHibcChecked);
    initSelections();
}

ApplicationStandardsDialog::~ApplicationStandardsDialog()
{
    delete ui;
}

void ApplicationStandardsDialog::initPassGradeOpts()
{
    selectOptionIndex(ui->passGradeComboBox, Configuration::getInstance().PassGradeOpt);
}

void ApplicationStandardsDialog::initGs1StdOpts()
{
    // Only 1 selects Always; 0 and any other value select Auto.
    if (Configuration::getInstance().Gs1StdOpt == 1)
        ui->gs1AlwaysRadioButton->setChecked(true);
    else
        ui->gs1AutoRadioButton->setChecked(true);
}

void ApplicationStandardsDialog::initMilStdOpts()
{
    const Configuration &config = Configuration::getInstance();
    ui->mil130CheckBox->setChecked(config.Mil130Enabled);
    ui->uidFormatCheckBox->setChecked(config.UidFormatCheckEnabled);
    selectOptionIndex(ui->mil130ComboBox, config.Mil130StdOpt);
}

void ApplicationStandardsDialog::initSelections()
{
    initPassGradeOpts();
    initGs1StdOpts();
    initMilStdOpts();
    const Configuration &config = Configuration::getInstance();
    switch (config.ApplicationStandardsOpt) {
    case Gs1:
        ui->gs1GroupBox->setChecked(true);
        // The handler is called by hand because setChecked does not emit clicked.
        onGs1Checked(true);
        break;
    case Mil130:
        ui->mil130GroupBox->setChecked(true);
        onMilChecked(true);
        break;
    case Hibc:
        ui->hibcCheckBox->setChecked(true);
        onHibcChecked(true);
        break;
    default:
        ui->passGradeGroupBox->setChecked(true);
        onPassGradeChecked(true);
        break;
    }
    // The unique identifier is marked in two-dimensional symbols only.
    if (config.DmxEnabled == 0 && config.QrEnabled == 0 && config.AztecEnabled == 0)
        ui->mil130GroupBox->hide();
    // Applied after the handlers, which may have unticked this box, so the stored value wins.
    ui->gs1FormatCheckBox->setChecked(config.Gs1FormatCheckEnabled);
}

void ApplicationStandardsDialog::setDefaultSelection()
{
    // Nothing changes while any standard is still ticked.
    if (ui->gs1GroupBox->isChecked() || ui->mil130GroupBox->isChecked() || ui->hibcCheckBox->isChecked() ||
        ui->passGradeGroupBox->isChecked())
        return;
    ui->passGradeGroupBox->setChecked(true);
    // kNoPassGrade selects "N/A".
    ui->passGradeComboBox->setCurrentIndex(kNoPassGrade);
}

bool ApplicationStandardsDialog::choose(bool checked, std::initializer_list<QWidget *> unchecked,
                                        std::initializer_list<QWidget *> disabled,
                                        std::initializer_list<QWidget *> enabled)
{
    if (!checked) {
        setDefaultSelection();
        return false;
    }
    // QGroupBox is tried first because it is not a QAbstractButton and has its own setChecked for
    // its checkable title.
    for (QWidget *widget : unchecked) {
        if (auto *group = qobject_cast<QGroupBox *>(widget))
            group->setChecked(false);
        else if (auto *box = qobject_cast<QAbstractButton *>(widget))
            box->setChecked(false);
    }
    for (QWidget *widget : disabled)
        widget->setEnabled(false);
    for (QWidget *widget : enabled)
        widget->setEnabled(true);
    return true;
}

void ApplicationStandardsDialog::onGs1Checked(bool checked)
{
    // For GS1 the MIL-130 controls are disabled and the GS1 controls enabled, and then the radio
    // buttons are reloaded from the stored option.
    if (choose(checked,
               {ui->hibcCheckBox, ui->mil130GroupBox, ui->mil130CheckBox, ui->uidFormatCheckBox, ui->passGradeGroupBox},
               {ui->mil130CheckBox, ui->uidFormatCheckBox},
               {ui->gs1FormatCheckBox, ui->gs1AlwaysRadioButton, ui->gs1AutoRadioButton}))
        initGs1StdOpts();
}

void ApplicationStandardsDialog::onGs1GroupBoxChecked(bool checked)
{
    if (checked)
        ui->gs1FormatCheckBox->setChecked(true);
}

void ApplicationStandardsDialog::onMilChecked(bool checked)
{
    // For MIL-130 the GS1 controls are disabled, and then the MIL-130 controls are reloaded from
    // the configuration.
    if (choose(checked, {ui->hibcCheckBox, ui->gs1GroupBox, ui->gs1FormatCheckBox, ui->passGradeGroupBox},
               {ui->gs1FormatCheckBox, ui->gs1AlwaysRadioButton, ui->gs1AutoRadioButton},
               {ui->mil130CheckBox, ui->uidFormatCheckBox}))
        initMilStdOpts();
}

void ApplicationStandardsDialog::onPassGradeChecked(bool checked)
{
    if (choose(checked,
               {ui->hibcCheckBox, ui->mil130GroupBox, ui->mil130CheckBox, ui->uidFormatCheckBox, ui->gs1GroupBox,
                ui->gs1FormatCheckBox},
               {ui->mil130CheckBox, ui->uidFormatCheckBox, ui->gs1AlwaysRadioButton, ui->gs1AutoRadioButton},
               {ui->gs1FormatCheckBox}))
        initPassGradeOpts();
}

void ApplicationStandardsDialog::onHibcChecked(bool checked)
{
    // HIBC has no options of its own, so nothing is enabled and the return value is not used.
    choose(checked,
           {ui->gs1GroupBox, ui->gs1FormatCheckBox, ui->mil130GroupBox, ui->mil130CheckBox, ui->uidFormatCheckBox,
            ui->passGradeGroupBox},
           {ui->gs1FormatCheckBox, ui->gs1AlwaysRadioButton, ui->gs1AutoRadioButton, ui->mil130CheckBox,
            ui->uidFormatCheckBox},
           {});
}

void ApplicationStandardsDialog::save()
{
    Configuration &config = Configuration::getInstance();
    if (ui->gs1GroupBox->isChecked()) {
        config.ApplicationStandardsOpt = Gs1;
        // If neither radio button is checked, the stored GS1 option stays as it was.
        if (ui->gs1AutoRadioButton->isChecked())
            config.setGs1StdOption(0);
        else if (ui->gs1AlwaysRadioButton->isChecked())
            config.setGs1StdOption(1);
    } else if (ui->mil130GroupBox->isChecked()) {
        config.ApplicationStandardsOpt = Mil130;
        config.Mil130Enabled = ui->mil130CheckBox->isChecked();
        config.setMil130StdOption(ui->mil130ComboBox->currentIndex());
        config.UidFormatCheckEnabled = ui->uidFormatCheckBox->isChecked();
    } else if (ui->hibcCheckBox->isChecked()) {
        config.ApplicationStandardsOpt = Hibc;
    } else {
        config.ApplicationStandardsOpt = PassGrade;
        // The final else is also reached when nothing is ticked, and that case stores N/A.
        config.setPassGradeOption(ui->passGradeGroupBox->isChecked() ? ui->passGradeComboBox->currentIndex()
                                                                     : kNoPassGrade);
    }
    // Stored for every standard, although only the GS1 and pass grade paths leave the box enabled.
    config.Gs1FormatCheckEnabled = ui->gs1FormatCheckBox->isChecked();
    config.Save();
    close();
}
