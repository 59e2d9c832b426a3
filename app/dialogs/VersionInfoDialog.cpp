/*
 * Shows the configuration's software version, serial and assembly numbers, read once when the
 * dialog is built; Close accepts it.
 */
#include "app/dialogs/VersionInfoDialog.h"

#include "app/shell/Configuration.h"
#include "app/shell/FramelessDialog.h"

#include "ui_VersionInfoDialog.h"

VersionInfoDialog::VersionInfoDialog(QWidget *parent) : QDialog(parent), ui(new Ui::VersionInfoDialog)
{
    Screen::coverScreen(this);
    ui->setupUi(this);
    connect(ui->closeButton, &QPushButton::clicked, this, &QDialog::accept);
    const Configuration &config = Configuration::getInstance();
    ui->swVer->setText(config.softwareVersion);
    ui->snVer->setText(config.serialNumber);
    ui->assyVer->setText(config.assemblyNumber);
}

// The dialog owns the setupUi form object and frees it here.
VersionInfoDialog::~VersionInfoDialog()
{
    delete ui;
}
