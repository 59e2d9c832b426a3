#include "app/results/ExportFolder.h"

#include "app/shell/DeviceRoot.h"
#include "app/shell/Utilities.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kPrefix[] = "qmzelto-export-";

QString parentFolder()
{
    return DeviceRoot::path(QStringLiteral("/tmp"));
}

// The template of a new folder's path; the folder above it is made when
// missing.
QString pathTemplate()
{
    const QString parent = parentFolder();
    QDir().mkpath(parent);
    return QDir(parent).filePath(QLatin1String(kPrefix) + QStringLiteral("XXXXXX"));
}

// A handle of the folder of that name, holding it: a lock that no other
// handle gets while this one is open, which the system drops when the
// process ends. -1 with errno set when the folder cannot be opened, another
// handle holds it (EWOULDBLOCK), or it is no longer the folder of that name.
int holdFolder(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const int handle = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (handle < 0)
        return -1;
    struct stat held {};
    struct stat named {};
    if (::flock(handle, LOCK_EX | LOCK_NB) != 0 || ::fstat(handle, &held) != 0) {
        const int reason = errno;
        ::close(handle);
        errno = reason;
        return -1;
    }
    // Removed, or replaced by another, between the open and the lock.
    if (::lstat(name.constData(), &named) != 0 || held.st_dev != named.st_dev || held.st_ino != named.st_ino) {
        ::close(handle);
        errno = ENOENT;
        return -1;
    }
    return handle;
}

}  // namespace

namespace ExportFolder {

Held::Held() : folder(pathTemplate())
{
    if (!folder.isValid()) {
        error = folder.errorString();
        return;
    }
    lock = holdFolder(folder.path());
    if (lock < 0) {
        const int reason = errno;
        error = QStringLiteral("%1 could not be held: %2")
                    .arg(folder.path(), QString::fromLocal8Bit(std::strerror(reason)));
    }
}

Held::~Held()
{
    // Removed while still held: a start meanwhile leaves it to this.
    folder.remove();
    if (lock >= 0)
        ::close(lock);
}

void removeLeftovers()
{
    // QTemporaryDir fills the template with six letters.
    static const QRegularExpression ours(
        QStringLiteral("^%1[A-Za-z]{6}$").arg(QRegularExpression::escape(QLatin1String(kPrefix))));
    const QFileInfoList found =
        QDir(parentFolder()).entryInfoList({QLatin1String(kPrefix) + QLatin1Char('*')},
                                           QDir::Dirs | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    for (const QFileInfo &folder : found) {
        if (!ours.match(folder.fileName()).hasMatch() || folder.ownerId() != geteuid())
            continue;
        const int held = holdFolder(folder.filePath());
        if (held < 0) {
            const int reason = errno;
            Utilities::Log(reason == EWOULDBLOCK
                               ? QStringLiteral("%1 is held by a running export; left.").arg(folder.filePath())
                               : QStringLiteral("%1 could not be held: %2; left.")
                                     .arg(folder.filePath(), QString::fromLocal8Bit(std::strerror(reason))));
            continue;
        }
        if (QDir(folder.filePath()).removeRecursively())
            Utilities::Log(QStringLiteral("Removed %1, left by an unfinished export.").arg(folder.filePath()));
        else
            Utilities::Log(QStringLiteral("%1, left by an unfinished export, could not be removed.")
                               .arg(folder.filePath()));
        ::close(held);
    }
}

}  // namespace ExportFolder
