/*
 * Runs external programs through QProcess or records them instead. While recording, every command
 * and its working folder is kept in memory. Programs that would change the machine are not run:
 * they get a preset exit code and a line in a log beside the simulated device. Any other program
 * still runs. One mutex guards the override, the records and the preset codes.
 */
#include "app/shell/CommandRunner.h"

#include "app/shell/DeviceRoot.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>

namespace {

QMutex stateMutex;
int recordingOverride = -1;  // -1: follow the device root and the environment
QList<QStringList> recorded;
QStringList recordedFolders;
QHash<QString, int> recordedExitCodes;

// Matched on the file name alone, so "reboot" and "/sbin/reboot" both count.
const char *const machinePrograms[] = {
    "poweroff", "halt", "reboot", "suspend", "shutdown", "modprobe", "rmmod", "insmod",
    "losetup", "mount", "umount", "hwclock", "date", "ifconfig", "fbgrab",
    // The print system's default printer and queue.
    "lpadmin", "cancel",
};

// Kept beside the simulated device so that a run of the program on it shows
// what would have happened to the machine.
void appendToRecordFile(const QStringList &command)
{
    // On the real device nothing is logged.
    if (DeviceRoot::isDevice())
        return;
    QFile file(DeviceRoot::path(QStringLiteral("/recorded-commands.log")));
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return;
    QStringList quoted;
    for (const QString &part : command)
        quoted << (part.contains(QLatin1Char(' ')) || part.isEmpty() ? QLatin1Char('\'') + part + QLatin1Char('\'') : part);
    file.write(quoted.join(QLatin1Char(' ')).toUtf8() + '\n');
}

}  // namespace

bool CommandRunner::changesMachine(const QString &program)
{
    const QString name = QFileInfo(program).fileName();
    for (const char *machine : machinePrograms) {
        if (name == QLatin1String(machine))
            return true;
    }
    // The device scripts: shell scripts and the programs installed in /root.
    return name.endsWith(QLatin1String(".sh")) || program.startsWith(QLatin1String("/root/"));
}

bool CommandRunner::isRecording()
{
    {
        QMutexLocker lock(&stateMutex);
        // Only the override is read under the lock; the environment is read after it is released.
        if (recordingOverride >= 0)
            return recordingOverride == 1;
    }
    // The simulated device always records; the real device records only when QM_RECORD_COMMANDS is
    // "1".
    return !DeviceRoot::isDevice() || qEnvironmentVariable("QM_RECORD_COMMANDS") == QLatin1String("1");
}

void CommandRunner::setRecording(bool on)
{
    QMutexLocker lock(&stateMutex);
    recordingOverride = on ? 1 : 0;
}

void CommandRunner::resetRecording()
{
    QMutexLocker lock(&stateMutex);
    recordingOverride = -1;
}

QList<QStringList> CommandRunner::recordedCommands()
{
    QMutexLocker lock(&stateMutex);
    return recorded;
}

QStringList CommandRunner::recordedWorkingDirectories()
{
    QMutexLocker lock(&stateMutex);
    return recordedFolders;
}

void CommandRunner::clearRecordedCommands()
{
    QMutexLocker lock(&stateMutex);
    recorded.clear();
    recordedFolders.clear();
}

void CommandRunner::setRecordedExitCode(const QString &program, int exitCode)
{
    QMutexLocker lock(&stateMutex);
    recordedExitCodes.insert(program, exitCode);
}

CommandRunner::Result CommandRunner::run(const QString &program, const QStringList &arguments,
                                         int timeoutMs, const QString &workingDirectory)
{
    Result result;
    if (isRecording()) {
        const QStringList command = QStringList(program) + arguments;
        QMutexLocker lock(&stateMutex);
        recorded.append(command);
        // Recorded with its folder even when the program will then really run.
        recordedFolders.append(workingDirectory);
        if (changesMachine(program)) {
            result.finished = true;
            result.recorded = true;
            // A code preset for the full path wins, then one for the file name, else 0.
            // setRecordedExitCode("reboot", 1) therefore covers "/sbin/reboot".
            result.exitCode = recordedExitCodes.value(program, recordedExitCodes.value(QFileInfo(program).fileName(), 0));
            appendToRecordFile(command);
            return result;
        }
    }

    QProcess process;
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(program, arguments);
    // A negative timeout allows 30 s to start, while waitForFinished(-1) waits with no limit.
    if (!process.waitForStarted(timeoutMs < 0 ? 30000 : timeoutMs)) {
        result.errorText = process.errorString();
        return result;
    }
    if (!process.waitForFinished(timeoutMs)) {
        result.errorText = process.errorString();
        // On timeout the process is killed and given up to 1 s to end before QProcess is
        // destroyed; finished is not set.
        process.kill();
        process.waitForFinished(1000);
        return result;
    }
    result.standardOutput = process.readAllStandardOutput();
    result.standardError = process.readAllStandardError();
    // After a crash the output read above is returned, but finished is not set.
    if (process.exitStatus() != QProcess::NormalExit) {
        result.errorText = QStringLiteral("%1 crashed").arg(program);
        return result;
    }
    result.finished = true;
    // exitCode is set only on this path and on the recorded one, both with finished true.
    result.exitCode = process.exitCode();
    return result;
}
