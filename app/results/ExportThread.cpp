#include "app/results/ExportThread.h"

#include "app/records/QueryFailedException.h"
#include "app/records/QuilmarkDatabase.h"
#include "app/results/VerificationDetails.h"
#include "app/shell/MainWindow.h"
#include "app/shell/Utilities.h"

#include <QSqlQuery>

ExportThread::ExportThread(const QList<ResultsIterator> &results, QObject *parent)
    : QThread(parent), results(results)
{
}

void ExportThread::requestStop()
{
    carryOn = false;
}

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

// pending: results leave the device (the PDF mode of the worker, for the
// export to the USB drive).
void ExportThread::run()
{
    const int n = int(results.size());
    if (n == 0)
        return;
    Utilities::SetCpuFreq(1000000);
    printed = 0;
    failed = 0;
    for (int i = 0; i < n && carryOn; ++i) {
        emit resultStarted(i);
        emit updateProgress(i);
        VerificationDetails details(results[i].verificationId);
        if (Utilities::Print(&details)) {
            ++printed;
            setStatus(results[i].verificationId,
                      ResultsListView::ResultStatus(results[i].status | ResultsListView::RESULT_PRINTED));
        } else {
            ++failed;
        }
        emit updateProgress(i);
    }
    emit setPrintSuccess(failed == 0);
    emit stopPrint();
    carryOn = true;
    Utilities::ToggleMassStorage(false);
}

noSleep::noSleep()
{
    if (MainWindow *window = MainWindow::getInstance())
        window->sleepModePause();
}

noSleep::~noSleep()
{
    if (MainWindow *window = MainWindow::getInstance())
        window->sleepModeUnPause();
}
