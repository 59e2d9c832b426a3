#pragma once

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

signals:
    void triggerPressed();

public slots:
    void process();
};
