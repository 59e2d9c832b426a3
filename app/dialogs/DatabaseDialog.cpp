/*
 * Compacts the results database without blocking the dialog. A press enters a guarded handler run,
 * pauses the main window's sleep, and moves a compactorClass worker onto a new thread. While the
 * thread runs, a wait message swaps its indicator once a second. The worker keeps a failed query's
 * text rather than letting it leave the thread. After the thread is joined, the dialog frees both
 * objects, resumes sleep and reports any failure.
 */
#include "app/dialogs/DatabaseDialog.h"

#include "app/dialogs/DialogSupport.h"
#include "app/dialogs/EventPump.h"
#include "app/records/QueryFailedException.h"
#include "app/records/QuilmarkDatabase.h"
#include "app/shell/FramelessDialog.h"
#include "app/shell/HandlerRun.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MessageDialog.h"
#include "app/shell/Utilities.h"

#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

namespace {

// How long each indicator glyph shows; a pass ends sooner once the thread stops.
constexpr int kIndicatorMs = 1000;

// The handler run's key: isCompacting and the press handler use the same name, so a second press
// while one runs returns at once.
constexpr const char *kCompaction = "on_compactDbButton_clicked";

}  // namespace

void compactorClass::process()
{
    // Cleared first, so an earlier failure does not outlive a later success.
    error_.clear();
    try {
        QuilmarkDatabase::getInstance()->CompactDb();
    } catch (const QueryFailedException &failure) {
        error_ = QString::fromUtf8(failure.what());
    }
    // Emitted on success and failure alike: it quits the thread, which ends the dialog's wait
    // loop.
    emit finished();
}

DatabaseDialog::DatabaseDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DatabaseDialog"));
    Screen::coverScreen(this);
    auto *column = new QVBoxLayout(this);
    topLabel = DialogSupport::named(new QLabel(tr("Database Settings"), this), "topLabel");
    topLabel->setStyleSheet(QStringLiteral("background:lightgray; color:black"));
    topLabel->setAlignment(Qt::AlignCenter);
    compactDbButton = DialogSupport::named(new QPushButton(tr("Compact Database"), this), "compactDbButton");
    closeButton = DialogSupport::named(new QPushButton(tr("Close"), this), "closeButton");
    column->addWidget(topLabel);
    column->addWidget(compactDbButton);
    column->addStretch();
    column->addWidget(closeButton);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    QMetaObject::connectSlotsByName(this);
}

bool DatabaseDialog::isCompacting() const
{
    return HandlerRun::isRunning(this, kCompaction);
}

void DatabaseDialog::on_compactDbButton_clicked()
{
    const HandlerRun run(this, kCompaction);
    if (!run.entered())
        return;
    // The main window's sleep would close the database under the compaction.
    MainWindow *mainWindow = MainWindow::getInstance();
    if (mainWindow)
        mainWindow->sleepModePause();

    MessageDialog message(this);
    message.setTitle(tr("Compacting Database"));
    message.hideButtons();
    auto *thread = new QThread();
    auto *worker = new compactorClass();
    worker->moveToThread(thread);
    // Connected before start, so process runs on the new thread as soon as it starts.
    connect(thread, &QThread::started, worker, &compactorClass::process);
    connect(worker, &compactorClass::finished, thread, &QThread::quit);
    thread->start();
    message.show();

    int pass = 0;
    while (thread->isRunning()) {
        ++pass;
        // The two glyphs alternate: odd passes show the first, even passes the second.
        const QString indicator = pass % 2 == 1 ? QStringLiteral("\u25D0") : QStringLiteral("\u25D1");
        message.setMessage(QStringLiteral("<h1> ") + tr("Compacting Database ") + indicator + QStringLiteral("</h1>"));
        EventPump::forMs(kIndicatorMs, [thread] { return !thread->isRunning(); });
    }
    message.close();
    // Joined before deletion, so neither the worker nor the thread is freed while still in use;
    // the error is copied out before the worker goes.
    thread->wait();
    const QString error = worker->error();
    delete worker;
    delete thread;
    if (mainWindow)
        mainWindow->sleepModeUnPause();

    if (!error.isEmpty()) {
        Utilities::Log(QStringLiteral("DatabaseDialog: compaction failed: ") + error);
        DialogSupport::tell(this, tr("Compacting Database"),
                            tr("<h2>The database could not be compacted.</h2>") + error.toHtmlEscaped());
    }
}
