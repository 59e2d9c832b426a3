#pragma once

#include <QObject>

// Watches the power key through the Linux input event interface and reports a
// long press: a press held until the second count has advanced by 3 (2 to 3
// seconds) emits buttonPressed once, while the key is still down; a shorter
// press emits nothing. Key-repeat events of a key held on after the signal
// start a new press.
class PowerButtonMonitor : public QObject
{
    Q_OBJECT

public:
    explicit PowerButtonMonitor(QObject *parent = nullptr);

signals:
    void buttonPressed();

public slots:
    // The watching loop, meant for a thread of its own. It returns at once
    // when the input device cannot be opened, and otherwise when its thread
    // is asked to stop (QThread::requestInterruption).
    void monitor();
};
