#include "app/dialogs/DebugBundle.h"

#include "app/dialogs/TarArchive.h"
#include "app/shell/Configuration.h"
#include "app/shell/DeviceRoot.h"
#include "app/shell/Utilities.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPair>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryDir>

#include <list>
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

// A load unpacks in a private folder of the working folder, named with this
// and six random letters. While the bundle's debug folder takes the
// device's place, the device's own waits inside it as kReplaced; once the
// bundle is in place it is renamed kDiscarded before the private folder is
// removed, so that a program ended during that removal leaves nothing that
// would be put back.
const char kPrivatePrefix[] = "debug-load-";
const char kReplaced[] = "replaced";
const char kDiscarded[] = "discarded";

// Whether anything is at the path, a link to nothing included.
bool present(const QString &path)
{
    const QFileInfo entry(path);
    return entry.exists() || entry.isSymLink();
}

// The shading files a bundle brings, which replace the device's own in the
// working folder.
const char *const kShadingFiles[] = {"advcal.dat", "advcal1.dat"};

// A regular file, not a link to one: what a load leaves under its own names.
bool regularFile(const QString &path)
{
    const QFileInfo entry(path);
    return entry.isFile() && !entry.isSymLink();
}

void logNotRemoved(const QString &path)
{
    Utilities::Log(QStringLiteral("%1, left by an unfinished debug bundle load, could not be removed.").arg(path));
}

void removeLeftover(const QString &path)
{
    if (!QFile::remove(path))
        logNotRemoved(path);
}

// Renames made while a bundle is put in place; when it cannot all be, those
// done are undone, last first.
class Moves
{
public:
    Moves() = default;
    Moves(const Moves &) = delete;
    Moves &operator=(const Moves &) = delete;

    // Never over an existing name.
    bool move(const QString &from, const QString &to, QString *error)
    {
        if (!QDir().rename(from, to)) {
            *error = QStringLiteral("%1 could not be moved to %2.").arg(QDir::cleanPath(from), QDir::cleanPath(to));
            return false;
        }
        done.append({from, to});
        return true;
    }

    // False when a rename could not be undone; the log names each.
    bool undo()
    {
        bool all = true;
        for (auto move = done.crbegin(); move != done.crend(); ++move)
            if (!QDir().rename(move->second, move->first)) {
                Utilities::Log(QStringLiteral("Debug bundle: %1 could not be moved back to %2.")
                                   .arg(QDir::cleanPath(move->second), QDir::cleanPath(move->first)));
                all = false;
            }
        done.clear();
        return all;
    }

private:
    QList<QPair<QString, QString>> done;
};

// A bundle's shading file on its way to the working folder: copied beside
// the device's first, under a name of its own, then put in its place.
class ShadingFile
{
public:
    explicit ShadingFile(const QString &name)
        : inPlace(Configuration::getInstance().WorkingDir + QLatin1Char('/') + name)
    {
    }
    ShadingFile(const ShadingFile &) = delete;
    ShadingFile &operator=(const ShadingFile &) = delete;

    // The copy is gone once in place, or back under its own name when the
    // move was undone.
    ~ShadingFile()
    {
        if (copied)
            QFile::remove(staged());
    }

    bool copy(const QString &fromBundle, QString *error)
    {
        // Only a regular file is the device's own to keep or replace.
        const QFileInfo current(inPlace);
        if (current.exists() && (current.isSymLink() || !current.isFile())) {
            *error = QStringLiteral("%1 is not a file.").arg(inPlace);
            return false;
        }
        QFile::remove(staged());
        copied = true;
        if (!QFile::copy(fromBundle, staged())) {
            *error = QStringLiteral("%1 could not be copied to %2.").arg(QFileInfo(inPlace).fileName(), staged());
            return false;
        }
        return true;
    }

    // The device's own file is kept as ".keep"; a file from an earlier
    // bundle, with the device's kept already, is set aside until the whole
    // bundle is in place.
    bool putInPlace(Moves &moves, QString *error)
    {
        if (QFileInfo::exists(inPlace)) {
            const QString kept = inPlace + QStringLiteral(".keep");
            setAside = QFileInfo::exists(kept);
            if (!moves.move(inPlace, setAside ? replaced() : kept, error))
                return false;
        }
        return moves.move(staged(), inPlace, error);
    }

    void dropReplaced()
    {
        if (setAside)
            QFile::remove(replaced());
    }

    // At start, after a load ended while it put this file in place: an
    // earlier bundle's file set aside goes back when nothing took its place,
    // and is dropped when the bundle's did; a copy on its way is dropped.
    // Left there, a set-aside file would refuse every later load, since a
    // rename never overwrites.
    void putBackUnfinished() const
    {
        if (regularFile(replaced())) {
            if (present(inPlace))
                removeLeftover(replaced());
            else if (!QDir().rename(replaced(), inPlace))
                Utilities::Log(QStringLiteral("An unfinished debug bundle load could not be put back; the shading "
                                              "file that was in place stays in %1.")
                                   .arg(replaced()));
        }
        if (regularFile(staged()))
            removeLeftover(staged());
    }

private:
    QString staged() const { return inPlace + QStringLiteral(".load"); }
    QString replaced() const { return inPlace + QStringLiteral(".replaced"); }

    const QString inPlace;
    bool copied = false;
    bool setAside = false;
};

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

namespace {

// What load does. When it fails after moving the device's debug folder
// aside and that cannot be undone, keptAt says where the folder is; its
// private folder then stays for the next start to put it back.
bool placeBundle(const QString &archive, QString *error, bool *undone, QString *keptAt)
{
    const QString debug = QLatin1String(kDirectory) + QLatin1Char('/');
    QSet<QString> folders{debug, debug + QStringLiteral("info/")};
    QSet<QString> files;
    for (const Member &member : members())
        files.insert(member.target);

    QList<TarArchive::Member> listed;
    // A bundle tar cannot list was cut short on its way or damaged; tar's
    // own words are for the log.
    if (!TarArchive::list(archive, &listed, error)) {
        Utilities::Log(QStringLiteral("Debug bundle not readable: ") + *error);
        *error = QStringLiteral("It is damaged or incomplete.");
        return false;
    }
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
    // folder would be replaced for nothing.
    if (!taken.contains(imagePath())) {
        *error = QStringLiteral("The bundle holds no %1, the image a replay verifies.").arg(imagePath());
        return false;
    }

    // Unpacked whole beside the debug folder, on its file system, so that
    // putting it in place is a rename; a file system too full for the whole
    // bundle fails here, with nothing of the device's replaced.
    QTemporaryDir unpacked(QDir::current().filePath(QLatin1String(kPrivatePrefix) + QStringLiteral("XXXXXX")));
    if (!unpacked.isValid()) {
        *error = QStringLiteral("No folder to unpack the bundle in: %1.").arg(unpacked.errorString());
        return false;
    }
    if (!TarArchive::run({QStringLiteral("-xzf"), archive, QStringLiteral("--no-same-owner"),
                          QStringLiteral("--no-same-permissions"), QStringLiteral("-C"), unpacked.path()},
                         nullptr, error)) {
        // The archive listed whole: what fails now is writing it out.
        Utilities::Log(QStringLiteral("Debug bundle not unpacked: ") + *error);
        *error = QStringLiteral("The device could not unpack it; its storage may be full.");
        return false;
    }
    const QDir bundle(unpacked.path());
    for (const QString &name : taken) {
        const QFileInfo source(bundle.filePath(name));
        if (source.isSymLink() || !source.isFile()) {
            *error = QStringLiteral("%1 could not be taken from the bundle.").arg(name);
            return false;
        }
    }
    // The replay runs on the bundle's settings: a configuration the program
    // cannot read would leave it on the device's own.
    const QString configuration = debug + QStringLiteral("info/") + Configuration::getInstance().ConfigFile;
    if (taken.contains(configuration) && !Configuration::readable(bundle.filePath(configuration), error)) {
        *error = QStringLiteral("Its configuration cannot be read: %1.").arg(*error);
        return false;
    }

    std::list<ShadingFile> shading;
    for (const char *name : kShadingFiles) {
        const QString fromBundle = debug + QLatin1String(name);
        if (!taken.contains(fromBundle))
            continue;
        if (!shading.emplace_back(QLatin1String(name)).copy(bundle.filePath(fromBundle), error))
            return false;
    }

    Moves moves;
    const QString replaced = bundle.filePath(QLatin1String(kReplaced));
    const auto placed = [&] {
        if (present(QLatin1String(kDirectory)) && !moves.move(QLatin1String(kDirectory), replaced, error))
            return false;
        if (!moves.move(bundle.filePath(QLatin1String(kDirectory)), QLatin1String(kDirectory), error))
            return false;
        for (ShadingFile &file : shading)
            if (!file.putInPlace(moves, error))
                return false;
        return true;
    };
    if (!placed()) {
        *undone = moves.undo();
        if (present(replaced)) {
            unpacked.setAutoRemove(false);
            *keptAt = replaced;
        }
        return false;
    }
    if (present(replaced) && !QDir().rename(replaced, bundle.filePath(QLatin1String(kDiscarded))))
        Utilities::Log(QStringLiteral("Debug bundle: %1 could not be renamed before its removal.").arg(replaced));
    for (ShadingFile &file : shading)
        file.dropReplaced();
    return true;
}

}  // namespace

bool load(const QString &archive, QString *error)
{
    bool undone = true;
    QString keptAt;
    if (placeBundle(archive, error, &undone, &keptAt))
        return true;
    if (undone) {
        *error += QStringLiteral(" Nothing on the device was changed.");
        return false;
    }
    *error += QStringLiteral(" What it replaced could not all be put back at once; it goes back in place when the "
                             "program next starts.");
    if (!keptAt.isEmpty())
        *error += QStringLiteral(" Until then the debug folder that was on the device is in %1.").arg(keptAt);
    return false;
}

void putBackUnfinishedLoads()
{
    static const QRegularExpression privateName(
        QStringLiteral("^%1[A-Za-z]{6}$").arg(QRegularExpression::escape(QLatin1String(kPrivatePrefix))));
    // Real folders only: a link of that name leads elsewhere, and nothing
    // outside the working folder is the program's to remove.
    const QFileInfoList found = QDir::current().entryInfoList({QLatin1String(kPrivatePrefix) + QLatin1Char('*')},
                                                              QDir::Dirs | QDir::NoSymLinks | QDir::NoDotAndDotDot,
                                                              QDir::Name);
    for (const QFileInfo &folder : found) {
        if (!privateName.match(folder.fileName()).hasMatch())
            continue;
        const QDir load(folder.filePath());
        const QString replaced = load.filePath(QLatin1String(kReplaced));
        // The device's own debug folder first; a bundle's found in its place
        // goes back where it was unpacked, and leaves with the rest.
        if (present(replaced)
            && ((present(QLatin1String(kDirectory))
                 && !QDir().rename(QLatin1String(kDirectory), load.filePath(QLatin1String(kDirectory))))
                || !QDir().rename(replaced, QLatin1String(kDirectory)))) {
            Utilities::Log(QStringLiteral("An unfinished debug bundle load could not be put back; the debug folder "
                                          "that was on the device stays in %1.")
                               .arg(replaced));
            continue;
        }
        if (!QDir(folder.filePath()).removeRecursively())
            logNotRemoved(folder.filePath());
    }
    for (const char *name : kShadingFiles)
        ShadingFile(QLatin1String(name)).putBackUnfinished();
}

}  // namespace DebugBundle
