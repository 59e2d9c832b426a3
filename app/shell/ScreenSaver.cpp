/*
 * Blanks the display after an idle period and wakes it at the next input. An event filter on the
 * application object sees every event, and each input event restarts the single-shot idle timer.
 * Its timeout writes 1 to the frame buffer's blank file, marks the saver blanked and calls
 * save(0). The first input while blanked writes 0, sets the camera lights to the stored state and
 * repaints the main window.
 */
#include "app/shell/ScreenSaver.h"

#include "app/shell/DeviceRoot.h"
#include "app/shell/MainWindow.h"
#include "app/shell/Utilities.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>

namespace {

const char blankFile[] = "/sys/class/graphics/fb0/blank";

void writeBlank(const char *value)
{
    QFile file(DeviceRoot::path(QLatin1String(blankFile)));
    if (file.open(QIODevice::WriteOnly | QIODevice::Text))
        file.write(value);
}

bool isInput(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

}  // namespace

ScreenSaver::ScreenSaver(QObject *parent)
    : QObject(parent)
{
    // Single-shot gives one timeout per idle period; only the next input starts the count again.
    idleTimer.setSingleShot(true);
    connect(&idleTimer, &QTimer::timeout, this, &ScreenSaver::blank);
    // The application object must already exist when the saver is constructed.
    QCoreApplication::instance()->installEventFilter(this);
}

ScreenSaver::~ScreenSaver() = default;

void ScreenSaver::restore()
{
    writeBlank("0");
    Utilities::ToggleCameraLights(cameraLights);
    if (MainWindow *window = MainWindow::getInstance())
        window->update();
}

void ScreenSaver::save(int)
{
}

void ScreenSaver::setCameraLights(bool on)
{
    cameraLights = on;
}

void ScreenSaver::setIdleTime(int ms)
{
    if (ms > 0) {
        idleTimer.start(ms);
    } else {
        // An interval of 0 is what keeps eventFilter from restarting the stopped timer.
        idleTimer.stop();
        idleTimer.setInterval(0);
    }
}

bool ScreenSaver::isBlanked() const
{
    return blanked;
}

void ScreenSaver::blank()
{
    writeBlank("1");
    blanked = true;
    save(0);
}

bool ScreenSaver::eventFilter(QObject *, QEvent *event)
{
    if (isInput(event)) {
        if (blanked) {
            blanked = false;
            restore();
        }
        if (idleTimer.interval() > 0)
            idleTimer.start();
    }
    // Events are never consumed, so the input that wakes the display also reaches its widget.
    return false;
}
