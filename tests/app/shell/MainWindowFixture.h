#pragma once

#include "app/shell/Configuration.h"
#include "app/shell/HandlerRun.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MainWindowForm.h"
#include "app/shell/PushButtonBrowser.h"
#include "app/shell/PushButtonLabel.h"
#include "app/shell/TriggerWatcher.h"
#include "QuilmarkCore/FacadeGlobals.h"

#include "tests/app/shell/SimulatedDeviceWindow.h"
#include "tests/support/LeftOpen.h"
#include "tests/support/Pgm.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QGraphicsView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextDocument>
#include <QThread>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace qmtest {

// Whether the whole text of a word-wrapped rich-text label lies within it.
inline bool textFits(const QLabel *label)
{
    const QRect room = label->contentsRect();
    QTextDocument text;
    text.setDefaultFont(label->font());
    // Lines break between words only, as in the label.
    QTextOption wrap = text.defaultTextOption();
    wrap.setWrapMode(QTextOption::WordWrap);
    text.setDefaultTextOption(wrap);
    text.setHtml(label->text());
    text.setTextWidth(room.width());
    return text.idealWidth() <= room.width() && text.size().height() <= room.height();
}

}  // namespace qmtest

// A main window on a simulated device: the device files made by the tools
// script, a Code 39 frame served by the folder camera, the factory database
// and every setting the window reads set here.
class MainWindowTest : public SimulatedDeviceWindowTest
{
protected:
    void SetUp() override
    {
        SimulatedDeviceWindowTest::SetUp();
        writeFrame(BARCODE_CODE39, "CODE39", 4);

        Configuration &config = Configuration::getInstance();
        const QString working = QString::fromStdString(work.path());
        set(config.WorkingDir, working);
        set(config.ConfigDir, working);
        set(config.CameraLoopInt, 60000);
        set(config.CameraLoopTimeout, 600);
        set(config.CameraTimeoutEnabled, false);
        set(config.BatteryLoopInt, 5000);
        set(config.MinCameraBatteryVoltage, 3650000);
        set(config.LimitVerify, false);
        set(config.MaxVerificationTime, 30);
        set(config.AutoPrint, false);
        set(config.DebugMode, false);
        set(config.AimDpmReportOptsMask, 1);
        set(config.Iso15415ReportOptsMask, 0);
        set(config.Iso15416ReportOptsMask, 0);
        set(config.AimIssReportOptsMask, 0);
        set(config.As9132ReportOptsMask, 0);
        set(config.PrintReportGrid, 0);
        set(config.Gs1FormatCheckEnabled, false);
        set(config.AdvancedCalibrationEnabled, false);
        set(config.UseSelectedArea, false);
        set(config.FrameRate, 33);
        set(config.CalibratedShutterSpeed, 15.0);
        set(config.ShutterSpeed, 15.0);
        abort_verification = 0;
    }

    void TearDown() override
    {
        window.reset();
        dialogCloser.stop();
        for (auto it = restore.rbegin(); it != restore.rend(); ++it)
            (*it)();
        restore.clear();
        abort_verification = 0;
        SimulatedDeviceWindowTest::TearDown();
    }

    // The engine's receipt of the verification, written after the engine
    // started (starting it empties its report files).
    void writeEngineReceipt(const QByteArray &text)
    {
        QFile receipt(QString::fromStdString(work.path()) + QStringLiteral("/tsp.dat"));
        ASSERT_TRUE(receipt.open(QIODevice::WriteOnly | QIODevice::Truncate));
        receipt.write(text);
    }

    // What a message showed when it came up.
    struct SeenDialog {
        QString title;
        QString message;
        QStringList buttons;  // the visible ones
        QRect geometry;
        bool messageFits = false;  // the whole message within its label
    };

    // The window after its second start-up stage. Its modal messages are
    // read into dialogTexts and seenDialogs and closed as they come up; a
    // dialog left open fails the test.
    void start()
    {
        dialogCloser.start(
            [this] {
                MainWindow *owner = MainWindow::getInstance();
                for (QDialog *dialog : owner ? owner->findChildren<QDialog *>() : QList<QDialog *>()) {
                    if (!dialog->isVisible())
                        continue;
                    for (const QLabel *label : dialog->findChildren<QLabel *>())
                        dialogTexts.append(label->text());
                    SeenDialog seen;
                    seen.geometry = dialog->geometry();
                    if (const auto *title = dialog->findChild<QLabel *>(QStringLiteral("titleLabel")))
                        seen.title = title->text();
                    if (const auto *message = dialog->findChild<QLabel *>(QStringLiteral("messageLabel"))) {
                        seen.message = message->text();
                        seen.messageFits = qmtest::textFits(message);
                    }
                    for (const QPushButton *button : dialog->findChildren<QPushButton *>())
                        if (button->isVisible())
                            seen.buttons.append(button->text());
                    seenDialogs.append(seen);
                    dialog->done(1);
                }
            },
            100);
        window = std::make_unique<MainWindow>();
        window->show();
        QCoreApplication::processEvents();
    }

    // A frame the folder camera serves: a rendered symbol with its quiet
    // zones (by default the one frame of the fixture).
    void writeFrame(int symbology, const char *data, double pixelsPerModule,
                    const QString &name = QStringLiteral("01-symbol.pgm")) const
    {
        qmtest::SymbolSpec spec;
        spec.symbology = symbology;
        spec.data = data;
        spec.quietZones = true;
        qmtest::FrameSpec frameSpec;
        frameSpec.pixelsPerModule = pixelsPerModule;
        qmtest::writePgm(qmtest::renderFrame(qmtest::encodeSymbol(spec), frameSpec),
                         (root + QStringLiteral("/frames/") + name).toStdString());
    }

    // What the tests reach inside the window.
    Ui_MainWindow &form() const { return *window->ui; }
    QLabel *summary() const { return window->summaryLabel; }
    PushButtonLabel *gradeText() const { return window->gradeTextLabel; }
    PushButtonBrowser *dataText() const { return window->dataTextView; }
    PushButtonLabel *gradeLetter() const { return window->gradeLetterLabel; }
    QThread &triggerThread() const { return window->triggerThread; }
    QObject *triggerWatcher() const { return window->triggerWatcher; }
    const QTimer *timeLimitTimer() const { return window->timeLimitTimer; }
    void press() const { window->onCameraButtonClicked(); }
    void showMessage(const QString &title, const QString &text) const { window->showMessage(title, text); }
    bool guarded() const { return HandlerRun::isRunning(window.get(), MainWindow::kPressRun); }
    void setVerificationId(const QString &id) const { window->verificationId_ = id; }
    double imageScale() const { return window->imageScale; }
    void captureTick() const { window->runCaptureLoop(); }
    void rotate() const { window->rotateScreen(); }
    QGraphicsView *view() const { return window->view; }
    void mouse(QEvent::Type type, QPoint at) const
    {
        QMouseEvent event(type, QPointF(at), QPointF(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        window->handleMouseSelectionEvent(&event);
    }

    // The content of a device file.
    QByteArray get(const char *devicePath) const
    {
        QFile file(root + QLatin1String(devicePath));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Sets a setting for this test; TearDown puts the old value back.
    template <typename T, typename V>
    void set(T &field, const V &value)
    {
        const T old = field;
        restore.push_back([&field, old] { field = old; });
        field = value;
    }

    std::vector<std::function<void()>> restore;
    qmtest::DialogAnswers dialogCloser;
    QStringList dialogTexts;
    QList<SeenDialog> seenDialogs;
    std::unique_ptr<MainWindow> window;
};
