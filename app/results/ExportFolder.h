#pragma once

#include <QString>

// The private folder an export makes its reports in, under the device's
// "/tmp". An export ended with the program (killed, the power gone) leaves
// its folder there: the next start removes such folders, known by their
// exact name, and nothing else.
namespace ExportFolder {

// The template of a new folder's path, for QTemporaryDir; the folder above
// it is made when missing.
QString pathTemplate();

// Removes the folders of an export's name that this user owns; links of that
// name and anything else are left.
void removeLeftovers();

}  // namespace ExportFolder
