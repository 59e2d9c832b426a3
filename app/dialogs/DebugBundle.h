#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

// The debug bundle: the last debug frames, the shading files, the
// configuration without its secrets, the last report and the logs, gathered
// under "./debug" and packed with tar so that every member begins with
// "./debug/".
namespace DebugBundle {

// The folder the bundle is gathered in and read back from, relative to the
// program's current directory.
extern const char kDirectory[];

// "bw_debug-yyyy-MM-dd_hh-mm-ss.tar.gz" for the local time given.
QString fileName(const QDateTime &when);

// Rebuilds the debug folder from the sources; a missing source is left out.
// False with the reason when a present one could not be copied. step is
// called after each member with the number of members done, and stops the
// gathering when it returns false.
bool gather(QString *error, const std::function<bool(int)> &step);
// The number of members gather goes through.
int memberCount();
// Whether the debug folder holds the image a replay verifies; gather leaves
// it out when no frame was saved in debug mode.
bool holdsImage();

// Packs the debug folder into the archive; false with tar's reason.
bool pack(const QString &archive, QString *error);

// Puts the bundle in place of the device's: the debug folder rebuilt from
// the archive alone, and the bundle's shading files in the working folder,
// the device's own kept as ".keep" (unless a ".keep" exists already: then
// the file in place came from an earlier bundle). The archive is listed
// first and refused whole when a member is anything but a folder or regular
// file of the bundle's own names under "./debug/", when a file is stored
// twice, when it holds no "./debug/debug.pgm", or when its configuration
// cannot be read. It is unpacked whole in a private folder beside the debug
// folder, and the shading files are copied beside theirs, before anything
// is replaced; then each is put in place by renaming. When any step fails,
// the renames are undone. False with the reason and what it left: nothing
// changed, or, when a rename could not be undone, that the next start puts
// back the rest and where the device's own debug folder is until then.
bool load(const QString &archive, QString *error);

// At start: a load that a program ended half-way is put back. Its private
// folder in the working folder is found by its name; the device's own debug
// folder, when the load had moved it aside, goes back in place first (a
// bundle's in its place back into the private folder), then the private
// folder is removed. A folder of any other name, or a link, is not touched.
// In the working folder, a shading file the load had set aside as
// ".replaced" goes back in place when nothing is there, and is removed when
// the bundle's file is; a ".load" copy is removed. Only regular files of
// those names are touched.
void putBackUnfinishedLoads();

}  // namespace DebugBundle
