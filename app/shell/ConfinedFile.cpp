/*
 * Sorts a path into Absent, Regular or Refused, using lstat so that a link is judged as a link
 * before its target is followed. Containment is always tested on canonical paths with isInside,
 * which needs the folder plus a slash as prefix. kindOfFile gives the wording for refused types
 * that are not regular files.
 */
#include "app/shell/ConfinedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

// Tests the directory and special types in turn; any other mode falls to the general wording at
// the end.
QString kindOfFile(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a directory");
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO");
    if (S_ISCHR(mode))
        return QStringLiteral("a character device");
    if (S_ISBLK(mode))
        return QStringLiteral("a block device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("not a regular file");
}

bool isInside(const QString &canonicalPath, const QString &canonicalFolder)
{
    // An empty canonical folder means the folder is missing or cannot be resolved, so nothing
    // counts as inside it.
    if (canonicalFolder.isEmpty())
        return false;
    // The slash keeps a sibling folder out: for the folder /data/db the prefix is /data/db/, so
    // /data/db2/x fails. The folder itself also fails, since it has no slash after it.
    const QString prefix = canonicalFolder.endsWith(QLatin1Char('/')) ? canonicalFolder
                                                                       : canonicalFolder + QLatin1Char('/');
    return canonicalPath.startsWith(prefix);
}

}  // namespace

ConfinedFile ConfinedFile::examine(const QString &path, const QString &folder, const QString &folderName)
{
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    // lstat does not follow a final link, so links are handled in their own branch below.
    if (lstat(native.constData(), &st) != 0) {
        if (errno != ENOENT)
            return {Refused, path, QString::fromLocal8Bit(std::strerror(errno))};
        // A new file: its folder must be the folder or lie inside it. A
        // folder that does not exist fails when written.
        const QString parent = QFileInfo(path).dir().canonicalPath();
        // The parent may equal the folder because isInside rejects the folder itself; an empty
        // parent, which means a missing folder, passes here.
        if (!parent.isEmpty() && parent != canonicalFolder && !isInside(parent, canonicalFolder))
            return {Refused, path, QStringLiteral("outside the ") + folderName};
        return {Absent, path, QString()};
    }
    if (S_ISLNK(st.st_mode)) {
        const QString target = QFileInfo(path).canonicalFilePath();
        struct stat targetStat {};
        if (target.isEmpty() || stat(QFile::encodeName(target).constData(), &targetStat) != 0)
            return {Refused, path, QStringLiteral("a symbolic link to nothing")};
        if (!S_ISREG(targetStat.st_mode))
            return {Refused, path, QStringLiteral("a symbolic link to ") + kindOfFile(targetStat.st_mode)};
        if (!isInside(target, canonicalFolder))
            return {Refused, path, QStringLiteral("a symbolic link out of the ") + folderName};
        // The target is returned, so a replace writes the file the link points at, not the link.
        return {Regular, target, QString()};
    }
    if (!S_ISREG(st.st_mode))
        return {Refused, path, kindOfFile(st.st_mode)};
    // The canonical path also resolves links in the directories along the way, so a regular file
    // reached through a linked directory outside the folder is refused.
    if (!isInside(QFileInfo(path).canonicalFilePath(), canonicalFolder))
        return {Refused, path, QStringLiteral("outside the ") + folderName};
    return {Regular, path, QString()};
}
