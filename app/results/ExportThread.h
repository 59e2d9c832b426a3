#pragma once

#include "app/results/ResultsListView.h"

#include <QList>
#include <QThread>

#include <atomic>

// Prints the receipts of results one after the other off the GUI thread,
// marking each printed as soon as its receipt came out; a stop request ends
// it before its next result.
class ExportThread : public QThread
{
    Q_OBJECT

public:
    explicit ExportThread(const QList<ResultsIterator> &results, QObject *parent = nullptr);

    // Safe from any thread: the result in hand is finished first.
    void requestStop();
    // Read once the thread has finished.
    int printedCount() const { return printed; }
    int failedCount() const { return failed; }

    // The status with the given flag added; a failed write is logged.
    static void setStatus(const QString &verificationId, ResultsListView::ResultStatus status);

signals:
    void updateProgress(int index);
    // Emitted the moment each result is taken up, before any of its work.
    void resultStarted(int index);
    void stopPrint();
    void setPrintSuccess(bool success);

protected:
    void run() override;

private:
    QList<ResultsIterator> results;
    std::atomic<bool> carryOn{true};
    int printed = 0;
    int failed = 0;
};

// While it lives, the main window's tick counts toward neither automatic
// sleep nor automatic log-out.
class noSleep
{
public:
    noSleep();
    ~noSleep();
    noSleep(const noSleep &) = delete;
    noSleep &operator=(const noSleep &) = delete;
};
