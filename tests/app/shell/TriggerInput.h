#pragma once

#include "tests/support/Patience.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QThread>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

// Writes the level to a pipe; 0 when it was written whole, else the error.
// A pipe whose reader closed it fails the write with EPIPE and does not end
// the process with SIGPIPE: the signal, which goes to the writing thread, is
// blocked for the write and taken back after it.
inline int writeLevel(int fd, const char *level)
{
    sigset_t pipeSignal;
    sigset_t before;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &before);
    const size_t size = std::strlen(level);
    const ssize_t written = ::write(fd, level, size);
    const int error = written == static_cast<ssize_t>(size) ? 0 : written < 0 ? errno : EIO;
    if (error == EPIPE) {
        const timespec now{0, 0};
        sigtimedwait(&pipeSignal, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return error;
}

// The trigger input (the GPIO value file) as a pipe for as long as this
// lives: each poll of the trigger watcher opens it, reads the level the test
// gives it and closes it, so the test knows which poll saw which level,
// however late the watcher's thread runs. A poll acts on its level (signals
// a press or not) before the next poll opens the input.
class TriggerInput
{
public:
    explicit TriggerInput(const QString &path) : path(QFile::encodeName(path))
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile::remove(path);
        EXPECT_EQ(::mkfifo(this->path.constData(), 0600), 0) << std::strerror(errno);
    }

    // A plain file holding a released trigger again.
    ~TriggerInput() { becomePlainFile("0\n"); }

    TriggerInput(const TriggerInput &) = delete;
    TriggerInput &operator=(const TriggerInput &) = delete;

    // Gives the level to the watcher's next poll; true once that poll has
    // read it and closed the input, false when no poll came.
    bool give(const char *level) const
    {
        QElapsedTimer waited;
        waited.start();
        int fd = -1;
        while ((fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0) {
            if (errno != ENXIO || waited.elapsed() > qmtest::kPatienceMs)
                return false;
            QThread::msleep(1);
        }
        bool read = writeLevel(fd, level) == 0;
        // The pipe tells its writer when its last reader has closed it. A
        // writer that runs late (a loaded machine) may find the watcher back
        // for its next poll instead, its open completed by this writer and
        // its read waiting on it: that poll is given the same level too, as
        // a trigger left so for one more poll gives it, and the writer waits
        // for that one to close. A poll that closes the input just before
        // the level is given again has read it: the pipe refuses the write.
        QElapsedTimer polled;
        polled.start();
        while (read) {
            pollfd closed{fd, 0, 0};
            if (::poll(&closed, 1, kLevelReadMs) == 1 && (closed.revents & POLLERR))
                break;
            if (polled.elapsed() > qmtest::kPatienceMs) {
                read = false;
                break;
            }
            int unread = 0;
            if (::ioctl(fd, FIONREAD, &unread) == 0 && unread == 0) {
                const int error = writeLevel(fd, level);
                if (error != 0) {
                    read = error == EPIPE;
                    break;
                }
            }
        }
        ::close(fd);
        return read;
    }

    // Puts a plain file holding the level in the pipe's place; a poll that
    // waits on the pipe meanwhile reads the level too.
    void becomePlainFile(const char *level)
    {
        if (plain)
            return;
        plain = true;
        // A writer of the pipe, so that a poll waiting to open it goes on.
        const int held = ::open(path.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        const QString file = QFile::decodeName(path);
        QFile replacement(file + QStringLiteral(".plain"));
        if (replacement.open(QIODevice::WriteOnly | QIODevice::Truncate))
            replacement.write(level);
        replacement.close();
        EXPECT_EQ(::rename(QFile::encodeName(replacement.fileName()).constData(), path.constData()), 0);
        if (held >= 0) {
            (void)!::write(held, level, std::strlen(level));
            ::close(held);
        }
    }

private:
    // How long the writer waits, once the level is read, for the input to
    // be closed before it gives the level again (to a poll come back, or to
    // none: a level no poll reads goes with the pipe).
    static constexpr int kLevelReadMs = 20;

    QByteArray path;
    bool plain = false;
};
