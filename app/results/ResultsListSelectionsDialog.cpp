#include "app/results/ResultsListSelectionsDialog.h"

#include "ui_ResultsListSelectionsDialog.h"

#include "app/shell/AcceptedForm.h"
#include "app/shell/FramelessDialog.h"

ResultsListSelectionsDialog::ResultsListSelectionsDialog(QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), ui(new Ui_ResultsListSelectionsDialog)
{
    ui->setupUi(this);
    Screen::coverScreen(this);
    ui->rbDeselct->setChecked(true);
    connect(ui->okButton, &QPushButton::clicked, this, &ResultsListSelectionsDialog::CloseWindow);
    for (QRadioButton *button : {ui->rbSelectAll, ui->rbNoPrint, ui->rbNoExport, ui->rbDeselct})
        connect(button, &QRadioButton::clicked, this, &ResultsListSelectionsDialog::deselectCheckBoxes);
    // Kept for the list's life: each opening starts from the choice last
    // made with Close.
    new AcceptedForm(this);
}

ResultsListSelectionsDialog::~ResultsListSelectionsDialog()
{
    delete ui;
}

void ResultsListSelectionsDialog::CloseWindow()
{
    int choice = 0;
    if (ui->rbSelectAll->isChecked())
        choice = 1;
    else if (ui->rbDeselct->isChecked())
        choice = 2;
    else if (ui->rbNoPrint->isChecked())
        choice = 3;
    else if (ui->rbNoExport->isChecked())
        choice = 4;
    if (choice == 0) {
        close();
        return;
    }
    emit returnValueChanged(choice);
    // The choice made is the one the next opening starts from.
    accept();
}

// The radio buttons exclude each other by themselves.
void ResultsListSelectionsDialog::deselectCheckBoxes(bool)
{
}
