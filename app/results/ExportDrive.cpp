/*
 * Writes report PDFs to an export folder and keeps track of them. put copies each file under a
 * name not yet used in this export and records it in written. writeManifest stores those names,
 * one per line, in a manifest in the folder. On a later export, removeEarlierReports reads that
 * manifest and deletes the listed files that pass isOwnReportName, so what one export writes, the
 * next removes. merge joins several PDFs into one by running gs.
 */
#include "app/results/ExportDrive.h"

#include "app/shell/CommandRunner.h"
#include "app/shell/Utilities.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Ten stored results merge in seconds; a Ghostscript that hangs must not
// hold the export for ever.
const int mergeTimeoutMs = 300000;

// A name an earlier export of ours can have written: a PDF file at the top of
// the drive. Whatever else a manifest holds was not written by us.
bool isOwnReportName(const QString &name)
{
    // Example: "a.pdf" passes. ".pdf" (only four characters), "sub/a.pdf", "a..b.pdf" and names
    // holding control characters are refused.
    if (!name.endsWith(QLatin1String(".pdf")) || name.size() <= 4)
        return false;
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    return true;
}

}  // namespace

const char ExportDrive::manifestName[] = "qmzelto_exports.txt";

ExportDrive::ExportDrive(const QString &folder) : folder(folder)
{
}

int ExportDrive::removeEarlierReports()
{
    QFile manifest(QDir(folder).filePath(QLatin1String(manifestName)));
    if (!manifest.exists())
        return 0;
    // A manifest that is a directory or cannot be opened removes nothing, and the reason is
    // logged.
    if (!QFileInfo(manifest.fileName()).isFile() || !manifest.open(QIODevice::ReadOnly)) {
        Utilities::Log(QStringLiteral("Export manifest not read, no earlier report removed: ") + manifest.errorString());
        return 0;
    }
    const QStringList names = QString::fromUtf8(manifest.readAll()).split(QLatin1Char('\n'));
    int removed = 0;
    for (QString name : names) {
        // Lines ending in CRLF are trimmed; the empty line after the last newline fails the name
        // check.
        if (name.endsWith(QLatin1Char('\r')))
            name.chop(1);
        if (!isOwnReportName(name))
            continue;
        const QString path = QDir(folder).filePath(name);
        // Only regular files are removed. A listed name that is now a directory, or already gone,
        // is skipped and not counted.
        if (QFileInfo(path).isFile() && QFile::remove(path))
            ++removed;
    }
    return removed;
}

QString ExportDrive::freeName(const QString &name) const
{
    // The asked name is checked only against written, so a file already in the folder under that
    // name is replaced by put.
    if (!written.contains(name))
        return name;
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    // Example: with "R.pdf" already written, the loop tries "R_2.pdf", then "R_3.pdf", skipping
    // names already written or present on disk. A name with no dot, or only a leading one, gets
    // the number at its end.
    for (int number = 2;; ++number) {
        const QString numbered = QStringLiteral("%1_%2%3").arg(stem).arg(number).arg(extension);
        if (!written.contains(numbered) && !QFileInfo::exists(QDir(folder).filePath(numbered)))
            return numbered;
    }
}

bool ExportDrive::put(const QString &file, const QString &asked)
{
    // Two results of one symbol, data and second share a report name.
    const QString name = freeName(asked);
    QFile source(file);
    QSaveFile target(QDir(folder).filePath(name));
    if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly)) {
        Utilities::Log(QStringLiteral("Report not put on the drive: %1: %2 %3")
                           .arg(name, source.errorString(), target.errorString()));
        return false;
    }
    char buffer[65536];
    for (;;) {
        const qint64 got = source.read(buffer, sizeof buffer);
        // A read error or short write cancels the save file, so the commit below fails and nothing
        // replaces the target.
        if (got < 0 || (got > 0 && target.write(buffer, got) != got)) {
            target.cancelWriting();
            break;
        }
        if (got == 0)
            break;
    }
    if (!target.commit()) {
        Utilities::Log(QStringLiteral("Report not put on the drive: %1: %2").arg(name, target.errorString()));
        return false;
    }
    written.append(name);
    return true;
}

bool ExportDrive::writeManifest()
{
    QSaveFile manifest(QDir(folder).filePath(QLatin1String(manifestName)));
    // An empty list still writes an empty manifest, so the next removal finds nothing to delete.
    // Example: written ["a.pdf","b.pdf"] gives "a.pdf\nb.pdf\n".
    const QByteArray text = written.isEmpty() ? QByteArray() : (written.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    if (!manifest.open(QIODevice::WriteOnly) || manifest.write(text) != text.size() || !manifest.commit()) {
        Utilities::Log(QStringLiteral("Export manifest not written: ") + manifest.errorString());
        return false;
    }
    return true;
}

QString ExportDrive::mergedName(const QDateTime &time)
{
    return QStringLiteral("Reports-") + time.toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss")) + QStringLiteral(".pdf");
}

bool ExportDrive::merge(const QStringList &files, const QString &output)
{
    // The old output is removed first, so the size check below cannot pass on a file left over
    // from an earlier run.
    QFile::remove(output);
    if (files.isEmpty())
        return false;
    // Ghostscript reads "%" in the output name as a page-number format.
    QString outputName = output;
    // Example: "100%.pdf" becomes "100%%.pdf".
    outputName.replace(QLatin1Char('%'), QLatin1String("%%"));
    QStringList arguments{
        QStringLiteral("-q"),
        QStringLiteral("-dBATCH"),
        QStringLiteral("-dNOPAUSE"),
        QStringLiteral("-dSAFER"),
        QStringLiteral("-sDEVICE=pdfwrite"),
        QStringLiteral("-sOutputFile=") + outputName,
    };
    // Absolute paths: no file name can pass for an option.
    for (const QString &file : files)
        arguments.append(QFileInfo(file).absoluteFilePath());
    const CommandRunner::Result run = CommandRunner::run(QStringLiteral("gs"), arguments, mergeTimeoutMs);
    // A zero exit is not enough. A missing or empty output also counts as failure, since QFileInfo
    // gives size 0 for a missing file, and any partial file is removed.
    if (!run.succeeded() || QFileInfo(output).size() <= 0) {
        Utilities::Log(QStringLiteral("Reports not merged (exit %1): %2 %3")
                           .arg(run.exitCode)
                           .arg(run.errorText, QString::fromLocal8Bit(run.standardError).trimmed()));
        QFile::remove(output);
        return false;
    }
    return true;
}
