/*
 * Emits the chosen button as a Choice through returnValueChanged and then closes; all three
 * buttons share one slot.
 */
#include "app/shell/ExitDialog.h"

#include "app/shell/FramelessDialog.h"

#include "ui_ExitDialog.h"

ExitDialog::ExitDialog(QWidget *parent) : QDialog(parent), ui(new Ui::ExitDialog)
{
    ui->setupUi(this);
    Screen::coverScreen(this);
    connect(ui->sleepButton, &QPushButton::clicked, this, &ExitDialog::onButtonClicked);
    connect(ui->powerOffButton, &QPushButton::clicked, this, &ExitDialog::onButtonClicked);
    connect(ui->cancelButton, &QPushButton::clicked, this, &ExitDialog::onButtonClicked);
}

ExitDialog::~ExitDialog()
{
    delete ui;
}

void ExitDialog::onButtonClicked()
{
    // sender tells the buttons apart; any other sender emits nothing, but the dialog still closes.
    const QObject *button = sender();
    if (button == ui->cancelButton)
        emit returnValueChanged(Cancel);
    else if (button == ui->powerOffButton)
        emit returnValueChanged(PowerOff);
    else if (button == ui->sleepButton)
        emit returnValueChanged(Sleep);
    close();
}
