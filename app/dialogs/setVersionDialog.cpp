#include "app/dialogs/setVersionDialog.h"

#include "app/shell/Configuration.h"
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
    const QString serial = ui->versionEdit->text();
    const QString assembly = ui->assemblyEdit->text();
    // A longer number or another character would not read back as entered.
    if (!UnitIdentity::isValidNumber(serial) || !UnitIdentity::isValidNumber(assembly)) {
        QMessageBox::warning(this, QStringLiteral("Unit Identity"),
                             QStringLiteral("Serial and assembly numbers take at most %1 printable ASCII "
                                            "characters each. Nothing was written.")
                                 .arg(UnitIdentity::kMaxLength));
        return;
    }
    Configuration &config = Configuration::getInstance();
    config.setZeltoSerialNumber(serial);
    config.setZeltoAssemblyNumber(assembly);
    config.writeSerialNumber();
    accept();
}

void setVersionDialog::on_buttonBox_rejected()
{
}
