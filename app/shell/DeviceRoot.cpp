/*
 * Keeps one process-wide root under a mutex. currentRoot resolves it from the environment on first
 * use, setRoot replaces it, and path maps device paths under it.
 */
#include "app/shell/DeviceRoot.h"

#include <QDir>
#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex rootMutex;
bool rootSet = false;
QString rootPath;

QString normalisedRoot(const QString &root)
{
    const QString chosen = root.isEmpty() ? qEnvironmentVariable("QM_DEVICE_ROOT") : root;
    return chosen.isEmpty() ? QStringLiteral("/") : QDir::cleanPath(QDir(chosen).absolutePath());
}

QString currentRoot()
{
    QMutexLocker lock(&rootMutex);
    // The environment is read only at first use, unless setRoot was called before.
    if (!rootSet) {
        rootPath = normalisedRoot(QString());
        rootSet = true;
    }
    return rootPath;
}

}  // namespace

QString DeviceRoot::root()
{
    return currentRoot();
}

void DeviceRoot::setRoot(const QString &root)
{
    QMutexLocker lock(&rootMutex);
    rootPath = normalisedRoot(root);
    rootSet = true;
}

bool DeviceRoot::isDevice()
{
    return currentRoot() == QLatin1String("/");
}

QString DeviceRoot::path(const QString &devicePath)
{
    if (!devicePath.startsWith(QLatin1Char('/')))
        return devicePath;
    // ".." never climbs above the root, as on the device itself.
    QString inside = QDir::cleanPath(devicePath);
    // Leading /.. segments are cut three characters at a time: /../sys becomes /sys, and /..
    // becomes empty, which turns into /.
    while (inside == QLatin1String("/..") || inside.startsWith(QLatin1String("/../")))
        inside = inside.mid(3);
    if (inside.isEmpty())
        inside = QStringLiteral("/");
    const QString root = currentRoot();
    if (root == QLatin1String("/"))
        return inside;
    // With the root /tmp/dev, /sys gives /tmp/dev/sys and / gives the root itself.
    return inside == QLatin1String("/") ? root : root + inside;
}
