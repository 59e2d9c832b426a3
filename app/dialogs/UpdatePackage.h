#pragma once

#include <QString>

// The software update package: a gzip-compressed tar archive that holds the
// script "./update_script.sh", with a detached Ed25519 signature over the
// whole archive beside it. Nothing of a package is unpacked or run before its
// signature has been checked against the device's own update key, and only
// the script is unpacked, into a folder of the update's own.
namespace UpdatePackage {

// The script's member name in the package.
extern const char kScriptMember[];

// Whether the signature file holds a valid signature of the package by the
// key whose public half is publicKeyBase64 (base64 of the raw 32-byte key).
// False with the reason for the operator: no key set, a damaged key, a
// missing or wrong signature.
bool signatureValid(const QString &package, const QString &signature, const QString &publicKeyBase64,
                    QString *error);

// Lists the package and unpacks the script alone into the folder. The whole
// package is refused when a member leaves the folder (an absolute name or
// "..") or the script is anything but one regular file. The script's path,
// made executable by its owner; empty with the reason.
QString extractScript(const QString &package, const QString &folder, QString *error);

}  // namespace UpdatePackage
