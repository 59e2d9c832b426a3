#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// The top folder of the USB drive as an export fills it. The drive belongs to
// the operator: besides the reports it may hold their own files and the
// software update package, so nothing is ever removed by pattern. Each export
// lists the names it wrote in a manifest beside them, and the next export
// removes only what that manifest lists.
class ExportDrive
{
public:
    static const char manifestName[];

    explicit ExportDrive(const QString &folder);

    // Removes the reports the last export's manifest lists: plain ".pdf"
    // names at the top of the drive, nothing else. A drive without a
    // manifest, or with one that cannot be read, keeps every file. Returns
    // the number of files removed.
    int removeEarlierReports();

    // Copies the file onto the drive under the name, replacing a file of that
    // name whole: a write that fails leaves the old file, never half a new
    // one. A name this export has written already is never replaced: the
    // file then goes under the first name "<name>_2.pdf", "<name>_3.pdf", ...
    // that is neither written by it nor on the drive. The name used is
    // remembered for the manifest.
    bool put(const QString &file, const QString &name);

    // The manifest naming every file put on the drive by this export.
    bool writeManifest();

    // "Reports-yyyy-MM-dd_hh-mm-ss.pdf" of the time.
    static QString mergedName(const QDateTime &time);

    // The PDF files merged, in order, into one PDF file by Ghostscript; true
    // when it exited with 0 and left a file that is not empty. A failed merge
    // leaves no output file.
    static bool merge(const QStringList &files, const QString &output);

private:
    // The name, or its first numbered form free on the drive and in this
    // export (see put).
    QString freeName(const QString &name) const;

    QString folder;
    QStringList written;
};
