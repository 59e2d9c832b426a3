#pragma once

#include "app/results/ResultsListView.h"

#include <QList>
#include <QThread>

#include <atomic>
#include <exception>

// Prints the receipts of results, or makes their PDF reports, one after the
// other off the GUI thread; a stop request ends it before its next result.
// A receipt is marked printed as soon as it came out; a report is marked
// exported by the view, once it has reached the drive. A result that cannot
// be read (the database fails) ends the work: it and the results after it
// count as failed, what was done before stands.
class ExportThread : public QThread
{
    Q_OBJECT

public:
    // Print mode.
    explicit ExportThread(const QList<ResultsIterator> &results, QObject *parent = nullptr);
    // PDF mode: the reports are made in the folder (a private one).
    ExportThread(const QList<ResultsIterator> &results, const QString &pdfFolder, QObject *parent = nullptr);

    // Safe from any thread: the result in hand is finished first.
    void requestStop();
    // Read once the thread has finished.
    int printedCount() const { return printed; }
    // Receipts not printed, or reports not made.
    int failedCount() const { return failed; }
    // Whether a stop request ended the work before its last result.
    bool wasStopped() const { return stopped; }
    // PDF mode: the results whose report was made, in the order of the files
    // handed over by returnFiles.
    QList<ResultsIterator> madeResults() const { return made; }

    // The status with the given flag added; a failed write is logged.
    static void setStatus(const QString &verificationId, ResultsListView::ResultStatus status);

signals:
    void updateProgress(int index);
    // Emitted the moment each result is taken up, before any of its work.
    void resultStarted(int index);
    void stopPrint();
    void setPrintSuccess(bool success);
    void returnFiles(QStringList files);

protected:
    void run() override;

private:
    void printReceipts();
    void makePdfs();
    // Counts the result at index and those after it as failed: the work ends.
    void endOnFailure(int index, const std::exception &failure);

    QList<ResultsIterator> results;
    const bool printMode;
    const QString pdfFolder;
    QList<ResultsIterator> made;
    std::atomic<bool> carryOn{true};
    int printed = 0;
    int failed = 0;
    bool stopped = false;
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
