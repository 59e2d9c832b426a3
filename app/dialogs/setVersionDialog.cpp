/*
 * Edits the unit's serial and assembly numbers, prefilled from the configuration. OK checks both
 * with UnitIdentity, puts them in the configuration and writes them to the EEPROM; if the write
 * fails the previous numbers are restored in memory and the dialog stays open.
 */
#include "app/dialogs/setVersionDialog.h"

#include "app/shell/Configuration.h"
#include "app/shell/FramelessDialog.h"
#include "app/shell/HandlerRun.h"
#include "app/shell/UnitIdentity.h"

#include "ui_setVersionDialog.h"

#include <QMessageBox>

setVersionDialog::setVersionDialog(QWidget *parent) : QDialog(parent), ui(new Ui::setVersionDialog)
{
    ui->setupUi(this);
    const Configuration &config = Configuration::getInstance();
    ui->versionEdit->setText(config.serialNumber);
    ui->assemblyEdit->setText(config.assemblyNumber);
}

setVersionDialog::~setVersionDialog()
{
    delete ui;
}

void setVersionDialog::on_buttonBox_accepted()
{
    // Returns at once when the HandlerRun guard is not entered, so no check or write happens.
    const HandlerRun run(this, "on_buttonBox_accepted");
    if (!run.entered())
        return;
    const QString serial = ui->versionEdit->text();
    const QString assembly = ui->assemblyEdit->text();
    // A longer number or another character would not read back as entered.
    if (!UnitIdentity::isValidNumber(serial) || !UnitIdentity::isValidNumber(assembly)) {
        Screen::message(this, QMessageBox::Warning, QStringLiteral("Unit Identity"),
                             QStringLiteral("Serial and assembly numbers take at most %1 printable ASCII "
                                            "characters each. Nothing was written.")
                                 .arg(UnitIdentity::kMaxLength));
        return;
    }
    Configuration &config = Configuration::getInstance();
    // Kept so that a failed write can put back the in-memory numbers.
    const QString previousSerial = config.serialNumber;
    const QString previousAssembly = config.assemblyNumber;
    // writeSerialNumber is given no numbers, so both are set in the configuration before it runs.
    config.setZeltoSerialNumber(serial);
    config.setZeltoAssemblyNumber(assembly);
    QString why;
    if (!config.writeSerialNumber(&why)) {
        // The numbers in force stay those the EEPROM gives at the next start;
        // the operator can try again or cancel.
        config.serialNumber = previousSerial;
        config.assemblyNumber = previousAssembly;
        Screen::message(this, QMessageBox::Warning, QStringLiteral("Unit Identity"),
                             QStringLiteral("The numbers could not be written to the unit's EEPROM (%1). "
                                            "They were not stored.")
                                 .arg(why));
        return;
    }
    // Closes only after the EEPROM write succeeded.
    accept();
}

void setVersionDialog::on_buttonBox_rejected()
{
}
