#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Runs external programs: always a program and an argument list, never a
// shell, and the exit status is part of the result.
//
// In recording mode (tests and the simulated device) commands that change
// the machine - power, suspend, kernel modules, loop devices, mounts, the
// clock, the network, screen grabs, the print system's default printer and
// queue, and the device scripts - are recorded and not run; programs that
// only touch files run for real and are recorded too.
// Arguments that name device files must already be resolved with DeviceRoot
// by the caller when the program is one that runs for real.
class CommandRunner
{
public:
    struct Result {
        bool finished = false;     // ran to its end (or was recorded)
        bool recorded = false;     // not run: recording mode, machine-changing
        int exitCode = -1;
        QByteArray standardOutput;
        QByteArray standardError;
        QString errorText;         // why it did not start or finish
        bool succeeded() const { return finished && exitCode == 0; }
    };

    // Waits for the program to end; a negative timeout waits without limit.
    // A program that does not end in time is killed and counts as failed.
    // An empty working directory leaves the program in the current one.
    static Result run(const QString &program, const QStringList &arguments = QStringList(),
                      int timeoutMs = -1, const QString &workingDirectory = QString());

    // Whether the program changes the machine rather than files.
    static bool changesMachine(const QString &program);

    // Recording mode: on by default when the device root is a folder, or when
    // the environment variable QM_RECORD_COMMANDS is 1; setRecording overrides.
    static bool isRecording();
    static void setRecording(bool on);
    // Back to the default that follows the device root and the environment.
    static void resetRecording();

    // Every command run or recorded while recording, program first.
    static QList<QStringList> recordedCommands();
    // The working directory each recorded command was given, in the same
    // order; empty for the current one.
    static QStringList recordedWorkingDirectories();
    static void clearRecordedCommands();
    // Exit code a recorded (not run) program reports; 0 unless set here for
    // the program as named or, failing that, for its file name alone.
    static void setRecordedExitCode(const QString &program, int exitCode);
};
