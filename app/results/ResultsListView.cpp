#include "app/results/ResultsListView.h"

#include "ui_ResultsListView.h"

#include "app/records/QueryFailedException.h"
#include "app/records/QuilmarkDatabase.h"
#include "app/records/VerificationData.h"
#include "app/records/VerificationResult.h"
#include "app/results/DetailsView.h"
#include "app/results/ExportDrive.h"
#include "app/results/ExportFolder.h"
#include "app/results/ExportPdfsDialog.h"
#include "app/results/ExportThread.h"
#include "app/results/ResultsListSelectionsDialog.h"
#include "app/results/ResultsListSettingsDialog.h"
#include "app/results/VerificationDetails.h"
#include "app/results/ZeltoDialog.h"
#include "app/shell/Configuration.h"
#include "app/shell/DeviceRoot.h"
#include "app/shell/FramelessDialog.h"
#include "app/shell/HandlerRun.h"
#include "app/shell/MessageDialog.h"
#include "app/shell/TriggerWatcher.h"
#include "app/shell/Utilities.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QSet>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlError>
#include <QSqlRecord>

#include <chrono>
#include <optional>

namespace {

constexpr int kRowHeight = 65;

// What a cell adds to its text's width: the delegate's margins and the grid.
constexpr int kCellMargins = 12;

// The columns of the results' data and of their time.
constexpr int kDataColumn = 1;
constexpr int kDateColumn = 4;

// While it lives a touch, a key or a press of the trigger reaches nothing,
// whatever the screen shows: nothing may start beside a worker that finishes
// its result (another print or export, this list opened again over its own
// run, the camera gone live or a verification, the database or the engine
// used from the GUI thread). Dropped, not kept for later: a touch kept would
// land on whatever comes up next, such as the outcome's OK.
class InputHeld : public QObject
{
public:
    InputHeld() { QCoreApplication::instance()->installEventFilter(this); }
    ~InputHeld() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == triggerWatcherClass::pressEvent())
            return true;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
        case QEvent::KeyPress:
            return true;
        default:
            return false;
        }
    }
};

// From the end of a print or an export until its outcome has been on the
// screen long enough to be seen, a press of the trigger reaches nothing. The
// screen shows the worker's progress late and the trigger is read once a
// poll, so a press made at the progress, to stop a work that has ended
// meanwhile, reaches the program just after the outcome has come up: it
// would close the outcome before the operator saw it (or, with the list
// closed by a stop, start the camera beneath it). A press reaches the outcome
// once the trigger has been seen released after that time. Touches are not
// held: the outcome's OK answers at once.
class TriggerHeldForOutcome : public QObject
{
public:
    // The outcome is the first window shown over the list from now on.
    explicit TriggerHeldForOutcome(const QWidget *list) : list(list)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~TriggerHeldForOutcome() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!seenFrom && event->type() == QEvent::Show && watched->isWidgetType()) {
            const auto *shown = static_cast<QWidget *>(watched);
            if (shown->isWindow() && shown->parentWidget() == list)
                seenFrom = TriggerPress::Clock::now() + kSeeing;
            return false;
        }
        if (event->type() != triggerWatcherClass::pressEvent())
            return false;
        return !seenFrom || static_cast<TriggerPress *>(event)->releasedAt() < *seenFrom;
    }

private:
    // Longer than an operator takes to see a window come up and press.
    static constexpr std::chrono::milliseconds kSeeing{300};

    const QWidget *list;
    std::optional<TriggerPress::Clock::time_point> seenFrom;
};

// The results of the page. A word of the data longer than its column wraps
// anywhere: the list wraps its cells only between words.
class ResultsModel : public QSqlQueryModel
{
public:
    QVariant data(const QModelIndex &index, int role) const override
    {
        const QVariant value = QSqlQueryModel::data(index, role);
        if (role != Qt::DisplayRole || index.column() != kDataColumn)
            return value;
        constexpr int kLongWord = 12;
        const QString text = value.toString();
        QString shown;
        int run = 0;
        for (const QChar c : text) {
            if (run >= kLongWord && !c.isSpace())
                shown += QChar(0x200B);
            run = c.isSpace() ? 0 : run + 1;
            shown += c;
        }
        return shown;
    }
};

const char kColumns[] =
    "select grade, raw_data, symbology_type, verification_id, verification_time, status from verification_results";
// The results a selection choice names, for printing and export.
const char kNamed[] = "select verification_id, status from verification_results";
const char kNewestFirst[] = " order by verification_time desc";
constexpr int kStatusColumn = 5;

// The conditions of the selection choices.
const char kEveryResult[] = "";
const char kNotPrinted[] = " where status IN (0,2)";
const char kNotExported[] = " where status IN (0,1)";

// The statement prepared, its values bound, and run; none on a device
// started from its update partition, which runs without its database.
// Throws QueryFailedException when the database cannot be reached or the
// statement fails.
std::optional<QSqlQuery> run(const QString &statement, const QList<std::pair<QString, QVariant>> &bound = {})
{
    std::optional<QSqlQuery> query = QuilmarkDatabase::prepare(statement);
    if (!query)
        return query;
    for (const auto &[name, value] : bound)
        query->bindValue(name, value);
    if (!QuilmarkDatabase::execLogged(*query, "ResultsListView"))
        throw QueryFailedException(query->lastError().text());
    return query;
}

// Why the work's database operation failed (the database out of reach, a
// statement that failed); none when it ran.
template <typename Work>
std::optional<QString> failureOf(Work work)
{
    try {
        work();
    } catch (const QueryFailedException &failure) {
        return QString::fromUtf8(failure.what());
    }
    return std::nullopt;
}

ResultsIterator resultOf(const QSqlRecord &record)
{
    ResultsIterator result;
    result.verificationId = record.value(QStringLiteral("verification_id")).toString();
    result.status =
        ResultsListView::ResultStatus(record.value(QStringLiteral("status")).toInt() & ResultsListView::RESULT_PRINTED_EXPORTED);
    return result;
}

// Print and export share one run: one operation at a time, whichever of
// their buttons is reached while the other waits in a box.
constexpr const char *kWorkRun = "printOrExport";

// The outcome of a print or an export stopped before its end: the head
// (with %1 the results done and %2 those selected) and the failures.
QString stoppedText(const QString &head, int done, int selected, int failed)
{
    QString text = head.arg(done).arg(selected);
    if (failed > 0)
        text += ResultsListView::tr("\n %1 failed. ").arg(failed);
    return text;
}

}  // namespace

ResultsListView::ResultsListView(QWidget *parent)
    : QDialog(parent),
      ui(new Ui_ResultsListView),
      pageQuery(QLatin1String(kColumns)
                + QStringLiteral(" order by verification_time desc limit :limit offset :offset"))
{
    ui->setupUi(this);
    Screen::coverScreen(this);
    connect(ui->closeButton, &QPushButton::clicked, this, &ResultsListView::close);
    connect(ui->tableView, &QTableView::doubleClicked, this, qOverload<const QModelIndex &>(&ResultsListView::showDetails));
    connect(ui->exportButton, &QPushButton::clicked, this, &ResultsListView::exportPdfs);
    connect(ui->printButton, &QPushButton::clicked, this, &ResultsListView::printSelected);
    connect(ui->printAllButton, &QPushButton::clicked, this, &ResultsListView::PrintAll);
    connect(ui->detailButton, &QPushButton::clicked, this, qOverload<>(&ResultsListView::showDetails));
    connect(ui->filterButton, &QPushButton::clicked, this, &ResultsListView::showSelectionsDialog);
    connect(ui->settingsButton, &QPushButton::clicked, this, &ResultsListView::showSettingsDialog);
    connect(ui->beginningButton, &QPushButton::clicked, this, &ResultsListView::pageBeginning);
    connect(ui->backButton, &QPushButton::clicked, this, &ResultsListView::pageBack);
    connect(ui->forwardButton, &QPushButton::clicked, this, &ResultsListView::pageForward);
    connect(ui->endButton, &QPushButton::clicked, this, &ResultsListView::pageEnd);
    initTableView();
}

ResultsListView::~ResultsListView()
{
    delete ui;
    delete detailsView;
    delete shownReport;
    delete selectionsDialog;
    delete settingsDialog;
    delete model;
    delete summaryPicture;
}

void ResultsListView::initTableView()
{
    rowLimit = Configuration::getInstance().ResultsListNumRows;
    if (!model) {
        model = new ResultsModel;
        connect(model, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex &, int first, int last) { rowsFetched(first, last); });
    }
    // Rows at least a finger high, higher where the data wraps.
    ui->tableView->verticalHeader()->setMinimumSectionSize(kRowHeight);
    ui->tableView->setModel(model);
    ui->tableView->setSelectionMode(QAbstractItemView::MultiSelection);
    ui->tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    loadPage();
    ui->tableView->show();
}

void ResultsListView::layOutColumns()
{
    if (model->columnCount() <= kStatusColumn)
        return;
    const char *headers[] = {"Grade", "Data", "Symbol", "Id", "Date"};
    for (int column = 0; column < 5; ++column)
        model->setHeaderData(column, Qt::Horizontal, tr(headers[column]));
    for (int column : {2, 3, kStatusColumn})
        ui->tableView->hideColumn(column);
    // The three columns share the screen's width: the grade and the date
    // (wrapped between day and time) as wide as they need, the data the
    // rest, wrapped where it is longer.
    QHeaderView *header = ui->tableView->horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(kDataColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(kDateColumn, QHeaderView::Fixed);
    const QFontMetrics metrics(ui->tableView->font());
    ui->tableView->setColumnWidth(kDateColumn, metrics.horizontalAdvance(QStringLiteral("0000-00-00")) + kCellMargins);
    // Every statement of the list gives the newest first, and the list
    // orders its rows no other way: the header's arrow says so and stays
    // where it is when the header is touched.
    header->setSortIndicatorShown(true);
    header->setSortIndicator(kDateColumn, Qt::DescendingOrder);
    header->setSectionsClickable(false);
}

void ResultsListView::loadPage()
{
    if (!model)
        return;
    // The page's bounds are bound, never written into the statement.
    showRows(pageQuery, {{QStringLiteral(":limit"), rowLimit}, {QStringLiteral(":offset"), offset}});
}

bool ResultsListView::showRows(const QString &statement, const QList<std::pair<QString, QVariant>> &bound)
{
    chosen.reset();
    std::optional<QSqlQuery> query;
    if (const std::optional<QString> failure = failureOf([&] { query = run(statement, bound); })) {
        model->clear();
        sayUnreadable(*failure);
        return false;
    }
    if (!query) {
        model->clear();
        return false;
    }
    loading = true;
    model->setQuery(std::move(*query));
    loading = false;
    layOutColumns();
    fitRows();
    return true;
}

void ResultsListView::fitRows()
{
    ui->tableView->setWordWrap(true);
    ui->tableView->resizeRowsToContents();
}

void ResultsListView::rowsFetched(int first, int last)
{
    // The first rows of a statement are laid out once it is shown.
    if (loading)
        return;
    if (chosen)
        ui->tableView->selectionModel()->select(
            QItemSelection(model->index(first, 0), model->index(last, model->columnCount() - 1)),
            QItemSelectionModel::Select);
    for (int row = first; row <= last; ++row)
        ui->tableView->resizeRowToContents(row);
}

void ResultsListView::sayUnreadable(const QString &why)
{
    Utilities::Log(QStringLiteral("The results list could not read the database: ") + why);
    MessageDialog message(this, false);
    message.setTitle(tr("Database connection failed!"));
    message.setMessage(tr("The stored results cannot be read.\n%1").arg(why));
    message.exec();
}

void ResultsListView::pageBeginning()
{
    if (!model)
        return;
    offset = 0;
    loadPage();
}

void ResultsListView::pageForward()
{
    if (!model)
        return;
    offset += rowLimit;
    loadPage();
}

void ResultsListView::pageBack()
{
    if (!model || offset == 0)
        return;
    offset = std::max(0, offset - rowLimit);
    loadPage();
}

void ResultsListView::pageEnd()
{
    if (!model)
        return;
    std::optional<int> count;
    const std::optional<QString> failure = failureOf([&] {
        std::optional<QSqlQuery> query = run(QStringLiteral("select count(*) from verification_results"));
        if (query && query->next())
            count = query->value(0).toInt();
    });
    if (failure) {
        sayUnreadable(*failure);
        return;
    }
    if (!count)
        return;
    // Can fall below 0: the page then starts at the first row.
    offset = *count - rowLimit;
    loadPage();
}

bool ResultsListView::selectAll(const QString &condition)
{
    if (!showRows(QLatin1String(kColumns) + condition + QLatin1String(kNewestFirst)))
        return false;
    chosen = condition;
    ui->tableView->selectAll();
    return true;
}

void ResultsListView::getNumber(int choice)
{
    ui->tableView->clearSelection();
    bool connected = false;
    if (const std::optional<QString> failure =
            failureOf([&] { connected = QuilmarkDatabase::getInstance()->checkConnection(); })) {
        sayUnreadable(*failure);
        return;
    }
    if (!connected)
        return;
    switch (choice) {
    case 1:
        selectAll(QLatin1String(kEveryResult));
        break;
    case 2:
        initTableView();
        break;
    case 3:
        selectAll(QLatin1String(kNotPrinted));
        break;
    case 4:
        selectAll(QLatin1String(kNotExported));
        break;
    default:
        break;
    }
}

void ResultsListView::setRowLimit(int limit)
{
    rowLimit = limit;
}

void ResultsListView::showDetails()
{
    showDetails(ui->tableView->currentIndex());
}

void ResultsListView::showDetails(const QModelIndex &index)
{
    // Reached again while the view is up, it would delete the report the
    // view shows.
    const HandlerRun run(this, "showDetails");
    if (!run.entered())
        return;
    if (!model || !index.isValid() || index.row() < 0 || index.column() < 0) {
        QMessageBox warning(QMessageBox::Critical, tr("Error"),
                            tr("<font size = 8 color = black >Please select a record</font>"), QMessageBox::Ok,
                            this);
        warning.setWindowIcon(QIcon(QStringLiteral(":/icons/styles/icon1.png")));
        warning.button(QMessageBox::Ok)->setMinimumSize(200, 50);
        Screen::makeFrameless(&warning);
        warning.exec();
        return;
    }
    if (!detailsView) {
        detailsView = new DetailsView(this);
        connect(this, &ResultsListView::batteryChanged, detailsView, &DetailsView::updateBattery);
    }
    const QString id = model->record(index.row()).value(QStringLiteral("verification_id")).toString();
    delete shownReport;
    shownReport = nullptr;
    if (const std::optional<QString> failure = failureOf([&] { shownReport = new VerificationDetails(id); })) {
        sayUnreadable(*failure);
        return;
    }

    if (!summaryPicture)
        summaryPicture = new QPixmap;
    const QByteArray image =
        shownReport->result ? shownReport->result->getVerificationData()->image : QByteArray();
    // A stored image that does not decode leaves the view without a
    // picture, not with the last result's.
    if (summaryPicture->loadFromData(image))
        detailsView->summaryImage = summaryPicture->scaled(300, 200, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    else
        detailsView->summaryImage = QPixmap();
    detailsView->setVerificationDetails(shownReport, false);
    detailsView->exec();
    ui->tableView->clearSelection();
}

void ResultsListView::showSelectionsDialog()
{
    const HandlerRun run(this, "showSelectionsDialog");
    if (!run.entered())
        return;
    if (!selectionsDialog) {
        selectionsDialog = new ResultsListSelectionsDialog(this);
        connect(selectionsDialog, &ResultsListSelectionsDialog::returnValueChanged, this, &ResultsListView::getNumber);
    }
    selectionsDialog->exec();
}

void ResultsListView::showSettingsDialog()
{
    const HandlerRun run(this, "showSettingsDialog");
    if (!run.entered())
        return;
    if (!settingsDialog)
        settingsDialog = new ResultsListSettingsDialog(this);
    if (settingsDialog->exec() == QDialog::Accepted)
        initTableView();
}

void ResultsListView::updateBattery(int level)
{
    if (level < 1) {
        ui->batteryStatusBar->setEnabled(false);
        ui->batteryStatusBar->setValue(0);
    } else {
        ui->batteryStatusBar->setEnabled(true);
        ui->batteryStatusBar->setValue(level);
        ui->batteryStatusBar->setStyleSheet(Utilities::BatteryStyleSheet(level));
    }
    if (detailsView)
        emit batteryChanged(level);
}

QList<ResultsIterator> ResultsListView::selectedResults()
{
    QList<ResultsIterator> results;
    if (!model)
        return results;
    const QModelIndexList rows = ui->tableView->selectionModel()->selectedRows(0);
    if (!chosen) {
        // From the last selected row to the first.
        for (auto row = rows.crbegin(); row != rows.crend(); ++row)
            results.append(resultOf(model->record(row->row())));
        return results;
    }
    // A selection choice takes every result it names, those of the rows the
    // table has not fetched yet as well; rows taken out of it by hand stay
    // out. The oldest goes first.
    QSet<int> selected;
    for (const QModelIndex &row : rows)
        selected.insert(row.row());
    QSet<QString> left;
    for (int row = 0; row < model->rowCount(); ++row)
        if (!selected.contains(row))
            left.insert(model->record(row).value(QStringLiteral("verification_id")).toString());
    QList<ResultsIterator> named;
    const std::optional<QString> failure = failureOf([&] {
        std::optional<QSqlQuery> query = run(QLatin1String(kNamed) + *chosen + QLatin1String(kNewestFirst));
        while (query && query->next())
            named.append(resultOf(query->record()));
    });
    if (failure) {
        sayUnreadable(*failure);
        return results;
    }
    for (auto result = named.crbegin(); result != named.crend(); ++result)
        if (!left.contains(result->verificationId))
            results.append(*result);
    return results;
}

void ResultsListView::runWithProgress(ExportThread &worker, const QString &text, int n)
{
    ZeltoDialog progress;
    progress.setValues(text, n, this);
    connect(&worker, &ExportThread::updateProgress, &progress, &ZeltoDialog::addProgress);
    connect(&worker, &ExportThread::stopPrint, &progress, &ZeltoDialog::stopCounter);
    connect(&progress, &ZeltoDialog::stopProgress, this, &ResultsListView::stopPrint);
    running = &worker;
    emit workerStarting(&worker);
    worker.start();
    // The worker's signals reach the dialog through the event loop of its
    // modal run: a worker that ends at once still closes it.
    progress.raise();
    progress.exec();
    // "Stop", or any close of the dialog (the trigger's), ends it while the
    // result in hand is still in work: nothing goes on until the worker has
    // ended and its last signals are in. The screen is drawn meanwhile, and
    // what the operator does then is dropped.
    QEventLoop finishing;
    connect(&worker, &QThread::finished, &finishing, &QEventLoop::quit);
    if (!worker.isFinished()) {
        const InputHeld held;
        finishing.exec();
    }
    worker.wait();
    QCoreApplication::sendPostedEvents();
    running = nullptr;
}

void ResultsListView::printSelected()
{
    const HandlerRun run(this, kWorkRun);
    if (!run.entered())
        return;
    noSleep awake;
    const QList<ResultsIterator> results = selectedResults();
    if (results.isEmpty())
        return;
    printSuccess = true;
    ExportThread worker(results);
    ui->backButton->setEnabled(false);
    connect(&worker, &ExportThread::setPrintSuccess, this, &ResultsListView::setPrintSuccess);
    runWithProgress(worker, tr("Printing..."), int(results.size()));

    const TriggerHeldForOutcome held(this);
    MessageDialog message(this, false);
    message.setTitle(tr("Printing"));
    if (worker.wasStopped())
        message.setMessage(
            stoppedText(tr("Printing stopped.\n %1 of %2 records printed. "), worker.printedCount(),
                        int(results.size()), worker.failedCount()));
    else
        message.setMessage(printSuccess ? tr("Selected reports have been sent to the printer.")
                                        : tr("Error(s) printing reports.\n %1 records printed. \n %2 failed. ")
                                              .arg(worker.printedCount())
                                              .arg(worker.failedCount()));
    message.exec();
    ui->backButton->setEnabled(true);
    QCoreApplication::processEvents();
    initTableView();
}

void ResultsListView::exportPdfs()
{
    const HandlerRun run(this, kWorkRun);
    if (!run.entered())
        return;
    noSleep awake;
    if (!model)
        return;
    ExportPdfsDialog choice(this);
    choice.setWindowIcon(QIcon(QStringLiteral(":/icons/styles/icon1.png")));
    choice.setWindowTitle(tr("Export PDF"));
    if (choice.exec() != QDialog::Accepted)
        return;
    const bool multiple = choice.multipleFiles();
    const QList<ResultsIterator> results = selectedResults();
    if (results.isEmpty())
        return;
    // The reports are made where nothing else can read or replace them,
    // held until the end (another start of the program leaves the folder
    // alone); the folder goes with everything in it at the end.
    const ExportFolder::Held folder;
    if (!folder.isValid()) {
        Utilities::Log(QStringLiteral("No folder for the reports: ") + folder.errorString());
        showExportOutcome(0, int(results.size()), {tr("The reports could not be made.")}, int(results.size()), false);
        return;
    }
    ui->backButton->setEnabled(false);
    ExportThread worker(results, folder.path());
    connect(&worker, &ExportThread::returnFiles, this, &ResultsListView::getFiles);
    files.clear();
    // The drive is touched only once the worker has ended and its list of
    // files is in.
    runWithProgress(worker, tr("Exporting PDFs..."), int(results.size()));
    const TriggerHeldForOutcome held(this);
    putOnDrive(worker, multiple, folder.path(), int(results.size()));
    ui->backButton->setEnabled(true);
}

void ResultsListView::putOnDrive(const ExportThread &worker, bool multiple, const QString &folder, int selected)
{
    const QList<ResultsIterator> made = worker.madeResults();
    int failed = worker.failedCount();
    // What goes on the drive: each report under its own name, or the merged
    // file, with the results each one holds. The merge is done before the
    // drive is touched, so a failed merge leaves the drive as it was.
    struct Upload {
        QString file;
        QList<ResultsIterator> results;
    };
    QList<Upload> uploads;
    QStringList problems;
    if (files.size() != made.size()) {
        failed += int(made.size());
    } else if (multiple) {
        for (int i = 0; i < files.size(); ++i)
            uploads.append({files[i], {made[i]}});
    } else if (!files.isEmpty()) {
        const QString merged = QDir(folder).filePath(ExportDrive::mergedName(QDateTime::currentDateTime()));
        if (ExportDrive::merge(files, merged)) {
            uploads.append({merged, made});
        } else {
            failed += int(made.size());
            problems.append(tr("The reports could not be merged."));
        }
    }

    int exported = 0;
    bool offered = false;
    if (!uploads.isEmpty()) {
        // The drive is taken from the PC before it is mounted here: never both.
        Utilities::ToggleMassStorage(false);
        if (!Utilities::MountGadgetFs(true)) {
            for (const Upload &upload : uploads)
                failed += int(upload.results.size());
            problems.append(tr("The USB drive could not be mounted."));
        } else {
            ExportDrive drive(DeviceRoot::path(QStringLiteral("/root/mnt")));
            drive.removeEarlierReports();
            for (const Upload &upload : uploads) {
                const QString name = QFileInfo(upload.file).fileName();
                if (!drive.put(upload.file, name)) {
                    failed += int(upload.results.size());
                    problems.append(tr("%1 could not be written to the USB drive.").arg(name));
                    continue;
                }
                for (const ResultsIterator &result : upload.results)
                    ExportThread::setStatus(result.verificationId, ResultStatus(result.status | RESULT_EXPORTED));
                exported += int(upload.results.size());
            }
            drive.writeManifest();
            // A drive still mounted here is never offered to the PC.
            if (!Utilities::MountGadgetFs(false))
                problems.append(tr("The USB drive could not be unmounted."));
            else if (!(offered = Utilities::ToggleMassStorage(true)))
                problems.append(tr("The USB drive could not be offered to the PC."));
        }
    }
    Utilities::SetCpuFreq(300000);
    Utilities::SetCpuGov("userspace");
    QCoreApplication::processEvents();
    showExportOutcome(exported, failed, problems, selected, worker.wasStopped());
    // The operator copies the reports while the message is up.
    if (offered)
        Utilities::ToggleMassStorage(false);
}

void ResultsListView::showExportOutcome(int exported, int failed, const QStringList &problems, int selected,
                                        bool stopped)
{
    MessageDialog message(this, false);
    if (!stopped && failed == 0 && problems.isEmpty()) {
        message.setTitle(tr("PDF Export Success"));
        message.setMessage(tr("PDF Files have been exported."));
    } else {
        message.setTitle(tr("PDF Export"));
        QString text = stopped ? stoppedText(tr("PDF export stopped.\n %1 of %2 records exported. "), exported,
                                             selected, failed)
                               : tr("Error(s) exporting reports.\n %1 records exported. \n %2 failed. ")
                                     .arg(exported)
                                     .arg(failed);
        for (const QString &problem : problems)
            text += QLatin1Char('\n') + problem;
        message.setMessage(text);
    }
    message.exec();
}

void ResultsListView::PrintAll()
{
    // Reached while a print or an export runs (a key on its button, a touch
    // that got through), it would change the selection and reload the table
    // under the work.
    if (HandlerRun::isRunning(this, kWorkRun))
        return;
    noSleep awake;
    if (!model)
        return;
    // The selection of every result not printed yet.
    ui->tableView->clearSelection();
    if (!selectAll(QLatin1String(kNotPrinted)))
        return;
    printSelected();
    ui->tableView->clearSelection();
    initTableView();
}

void ResultsListView::stopPrint()
{
    if (running)
        running->requestStop();
}

void ResultsListView::setPrintSuccess(bool success)
{
    printSuccess = success;
}

void ResultsListView::getFiles(QStringList made)
{
    files = made;
}

void ResultsListView::closeEvent(QCloseEvent *event)
{
    for (QDialog *child : findChildren<QDialog *>())
        child->close();
    event->accept();
}
