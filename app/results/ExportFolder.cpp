#include "app/results/ExportFolder.h"

#include "app/shell/DeviceRoot.h"
#include "app/shell/Utilities.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <unistd.h>

namespace {

const char kPrefix[] = "qmzelto-export-";

QString parentFolder()
{
    return DeviceRoot::path(QStringLiteral("/tmp"));
}

}  // namespace

namespace ExportFolder {

QString pathTemplate()
{
    const QString parent = parentFolder();
    QDir().mkpath(parent);
    return QDir(parent).filePath(QLatin1String(kPrefix) + QStringLiteral("XXXXXX"));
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
        if (QDir(folder.filePath()).removeRecursively())
            Utilities::Log(QStringLiteral("Removed %1, left by an unfinished export.").arg(folder.filePath()));
        else
            Utilities::Log(QStringLiteral("%1, left by an unfinished export, could not be removed.")
                               .arg(folder.filePath()));
    }
}

}  // namespace ExportFolder
