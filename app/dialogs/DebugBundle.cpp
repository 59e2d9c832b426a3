#include "app/dialogs/DebugBundle.h"

#include "app/dialogs/TarArchive.h"
#include "app/shell/Configuration.h"
#include "app/shell/DeviceRoot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryDir>

#include <vector>

namespace DebugBundle {

const char kDirectory[] = "./debug";

namespace {

// The image a replay verifies, as a member name and as a path from the
// program's current directory.
QString imagePath()
{
    return QLatin1String(kDirectory) + QStringLiteral("/debug.pgm");
}

struct Member {
    QString source;  // empty for the configuration, written from memory
    QString target;
};

std::vector<Member> members()
{
    const Configuration &config = Configuration::getInstance();
    const QString working = config.WorkingDir + QLatin1Char('/');
    const QString debug = QLatin1String(kDirectory) + QLatin1Char('/');
    const QString info = debug + QStringLiteral("info/");
    return {
        {working + QStringLiteral("debug.pgm"), imagePath()},
        {working + QStringLiteral("colordebug.jpg"), debug + QStringLiteral("colordebug.jpg")},
        {working + QStringLiteral("advcal.dat"), debug + QStringLiteral("advcal.dat")},
        {working + QStringLiteral("advcal1.dat"), debug + QStringLiteral("advcal1.dat")},
        {QString(), info + config.ConfigFile},
        {config.getLogFilePath(), info + QFileInfo(config.getLogFilePath()).fileName()},
        {config.getXmlReportPath(), info + QFileInfo(config.getXmlReportPath()).fileName()},
        {working + QStringLiteral("black.pgm"), info + QStringLiteral("black.pgm")},
        {working + QStringLiteral("white.pgm"), info + QStringLiteral("white.pgm")},
        {DeviceRoot::path(QStringLiteral("/var/log/syslog")), info + QStringLiteral("syslog")},
    };
}

// The debug folder emptied, with its info folder.
bool freshFolder(QString *error)
{
    QDir debug{QString(QLatin1String(kDirectory))};
    if ((debug.exists() && !debug.removeRecursively()) || !QDir().mkpath(debug.filePath(QStringLiteral("info")))) {
        *error = QStringLiteral("The folder %1 could not be made afresh.").arg(QLatin1String(kDirectory));
        return false;
    }
    return true;
}

bool writeConfiguration(const QString &target)
{
    // The copy that leaves the device carries no password and no Wi-Fi key.
    QSaveFile file(target);
    const QByteArray text = Configuration::getInstance().settingsCopyText();
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
}

}  // namespace

QString fileName(const QDateTime &when)
{
    return QStringLiteral("bw_debug-") + when.toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss"))
           + QStringLiteral(".tar.gz");
}

int memberCount()
{
    return static_cast<int>(members().size());
}

bool holdsImage()
{
    return QFileInfo(imagePath()).isFile();
}

bool gather(QString *error, const std::function<bool(int)> &step)
{
    if (!freshFolder(error))
        return false;
    int done = 0;
    for (const Member &member : members()) {
        if (member.source.isEmpty()) {
            if (!writeConfiguration(member.target)) {
                *error = QStringLiteral("The configuration could not be written to %1.").arg(member.target);
                return false;
            }
        } else if (QFileInfo(member.source).isFile() && !QFile::copy(member.source, member.target)) {
            *error = QStringLiteral("%1 could not be copied.").arg(member.source);
            return false;
        }
        if (!step(++done))
            return false;
    }
    return true;
}

bool pack(const QString &archive, QString *error)
{
    return TarArchive::run({QStringLiteral("-pczf"), archive, QLatin1String(kDirectory)}, nullptr, error);
}

bool unpack(const QString &archive, QString *error)
{
    const QString debug = QLatin1String(kDirectory) + QLatin1Char('/');
    QSet<QString> folders{debug, debug + QStringLiteral("info/")};
    QSet<QString> files;
    for (const Member &member : members())
        files.insert(member.target);

    QList<TarArchive::Member> listed;
    if (!TarArchive::list(archive, &listed, error))
        return false;
    QStringList taken;
    for (const TarArchive::Member &member : listed) {
        const bool folder = member.type == 'd' && folders.contains(member.name);
        const bool file = member.type == '-' && files.contains(member.name);
        if (!folder && !file) {
            *error = QStringLiteral("The bundle holds %1, which is not a debug bundle's.").arg(member.name);
            return false;
        }
        // tar made the bundle once from a folder: a file stored twice was
        // appended since, and which of the two would be taken is anybody's
        // guess.
        if (file && taken.contains(member.name)) {
            *error = QStringLiteral("The bundle holds %1 twice.").arg(member.name);
            return false;
        }
        if (file)
            taken << member.name;
    }
    // The replay verifies the bundle's image: without it the device's debug
    // folder would be emptied for nothing.
    if (!taken.contains(imagePath())) {
        *error = QStringLiteral("The bundle holds no %1, the image a replay verifies.").arg(imagePath());
        return false;
    }

    QTemporaryDir unpacked;
    if (!unpacked.isValid()
        || !TarArchive::run({QStringLiteral("-xzf"), archive, QStringLiteral("--no-same-owner"),
                             QStringLiteral("--no-same-permissions"), QStringLiteral("-C"), unpacked.path()},
                            nullptr, error))
        return false;
    // Every file is checked before the debug folder is emptied.
    for (const QString &name : taken) {
        const QFileInfo source(unpacked.path() + QLatin1Char('/') + name);
        if (source.isSymLink() || !source.isFile()) {
            *error = QStringLiteral("%1 could not be taken from the bundle.").arg(name);
            return false;
        }
    }
    if (!freshFolder(error))
        return false;
    for (const QString &name : taken) {
        if (!QFile::copy(unpacked.path() + QLatin1Char('/') + name, name)) {
            *error = QStringLiteral("%1 could not be taken from the bundle.").arg(name);
            return false;
        }
    }
    return true;
}

}  // namespace DebugBundle
