#include "app/records/QuilmarkDatabase.h"
#include "app/records/VerificationData.h"
#include "app/records/VerificationResult.h"
#include "app/results/VerificationDetails.h"
#include "app/shell/Camera.h"
#include "app/shell/CommandRunner.h"
#include "app/shell/Configuration.h"
#include "app/shell/DeviceRoot.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MainWindowForm.h"
#include "app/shell/PushButtonBrowser.h"
#include "app/shell/PushButtonLabel.h"
#include "app/shell/QClickableLabel.h"
#include "QuilmarkCore/EngineStartup.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/QuilmarkCore.h"
#include "QuilmarkCore/SymbolDecodeList.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/SymbologyTable.h"
#include "engine/stacked/DecodeTables.h"
#include "engine/stacked/StackedReportServices.h"

#include "tests/app/records/DatabaseFixture.h"
#include "tests/app/results/DetailsCheck.h"
#include "tests/app/results/ModalWatcher.h"
#include "tests/app/results/Reports.h"
#include "tests/app/shell/EngineBesideItsTables.h"
#include "tests/app/shell/MainWindowFixture.h"
#include "tests/app/shell/SimulatedDeviceWindow.h"
#include "tests/app/shell/TriggerInput.h"
#include "tests/app/shell/VerifierInspector.h"
#include "tests/engine/stacked/StackedTables.h"
#include "tests/support/Patience.h"
#include "tests/support/Pgm.h"
#include "tests/support/TempDir.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QDialog>
#include <QGraphicsProxyWidget>
#include <QGraphicsView>
#include <QHash>
#include <QMouseEvent>
#include <QPointer>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTextDocument>
#include <QThread>
#include <QTimer>

#include <QtTest/QTest>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The background of a widget in the grabbed window: its most frequent colour.
QColor colourInWindow(QWidget *window, QWidget *widget)
{
    const QImage shot = window->grab().toImage();
    const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[shot.pixel(x, y)];
    QRgb most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(most))
            most = it.key();
    return QColor(most);
}

QColor styleColour(const QString &styleSheet)
{
    const int start = styleSheet.indexOf(QLatin1Char('#'));
    return QColor(styleSheet.mid(start, 7));
}

}  // namespace

TEST(MainWindowForm, PrintAndAllResultsReachTheSlotsNamedAfterThem)
{
    // Name-based connection pairs a widget's object name with the window's
    // on_<name>_clicked() slot.
    QWidget window;
    Ui_MainWindow ui;
    ui.setupUi(&window);
    for (const char *name : {"pbPrintArea", "fullListButton"}) {
        auto *button = window.findChild<QPushButton *>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        const QByteArray slot = QByteArray("on_") + name + "_clicked()";
        EXPECT_GE(MainWindow::staticMetaObject.indexOfSlot(slot.constData()), 0) << name;
    }
}

TEST_F(MainWindowTest, StartsIdleWithTheDefaultUserAndJobStoredAndTheCameraModelKnown)
{
    ASSERT_EQ(count("users WHERE user_id = 'DEFAULT_USER'"), 0);
    start();
    ASSERT_TRUE(waitFor([&] { return window->cameraType() != 0; }, qmtest::kPatienceMs));
    EXPECT_EQ(MainWindow::getInstance(), window.get());
    EXPECT_EQ(window->state(), MainWindow::Idle);
    EXPECT_EQ(window->cameraType(), 1);
    // 960 frame rows on the 340-pixel image label.
    EXPECT_DOUBLE_EQ(imageScale(), 960.0 / 340.0);
    EXPECT_EQ(summary()->text(), QStringLiteral("<center><h2>No Results</h2></center>"));
    EXPECT_FALSE(summary()->isEnabled());
    EXPECT_EQ(form().verifyButton->text(), QStringLiteral("Go Live"));
    EXPECT_FALSE(form().pbPrintArea->isEnabled());
    EXPECT_EQ(count("users WHERE user_id = 'DEFAULT_USER'"), 1);
    EXPECT_EQ(count("jobs WHERE job_id = 'DEFAULT_JOB'"), 1);
    EXPECT_EQ(User::currentUserId(), QStringLiteral("DEFAULT_USER"));
    EXPECT_EQ(Job::currentJobId(), QStringLiteral("DEFAULT_JOB"));
    EXPECT_TRUE(triggerThread().isRunning());
    // Detection leaves the camera supply off; the camera starts at Go Live.
    EXPECT_EQ(get("/sys/class/gpio/gpio97/value").trimmed(), "0");
}

TEST_F(MainWindowTest, GoLiveShowsTheFrameWithItsCrosshairAndVerifyEndsWithTheButtonReadyAgain)
{
    start();
    form().verifyButton->click();
    ASSERT_EQ(window->state(), MainWindow::Live);
    EXPECT_EQ(form().verifyButton->text(), QStringLiteral("Verify"));
    EXPECT_EQ(summary()->text(), QStringLiteral("<center><h2>Press Here to Stop Camera</h2></center>"));
    EXPECT_EQ(get("/sys/class/leds/camera_leds/brightness").trimmed(), "1");
    const QPixmap shown = form().imageDisplayLabel->pixmap();
    ASSERT_FALSE(shown.isNull());
    // The frame scaled to the label's 340 rows, 4:3 like the camera's.
    EXPECT_EQ(shown.height(), 340);
    EXPECT_EQ(shown.width(), 453);
    const QImage frame = shown.toImage();
    const QColor onCrosshair = frame.pixelColor(shown.width() / 2, shown.height() / 2 + 60);
    EXPECT_GT(onCrosshair.red(), 200);
    EXPECT_LT(onCrosshair.green(), 60);
    // Beyond the crosshair's 75 pixels the frame is grey.
    const QColor beyond = frame.pixelColor(shown.width() / 2, shown.height() / 2 + 90);
    EXPECT_EQ(beyond.red(), beyond.green());

    form().verifyButton->click();
    EXPECT_EQ(form().verifyButton->text(), QStringLiteral("Abort"));
    ASSERT_TRUE(waitFor([&] { return window->state() == MainWindow::ResultShown; }, qmtest::kPatienceMs));
    EXPECT_EQ(form().verifyButton->text(), QStringLiteral("Go Live"));
    EXPECT_TRUE(form().verifyButton->isEnabled());
    EXPECT_EQ(abort_verification.load(), 0);
    // The lights go off once the frame to verify is taken.
    EXPECT_EQ(get("/sys/class/leds/camera_leds/brightness").trimmed(), "0");
    // The verification id is the camera's GUID and the time, without separator.
    EXPECT_TRUE(window->verificationId().contains(QRegularExpression(QStringLiteral("\\d{8}T\\d{6}$"))))
        << window->verificationId().toStdString();
}

TEST_F(MainWindowTest, APressWhileOneIsHandledIsDropped)
{
    start();
    bool guardedMeanwhile = false;
    // Go Live processes events while it starts the camera and waits for its
    // frame: a press arriving then (a trigger, a second tap) must not turn
    // into a verification. The press comes with the first events processed,
    // whether or not the frame is taken before the window looks again.
    QTimer::singleShot(0, [&] {
        guardedMeanwhile = guarded();
        press();
    });
    press();
    EXPECT_TRUE(guardedMeanwhile);
    EXPECT_EQ(window->state(), MainWindow::Live);
    EXPECT_FALSE(guarded());
}

// Messages asked for at once (a camera error from a timer while an error is
// up) are shown one after the other, each once the one before has been
// answered; the same message asked for again while it is up or waits says
// nothing new and is dropped, and the log says which. Each message is
// answered by a finger on its OK, pressed and released through the screen's
// scene, upright and turned, under the program's style sheet.
TEST_F(MainWindowTest, MessagesAskedForAtOnceAreShownInTurnAndOnlyARepeatIsDropped)
{
    styleAsTheProgram();
    start();
    ASSERT_TRUE(waitForStart(*window));
    // From here the test answers every message itself; the closer only
    // ends a run left waiting past the patience, failing the test.
    dialogCloser.start();
    view()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view()));
    const QString logPath = DeviceRoot::path(Configuration::getInstance().getLogFilePath());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(logPath).absolutePath()));
    const auto logged = [&logPath] {
        QFile log(logPath);
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    };
    const QString first = QStringLiteral("The camera failed.");
    const QString second = QStringLiteral("The camera failed again.");
    for (const bool turned : {false, true}) {
        const char *turn = turned ? "turned" : "upright";
        if (window->rotated != turned)
            rotate();
        ASSERT_EQ(window->rotated, turned);
        const qsizetype logBefore = logged().size();
        QStringList shown;
        int answered = 0;
        const qmtest::DialogShowings showings([&](QDialog *dialog, bool up) {
            auto *title = dialog->findChild<QLabel *>(QStringLiteral("titleLabel"));
            auto *text = dialog->findChild<QLabel *>(QStringLiteral("messageLabel"));
            if (!up || !title || !text)
                return;
            QTextDocument plain;
            plain.setHtml(text->text());
            shown.append(title->text() + QStringLiteral(": ") + plain.toPlainText().trimmed());
            // Answered from the loop, as a finger comes; while the first is
            // up, the others are asked for first.
            QTimer::singleShot(0, dialog, [&, dialog, asking = shown.size() == 1] {
                if (asking) {
                    showMessage(QStringLiteral("Camera Error"), second);
                    showMessage(QStringLiteral("Camera Error"), first);
                    showMessage(QStringLiteral("Camera Error"), second);
                }
                auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("okButton"));
                ASSERT_NE(ok, nullptr) << turn;
                ASSERT_TRUE(ok->isVisible()) << turn;
                QGraphicsView *screen = view();
                const QPointF inWindow = ok->mapTo(dialog, QPointF(ok->rect().center()));
                const QPoint at = screen->viewport()->mapTo(
                    screen, screen->mapFromScene(dialog->graphicsProxyWidget()->mapToScene(inWindow)));
                QTest::mousePress(screen->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
                QTest::mouseRelease(screen->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
                answered += dialog->isVisible() ? 0 : 1;
            });
        });
        showMessage(QStringLiteral("Camera Error"), first);
        EXPECT_EQ(shown, (QStringList{QStringLiteral("Camera Error: ") + first, QStringLiteral("Camera Error: ") + second}))
            << turn;
        EXPECT_EQ(answered, 2) << turn << ": a touch on OK left its message up";
        const QString log = logged().mid(logBefore);
        EXPECT_EQ(log.count(QStringLiteral("Message dropped, the same is up or waiting: Camera Error: ")), 2)
            << turn << log.toStdString();
        EXPECT_EQ(log.count(QStringLiteral(": Camera Error: The camera failed.\n")), 1) << turn << log.toStdString();
        EXPECT_EQ(log.count(QStringLiteral(": Camera Error: The camera failed again.\n")), 1)
            << turn << log.toStdString();
        // Once answered, the next message shows again.
        showMessage(QStringLiteral("After"), QStringLiteral("The camera failed once more."));
        EXPECT_EQ(shown.size(), 3) << turn;
        EXPECT_EQ(shown.value(2), QStringLiteral("After: The camera failed once more.")) << turn;
    }
}

// Each level is given to one poll of the window's trigger watcher; a press
// it signals is queued for the window by the time the next poll reads.
TEST_F(MainWindowTest, TheTriggerInputGoesLiveOnceWhileHeld)
{
    start();
    TriggerInput trigger(root + QStringLiteral("/sys/class/gpio/gpio99/value"));
    for (const char *level : {"0\n", "1\n", "1\n"})
        ASSERT_TRUE(trigger.give(level));
    ASSERT_TRUE(waitFor([&] { return window->state() == MainWindow::Live; }, qmtest::kPatienceMs));
    // Still held: no second press, so no verification starts.
    for (const char *level : {"1\n", "1\n"})
        ASSERT_TRUE(trigger.give(level));
    QCoreApplication::processEvents();
    EXPECT_EQ(window->state(), MainWindow::Live);
    // Released and pressed again: the verification starts.
    for (const char *level : {"0\n", "1\n", "1\n"})
        ASSERT_TRUE(trigger.give(level));
    EXPECT_TRUE(waitFor([&] { return window->state() != MainWindow::Live; }, qmtest::kPatienceMs));
    trigger.becomePlainFile("0\n");
}

TEST_F(MainWindowTest, AVerificationDoneBeforeItsTimeLimitIsNotTouchedByIt)
{
    set(Configuration::getInstance().LimitVerify, true);
    set(Configuration::getInstance().MaxVerificationTime, 1);
    start();
    press();
    ASSERT_EQ(window->state(), MainWindow::Live);
    press();
    ASSERT_TRUE(waitFor([&] { return window->state() == MainWindow::ResultShown; }, qmtest::kPatienceMs));
    // A time limit left running would press the button after 1 s: Go Live.
    EXPECT_FALSE(timeLimitTimer()->isActive());
    QCoreApplication::processEvents();
    EXPECT_EQ(window->state(), MainWindow::ResultShown);
}

TEST_F(MainWindowTest, APassingResultIsStoredAndShownInGradeColours)
{
    start();
    // A verification stores the settings it was made with.
    ASSERT_TRUE(Configuration::getInstance().Save());
    setVerificationId(QStringLiteral("SIMGUID20260314T101500"));
    window->handleVerificationDetails(reports::linear(), 1);
    window->saveVerificationDetails();
    window->updateDetailsLabel();
    QCoreApplication::processEvents();

    EXPECT_EQ(rows(QStringLiteral("SELECT verification_id, job_id, grade FROM verification_results")),
              QStringList{QStringLiteral("SIMGUID20260314T101500|DEFAULT_JOB|PASS (Passing Grade: 1.5(D))")});
    EXPECT_EQ(count(QStringLiteral("symbols")), 1);
    ASSERT_NE(window->currentResult(), nullptr);
    EXPECT_FALSE(window->currentResult()->result->getVerificationData()->settings.isEmpty());

    EXPECT_TRUE(gradeText()->isVisible());
    EXPECT_EQ(gradeText()->text(), QStringLiteral("PASS (Passing Grade: 1.5(D))"));
    EXPECT_EQ(dataText()->toPlainText(), QStringLiteral("*CODE39*"));
    EXPECT_EQ(gradeLetter()->text(), QStringLiteral("B"));
    EXPECT_FALSE(summary()->isVisible());
    EXPECT_TRUE(form().pbPrintArea->isEnabled());
    // Pass text in the pass green, the letter in the green of a B.
    EXPECT_EQ(colourInWindow(window.get(), gradeText()), QColor(0x13, 0xD2, 0x32));
    EXPECT_EQ(colourInWindow(window.get(), gradeLetter()), QColor(0x89, 0xE2, 0x32));
    EXPECT_EQ(styleColour(dataText()->styleSheet()), QColor(0x13, 0xD2, 0x32));
}

TEST_F(MainWindowTest, WithoutPassOrFailTheLetterColoursTheSummary)
{
    start();
    setVerificationId(QStringLiteral("SIMGUID20260314T101501"));
    const QString report = reports::head() +
                           reports::symbol(QStringLiteral("Code 39"), QStringLiteral("KkNPREUzOSoA"),
                                           reports::gradingSection(reports::gradeInfo(
                                               QStringLiteral("ANSI/ISO"), QStringLiteral("C"), QStringLiteral("2.0")))) +
                           reports::tail();
    window->handleVerificationDetails(report, 1);
    window->updateDetailsLabel();
    QCoreApplication::processEvents();
    EXPECT_EQ(gradeLetter()->text(), QStringLiteral("C"));
    EXPECT_FALSE(gradeText()->isVisible());
    EXPECT_EQ(dataText()->height(), 110);
    EXPECT_EQ(colourInWindow(window.get(), gradeLetter()), QColor(0xFF, 0xFF, 0x00));
    EXPECT_EQ(styleColour(dataText()->styleSheet()), QColor(0xFF, 0xFF, 0x00));

    // Go Live puts the single summary label back.
    press();
    EXPECT_TRUE(summary()->isVisible());
    EXPECT_FALSE(gradeLetter()->isVisible());
    EXPECT_EQ(window->currentResult(), nullptr);
}

// The printed flag joins the stored status: an exported result printed is
// printed and exported, so "Select Not Exported" does not pick it again.
TEST_F(MainWindowTest, PrintingWritesTheReceiptToThePrinterAndMarksTheResultPrinted)
{
    start();
    ASSERT_NO_FATAL_FAILURE(writeEngineReceipt("CODE 39 GRADE B\n"));
    const struct {
        const char *id;
        int before;
        const char *after;
    } table[] = {
        {"SIMGUID20260314T101502", 0, "1"},
        {"SIMGUID20260314T101503", 2, "3"},
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.before);
        ASSERT_TRUE(QFile::resize(root + QStringLiteral("/dev/usb/lp0"), 0));
        const QString id = QLatin1String(row.id);
        setVerificationId(id);
        window->handleVerificationDetails(reports::linear(), 1);
        window->saveVerificationDetails();
        EXPECT_EQ(rows(QStringLiteral("UPDATE verification_results SET status = %1 WHERE verification_id = '%2'")
                           .arg(row.before)
                           .arg(id)),
                  QStringList());
        // The "Report Printing Finished." message closes itself after 2 s.
        form().pbPrintArea->setEnabled(true);
        form().pbPrintArea->click();
        EXPECT_EQ(get("/dev/usb/lp0"), "CODE 39 GRADE B\n");
        EXPECT_EQ(rows(QStringLiteral("SELECT status FROM verification_results WHERE verification_id = '%1'").arg(id)),
                  QStringList{QLatin1String(row.after)});
    }
}

// A print whose result cannot be marked printed (the database out of reach
// as Print is pressed) sends its receipt and says that the result is not
// marked: "Select Not Printed" will take it again. The row keeps its status.
TEST_F(MainWindowTest, APrintNotMarkedSaysSo)
{
    start();
    ASSERT_NO_FATAL_FAILURE(writeEngineReceipt("CODE 39 GRADE B\n"));
    const struct {
        const char *id;
        bool reachable;
        const char *message;
        const char *status;
    } table[] = {
        {"SIMGUID20260314T101504", true, "Report Printing Finished.", "1"},
        {"SIMGUID20260314T101505", false,
         "Report Printing Finished.\nThe result could not be marked printed in the database.", "0"},
    };
    Configuration &config = Configuration::getInstance();
    const QString databaseDir = config.DbDir;
    for (const auto &row : table) {
        SCOPED_TRACE(row.id);
        ASSERT_TRUE(QFile::resize(root + QStringLiteral("/dev/usb/lp0"), 0));
        const QString id = QLatin1String(row.id);
        setVerificationId(id);
        window->handleVerificationDetails(reports::linear(), 1);
        window->saveVerificationDetails();
        if (!row.reachable) {
            QuilmarkDatabase::getInstance()->CloseDb();
            set(config.DbDir, QStringLiteral("/root/dataPartition/Missing"));
        }
        seenDialogs.clear();
        form().pbPrintArea->setEnabled(true);
        form().pbPrintArea->click();
        config.DbDir = databaseDir;
        QStringList said;
        for (const SeenDialog &seen : seenDialogs)
            said.append(seen.title + QStringLiteral(": ") + seen.message);
        EXPECT_EQ(said, QStringList{QStringLiteral("Report Printing: ") + QLatin1String(row.message)});
        EXPECT_EQ(get("/dev/usb/lp0"), "CODE 39 GRADE B\n");
        EXPECT_EQ(rows(QStringLiteral("SELECT status FROM verification_results WHERE verification_id = '%1'").arg(id)),
                  QStringList{QLatin1String(row.status)});
    }
}

// The window waits for its trigger thread as it goes: the thread has ended,
// its watcher with it, by the time the window is gone.
TEST_F(MainWindowTest, TheTriggerThreadEndsWithTheWindow)
{
    start();
    ASSERT_TRUE(triggerThread().isRunning());
    std::atomic<bool> ended{false};
    QObject::connect(&triggerThread(), &QThread::finished, [&ended] { ended = true; });
    QPointer<QObject> watcher = triggerWatcher();
    ASSERT_FALSE(watcher.isNull());
    window.reset();
    EXPECT_TRUE(ended);
    EXPECT_TRUE(watcher.isNull());
    EXPECT_EQ(MainWindow::getInstance(), nullptr);
}

TEST_F(MainWindowTest, AFrameThatFailsDuringTheLiveViewStopsTheCamera)
{
    start();
    press();
    ASSERT_EQ(window->state(), MainWindow::Live);
    ASSERT_TRUE(QFile::remove(root + QStringLiteral("/frames/01-symbol.pgm")));
    captureTick();
    EXPECT_EQ(window->state(), MainWindow::Idle);
    EXPECT_EQ(form().imageDisplayLabel->text(), QStringLiteral("Image unavailable"));
    EXPECT_EQ(form().verifyButton->text(), QStringLiteral("Go Live"));
    EXPECT_EQ(get("/sys/class/gpio/gpio97/value").trimmed(), "0");
    EXPECT_EQ(get("/sys/class/leds/camera_leds/brightness").trimmed(), "0");
}

TEST_F(MainWindowTest, TwoTurnsOfTheScreenRestoreIt)
{
    start();
    rotate();
    EXPECT_TRUE(window->rotated);
    EXPECT_EQ(view()->transform().m11(), -1.0);
    rotate();
    EXPECT_FALSE(window->rotated);
    EXPECT_TRUE(view()->transform().isIdentity());
}

TEST_F(MainWindowTest, TheLastFrameIsSavedRawAsPgmAndAsShownOtherwise)
{
    start();
    press();
    ASSERT_EQ(window->state(), MainWindow::Live);
    const QString pgm = QString::fromStdString(work.file("frame.pgm"));
    window->saveLastImageToFile(pgm);
    QImage raw(pgm);
    ASSERT_FALSE(raw.isNull());
    EXPECT_EQ(raw.size(), QSize(1280, 960));
    // The raw frame carries no crosshair.
    EXPECT_EQ(raw.pixelColor(640, 480 + 150).red(), raw.pixelColor(640, 480 + 150).green());

    const QString png = QString::fromStdString(work.file("frame.png"));
    window->saveLastImageToFile(png);
    QImage shown(png);
    ASSERT_EQ(shown.height(), 340);
    const QColor crosshair = shown.pixelColor(shown.width() / 2, shown.height() / 2 + 60);
    EXPECT_GT(crosshair.red(), 200);
    EXPECT_LT(crosshair.green(), 60);
}

TEST_F(MainWindowTest, TheSelectedAreaIsDraggedOnTheImageInFramePixels)
{
    set(Configuration::getInstance().UseSelectedArea, true);
    set(Configuration::getInstance().SelectedArea, std::array<quint32, 4>{1, 2, 3, 4});
    start();
    press();
    ASSERT_EQ(window->state(), MainWindow::Live);
    const QLabel *label = form().imageDisplayLabel;
    const int margin = (label->width() - label->pixmap().width()) / 2;
    const double scale = 960.0 / 340.0;

    mouse(QEvent::MouseButtonPress, QPoint(margin + 100, 50));
    // A second press while the first is held does not move the origin.
    mouse(QEvent::MouseButtonPress, QPoint(margin + 10, 10));
    mouse(QEvent::MouseMove, QPoint(margin + 200, 150));
    mouse(QEvent::MouseButtonRelease, QPoint(margin + 200, 150));
    const auto &area = Configuration::getInstance().SelectedArea;
    EXPECT_EQ(area[Configuration::AreaLeft], quint32(scale * 100));
    EXPECT_EQ(area[Configuration::AreaTop], quint32(scale * 50));
    EXPECT_EQ(area[Configuration::AreaRight], quint32(scale * 200));
    EXPECT_EQ(area[Configuration::AreaBottom], quint32(scale * 150));

    // Switched off, the image takes no gestures.
    Configuration::getInstance().UseSelectedArea = false;
    mouse(QEvent::MouseButtonPress, QPoint(margin + 10, 10));
    mouse(QEvent::MouseButtonRelease, QPoint(margin + 20, 20));
    EXPECT_EQ(area[Configuration::AreaLeft], quint32(scale * 100));
}

TEST_F(MainWindowTest, ANarrowZoomBoxIsWidenedToTheFramesShapeAndKeptInsideIt)
{
    set(imageWidth, 1280);
    set(imageHeight, 960);
    start();
    QPixmap frame(1280, 960);
    frame.fill(Qt::gray);
    struct Case {
        int x1, y1, x2, y2;
        double ratio;
    };
    // 100 x 200 becomes 268 x 200 around the same centre; near an edge the
    // box is cut at pixel 1 or at 1279 and keeps 153 pixels.
    const Case cases[] = {{600, 400, 700, 600, 268.0 / 200}, {30, 600, 10, 400, 153.0 / 200},
                          {1250, 400, 1270, 600, 153.0 / 200}, {100, 100, 500, 200, 400.0 / 100}};
    for (const Case &c : cases) {
        window->zoomToArea(frame, c.x1, c.y1, c.x2, c.y2);
        const QPixmap zoomed = window->getActivePixmap();
        ASSERT_FALSE(zoomed.isNull());
        EXPECT_NEAR(double(zoomed.width()) / zoomed.height(), c.ratio, 0.01) << c.x1 << "," << c.y1;
    }
}

TEST_F(MainWindowTest, ADamagedDatabaseIsReplacedAndTheOperatorToldWhereTheOldOneIs)
{
    QuilmarkDatabase::getInstance()->CloseDb();
    QDir().mkpath(databaseFolder());
    {
        QFile damaged(databasePath());
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write(QByteArray(4096, 'x'));
    }
    styleAsTheProgram();
    start();
    const QString backup = QuilmarkDatabase::getInstance()->lastRepairBackup();
    ASSERT_FALSE(backup.isEmpty());
    EXPECT_TRUE(dialogTexts.contains(QStringLiteral("Database Created")));
    EXPECT_TRUE(dialogTexts.filter(backup).size() == 1) << dialogTexts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(count(QStringLiteral("users WHERE user_id = 'DEFAULT_USER'")), 1);

    // A notice that can be read: the whole screen, the whole message (its
    // line break kept), and one OK.
    const auto notice = std::find_if(seenDialogs.cbegin(), seenDialogs.cend(),
                                     [](const SeenDialog &d) { return d.title == QStringLiteral("Database Created"); });
    ASSERT_NE(notice, seenDialogs.cend());
    EXPECT_EQ(notice->geometry, QRect(0, 0, 480, 640));
    EXPECT_TRUE(notice->messageFits) << notice->message.toStdString();
    EXPECT_TRUE(notice->message.contains(backup + QStringLiteral("<br>"))) << notice->message.toStdString();
    EXPECT_EQ(notice->buttons, QStringList{QStringLiteral("OK")});
}

// A database that cannot be made (its folder is not there): the operator's
// "create a new database" fails as well, and the program says so and goes on
// without one.
TEST_F(MainWindowTest, ADatabaseThatCannotBeMadeIsReportedAndTheProgramGoesOn)
{
    QuilmarkDatabase::getInstance()->CloseDb();
    set(Configuration::getInstance().DbDir, QStringLiteral("/root/dataPartition/Missing"));
    styleAsTheProgram();
    start();
    ASSERT_TRUE(waitForStart(*window));
    // The question, then what became of the answer.
    QStringList messages;
    for (const SeenDialog &seen : seenDialogs)
        if (seen.title == QLatin1String("Database connection failed!"))
            messages.append(seen.message);
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("create a new database?"))) << messages[0].toStdString();
    EXPECT_TRUE(messages[1].contains(QStringLiteral("Cannot open quilmark database"))) << messages[1].toStdString();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/root/dataPartition/Missing")));
}

// What exports ended with the program (killed, the power gone) left under
// the device's /tmp goes at the next start; everything else there stays:
// names of another length or letters, another name, a file of that name, a
// link of that name and what it leads to.
TEST_F(MainWindowTest, TheStartRemovesWhatKilledExportsLeftAndNothingElse)
{
    const QDir tmp(root + QStringLiteral("/tmp"));
    const QStringList left{"qmzelto-export-AbCdEf", "qmzelto-export-zyxwvu"};
    const QStringList others{"qmzelto-export-AbCdE", "qmzelto-export-AbCdEfG", "qmzelto-export-AbC1Ef",
                             "qmzelto-exports-AbCdEf", "xvfb-run.AbCdEf", "other"};
    for (const QString &folder : left + others)
        ASSERT_TRUE(tmp.mkpath(folder + QStringLiteral("/0")));
    for (const QString &folder : left + others) {
        QFile report(tmp.filePath(folder + QStringLiteral("/0/report.pdf")));
        ASSERT_TRUE(report.open(QIODevice::WriteOnly));
    }
    {
        QFile file(tmp.filePath(QStringLiteral("qmzelto-export-FiLeAb")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString elsewhere = root + QStringLiteral("/elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere + QStringLiteral("/0")));
    ASSERT_TRUE(QFile::link(elsewhere, tmp.filePath(QStringLiteral("qmzelto-export-LiNkAb"))));
    start();
    ASSERT_TRUE(waitForStart(*window));
    QStringList kept = others + QStringList{"qmzelto-export-FiLeAb", "qmzelto-export-LiNkAb"};
    kept.sort();
    QStringList found = tmp.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    found.sort();
    EXPECT_EQ(found, kept);
    for (const QString &folder : others)
        EXPECT_TRUE(QFileInfo::exists(tmp.filePath(folder + QStringLiteral("/0/report.pdf")))) << folder.toStdString();
    EXPECT_TRUE(QFileInfo::exists(elsewhere + QStringLiteral("/0")));
}

struct QuilmarkCoreInspector {
    static void append(QuilmarkCore &core, SymbolDecodeInfo *symbol) { core.AppendSymbolDecodeInfo(symbol); }
};

namespace {

// How many pixels of the image have each colour.
QHash<QRgb, int> colourCounts(const QImage &image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    return counts;
}

}  // namespace

// The engine's result image of a symbol with a module grid: a 10 x 10 symbol
// with its ring of quiet-zone modules, module pitch 20 frame pixels from
// (400, 300), the ideal grid 2 pixels to the right, aperture 8 pixels.
TEST_F(MainWindowTest, AModuleGridSymbolIsZoomedWithItsOverlays)
{
    start();
    press();
    press();
    ASSERT_TRUE(waitFor([&] { return window->state() == MainWindow::ResultShown; }, qmtest::kPatienceMs));
    QuilmarkCore &core = *QuilmarkVerifierInspector::core(*window->verifier);
    auto grid = [&core](int symbology, int modules) {
        core.ResetSymbolDecodeInfoList(1);
        auto *symbol = new SymbolDecodeInfo(unsigned(modules), unsigned(modules), 2, 0);
        symbol->symbology = symbology;
        symbol->diameter = 8.0f;
        for (int r = 0; r < symbol->rows; ++r) {
            for (int c = 0; c < symbol->cols; ++c) {
                // The engine's points hold the row in x and the column in y.
                symbol->centers[r][c] = MyFloatPoint{300.0f + 20 * r, 400.0f + 20 * c};
                symbol->idealCenters[r][c] = MyFloatPoint{300.0f + 20 * r, 402.0f + 20 * c};
                symbol->circleColors[r][c] = r == 5 && c == 5 ? 4 : r == 6 && c == 6 ? 14 : r == 7 ? 0 : 2;
            }
        }
        QuilmarkCoreInspector::append(core, symbol);
    };
    const QRgb yellow = qRgb(255, 255, 0), blue = qRgb(0, 0, 255), green = qRgb(0, 255, 0), red = qRgb(255, 0, 0);

    grid(SYMBOL_KIND_DATAMATRIX, 10);
    window->DisplayDecodedImg(MainWindow::Original, true, true, true);
    const QPixmap zoomed = window->getActivePixmap();
    // Corner centres 400..620 by 300..520 with a margin of 16 apertures: the
    // frame box 272..748 by 172..648 is 96..264 by 60..229 on the 453 x 340
    // working image, widened to 4:3 as 67..293: 226 x 169 pixels.
    ASSERT_FALSE(zoomed.isNull());
    EXPECT_NEAR(double(zoomed.width()) / zoomed.height(), 226.0 / 169, 0.01);
    EXPECT_EQ(form().imageDisplayLabel->pixmap().cacheKey(), zoomed.cacheKey());
    QHash<QRgb, int> counts = colourCounts(zoomed.toImage());
    EXPECT_GT(counts.value(yellow), 0);
    EXPECT_GT(counts.value(blue), 0);
    EXPECT_GT(counts.value(green), 0);
    EXPECT_GT(counts.value(red), 0);
    // The top-left real centre, (141, 106) on the working image, lies on the
    // first row and column lines.
    const double scale = double(zoomed.height()) / 169;
    const QPoint corner(int((141 - 67) * scale), int((106 - 60) * scale));
    bool yellowNearCorner = false;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            yellowNearCorner |= zoomed.toImage().pixel(corner + QPoint(dx, dy)) == yellow;
    EXPECT_TRUE(yellowNearCorner);

    // Without overlays only the image is zoomed.
    window->DisplayDecodedImg(MainWindow::Original, false, false, false);
    counts = colourCounts(window->getActivePixmap().toImage());
    EXPECT_EQ(counts.value(yellow) + counts.value(blue) + counts.value(green) + counts.value(red), 0);

    // A linear symbol and a symbol information without modules (what the
    // engine gives before the grading of a symbology) show the plain image.
    for (const auto &plain : {std::make_pair(SYMBOL_KIND_LINEAR, 10), std::make_pair(SYMBOL_KIND_DATAMATRIX, 0)}) {
        grid(plain.first, plain.second);
        window->DisplayDecodedImg(MainWindow::Original, true, true, true);
        EXPECT_EQ(form().imageDisplayLabel->pixmap().height(), 340) << plain.first;
        counts = colourCounts(form().imageDisplayLabel->pixmap().toImage());
        EXPECT_EQ(counts.value(blue) + counts.value(green), 0) << plain.first;
    }
}

// A real verification of the rendered Code 39 on the simulated device, from
// the trigger to the database: what is stored is what the engine reported.
TEST_F(MainWindowTest, ARealVerificationIsStoredAsTheEngineReportedIt)
{
    start();
    press();
    ASSERT_EQ(window->state(), MainWindow::Live);
    press();
    ASSERT_TRUE(waitFor([&] { return window->state() == MainWindow::ResultShown; }, qmtest::kPatienceMs));
    const ANSI_Accum *accum = qm.primary_accum;
    ASSERT_NE(accum, nullptr);
    const ANSI_Profile &engine = accum->average_profile;
    // The engine read zint's text between Code 39's start and stop characters
    // and, on a clean print, graded every scan A.
    ASSERT_EQ(accum->symbology, SYMBOLOGY_C39);
    ASSERT_STREQ(engine.decoded_data, "*CODE39*");
    const int tenths = engine.scan_grade_tenths;
    ASSERT_GE(tenths, 35);
    const QString value = QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);

    const QString id = window->verificationId();
    EXPECT_EQ(rows(QStringLiteral("SELECT verification_id, job_id, grade, value_grade, raw_data, symbology_type, "
                                  "standard FROM verification_results")),
              QStringList{id + QStringLiteral("|DEFAULT_JOB|A|") + value + QStringLiteral("|*CODE39*|C39|ANSI/ISO")});
    EXPECT_EQ(rows(QStringLiteral("SELECT verification_id, symbology_type, grade, value_grade, raw_data FROM symbols")),
              QStringList{id + QStringLiteral("|C39|A|") + value + QStringLiteral("|*CODE39*")});
    // The report, the receipt and the frame are stored with it.
    const QStringList data = rows(QStringLiteral(
        "SELECT verification_id, length(xml) > 0, instr(report_text, 'CODE39') > 0, length(image) > 0 "
        "FROM verification_data"));
    EXPECT_EQ(data, QStringList{id + QStringLiteral("|1|1|1")});
    // And shown.
    EXPECT_EQ(gradeLetter()->text(), QStringLiteral("A"));
    EXPECT_EQ(dataText()->toPlainText(), QStringLiteral("*CODE39*"));
    ASSERT_NE(window->currentResult(), nullptr);
    ASSERT_EQ(window->currentResult()->result->getSymbols().size(), 1);
    EXPECT_FALSE(window->currentResult()->result->getSymbols()[0]->grades.isEmpty());
    qmtest::expectRebuiltEqual(VerificationDetails(window->verificationId()), *window->currentResult());
}

// A PDF417 served by the folder camera, with the PDF417 search on: the stored
// result is the engine's decode with the grade of its report, and the record
// rebuilt from the database equals the one shown.
TEST_F(MainWindowTest, APdf417VerificationIsStoredWithItsReportsGrade)
{
    const char data[] = "PDF417 STORED IN THE DATABASE";
    writeFrame(BARCODE_PDF417, data, 4);
    set(Configuration::getInstance().PdfEnter, 1);
    start();
    press();
    ASSERT_EQ(window->state(), MainWindow::Live);
    press();
    ASSERT_TRUE(waitFor([&] { return window->state() == MainWindow::ResultShown; }, qmtest::kPatienceMs));
    const ANSI_Accum *accum = qm.primary_accum;
    ASSERT_NE(accum, nullptr);
    ASSERT_EQ(accum->symbology, SYMBOLOGY_PDF417);
    ASSERT_STREQ(accum->average_profile.decoded_data, data);
    // The overall grade I.T of a stacked symbol and its letter
    // "FDCBAX-"[(10 I + T + 5) / 10].
    int32_t whole = 0, tenth = 0;
    pdf_overall_grade_value(&qm, &whole, &tenth);
    const QString value = QStringLiteral("%1.%2").arg(whole).arg(tenth);
    const QString letter = QString(QLatin1Char("FDCBAX-"[(10 * whole + tenth + 5) / 10]));

    // The report the engine wrote, as stored: its overall grade section.
    const QStringList xml = rows(QStringLiteral("SELECT xml FROM verification_data"));
    ASSERT_EQ(xml.size(), 1);
    QDomDocument report;
    ASSERT_TRUE(report.setContent(xml[0]));
    const QDomElement symbolData = report.elementsByTagName(QStringLiteral("SymbolData")).at(0).toElement();
    EXPECT_EQ(symbolData.firstChildElement(QStringLiteral("SymbologyType")).text(), QStringLiteral("PDF417"));
    QDomElement section = symbolData.firstChildElement(QStringLiteral("ReportSection"));
    while (!section.isNull() && section.attribute(QStringLiteral("sectionID")) != QStringLiteral("1"))
        section = section.nextSiblingElement(QStringLiteral("ReportSection"));
    const QDomElement grade = section.firstChildElement(QStringLiteral("GradeInfo"));
    EXPECT_EQ(grade.firstChildElement(QStringLiteral("Grade")).text(), letter);
    EXPECT_EQ(grade.firstChildElement(QStringLiteral("ValueGrade")).text(), value);

    const QString id = window->verificationId();
    EXPECT_EQ(rows(QStringLiteral("SELECT verification_id, grade, value_grade, raw_data, symbology_type "
                                  "FROM verification_results")),
              QStringList{id + QLatin1Char('|') + letter + QLatin1Char('|') + value + QLatin1Char('|') +
                          QLatin1String(data) + QStringLiteral("|PDF417")});
    EXPECT_EQ(rows(QStringLiteral("SELECT verification_id, symbology_type, grade, value_grade, raw_data FROM symbols")),
              QStringList{id + QStringLiteral("|PDF417|") + letter + QLatin1Char('|') + value + QLatin1Char('|') +
                          QLatin1String(data)});
    EXPECT_EQ(gradeLetter()->text(), letter);
    EXPECT_EQ(dataText()->toPlainText(), QLatin1String(data));
    ASSERT_NE(window->currentResult(), nullptr);
    ASSERT_EQ(window->currentResult()->result->getSymbols().size(), 1);
    EXPECT_FALSE(window->currentResult()->result->getSymbols()[0]->grades.isEmpty());
    qmtest::expectRebuiltEqual(VerificationDetails(window->verificationId()), *window->currentResult());
}

// A damaged codeword decode table (cut short, a FIFO, a link out of the
// working folder) leaves the engine's start without a table and composite
// decoding off. A good stacked symbol that a decoder needing the table would
// read is then no result of the symbol: "Verification Failed" with the file
// and the reason on the screen and in the log, and nothing stored.
class DamagedDecodeTableTest : public MainWindowTest
{
protected:
    void expectFailureWithItsReason(int symbology, const char *data)
    {
        writeFrame(symbology, data, 4);
        // This process's engine started beside good tables: each case loads
        // the damaged one as a start would, and the good one is loaded again
        // after.
        struct GoodTableAfterwards {
            ~GoodTableAfterwards() { qmtest::loadShippedTables(); }
        } goodTableAfterwards;
        const qmtest::TempDir outside;
        const std::vector<qmtest::DamagedTable> cases = qmtest::damagedCodewordTables(outside);
        // The log lies in the working folder as the device root sees it.
        const QString logPath = DeviceRoot::path(Configuration::getInstance().getLogFilePath());
        ASSERT_TRUE(QDir().mkpath(QFileInfo(logPath).absolutePath()));
        start();
        for (const qmtest::DamagedTable &c : cases) {
            SCOPED_TRACE(c.what);
            {
                const qmtest::TempDir folder;
                qmtest::installShippedTables(folder);
                std::remove(folder.file("DTDIST.DAT").c_str());
                ASSERT_TRUE(c.make(folder.file("DTDIST.DAT")));
                ::testing::internal::CaptureStderr();
                const int loaded = initDcdTbls();
                ::testing::internal::GetCapturedStderr();
                ASSERT_EQ(loaded, 0);
                do_cca = 0;
            }
            press();
            ASSERT_EQ(window->state(), MainWindow::Live);
            press();
            ASSERT_TRUE(waitFor([&] { return window->state() == MainWindow::ResultShown; }, qmtest::kPatienceMs));
            const QString why = QStringLiteral("The engine file DTDIST.DAT cannot be used (%1): PDF417, MicroPDF417 "
                                               "and composite symbols cannot be read.")
                                    .arg(QLatin1String(c.reason));
            EXPECT_EQ(summary()->text(), QStringLiteral("<center><h2>Verification Failed</h2>") + why.toHtmlEscaped()
                                             + QStringLiteral("</center>"));
            EXPECT_TRUE(qmtest::textFits(summary()));
            QFile log(logPath);
            ASSERT_TRUE(log.open(QIODevice::ReadOnly));
            EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(QStringLiteral("Verification Failed: ") + why));
            EXPECT_EQ(count(QStringLiteral("verification_results")), 0);
            EXPECT_EQ(count(QStringLiteral("symbols")), 0);
            EXPECT_EQ(window->currentResult(), nullptr);
        }
        // With its table the same symbol reads, and is stored.
        qmtest::loadShippedTables();
        press();
        ASSERT_EQ(window->state(), MainWindow::Live);
        press();
        ASSERT_TRUE(waitFor([&] { return window->state() == MainWindow::ResultShown; }, qmtest::kPatienceMs));
        EXPECT_EQ(dataText()->toPlainText(), QLatin1String(data));
        EXPECT_EQ(count(QStringLiteral("verification_results")), 1);
    }
};

TEST_F(DamagedDecodeTableTest, APdf417VerifiedWithItsSearchOnFailsWithItsReason)
{
    set(Configuration::getInstance().PdfEnter, 1);
    expectFailureWithItsReason(BARCODE_PDF417, "PDF417 WITHOUT ITS TABLE");
}

// The linear pass looks for a MicroPDF417 whatever the PDF417 and
// MicroPDF417 switches say, as a new device has them (both off).
TEST_F(DamagedDecodeTableTest, AMicroPdf417VerifiedWithTheSearchesOffFailsWithItsReason)
{
    set(Configuration::getInstance().PdfEnter, 0);
    set(Configuration::getInstance().UPdfEnter, 0);
    expectFailureWithItsReason(BARCODE_MICROPDF417, "MICROPDF417 WITHOUT ITS TABLE");
}

// The simulated device as the operator uses it, the camera mounted as the
// built-in configuration says (flipped): three different symbols in front of
// it, each looked at live, then verified. Each verification reads the symbol
// that was on screen, and the next Go Live shows the next symbol.
TEST_F(MainWindowTest, EachSymbolLookedAtLiveIsTheOneVerified)
{
    ASSERT_TRUE(Configuration::getInstance().CameraFlippedVertical);
    ASSERT_TRUE(QFile::remove(root + QStringLiteral("/frames/01-symbol.pgm")));
    writeFrame(BARCODE_DATAMATRIX, "FIRST: DATA MATRIX", 8, QStringLiteral("01-datamatrix.pgm"));
    writeFrame(BARCODE_QRCODE, "SECOND: QR CODE", 8, QStringLiteral("02-qr.pgm"));
    writeFrame(BARCODE_CODE128, "THIRD-128", 4, QStringLiteral("03-code128.pgm"));
    start();
    for (const QString &expected : {QStringLiteral("FIRST: DATA MATRIX"), QStringLiteral("SECOND: QR CODE"),
                                   QStringLiteral("THIRD-128")}) {
        SCOPED_TRACE(expected.toStdString());
        press();
        ASSERT_EQ(window->state(), MainWindow::Live);
        // Live frames go on while the operator aims.
        captureTick();
        press();
        ASSERT_TRUE(waitFor([&] { return window->state() == MainWindow::ResultShown; }, qmtest::kPatienceMs));
        EXPECT_EQ(dataText()->toPlainText(), expected);
        EXPECT_TRUE(QStringList({"A", "B", "C", "D", "F"}).contains(gradeLetter()->text()))
            << gradeLetter()->text().toStdString();
        EXPECT_EQ(rows(QStringLiteral("SELECT raw_data FROM verification_results WHERE verification_id = '%1'")
                           .arg(window->verificationId())),
                  QStringList{expected});
    }
    EXPECT_EQ(count(QStringLiteral("verification_results")), 3);
}

// No password, hash or key of the configuration reaches a stored result, a
// report or any other file of the device after a verification, and a file
// that names another folder for itself is still saved where it was read.
TEST_F(MainWindowTest, NoSecretLeavesTheConfigurationFileAndItsSaveStaysInItsFolder)
{
    Configuration &config = Configuration::getInstance();
    set(config.WifiEssid, QStringLiteral("shop floor"));
    set(config.WifiKey, QStringLiteral("MyWifiSecret"));
    // The next test's start puts the default password back.
    config.setAdvancedPassword(QStringLiteral("h37-Pass-word"));
    ASSERT_TRUE(config.Save());
    const QString configPath = config.getConfigPath();
    QFile file(configPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    const QString hash = text.section(QStringLiteral("<advancedPassword>"), 1).section(QLatin1Char('<'), 0, 0);
    ASSERT_TRUE(hash.startsWith(QStringLiteral("pbkdf2-sha256$"))) << text.toStdString();
    const QStringList secrets{QStringLiteral("MyWifiSecret"), QStringLiteral("h37-Pass-word"), hash,
                              hash.section(QLatin1Char('$'), 2, 2), hash.section(QLatin1Char('$'), 3, 3)};

    // The file names another folder for itself, one that holds a file of the
    // same name.
    const QString outside = QString::fromStdString(work.file("outside"));
    ASSERT_TRUE(QDir().mkpath(outside));
    {
        QFile other(outside + QStringLiteral("/qmzelto.conf"));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("not this device's\n");
    }
    text.replace(QStringLiteral("<ConfigDir>") + config.ConfigDir + QStringLiteral("</ConfigDir>"),
                 QStringLiteral("<ConfigDir>") + outside + QStringLiteral("</ConfigDir>"));
    ASSERT_TRUE(text.contains(outside));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
    file.close();
    ASSERT_TRUE(config.load());

    start();
    press();
    ASSERT_EQ(window->state(), MainWindow::Live);
    press();
    ASSERT_TRUE(waitFor([&] { return window->state() == MainWindow::ResultShown; }, qmtest::kPatienceMs));

    // The verification saved the configuration, in its own file.
    QFile other(outside + QStringLiteral("/qmzelto.conf"));
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), "not this device's\n");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("<WifiKey>MyWifiSecret</WifiKey>"));
    file.close();

    // The stored copy holds the settings without their secrets.
    const QStringList stored = rows(QStringLiteral("SELECT settings FROM verification_data"));
    ASSERT_EQ(stored.size(), 1);
    QDomDocument copy;
    ASSERT_TRUE(copy.setContent(stored[0]));
    EXPECT_EQ(copy.elementsByTagName(QStringLiteral("WifiEssid")).at(0).toElement().text(), "shop floor");
    EXPECT_EQ(copy.elementsByTagName(QStringLiteral("WifiKey")).size(), 1);
    EXPECT_TRUE(copy.elementsByTagName(QStringLiteral("WifiKey")).at(0).toElement().text().isEmpty());
    EXPECT_EQ(copy.elementsByTagName(QStringLiteral("advancedPassword")).size(), 1);
    EXPECT_TRUE(copy.elementsByTagName(QStringLiteral("advancedPassword")).at(0).toElement().text().isEmpty());

    // Every other file: the database and its journals, the reports and the
    // receipt, the log.
    int searched = 0;
    QDirIterator files(QString::fromStdString(work.path()), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (QFileInfo(path).canonicalFilePath() == QFileInfo(configPath).canonicalFilePath())
            continue;
        QFile any(path);
        ASSERT_TRUE(any.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray bytes = any.readAll();
        for (const QString &secret : secrets)
            EXPECT_FALSE(bytes.contains(secret.toUtf8())) << path.toStdString() << " holds " << secret.toStdString();
        ++searched;
    }
    EXPECT_GT(searched, 10);
    EXPECT_TRUE(QFileInfo::exists(databasePath()));
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(work.file("report.xml"))));
}

// The command-line verifier's report of the same frame becomes the same
// record, stored and rebuilt equal.
TEST_F(MainWindowTest, AQmverifyReportIsStoredAndRebuiltEqual)
{
    const QString folder = QString::fromStdString(work.file("tool"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QProcess tool;
    // With the device's aperture choice, as the window verifies.
    tool.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/qmverify"),
               {QStringLiteral("--mask"), QStringLiteral("1"), QStringLiteral("--set"),
                QStringLiteral("ImageAperture=%1").arg(Configuration::getInstance().ImageAperature),
                root + QStringLiteral("/frames/01-symbol.pgm"), folder});
    ASSERT_TRUE(tool.waitForFinished(120000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    EXPECT_TRUE(tool.readAllStandardOutput().startsWith("decoded=1 code=5 grade=A"));
    QFile report(folder + QStringLiteral("/report.xml"));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));

    Job job;
    job.jobId = QStringLiteral("TOOL_JOB");
    ASSERT_TRUE(job.save());
    VerificationDetails made(QStringLiteral("TOOL20260314T101500"), &job, QString::fromUtf8(report.readAll()), 1);
    ASSERT_NE(made.result, nullptr);
    ASSERT_TRUE(made.Save());
    EXPECT_EQ(rows(QStringLiteral("SELECT grade, value_grade, raw_data, symbology_type FROM verification_results")),
              QStringList{QStringLiteral("A|4.0|*CODE39*|C39")});
    qmtest::expectRebuiltEqual(VerificationDetails(made.result->verificationId), made);
}

// Aztec symbols on the simulated device, with the configuration's defaults
// (Aztec on): a full-range and then a compact symbol are each verified,
// stored with the grade the report gives, and shown with their module
// circles, every module green on a clean print.
TEST_F(MainWindowTest, AztecSymbolsAreStoredAndShownWithTheirModuleCircles)
{
    ASSERT_TRUE(QFile::remove(root + QStringLiteral("/frames/01-symbol.pgm")));
    struct Frame {
        const char *data;
        int layers;  // zint's option 2: 1-4 compact, 5-36 full-range of option 2 - 4 layers
        const char *name;
    };
    const Frame frames[] = {{"FULL RANGE AZTEC", 6, "01-aztec.pgm"}, {"COMPACT", 2, "02-aztec.pgm"}};
    for (const Frame &f : frames) {
        qmtest::SymbolSpec spec;
        spec.symbology = BARCODE_AZTEC;
        spec.data = f.data;
        spec.option2 = f.layers;
        spec.quietZones = true;
        qmtest::FrameSpec frameSpec;
        frameSpec.pixelsPerModule = 8;
        qmtest::writePgm(qmtest::renderFrame(qmtest::encodeSymbol(spec), frameSpec),
                         (root + QStringLiteral("/frames/") + QLatin1String(f.name)).toStdString());
    }
    start();
    const QRgb green = qRgb(0, 255, 0), red = qRgb(255, 0, 0), yellow = qRgb(255, 255, 0);
    for (const Frame &f : frames) {
        SCOPED_TRACE(f.data);
        press();
        ASSERT_EQ(window->state(), MainWindow::Live);
        press();
        ASSERT_TRUE(waitFor([&] { return window->state() == MainWindow::ResultShown; }, qmtest::kPatienceMs));
        EXPECT_EQ(dataText()->toPlainText(), QLatin1String(f.data));
        EXPECT_EQ(gradeLetter()->text(), QStringLiteral("A"));
        // The symbol keeps the report's grade, the verification its verdict.
        EXPECT_EQ(rows(QStringLiteral("SELECT grade, value_grade, raw_data FROM symbols WHERE verification_id = '%1'")
                           .arg(window->verificationId())),
                  QStringList{QStringLiteral("A|4.0|") + QLatin1String(f.data)});
        EXPECT_EQ(rows(QStringLiteral("SELECT grade FROM verification_results WHERE verification_id = '%1'")
                           .arg(window->verificationId())),
                  QStringList{QStringLiteral("PASS")});

        window->DisplayDecodedImg(MainWindow::Original, false, false, true);
        const QHash<QRgb, int> circles = colourCounts(window->getActivePixmap().toImage());
        EXPECT_GT(circles.value(green), 0);
        EXPECT_EQ(circles.value(red) + circles.value(yellow), 0);
        EXPECT_GT(colourCounts(window->grab().toImage()).value(green), 0);
        window->DisplayDecodedImg(MainWindow::Original, false, false, false);
        EXPECT_EQ(colourCounts(window->getActivePixmap().toImage()).value(green), 0);
    }
}
