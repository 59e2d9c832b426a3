/*
 * Tests of the main window's power handling on the simulated device: battery ticks and the halt of
 * an empty battery, the status line, idle sleep with its suspend and wake-up, the exit dialog's
 * choices, and the password-guarded service keys. MainWindowPowerTest starts the window and then
 * stops its battery and one-second timers, so each tick happens only when a test calls the
 * window's handler. Dialogs that come up inside those calls are answered by a queue of scripted
 * actions that a 20 ms poller takes from the front, in order. SimulatedSuspend runs on its own
 * thread during a sleep, and the tests check the commands that CommandRunner records.
 */
#include "app/dialogs/DebugDialog.h"
#include "app/dialogs/PasswordDialog.h"
#include "app/dialogs/setVersionDialog.h"
#include "app/records/QuilmarkDatabase.h"
#include "app/results/ExportThread.h"
#include "app/results/ResultsListView.h"
#include "app/shell/Camera.h"
#include "app/shell/CommandRunner.h"
#include "app/shell/Configuration.h"
#include "app/shell/ExitDialog.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MainWindowForm.h"
#include "app/shell/QClickableLabel.h"

#include "tests/app/shell/SimulatedDeviceWindow.h"
#include "tests/support/LeftOpen.h"
#include "tests/support/WidgetLookup.h"
#include "tests/support/Patience.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace {

// The command lines exactly as CommandRunner records them. The tests compare whole lists, so both
// the order of the commands and every argument count.
const QStringList kHwclock{QStringLiteral("/sbin/hwclock"), QStringLiteral("-s")};
const QStringList kUmount{QStringLiteral("umount"), QStringLiteral("/dbmount")};
const QStringList kMount{QStringLiteral("mount"), QStringLiteral("/dev/mmcblk0p8"), QStringLiteral("/dbmount")};
const QStringList kPoweroff{QStringLiteral("/sbin/poweroff")};
const QStringList kHalt{QStringLiteral("/sbin/halt")};

// The default advanced-settings password of a new device.
const QString kPassword = QStringLiteral("352");

// A missing file reads as empty, so a file that is absent and a file that is empty compare alike.
QByteArray readDeviceFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Stands in for the kernel during a suspend. The suspend file is a FIFO, so
// the program's write of "mem" waits until this thread has opened it; before
// that, once the program has unmounted the database partition, the thread
// notes the wake alarm as armed for the sleep and sets the clock to the time
// of the wake-up.
class SimulatedSuspend
{
public:
    // Any plain file at the state path is replaced by a FIFO before the thread starts, so the
    // program's write blocks until run() has opened the read end. If mkfifo fails, only a failure
    // is added; the thread still starts.
    SimulatedSuspend(const QString &root, std::optional<qint64> wakeClock) : root_(root)
    {
        const QString state = root + QStringLiteral("/sys/power/state");
        QFile::remove(state);
        if (::mkfifo(QFile::encodeName(state).constData(), 0600) != 0)
            ADD_FAILURE() << "no FIFO at " << state.toStdString();
        // The thread captures this, so the object must outlive it; the join in finish() makes sure
        // it does.
        thread_ = std::thread([this, state, wakeClock] { run(state, wakeClock); });
    }

    // A test that never calls request() still waits here for the thread, up to the time limits in
    // run().
    ~SimulatedSuspend() { finish(); }

    // What reached the suspend file, and the wake alarm at that moment.
    QByteArray request()
    {
        // Joining first means request_ is complete and no longer being written when it is read.
        // The tests call alarmAtSuspend only after request(), so alarm_ has settled by then too.
        finish();
        return request_;
    }
    QByteArray alarmAtSuspend() const { return alarm_; }

private:
    void finish()
    {
        if (thread_.joinable())
            thread_.join();
    }

    // The steps run in order: wait for the unmount, take a snapshot of the wake alarm, move the
    // clock forward, then drain the FIFO. The loop ends when the writer closes, because read
    // returns 0 at end of file, or when nothing arrives within the patience.
    void run(const QString &state, std::optional<qint64> wakeClock)
    {
        QElapsedTimer waited;
        waited.start();
        // If the unmount is never recorded, the thread gives up after the patience and goes on
        // anyway, so the join in finish() cannot hang.
        while (!CommandRunner::recordedCommands().contains(kUmount) && waited.elapsed() < qmtest::kPatienceMs)
            QThread::msleep(5);
        alarm_ = readDeviceFile(root_ + QStringLiteral("/sys/class/rtc/rtc0/wakealarm"));
        if (wakeClock) {
            QFile clock(root_ + QStringLiteral("/sys/class/rtc/rtc0/since_epoch"));
            if (clock.open(QIODevice::WriteOnly | QIODevice::Truncate))
                clock.write(QByteArray::number(*wakeClock) + '\n');
        }
        // O_NONBLOCK lets a read-only open of a FIFO return at once even though no writer has it
        // open yet; a blocking open would wait here for the program.
        const int fd = ::open(QFile::encodeName(state).constData(), O_RDONLY | O_NONBLOCK);
        if (fd < 0)
            return;
        // A write longer than 16 bytes arrives over several reads and is appended piece by piece.
        char buffer[16];
        pollfd readable{fd, POLLIN, 0};
        while (::poll(&readable, 1, qmtest::kPatienceMs) > 0) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got <= 0)
                break;
            // got is at most 16 here, so the cast to int cannot overflow.
            request_.append(buffer, int(got));
        }
        ::close(fd);
    }

    // request_ and alarm_ are written only by the thread and read only after it has been joined.
    QString root_;
    std::thread thread_;
    QByteArray request_;
    QByteArray alarm_;
};

// A widget that notes the key presses that reach it.
class KeySink : public QWidget
{
public:
    // Stays false if anything keeps the key press from reaching event(); serviceKey reads that as
    // the window having consumed the key.
    bool reached = false;

protected:
    // reached is set before the base class handles the event, whether or not the widget accepts
    // it.
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            reached = true;
        return QWidget::event(event);
    }
};

}  // namespace

// A main window on a simulated device with its timers stopped: the tests
// drive the battery, status and idle ticks themselves and answer the modal
// dialogs through a script of expected dialogs.
class MainWindowPowerTest : public SimulatedDeviceWindowTest
{
protected:
    // The settings are assigned directly rather than through a restore step. A reminder interval
    // of 0 keeps the calibration reminder out of the status line; the calibration test shows that
    // 0 days is never due, even 400 days on. The clock is set to 1000, the time the sleep cases
    // start from.
    void SetUp() override
    {
        SimulatedDeviceWindowTest::SetUp();
        Configuration &config = Configuration::getInstance();
        config.WorkingDir = QString::fromStdString(work.path());
        config.ConfigDir = config.WorkingDir;
        config.CameraTimeoutEnabled = false;
        config.LastCalibrationDate = QStringLiteral("03/01/2026");
        config.CalibrationRemindMeDays = 0;
        put("/sys/class/rtc/rtc0/since_epoch", "1000\n");

        // Only the entry at the front of the script is tried. A dialog of another type therefore
        // stays open until its entry reaches the front, and entries are used up only in the order
        // they were queued.
        dialogPoller.start(
            [this] {
                QWidget *found = nullptr;
                if (!script.empty() && script.front()(found))
                    script.pop_front();
            },
            20);
        window = std::make_unique<MainWindow>();
        window->show();
        // The timers are stopped only once the window has finished starting, so from here on every
        // tick comes from a test's own call.
        ASSERT_TRUE(waitForStart(*window));
        window->batteryTimer->stop();
        window->oneSecondTimer->stop();
        // Clears whatever start-up ran, so each test's expected command list begins with its own
        // actions.
        CommandRunner::clearRecordedCommands();
    }

    void TearDown() override
    {
        window.reset();
        dialogPoller.stop();
        // An entry still queued here means its dialog never came up, or came up as another type.
        EXPECT_TRUE(script.empty()) << script.size() << " expected dialogs did not come up";
        SimulatedDeviceWindowTest::TearDown();
    }

    // Creates any missing parent folders of the device path and truncates the file. A failed open
    // returns only from put; the test itself goes on.
    void put(const char *devicePath, const QByteArray &content) const
    {
        const QString path = root + QLatin1String(devicePath);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        file.write(content);
    }

    QByteArray get(const char *devicePath) const { return readDeviceFile(root + QLatin1String(devicePath)); }

    // The next dialog of type T to come up is answered by the action. The
    // action runs from the event loop, so that a dialog it opens in turn
    // can be answered too.
    template <typename T>
    void expectDialog(std::function<void(T *)> action)
    {
        // While no visible T exists the entry returns false and stays at the front for the next
        // poll. Once one is found, the action is queued with the dialog as its context object, so
        // Qt drops the action if the dialog is destroyed before it runs.
        script.push_back([action](QWidget *&found) {
            T *dialog = qmtest::visibleWidget<T>();
            if (!dialog)
                return false;
            found = dialog;
            QTimer::singleShot(0, dialog, [action, dialog] { action(dialog); });
            return true;
        });
    }

    void expectPassword(const QString &entry)
    {
        // Fills the first line edit in the dialog and presses Submit.
        expectDialog<PasswordDialog>([entry](PasswordDialog *dialog) {
            dialog->findChild<QLineEdit *>()->setText(entry);
            qmtest::buttonNamed(dialog, QStringLiteral("Submit"))->click();
        });
    }

    void expectPasswordCancelled()
    {
        expectDialog<PasswordDialog>(
            [](PasswordDialog *dialog) { qmtest::buttonNamed(dialog, QStringLiteral("Cancel"))->click(); });
    }

    // The message box is read into boxes as "title: text" and closed.
    void expectMessageBox()
    {
        // Entries are appended in the order the boxes come up, which is the order the tests
        // compare against.
        expectDialog<QMessageBox>([this](QMessageBox *box) {
            boxes.append(box->windowTitle() + QStringLiteral(": ") + box->text());
            box->button(QMessageBox::Ok)->click();
        });
    }

    // Shift+Ctrl+Alt with the key, sent to a widget; true when the window
    // consumed it before it reached the widget.
    bool serviceKey(int key, bool autoRepeat = false,
                    Qt::KeyboardModifiers modifiers = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)
    {
        // The sink is a new widget that is never shown and has no parent. sendEvent delivers the
        // press at once, and any dialog it opens is answered by the poller before the call
        // returns.
        KeySink sink;
        QKeyEvent press(QEvent::KeyPress, key, modifiers, QString(), autoRepeat);
        QApplication::sendEvent(&sink, &press);
        return !sink.reached;
    }

    void touch() const
    {
        // A move with no button pressed, sent to the status label, is enough to count as a touch.
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(window->ui->statusLabel, &move);
    }

    // Calls the idle loop's step directly, once per tick, because the timer that would call it has
    // been stopped.
    void tick(int times) const
    {
        for (int i = 0; i < times; ++i)
            window->sleepTimerLoop();
    }

    // Refreshes the label first, since the timer that would update it has been stopped.
    QString statusText() const
    {
        window->updateStatusLabel();
        return window->ui->statusLabel->text();
    }

    // Builds the label's exact HTML, line breaks and tabs included, so the tests can compare whole
    // strings.
    static QString statusLine(const QString &battery, const QString &camera)
    {
        return QStringLiteral("<table width='100%' style='background-color:lightgray; color:black;'><tr><td "
                              "width=\"30%\">Battery:</td><td>") +
               battery + QStringLiteral("</td></tr><tr><td width=\"30%\">Camera:</td><td>\n\t\t\t") + camera +
               QStringLiteral("\n\t\t</td></tr></table>");
    }

    static QList<QStringList> commands() { return CommandRunner::recordedCommands(); }

    // Runs the program's event loop until the program ends it (its exit
    // code), or gives up (99).
    static int runUntilTheProgramEnds()
    {
        // The timer is local, so it is stopped and destroyed on return and cannot end a later
        // test's event loop.
        QTimer giveUp;
        giveUp.setSingleShot(true);
        QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        giveUp.start(qmtest::kPatienceMs);
        const int code = QApplication::exec();
        // Quitting closed the windows, which asks to quit once more: left
        // queued, that would end the next test's event loops at once.
        QCoreApplication::removePostedEvents(qApp, QEvent::Quit);
        return code;
    }

    // What the tests reach inside the window.
    Ui_MainWindow &form() const { return *window->ui; }
    // These call the window's own handlers directly, so a test can run a single battery tick,
    // change the state, or open the exit dialog without any timer.
    void batteryTick() const { window->updateBatteryStatus(); }
    void showResultsList() const { window->showResultsListView(); }
    void setState(MainWindow::MainState state) const { window->setState(state); }
    void setCamera(Camera *camera) const { window->camera = camera; }
    QTimer *oneSecondTimer() const { return window->oneSecondTimer; }
    QTimer *batteryTimer() const { return window->batteryTimer; }
    QTimer *autoVerifyTimer() const { return window->autoVerifyTimer; }
    bool selectionLocked() const { return window->selectionLock; }
    void openExitDialog() const { window->shutDown(); }

    std::unique_ptr<MainWindow> window;
    QStringList boxes;

private:
    qmtest::DialogAnswers dialogPoller;
    // Each action returns true once it has found its dialog and queued its answer; the poller then
    // pops it.
    std::deque<std::function<bool(QWidget *&)>> script;
};

TEST_F(MainWindowPowerTest, BatteryTickHaltsOnlyANearlyEmptyBatteryThatIsNotCharging)
{
    // The gauge's reading scaled as ceil(1.111 x reading - 11.11): 10 is
    // empty (0 %), 11 gives 2 %, 12 gives 3 %, 13 gives 4 %.
    struct Case {
        const char *reading;
        const char *status;
        int percent;
        bool halts;
    };
    // Traced through the formula: 11 gives 1.111, rounded up to 2; 12 gives 2.222, so 3; 80 gives
    // 77.77, so 78. Only 2 and 3 % halt, and only when the status is not Charging: Full at 3 %
    // halts, 4 % does not, and 0 % (an unreadable gauge) does not.
    const Case cases[] = {
        {"11\n", "Discharging\n", 2, true}, {"12\n", "Discharging\n", 3, true},
        {"13\n", "Discharging\n", 4, false}, {"10\n", "Discharging\n", 0, false},
        {"11\n", "Charging\n", 2, false},    {"12\n", "Full\n", 3, true},
        {"80\n", "Discharging\n", 78, false},
    };
    // The signal must be emitted exactly once per tick, including on a tick that asks for the
    // halt.
    QSignalSpy changed(window.get(), &MainWindow::batteryChanged);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.reading) + c.status);
        put("/sys/class/power_supply/ds2786-0/capacity", c.reading);
        put("/sys/class/power_supply/ds2786-0/status", c.status);
        CommandRunner::clearRecordedCommands();
        changed.clear();
        batteryTick();
        // The record is cleared before every case, so each halt is checked as a fresh request from
        // its own tick.
        EXPECT_EQ(commands(), c.halts ? QList<QStringList>{kHalt} : QList<QStringList>{});
        EXPECT_EQ(form().batteryStatusBar->value(), c.percent);
        ASSERT_EQ(changed.count(), 1);
        EXPECT_EQ(changed.at(0).at(0).toInt(), c.percent);
    }
    // Above 50 % the bar is green, at most 20 % red.
    EXPECT_TRUE(form().batteryStatusBar->styleSheet().contains(QLatin1String("background: green;")));
    // 20 gives 22.22 − 11.11 = 11.11, rounded up to 12 %, which is within the red range. The last
    // case in the table, 78 %, left the bar green.
    put("/sys/class/power_supply/ds2786-0/capacity", "20\n");
    batteryTick();
    EXPECT_EQ(form().batteryStatusBar->value(), 12);
    EXPECT_TRUE(form().batteryStatusBar->styleSheet().contains(QLatin1String("background: red;")));
}

// The results list shows the device's level from its first showing, not 0
// until the next battery tick; the tick itself still reaches it.
TEST_F(MainWindowPowerTest, ResultsListShowsTheBatteryLevelFromItsFirstShowing)
{
    put("/sys/class/power_supply/ds2786-0/status", "Discharging\n");
    put("/sys/class/power_supply/ds2786-0/capacity", "80\n");
    batteryTick();
    ASSERT_EQ(form().batteryStatusBar->value(), 78);

    // -1 stands for a bar that is missing or disabled.
    QList<int> shown;
    // The first showing records 78, then runs a tick at 20, which gives 12 %, while the list is
    // still open. The second showing comes after a tick at 10, which gives 0 %, so it records -1.
    const auto closeShowingLevel = [&shown, this](ResultsListView *list) {
        auto *bar = list->findChild<QProgressBar *>(QStringLiteral("batteryStatusBar"));
        shown.append(bar && bar->isEnabled() ? bar->value() : -1);
        if (shown.size() == 1) {
            // A tick while the list is open reaches it too.
            put("/sys/class/power_supply/ds2786-0/capacity", "20\n");
            batteryTick();
            shown.append(bar && bar->isEnabled() ? bar->value() : -1);
        }
        list->close();
    };
    expectDialog<ResultsListView>(closeShowingLevel);
    showResultsList();
    // Reopened after a tick it missed nothing; a gauge that cannot be read
    // (0) shows the bar disabled.
    put("/sys/class/power_supply/ds2786-0/capacity", "10\n");
    batteryTick();
    expectDialog<ResultsListView>(closeShowingLevel);
    showResultsList();
    EXPECT_EQ(shown, (QList<int>{78, 12, -1}));
}

TEST_F(MainWindowPowerTest, StatusLineShowsTheBatteryStateAndTheCameraState)
{
    put("/sys/class/power_supply/ds2786-0/status", "Discharging\n");
    // With no camera object at all, the camera part of the line reads Off.
    EXPECT_EQ(statusText(), statusLine(QStringLiteral("Discharging"), QStringLiteral("Off")));
    put("/sys/class/power_supply/ds2786-0/status", "Charging\n");
    struct Case {
        MainWindow::MainState state;
        const char *camera;
    };
    // Without a camera object, only Live, Verifying and CameraReady name a camera state; every
    // other state shows Off.
    const Case cases[] = {
        {MainWindow::Live, "Live"},          {MainWindow::Verifying, "Verifying"},
        {MainWindow::CameraReady, "Ready"},  {MainWindow::Idle, "Off"},
        {MainWindow::ResultShown, "Off"},    {MainWindow::CameraStopped, "Off"},
    };
    for (const Case &c : cases) {
        setState(c.state);
        EXPECT_EQ(statusText(), statusLine(QStringLiteral("Charging"), QLatin1String(c.camera))) << c.camera;
    }

    // A camera that is there and connected (the folder camera is connected
    // while its supply is on) is ready in the states without a live view.
    Camera::instance = new Camera();
    // The fixture's window now points at the camera object as well, so the status line can see it.
    setCamera(Camera::instance);
    ASSERT_TRUE(Camera::instance->SetDriver({"PointGrey", "Chameleon2", "Dc1394"}));
    // gpio97 stands for the camera's supply: 1 makes the folder camera connected, 0 takes it away
    // again.
    put("/sys/class/gpio/gpio97/value", "1\n");
    for (MainWindow::MainState state : {MainWindow::Idle, MainWindow::ResultShown, MainWindow::CameraStopped}) {
        setState(state);
        EXPECT_EQ(statusText(), statusLine(QStringLiteral("Charging"), QStringLiteral("Ready"))) << state;
    }
    put("/sys/class/gpio/gpio97/value", "0\n");
    EXPECT_EQ(statusText(), statusLine(QStringLiteral("Charging"), QStringLiteral("Off")));
}

// Styled as the program styles its windows, the 140-pixel status box shows
// the whole of its longest texts, and the settings button its icon.
TEST_F(MainWindowPowerTest, TheStatusBoxShowsItsWholeTextAndTheSettingsButtonItsIcon)
{
    // The checks that follow depend on the program's own style, so it is applied first.
    styleAsTheProgram();
    QLabel *status = form().statusLabel;
    for (const char *battery : {"Discharging", "Not charging", "Charging", "Full"}) {
        put("/sys/class/power_supply/ds2786-0/status", QByteArray(battery) + '\n');
        for (MainWindow::MainState state : {MainWindow::Verifying, MainWindow::Live, MainWindow::Idle}) {
            setState(state);
            statusText();
            EXPECT_EQ(status->width(), 140);
            // A size hint no wider than 140 pixels means the text needs no more room than it has.
            // The check at 968 allows the font to shrink for this, but never below 7 points.
            EXPECT_LE(status->sizeHint().width(), status->width()) << battery << " " << state;
            EXPECT_GE(status->font().pointSize(), 7);
            EXPECT_TRUE(status->font().bold());
        }
    }
    // A short text goes back to the form's 10 points.
    put("/sys/class/power_supply/ds2786-0/status", "N/A\n");
    setState(MainWindow::Idle);
    statusText();
    EXPECT_EQ(status->font().pointSize(), 10);

    // The icon is drawn at the button's own icon size, the size it is actually shown at.
    const QImage icon = form().settingsButton->icon().pixmap(form().settingsButton->iconSize()).toImage();
    ASSERT_FALSE(icon.isNull());
    int drawn = 0;
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x)
            drawn += qAlpha(icon.pixel(x, y)) > 128;
    // More than a quarter of the pixels must be mostly opaque, which an empty pixmap of the right
    // size would fail. At 32×32, for example, that means more than 256 pixels.
    EXPECT_GT(drawn, icon.width() * icon.height() / 4);
}

TEST_F(MainWindowPowerTest, StatusLineRemindsOfCalibrationOnceItsDaysHavePassed)
{
    const QString calibrate = QStringLiteral("<span style=\"color:red;font-weight:bold;\">Calibrate<span>");
    const QDate today = QDate::currentDate();
    const QString time = QStringLiteral(" 23:59");
    struct Case {
        int days;
        QString lastCalibration;
        bool due;
    };
    // A reminder is due once the number of days has passed: 30 days ago is due, 29 is not. A
    // setting of 0 turns the reminder off, and dates that are unreadable or empty are never due.
    // Both the MM/dd/yyyy form and the yyyy-MM-dd form with a time are read.
    const Case cases[] = {
        {30, today.addDays(-30).toString(QStringLiteral("MM/dd/yyyy")), true},
        {30, today.addDays(-29).toString(QStringLiteral("MM/dd/yyyy")), false},
        {30, today.addDays(-400).toString(QStringLiteral("MM/dd/yyyy")), true},
        {0, today.addDays(-400).toString(QStringLiteral("MM/dd/yyyy")), false},
        {1, today.toString(QStringLiteral("MM/dd/yyyy")), false},
        {30, today.addDays(-30).toString(QStringLiteral("yyyy-MM-dd")) + time, true},
        {30, today.addDays(-29).toString(QStringLiteral("yyyy-MM-dd")) + time, false},
        {30, QStringLiteral("not a date"), false},
        {30, QString(), false},
    };
    put("/sys/class/power_supply/ds2786-0/status", "Discharging\n");
    // In Live the camera word is Live, so a reminder that is due visibly takes its place, while
    // the battery part stays as it was.
    setState(MainWindow::Live);
    Configuration &config = Configuration::getInstance();
    for (const Case &c : cases) {
        config.CalibrationRemindMeDays = c.days;
        config.LastCalibrationDate = c.lastCalibration;
        EXPECT_EQ(statusText(), statusLine(QStringLiteral("Discharging"), c.due ? calibrate : QStringLiteral("Live")))
            << c.days << " days after " << c.lastCalibration.toStdString();
    }
}

TEST_F(MainWindowPowerTest, AutoSleepAfterTheIdleTimeSuspendsWithTheWakeAlarmAndResumesOnAKey)
{
    Configuration &config = Configuration::getInstance();
    // With a timeout of 3 the sleep needs a few idle ticks in a row. The power-off time of 180
    // becomes the wake alarm's "+180".
    config.AutoSuspendEnabled = true;
    config.SuspendTimeout = 3;
    config.PoweroffEnabled = true;
    config.PowerOffTimeout = 180;

    // Paused (a verification or an export), the idle time does not count.
    window->sleepModePause();
    // Ten paused ticks would be more than enough to pass the timeout of 3 if they were counted.
    tick(10);
    window->sleepModeUnPause();
    // A touch anywhere starts the count again.
    tick(4);
    touch();
    tick(4);
    EXPECT_TRUE(commands().isEmpty());

    // The fifth tick finds the count above 3; a key wakes the device 100 s
    // into its sleep, before the alarm.
    SimulatedSuspend suspend(root, 1100);
    // The clock reads 1000 at sleep and 1100 at the key press, which is 100 s, short of the 180 s
    // alarm, so the device resumes.
    tick(1);
    EXPECT_EQ(suspend.request(), "mem");
    EXPECT_EQ(suspend.alarmAtSuspend(), "+180");
    // The last hwclock comes after the wake-up; the three before it come on the way into the
    // sleep.
    EXPECT_EQ(commands(), (QList<QStringList>{kHwclock, kUmount, kMount, kHwclock}));
    // Once the device has resumed, the alarm is set back to 0.
    EXPECT_EQ(get("/sys/class/rtc/rtc0/wakealarm"), "0");
    EXPECT_EQ(form().imageDisplayLabel->text(), QStringLiteral("Image Unavailable"));
    EXPECT_TRUE(QuilmarkDatabase::getInstance()->db().isOpen());
    // The wake-up restarts both timers at their usual intervals, even though the fixture had
    // stopped them.
    EXPECT_TRUE(oneSecondTimer()->isActive());
    EXPECT_EQ(oneSecondTimer()->interval(), 1000);
    EXPECT_TRUE(batteryTimer()->isActive());
    EXPECT_EQ(batteryTimer()->interval(), 5000);

    // After the wake-up the idle time counts from 0 again.
    CommandRunner::clearRecordedCommands();
    // Stopped again so that the ticks below are the only ones that count.
    oneSecondTimer()->stop();
    batteryTimer()->stop();
    tick(4);
    EXPECT_TRUE(commands().isEmpty());
}

// A verification and an export from the list can overlap, either ending
// first: the idle count stands still until the last of the two has ended.
TEST_F(MainWindowPowerTest, OverlappingPausesHoldUntilTheLastEnds)
{
    Configuration &config = Configuration::getInstance();
    config.AutoSuspendEnabled = true;
    config.SuspendTimeout = 3;
    for (const bool exportEndsFirst : {true, false}) {
        window->sleepModePause();
        {
            // noSleep holds its own pause for as long as it is in scope, standing in for the
            // export.
            noSleep exporting;
            if (!exportEndsFirst)
                window->sleepModeUnPause();
            // In the first run both pauses are held during these ticks; in the second run only the
            // export's pause is.
            tick(10);
        }
        if (exportEndsFirst) {
            tick(10);
            window->sleepModeUnPause();
        }
        // Twenty ticks without a command mean neither ordering let the idle count run while either
        // pause was still held.
        EXPECT_TRUE(commands().isEmpty()) << (exportEndsFirst ? "export ended first" : "verification ended first");
        EXPECT_FALSE(window->sleepPaused());
    }
}

struct SleepCase {
    const char *name;
    bool poweroffEnabled;
    std::optional<qint64> clockAtSleep;
    qint64 clockAtWake;
    const char *alarmAtSuspend;
    bool powersOff;
};

class SleepWakeTest : public MainWindowPowerTest, public ::testing::WithParamInterface<SleepCase>
{
};

// Starting from a clock of 1000 with the alarm at 180: a wake-up at 1179 is 179 s in and resumes,
// while one at 1180 has reached the alarm and powers off. Cases with no alarm resume whatever the
// wake-up time.
TEST_P(SleepWakeTest, WakeUpResumesUnlessTheAlarmEndedTheSleep)
{
    const SleepCase &c = GetParam();
    Configuration &config = Configuration::getInstance();
    config.PoweroffEnabled = c.poweroffEnabled;
    config.PowerOffTimeout = 180;
    // Removing the file makes the time at which the sleep started unreadable.
    if (!c.clockAtSleep)
        QFile::remove(root + QStringLiteral("/sys/class/rtc/rtc0/since_epoch"));
    else
        put("/sys/class/rtc/rtc0/since_epoch", QByteArray::number(*c.clockAtSleep) + '\n');

    SimulatedSuspend suspend(root, c.clockAtWake);
    // The error output of the sleep is captured to check at 1124, where the message must appear
    // only when the clock file was missing.
    testing::internal::CaptureStderr();
    window->sleep();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(suspend.request(), "mem");
    EXPECT_EQ(suspend.alarmAtSuspend(), c.alarmAtSuspend);
    if (c.powersOff) {
        // The simulated device records the power-off once and stays down.
        EXPECT_EQ(commands(), (QList<QStringList>{kHwclock, kUmount, kMount, kPoweroff}));
        // After a power-off the alarm is left as it was written, since no wake-up follows to clear
        // it.
        EXPECT_EQ(get("/sys/class/rtc/rtc0/wakealarm"), c.alarmAtSuspend);
        EXPECT_FALSE(oneSecondTimer()->isActive());
    } else {
        EXPECT_EQ(commands(), (QList<QStringList>{kHwclock, kUmount, kMount, kHwclock}));
        EXPECT_EQ(get("/sys/class/rtc/rtc0/wakealarm"), "0");
        EXPECT_TRUE(oneSecondTimer()->isActive());
    }
    EXPECT_EQ(errors.find("Couldn't open /sys/class/rtc/rtc0/since_epoch") != std::string::npos, !c.clockAtSleep);
}

// The clock reads 1000 when the device goes to sleep with an alarm 180 s on.
INSTANTIATE_TEST_SUITE_P(
    Wakes, SleepWakeTest,
    ::testing::Values(SleepCase{"KeyBeforeTheAlarm", true, 1000, 1179, "+180", false},
                      SleepCase{"Alarm", true, 1000, 1180, "+180", true},
                      SleepCase{"PowerOffNotEnabled", false, 1000, 999999, "", false},
                      // Without the time the sleep began the alarm is not
                      // armed and no wake-up turns the device off.
                      SleepCase{"ClockUnreadableAtSleep", true, std::nullopt, 999999, "", false}),
    [](const ::testing::TestParamInfo<SleepCase> &info) { return std::string(info.param.name); });

TEST_F(MainWindowPowerTest, ExitDialogCancelLeavesTheCameraStoppedAndOnlySetsTheClock)
{
    expectDialog<ExitDialog>([](ExitDialog *dialog) {
        EXPECT_EQ(dialog->objectName(), QStringLiteral("ExitDialog"));
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Dialog"));
        EXPECT_EQ(dialog->maximumSize(), QSize(480, 640));
        QStringList texts;
        for (QPushButton *button : dialog->findChildren<QPushButton *>())
            texts << button->text();
        EXPECT_EQ(texts, (QStringList{QStringLiteral("Sleep"), QStringLiteral("Power Off"), QStringLiteral("Cancel")}));
        qmtest::buttonNamed(dialog, QStringLiteral("Cancel"))->click();
    });
    form().shutdownButton->click();
    // Pressing the button stops the camera and locks the selection before the dialog answers.
    EXPECT_EQ(window->state(), MainWindow::CameraStopped);
    EXPECT_TRUE(selectionLocked());
    // The hwclock arrives after the click, so the test waits for it. Processing events once more
    // then lets the cancel release the lock.
    ASSERT_TRUE(waitFor([&] { return !commands().isEmpty(); }, qmtest::kPatienceMs));
    QCoreApplication::processEvents();
    EXPECT_EQ(commands(), QList<QStringList>{kHwclock});
    EXPECT_FALSE(selectionLocked());
    EXPECT_EQ(window->state(), MainWindow::CameraStopped);
}

TEST_F(MainWindowPowerTest, ExitDialogSleepShowsItsTextThenSuspendsAndResumes)
{
    Configuration::getInstance().PoweroffEnabled = true;
    Configuration::getInstance().PowerOffTimeout = 180;
    QString shownAtChoice;
    expectDialog<ExitDialog>([&](ExitDialog *dialog) {
        qmtest::buttonNamed(dialog, QStringLiteral("Sleep"))->click();
        // Read straight after the click, so it shows the text that is on screen at the moment of
        // the choice.
        shownAtChoice = form().imageDisplayLabel->text();
    });
    openExitDialog();
    SimulatedSuspend suspend(root, 1010);
    ASSERT_TRUE(waitFor([&] { return commands().size() >= 5; }, qmtest::kPatienceMs));
    EXPECT_EQ(shownAtChoice, QStringLiteral("Going to Sleep..."));
    EXPECT_EQ(suspend.request(), "mem");
    EXPECT_EQ(suspend.alarmAtSuspend(), "+180");
    // Opening the dialog runs the first hwclock, as in the cancel test; the rest belong to the
    // sleep and the wake-up.
    EXPECT_EQ(commands(), (QList<QStringList>{kHwclock, kHwclock, kUmount, kMount, kHwclock}));
    EXPECT_EQ(form().imageDisplayLabel->text(), QStringLiteral("Image Unavailable"));
}

TEST_F(MainWindowPowerTest, ExitDialogSleepIsIgnoredWhileSleepIsPaused)
{
    window->sleepModePause();
    expectDialog<ExitDialog>([](ExitDialog *dialog) { qmtest::buttonNamed(dialog, QStringLiteral("Sleep"))->click(); });
    openExitDialog();
    ASSERT_TRUE(waitFor([&] { return !commands().isEmpty(); }, qmtest::kPatienceMs));
    QCoreApplication::processEvents();
    EXPECT_EQ(commands(), QList<QStringList>{kHwclock});
    EXPECT_EQ(get("/sys/power/state"), "freeze mem\n");
}

// The simulated device records the power-off once, as a device that has gone
// down, and the program ends.
TEST_F(MainWindowPowerTest, ExitDialogPowerOffIsRecordedOnceAndEndsTheProgram)
{
    expectDialog<ExitDialog>([](ExitDialog *dialog) { qmtest::buttonNamed(dialog, QStringLiteral("Power Off"))->click(); });
    // Queued so that the dialog opens inside the event loop that runUntilTheProgramEnds starts,
    // where the program's quit can end that loop.
    QTimer::singleShot(0, window.get(), [&] { openExitDialog(); });
    EXPECT_EQ(runUntilTheProgramEnds(), 0);
    EXPECT_EQ(commands(), (QList<QStringList>{kHwclock, kPoweroff}));
    EXPECT_FALSE(batteryTimer()->isActive());
    EXPECT_FALSE(oneSecondTimer()->isActive());
}

// A nearly empty battery halts the simulated device once: the program ends
// instead of asking again at every battery tick.
TEST_F(MainWindowPowerTest, AnEmptyBatteryHaltIsRecordedOnceAndEndsTheProgram)
{
    // Capacity 11 gives 2 % while discharging, one of the cases that halt in the table above.
    put("/sys/class/power_supply/ds2786-0/capacity", "11\n");
    put("/sys/class/power_supply/ds2786-0/status", "Discharging\n");
    // The battery timer runs again at a 20 ms interval, so several ticks would follow if the
    // program did not end.
    batteryTimer()->start(20);
    EXPECT_EQ(runUntilTheProgramEnds(), 0);
    EXPECT_EQ(commands(), QList<QStringList>{kHalt});
    EXPECT_FALSE(batteryTimer()->isActive());
}

// Each service key asks for the advanced-settings password first.
class ServiceKeyTest : public MainWindowPowerTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(ServiceKeyTest, RefusesWithoutThePassword)
{
    // Cancelled at once, and after a wrong entry (reported, the entry emptied).
    expectPasswordCancelled();
    // true means the window consumed the key even though it refused to act on it.
    EXPECT_TRUE(serviceKey(GetParam()));
    QString entryAfterError = QStringLiteral("unset");
    expectPassword(QStringLiteral("353"));
    expectMessageBox();
    expectDialog<PasswordDialog>([&](PasswordDialog *dialog) {
        entryAfterError = dialog->findChild<QLineEdit *>()->text();
        qmtest::buttonNamed(dialog, QStringLiteral("Cancel"))->click();
    });
    EXPECT_TRUE(serviceKey(GetParam()));
    EXPECT_EQ(boxes, QStringList{QStringLiteral(
                         "Error: <font size = 8 color = black >Password is incorrect. Please try again.</font>")});
    EXPECT_EQ(entryAfterError, QString());
    // These three checks cover what the L and P keys would do, and no key may leave any of them
    // behind.
    EXPECT_TRUE(commands().isEmpty());
    EXPECT_FALSE(autoVerifyTimer()->isActive());
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/screenshots")));
}

INSTANTIATE_TEST_SUITE_P(Keys, ServiceKeyTest,
                         ::testing::Values(Qt::Key_A, Qt::Key_B, Qt::Key_D, Qt::Key_L, Qt::Key_P, Qt::Key_V),
                         [](const ::testing::TestParamInfo<int> &info) {
                             // Names each case by the key's text, for example "A".
                             return QKeySequence(info.param).toString().toStdString();
                         });

TEST_F(MainWindowPowerTest, ProgramGaugeKeyRunsTheGaugeProgramAndReportsItsOutcome)
{
    expectPassword(kPassword);
    expectMessageBox();
    EXPECT_TRUE(serviceKey(Qt::Key_B));
    // Before this line the gauge program ran with the recorded default and reported Success. An
    // exit code of 1 makes the second run report Failure; the code is set back to 0 afterwards.
    CommandRunner::setRecordedExitCode(QStringLiteral("/root/InitializeDS2786"), 1);
    expectPassword(kPassword);
    expectMessageBox();
    EXPECT_TRUE(serviceKey(Qt::Key_B));
    CommandRunner::setRecordedExitCode(QStringLiteral("/root/InitializeDS2786"), 0);
    EXPECT_EQ(boxes, (QStringList{QStringLiteral("Program DS2786 Status: Success"),
                                  QStringLiteral("Program DS2786 Status: Failure")}));
    EXPECT_EQ(commands(), (QList<QStringList>{{QStringLiteral("/root/InitializeDS2786")},
                                              {QStringLiteral("/root/InitializeDS2786")}}));
}

TEST_F(MainWindowPowerTest, VerifyGaugeKeyReadsTheGaugeIdentityWithItsDriverUnloaded)
{
    const QList<QStringList> driverOutAndBack{{QStringLiteral("rmmod"), QStringLiteral("ds2782_battery")},
                                              {QStringLiteral("modprobe"), QStringLiteral("ds2782_battery")}};
    // The simulated gauge at 0x36 on bus 3 reads 14 in its register 0x7A.
    expectPassword(kPassword);
    expectMessageBox();
    EXPECT_TRUE(serviceKey(Qt::Key_V));
    EXPECT_EQ(commands(), driverOutAndBack);

    // Another value there, then no bus at all: failures, the driver loaded again.
    QFile chip(root + QStringLiteral("/dev/i2c-3/36"));
    ASSERT_TRUE(chip.open(QIODevice::ReadWrite));
    chip.seek(0x7A);
    // Register 0x7A is the file offset 0x7A. 0x0d is 13 rather than the expected 14, so this run
    // reports Failure.
    chip.write("\x0d", 1);
    chip.close();
    expectPassword(kPassword);
    expectMessageBox();
    EXPECT_TRUE(serviceKey(Qt::Key_V));
    // With no bus folder the open fails, the failure is printed, and the driver is still loaded
    // again.
    QDir(root + QStringLiteral("/dev/i2c-3")).removeRecursively();
    // Cleared so the command check below covers only the run with no bus.
    CommandRunner::clearRecordedCommands();
    expectPassword(kPassword);
    expectMessageBox();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(serviceKey(Qt::Key_V));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Failed to open file\nError was: "), std::string::npos) << printed;
    EXPECT_EQ(commands(), driverOutAndBack);
    EXPECT_EQ(boxes, (QStringList{QStringLiteral("Verify DS2786 Status: Success"),
                                  QStringLiteral("Verify DS2786 Status: Failure"),
                                  QStringLiteral("Verify DS2786 Status: Failure")}));
}

TEST_F(MainWindowPowerTest, AutoVerifyKeyStartsAndStopsTheTwoSecondCycle)
{
    // Each press toggles the cycle: on, off, on. The interval is 2000 ms every time.
    for (bool running : {true, false, true}) {
        expectPassword(kPassword);
        EXPECT_TRUE(serviceKey(Qt::Key_L));
        EXPECT_EQ(autoVerifyTimer()->isActive(), running);
        EXPECT_EQ(autoVerifyTimer()->interval(), 2000);
    }
    // The cycle was left running by the third press, so it is stopped here.
    autoVerifyTimer()->stop();
}

TEST_F(MainWindowPowerTest, ScreenshotKeyGrabsTheScreenIntoTheScreenshotsFolderOncePerPress)
{
    expectPassword(kPassword);
    EXPECT_TRUE(serviceKey(Qt::Key_P));
    // Held down, the key repeats: the repeats take no screenshot.
    EXPECT_FALSE(serviceKey(Qt::Key_P, true));
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/screenshots")).isDir());
    ASSERT_EQ(commands().size(), 1);
    const QStringList grab = commands().at(0);
    ASSERT_EQ(grab.size(), 2);
    EXPECT_EQ(grab.at(0), QStringLiteral("fbgrab"));
    // The screenshot is named for the time it was taken, as yyyy-MM-dd_hh-mm-ss.png, inside the
    // screenshots folder under the root.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(root) +
                                   QStringLiteral("/screenshots/\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d\\.png$"))
                    .match(grab.at(1))
                    .hasMatch())
        << grab.at(1).toStdString();
}

TEST_F(MainWindowPowerTest, IdentityKeyOpensTheUnitIdentityPageAfterThePassword)
{
    // The identity chip holds the serial number and the assembly number, one per line.
    put("/sys/bus/i2c/devices/3-0050/eeprom", "OLD\nOLDER\n");
    Configuration::getInstance().serialNumber = QStringLiteral("OLD");
    Configuration::getInstance().assemblyNumber = QStringLiteral("OLDER");
    QWidget *parent = nullptr;
    expectPassword(kPassword);
    expectDialog<setVersionDialog>([&parent](setVersionDialog *dialog) {
        parent = dialog->parentWidget();
        dialog->findChild<QLineEdit *>(QStringLiteral("versionEdit"))->setText(QStringLiteral("ZT-7"));
        dialog->findChild<QLineEdit *>(QStringLiteral("assemblyEdit"))->setText(QStringLiteral("ASM-8"));
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_TRUE(serviceKey(Qt::Key_A));
    EXPECT_EQ(parent, window.get());
    // Both new values replace the old lines in the chip, and the serial number is updated in the
    // settings as well.
    EXPECT_EQ(get("/sys/bus/i2c/devices/3-0050/eeprom"), QByteArray("ZT-7\nASM-8\n"));
    EXPECT_EQ(Configuration::getInstance().serialNumber, QStringLiteral("ZT-7"));
    // The page is gone with its run.
    EXPECT_TRUE(window->findChildren<setVersionDialog *>().isEmpty());
}

TEST_F(MainWindowPowerTest, IdentityAndDebugKeysAskForThePasswordAndOtherKeysGoThrough)
{
    expectPassword(kPassword);
    // Rejecting the page still counts as a consumed key.
    expectDialog<setVersionDialog>([](setVersionDialog *dialog) { dialog->reject(); });
    EXPECT_TRUE(serviceKey(Qt::Key_A));
    expectPassword(kPassword);
    bool debugToolShown = false;
    expectDialog<DebugDialog>([&](DebugDialog *dialog) {
        debugToolShown = dialog->parentWidget() == window.get();
        dialog->reject();
    });
    EXPECT_TRUE(serviceKey(Qt::Key_D));
    EXPECT_TRUE(debugToolShown);
    EXPECT_TRUE(window->findChildren<DebugDialog *>().isEmpty());
    // Without Alt, or a letter that is no service key: the key reaches its
    // widget and no password is asked.
    EXPECT_FALSE(serviceKey(Qt::Key_A, false, Qt::ShiftModifier | Qt::ControlModifier));
    EXPECT_FALSE(serviceKey(Qt::Key_X));
    EXPECT_EQ(qmtest::visibleWidget<PasswordDialog>(), nullptr);
    EXPECT_TRUE(commands().isEmpty());
}
