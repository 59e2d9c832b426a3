#pragma once

#include <QObject>
#include <QTimer>

// Blanks the display after a time without input and lights it again at the
// next input, with the camera illumination back in the state it is given.
//
// It watches every input event of the application (Qt 6 has no window server
// that would do it); constructing it installs it. The display is blanked and
// unblanked through the frame buffer's "blank" file; save and restore are the
// hooks called when it blanks and when input wakes it.
class ScreenSaver : public QObject
{
    Q_OBJECT

public:
    explicit ScreenSaver(QObject *parent = nullptr);
    ~ScreenSaver() override;

    // Unblanks the display, switches the camera lights to the camera-lights
    // state and repaints the main window.
    virtual void restore();
    // Called with level 0 once the display is blanked; nothing more to do.
    virtual void save(int level);

    // The state restore gives the camera illumination (off at construction).
    void setCameraLights(bool on);
    // Time without input before the display blanks; 0 (the default) never.
    void setIdleTime(int ms);
    bool isBlanked() const;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    void blank();

    QTimer idleTimer;
    bool cameraLights = false;
    bool blanked = false;
};
