/*
 * Shows the aperture buttons and hides four of them when the short list is asked for. A value
 * button records its value, emits returnValueChanged and accepts the page. Close rejects, leaving
 * chosenValue at kNoChoice.
 */
#include "app/dialogs/ApertureSettings.h"

#include "app/shell/FramelessDialog.h"

#include "ui_ApertureSettings.h"

ApertureSettings::ApertureSettings(QWidget *parent, bool reducedChoice)
    : QDialog(parent), reducedChoice(reducedChoice), ui(new Ui::ApertureSettings)
{
    ui->setupUi(this);
    Screen::coverScreen(this);
    connect(ui->auto80, &QPushButton::clicked, this, &ApertureSettings::btn1);
    connect(ui->autoApp, &QPushButton::clicked, this, &ApertureSettings::btn2);
    connect(ui->threeMil, &QPushButton::clicked, this, &ApertureSettings::btn3);
    connect(ui->fiveMil, &QPushButton::clicked, this, &ApertureSettings::btn4);
    connect(ui->sixMil, &QPushButton::clicked, this, &ApertureSettings::btn5);
    connect(ui->eightMil, &QPushButton::clicked, this, &ApertureSettings::btn6);
    connect(ui->tenmil, &QPushButton::clicked, this, &ApertureSettings::btn7);
    connect(ui->twelveMil, &QPushButton::clicked, this, &ApertureSettings::btn8);
    connect(ui->twentyMil, &QPushButton::clicked, this, &ApertureSettings::btn9);
    connect(ui->sixteenMil, &QPushButton::clicked, this, &ApertureSettings::btn10);
    connect(ui->closeButton, &QPushButton::clicked, this, &QDialog::reject);
    SetupButtons();
}

ApertureSettings::~ApertureSettings()
{
    delete ui;
}

void ApertureSettings::SetupButtons()
{
    // Only visibility changes; the hidden buttons stay connected.
    for (QPushButton *button : {ui->auto80, ui->eightMil, ui->twelveMil, ui->sixteenMil})
        button->setVisible(!reducedChoice);
}

void ApertureSettings::choose(int value)
{
    // Set before the signal and before accept, so a receiver or the caller reading chosenValue
    // sees the new value.
    chosenValue = value;
    emit returnValueChanged(value);
    accept();
}

void ApertureSettings::btn1() { choose(0); }
// 2048 stands for the automatic aperture; the other values are tenths of a mil, so 30 is 3 mil.
void ApertureSettings::btn2() { choose(2048); }
void ApertureSettings::btn3() { choose(30); }
void ApertureSettings::btn4() { choose(50); }
void ApertureSettings::btn5() { choose(60); }
void ApertureSettings::btn6() { choose(80); }
void ApertureSettings::btn7() { choose(100); }
void ApertureSettings::btn8() { choose(120); }
void ApertureSettings::btn9() { choose(200); }
// The 16 mil button is btn10, out of ascending order, and its value 160 matches its label.
void ApertureSettings::btn10() { choose(160); }
