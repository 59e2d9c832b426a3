/*
 * Checks an update package's detached Ed25519 signature with OpenSSL, then unpacks only its
 * script. signatureValid reads the key, the signature and the package, in that order, each whole
 * into memory, and verifies them in one EVP pass. extractScript lists the archive through
 * TarArchive, vets every member, extracts the script alone and makes it executable by its owner.
 * Neither function calls the other, so the caller must run signatureValid before extractScript.
 */
#include "app/dialogs/UpdatePackage.h"

#include "app/dialogs/TarArchive.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <openssl/evp.h>

#include <memory>

namespace UpdatePackage {

// Compared exactly with each listed member name, so the leading "./" is part of the match: a
// package that lists the script as "update_script.sh" holds no script here.
const char kScriptMember[] = "./update_script.sh";

namespace {

// Raw Ed25519 sizes: a 32-byte public key and a 64-byte signature; any other length is refused.
constexpr int kPublicKeyBytes = 32;
constexpr int kSignatureBytes = 64;

struct KeyFree {
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
struct ContextFree {
    void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
};

// False for a missing path, a path that is not a regular file such as a directory, or a read that
// ends in error.
bool readWhole(const QString &path, QByteArray *content)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    *content = file.readAll();
    return file.error() == QFileDevice::NoError;
}

}  // namespace

bool signatureValid(const QString &package, const QString &signature, const QString &publicKeyBase64,
                    QString *error)
{
    if (publicKeyBase64.trimmed().isEmpty()) {
        *error = QStringLiteral("No update key is set on this device: every update is refused until one is set.");
        return false;
    }
    // Trimmed, so a trailing newline in the setting is accepted; any other non-base64 character
    // aborts decoding instead of being skipped. 44 base64 characters decode to the 32 bytes
    // needed.
    const QByteArray::FromBase64Result key =
        QByteArray::fromBase64Encoding(publicKeyBase64.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!key || key.decoded.size() != kPublicKeyBytes) {
        *error = QStringLiteral("The device's update key is damaged: it is not the base64 form of a 32-byte key.");
        return false;
    }
    QByteArray signatureBytes;
    if (!readWhole(signature, &signatureBytes)) {
        *error = QStringLiteral("The update package has no signature (%1).").arg(QFileInfo(signature).fileName());
        return false;
    }
    QByteArray packageBytes;
    if (!readWhole(package, &packageBytes)) {
        *error = QStringLiteral("The update package cannot be read.");
        return false;
    }

    // EVP_PKEY_new_raw_public_key gives null on failure; that, a null context or a signature of
    // the wrong length each stops the && chain below before any verify call.
    const std::unique_ptr<EVP_PKEY, KeyFree> publicKey(EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char *>(key.decoded.constData()),
        kPublicKeyBytes));
    const std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    // Ed25519 signs the whole message in one pass: no digest is named.
    const bool valid = publicKey && context && signatureBytes.size() == kSignatureBytes
                       && EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, publicKey.get()) == 1
                       && EVP_DigestVerify(context.get(),
                                           reinterpret_cast<const unsigned char *>(signatureBytes.constData()),
                                           static_cast<size_t>(signatureBytes.size()),
                                           reinterpret_cast<const unsigned char *>(packageBytes.constData()),
                                           static_cast<size_t>(packageBytes.size()))
                              == 1;
    if (!valid)
        *error = QStringLiteral("The update package's signature does not match the device's update key: "
                                "the package was changed or signed with another key.");
    return valid;
}

QString extractScript(const QString &package, const QString &folder, QString *error)
{
    QList<TarArchive::Member> members;
    if (!TarArchive::list(package, &members, error))
        return QString();
    const QString script = QLatin1String(kScriptMember);
    // Counts members named as the script: a second copy makes ++scripts reach 2 and refuses the
    // package, so tar never chooses which copy wins.
    int scripts = 0;
    for (const TarArchive::Member &member : members) {
        // Checked for every member before the name test, so one escaping member anywhere refuses
        // the whole package, even though only the script would be extracted.
        if (!TarArchive::staysInside(member.name)) {
            *error = QStringLiteral("The update package holds %1, outside its own folder.").arg(member.name);
            return QString();
        }
        if (member.name != script)
            continue;
        if (member.type != '-' || ++scripts > 1) {
            *error = QStringLiteral("The update package's %1 is not one regular file.").arg(script);
            return QString();
        }
    }
    if (scripts == 0) {
        *error = QStringLiteral("The update package holds no %1.").arg(script);
        return QString();
    }
    // The script as the last tar argument limits extraction to it; --no-same-owner and
    // --no-same-permissions keep the archive from setting the file's owner or mode.
    if (!TarArchive::run({QStringLiteral("-xzf"), package, QStringLiteral("--no-same-owner"),
                          QStringLiteral("--no-same-permissions"), QStringLiteral("-C"), folder, script},
                         nullptr, error))
        return QString();
    const QFileInfo extracted(folder + QLatin1Char('/') + QFileInfo(script).fileName());
    // isSymLink is tested first because isFile follows links; the mode is then set to owner read,
    // write and execute, replacing whatever tar gave.
    if (extracted.isSymLink() || !extracted.isFile()
        || !QFile::setPermissions(extracted.filePath(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        *error = QStringLiteral("%1 could not be taken from the update package.").arg(script);
        return QString();
    }
    return extracted.filePath();
}

}  // namespace UpdatePackage
