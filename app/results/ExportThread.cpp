/*
 * Runs the export work off the GUI thread: run() picks receipt printing or PDF making by the
 * constructor used, and either walks the results in order, emitting resultStarted and
 * updateProgress for each. carryOn is the atomic flag that requestStop clears from another thread,
 * and it is checked only before each result. run() resets the counters and the made list when it
 * starts and sets carryOn back to true when it ends, so the object can be run again. In print mode
 * the thread marks each printed receipt in the database itself. In PDF mode it only hands out the
 * files and the made results for the receiver to mark. noSleep pauses the main window's sleep mode
 * for as long as it lives.
 */
#include "app/results/ExportThread.h"

#include "app/records/QueryFailedException.h"
#include "app/records/QuilmarkDatabase.h"
#include "app/results/ReportDocument.h"
#include "app/results/VerificationDetails.h"
#include "app/shell/MainWindow.h"
#include "app/shell/Utilities.h"

#include <QDir>
#include <QSqlQuery>

ExportThread::ExportThread(const QList<ResultsIterator> &results, QObject *parent)
    : QThread(parent), results(results), printMode(true)
{
}

ExportThread::ExportThread(const QList<ResultsIterator> &results, const QString &pdfFolder, QObject *parent)
    : QThread(parent), results(results), printMode(false), pdfFolder(pdfFolder)
{
}

void ExportThread::requestStop()
{
    carryOn = false;
}

// No connection, a statement that cannot be prepared, or a QueryFailedException each end the call
// quietly, and the caller's counts stay as they were. The status goes in as its decimal number.
void ExportThread::setStatus(const QString &verificationId, ResultsListView::ResultStatus status)
{
    try {
        if (!QuilmarkDatabase::getInstance()->checkConnection())
            return;
        std::optional<QSqlQuery> query = QuilmarkDatabase::prepare(
            QStringLiteral("update verification_results set status = ? where verification_id = ?;"));
        if (!query)
            return;
        query->addBindValue(QString::number(status));
        query->addBindValue(verificationId);
        QuilmarkDatabase::execLogged(*query, "ExportThread::setStatus");
    } catch (const QueryFailedException &) {
    }
}

void ExportThread::run()
{
    // An empty list returns before any signal: stopPrint is not emitted, and mass storage is not
    // switched.
    if (results.isEmpty())
        return;
    Utilities::SetCpuFreq(1000000);
    printed = 0;
    failed = 0;
    stopped = false;
    made.clear();
    if (printMode)
        printReceipts();
    else
        makePdfs();
    emit stopPrint();
    // Reset after the work, so a stop request from this run does not end the next run at once.
    carryOn = true;
    Utilities::ToggleMassStorage(false);
}

void ExportThread::endOnFailure(int index, const std::exception &failure)
{
    Utilities::Log(QStringLiteral("ExportThread: the work ends at result %1 of %2: %3")
                       .arg(index + 1)
                       .arg(results.size())
                       .arg(QString::fromUtf8(failure.what())));
    // For example, with 10 results and a failure at index 3, 7 are added (results 4 to 10), so
    // printed plus failed then equals the list size.
    failed += int(results.size()) - index;
}

void ExportThread::printReceipts()
{
    for (int i = 0; i < results.size() && carryOn; ++i) {
        emit resultStarted(i);
        emit updateProgress(i);
        bool ok = false;
        try {
            VerificationDetails details(results[i].verificationId);
            ok = Utilities::Print(&details);
        } catch (const std::exception &failure) {
            endOnFailure(i, failure);
            break;
        }
        if (ok) {
            ++printed;
            // RESULT_PRINTED is ORed into the status copied at construction, not into one read
            // back from the database.
            setStatus(results[i].verificationId,
                      ResultsListView::ResultStatus(results[i].status | ResultsListView::RESULT_PRINTED));
        } else {
            ++failed;
        }
        emit updateProgress(i);
    }
    // Only a stop makes the sum fall short, since endOnFailure fills it up. For example, a stop
    // after 4 printed of 10 gives 4 < 10, which is true.
    stopped = printed + failed < results.size();
    emit setPrintSuccess(failed == 0);
}

void ExportThread::makePdfs()
{
    QStringList files;
    for (int i = 0; i < results.size() && carryOn; ++i) {
        emit resultStarted(i);
        // A folder per result: two results of one name (same symbol, data
        // and second) both reach a merged file.
        const QDir folder(QDir(pdfFolder).filePath(QString::number(i)));
        // Only a report that was made goes on; nothing is marked before it
        // has reached the drive.
        try {
            VerificationDetails details(results[i].verificationId);
            if (folder.mkpath(QStringLiteral(".")) && Utilities::GeneratePdf(&details, folder.path())) {
                // files and made grow together, so index k of one matches index k of the other.
                files.append(folder.filePath(reportFileName(*details.result) + QStringLiteral(".pdf")));
                made.append(results[i]);
            } else {
                ++failed;
            }
        } catch (const std::exception &failure) {
            endOnFailure(i, failure);
            break;
        }
        emit updateProgress(i);
    }
    stopped = made.size() + failed < results.size();
    // Emitted after a stop or a failure as well, with whatever was made. run() emits stopPrint
    // only after this.
    emit returnFiles(files);
}

noSleep::noSleep()
{
    // getInstance may return null; the destructor checks again, so a pause is undone only where it
    // was made.
    if (MainWindow *window = MainWindow::getInstance())
        window->sleepModePause();
}

noSleep::~noSleep()
{
    if (MainWindow *window = MainWindow::getInstance())
        window->sleepModeUnPause();
}
