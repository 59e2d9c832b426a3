// Every view and dialog of the program as the device shows it: the program's
// style sheet, the main window's rotated graphics scene on the 480 x 640
// touch screen, which is also the window system's screen (Qt sizes message
// boxes for that one). Each one is opened the way the operator opens it,
// checked with ScreenFit and saved as a screenshot (QM_SCREENSHOT_DIR), first
// with the screen turned, then upright, then turned again: a window the
// program keeps for the run is made the first time it opens, whichever way
// the screen is turned then.

#include "app/dialogs/DebugBundle.h"
#include "app/dialogs/DeviceClock.h"
#include "app/dialogs/DialogSupport.h"
#include "app/dialogs/UpdateDialog.h"
#include "app/dialogs/setVersionDialog.h"
#include "app/records/VerificationData.h"
#include "app/records/VerificationResult.h"
#include "app/results/ExportThread.h"
#include "app/results/ResultsListView.h"
#include "app/results/VerificationDetails.h"
#include "app/shell/CommandRunner.h"
#include "app/shell/Configuration.h"
#include "app/shell/FramelessDialog.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MessageDialog.h"
#include "app/shell/PushButtonLabel.h"
#include "app/shell/zltKeyboard.h"

#include "tests/app/dialogs/CalibrationCard.h"
#include "tests/app/dialogs/DialogFixtures.h"
#include "tests/app/dialogs/UpdatePackages.h"
#include "tests/app/results/ModalWatcher.h"
#include "tests/app/results/ResultsFixture.h"
#include "tests/app/shell/TriggerInput.h"
#include "tests/app/shell/VerifierInspector.h"
#include "tests/support/FailingRenames.h"
#include "tests/support/LeftOpen.h"
#include "tests/support/ScreenFit.h"
#include "tests/support/Screenshot.h"
#include "tests/support/WindowSystemScreen.h"
#include "tests/support/Patience.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSemaphore>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
#include <QTimer>

#include <QtTest/QTest>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The ways the screen is turned, in the order the operator turns it; the
// name is added to each screenshot's.
struct Turn {
    bool turned;
    const char *name;
};
constexpr Turn kTurns[] = {{true, "-turned"}, {false, ""}, {true, "-turned-again"}};

// Qt's warnings of a dialog run again while its run goes on: the operator
// reopened a dialog that did not show.
QStringList recursiveRuns;
QtMessageHandler previousHandler = nullptr;

void catchRecursiveRuns(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(QLatin1String("Recursive call")))
        recursiveRuns.append(message);
    previousHandler(type, context, message);
}

// Whether the class is the named one or derives from it.
bool ofKind(const QMetaObject *meta, const char *kind)
{
    for (; meta; meta = meta->superClass())
        if (qstrcmp(meta->className(), kind) == 0)
            return true;
    return false;
}

// The dialogs shown while it is the innermost watcher, in the order they
// came up, each with its class taken as it showed (a dialog made on the
// stack is gone with its class once closed). A watcher made inside another
// one's step takes the dialogs of that step's own steps.
class ShowWatcher : public QObject
{
public:
    struct Shown {
        QPointer<QWidget> dialog;
        const QMetaObject *meta;
    };

    ShowWatcher() : outer(innermost)
    {
        innermost = this;
        qApp->installEventFilter(this);
    }
    ~ShowWatcher() override
    {
        qApp->removeEventFilter(this);
        innermost = outer;
    }

    // The first dialog of the kind that came up and was not taken yet,
    // with the dialogs that came up before it: null when none came up; a
    // dialog no longer shown when it came and went before its turn.
    std::optional<QPointer<QWidget>> next(const char *kind)
    {
        for (int i = 0; i < pending.size(); ++i)
            if (ofKind(pending[i].meta, kind)) {
                const QPointer<QWidget> found = pending[i].dialog;
                pending.erase(pending.begin(), pending.begin() + i + 1);
                return found;
            }
        return std::nullopt;
    }

    // Closes every dialog that came up and is still shown, the last first,
    // and says which they were.
    std::vector<std::string> closeShown()
    {
        std::vector<std::string> closed;
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (auto *dialog = qobject_cast<QDialog *>(it->dialog.data()); dialog && dialog->isVisible())
                closed.push_back(qmtest::closeLeftOpen(dialog));
        return closed;
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (innermost == this && event->type() == QEvent::Show && qobject_cast<QDialog *>(watched)) {
            const Shown shown{static_cast<QWidget *>(watched), watched->metaObject()};
            pending.append(shown);
            all.append(shown);
        }
        return false;
    }

private:
    static inline ShowWatcher *innermost = nullptr;
    ShowWatcher *outer;
    QList<Shown> pending;
    QList<Shown> all;
};

// Counts the dialogs of a kind shown while it lives; with closeEach, closes
// each as soon as it has shown, so that a run it would hold ends at once.
class Shows : public QObject
{
public:
    explicit Shows(const char *kind, bool closeEach = false) : kind(kind), closeEach(closeEach)
    {
        qApp->installEventFilter(this);
    }
    ~Shows() override { qApp->removeEventFilter(this); }

    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType() || !ofKind(watched->metaObject(), kind))
            return false;
        ++count;
        if (auto *dialog = qobject_cast<QDialog *>(watched); dialog && closeEach)
            QTimer::singleShot(0, dialog, [dialog] { qmtest::closeLeftOpen(dialog); });
        return false;
    }

private:
    const char *kind;
    bool closeEach;
};

// One dialog that comes up in turn: its screenshot's name, its class, and
// what the operator does in it (opens more from it, presses its buttons). A
// dialog left open afterwards is closed; one of the class that came and
// went before its turn is passed over.
struct Step {
    QString name;
    const char *kind;
    std::function<void(QWidget *)> act = {};
    // The dialog goes away by itself (a progress that the work ends).
    bool leaveOpen = false;
    // The step's dialog is the shown one of its class that this holds for,
    // not the next one shown: one whose text changes while it stays on the
    // screen, or one that comes after a passing notice.
    std::function<bool(QWidget *)> when = {};
};

// Whether the dialog is one of the program's message boxes showing that
// title and its OK button.
bool messageReads(QWidget *dialog, const QString &title)
{
    auto *message = qobject_cast<MessageDialog *>(dialog);
    if (!message)
        return false;
    auto *shownTitle = message->findChild<QLabel *>(QStringLiteral("titleLabel"), Qt::FindDirectChildrenOnly);
    auto *ok = message->findChild<QPushButton *>(QStringLiteral("okButton"), Qt::FindDirectChildrenOnly);
    return shownTitle && ok && shownTitle->text() == title && ok->isVisible();
}

// Whether the dialog is a calibration's progress box at its aiming step,
// offering its OK.
bool aiming(QWidget *progress)
{
    auto *text = progress->findChild<QLabel *>(QStringLiteral("progressLabel"));
    auto *ok = progress->findChild<QPushButton *>(QStringLiteral("okButton"));
    return text && ok && ok->isVisible() && text->text().contains(QLatin1String("Center cross"));
}

// The visible dialog that the condition holds for.
QWidget *shownDialog(const std::function<bool(QWidget *)> &condition)
{
    for (QWidget *widget : QApplication::allWidgets())
        if (qobject_cast<QDialog *>(widget) && widget->isVisible() && condition(widget))
            return widget;
    return nullptr;
}

// How often a visit looks for the next dialog.
constexpr int kPollMs = 20;

// The works of the results list that Stop or the trigger stops: the button
// that starts one, the title and text of its outcome when it ends and when
// it is stopped (%1 the results done, %2 those selected), and the mark it
// leaves on a result.
struct StoppedWork {
    const char *name;
    const char *button;
    const char *endedTitle;
    const char *endedText;
    const char *stoppedTitle;
    const char *stoppedText;
    int flag;
};
constexpr StoppedWork kStoppedWorks[] = {
    {"print", "printButton", "Printing", "Selected reports have been sent to the printer.", "Printing",
     "Printing stopped.\n %1 of %2 records printed. ", ResultsListView::RESULT_PRINTED},
    {"export", "exportButton", "PDF Export Success", "PDF Files have been exported.", "PDF Export",
     "PDF export stopped.\n %1 of %2 records exported. ", ResultsListView::RESULT_EXPORTED}};
// Print All: every result not printed yet.
constexpr StoppedWork kPrintAll = {"print all", "printAllButton", "Printing",
                                   "Selected reports have been sent to the printer.", "Printing",
                                   "Printing stopped.\n %1 of %2 records printed. ", ResultsListView::RESULT_PRINTED};

// What stops a work part-way: the trigger, or a finger on the progress's
// Stop.
enum class StopBy { Trigger, StopButton };

class ScreensTest : public DialogWindowTest
{
protected:
    void SetUp() override
    {
        DialogWindowTest::SetUp();
        styleAsTheProgram();
        Configuration &config = Configuration::getInstance();
        set(config.CalibrationRemindMeDays, 0);
        set(config.ResultsListNumRows, 15);
        set(config.ResultsListColumnDisplayMask, 49);
        set(config.ResultsListHidePrinted, false);
        set(config.ResultsListHideExported, false);
        ASSERT_TRUE(job.save());
        recursiveRuns.clear();
        previousHandler = qInstallMessageHandler(catchRecursiveRuns);
    }

    void TearDown() override
    {
        qInstallMessageHandler(previousHandler);
        DialogWindowTest::TearDown();
    }

    // The test's steps on the device's screen, in a process of their own.
    static void onTheDevicesScreen(const std::function<void()> &steps)
    {
        qmtest::onDeviceScreen([&] {
            steps();
            EXPECT_TRUE(recursiveRuns.isEmpty()) << recursiveRuns.join(QLatin1Char('\n')).toStdString();
            QuilmarkVerifierInspector::endEngine();
        });
    }

    // Runs open with the recorded program failing (exit code 1), as a
    // device whose drive or kernel module fails.
    static void withFailing(const char *program, const std::function<void()> &open)
    {
        CommandRunner::setRecordedExitCode(QLatin1String(program), 1);
        open();
        CommandRunner::setRecordedExitCode(QLatin1String(program), 0);
    }

    // Runs open while the USB drive's folder is not there, so nothing can be
    // written to it.
    void withoutDriveFolder(const std::function<void()> &open)
    {
        const QString drive = root + QStringLiteral("/root/mnt");
        const QString aside = root + QStringLiteral("/root/mnt-aside");
        ASSERT_TRUE(QDir().rename(drive, aside));
        open();
        ASSERT_TRUE(QDir().rename(aside, drive));
    }

    // Turns the screen with the window's Rotate button when it is not
    // turned as asked.
    void turnScreen(const Turn &turn)
    {
        if (window->rotated != turn.turned)
            tap(windowButton("rotateButton"));
        ASSERT_EQ(window->rotated, turn.turned);
        turnName = QLatin1String(turn.name);
    }

    // The main window started as main starts it, and the view that is the
    // screen.
    void startScreen()
    {
        startWindow();
        showScreen();
    }

    // The started window's screen, once its start has ended.
    void showScreen()
    {
        ASSERT_TRUE(waitFor([&] { return window->verifier != nullptr && !QApplication::activeModalWidget(); }, qmtest::kPatienceMs));
        QGraphicsProxyWidget *proxy = window->graphicsProxyWidget();
        ASSERT_NE(proxy, nullptr);
        ASSERT_FALSE(proxy->scene()->views().isEmpty());
        view = proxy->scene()->views().first();
        // The device's screen has the focus: its scene activates the
        // windows shown in it, which raises them.
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view));
        ASSERT_TRUE(proxy->scene()->isActive());
    }

    // Checks the window on the screen and saves its screenshot; each page
    // of its tab widgets as well. A window that may go by itself (a progress
    // that its work ends) and went while the events were served is not
    // measured: false.
    bool inspect(const QString &name, QWidget *shown, bool mayGo = false)
    {
        if (!checkShown(name, shown, mayGo))
            return false;
        for (QTabWidget *tabs : shown->findChildren<QTabWidget *>()) {
            if (!tabs->isVisible())
                continue;
            const int first = tabs->currentIndex();
            for (int tab = 0; tab < tabs->count(); ++tab)
                if (tab != first) {
                    tabs->setCurrentIndex(tab);
                    QString page = tabs->tabText(tab).remove(QLatin1Char('&')).simplified().toLower();
                    checkShown(name + QStringLiteral("-tab-") + page.replace(QLatin1Char(' '), QLatin1Char('-')), shown);
                }
            tabs->setCurrentIndex(first);
        }
        return true;
    }

    bool checkShown(QString name, QWidget *shown, bool mayGo = false)
    {
        // The events first: the status line's one-second update may change
        // its font, whose new layout is then done before the window is
        // measured.
        const QPointer<QWidget> kept(shown);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (mayGo && (!kept || !kept->isVisible()))
            return false;
        qmtest::ScreenFit fit(shown, view);
        const QStringList faults = fit.faults();
        name += turnName;
        // The device draws no frame around its windows, but for the service
        // dialog that enters the unit's numbers, which keeps the standard one.
        EXPECT_NE(fit.framed(), !qobject_cast<setVersionDialog *>(shown)) << name.toStdString();
        EXPECT_TRUE(faults.isEmpty()) << name.toStdString() << ":\n  "
                                      << faults.join(QStringLiteral("\n  ")).toStdString();
        qmtest::saveScreenshot(fit.picture(), name);
        return true;
    }

    // Runs open, then handles the dialogs it brings up, one step each in
    // turn. A step waits for its dialog, and open for its return after the
    // last step, no longer than the patience: then every dialog the visit
    // brought up that is still shown is closed, as is each one that comes up
    // after, and the test fails naming them.
    void visit(const std::function<void()> &open, const std::vector<Step> &steps)
    {
        for (const Step &step : steps)
            ASSERT_NE(step.kind, nullptr) << step.name.toStdString();
        ShowWatcher shows;
        size_t done = 0;
        bool busy = false;
        std::vector<std::string> leftOpen;
        bool givenUp = false;
        QElapsedTimer waiting;
        const auto giveUp = [&] {
            givenUp = true;
            for (const std::string &dialog : shows.closeShown())
                leftOpen.push_back(dialog);
        };
        QTimer poll;
        poll.setInterval(kPollMs);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (busy)
                return;
            if (givenUp || waiting.hasExpired(qmtest::kPatienceMs)) {
                giveUp();
                return;
            }
            if (done >= steps.size())
                return;
            const Step &step = steps[done];
            QPointer<QWidget> shown;
            if (step.when) {
                shown = shownDialog(
                    [&](QWidget *dialog) { return ofKind(dialog->metaObject(), step.kind) && step.when(dialog); });
            } else if (const auto next = shows.next(step.kind)) {
                shown = *next;
                if (!shown || !shown->isVisible()) {
                    ++done;
                    waiting.start();
                    return;
                }
            }
            if (!shown)
                return;
            busy = true;
            // Gone meanwhile, as above: nothing left to act on.
            if (inspect(step.name, shown, step.leaveOpen)) {
                if (step.act)
                    step.act(shown);
                if (shown && shown->isVisible() && !step.leaveOpen)
                    shown->close();
            }
            ++done;
            waiting.start();
            busy = false;
        });
        waiting.start();
        poll.start();
        open();
        if (!waitFor([&] { return (givenUp || done >= steps.size()) && !busy; }, qmtest::kPatienceMs))
            giveUp();
        EXPECT_GE(done, steps.size()) << "came up " << done << " of " << steps.size() << " dialogs, the next "
                                      << (done < steps.size() ? steps[done].name.toStdString() : std::string());
        EXPECT_TRUE(leftOpen.empty()) << "still open when the patience ended, and closed: "
                                      << ::testing::PrintToString(leftOpen);
    }

    // A finger on the button where the screen shows it: a press at that
    // point of the screen's window, held for holdMs with the events served,
    // then the release, through the window system, the view and its scene
    // as the device's touch screen reaches it; a window of its own without
    // the scene gets the click itself.
    void tap(QAbstractButton *button, int holdMs = 0)
    {
        if (!view || !button->window()->graphicsProxyWidget()) {
            button->click();
            return;
        }
        const QPoint at = onScreen(button, QPointF(button->rect().center()));
        QTest::mousePress(view->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        if (holdMs > 0)
            QTest::qWait(holdMs);
        QTest::mouseRelease(view->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    }

    // Where the point of the widget is on the screen's window, turned or
    // upright.
    QPoint onScreen(QWidget *widget, QPointF at) const
    {
        QWidget *shown = widget->window();
        const QPointF inWindow = widget->mapTo(shown, at);
        return view->viewport()->mapTo(view, view->mapFromScene(shown->graphicsProxyWidget()->mapToScene(inWindow)));
    }

    // A finger put down again where it was lifted, so that no move comes
    // before its press: the press and the release sent to the screen's view
    // at the button's place.
    void tapInPlace(QAbstractButton *button)
    {
        QWidget *shown = button->window();
        const QPointF inWindow = button->mapTo(shown, QPointF(button->rect().center()));
        const QPoint at = view->mapFromScene(shown->graphicsProxyWidget()->mapToScene(inWindow));
        const QPoint global = view->viewport()->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &release);
    }

    // The step for the box that the opener's handler runs over the opener's
    // window: the opener, clicked again while the box is up (as a key or
    // anything but a touch reaches it), opens no other window, where its
    // handler is kept from a second run; the first touch on the box's button
    // (named, or so labelled), with no move before it, acts: the box closes
    // and nothing else comes up. What comes up meanwhile is closed at once.
    Step answersAtOnce(const QString &name, const char *kind, QAbstractButton *opener, const char *button,
                       bool kept = true)
    {
        return {name, kind, [=](QWidget *box) {
                    ASSERT_NE(opener, nullptr) << name.toStdString();
                    if (kept) {
                        const Shows second("QDialog", true);
                        opener->click();
                        EXPECT_EQ(second.count, 0) << name.toStdString() << ": its opener opened more";
                    }
                    QAbstractButton *answer = nullptr;
                    if (auto *message = qobject_cast<QMessageBox *>(box))
                        answer = message->buttons().value(0);
                    for (QAbstractButton *found : box->findChildren<QAbstractButton *>())
                        if (found->isVisible() && (found->objectName() == QLatin1String(button) ||
                                                   found->text() == QLatin1String(button)))
                            answer = found;
                    ASSERT_NE(answer, nullptr) << name.toStdString() << " " << button;
                    const Shows others("QDialog", true);
                    tapInPlace(answer);
                    EXPECT_FALSE(box->isVisible()) << name.toStdString() << ": the first tap on " << button
                                                   << " did nothing";
                    EXPECT_EQ(others.count, 0) << name.toStdString() << ": the tap on " << button
                                               << " reached a window behind";
                }};
    }

    // A step that touches the named button of the window.
    void press(QWidget *shown, const char *button)
    {
        auto *found = shown->findChild<QPushButton *>(QLatin1String(button));
        ASSERT_NE(found, nullptr) << button;
        tap(found);
    }

    // A step that types the factory password and submits it.
    void enterPassword(QWidget *shown)
    {
        auto *keypad = shown->findChild<zltKeyboard *>();
        ASSERT_NE(keypad, nullptr);
        for (const char digit : {'3', '5', '2'})
            emit keypad->returnValueChanged(QString(QLatin1Char(digit)));
        for (QPushButton *button : shown->findChildren<QPushButton *>())
            if (button->text() == QLatin1String("Submit"))
                tap(button);
    }

    const std::function<void(QWidget *)> passwordStep = [this](QWidget *shown) { enterPassword(shown); };

    QPushButton *windowButton(const char *name) { return window->findChild<QPushButton *>(QLatin1String(name)); }

    // A press of the trigger as the operator makes it: its input goes high
    // for one poll of the window's trigger watcher and low again. The
    // watcher has handed the press on by the time the second poll reads.
    void pressTrigger()
    {
        if (!trigger)
            trigger = std::make_unique<TriggerInput>(root + QStringLiteral("/sys/class/gpio/gpio99/value"));
        ASSERT_TRUE(trigger->give("1\n"));
        ASSERT_TRUE(trigger->give("0\n"));
    }

    // The trigger twice, as the operator verifies: the live view, then the
    // verification of the frame in view, up to its result shown.
    void verifyTheFrameInView()
    {
        pressTrigger();
        ASSERT_TRUE(waitFor([&] { return window->state() == MainWindow::Live; }, qmtest::kPatienceMs));
        pressTrigger();
        ASSERT_TRUE(waitFor([&] { return window->state() == MainWindow::ResultShown; }, qmtest::kPatienceMs));
    }

    // What the main window shows: the texts of its visible labels and
    // buttons, but the status line, which follows the clock.
    QStringList windowShows() const
    {
        QStringList texts;
        for (QLabel *label : window->findChildren<QLabel *>())
            if (label->isVisible() && label->objectName() != QLatin1String("statusLabel"))
                texts.append(label->text());
        for (QPushButton *button : window->findChildren<QPushButton *>())
            if (button->isVisible())
                texts.append(button->text());
        texts.sort();
        return texts;
    }

    // Whether the window is what the screen shows at its middle: the top
    // item of the screen's scene there is its own.
    bool inFront(QWidget *shown) const
    {
        const QGraphicsProxyWidget *proxy = shown->graphicsProxyWidget();
        const QGraphicsItem *item = view->itemAt(view->viewport()->rect().center());
        return proxy && proxy->isVisible() && item && item->topLevelItem() == proxy;
    }

    // How the operator leaves a work's outcome, given the outcome and the
    // test's name for the case; by default a finger on its OK.
    using OutcomeLeft = std::function<void(QWidget *, const std::string &)>;

    void leaveOutcome(QWidget *message, const OutcomeLeft &leave, const std::string &name)
    {
        if (leave)
            leave(message, name);
        else
            press(message, "okButton");
    }

    // The trigger pressed at the progress late in a work, its press reaching
    // the program only with the outcome up (the watcher's poll before it read
    // the trigger released before the outcome came): the outcome stays in
    // front. Once it has been up far longer than the operator takes to see
    // it, the trigger released and pressed again closes it, and the windows
    // behind it, and does nothing else.
    void pressedBeforeTheOutcome(QWidget *message, const std::string &name)
    {
        const int stateBefore = window->state();
        pressTrigger();
        QCoreApplication::processEvents();
        EXPECT_TRUE(message->isVisible() && inFront(message)) << name << ": a press made before it closed the outcome";
        QTest::qWait(kOutcomeSeenMs);
        ASSERT_TRUE(trigger->give("0\n"));
        pressTrigger();
        EXPECT_TRUE(waitFor([&] { return !message->isVisible(); }, qmtest::kPatienceMs))
            << name << ": the trigger pressed after the outcome was seen left it up";
        EXPECT_EQ(window->state(), stateBefore) << name;
    }

    // Far longer than an operator takes to see a window come up and press.
    static constexpr int kOutcomeSeenMs = 600;

    // Prints or exports the stored results from the list and stops the work
    // (the trigger, or a finger on Stop) while the worker holds the result of
    // that index, which it goes on with once the GUI thread has seen the
    // progress closed and done what the test does meanwhile. The work stops
    // as "Stop" stops it: the result in hand is finished, the reports made so
    // far reach the drive, the results worked on are marked and the others
    // are not. The outcome shows in front, over the main window as the
    // trigger left it, saying that the work was stopped and how many of the
    // selected results were done (or, stopped at the last one, that it
    // ended), and its OK closes it.
    void stopPartWay(const StoppedWork &work, int stored, int inHand, StopBy by,
                     const std::function<void()> &meanwhile, const OutcomeLeft &leave = {},
                     const std::function<void(QWidget *)> &choose = {})
    {
        const char *stopName = by == StopBy::Trigger ? "trigger" : "stop";
        const std::string name = std::string(work.name) + " by " + stopName + turnName.toStdString();
        const QDir drive(root + QStringLiteral("/root/mnt"));
        for (const QString &pdf : drive.entryList({QStringLiteral("*.pdf")}, QDir::Files))
            ASSERT_TRUE(QFile::remove(drive.filePath(pdf)));
        ASSERT_EQ(rows(QStringLiteral("UPDATE verification_results SET status = 0")), QStringList());
        const int stateBefore = window->state();
        const int done = inHand + 1;
        // Written by the worker's thread, read once it has ended.
        QList<int> started;
        std::atomic<bool> holding{false};
        std::atomic<bool> answered{false};
        QSemaphore answer;
        QPointer<QWidget> progress;
        // The look that first sees the progress closed may come before the
        // view's run of it has returned: what the test does meanwhile waits
        // for the look after it.
        int closedLooks = 0;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            if ((progress && progress->isVisible()) || ++closedLooks < 2)
                return;
            look.stop();
            meanwhile();
            answer.release();
        });
        const QString stepName = QLatin1String(stopName) + QLatin1Char('-') + QLatin1String(work.name);
        std::vector<Step> steps;
        if (work.flag == ResultsListView::RESULT_EXPORTED)
            steps.push_back({stepName + QStringLiteral("-choice"), "ExportPdfsDialog", [&](QWidget *choice) {
                                 tap(choice->findChild<QRadioButton *>(QStringLiteral("multiRadioButton")));
                                 press(choice, "okButton");
                             }});
        steps.push_back({stepName + QStringLiteral("-progress"), "ZeltoDialog",
                         [&](QWidget *shown) {
                             progress = shown;
                             if (by == StopBy::Trigger)
                                 pressTrigger();
                             else
                                 press(shown, "pvStopProgress");
                             look.start(kPollMs);
                         },
                         true, [&](QWidget *) { return holding.load(); }});
        steps.push_back({stepName + QStringLiteral("-outcome"), "MessageDialog", [&](QWidget *message) {
                             const bool ended = done == stored;
                             EXPECT_TRUE(messageReads(message, QLatin1String(ended ? work.endedTitle
                                                                                   : work.stoppedTitle)))
                                 << name;
                             const QString text = ended ? QLatin1String(work.endedText)
                                                        : QString(QLatin1String(work.stoppedText)).arg(done).arg(stored);
                             EXPECT_EQ(message->findChild<QLabel *>(QStringLiteral("messageLabel"))->text(), text)
                                 << name;
                             EXPECT_TRUE(inFront(message)) << name << ": the outcome is not in front";
                             EXPECT_EQ(window->state(), stateBefore) << name;
                             leaveOutcome(message, leave, name);
                         }});
        visit([&] { tap(windowButton("fullListButton")); },
              {{stepName + QStringLiteral("-list"), "ResultsListView", [&](QWidget *shown) {
                    auto *list = qobject_cast<ResultsListView *>(shown);
                    ASSERT_NE(list, nullptr);
                    if (choose)
                        choose(list);
                    else
                        list->findChild<QTableView *>()->selectAll();
                    const QMetaObject::Connection watching =
                        QObject::connect(list, &ResultsListView::workerStarting, list, [&](ExportThread *worker) {
                            QObject::connect(
                                worker, &ExportThread::resultStarted, worker,
                                [&](int index) {
                                    started.append(index);
                                    if (index == inHand) {
                                        holding = true;
                                        answered = answer.tryAcquire(1, qmtest::kPatienceMs);
                                    }
                                },
                                Qt::DirectConnection);
                        });
                    visit([&] { press(list, work.button); }, steps);
                    QObject::disconnect(watching);
                }}});
        EXPECT_TRUE(answered) << name << ": the screen did not answer while the worker held its result";
        QList<int> worked;
        for (int i = 0; i < done; ++i)
            worked.append(i);
        EXPECT_EQ(started, worked) << name;
        const QStringList statuses = rows(QStringLiteral("SELECT status FROM verification_results"));
        EXPECT_EQ(statuses.count(QString::number(work.flag)), done) << name;
        EXPECT_EQ(statuses.count(QStringLiteral("0")), stored - done) << name;
        if (work.flag == ResultsListView::RESULT_EXPORTED) {
            EXPECT_EQ(drive.entryList({QStringLiteral("*.pdf")}, QDir::Files).size(), done) << name;
        }
        // The stop closed the windows it closes and did nothing else.
        EXPECT_NE(window->state(), MainWindow::Live) << name;
    }

    // Prints or exports the stored results from the list, left to run to
    // its end: its usual outcome in front, and every result marked.
    void runToItsEnd(const StoppedWork &work, int stored, const OutcomeLeft &leave = {})
    {
        const std::string name = std::string(work.name) + " to its end" + turnName.toStdString();
        ASSERT_EQ(rows(QStringLiteral("UPDATE verification_results SET status = 0")), QStringList());
        const QString stepName = QStringLiteral("ended-") + QLatin1String(work.name);
        std::vector<Step> steps;
        if (work.flag == ResultsListView::RESULT_EXPORTED)
            steps.push_back({stepName + QStringLiteral("-choice"), "ExportPdfsDialog", [&](QWidget *choice) {
                                 tap(choice->findChild<QRadioButton *>(QStringLiteral("multiRadioButton")));
                                 press(choice, "okButton");
                             }});
        steps.push_back({stepName + QStringLiteral("-progress"), "ZeltoDialog", {}, true});
        steps.push_back({stepName + QStringLiteral("-outcome"), "MessageDialog", [&](QWidget *message) {
                             EXPECT_TRUE(messageReads(message, QLatin1String(work.endedTitle))) << name;
                             EXPECT_EQ(message->findChild<QLabel *>(QStringLiteral("messageLabel"))->text(),
                                       QLatin1String(work.endedText))
                                 << name;
                             EXPECT_TRUE(inFront(message)) << name << ": the outcome is not in front";
                             leaveOutcome(message, leave, name);
                         }});
        visit([&] { tap(windowButton("fullListButton")); },
              {{stepName + QStringLiteral("-list"), "ResultsListView", [&](QWidget *list) {
                    list->findChild<QTableView *>()->selectAll();
                    visit([&] { press(list, work.button); }, steps);
                }}});
        const QStringList statuses = rows(QStringLiteral("SELECT status FROM verification_results"));
        EXPECT_EQ(statuses.count(QString::number(work.flag)), stored) << name;
    }

    // The list's selection chosen as the operator chooses it: Filter, the
    // choice's button touched, and Close.
    std::function<void(QWidget *)> choosing(const char *choice, const QString &name)
    {
        return [=](QWidget *list) {
            visit([&] { press(list, "filterButton"); },
                  {{name, "ResultsListSelectionsDialog", [&](QWidget *selections) {
                        tap(selections->findChild<QRadioButton *>(QLatin1String(choice)));
                        press(selections, "okButton");
                    }}});
        };
    }

    // The program started again on this device, as the device starts it,
    // beside this one; ended once it has made its window, by when its start
    // has removed what earlier runs left behind.
    void startAgain(const std::string &name)
    {
        QFile log(root + QStringLiteral("/root/qmzelto.log"));
        const auto windowsMade = [&log] {
            const qsizetype made =
                log.open(QIODevice::ReadOnly) ? log.readAll().count("MainWindow::New Completed") : 0;
            log.close();
            return made;
        };
        const qsizetype before = windowsMade();
        QProcess second;
        second.setWorkingDirectory(root + QStringLiteral("/root"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QM_DEVICE_ROOT"), root);
        second.setProcessEnvironment(environment);
        second.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../app/qmzelto"), QStringList());
        ASSERT_TRUE(second.waitForStarted(qmtest::kPatienceMs)) << name;
        QElapsedTimer waited;
        waited.start();
        while (windowsMade() == before && second.state() == QProcess::Running && !waited.hasExpired(qmtest::kPatienceMs))
            second.waitForFinished(kPollMs);
        EXPECT_GT(windowsMade(), before) << name << ": the second start made no window: "
                                         << second.readAllStandardError().toStdString();
        second.kill();
        EXPECT_TRUE(second.waitForFinished(qmtest::kPatienceMs)) << name;
    }

    // Stores the Code 128 result under the ids PREFIX-0 to PREFIX-(count - 1).
    void storeResults(const char *prefix, int count)
    {
        const QString xml = qmtest::code128Report().xml;
        for (int i = 0; i < count; ++i)
            qmtest::storeResult(job, QStringLiteral("%1-%2").arg(QLatin1String(prefix)).arg(i), xml, 1);
    }

    Job job;
    QGraphicsView *view = nullptr;
    QString turnName;
    std::unique_ptr<TriggerInput> trigger;
};

// The stored results of each kind the engine reads, with their decoded kind.
struct Stored {
    const char *id;
    std::function<qmtest::ToolReport()> report;
    int kind;
};

const std::vector<Stored> &storedResults()
{
    static const std::vector<Stored> results = {
        {"1-CODE128", qmtest::code128Report, 1},
        {"2-UPCA", qmtest::upcaReport, 1},
        {"3-DATAMATRIX", qmtest::dataMatrixReport, 2},
        {"4-QRCODE",
         [] {
             return qmtest::toolReport({"-b", "58", "-d", "FIRST LINE OF DATA\nSECOND LINE", "--quiet", "--ppm", "6"},
                                       {"--set", "ImageAperture=2108", "--set", "QrEnabled=1"});
         },
         2},
        {"5-AZTEC",
         [] {
             return qmtest::toolReport({"-b", "92", "-d", "AZTEC RESULT", "--quiet", "--ppm", "6"},
                                       {"--set", "ImageAperture=2108", "--set", "AztecEnabled=1"});
         },
         2},
        {"6-MAXICODE",
         [] {
             return qmtest::toolReport({"-b", "57", "-d", "MAXICODE RESULT", "--option1", "4", "--quiet", "--ppm", "16"},
                                       {"--set", "ImageAperture=2108", "--set", "MaxiEnabled=1", "--set",
                                        "MilFactor=1126", "--set", "MaxiAperture=50"});
         },
         1},
        {"7-PDF417",
         [] {
             return qmtest::toolReport({"-b", "55", "-d", "PDF417 RESULT", "--quiet", "--ppm", "4"},
                                       {"--set", "ImageAperture=2108", "--set", "PdfEnter=1"});
         },
         1},
        {"8-COMPOSITE",
         [] {
             return qmtest::toolReport({"-b", "130", "--primary", "9501101530003", "-d", "[10]ABC123", "--option1",
                                        "1", "--mode", "2", "--quiet", "--ppm", "4"},
                                       {"--set", "ImageAperture=2108", "--set", "UpdfEnter=1"});
         },
         1},
        {"9-POSTNET",
         [] {
             return qmtest::toolReport({"-b", "40", "-d", "12345", "--quiet", "--postal", "2"},
                                       {"--set", "ImageAperture=2108", "--set", "PnEnabled=1", "--set",
                                        "MilFactor=1040"});
         },
         1},
    };
    return results;
}

TEST_F(ScreensTest, MainWindowAndEverySettingsDialogFitTheScreen)
{
    onTheDevicesScreen([&] {
        startScreen();
        const auto exportMessageReads = [](const char *sentence, bool holds) {
            return [sentence, holds](QWidget *message) {
                auto *box = qobject_cast<QMessageBox *>(message);
                ASSERT_NE(box, nullptr) << message->metaObject()->className();
                EXPECT_EQ(box->text().contains(QLatin1String(sentence)), holds) << box->text().toStdString();
            };
        };
        const auto exportFailure = [](const char *name) {
            return std::vector<Step>{{QStringLiteral("export-debug-progress"), "QProgressDialog", {}, true},
                                     {QLatin1String(name), "MessageDialog"}};
        };
        const std::vector<Step> general = {
            {QStringLiteral("advanced-settings-panel"), "GeneralSettingsPanel",
             [&](QWidget *panel) {
                 visit([&] { press(panel, "systemButton"); },
                       {{QStringLiteral("system-settings"), "SystemSettingsDialog", [&](QWidget *system) {
                             visit([&] { press(system, "dateTimePB"); },
                                   {{QStringLiteral("date-and-time"), "ZeltoDateTime"}});
                         }}});
                 visit([&] { press(panel, "advancedButton"); },
                       {{QStringLiteral("password"), "PasswordDialog", passwordStep},
                        {QStringLiteral("advanced-config"), "AdvancedSettingsDialog"}});
                 visit([&] { press(panel, "printerButton"); },
                       {{QStringLiteral("printer-setup"), "PrinterSetupDialog"}});
                 visit([&] { press(panel, "versionInfoButton"); },
                       {{QStringLiteral("version-info"), "VersionInfoDialog"}});
                 visit([&] { press(panel, "batteryButton"); }, {{QStringLiteral("battery"), "BatterySettingsDialog"}});
                 visit([&] { press(panel, "viewLogButton"); }, {{QStringLiteral("view-log"), "ViewLogDialog"}});
                 visit([&] { press(panel, "versionPushButton"); },
                       {{QStringLiteral("version-log-message"), "QMessageBox"}});
                 withFailing("mount", [&] {
                     visit([&] { press(panel, "versionPushButton"); },
                           {{QStringLiteral("version-log-not-mounted"), "MessageDialog"}});
                 });
                 withoutDriveFolder([&] {
                     visit([&] { press(panel, "versionPushButton"); },
                           {{QStringLiteral("version-log-not-written"), "MessageDialog"}});
                 });
                 withFailing("modprobe", [&] {
                     visit([&] { press(panel, "versionPushButton"); },
                           {{QStringLiteral("version-log-not-offered"), "MessageDialog"}});
                 });
                 // Debug Mode is off: the hand-over says the bundle holds no
                 // frame to replay.
                 visit([&] { press(panel, "exportButton"); },
                       {{QStringLiteral("export-debug-progress"), "QProgressDialog", {}, true},
                        {QStringLiteral("export-debug-message"), "QMessageBox",
                         exportMessageReads("no frame to replay", true)}});
                 const QString frame = QString::fromStdString(work.path()) + QStringLiteral("/debug.pgm");
                 qmtest::writeBytes(frame, "P5 1 1 255 x");
                 visit([&] { press(panel, "exportButton"); },
                       {{QStringLiteral("export-debug-progress"), "QProgressDialog", {}, true},
                        {QStringLiteral("export-debug-message-with-frame"), "QMessageBox",
                         exportMessageReads("no frame to replay", false)}});
                 QFile::remove(frame);
                 withFailing("mount", [&] {
                     visit([&] { press(panel, "exportButton"); }, exportFailure("export-debug-not-mounted"));
                 });
                 withoutDriveFolder([&] {
                     visit([&] { press(panel, "exportButton"); }, exportFailure("export-debug-not-written"));
                 });
                 withFailing("umount", [&] {
                     visit([&] { press(panel, "exportButton"); }, exportFailure("export-debug-not-unmounted"));
                 });
                 withFailing("modprobe", [&] {
                     visit([&] { press(panel, "exportButton"); }, exportFailure("export-debug-not-offered"));
                 });
             }},
        };
        for (const Turn &turn : kTurns) {
            turnScreen(turn);
            inspect(QStringLiteral("main-window"), window.get());
            visit([&] { tap(windowButton("settingsButton")); },
                  {{QStringLiteral("settings-panel"), "SettingsPanel", [&](QWidget *panel) {
                        visit([&] { press(panel, "symbologiesButton"); },
                              {{QStringLiteral("symbologies"), "SymbologySettingsDialog", [&](QWidget *symbologies) {
                                    visit([&] { press(symbologies, "pbDMX"); },
                                          {{QStringLiteral("aperture-settings"), "ApertureSettings"}});
                                }}});
                        visit([&] { press(panel, "decodeButton"); },
                              {{QStringLiteral("decode-options"), "DecodeOptionsDialog"}});
                        visit([&] { press(panel, "applicationButton"); },
                              {{QStringLiteral("application-standards"), "ApplicationStandardsDialog"}});
                        visit([&] { press(panel, "reportOptsButton"); },
                              {{QStringLiteral("report-options"), "ReportOptionsDialog"}});
                        visit([&] { press(panel, "generalButton"); }, general);
                        visit([&] { press(panel, "databaseButton"); },
                              {{QStringLiteral("database"), "DatabaseDialog"}});
                        visit([&] { press(panel, "calibrateButton"); },
                              {{QStringLiteral("calibration"), "CalibrationDialog", [&](QWidget *calibration) {
                                    visit([&] { press(calibration, "calibrateButton"); },
                                          {{QStringLiteral("calibration-camera"), "ProgressDialog",
                                            [&](QWidget *camera) { press(camera, "cancelButton"); }, true}});
                                }}});
                    }}});
            visit([&] { tap(windowButton("shutdownButton")); }, {{QStringLiteral("shut-down"), "ExitDialog"}});
        }
    });
}

TEST_F(ScreensTest, ServiceDialogsFitTheScreen)
{
    onTheDevicesScreen([&] {
        // The unit identity at its longest.
        set(Configuration::getInstance().serialNumber, QStringLiteral("SIM-000001-0123456789-ABCDEFGHIJ"));
        set(Configuration::getInstance().assemblyNumber, QStringLiteral("ASM-0001-01"));
        startScreen();
        const auto serviceKey = [&](Qt::Key key) {
            return [this, key] {
                QTest::keyClick(window.get(), key, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
            };
        };
        // Bundles on the drive as "wdf.tar.gz": one that a replay takes, and
        // one refused for a member of a long name (its folders not stored),
        // which the refusal names.
        const QString source = QString::fromStdString(work.path()) + QStringLiteral("/bundle-source");
        const QString onDrive = root + QStringLiteral("/root/mnt/wdf.tar.gz");
        const auto bundle = [&](const QString &member) {
            QDir(source).removeRecursively();
            QStringList members{QStringLiteral("./debug/debug.pgm")};
            qmtest::writeBytes(source + QStringLiteral("/debug/debug.pgm"), "P5 1 1 255 x");
            if (!member.isEmpty()) {
                members << member;
                qmtest::writeBytes(source + QLatin1Char('/') + member, "a note");
            }
            QFile::remove(onDrive);
            qmtest::packFolder(source, onDrive, members);
        };
        const QString folder = QStringLiteral("notes on the device that made this bundle ").repeated(4);
        const QString longName =
            QStringLiteral("./debug/") + (folder + QLatin1Char('/')).repeated(6) + QStringLiteral("note");
        // Each load asks for the bundle first.
        const auto load = [&](const char *name, const char *kind, std::function<void(QWidget *)> act = {}) {
            return [this, name, kind, act](QWidget *debug) {
                visit([&] { press(debug, "loadButton"); },
                      {{QStringLiteral("debug-bundle-question"), "QMessageBox"}, {QLatin1String(name), kind, act}});
            };
        };
        const auto reads = [](const QString &part) {
            return [part](QWidget *message) {
                auto *text = message->findChild<QLabel *>(QStringLiteral("messageLabel"));
                ASSERT_NE(text, nullptr);
                EXPECT_TRUE(text->text().contains(part)) << text->text().toStdString();
            };
        };
        // The device's debug folder cannot be moved back once the bundle's
        // failed to take its place.
        const auto undoFails = [](const std::string &from, const std::string &) {
            const std::string name = from.substr(from.rfind('/') + 1);
            return from.find("/debug-load-") != std::string::npos && (name == "debug" || name == "replaced");
        };
        for (const Turn &turn : kTurns) {
            turnScreen(turn);
            visit(serviceKey(Qt::Key_A), {{QStringLiteral("service-password"), "PasswordDialog", passwordStep},
                                          {QStringLiteral("unit-identity"), "setVersionDialog"}});
            QFile::remove(onDrive);
            visit(serviceKey(Qt::Key_D), {{QStringLiteral("service-password-2"), "PasswordDialog", passwordStep},
                                          {QStringLiteral("debug-bundle"), "DebugDialog",
                                           load("debug-bundle-missing", "MessageDialog")}});
            withFailing("mount", [&] {
                visit(serviceKey(Qt::Key_D), {{QStringLiteral("service-password-2"), "PasswordDialog", passwordStep},
                                              {QStringLiteral("debug-bundle"), "DebugDialog",
                                               load("debug-bundle-not-mounted", "MessageDialog")}});
            });
            bundle(longName);
            visit(serviceKey(Qt::Key_D), {{QStringLiteral("service-password-2"), "PasswordDialog", passwordStep},
                                          {QStringLiteral("debug-bundle"), "DebugDialog",
                                           load("debug-bundle-refused", "MessageDialog", reads(longName))}});
            bundle(QString());
            QFile cut(onDrive);
            ASSERT_TRUE(cut.resize(cut.size() / 2));
            visit(serviceKey(Qt::Key_D),
                  {{QStringLiteral("service-password-2"), "PasswordDialog", passwordStep},
                   {QStringLiteral("debug-bundle"), "DebugDialog",
                    load("debug-bundle-damaged", "MessageDialog",
                         reads(QStringLiteral("It is damaged or incomplete.")))}});
            bundle(QString());
            visit(serviceKey(Qt::Key_D), {{QStringLiteral("service-password-2"), "PasswordDialog", passwordStep},
                                          {QStringLiteral("debug-bundle"), "DebugDialog",
                                           load("debug-bundle-ready", "QMessageBox")}});
            EXPECT_EQ(gDebugMode, 1);
            gDebugMode = 0;
            {
                const qmtest::FailingRenames failing(undoFails);
                visit(serviceKey(Qt::Key_D),
                      {{QStringLiteral("service-password-2"), "PasswordDialog", passwordStep},
                       {QStringLiteral("debug-bundle"), "DebugDialog",
                        load("debug-bundle-not-put-back", "MessageDialog",
                             reads(QStringLiteral("Until then the debug folder that was on the device is in ")))}});
            }
            DebugBundle::putBackUnfinishedLoads();
            visit(serviceKey(Qt::Key_V), {{QStringLiteral("service-password-3"), "PasswordDialog", passwordStep},
                                          {QStringLiteral("battery-gauge-message"), "QMessageBox"}});
        }
    });
}

TEST_F(ScreensTest, ResultsListAndTheDetailsOfEveryKindFitTheScreen)
{
    onTheDevicesScreen([&] {
        // Each result shows its kind's details only when the verifier read it.
        for (const Stored &stored : storedResults()) {
            const qmtest::ToolReport report = stored.report();
            EXPECT_TRUE(report.line.startsWith(QStringLiteral("decoded=1")))
                << stored.id << ": " << report.line.toStdString();
            qmtest::storeResult(job, QString::fromLatin1(stored.id), report.xml, stored.kind);
        }
        startScreen();

        // The main window with a result of two lines of data.
        const Stored &qr = storedResults()[3];
        window->handleVerificationDetails(qr.report().xml, qr.kind);
        window->updateDetailsLabel();
        for (const Turn &turn : kTurns) {
            turnScreen(turn);
            inspect(QStringLiteral("main-window-result"), window.get());
            PushButtonLabel *letter = nullptr;
            for (PushButtonLabel *label : window->findChildren<PushButtonLabel *>())
                if (label->isVisible() && label->height() > 100)
                    letter = label;
            ASSERT_NE(letter, nullptr);
            visit(
                [&] {
                    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), letter->mapToGlobal(QPointF(5, 5)),
                                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
                    QCoreApplication::sendEvent(letter, &release);
                },
                {{QStringLiteral("details-of-the-result"), "DetailsView"}});

            visit([&] { tap(windowButton("fullListButton")); },
                  {{QStringLiteral("results-list"), "ResultsListView", [&](QWidget *list) {
                        auto *table = list->findChild<QTableView *>();
                        for (int row = 0; row < table->model()->rowCount(); ++row) {
                            const QString id = table->model()->index(row, 3).data().toString();
                            visit(
                                [&] {
                                    table->clearSelection();
                                    table->setCurrentIndex(table->model()->index(row, 0));
                                    press(list, "detailButton");
                                },
                                {{QStringLiteral("details-") + id, "DetailsView"}});
                        }
                        visit(
                            [&] {
                                table->setCurrentIndex(QModelIndex());
                                press(list, "detailButton");
                            },
                            {{QStringLiteral("select-a-record-message"), "QMessageBox"}});
                        visit([&] { press(list, "settingsButton"); },
                              {{QStringLiteral("results-list-settings"), "ResultsListSettingsDialog"}});
                        visit([&] { press(list, "filterButton"); },
                              {{QStringLiteral("results-list-selections"), "ResultsListSelectionsDialog"}});
                        table->selectRow(0);
                        visit([&] { press(list, "exportButton"); },
                              {{QStringLiteral("export-choice"), "ExportPdfsDialog",
                                [&](QWidget *choice) { press(choice, "okButton"); }},
                               {QStringLiteral("export-progress"), "ZeltoDialog", {}, true},
                               {QStringLiteral("export-message"), "MessageDialog"}});
                    }}});
        }
    });
}

TEST_F(ScreensTest, UpdateDialogAndItsMessagesFitTheScreen)
{
    onTheDevicesScreen([&] {
        // Started from its update partition, as the program runs it before
        // its main window: the dialog has the screen to itself, upright.
        static const char kUpdateLine[] = "console=ttyS2 root=/dev/mmcblk0p6 rw";
        static const char kNormalLine[] = "console=ttyS2 root=/dev/mmcblk0p2 rw";
        const QString drive = root + QStringLiteral("/root/mnt");
        const QString keys = QString::fromStdString(work.path()) + QStringLiteral("/keys");
        const qmtest::UpdateKey maker(keys, QStringLiteral("maker"));
        const qmtest::UpdateKey stranger(keys, QStringLiteral("stranger"));
        set(Configuration::getInstance().UpdatePublicKey, maker.devicePublicKey());
        qmtest::writeBytes(keys + QStringLiteral("/package/update_script.sh"), "#!/bin/sh\n");

        // Every end of an update: not in update mode, no drive, no package,
        // one the device trusts, one signed by another key, a script that
        // fails.
        const struct {
            const char *name;
            const char *commandLine;
            const qmtest::UpdateKey *signer;
            const char *failing;
            const char *title;
        } cases[] = {{"update-not-in-update-mode", kNormalLine, nullptr, nullptr, "Update Aborted, not in Update Mode"},
                     {"update-not-mounted", kUpdateLine, &maker, "mount", "Update Failed"},
                     {"update-not-found", kUpdateLine, nullptr, nullptr, "Software Update"},
                     {"update-finished", kUpdateLine, &maker, nullptr, "Update Finished"},
                     {"update-failed", kUpdateLine, &stranger, nullptr, "Update Failed"},
                     {"update-script-failed", kUpdateLine, &maker, "update_script.sh", "Update Failed"}};
        for (const auto &c : cases) {
            qmtest::writeBytes(root + QStringLiteral("/proc/cmdline"), c.commandLine);
            QDir(drive).removeRecursively();
            QDir().mkpath(drive);
            if (c.signer) {
                const QString package = drive + QStringLiteral("/qmzelto_update.dat");
                qmtest::packFolder(keys + QStringLiteral("/package"), package, {QStringLiteral("./update_script.sh")});
                c.signer->sign(package, package + QStringLiteral(".sig"));
            }
            const QString title = QLatin1String(c.title);
            const auto ends = [&](QWidget *shown) { return messageReads(shown, title); };
            // Outside update mode the dialog says so at once; otherwise it
            // asks for the package first.
            std::vector<Step> messages = {{QLatin1String(c.name), "MessageDialog", {}, false, ends}};
            if (c.commandLine == kUpdateLine)
                messages.insert(messages.begin(), Step{QStringLiteral("update-prompt"), "MessageDialog",
                                                       [&](QWidget *prompt) { press(prompt, "okButton"); }});
            UpdateDialog update;
            const auto run = [&] {
                visit([&] { update.exec(); }, {{QStringLiteral("update"), "UpdateDialog", [&](QWidget *dialog) {
                                                    visit([&] { press(dialog, "updateNowButton"); }, messages);
                                                }}});
            };
            if (c.failing)
                withFailing(c.failing, run);
            else
                run();
        }
    });
}

// Counts the touches (presses and releases) or the key presses that reach a
// widget of the window in front and of the other windows, while it lives;
// the screen's own view, which the window system hands every touch and key,
// is not counted.
class Reaching : public QObject
{
public:
    enum Kind { Touches, Keys };

    Reaching(Kind kind, QWidget *front, QGraphicsView *screen) : kind(kind), front(front), screen(screen)
    {
        qApp->installEventFilter(this);
    }
    ~Reaching() override { qApp->removeEventFilter(this); }

    int inFront = 0;
    int behind = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        const bool counted = kind == Keys ? type == QEvent::KeyPress
                                          : type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
                                                || type == QEvent::MouseButtonDblClick;
        if (counted)
            if (auto *widget = qobject_cast<QWidget *>(watched); widget && widget->window() != screen)
                ++(widget->window() == front ? inFront : behind);
        return false;
    }

private:
    Kind kind;
    QWidget *front;
    QGraphicsView *screen;
};

// While a message box is up, a touch beside it, on the Rotate button of the
// main window behind, reaches nothing, turned and upright; the trigger still
// closes the message.
TEST_F(ScreensTest, ATouchBesideAMessageReachesNothingBehindIt)
{
    onTheDevicesScreen([&] {
        startScreen();
        for (const Turn &turn : {kTurns[0], kTurns[1]}) {
            turnScreen(turn);
            const auto touchBeside = [&](QWidget *message) {
                QPushButton *rotate = windowButton("rotateButton");
                const QRectF onScreen = window->graphicsProxyWidget()->mapRectToScene(
                    QRectF(rotate->mapTo(window.get(), QPoint(0, 0)), QSizeF(rotate->size())));
                ASSERT_FALSE(message->graphicsProxyWidget()->sceneBoundingRect().intersects(onScreen));
                {
                    const Reaching behind(Reaching::Touches, message, view);
                    tap(rotate);
                    QCoreApplication::processEvents();
                    EXPECT_EQ(behind.behind, 0) << turn.name;
                }
                EXPECT_EQ(window->rotated, turn.turned) << turn.name;
                ASSERT_TRUE(message->isVisible()) << turn.name;
                ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), "onCameraButtonClicked"));
                EXPECT_FALSE(message->isVisible()) << turn.name;
            };
            visit([&] { DialogSupport::notice(window.get(), QStringLiteral("Please plug in the USB cable.")); },
                  {{QStringLiteral("message-in-front"), "QMessageBox", touchBeside}});
        }
    });
}

// Every standard message box opens in the middle of the screen, a short and a
// long text, over the main window and over a dialog, turned and upright, each
// box made while the screen is turned as it is: placed as it shows, it stays
// there. So does a message box that a dialog makes of its own.
TEST_F(ScreensTest, StandardMessageBoxesOpenInTheMiddleOfTheScreen)
{
    onTheDevicesScreen([&] {
        startScreen();
        const QString texts[] = {QStringLiteral("Please plug in the USB cable."),
                                 QStringLiteral("The date and time need to be set. ").repeated(30)};
        for (const Turn &turn : kTurns) {
            turnScreen(turn);
            const auto centred = [&](const std::string &name) {
                return [&, name](QWidget *box) {
                    const QRect onScene = box->graphicsProxyWidget()->sceneBoundingRect().toRect();
                    const QRect middle(QPoint((Screen::kWidth - box->width()) / 2, (Screen::kHeight - box->height()) / 2),
                                       box->size());
                    const auto said = [](const QRect &r) {
                        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
                    };
                    EXPECT_EQ(said(onScene), said(middle)) << name << turn.name;
                };
            };
            for (const QString &text : texts) {
                const std::string length = text.size() > 100 ? "long" : "short";
                visit([&] { Screen::message(window.get(), QMessageBox::Information, QStringLiteral("Notice"), text); },
                      {{QStringLiteral("message-centred-") + QString::fromStdString(length), "QMessageBox",
                        centred(length + " over the main window")}});
                visit([&] { tap(windowButton("fullListButton")); },
                      {{QStringLiteral("message-centred-list"), "ResultsListView", [&](QWidget *list) {
                            visit([&] { Screen::message(list, QMessageBox::Warning, QStringLiteral("Notice"), text); },
                                  {{QStringLiteral("message-centred-over-list-") + QString::fromStdString(length),
                                    "QMessageBox", centred(length + " over the list")}});
                            // The list's own box, Details with no row chosen.
                            visit(
                                [&] {
                                    list->findChild<QTableView *>()->setCurrentIndex(QModelIndex());
                                    press(list, "detailButton");
                                },
                                {{QStringLiteral("message-centred-select-a-record"), "QMessageBox",
                                  centred("the list's own")}});
                        }}});
            }
        }
    });
}

// Counts the times the widget is disabled while it lives.
class Disablings : public QObject
{
public:
    explicit Disablings(QWidget *widget) { widget->installEventFilter(this); }

    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::EnabledChange && !static_cast<QWidget *>(watched)->isEnabled())
            ++count;
        return false;
    }
};

// The trigger at the camera calibration's aiming step closes the
// calibration's windows, and the calibration ends as its Cancel ends it: the
// camera stopped and not started again (which would take the camera button
// for seconds), the main window shows what it showed; the settings open at
// the next touch and the trigger goes live with the camera's frame, turned
// and upright.
TEST_F(ScreensTest, TheTriggerAtTheAimingStepEndsTheCalibrationAsItsCancel)
{
    onTheDevicesScreen([&] {
        ASSERT_TRUE(QFile::copy(qmtest::code128Report().frame, root + QStringLiteral("/frames/01-code128.pgm")));
        startScreen();
        auto *image = window->findChild<QLabel *>(QStringLiteral("imageDisplayLabel"));
        ASSERT_NE(image, nullptr);
        // A camera started again takes the camera button while it starts.
        Disablings cameraStarts(windowButton("verifyButton"));
        const auto triggerWhileAiming = [&](QWidget *aiming) {
            cameraStarts.count = 0;
            pressTrigger();
            // A calibration still waiting for its answer a patience later
            // fails, and is answered with the Cancel its closed window keeps.
            QTimer::singleShot(qmtest::kPatienceMs, aiming, [aiming] {
                ADD_FAILURE() << "the calibration still waited at its aiming step a patience after the trigger";
                aiming->findChild<QPushButton *>(QStringLiteral("cancelButton"))->click();
            });
        };
        for (const Turn &turn : kTurns) {
            turnScreen(turn);
            const QStringList before = windowShows();
            visit([&] { tap(windowButton("settingsButton")); },
                  {{QStringLiteral("trigger-settings-panel"), "SettingsPanel", [&](QWidget *panel) {
                        visit([&] { press(panel, "calibrateButton"); },
                              {{QStringLiteral("trigger-calibration"), "CalibrationDialog", [&](QWidget *calibration) {
                                    visit([&] { press(calibration, "calibrateButton"); },
                                          {{QStringLiteral("trigger-calibration-aiming"), "ProgressDialog",
                                            triggerWhileAiming, true}});
                                }}});
                    }}});
            EXPECT_EQ(cameraStarts.count, 0) << turn.name;
            EXPECT_EQ(windowShows(), before) << turn.name;
            EXPECT_NE(window->state(), MainWindow::Live) << turn.name;
            QFile power(root + QStringLiteral("/sys/class/gpio/gpio97/value"));
            ASSERT_TRUE(power.open(QIODevice::ReadOnly));
            EXPECT_EQ(power.readAll().trimmed(), "0") << turn.name;

            visit([&] { tap(windowButton("settingsButton")); },
                  {{QStringLiteral("settings-after-the-trigger"), "SettingsPanel"}});
            const qint64 shownBefore = image->pixmap().cacheKey();
            pressTrigger();
            ASSERT_TRUE(waitFor([&] { return window->state() == MainWindow::Live; }, qmtest::kPatienceMs))
                << turn.name;
            EXPECT_FALSE(image->pixmap().isNull()) << turn.name;
            EXPECT_NE(image->pixmap().cacheKey(), shownBefore) << turn.name;
            EXPECT_EQ(windowButton("verifyButton")->text(), QStringLiteral("Verify")) << turn.name;
            inspect(QStringLiteral("live-after-the-trigger"), window.get());
            // The next turn starts from the camera off.
            window->stopCamera();
        }
    });
}

// How long a finger rests on the screen in a tap.
constexpr int kFingerMs = 150;

// A finger's tap on OK at the camera calibration's aiming step, where the
// calibration form's own Calibrate lies under the box, is the box's OK at
// once and reaches nothing beneath: one calibration runs (one aiming box,
// one row recorded, passed), its result comes up, and after the result's OK
// the settings and the main window answer the next touch. Every touch is a
// held press and its release at the button's place on the screen, turned
// and upright.
TEST_F(ScreensTest, ATapOnTheAimingStepsOkRunsTheCalibrationOnce)
{
    onTheDevicesScreen([&] {
        qmtest::writeCalibrationCard(root + QStringLiteral("/frames/01-card.pgm"));
        startScreen();
        const auto touch = [&](QWidget *shown, const char *name) {
            auto *button = shown->findChild<QAbstractButton *>(QLatin1String(name));
            ASSERT_NE(button, nullptr) << name;
            tap(button, kFingerMs);
        };
        int minute = 0;
        for (const Turn &turn : {kTurns[0], kTurns[1]}) {
            turnScreen(turn);
            // A calibration is recorded by the second it was made in.
            DeviceClock::setNow(QDateTime(QDate(2026, 3, 14), QTime(10, ++minute)));
            const QStringList before = windowShows();
            const int recorded = count(QStringLiteral("calibrations"));
            const Shows runs("ProgressDialog");
            QStringList results;
            bool settingsClosed = false;
            visit([&] { touch(window.get(), "settingsButton"); },
                  {{QStringLiteral("tap-settings-panel"), "SettingsPanel", [&](QWidget *panel) {
                        visit([&] { touch(panel, "calibrateButton"); },
                              {{QStringLiteral("tap-calibration"), "CalibrationDialog", [&](QWidget *calibration) {
                                    touch(calibration, "upcaRadioButton");
                                    visit([&] { touch(calibration, "calibrateButton"); },
                                          {{QStringLiteral("tap-calibration-aiming"), "ProgressDialog",
                                            // Touched from the loop, as a finger
                                            // comes: the step's look goes on.
                                            [&](QWidget *shown) {
                                                QTimer::singleShot(0, shown, [&, shown] { touch(shown, "okButton"); });
                                            },
                                            true, aiming},
                                           {QStringLiteral("tap-calibration-result"), "MessageDialog",
                                            [&](QWidget *message) {
                                                results.append(
                                                    message->findChild<QLabel *>(QStringLiteral("messageLabel"))->text());
                                                touch(message, "okButton");
                                            },
                                            false, [](QWidget *message) {
                                                return messageReads(message, QStringLiteral("Camera Calibration"));
                                            }}});
                                }}});
                        touch(panel, "closeButton");
                        settingsClosed = !panel->isVisible();
                    }}});
            EXPECT_EQ(runs.count, 1) << turn.name;
            EXPECT_EQ(results, QStringList{QStringLiteral("<h1>Calibration Successful</h1>")}) << turn.name;
            EXPECT_EQ(rows(QStringLiteral("SELECT passed FROM calibrations LIMIT -1 OFFSET ") +
                           QString::number(recorded)),
                      QStringList{QStringLiteral("1")})
                << turn.name;
            EXPECT_TRUE(settingsClosed) << turn.name << ": the settings' Close did nothing";
            EXPECT_EQ(windowShows(), before) << turn.name;
            visit([&] { touch(window.get(), "settingsButton"); },
                  {{QStringLiteral("settings-after-the-calibration"), "SettingsPanel"}});
        }
    });
}

// What a message box says: its title and its text as plain text.
QString messageSays(QWidget *message)
{
    auto *title = message->findChild<QLabel *>(QStringLiteral("titleLabel"));
    auto *text = message->findChild<QLabel *>(QStringLiteral("messageLabel"));
    if (!title || !text)
        return QString();
    QTextDocument plain;
    plain.setHtml(text->text());
    return title->text() + QStringLiteral(": ") + plain.toPlainText().trimmed();
}

// The main window's Print after a camera calibration and after a white
// balance, whose verifications empty the engine's receipt file: the receipt
// stored with the shown result reaches the printer whole, "Report Printing
// Finished." comes up and the result is marked printed. A shown result
// without a receipt prints nothing: Print says that it failed and marks
// nothing. Every touch through the screen's scene, turned and upright.
TEST_F(ScreensTest, PrintAfterACalibrationSendsTheShownResultsOwnReceipt)
{
    onTheDevicesScreen([&] {
        qmtest::writeCalibrationCard(root + QStringLiteral("/frames/01-card.pgm"));
        startScreen();
        ASSERT_NO_FATAL_FAILURE(verifyTheFrameInView());
        ASSERT_TRUE(window->currentResult() && window->currentResult()->result);
        const QString id = window->currentResult()->result->verificationId;
        const QString whereId = QStringLiteral(" WHERE verification_id = '%1'").arg(id);
        // Stored one character per byte.
        const QByteArray receipt =
            rows(QStringLiteral("SELECT report_text FROM verification_data") + whereId).value(0).toLatin1();
        // The card's data: the receipt of this verification.
        ASSERT_TRUE(receipt.contains("006141411234567890")) << receipt.toStdString();
        const QString printerPath = root + QStringLiteral("/dev/usb/lp0");
        const auto fileBytes = [](const QString &path) {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const auto status = [&] { return rows(QStringLiteral("SELECT status FROM verification_results") + whereId); };
        const QString receiptFile = QString::fromStdString(work.file("tsp.dat"));
        QPushButton *print = windowButton("pbPrintArea");
        for (const Turn &turn : {kTurns[0], kTurns[1]}) {
            turnScreen(turn);
            for (const bool whiteBalance : {false, true}) {
                const QString name = QLatin1String(whiteBalance ? "white-balance" : "calibration");
                const std::string named = name.toStdString() + turn.name;
                QStringList outcomes;
                const auto aimed = [&](QWidget *shown) {
                    // Touched from the loop, as a finger comes: the step's look goes on.
                    QTimer::singleShot(0, shown, [&, shown] { press(shown, "okButton"); });
                };
                const auto outcome = [&](QWidget *shown) {
                    const char *text = whiteBalance ? "progressLabel" : "messageLabel";
                    outcomes.append(shown->findChild<QLabel *>(QLatin1String(text))->text());
                    press(shown, "okButton");
                };
                const auto outcomeUp = [&](QWidget *shown) {
                    if (!whiteBalance)
                        return messageReads(shown, QStringLiteral("Camera Calibration"));
                    auto *text = shown->findChild<QLabel *>(QStringLiteral("progressLabel"));
                    auto *ok = shown->findChild<QPushButton *>(QStringLiteral("okButton"));
                    return text && ok && ok->isVisible() && text->text().contains(QLatin1String("Calibration Complete"));
                };
                const std::vector<Step> run = {
                    {name + QStringLiteral("-aiming"), "ProgressDialog", aimed, true, aiming},
                    {name + QStringLiteral("-outcome"), whiteBalance ? "ProgressDialog" : "MessageDialog", outcome,
                     false, outcomeUp}};
                const auto onTheForm = [&](QWidget *form) {
                    if (!whiteBalance)
                        tap(form->findChild<QRadioButton *>(QStringLiteral("upcaRadioButton")));
                    visit([&] { press(form, whiteBalance ? "advCalibrationButton" : "calibrateButton"); }, run);
                };
                visit([&] { tap(windowButton("settingsButton")); },
                      {{name + QStringLiteral("-settings"), "SettingsPanel", [&](QWidget *panel) {
                            if (!whiteBalance) {
                                visit([&] { press(panel, "calibrateButton"); },
                                      {{name + QStringLiteral("-form"), "CalibrationDialog", onTheForm}});
                            } else {
                                visit([&] { press(panel, "generalButton"); },
                                      {{name + QStringLiteral("-general"), "GeneralSettingsPanel",
                                        [&](QWidget *general) {
                                            visit([&] { press(general, "advancedButton"); },
                                                  {{name + QStringLiteral("-password"), "PasswordDialog", passwordStep},
                                                   {name + QStringLiteral("-form"), "AdvancedSettingsDialog",
                                                    onTheForm}});
                                        }}});
                            }
                            press(panel, "closeButton");
                        }}});
                const QString done = whiteBalance ? QStringLiteral("<center><h1>Calibration Complete</h1></center>")
                                                  : QStringLiteral("<h1>Calibration Successful</h1>");
                ASSERT_EQ(outcomes, QStringList{done}) << named;
                // The calibration's verifications left the engine's receipt
                // file without the shown result's receipt.
                EXPECT_NE(fileBytes(receiptFile), receipt) << named;
                EXPECT_EQ(window->state(), MainWindow::ResultShown) << named;

                ASSERT_TRUE(QFile::resize(printerPath, 0));
                ASSERT_EQ(rows(QStringLiteral("UPDATE verification_results SET status = 0")), QStringList());
                QStringList said;
                visit([&] { tap(print, kFingerMs); },
                      {{name + QStringLiteral("-print-finished"), "MessageDialog",
                        [&](QWidget *message) { said.append(messageSays(message)); }, true}});
                EXPECT_EQ(said, QStringList{QStringLiteral("Report Printing: Report Printing Finished.")}) << named;
                EXPECT_EQ(fileBytes(printerPath), receipt) << named;
                EXPECT_EQ(status(), QStringList{QStringLiteral("1")}) << named;
                // The box is gone by itself; a touch on Print comes later.
                QTest::qWait(kOutcomeSeenMs);
            }

            // A shown result that has no receipt.
            const QString kept = window->currentResult()->result->getVerificationData()->reportText;
            window->currentResult()->result->getVerificationData()->reportText.clear();
            ASSERT_TRUE(QFile::resize(printerPath, 0));
            ASSERT_EQ(rows(QStringLiteral("UPDATE verification_results SET status = 0")), QStringList());
            QStringList said;
            visit([&] { tap(print, kFingerMs); },
                  {{QStringLiteral("print-without-receipt"), "MessageDialog", [&](QWidget *message) {
                        said.append(messageSays(message));
                        press(message, "okButton");
                    }}});
            EXPECT_EQ(said, QStringList{QStringLiteral("Report Printing: Report Printing Failed: the result has no "
                                                       "receipt.")})
                << turn.name;
            EXPECT_EQ(fileBytes(printerPath), QByteArray()) << turn.name;
            EXPECT_EQ(status(), QStringList{QStringLiteral("0")}) << turn.name;
            window->currentResult()->result->getVerificationData()->reportText = kept;
        }
    });
}

// "Report Printing Finished." closes by itself, and its OK lies over the main
// window's Print. A finger meant for that OK that comes just as the box goes
// reaches nothing beneath it: the result is printed once. Once the operator
// has seen the box go, a touch there is Print's again. Turned and upright.
TEST_F(ScreensTest, ATapMeantForTheTimedPrintBoxAsItClosesReachesNothingBeneath)
{
    onTheDevicesScreen([&] {
        ASSERT_TRUE(QFile::copy(qmtest::code128Report().frame, root + QStringLiteral("/frames/01-code128.pgm")));
        startScreen();
        ASSERT_NO_FATAL_FAILURE(verifyTheFrameInView());
        ASSERT_TRUE(window->currentResult() && window->currentResult()->result);
        const QByteArray receipt = window->currentResult()->result->getVerificationData()->reportText.toLatin1();
        ASSERT_FALSE(receipt.isEmpty());
        const QString printerPath = root + QStringLiteral("/dev/usb/lp0");
        const auto printed = [&] {
            QFile file(printerPath);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        QPushButton *print = windowButton("pbPrintArea");
        // The widget's place on the screen, turned or upright.
        const auto placeOnScreen = [&](QWidget *widget) {
            return QRect(onScreen(widget, QPointF(0, 0)), onScreen(widget, QPointF(widget->width(), widget->height())))
                .normalized();
        };
        const auto finger = [&](QPoint at) {
            QTest::mousePress(view->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
            QTest::qWait(kFingerMs);
            QTest::mouseRelease(view->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        };
        for (const Turn &turn : {kTurns[0], kTurns[1]}) {
            turnScreen(turn);
            ASSERT_TRUE(QFile::resize(printerPath, 0));
            // Where the box's OK lies over Print.
            QPoint overPrint;
            const auto finished = [&](const QString &name) {
                return Step{name, "MessageDialog",
                            [&](QWidget *message) {
                                EXPECT_EQ(messageSays(message), QStringLiteral("Report Printing: Report Printing Finished."))
                                    << turn.name;
                                auto *ok = message->findChild<QPushButton *>(QStringLiteral("okButton"));
                                ASSERT_NE(ok, nullptr) << turn.name;
                                const QRect both = placeOnScreen(ok).intersected(placeOnScreen(print));
                                ASSERT_FALSE(both.isEmpty()) << turn.name << ": the box's OK does not lie over Print";
                                overPrint = both.center();
                            },
                            true};
            };
            visit([&] { tap(print, kFingerMs); }, {finished(QStringLiteral("timed-print-finished"))});
            ASSERT_FALSE(overPrint.isNull()) << turn.name;
            EXPECT_EQ(printed(), receipt) << turn.name;
            // The box has closed by itself, the finger meant for its OK
            // comes now.
            {
                const Shows boxes("QDialog");
                finger(overPrint);
                QCoreApplication::processEvents();
                EXPECT_EQ(boxes.count, 0) << turn.name << ": the tap reached Print beneath the box";
                EXPECT_EQ(printed(), receipt) << turn.name << ": printed again by a tap meant for the box";
            }
            // Seen gone, the place is Print's again.
            QTest::qWait(kOutcomeSeenMs);
            visit([&] { finger(overPrint); }, {finished(QStringLiteral("timed-print-again-finished"))});
            EXPECT_EQ(printed(), receipt + receipt) << turn.name;
            QTest::qWait(kOutcomeSeenMs);
        }
    });
}

// Runs the action once, at the first event of the object that the condition
// holds for, at that very moment, while it lives.
class AtEvent : public QObject
{
public:
    AtEvent(QObject *watched, std::function<bool(QEvent *)> when, std::function<void()> action)
        : when(std::move(when)), action(std::move(action))
    {
        watched->installEventFilter(this);
    }

    bool happened = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (!happened && when(event)) {
            happened = true;
            action();
        }
        return false;
    }

private:
    std::function<bool(QEvent *)> when;
    std::function<void()> action;
};

// The moments of a camera calibration at which the trigger is pressed: its
// form up; "Preparing the camera" as it comes up, and while the camera starts
// under it; the aiming step; the run, from the moment OK is taken (twice),
// and then its outcome.
enum class Moment { Form, PreparingShown, CameraStarting, Aiming, Running };
constexpr struct {
    Moment moment;
    const char *name;
} kMoments[] = {{Moment::Form, "form"},
                {Moment::PreparingShown, "preparing"},
                {Moment::CameraStarting, "camera-starting"},
                {Moment::Aiming, "aiming"},
                {Moment::Running, "running"}};

// The trigger at every moment of the camera's calibration and of the white
// balance's, turned and upright, over the main window showing a result: up to
// the aiming step's OK it ends the calibration as its Cancel does (no aiming
// view once "Preparing the camera" shows, no run, nothing stored), and the
// aiming step shows the camera's live view. From OK on the run's box stays up
// and the run goes to its outcome, whatever the trigger does; the outcome
// closes at the trigger. Every way, the main window shows its result again,
// with the camera off.
TEST_F(ScreensTest, TheTriggerAtEveryMomentOfACalibrationEndsItOrLeavesItsRunAlone)
{
    onTheDevicesScreen([&] {
        qmtest::writeCalibrationCard(root + QStringLiteral("/frames/01-card.pgm"));
        startScreen();
        ASSERT_NO_FATAL_FAILURE(verifyTheFrameInView());
        auto *image = window->findChild<QLabel *>(QStringLiteral("imageDisplayLabel"));
        ASSERT_NE(image, nullptr);
        const auto workFile = [&](const char *name) { return QString::fromStdString(work.file(name)); };
        int minute = 0;
        for (const Turn &turn : {kTurns[0], kTurns[1]}) {
            turnScreen(turn);
            for (const bool whiteBalance : {false, true}) {
                for (const auto &m : kMoments) {
                    const QString name = QStringLiteral("trigger-%1-%2")
                                             .arg(whiteBalance ? QLatin1String("white-balance") : QLatin1String("calibration"),
                                                  QLatin1String(m.name));
                    const std::string named = name.toStdString() + turn.name;
                    DeviceClock::setNow(QDateTime(QDate(2026, 3, 14), QTime(11, ++minute)));
                    for (const char *file : {"black.pgm", "white.pgm", "advcal1.dat", "advcal.dat"})
                        QFile::remove(workFile(file));
                    const QStringList before = windowShows();
                    const qint64 imageBefore = image->pixmap().cacheKey();
                    QFile power(root + QStringLiteral("/sys/class/gpio/gpio97/value"));
                    ASSERT_TRUE(power.open(QIODevice::ReadOnly));
                    const QByteArray powerBefore = power.readAll().trimmed();
                    power.close();
                    const int rowsBefore = count(QStringLiteral("calibrations"));
                    const Shows aimingViews("ProgressDialog");

                    // The trigger as "Preparing the camera" comes up, or at the
                    // camera's start under it (which takes the camera button).
                    bool pressedWhilePreparing = false;
                    std::optional<AtEvent> cameraStart;
                    const qmtest::DialogShowings preparing([&](QDialog *dialog, bool up) {
                        auto *text = dialog->findChild<QLabel *>(QStringLiteral("messageLabel"));
                        if (!up || !text || text->text() != QLatin1String("Preparing the camera"))
                            return;
                        if (m.moment == Moment::PreparingShown && !pressedWhilePreparing) {
                            pressedWhilePreparing = true;
                            pressTrigger();
                        } else if (m.moment == Moment::CameraStarting && !cameraStart) {
                            QPushButton *verify = windowButton("verifyButton");
                            cameraStart.emplace(
                                verify,
                                [verify](QEvent *event) {
                                    return event->type() == QEvent::EnabledChange && !verify->isEnabled();
                                },
                                [&] {
                                    pressedWhilePreparing = true;
                                    pressTrigger();
                                });
                        }
                    });

                    QPointer<QWidget> box;
                    std::optional<AtEvent> okTaken;
                    QStringList outcomes;
                    const auto aimingStep = [&](QWidget *shown) {
                        box = shown;
                        auto *view = shown->findChild<QLabel *>(QStringLiteral("imageLabel"));
                        ASSERT_NE(view, nullptr);
                        EXPECT_TRUE(view->isVisible()) << named << ": no camera view to aim with";
                        EXPECT_FALSE(view->pixmap().isNull()) << named << ": no camera frame to aim with";
                        if (m.moment == Moment::Aiming) {
                            pressTrigger();
                            return;
                        }
                        auto *ok = shown->findChild<QPushButton *>(QStringLiteral("okButton"));
                        // The trigger twice as the run starts: the first closes
                        // the windows behind, the second finds the box in front.
                        okTaken.emplace(
                            ok, [](QEvent *event) { return event->type() == QEvent::Hide; },
                            [&] {
                                pressTrigger();
                                pressTrigger();
                            });
                        QTimer::singleShot(0, shown, [&, ok] { tap(ok, kFingerMs); });
                    };
                    const auto outcomeStep = [&](QWidget *shown) {
                        EXPECT_TRUE(box && box->isVisible()) << named << ": the run's box went before its outcome";
                        EXPECT_NE(window->state(), MainWindow::Live) << named;
                        const char *text = whiteBalance ? "progressLabel" : "messageLabel";
                        outcomes.append(shown->findChild<QLabel *>(QLatin1String(text))->text());
                        pressTrigger();
                    };
                    std::vector<Step> steps;
                    if (m.moment == Moment::Aiming || m.moment == Moment::Running)
                        steps.push_back({name + QStringLiteral("-aiming"), "ProgressDialog", aimingStep, true, aiming});
                    if (m.moment == Moment::Running)
                        steps.push_back(
                            {name + QStringLiteral("-outcome"), whiteBalance ? "ProgressDialog" : "MessageDialog",
                             outcomeStep, true, [&](QWidget *shown) {
                                 if (!whiteBalance)
                                     return messageReads(shown, QStringLiteral("Camera Calibration"));
                                 auto *text = shown->findChild<QLabel *>(QStringLiteral("progressLabel"));
                                 return text && text->text().contains(QLatin1String("Calibration Complete"));
                             }});
                    const auto onTheForm = [&](QWidget *form) {
                        if (!whiteBalance)
                            tap(form->findChild<QRadioButton *>(QStringLiteral("upcaRadioButton")));
                        if (m.moment == Moment::Form) {
                            pressTrigger();
                            EXPECT_TRUE(waitFor([&] { return !form->isVisible(); }, qmtest::kPatienceMs)) << named;
                            return;
                        }
                        visit([&] { press(form, whiteBalance ? "advCalibrationButton" : "calibrateButton"); }, steps);
                    };
                    const Step settings{
                        name + QStringLiteral("-settings"), "SettingsPanel", [&](QWidget *panel) {
                            if (!whiteBalance) {
                                visit([&] { press(panel, "calibrateButton"); },
                                      {{name + QStringLiteral("-form"), "CalibrationDialog", onTheForm}});
                                return;
                            }
                            visit([&] { press(panel, "generalButton"); },
                                  {{name + QStringLiteral("-general"), "GeneralSettingsPanel", [&](QWidget *general) {
                                        visit([&] { press(general, "advancedButton"); },
                                              {{name + QStringLiteral("-password"), "PasswordDialog", passwordStep},
                                               {name + QStringLiteral("-form"), "AdvancedSettingsDialog", onTheForm}});
                                    }}});
                        }};
                    visit([&] { tap(windowButton("settingsButton")); }, {settings});

                    const bool preparingMoment =
                        m.moment == Moment::PreparingShown || m.moment == Moment::CameraStarting;
                    EXPECT_EQ(pressedWhilePreparing, preparingMoment) << named;
                    const bool ran = m.moment == Moment::Running;
                    EXPECT_EQ(aimingViews.count, (m.moment == Moment::Aiming || ran) ? 1 : 0) << named;
                    const QString outcome = whiteBalance
                                                ? QStringLiteral("<center><h1>Calibration Complete</h1></center>")
                                                : QStringLiteral("<h1>Calibration Successful</h1>");
                    EXPECT_EQ(outcomes, ran ? QStringList{outcome} : QStringList()) << named;
                    // A run of the camera's calibration records a row, the
                    // white balance's keeps its frames and writes its files.
                    EXPECT_EQ(count(QStringLiteral("calibrations")) - rowsBefore, ran && !whiteBalance ? 1 : 0)
                        << named;
                    for (const char *file : {"black.pgm", "white.pgm", "advcal1.dat", "advcal.dat"})
                        EXPECT_EQ(QFile::exists(workFile(file)), ran && whiteBalance) << named << " " << file;
                    QCoreApplication::processEvents();
                    EXPECT_EQ(windowShows(), before) << named;
                    EXPECT_EQ(image->pixmap().cacheKey(), imageBefore) << named;
                    EXPECT_EQ(window->state(), MainWindow::ResultShown) << named;
                    // The form alone leaves the camera as the result left it.
                    ASSERT_TRUE(power.open(QIODevice::ReadOnly));
                    EXPECT_EQ(power.readAll().trimmed(), m.moment == Moment::Form ? powerBefore : QByteArray("0"))
                        << named;
                }
            }
        }
    });
}

// Every button whose handler runs a box of its own over its window and waits
// for it (the main window's, the settings dialogs', the white balance's, the
// debug bundle's, the results list's print and export), upright: the box's
// first touch acts, and the opener, reached again while the box is up,
// starts no second run (print and export aside, whose handlers hold the
// touches beside their worker instead).
TEST_F(ScreensTest, TheFirstTouchOnABoxActsAndItsHandlerRunsOnce)
{
    onTheDevicesScreen([&] {
        const QString xml = qmtest::code128Report().xml;
        for (int i = 0; i < 2; ++i)
            qmtest::storeResult(job, QStringLiteral("BOX-%1").arg(i), xml, 1);
        startScreen();
        turnScreen(kTurns[1]);
        const auto button = [](QWidget *window, const char *name) {
            return window->findChild<QAbstractButton *>(QLatin1String(name));
        };
        // The box the button opens, answered at once by its button.
        const auto opens = [&](QWidget *window, const char *opener, const char *kind, const char *answer) {
            QAbstractButton *found = button(window, opener);
            visit([&] { tap(found); },
                  {answersAtOnce(QStringLiteral("once-") + QLatin1String(opener), kind, found, answer)});
        };
        for (const auto &[opener, kind] : {std::pair{"settingsButton", "SettingsPanel"},
                                           {"fullListButton", "ResultsListView"},
                                           {"shutdownButton", "ExitDialog"}})
            opens(window.get(), opener, kind, kind == std::string("ExitDialog") ? "cancelButton" : "closeButton");

        visit([&] { tap(windowButton("settingsButton")); },
              {{QStringLiteral("once-settings"), "SettingsPanel", [&](QWidget *panel) {
                    for (const auto &[opener, kind] :
                         {std::pair{"symbologiesButton", "SymbologySettingsDialog"},
                          {"decodeButton", "DecodeOptionsDialog"},
                          {"applicationButton", "ApplicationStandardsDialog"},
                          {"reportOptsButton", "ReportOptionsDialog"},
                          {"generalButton", "GeneralSettingsPanel"},
                          {"databaseButton", "DatabaseDialog"},
                          {"calibrateButton", "CalibrationDialog"}})
                        opens(panel, opener, kind, "closeButton");
                    visit([&] { press(panel, "symbologiesButton"); },
                          {{QStringLiteral("once-symbologies"), "SymbologySettingsDialog",
                            [&](QWidget *symbologies) { opens(symbologies, "pbDMX", "ApertureSettings", "closeButton"); }}});
                    visit([&] { press(panel, "generalButton"); },
                          {{QStringLiteral("once-general"), "GeneralSettingsPanel", [&](QWidget *general) {
                                opens(general, "advancedButton", "PasswordDialog", "Cancel");
                                visit([&] { press(general, "systemButton"); },
                                      {{QStringLiteral("once-system"), "SystemSettingsDialog", [&](QWidget *system) {
                                            opens(system, "dateTimePB", "ZeltoDateTime", "cancelPB");
                                        }}});
                                visit([&] { press(general, "advancedButton"); },
                                      {{QStringLiteral("once-password"), "PasswordDialog", passwordStep},
                                       {QStringLiteral("once-advanced"), "AdvancedSettingsDialog",
                                        [&](QWidget *advanced) {
                                            opens(advanced, "advCalibrationButton", "ProgressDialog", "cancelButton");
                                        }}});
                                QAbstractButton *exporter = button(general, "exportButton");
                                visit([&] { tap(exporter); },
                                      {{QStringLiteral("once-export-debug-progress"), "QProgressDialog", {}, true},
                                       answersAtOnce(QStringLiteral("once-export-debug-message"), "QMessageBox",
                                                     exporter, "OK")});
                            }}});
                }}});

        visit([&] { tap(windowButton("fullListButton")); },
              {{QStringLiteral("once-list"), "ResultsListView", [&](QWidget *list) {
                    list->findChild<QTableView *>()->selectAll();
                    QAbstractButton *exporter = button(list, "exportButton");
                    visit([&] { tap(exporter); },
                          {answersAtOnce(QStringLiteral("once-export-choice"), "ExportPdfsDialog", exporter,
                                         "cancelButton")});
                    QAbstractButton *printer = button(list, "printButton");
                    visit([&] { tap(printer); },
                          {{QStringLiteral("once-print-progress"), "ZeltoDialog", {}, true},
                           answersAtOnce(QStringLiteral("once-print-outcome"), "MessageDialog", printer, "okButton")});
                }}});
    });
}

// The trigger during a print or an export of several results closes the
// progress, and the work stops as "Stop" stops it. The screen answers while
// the worker finishes; a touch meanwhile reaches nothing. Turned and upright.
TEST_F(ScreensTest, TheTriggerStopsAPrintOrAnExportAsItsStopDoes)
{
    onTheDevicesScreen([&] {
        constexpr int kResults = 5;
        storeResults("TRIGGER", kResults);
        startScreen();
        for (const Turn &turn : kTurns) {
            turnScreen(turn);
            for (const StoppedWork &work : kStoppedWorks)
                // All Results would run the list again inside its own run.
                stopPartWay(work, kResults, 1, StopBy::Trigger, [&] { tap(windowButton("fullListButton")); });
        }
    });
}

// A print or an export stopped part-way by a finger on its Stop says that
// it was stopped and how many of the selected results it printed or
// exported (the trigger's stop says so too: above). Stopped by the trigger
// as its last result is in hand, and left to run, it ends with its usual
// message. Each outcome shows in front. Turned and upright.
TEST_F(ScreensTest, AStoppedPrintOrExportSaysHowManyOfTheSelectedWereDone)
{
    onTheDevicesScreen([&] {
        constexpr int kResults = 4;
        storeResults("STOPPED", kResults);
        startScreen();
        for (const Turn &turn : {kTurns[0], kTurns[1]}) {
            turnScreen(turn);
            for (const StoppedWork &work : kStoppedWorks) {
                stopPartWay(work, kResults, 2, StopBy::StopButton, [] {});
                stopPartWay(work, kResults, kResults - 1, StopBy::Trigger, [] {});
                runToItsEnd(work, kResults);
            }
        }
    });
}

// The trigger pressed late in Print All or an export reaches the program
// only as the outcome comes up: the work has ended meanwhile, or an earlier
// press has stopped it. That press leaves the outcome in front to be read;
// pressed once the outcome has been seen, the trigger closes it. Turned and
// upright.
TEST_F(ScreensTest, APressMadeBeforeTheOutcomeCameUpLeavesItToBeRead)
{
    onTheDevicesScreen([&] {
        constexpr int kResults = 4;
        storeResults("LATE", kResults);
        startScreen();
        const OutcomeLeft late = [&](QWidget *message, const std::string &name) {
            pressedBeforeTheOutcome(message, name);
        };
        for (const Turn &turn : {kTurns[0], kTurns[1]}) {
            turnScreen(turn);
            for (const StoppedWork &work : {kPrintAll, kStoppedWorks[1]}) {
                runToItsEnd(work, kResults, late);
                stopPartWay(work, kResults, 1, StopBy::Trigger, [] {}, late);
            }
        }
    });
}

// Print All reached while a print or an export runs (a key on it, a touch
// that got through) does nothing: the list keeps its rows and its selection
// under the work, and no more is printed than the work prints. Turned and
// upright.
TEST_F(ScreensTest, PrintAllReachedWhileAWorkRunsDoesNothing)
{
    onTheDevicesScreen([&] {
        constexpr int kResults = 4;
        storeResults("RUNNING", kResults);
        startScreen();
        for (const Turn &turn : {kTurns[0], kTurns[1]}) {
            turnScreen(turn);
            for (const StoppedWork &work : kStoppedWorks) {
                const std::string name = std::string(work.name) + turn.name;
                stopPartWay(work, kResults, 1, StopBy::StopButton, [&] {
                    auto *list = window->findChild<ResultsListView *>();
                    ASSERT_NE(list, nullptr) << name;
                    auto *table = list->findChild<QTableView *>();
                    const auto selectedRows = [table] {
                        std::vector<int> selected;
                        for (const QModelIndex &row : table->selectionModel()->selectedRows())
                            selected.push_back(row.row());
                        std::sort(selected.begin(), selected.end());
                        return selected;
                    };
                    const std::vector<int> selected = selectedRows();
                    const int shown = table->model()->rowCount();
                    ASSERT_EQ(selected.size(), size_t(kResults)) << name;
                    const Shows opened("QDialog");
                    list->findChild<QPushButton *>(QStringLiteral("printAllButton"))->click();
                    EXPECT_EQ(selectedRows(), selected) << name;
                    EXPECT_EQ(table->model()->rowCount(), shown) << name;
                    EXPECT_EQ(opened.count, 0) << name;
                });
            }
        }
    });
}

// Presses of the trigger while a stopped print or export finishes the result
// in hand reach nothing, as touches do: nothing goes live or verifies beside
// the worker, and the outcome shows over the main window as it was. Once the
// worker has ended, the trigger goes live again. Turned and upright.
TEST_F(ScreensTest, TheTriggerIsHeldWhileAStoppedPrintOrExportFinishes)
{
    onTheDevicesScreen([&] {
        ASSERT_TRUE(QFile::copy(qmtest::code128Report().frame, root + QStringLiteral("/frames/01-code128.pgm")));
        constexpr int kResults = 3;
        storeResults("HELD", kResults);
        startScreen();
        for (const Turn &turn : {kTurns[0], kTurns[1]}) {
            turnScreen(turn);
            for (const StoppedWork &work : kStoppedWorks) {
                const std::string name = std::string(work.name) + turn.name;
                const int stateBefore = window->state();
                stopPartWay(work, kResults, 1, StopBy::Trigger, [&] {
                    // Served, the first would go live and the second verify.
                    pressTrigger();
                    pressTrigger();
                    QCoreApplication::processEvents();
                    EXPECT_EQ(window->state(), stateBefore) << name;
                });
                EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM verification_results")),
                          QStringList{QString::number(kResults)})
                    << name;
                pressTrigger();
                ASSERT_TRUE(waitFor([&] { return window->state() == MainWindow::Live; }, qmtest::kPatienceMs))
                    << name;
                // The next work starts from the camera off.
                window->stopCamera();
            }
        }
    });
}

// While a box that a handler runs over its window and waits for is up (the
// main window's message, the list's details, selections and settings), what
// the operator sends reaches the box or nothing: a second tap at the opener's
// place, with no move before it, lands on the box; a key reaches the box,
// not the opener's window beneath, where Space would press the opener again;
// and the opener, reached again however (a key on it, a touch that got
// through), opens nothing a second time and runs no dialog again inside its
// run (the details' handler would delete the report its view shows). Once
// the box is gone, a key reaches the window in front again. Turned and
// upright, under the program's style sheet.
TEST_F(ScreensTest, AKeyOrASecondTapWhileABoxWaitsReachesNothingBeneath)
{
    onTheDevicesScreen([&] {
        const QString xml = qmtest::code128Report().xml;
        for (int i = 0; i < 2; ++i)
            qmtest::storeResult(job, QStringLiteral("KEY-%1").arg(i), xml, 1);
        startScreen();
        // A result on the main window, whose Print, without a printer, says
        // that it could not print.
        window->handleVerificationDetails(xml, 1);
        window->updateDetailsLabel();
        QPushButton *print = windowButton("pbPrintArea");
        ASSERT_TRUE(print->isEnabled());
        enum class Sent { SecondTap, Key, OpenerAgain };
        const struct {
            Sent sent;
            const char *name;
        } sendings[] = {{Sent::SecondTap, "second-tap"}, {Sent::Key, "key"}, {Sent::OpenerAgain, "opener-again"}};
        for (const Turn &turn : {kTurns[0], kTurns[1]}) {
            turnScreen(turn);
            for (const auto &sending : sendings) {
                const auto whileUp = [&](const char *box, QAbstractButton *opener, const char *kind) {
                    const QString name = QLatin1String(box) + QLatin1Char('-') + QLatin1String(sending.name);
                    const std::string said = name.toStdString() + turn.name;
                    return Step{name, kind, [=](QWidget *shown) {
                                    ASSERT_NE(opener, nullptr) << said;
                                    const Reaching touches(Reaching::Touches, shown, view);
                                    const Reaching keys(Reaching::Keys, shown, view);
                                    const Shows again(kind, true);
                                    const qsizetype runsBefore = recursiveRuns.size();
                                    switch (sending.sent) {
                                    case Sent::SecondTap:
                                        tapInPlace(opener);
                                        break;
                                    case Sent::Key:
                                        QTest::keyClick(view->windowHandle(), Qt::Key_Space);
                                        break;
                                    case Sent::OpenerAgain:
                                        opener->click();
                                        break;
                                    }
                                    QCoreApplication::processEvents();
                                    EXPECT_EQ(touches.behind, 0) << said << ": the tap reached the window beneath";
                                    EXPECT_EQ(keys.behind, 0) << said << ": the key reached the window beneath";
                                    if (sending.sent == Sent::Key) {
                                        EXPECT_GT(keys.inFront, 0) << said << ": the key did not reach the box";
                                    }
                                    EXPECT_EQ(again.count, 0) << said << ": opened a second time";
                                    EXPECT_EQ(recursiveRuns.size(), runsBefore) << said << ": run again inside its run";
                                }};
                };
                // Once the box is gone, the keys reach the window that is in
                // front again.
                const auto keysReachAgain = [&](QWidget *front, const char *box) {
                    const Reaching keys(Reaching::Keys, front, view);
                    QTest::keyClick(view->windowHandle(), Qt::Key_Shift);
                    EXPECT_GT(keys.inFront, 0) << box << "-" << sending.name << turn.name << ": not after the box";
                    EXPECT_EQ(keys.behind, 0) << box << "-" << sending.name << turn.name << ": not after the box";
                };
                visit([&] { tap(print); }, {whileUp("printing-message", print, "MessageDialog")});
                keysReachAgain(window.get(), "printing-message");
                visit([&] { tap(windowButton("fullListButton")); },
                      {{QStringLiteral("sent-list"), "ResultsListView", [&](QWidget *list) {
                            const auto button = [list](const char *name) {
                                return list->findChild<QAbstractButton *>(QLatin1String(name));
                            };
                            auto *table = list->findChild<QTableView *>();
                            table->clearSelection();
                            table->setCurrentIndex(table->model()->index(0, 0));
                            for (const auto &[opener, box, kind] :
                                 {std::tuple{"detailButton", "details", "DetailsView"},
                                  {"filterButton", "selections", "ResultsListSelectionsDialog"},
                                  {"settingsButton", "list-settings", "ResultsListSettingsDialog"}}) {
                                QAbstractButton *found = button(opener);
                                visit([&] { tap(found); }, {whileUp(box, found, kind)});
                                keysReachAgain(list, box);
                            }
                        }}});
            }
        }
    });
}

// Counts the releases of the mouse that reach the widget while it lives.
class ReleasesOn : public QObject
{
public:
    explicit ReleasesOn(QWidget *widget) { widget->installEventFilter(this); }

    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            ++count;
        return false;
    }
};

// A finger dragging on the results list (its scroll bar's handle, or its
// rows) when a message comes up over the list keeps what it drags: its
// release reaches that, the bar lets its handle go, and the message then
// takes the next touch. Turned and upright.
TEST_F(ScreensTest, ADragGetsItsReleaseWhenABoxComesUpMeanwhile)
{
    onTheDevicesScreen([&] {
        const QString xml = qmtest::code128Report().xml;
        // More rows than the list shows at once, so that it scrolls.
        set(Configuration::getInstance().ResultsListNumRows, 30);
        for (int i = 0; i < 30; ++i)
            qmtest::storeResult(job, QStringLiteral("DRAG-%1").arg(i, 2, 10, QLatin1Char('0')), xml, 1);
        startScreen();
        for (const Turn &turn : {kTurns[0], kTurns[1]}) {
            turnScreen(turn);
            visit([&] { tap(windowButton("fullListButton")); },
                  {{QStringLiteral("drag-list"), "ResultsListView", [&](QWidget *list) {
                        auto *table = list->findChild<QTableView *>();
                        QScrollBar *bar = table->verticalScrollBar();
                        ASSERT_TRUE(bar->isVisible()) << turn.name;
                        bar->setValue(0);
                        // The handle starts below the bar's upper arrow.
                        QStyleOptionSlider handle;
                        handle.initFrom(bar);
                        handle.orientation = Qt::Vertical;
                        handle.minimum = bar->minimum();
                        handle.maximum = bar->maximum();
                        handle.sliderPosition = handle.sliderValue = bar->value();
                        handle.singleStep = bar->singleStep();
                        handle.pageStep = bar->pageStep();
                        handle.subControls = QStyle::SC_All;
                        const QRect onBar =
                            bar->style()->subControlRect(QStyle::CC_ScrollBar, &handle, QStyle::SC_ScrollBarSlider, bar);
                        ASSERT_TRUE(onBar.isValid()) << turn.name;
                        const QRect row = table->visualRect(table->model()->index(1, 1));
                        const struct {
                            const char *name;
                            QWidget *dragged;
                            QPoint from;
                        } drags[] = {{"scroll-bar", bar, onBar.center()}, {"rows", table->viewport(), row.center()}};
                        for (const auto &drag : drags) {
                            const std::string said = std::string(drag.name) + turn.name;
                            // Down to the middle of the screen: a release let
                            // go there would land on the message, which
                            // covers the screen.
                            const QPoint middle = drag.dragged->mapFrom(
                                list, QPoint(drag.dragged->mapTo(list, drag.from).x(), list->height() / 2));
                            const QPoint to = onScreen(drag.dragged, QPointF(middle));
                            QTest::mousePress(view->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                                              onScreen(drag.dragged, QPointF(drag.from)));
                            QTest::mouseMove(view->windowHandle(), to);
                            if (drag.dragged == bar) {
                                ASSERT_TRUE(bar->isSliderDown()) << said;
                            }
                            const ReleasesOn releases(drag.dragged);
                            visit(
                                [&] {
                                    MessageDialog message(list, false);
                                    message.setTitle(QStringLiteral("Message"));
                                    message.setMessage(QStringLiteral("A message over the list."));
                                    message.exec();
                                },
                                  {{QStringLiteral("drag-message-") + QLatin1String(drag.name), "MessageDialog",
                                    [&](QWidget *message) {
                                        const QPointF underTheFinger = view->mapToScene(view->viewport()->mapFrom(view, to));
                                        ASSERT_TRUE(message->graphicsProxyWidget()->sceneBoundingRect().contains(
                                            underTheFinger))
                                            << said;
                                        QTest::mouseRelease(view->windowHandle(), Qt::LeftButton, Qt::NoModifier, to);
                                        EXPECT_EQ(releases.count, 1) << said << ": the release went elsewhere";
                                        EXPECT_FALSE(bar->isSliderDown()) << said;
                                    }}});
                        }
                    }}});
        }
    });
}

// The list's settings and its selections, kept for the list's life, open as
// they were stored. "Always hide already exported" ticked and left by
// Cancel, by the trigger or by a close of the box is unticked when the gear
// opens the settings again, and again after the list is closed and opened,
// and a Save then stores none of it; ticked and saved, it opens ticked, and
// unticked and left, still ticked. A selection chosen and left by the
// trigger is not the one the selections open with; one chosen with Close
// is. Every touch on the screen's scene, turned and upright.
TEST_F(ScreensTest, TheListsKeptDialogsOpenAsStored)
{
    onTheDevicesScreen([&] {
        qmtest::storeResult(job, QStringLiteral("KEPT-0"), qmtest::code128Report().xml, 1);
        startScreen();
        Configuration &config = Configuration::getInstance();
        const auto hideExported = [](QWidget *settings) {
            return settings->findChild<QCheckBox *>(QStringLiteral("hideExportedCheckBox"));
        };
        // The list opened, and in it what the operator does.
        const auto inTheList = [&](const QString &name, const std::function<void(QWidget *)> &act) {
            visit([&] { tap(windowButton("fullListButton")); }, {{name, "ResultsListView", act}});
        };
        // The settings opened by the gear and what the operator does there.
        const auto settingsStep = [&](QWidget *list, const QString &name, const std::function<void(QWidget *)> &act) {
            visit([&] { press(list, "settingsButton"); }, {{name, "ResultsListSettingsDialog", act}});
        };
        // Opens showing the box as stored; Save keeps what is stored.
        const auto opensAsStored = [&](const std::string &said) {
            return [&, said](QWidget *settings) {
                EXPECT_EQ(hideExported(settings)->isChecked(), config.ResultsListHideExported) << said;
            };
        };
        // The way the box is left: its Cancel, the trigger, a close.
        enum class Leave { Cancel, Trigger, Close };
        const auto leave = [&](Leave how, QWidget *box) {
            switch (how) {
            case Leave::Cancel:
                press(box, "cancelButton");
                break;
            case Leave::Trigger:
                pressTrigger();
                ASSERT_TRUE(waitFor([&] { return !box->isVisible(); }, qmtest::kPatienceMs));
                break;
            case Leave::Close:
                box->close();
                break;
            }
        };
        const struct {
            Leave how;
            const char *name;
        } leavings[] = {{Leave::Cancel, "cancel"}, {Leave::Trigger, "trigger"}, {Leave::Close, "close"}};
        for (const Turn &turn : kTurns) {
            turnScreen(turn);
            for (const bool stored : {false, true}) {
                // Stored as the test says, by a Save on the screen.
                inTheList(QStringLiteral("kept-store-list"), [&](QWidget *list) {
                    settingsStep(list, QStringLiteral("kept-store"), [&](QWidget *settings) {
                        if (hideExported(settings)->isChecked() != stored)
                            tap(hideExported(settings));
                        press(settings, "saveButton");
                    });
                });
                ASSERT_EQ(config.ResultsListHideExported, stored) << turn.name;
                for (const auto &leaving : leavings) {
                    const std::string said = std::string(leaving.name) + (stored ? " stored ticked" : "") + turn.name;
                    const QString name = QStringLiteral("kept-") + QLatin1String(leaving.name);
                    inTheList(name + QStringLiteral("-list"), [&](QWidget *list) {
                        settingsStep(list, name, [&](QWidget *settings) {
                            tap(hideExported(settings));
                            ASSERT_NE(hideExported(settings)->isChecked(), stored) << said;
                            leave(leaving.how, settings);
                        });
                        EXPECT_EQ(config.ResultsListHideExported, stored) << said;
                        // The trigger closed the list as well.
                        if (list->isVisible())
                            settingsStep(list, name + QStringLiteral("-again"), opensAsStored(said + " reopened"));
                    });
                    inTheList(name + QStringLiteral("-list-again"), [&](QWidget *list) {
                        settingsStep(list, name + QStringLiteral("-list-reopened"), [&](QWidget *settings) {
                            opensAsStored(said + " in the list reopened")(settings);
                            press(settings, "saveButton");
                        });
                    });
                    EXPECT_EQ(config.ResultsListHideExported, stored) << said << ": a Save stored what was left";
                }
            }

            // The selections: Deselect All unless a choice was made with Close.
            const auto selectionStep = [&](QWidget *list, const QString &name, const std::function<void(QWidget *)> &act) {
                visit([&] { press(list, "filterButton"); }, {{name, "ResultsListSelectionsDialog", act}});
            };
            const auto chosen = [](QWidget *selections, const char *radio) {
                return selections->findChild<QRadioButton *>(QLatin1String(radio))->isChecked();
            };
            inTheList(QStringLiteral("kept-selections-list"), [&](QWidget *list) {
                selectionStep(list, QStringLiteral("kept-selections"), [&](QWidget *selections) {
                    tap(selections->findChild<QRadioButton *>(QStringLiteral("rbSelectAll")));
                    press(selections, "okButton");
                });
                selectionStep(list, QStringLiteral("kept-selections-left"), [&](QWidget *selections) {
                    EXPECT_TRUE(chosen(selections, "rbSelectAll")) << turn.name;
                    tap(selections->findChild<QRadioButton *>(QStringLiteral("rbNoPrint")));
                    leave(Leave::Trigger, selections);
                });
            });
            inTheList(QStringLiteral("kept-selections-list-again"), [&](QWidget *list) {
                selectionStep(list, QStringLiteral("kept-selections-reopened"), [&](QWidget *selections) {
                    EXPECT_TRUE(chosen(selections, "rbSelectAll")) << turn.name;
                    EXPECT_FALSE(chosen(selections, "rbNoPrint")) << turn.name;
                    tap(selections->findChild<QRadioButton *>(QStringLiteral("rbDeselct")));
                    press(selections, "okButton");
                });
            });
        }
    });
}

// More results than the list's table fetches at once (256): Print All, and
// a print of each selection choice picked with Filter, take every result the
// choice names; stopped by Stop as the second result is in hand, each says
// how many of all of them it printed, and Print All left to run prints and
// marks them all. Turned and upright.
TEST_F(ScreensTest, PrintAllAndTheSelectionChoicesTakeEveryResultTheyName)
{
    onTheDevicesScreen([&] {
        constexpr int kResults = 300;
        storeResults("MANY", 1);
        ASSERT_EQ(qmtest::storeCopies(databasePath(), QStringLiteral("MANY-0"), QStringLiteral("MANY"), kResults - 1,
                                      QStringLiteral("2026-03-14 10:00:00")),
                  QStringList());
        startScreen();
        for (const Turn &turn : {kTurns[0], kTurns[1]}) {
            turnScreen(turn);
            stopPartWay(kPrintAll, kResults, 1, StopBy::StopButton, [] {});
            for (const char *choice : {"rbSelectAll", "rbNoPrint", "rbNoExport"})
                stopPartWay(kStoppedWorks[0], kResults, 1, StopBy::StopButton, [] {}, {},
                            choosing(choice, QStringLiteral("many-") + QLatin1String(choice)));
        }
        runToItsEnd(kPrintAll, kResults);
    });
}

// With the database out of reach at the start (a link out of its folder),
// the start's question, answered by Cancel or by the trigger, leaves the
// program without a database. All Results then says that the results cannot
// be read, and why, and its list opens without rows; Print All, the pages
// and the selection choices say so again, and the program goes on. Turned
// and upright.
TEST_F(ScreensTest, AllResultsWithTheDatabaseOutOfReachSaysSo)
{
    for (const bool byTrigger : {false, true}) {
        onTheDevicesScreen([&] {
            const QString elsewhere = root + QStringLiteral("/elsewhere.db");
            ASSERT_TRUE(QFile::rename(databasePath(), elsewhere));
            ASSERT_TRUE(QFile::link(elsewhere, databasePath()));
            // The fixture's connection, open on the file moved away.
            QuilmarkDatabase::getInstance()->CloseDb();
            const QString answer = byTrigger ? QStringLiteral("trigger") : QStringLiteral("cancel");
            visit([&] { startWindow(); },
                  {{QStringLiteral("unreachable-start-") + answer, "MessageDialog", [&](QWidget *question) {
                        EXPECT_TRUE(messageReads(question, QStringLiteral("Database connection failed!")));
                        EXPECT_TRUE(question->findChild<QLabel *>(QStringLiteral("messageLabel"))
                                        ->text()
                                        .contains(QLatin1String("create a new database?")));
                        if (byTrigger) {
                            pressTrigger();
                            EXPECT_TRUE(waitFor([&] { return !question->isVisible(); }, qmtest::kPatienceMs));
                        } else {
                            // The window is not made yet: the question is in
                            // its screen's scene already.
                            view = question->graphicsProxyWidget()->scene()->views().first();
                            press(question, "cancelButton");
                        }
                    }}});
            showScreen();
            ASSERT_TRUE(QFileInfo(databasePath()).isSymLink()) << "the database was replaced";
            const auto saysUnreadable = [&](const QString &name) -> Step {
                return {name, "MessageDialog", [this, name](QWidget *message) {
                            EXPECT_TRUE(messageReads(message, QStringLiteral("Database connection failed!")))
                                << name.toStdString();
                            const QString text = message->findChild<QLabel *>(QStringLiteral("messageLabel"))->text();
                            EXPECT_TRUE(text.startsWith(QLatin1String("The stored results cannot be read.")))
                                << name.toStdString() << ": " << text.toStdString();
                            EXPECT_TRUE(text.contains(QLatin1String("a symbolic link out of the database folder")))
                                << name.toStdString() << ": " << text.toStdString();
                            press(message, "okButton");
                        }};
            };
            for (const Turn &turn : {kTurns[0], kTurns[1]}) {
                turnScreen(turn);
                const QString unreachable = QStringLiteral("unreachable-") + answer + QStringLiteral("-");
                visit([&] { tap(windowButton("fullListButton")); },
                      {saysUnreadable(unreachable + QStringLiteral("list-message")),
                       {unreachable + QStringLiteral("list"), "ResultsListView", [&](QWidget *list) {
                            EXPECT_EQ(list->findChild<QTableView *>()->model()->rowCount(), 0) << turn.name;
                            for (const char *button : {"printAllButton", "forwardButton", "endButton"})
                                visit([&] { press(list, button); },
                                      {saysUnreadable(unreachable + QLatin1String(button))});
                            for (const char *choice : {"rbSelectAll", "rbNoPrint", "rbNoExport"})
                                visit([&] { press(list, "filterButton"); },
                                      {{unreachable + QStringLiteral("selections"), "ResultsListSelectionsDialog",
                                        [&](QWidget *selections) {
                                            tap(selections->findChild<QRadioButton *>(QLatin1String(choice)));
                                            visit([&] { press(selections, "okButton"); },
                                                  {saysUnreadable(unreachable + QLatin1String(choice))});
                                        }}});
                            press(list, "closeButton");
                        }}});
                EXPECT_TRUE(window->isVisible()) << turn.name;
                EXPECT_FALSE(QApplication::activeModalWidget()) << turn.name;
            }
        });
    }
}

// A second start of the program on the device while an export makes its
// reports leaves the export's folder alone: every report reaches the drive,
// the export says so, and its folder goes when it ends. Turned and upright.
TEST_F(ScreensTest, ASecondStartDuringAnExportLeavesItsReports)
{
    onTheDevicesScreen([&] {
        constexpr int kResults = 3;
        storeResults("SECOND", kResults);
        startScreen();
        const QDir drive(root + QStringLiteral("/root/mnt"));
        const QDir tmp(root + QStringLiteral("/tmp"));
        for (const Turn &turn : {kTurns[0], kTurns[1]}) {
            turnScreen(turn);
            const std::string name = std::string("second start") + turn.name;
            for (const QString &pdf : drive.entryList({QStringLiteral("*.pdf")}, QDir::Files))
                ASSERT_TRUE(QFile::remove(drive.filePath(pdf)));
            ASSERT_EQ(rows(QStringLiteral("UPDATE verification_results SET status = 0")), QStringList());
            std::atomic<bool> holding{false};
            std::atomic<bool> answered{false};
            QSemaphore answer;
            visit([&] { tap(windowButton("fullListButton")); },
                  {{QStringLiteral("second-start-list"), "ResultsListView", [&](QWidget *shown) {
                        auto *list = qobject_cast<ResultsListView *>(shown);
                        ASSERT_NE(list, nullptr);
                        list->findChild<QTableView *>()->selectAll();
                        const QMetaObject::Connection watching = QObject::connect(
                            list, &ResultsListView::workerStarting, list, [&](ExportThread *worker) {
                                QObject::connect(
                                    worker, &ExportThread::resultStarted, worker,
                                    [&](int index) {
                                        if (index != 1)
                                            return;
                                        holding = true;
                                        answered = answer.tryAcquire(1, qmtest::kPatienceMs);
                                    },
                                    Qt::DirectConnection);
                            });
                        visit([&] { press(list, "exportButton"); },
                              {{QStringLiteral("second-start-choice"), "ExportPdfsDialog",
                                [&](QWidget *choice) {
                                    tap(choice->findChild<QRadioButton *>(QStringLiteral("multiRadioButton")));
                                    press(choice, "okButton");
                                }},
                               {QStringLiteral("second-start-progress"), "ZeltoDialog",
                                [&](QWidget *) {
                                    startAgain(name);
                                    answer.release();
                                },
                                true, [&](QWidget *) { return holding.load(); }},
                               {QStringLiteral("second-start-outcome"), "MessageDialog", [&](QWidget *message) {
                                    EXPECT_TRUE(messageReads(message, QStringLiteral("PDF Export Success"))) << name;
                                    EXPECT_EQ(message->findChild<QLabel *>(QStringLiteral("messageLabel"))->text(),
                                              QStringLiteral("PDF Files have been exported."))
                                        << name;
                                    press(message, "okButton");
                                }}});
                        QObject::disconnect(watching);
                    }}});
            EXPECT_TRUE(answered) << name;
            EXPECT_EQ(drive.entryList({QStringLiteral("*.pdf")}, QDir::Files).size(), kResults) << name;
            EXPECT_EQ(rows(QStringLiteral("SELECT status FROM verification_results")).count(QStringLiteral("2")),
                      kResults)
                << name;
            EXPECT_EQ(tmp.entryList({QStringLiteral("qmzelto-export-*")}, QDir::AllEntries), QStringList()) << name;
        }
    });
}

// The scroll bars' step buttons show which way they step: a light arrow head
// on the dark button, its point towards the bar's end.
TEST_F(ScreensTest, ScrollBarStepButtonsShowTheirArrows)
{
    for (const Qt::Orientation orientation : {Qt::Vertical, Qt::Horizontal}) {
        QScrollBar bar(orientation);
        bar.setRange(0, 100);
        bar.resize(orientation == Qt::Vertical ? QSize(50, 400) : QSize(400, 50));
        const QImage image = bar.grab().toImage();
        const bool vertical = orientation == Qt::Vertical;
        // Light pixels across the button at a depth from the bar's end.
        const auto lightAcross = [&](int depth, bool far) {
            int light = 0;
            for (int across = 10; across < 40; ++across) {
                const int along = far ? (vertical ? image.height() : image.width()) - 1 - depth : depth;
                const QColor c = vertical ? image.pixelColor(across, along) : image.pixelColor(along, across);
                if (c.lightness() > 200)
                    ++light;
            }
            return light;
        };
        for (const bool far : {false, true}) {
            // The head widens away from its point: narrow near the end, wide
            // further in, and present at all.
            const int nearEnd = lightAcross(18, far), furtherIn = lightAcross(26, far);
            EXPECT_GT(furtherIn, nearEnd + 4) << (vertical ? "vertical" : "horizontal") << (far ? " far" : " near");
        }
    }
}

}  // namespace
