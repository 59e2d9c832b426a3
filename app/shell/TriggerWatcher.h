#pragma once

#include <QEvent>
#include <QObject>

// Watches the hardware trigger on a thread of its own: process() polls the
// trigger input every 33 ms and signals each press (a held trigger counts
// once). The loop ends when its thread is asked to stop, so program exit and
// tests can join the thread.
class triggerWatcherClass : public QObject
{
    Q_OBJECT

public:
    static constexpr unsigned long kPollMicroseconds = 33000;

    // A press as the GUI thread takes it: an event posted to the main
    // window, as a touch or a key reaches it, so that whatever holds back
    // the operator's touches and keys holds back the trigger alike.
    static QEvent::Type pressEvent();

signals:
    void triggerPressed();

public slots:
    void process();
};
