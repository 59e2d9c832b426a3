#pragma once

#include <QEvent>
#include <QObject>

#include <chrono>

// A press of the trigger as the GUI thread takes it: an event posted to the
// main window, as a touch or a key reaches it, so that whatever holds back
// the operator's touches and keys holds back the trigger alike. It knows
// when the trigger was last seen released before it: the press was made
// after that moment (and no later than the poll that saw it).
class TriggerPress : public QEvent
{
public:
    using Clock = std::chrono::steady_clock;

    explicit TriggerPress(Clock::time_point releasedAt);

    Clock::time_point releasedAt() const { return released; }

private:
    Clock::time_point released;
};

// Watches the hardware trigger on a thread of its own: process() polls the
// trigger input every 33 ms and signals each press (a held trigger counts
// once). The loop ends when its thread is asked to stop, so program exit and
// tests can join the thread.
class triggerWatcherClass : public QObject
{
    Q_OBJECT

public:
    static constexpr unsigned long kPollMicroseconds = 33000;

    // The type of a TriggerPress.
    static QEvent::Type pressEvent();

signals:
    // With the moment the poll before it read the trigger released.
    void triggerPressed(TriggerPress::Clock::time_point releasedAt);

public slots:
    void process();
};
