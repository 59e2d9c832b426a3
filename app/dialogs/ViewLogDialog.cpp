/*
 * Loads the whole log file once, at construction, into a full-screen text browser; Close accepts
 * the dialog.
 */
#include "app/dialogs/ViewLogDialog.h"

#include "app/shell/Configuration.h"
#include "app/shell/DeviceRoot.h"
#include "app/shell/FramelessDialog.h"

#include "ui_ViewLogDialog.h"

#include <QFile>

ViewLogDialog::ViewLogDialog(QWidget *parent) : QDialog(parent), ui(new Ui::ViewLogDialog)
{
    ui->setupUi(this);
    Screen::coverScreen(this);
    setWindowState(windowState() | Qt::WindowFullScreen);
    connect(ui->closeButton, &QPushButton::clicked, this, &QDialog::accept);
    // The file Utilities::Log appends to.
    QFile log(DeviceRoot::path(Configuration::getInstance().getLogFilePath()));
    // A log that cannot be opened leaves the browser empty, with no message shown.
    if (log.open(QIODevice::ReadOnly | QIODevice::Text))
        ui->textBrowser->setPlainText(QString::fromUtf8(log.readAll()));
}

ViewLogDialog::~ViewLogDialog()
{
    delete ui;
}
