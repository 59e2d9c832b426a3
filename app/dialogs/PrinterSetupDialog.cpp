/*
 * Lets the operator choose the printer type stored in the configuration, re-assert the CUPS
 * default printer and empty the print queue. The constructor lays out the widgets and calls init,
 * which fills the printer list from CUPS and checks the radio button for the stored type. save
 * writes the type back and hands the listed printer to lpadmin, and clearPrintQueue runs cancel
 * -a. Both commands go through DialogSupport::runOrTell along with a title and an error text, and
 * save uses its result to decide whether to close.
 */
#include "app/dialogs/PrinterSetupDialog.h"

#include "app/dialogs/DialogSupport.h"
#include "app/shell/Configuration.h"
#include "app/shell/FramelessDialog.h"
#include "app/shell/HandlerRun.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using DialogSupport::named;

PrinterSetupDialog::PrinterSetupDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PrinterSetupDialog"));
    Screen::coverScreen(this);
    auto *column = new QVBoxLayout(this);
    topLabel = named(new QLabel(tr("Printer Settings"), this), "topLabel");
    topLabel->setStyleSheet(QStringLiteral("background:lightgray; color:black"));
    topLabel->setAlignment(Qt::AlignCenter);
    line_2 = named(new QFrame(this), "line_2");
    line_2->setFrameShape(QFrame::HLine);
    selectAvailableInstLabel =
        named(new QLabel(tr("Please Select the default printer to use."), this), "selectAvailableInstLabel");
    availPrintersLabel = named(new QLabel(tr("Available Printers:"), this), "availPrintersLabel");
    availPrintersComboBox = named(new QComboBox(this), "availPrintersComboBox");
    label = named(new QLabel(tr("Printer Queue:"), this), "label");
    label->setStyleSheet(QStringLiteral("background:white; color:black"));
    clearQueueButton = named(new QPushButton(tr("Clear Print Queue"), this), "clearQueueButton");
    prnTypeGrBx = named(new QGroupBox(tr("Printer Type"), this), "prnTypeGrBx");
    auto *types = new QVBoxLayout(prnTypeGrBx);
    thermalPrnBtn = named(new QRadioButton(tr("Thermal"), prnTypeGrBx), "thermalPrnBtn");
    genericPrnBtn = named(new QRadioButton(tr("Generic"), prnTypeGrBx), "genericPrnBtn");
    dotMatrixPrnBtn = named(new QRadioButton(tr("Dot Matrix"), prnTypeGrBx), "dotMatrixPrnBtn");
    types->addWidget(thermalPrnBtn);
    types->addWidget(genericPrnBtn);
    types->addWidget(dotMatrixPrnBtn);
    saveButton = named(new QPushButton(tr("Save"), this), "saveButton");
    closeButton = named(new QPushButton(tr("Close"), this), "closeButton");
    // Every widget goes into the single column in this order; the radio buttons sit inside the
    // group box's own layout.
    for (QWidget *widget : std::initializer_list<QWidget *>{topLabel, line_2, selectAvailableInstLabel,
                                                            availPrintersLabel, availPrintersComboBox, label,
                                                            clearQueueButton, prnTypeGrBx, saveButton, closeButton})
        column->addWidget(widget);
    connect(clearQueueButton, &QPushButton::clicked, this, &PrinterSetupDialog::clearPrintQueue);
    connect(saveButton, &QPushButton::clicked, this, &PrinterSetupDialog::save);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);

    // The printer list and its labels are hidden but still filled by init, so save still reads the
    // CUPS default as the hidden list's current item.
    line_2->hide();
    selectAvailableInstLabel->hide();
    availPrintersLabel->hide();
    availPrintersComboBox->hide();
    init();
}

void PrinterSetupDialog::init()
{
    for (const QPrinterInfo &printer : QPrinterInfo::availablePrinters()) {
        availPrintersComboBox->addItem(printer.printerName());
        // The item just added is the last one, so count() - 1 selects the CUPS default.
        if (printer.isDefault())
            availPrintersComboBox->setCurrentIndex(availPrintersComboBox->count() - 1);
    }
    // Type 1 checks Generic, 2 checks Dot Matrix, and any other stored value, 0 included, falls
    // back to Thermal. save maps these back to 1, 2 and 0, so an unknown value is rewritten as 0.
    switch (Configuration::getInstance().PrinterType) {
    case 1:
        genericPrnBtn->setChecked(true);
        break;
    case 2:
        dotMatrixPrnBtn->setChecked(true);
        break;
    default:
        thermalPrnBtn->setChecked(true);
        break;
    }
}

void PrinterSetupDialog::save()
{
    const HandlerRun run(this, "save");
    if (!run.entered())
        return;
    // The receipts' control codes follow the printer type whether or not a
    // CUPS printer exists.
    Configuration &config = Configuration::getInstance();
    // init always checks one of the three radio buttons, so this yields 0, 1 or 2 from the page.
    config.PrinterType = genericPrnBtn->isChecked() ? 1 : dotMatrixPrnBtn->isChecked() ? 2 : 0;
    config.Save();
    const QString printer = availPrintersComboBox->currentText();
    // With no CUPS printers the list is empty and lpadmin -d is skipped, so the dialog closes
    // after only the type is saved. When runOrTell reports false the dialog stays open.
    if (!printer.isEmpty() &&
        !DialogSupport::runOrTell(this, tr("Printer Settings"), tr("<h2>The default printer could not be set.</h2>"),
                                  "PrinterSetupDialog::save", QStringLiteral("lpadmin"), {QStringLiteral("-d"), printer}))
        return;
    close();
}

void PrinterSetupDialog::clearPrintQueue()
{
    const HandlerRun run(this, "clearPrintQueue");
    if (!run.entered())
        return;
    // The result of cancel -a is not used; the dialog stays open either way.
    DialogSupport::runOrTell(this, tr("Printer Settings"), tr("<h2>The print queue could not be cleared.</h2>"),
                             "PrinterSetupDialog::clearPrintQueue", QStringLiteral("/usr/bin/cancel"),
                             {QStringLiteral("-a")});
}
