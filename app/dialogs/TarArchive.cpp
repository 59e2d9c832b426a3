#include "app/dialogs/TarArchive.h"

#include "app/dialogs/DialogSupport.h"
#include "app/shell/CommandRunner.h"

namespace TarArchive {

bool run(const QStringList &arguments, QByteArray *output, QString *error)
{
    const QString tar = QStringLiteral("tar");
    const CommandRunner::Result result = CommandRunner::run(tar, arguments);
    if (!result.succeeded()) {
        *error = DialogSupport::commandFailure(tar, result);
        return false;
    }
    if (output)
        *output = result.standardOutput;
    return true;
}

bool list(const QString &archive, QList<Member> *members, QString *error)
{
    QByteArray names;
    QByteArray listing;
    // Listed as stored: tar would otherwise show a "../" or "/" name cut short.
    // The long listing gives each member's type; the short one its name alone,
    // which the long one runs together with a link's target.
    if (!run({QStringLiteral("-P"), QStringLiteral("-tzf"), archive}, &names, error)
        || !run({QStringLiteral("-P"), QStringLiteral("-tvzf"), archive}, &listing, error))
        return false;
    const QList<QByteArray> nameLines = names.split('\n');
    const QList<QByteArray> typeLines = listing.split('\n');
    if (nameLines.size() != typeLines.size()) {
        *error = QStringLiteral("The archive's member names cannot be read.");
        return false;
    }
    members->clear();
    for (int i = 0; i < nameLines.size(); ++i) {
        if (nameLines[i].isEmpty())
            continue;
        members->append({QString::fromUtf8(nameLines[i]), typeLines[i].isEmpty() ? '?' : typeLines[i].at(0)});
    }
    return true;
}

bool staysInside(const QString &name)
{
    if (name.startsWith(QLatin1Char('/')))
        return false;
    for (const QString &part : name.split(QLatin1Char('/')))
        if (part == QLatin1String(".."))
            return false;
    return true;
}

}  // namespace TarArchive
