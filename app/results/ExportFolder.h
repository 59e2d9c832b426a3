#pragma once

#include <QString>
#include <QTemporaryDir>

// The private folder an export makes its reports in, under the device's
// "/tmp". An export ended with the program (killed, the power gone) leaves
// its folder there: the next start removes such folders, known by their
// exact name, and nothing else. A running export holds its folder (a lock
// the system drops when the export's process ends however it ends), so a
// start of the program beside it leaves that folder alone.
namespace ExportFolder {

// A new folder of an export, held while this lives; removed with everything
// in it when this goes.
class Held
{
public:
    Held();
    ~Held();
    Held(const Held &) = delete;
    Held &operator=(const Held &) = delete;

    // False when no folder could be made and held.
    bool isValid() const { return lock >= 0; }
    QString path() const { return folder.path(); }
    QString errorString() const { return error; }

private:
    QTemporaryDir folder;
    int lock = -1;
    QString error;
};

// Removes the folders of an export's name that this user owns and no running
// export holds; links of that name and anything else are left.
void removeLeftovers();

}  // namespace ExportFolder
