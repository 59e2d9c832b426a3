#include "app/dialogs/PrinterSetupDialog.h"

#include "app/shell/CommandRunner.h"
#include "app/shell/Configuration.h"
#include "app/shell/MessageDialog.h"
#include "app/shell/Utilities.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

template <typename Widget>
Widget *named(Widget *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Why a print-system command did not succeed, for the operator.
QString failure(const QString &program, const CommandRunner::Result &result)
{
    QString why = result.finished ? program + QStringLiteral(" exited with code ") + QString::number(result.exitCode)
                                  : program + QStringLiteral(": ") + result.errorText;
    const QString error = QString::fromLocal8Bit(result.standardError).trimmed();
    if (!error.isEmpty())
        why += QStringLiteral(": ") + error;
    return why;
}

}  // namespace

PrinterSetupDialog::PrinterSetupDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PrinterSetupDialog"));
    setWindowFlags(Qt::FramelessWindowHint);
    setMaximumSize(480, 640);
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
    for (QWidget *widget : std::initializer_list<QWidget *>{topLabel, line_2, selectAvailableInstLabel,
                                                            availPrintersLabel, availPrintersComboBox, label,
                                                            clearQueueButton, prnTypeGrBx, saveButton, closeButton})
        column->addWidget(widget);
    connect(clearQueueButton, &QPushButton::clicked, this, &PrinterSetupDialog::clearPrintQueue);
    connect(saveButton, &QPushButton::clicked, this, &PrinterSetupDialog::save);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);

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
        if (printer.isDefault())
            availPrintersComboBox->setCurrentIndex(availPrintersComboBox->count() - 1);
    }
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

void PrinterSetupDialog::tell(const QString &message)
{
    MessageDialog box(this, false);
    box.setTitle(tr("Printer Settings"));
    box.setMessage(message);
    box.exec();
}

void PrinterSetupDialog::save()
{
    // The receipts' control codes follow the printer type whether or not a
    // CUPS printer exists.
    Configuration &config = Configuration::getInstance();
    config.PrinterType = genericPrnBtn->isChecked() ? 1 : dotMatrixPrnBtn->isChecked() ? 2 : 0;
    config.Save();
    const QString printer = availPrintersComboBox->currentText();
    if (!printer.isEmpty()) {
        const QString program = QStringLiteral("lpadmin");
        const CommandRunner::Result result = CommandRunner::run(program, {QStringLiteral("-d"), printer});
        if (!result.succeeded()) {
            Utilities::Log(QStringLiteral("PrinterSetupDialog::save: ") + failure(program, result));
            tell(tr("<h2>The default printer could not be set.</h2>") + failure(program, result).toHtmlEscaped());
            return;
        }
    }
    close();
}

void PrinterSetupDialog::clearPrintQueue()
{
    const QString program = QStringLiteral("/usr/bin/cancel");
    const CommandRunner::Result result = CommandRunner::run(program, {QStringLiteral("-a")});
    if (!result.succeeded()) {
        Utilities::Log(QStringLiteral("PrinterSetupDialog::clearPrintQueue: ") + failure(program, result));
        tell(tr("<h2>The print queue could not be cleared.</h2>") + failure(program, result).toHtmlEscaped());
    }
}
