#pragma once

#include <QString>

// What a path names, for a program that keeps a file in one folder: only a
// regular file inside the folder is read or replaced. A symbolic link counts
// as its target, and only when that is a regular file inside the folder; a
// name that does not exist yet must lie in the folder.
struct ConfinedFile {
    enum Kind { Absent, Regular, Refused };

    // folderName says which folder in the reasons ("outside the <folderName>").
    static ConfinedFile examine(const QString &path, const QString &folder, const QString &folderName);

    Kind kind = Absent;
    QString path;    // the file to read or replace (a link's target)
    QString reason;  // why it is refused
};
