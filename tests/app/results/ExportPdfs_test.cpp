#include "app/results/ExportFolder.h"
#include "app/results/ExportPdfsDialog.h"
#include "app/results/ExportThread.h"
#include "app/results/ResultsListView.h"
#include "app/results/ZeltoDialog.h"
#include "app/shell/CommandRunner.h"
#include "app/shell/MainWindow.h"
#include "app/shell/Utilities.h"

#include "tests/app/results/ListFixture.h"
#include "tests/app/results/ModalWatcher.h"
#include "tests/app/results/PdfTools.h"
#include "tests/app/shell/SimulatedDeviceWindow.h"
#include "tests/support/Screenshot.h"
#include "tests/support/WidgetLookup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace {

TEST(ExportPdfsDialogTest, TheChoice)
{
    {
        ExportPdfsDialog dialog;
        EXPECT_EQ(dialog.windowTitle(), "Export PDF");
        EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_LE(dialog.maximumWidth(), 480);
        EXPECT_LE(dialog.maximumHeight(), 640);
        auto *one = dialog.findChild<QRadioButton *>(QStringLiteral("oneRadioButton"));
        auto *many = dialog.findChild<QRadioButton *>(QStringLiteral("multiRadioButton"));
        ASSERT_TRUE(one && many);
        EXPECT_EQ(one->text(), "One large file");
        EXPECT_EQ(many->text(), "Multiple files");
        EXPECT_TRUE(one->isChecked());
        EXPECT_FALSE(dialog.multipleFiles());
        dialog.resize(480, 640);
        qmtest::saveScreenshot(&dialog, QStringLiteral("export-choice"));
        many->setChecked(true);
        qmtest::buttonNamed(&dialog, QStringLiteral("Ok"))->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(dialog.multipleFiles());
    }
    {
        ExportPdfsDialog dialog;
        qmtest::buttonNamed(&dialog, QStringLiteral("Ok"))->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_FALSE(dialog.multipleFiles());
    }
    {
        ExportPdfsDialog dialog;
        dialog.findChild<QRadioButton *>(QStringLiteral("multiRadioButton"))->setChecked(true);
        qmtest::buttonNamed(&dialog, QStringLiteral("Cancel"))->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_FALSE(dialog.multipleFiles());
    }
}

// However the progress is closed before the work ends (Stop, a close such as
// the trigger's, a test's patience), it asks the work to stop, once; the
// worker's end, which closes it too, then asks nothing more.
TEST(ZeltoDialogTest, EveryCloseAsksTheWorkToStopOnce)
{
    const struct {
        const char *name;
        std::function<void(ZeltoDialog &)> close;
    } cases[] = {
        {"Stop", [](ZeltoDialog &dialog) { qmtest::buttonNamed(&dialog, QStringLiteral("Stop"))->click(); }},
        {"closed", [](ZeltoDialog &dialog) { dialog.close(); }},
        {"ended by the patience", [](ZeltoDialog &dialog) { dialog.QDialog::done(QDialog::Rejected); }},
    };
    for (const auto &c : cases) {
        ZeltoDialog dialog;
        dialog.setValues(QStringLiteral("Exporting PDFs..."), 5, nullptr);
        QSignalSpy stops(&dialog, &ZeltoDialog::stopProgress);
        dialog.show();
        c.close(dialog);
        EXPECT_FALSE(dialog.isVisible()) << c.name;
        EXPECT_EQ(stops.count(), 1) << c.name;
        dialog.stopCounter();
        EXPECT_EQ(stops.count(), 1) << c.name;
    }
}

// Exporting from the list, the converter, Ghostscript and the file moves run
// for real; the drive is the device root's "/root/mnt", holding the
// operator's files, and the mass-storage and mount commands are recorded.
class ListExportTest : public ResultsListViewTest
{
protected:
    void SetUp() override
    {
        ResultsListViewTest::SetUp();
        set(Configuration::getInstance().ReportSize, 0);
        set(Configuration::getInstance().ShowImage, false);
        drive = root + QStringLiteral("/root/mnt");
        ASSERT_TRUE(QDir().mkpath(drive));
        put(QStringLiteral("notes.txt"), "the operator's notes");
        put(QStringLiteral("qmzelto_update.dat"), "an update package");
        CommandRunner::clearRecordedCommands();
        CommandRunner::setRecordedExitCode(QStringLiteral("/bin/mount"), 0);
    }

    void TearDown() override
    {
        CommandRunner::setRecordedExitCode(QStringLiteral("/bin/mount"), 0);
        CommandRunner::clearRecordedCommands();
        ResultsListViewTest::TearDown();
    }

    void put(const QString &name, const QByteArray &bytes) { qmtest::DriveFolder{drive}.put(name, bytes); }
    QByteArray onDrive(const QString &name) const { return qmtest::DriveFolder{drive}.read(name); }
    QStringList driveFiles() const { return qmtest::DriveFolder{drive}.files(); }

    QStringList statuses() const
    {
        return rows(QStringLiteral("SELECT status FROM verification_results ORDER BY verification_id"));
    }

    // The file name of the seeded result Rn: "Code 39", "*CODE39*" and its
    // time, by the naming rule.
    static QString reportOf(int n)
    {
        return QStringLiteral("Code_39_CODE39_2026-03-14_10-00-%1.pdf").arg(n, 2, 10, QLatin1Char('0'));
    }

    // Runs the export of the list's selection with the choice given (Ok, or
    // Cancel when cancel is set) and returns the title and text of each
    // message shown. Meanwhile the machine commands as they were recorded,
    // with "message" where a message came up, are kept in steps.
    QStringList exportWith(ResultsListView &list, bool multiple, bool cancel = false)
    {
        QStringList seen;
        workers = 0;
        steps.clear();
        CommandRunner::clearRecordedCommands();
        QObject::connect(&list, &ResultsListView::workerStarting, &list, [this] { ++workers; });
        bool progressShot = false;
        qmtest::ModalWatcher watcher([&](QWidget *modal) {
            if (auto *choice = qobject_cast<ExportPdfsDialog *>(modal)) {
                choice->findChild<QRadioButton *>(multiple ? QStringLiteral("multiRadioButton")
                                                           : QStringLiteral("oneRadioButton"))
                    ->setChecked(true);
                qmtest::buttonNamed(choice, cancel ? QStringLiteral("Cancel") : QStringLiteral("Ok"))->click();
                return;
            }
            if (qobject_cast<ZeltoDialog *>(modal)) {
                if (!progressShot)
                    qmtest::saveScreenshot(modal, QStringLiteral("export-progress"));
                progressShot = true;
                return;
            }
            auto *message = modal->findChild<QLabel *>(QStringLiteral("messageLabel"));
            if (!message)
                return;
            steps.append(machineSteps());
            steps.append(QStringLiteral("message"));
            seen.append(modal->findChild<QLabel *>(QStringLiteral("titleLabel"))->text());
            seen.append(message->text());
            modal->close();
        });
        list.show();
        list.exportPdfs();
        steps.append(machineSteps(steps.size() - steps.count(QStringLiteral("message"))));
        return seen;
    }

    // The mass-storage, loop, mount and merge commands recorded from the
    // one of that index on, each as one text.
    static QStringList machineSteps(int from = 0)
    {
        QStringList texts;
        const QList<QStringList> commands = CommandRunner::recordedCommands();
        int index = 0;
        for (const QStringList &command : commands) {
            const QString program = QFileInfo(command[0]).fileName();
            if (!QStringList{"modprobe", "rmmod", "losetup", "mount", "umount", "gs"}.contains(program))
                continue;
            if (index++ >= from)
                texts.append(program == QLatin1String("gs") ? program : command.join(QLatin1Char(' ')));
        }
        return texts;
    }

    QString drive;
    int workers = 0;
    QStringList steps;
};

const QString kTakeAway = QStringLiteral("/sbin/rmmod -f g_mass_storage");
const QString kOffer = QStringLiteral("/sbin/modprobe g_mass_storage file=/dev/mmcblk0p7 stall=0 nofua=1");
const QStringList kMount{"/sbin/losetup /dev/loop0 /dev/mmcblk0p7", "/bin/mount /dev/loop0 /root/mnt"};
const QStringList kUnmount{"/bin/umount /root/mnt", "losetup -d /dev/loop0"};

// Three results merged: one file with every page of the three reports,
// the operator's files untouched, the drive taken from the PC before it is
// mounted, offered only once unmounted and taken again after the message.
TEST_F(ListExportTest, OneLargeFile)
{
    seed(3, {0, 1, 3});
    // The pages each report has on its own.
    QTemporaryDir alone;
    int pages = 0;
    for (int i = 0; i < 3; ++i) {
        auto details = reopen(QStringLiteral("R%1").arg(i));
        ASSERT_TRUE(Utilities::GeneratePdf(details.get(), alone.path()));
        pages += qmtest::pdfPages(alone.filePath(reportOf(i)));
    }
    ResultsListView list;
    list.getNumber(1);
    const QStringList seen = exportWith(list, false);
    EXPECT_EQ(seen, (QStringList{"PDF Export Success", "PDF Files have been exported."}));
    EXPECT_EQ(workers, 1);
    const QStringList files = driveFiles();
    ASSERT_EQ(files.size(), 4) << files.join(' ').toStdString();
    const QString merged = files[0];
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Reports-\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d\\.pdf$"))
                    .match(merged)
                    .hasMatch())
        << merged.toStdString();
    EXPECT_EQ(files.mid(1), (QStringList{"notes.txt", "qmzelto_exports.txt", "qmzelto_update.dat"}));
    EXPECT_EQ(qmtest::pdfPages(drive + QLatin1Char('/') + merged), pages);
    EXPECT_GE(pages, 3);
    EXPECT_EQ(onDrive(QStringLiteral("notes.txt")), QByteArray("the operator's notes"));
    EXPECT_EQ(onDrive(QStringLiteral("qmzelto_update.dat")), QByteArray("an update package"));
    EXPECT_EQ(onDrive(QStringLiteral("qmzelto_exports.txt")), merged.toUtf8() + '\n');
    EXPECT_EQ(statuses(), (QStringList{"2", "3", "3"}));
    // The worker takes the drive away as it ends, the view once more before
    // mounting.
    // The merge is made before the drive is touched.
    const QStringList expected = QStringList({kTakeAway, "gs", kTakeAway}) + kMount + kUnmount +
                                 QStringList{kOffer, "message", kTakeAway};
    EXPECT_EQ(steps, expected);
    qmtest::saveScreenshotCopy(drive + QLatin1Char('/') + merged, QStringLiteral("export-merged.pdf"));
}

// One file each, named by the rule; the next export removes the first's
// files and lists only its own.
TEST_F(ListExportTest, MultipleFilesThenAnotherExport)
{
    seed(4, {0, 2, 1, 0});
    ResultsListView list;
    const QModelIndex first = table(list)->model()->index(3, 0);
    table(list)->selectionModel()->select(first, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    for (int row : {2, 1})
        table(list)->selectionModel()->select(table(list)->model()->index(row, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(selected(list), ids({0, 1, 2}));
    EXPECT_EQ(exportWith(list, true), (QStringList{"PDF Export Success", "PDF Files have been exported."}));
    EXPECT_EQ(driveFiles(), (QStringList{reportOf(0), reportOf(1), reportOf(2), "notes.txt", "qmzelto_exports.txt",
                                         "qmzelto_update.dat"}));
    for (int i = 0; i < 3; ++i)
        EXPECT_GE(qmtest::pdfPages(drive + QLatin1Char('/') + reportOf(i)), 1) << i;
    EXPECT_EQ(statuses(), (QStringList{"2", "2", "3", "0"}));
    const QStringList expected =
        QStringList({kTakeAway, kTakeAway}) + kMount + kUnmount + QStringList{kOffer, "message", kTakeAway};
    EXPECT_EQ(steps, expected);

    list.getNumber(2);
    table(list)->selectionModel()->select(table(list)->model()->index(0, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(selected(list), ids({3}));
    EXPECT_EQ(exportWith(list, true), (QStringList{"PDF Export Success", "PDF Files have been exported."}));
    EXPECT_EQ(driveFiles(), (QStringList{reportOf(3), "notes.txt", "qmzelto_exports.txt", "qmzelto_update.dat"}));
    EXPECT_EQ(onDrive(QStringLiteral("qmzelto_exports.txt")), reportOf(3).toUtf8() + '\n');
    EXPECT_EQ(statuses(), (QStringList{"2", "2", "3", "2"}));
}

// Two results of one symbol, data and second share their report's name:
// each reaches the drive in a file of its own, both listed and both marked.
TEST_F(ListExportTest, ResultsOfOneReportNameGetAFileEach)
{
    seed(2);
    ASSERT_EQ(rows(QStringLiteral("UPDATE verification_results SET verification_time = '2026-03-14 10:00:00'")),
              QStringList());
    const QString second = QStringLiteral("Code_39_CODE39_2026-03-14_10-00-00_2.pdf");
    ResultsListView list;
    list.getNumber(1);
    EXPECT_EQ(exportWith(list, true), (QStringList{"PDF Export Success", "PDF Files have been exported."}));
    EXPECT_EQ(driveFiles(),
              (QStringList{reportOf(0), second, "notes.txt", "qmzelto_exports.txt", "qmzelto_update.dat"}));
    EXPECT_TRUE(onDrive(reportOf(0)).startsWith("%PDF-"));
    EXPECT_TRUE(onDrive(second).startsWith("%PDF-"));
    EXPECT_EQ(onDrive(QStringLiteral("qmzelto_exports.txt")), (reportOf(0) + '\n' + second + '\n').toUtf8());
    EXPECT_EQ(statuses(), (QStringList{"2", "2"}));
}

// A drive with earlier reports but no manifest, or a manifest that lists
// other things than our own reports, keeps every file.
TEST_F(ListExportTest, WhatNoManifestOfOursListsStays)
{
    seed(1);
    put(QStringLiteral("Reports-2026-01-01_00-00-00.pdf"), "an old merge");
    put(reportOf(0), "an old copy of this report");
    ResultsListView list;
    list.getNumber(1);
    EXPECT_EQ(exportWith(list, false), (QStringList{"PDF Export Success", "PDF Files have been exported."}));
    QStringList files = driveFiles();
    EXPECT_EQ(files.size(), 6) << files.join(' ').toStdString();
    EXPECT_EQ(onDrive(QStringLiteral("Reports-2026-01-01_00-00-00.pdf")), QByteArray("an old merge"));
    EXPECT_EQ(onDrive(reportOf(0)), QByteArray("an old copy of this report"));

    // A manifest listing the operator's files and names outside the drive.
    QDir(root).mkpath(QStringLiteral("root/mnt/sub"));
    QFile outside(root + QStringLiteral("/root/x.pdf"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.close();
    put(QStringLiteral("sub/y.pdf"), "in a folder");
    put(QStringLiteral("qmzelto_exports.txt"), "notes.txt\n../x.pdf\n../x\nsub/y.pdf\nqmzelto_update.dat\n");
    list.getNumber(1);
    EXPECT_EQ(exportWith(list, true), (QStringList{"PDF Export Success", "PDF Files have been exported."}));
    EXPECT_EQ(onDrive(QStringLiteral("notes.txt")), QByteArray("the operator's notes"));
    EXPECT_EQ(onDrive(QStringLiteral("qmzelto_update.dat")), QByteArray("an update package"));
    EXPECT_EQ(onDrive(QStringLiteral("sub/y.pdf")), QByteArray("in a folder"));
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/root/x.pdf")));
    EXPECT_EQ(onDrive(QStringLiteral("Reports-2026-01-01_00-00-00.pdf")), QByteArray("an old merge"));
    // The report of the same name is replaced by the new one.
    EXPECT_TRUE(onDrive(reportOf(0)).startsWith("%PDF-"));
}

// "Stop" asked for as the third result is taken up: three reports, three
// marked, the fourth never started.
TEST_F(ListExportTest, StopEndsBeforeTheNextResult)
{
    seed(5);
    ResultsListView list;
    list.getNumber(1);
    QList<int> started;
    QObject::connect(&list, &ResultsListView::workerStarting, [&list, &started](ExportThread *worker) {
        QObject::connect(
            worker, &ExportThread::resultStarted, worker,
            [&list, &started](int index) {
                started.append(index);
                if (index == 2)
                    list.stopPrint();
            },
            Qt::DirectConnection);
    });
    EXPECT_EQ(exportWith(list, true), (QStringList{"PDF Export", "PDF export stopped.\n 3 of 5 records exported. "}));
    EXPECT_EQ(started, (QList<int>{0, 1, 2}));
    EXPECT_EQ(driveFiles(), (QStringList{reportOf(0), reportOf(1), reportOf(2), "notes.txt", "qmzelto_exports.txt",
                                         "qmzelto_update.dat"}));
    EXPECT_EQ(statuses(), (QStringList{"2", "2", "2", "0", "0"}));
}

// A database that fails the worker's schema check as it takes up the second
// of three results: the export ends there with its failure message, the
// first report reaches the drive and is marked, and the program goes on: the
// export of what was not exported then exports the other two.
TEST_F(ListExportTest, ADatabaseFailingTheWorkerEndsTheExportWithItsFailureMessage)
{
    seed(3);
    ResultsListView list;
    list.getNumber(1);
    failTheNextWorkerFrom(list, 1);
    EXPECT_EQ(exportWith(list, true),
              (QStringList{"PDF Export", "Error(s) exporting reports.\n 1 records exported. \n 2 failed. "}));
    EXPECT_EQ(driveFiles(), (QStringList{reportOf(0), "notes.txt", "qmzelto_exports.txt", "qmzelto_update.dat"}));
    EXPECT_TRUE(onDrive(reportOf(0)).startsWith("%PDF-"));
    EXPECT_EQ(statuses(), (QStringList{"2", "0", "0"}));

    Configuration::getInstance().DbFile = QStringLiteral("quilmark-sqlite.db");
    list.getNumber(4);
    EXPECT_EQ(selected(list), ids({1, 2}));
    EXPECT_EQ(exportWith(list, true), (QStringList{"PDF Export Success", "PDF Files have been exported."}));
    EXPECT_EQ(driveFiles(), (QStringList{reportOf(1), reportOf(2), "notes.txt", "qmzelto_exports.txt",
                                         "qmzelto_update.dat"}));
    EXPECT_EQ(statuses(), (QStringList{"2", "2", "2"}));
}

// The reports are made in a private folder under the device's /tmp, gone
// when the export ends. A folder of that name, as an export ended with the
// program leaves it, goes at the next start; nothing else does.
TEST_F(ListExportTest, TheReportsFolderIsOneTheNextStartRemoves)
{
    seed(2);
    ResultsListView list;
    list.getNumber(1);
    const QDir tmp(root + QStringLiteral("/tmp"));
    QStringList during;
    QObject::connect(&list, &ResultsListView::workerStarting, [&](ExportThread *worker) {
        QObject::connect(
            worker, &ExportThread::resultStarted, worker,
            [&](int index) {
                if (index == 1)
                    during = tmp.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            },
            Qt::DirectConnection);
    });
    EXPECT_EQ(exportWith(list, true), (QStringList{"PDF Export Success", "PDF Files have been exported."}));
    ASSERT_EQ(during.size(), 1) << during.join(' ').toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^qmzelto-export-[A-Za-z]{6}$")).match(during[0]).hasMatch())
        << during[0].toStdString();
    EXPECT_EQ(tmp.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());

    // What the export leaves when the program is killed while it makes the
    // second report, beside a folder of the converter's.
    ASSERT_TRUE(tmp.mkpath(during[0] + QStringLiteral("/1")));
    ASSERT_TRUE(tmp.mkpath(QStringLiteral("xvfb-run.AbCdEf")));
    qmtest::DriveFolder{tmp.filePath(during[0] + QStringLiteral("/1"))}.put(reportOf(1), "half a report");
    ExportFolder::removeLeftovers();
    EXPECT_EQ(tmp.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"xvfb-run.AbCdEf"});
}

// A drive that cannot be mounted: the failure is shown, nothing is marked,
// nothing is written to the drive and it is never offered.
TEST_F(ListExportTest, AFailedMountWritesNothing)
{
    seed(3, {0, 1});
    CommandRunner::setRecordedExitCode(QStringLiteral("/bin/mount"), 1);
    ResultsListView list;
    list.getNumber(1);
    EXPECT_EQ(exportWith(list, false),
              (QStringList{"PDF Export", "Error(s) exporting reports.\n 0 records exported. \n 3 failed. \nThe USB "
                                         "drive could not be mounted."}));
    EXPECT_EQ(driveFiles(), (QStringList{"notes.txt", "qmzelto_update.dat"}));
    EXPECT_EQ(statuses(), (QStringList{"0", "1", "0"}));
    const QStringList expected = QStringList({kTakeAway, "gs", kTakeAway}) + kMount + QStringList{"message"};
    EXPECT_EQ(steps, expected);
}

// Reports that cannot be made: counted, and the drive is not touched.
TEST_F(ListExportTest, FailedConversionsAreCounted)
{
    seed(2);
    ResultsListView list;
    list.getNumber(1);
    QStringList seen;
    {
        qmtest::FailingProgram converter(QStringLiteral("xvfb-run"));
        seen = exportWith(list, false);
    }
    EXPECT_EQ(seen, (QStringList{"PDF Export", "Error(s) exporting reports.\n 0 records exported. \n 2 failed. "}));
    EXPECT_EQ(driveFiles(), (QStringList{"notes.txt", "qmzelto_update.dat"}));
    EXPECT_EQ(statuses(), (QStringList{"0", "0"}));
    EXPECT_EQ(steps, (QStringList{kTakeAway, "message"}));
}

// A merge that fails: counted and said, and the drive, earlier reports and
// all, is not touched.
TEST_F(ListExportTest, AFailedMergeLeavesTheDriveAlone)
{
    seed(2, {1, 0});
    put(QStringLiteral("Reports-2026-01-01_00-00-00.pdf"), "the last export");
    put(QStringLiteral("qmzelto_exports.txt"), "Reports-2026-01-01_00-00-00.pdf\n");
    ResultsListView list;
    list.getNumber(1);
    QStringList seen;
    {
        qmtest::FailingProgram merger(QStringLiteral("gs"));
        seen = exportWith(list, false);
    }
    EXPECT_EQ(seen, (QStringList{"PDF Export", "Error(s) exporting reports.\n 0 records exported. \n 2 failed. \nThe "
                                               "reports could not be merged."}));
    EXPECT_EQ(driveFiles(), (QStringList{"Reports-2026-01-01_00-00-00.pdf", "notes.txt", "qmzelto_exports.txt",
                                         "qmzelto_update.dat"}));
    EXPECT_EQ(onDrive(QStringLiteral("Reports-2026-01-01_00-00-00.pdf")), QByteArray("the last export"));
    EXPECT_EQ(statuses(), (QStringList{"1", "0"}));
    EXPECT_EQ(steps, (QStringList{kTakeAway, "gs", "message"}));
}

// Cancel ends at once; Ok with nothing selected ends after the question.
TEST_F(ListExportTest, CancelOrNothingSelected)
{
    seed(2);
    ResultsListView list;
    list.getNumber(1);
    EXPECT_EQ(exportWith(list, false, true), QStringList());
    EXPECT_EQ(workers, 0);
    list.getNumber(2);
    EXPECT_EQ(exportWith(list, false), QStringList());
    EXPECT_EQ(workers, 0);
    EXPECT_EQ(driveFiles(), (QStringList{"notes.txt", "qmzelto_update.dat"}));
    EXPECT_EQ(statuses(), (QStringList{"0", "0"}));
    EXPECT_TRUE(CommandRunner::recordedCommands().isEmpty());
}

// The main window's sleep and log-out counts stand still from the question
// to the last message, and count again after.
TEST_F(ListExportTest, SleepIsPausedMeanwhile)
{
    const CommandRunner::Result made = CommandRunner::run(
        QStringLiteral("sh"), {qmtest::sourceDir() + QStringLiteral("/tools/make-simulated-device.sh"), root,
                               QStringLiteral("1280x960"), QStringLiteral("--no-frames")});
    ASSERT_TRUE(made.succeeded()) << made.standardError.constData();
    set(Configuration::getInstance().CameraTimeoutEnabled, false);
    set(Configuration::getInstance().AutoSuspendEnabled, false);
    seed(1);
    auto window = std::make_unique<MainWindow>();
    ASSERT_TRUE(SimulatedDeviceWindowTest::waitForStart(*window));
    ASSERT_EQ(MainWindow::getInstance(), window.get());
    ASSERT_FALSE(window->sleepPaused());
    ResultsListView list;
    list.getNumber(1);
    QStringList dialogs;
    {
        // Each dialog as it comes up and goes, and whether the counts stood
        // still right then.
        qmtest::DialogShowings showings([&](QDialog *dialog, bool up) {
            dialogs.append(QStringLiteral("%1 %2 %3")
                               .arg(QString::fromLatin1(dialog->metaObject()->className()),
                                    up ? QStringLiteral("up") : QStringLiteral("down"),
                                    window->sleepPaused() ? QStringLiteral("paused") : QStringLiteral("counting")));
        });
        const QStringList seen = exportWith(list, false);
        EXPECT_EQ(seen, (QStringList{"PDF Export Success", "PDF Files have been exported."}));
    }
    EXPECT_EQ(dialogs, (QStringList{"ResultsListView up counting", "ExportPdfsDialog up paused", "ExportPdfsDialog down paused",
                                    "ZeltoDialog up paused", "ZeltoDialog down paused", "MessageDialog up paused",
                                    "MessageDialog down paused"}));
    EXPECT_FALSE(window->sleepPaused());
    window.reset();
    CommandRunner::clearRecordedCommands();
}

}  // namespace
