#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// tar, run for real through the command runner, and an archive's members as
// it stores them, read before anything of it is unpacked.
namespace TarArchive {

struct Member {
    QString name;  // as stored: a "../" or "/" at its start is kept
    char type;     // as tar's long listing shows it: '-' file, 'd' folder, 'l' link, 'h' hard link
};

// Runs tar with the arguments; false with its reason. output, when given,
// receives what tar wrote on its standard output.
bool run(const QStringList &arguments, QByteArray *output, QString *error);

// The gzip-compressed archive's members in their stored order; false with
// the reason when tar cannot list them.
bool list(const QString &archive, QList<Member> *members, QString *error);

// Whether the name stays inside the folder it is unpacked in: relative, and
// no ".." among its parts.
bool staysInside(const QString &name);

}  // namespace TarArchive
