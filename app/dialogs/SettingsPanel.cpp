/*
 * Builds the settings panel as a column of headed button grids and opens each settings dialog
 * through runFresh. runFresh creates the dialog, runs it modally and deletes it when exec returns,
 * so each opening starts from a newly built dialog. The guarded pointers hold a dialog only while
 * its run lasts. The destructor deletes whatever is still held, and closeEvent closes every
 * descendant dialog before the panel accepts its own close.
 */
#include "app/dialogs/SettingsPanel.h"

#include "app/dialogs/ApplicationStandardsDialog.h"
#include "app/dialogs/CalibrationDialog.h"
#include "app/dialogs/DatabaseDialog.h"
#include "app/dialogs/DecodeOptionsDialog.h"
#include "app/dialogs/DialogSupport.h"
#include "app/dialogs/GeneralSettingsPanel.h"
#include "app/dialogs/ReportOptionsDialog.h"
#include "app/dialogs/SymbologySettingsDialog.h"
#include "app/shell/FramelessDialog.h"
#include "app/shell/HandlerRun.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char headingStyle[] = "background:lightgray; color:black";

}  // namespace

SettingsPanel::SettingsPanel(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SettingsPanel"));
    setWindowTitle(tr("Form"));
    Screen::coverScreen(this);

    auto *column = new QVBoxLayout(this);
    auto heading = [this](const QString &text, const char *name) {
        auto *label = DialogSupport::named(new QLabel(text, this), name);
        label->setStyleSheet(QLatin1String(headingStyle));
        label->setAlignment(Qt::AlignCenter);
        return label;
    };
    auto button = [this](const QString &text, const char *name) {
        return DialogSupport::panelButton(this, text, name);
    };
    topLabel = heading(tr("Verification Scan Options"), "topLabel");
    symbologiesButton = button(tr("Symbologies"), "symbologiesButton");
    decodeButton = button(tr("Decode Opts"), "decodeButton");
    applicationButton = button(tr("Application"), "applicationButton");
    reportOptsButton = button(tr("Report Opts"), "reportOptsButton");
    systemSettingsLabel = heading(tr("System Settings"), "systemSettingsLabel");
    // The Advanced button opens GeneralSettingsPanel.
    generalButton = button(tr("Advanced"), "generalButton");
    databaseButton = button(tr("Database"), "databaseButton");
    calibrateButton = button(tr("Calibrate"), "calibrateButton");
    closeButton = button(tr("Close"), "closeButton");

    column->addWidget(topLabel);
    auto *scanGrid = new QGridLayout();
    scanGrid->addWidget(symbologiesButton, 0, 0);
    scanGrid->addWidget(decodeButton, 0, 1);
    scanGrid->addWidget(applicationButton, 1, 0);
    scanGrid->addWidget(reportOptsButton, 1, 1);
    column->addLayout(scanGrid);
    column->addWidget(systemSettingsLabel);
    auto *systemGrid = new QGridLayout();
    systemGrid->addWidget(generalButton, 0, 0);
    systemGrid->addWidget(databaseButton, 0, 1);
    // Calibrate sits alone in the second row of the system grid; the stretch below pushes Close to
    // the bottom.
    systemGrid->addWidget(calibrateButton, 1, 0);
    column->addLayout(systemGrid);
    column->addStretch();
    column->addWidget(closeButton);

    connect(symbologiesButton, &QPushButton::clicked, this, &SettingsPanel::showSymbologySettingsDialog);
    connect(decodeButton, &QPushButton::clicked, this, &SettingsPanel::showDecodeOptionsDialog);
    connect(applicationButton, &QPushButton::clicked, this, &SettingsPanel::showApplicationStandardsDialog);
    connect(reportOptsButton, &QPushButton::clicked, this, &SettingsPanel::showReportOptionsDialog);
    connect(generalButton, &QPushButton::clicked, this, &SettingsPanel::showGeneralSettingsPanel);
    connect(databaseButton, &QPushButton::clicked, this, &SettingsPanel::showDatabaseDialog);
    connect(calibrateButton, &QPushButton::clicked, this, &SettingsPanel::showCalibrationDialog);
    connect(closeButton, &QPushButton::clicked, this, &SettingsPanel::closeWindow);
}

SettingsPanel::~SettingsPanel()
{
    // A dialog still held is one whose modal run has not returned yet.
    delete calibrationDialog;
    // QPointer turns null when its dialog is destroyed, and deleting a null pointer does nothing,
    // so only dialogs still alive are freed here.
    delete symbologyDialog;
    delete decodeOptionsDialog;
    delete applicationStandardsDialog;
    delete generalSettingsPanel;
    delete databaseDialog;
    delete reportOptionsDialog;
}

template <typename Dialog>
void SettingsPanel::runFresh(QPointer<Dialog> &held)
{
    // One settings dialog at a time runs from the panel.
    const HandlerRun run(this, "runFresh");
    if (!run.entered())
        return;
    // The dialog is parented to the panel, so findChildren in closeEvent reaches it while it runs.
    held = new Dialog(this);
    // exec blocks in a nested event loop until the dialog finishes or is hidden.
    held->exec();
    // Something else may have deleted the dialog meanwhile; the guarded
    // reference is then already clear.
    delete held;
    // After this the pointer stays null until the next run.
    held.clear();
}

// Each show slot passes its own guarded pointer, so every dialog type has its own slot for the run
// in progress.
void SettingsPanel::showCalibrationDialog()
{
    runFresh(calibrationDialog);
}

void SettingsPanel::showSymbologySettingsDialog()
{
    runFresh(symbologyDialog);
}

void SettingsPanel::showDecodeOptionsDialog()
{
    runFresh(decodeOptionsDialog);
}

void SettingsPanel::showApplicationStandardsDialog()
{
    runFresh(applicationStandardsDialog);
}

void SettingsPanel::showGeneralSettingsPanel()
{
    runFresh(generalSettingsPanel);
}

void SettingsPanel::showDatabaseDialog()
{
    runFresh(databaseDialog);
}

void SettingsPanel::showReportOptionsDialog()
{
    runFresh(reportOptionsDialog);
}

void SettingsPanel::closeWindow()
{
    // close sends a close event, so this path also goes through closeEvent.
    close();
}

void SettingsPanel::closeEvent(QCloseEvent *event)
{
    // findChildren searches recursively, so nested dialogs are closed too. Closing a dialog that
    // is in exec ends that loop, and runFresh then deletes it.
    for (QDialog *dialog : findChildren<QDialog *>())
        dialog->close();
    // Accepting the event lets the panel close after its dialogs.
    event->accept();
}
