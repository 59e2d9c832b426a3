#pragma once

#include <QDialog>
#include <QModelIndex>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <utility>

class DetailsView;
class ExportThread;
class QPixmap;
class QSqlQueryModel;
class ResultsListSelectionsDialog;
class ResultsListSettingsDialog;
class Ui_ResultsListView;
class VerificationDetails;
struct ResultsIterator;

// The stored verifications, newest first, one page at a time: rows chosen
// by hand or by a selection, one opened in the details view.
class ResultsListView : public QDialog
{
    Q_OBJECT

public:
    // The status column: bit 1 printed, bit 2 exported; nothing clears one.
    enum ResultStatus { RESULT_NEW = 0, RESULT_PRINTED = 1, RESULT_EXPORTED = 2, RESULT_PRINTED_EXPORTED = 3 };

    explicit ResultsListView(QWidget *parent = nullptr);
    ~ResultsListView() override;

    // Loads the current page with the row limit of the configuration.
    void initTableView();

public slots:
    void pageBeginning();
    void pageBack();
    void pageForward();
    void pageEnd();
    void getNumber(int choice);
    void setRowLimit(int limit);
    void showDetails(const QModelIndex &index);
    void showDetails();
    void showSelectionsDialog();
    void showSettingsDialog();
    void updateBattery(int level);
    void printSelected();
    void exportPdfs();
    void PrintAll();
    void stopPrint();
    void setPrintSuccess(bool success);
    void getFiles(QStringList files);

signals:
    void batteryChanged(int level);
    // A print or export worker made and about to start: a chance to watch
    // its signals.
    void workerStarting(ExportThread *worker);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // The page at the current offset; nothing while there is no model.
    void loadPage();
    // Every result the condition (a where clause, or nothing for all)
    // names, newest first, all selected. False when they could not be read.
    bool selectAll(const QString &condition);
    // The rows of the statement, with its values bound, put in the table.
    // A database out of reach, or a statement that fails, leaves the table
    // without rows and is said. False then.
    bool showRows(const QString &statement, const QList<std::pair<QString, QVariant>> &bound = {});
    // The table's columns named, hidden and sized; nothing while the model
    // has none (its statement failed).
    void layOutColumns();
    void fitRows();
    // Rows the table has fetched as it was scrolled: fitted, and selected
    // while it shows a selection choice.
    void rowsFetched(int first, int last);
    // The selected results, oldest first after a selection choice.
    QList<ResultsIterator> selectedResults();
    // Tells the operator that the results could not be read, and why.
    void sayUnreadable(const QString &why);
    // The worker run to its end behind the progress dialog with the text and
    // a bar of n steps; Stop, or any close of the dialog, reaches it through
    // stopPrint().
    void runWithProgress(ExportThread &worker, const QString &text, int n);
    // The reports the worker made in the folder (files, one per made result)
    // copied or merged onto the USB drive, the results that reached it
    // marked exported, the drive offered to the PC while the outcome is
    // shown.
    void putOnDrive(const ExportThread &worker, bool multiple, const QString &folder, int selected);
    // "PDF Export Success"; or that the export was stopped, with how many of
    // the selected results reached the drive; or the counts; and what went
    // wrong with the drive.
    void showExportOutcome(int exported, int failed, const QStringList &problems, int selected, bool stopped);

    Ui_ResultsListView *ui;
    DetailsView *detailsView = nullptr;
    ResultsListSelectionsDialog *selectionsDialog = nullptr;
    ResultsListSettingsDialog *settingsDialog = nullptr;
    QSqlQueryModel *model = nullptr;
    bool printSuccess = false;
    VerificationDetails *shownReport = nullptr;
    QPixmap *summaryPicture = nullptr;
    int offset = 0;
    int rowLimit = 0;
    // The condition of the selection choice the table shows, while it shows
    // one: the rows it names are selected, the table fetches them a part at
    // a time as it is scrolled.
    std::optional<QString> chosen;
    // Set while a statement's rows are put in the table.
    bool loading = false;
    QString pageQuery;
    QStringList files;
    ExportThread *running = nullptr;
};

// One selected result handed to the export worker.
struct ResultsIterator {
    QString verificationId;
    ResultsListView::ResultStatus status = ResultsListView::RESULT_NEW;
};
