/*
 * Implements the declared hashes with OpenSSL's PBKDF2. create draws a 16-byte random salt,
 * derives a 32-byte key at kIterations and joins scheme, count, base64 salt and base64 key with
 * '$'. matches and isHash both go through parse, which checks every field. matches then re-derives
 * the key from the stored salt and count and compares the two in constant time.
 */
#include "app/shell/PasswordHash.h"

#include <QByteArray>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {

const char kScheme[] = "pbkdf2-sha256";
const int kSaltSize = 16;
const int kKeySize = 32;
// A stored count above this is refused rather than run: a damaged or hostile
// file must not stall the prompt for minutes.
const int kMaxIterations = 10000000;

struct ParsedHash {
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

bool parse(const QString &stored, ParsedHash *out)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    // Exactly four '$'-separated parts are required, and the first must carry the scheme name.
    if (parts.size() != 4 || !PasswordHash::namesScheme(stored))
        return false;
    bool ok = false;
    const int iterations = parts.at(1).toInt(&ok);
    // Counts from kIterations to kMaxIterations are accepted: 100000 passes, while 99999, a
    // non-number or anything above 10000000 fails.
    if (!ok || iterations < PasswordHash::kIterations || iterations > kMaxIterations)
        return false;
    const auto salt = QByteArray::fromBase64Encoding(parts.at(2).toLatin1(),
                                                     QByteArray::AbortOnBase64DecodingErrors);
    const auto key = QByteArray::fromBase64Encoding(parts.at(3).toLatin1(),
                                                    QByteArray::AbortOnBase64DecodingErrors);
    // Decoding aborts on any invalid base64. The salt must be non-empty and the key exactly 32
    // bytes, which keeps the later comparison within both buffers.
    if (!salt || !key || salt.decoded.isEmpty() || key.decoded.size() != kKeySize)
        return false;
    out->iterations = iterations;
    out->salt = salt.decoded;
    out->key = key.decoded;
    return true;
}

bool derive(const QString &password, const QByteArray &salt, int iterations, QByteArray *key)
{
    const QByteArray utf8 = password.toUtf8();
    key->resize(kKeySize);
    const int ok = PKCS5_PBKDF2_HMAC(utf8.constData(), utf8.size(),
                                     reinterpret_cast<const unsigned char *>(salt.constData()),
                                     salt.size(), iterations, EVP_sha256(), kKeySize,
                                     reinterpret_cast<unsigned char *>(key->data()));
    return ok == 1;
}

}  // namespace

QString PasswordHash::create(const QString &password)
{
    QByteArray salt(kSaltSize, '\0');
    // On failure an empty string is returned, and parse rejects it because it has only one part.
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), kSaltSize) != 1)
        return QString();
    QByteArray key;
    if (!derive(password, salt, kIterations, &key))
        return QString();
    return QStringLiteral("%1$%2$%3$%4")
        .arg(QLatin1String(kScheme))
        .arg(kIterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
}

bool PasswordHash::matches(const QString &password, const QString &stored)
{
    ParsedHash parsed;
    if (!parse(stored, &parsed))
        return false;
    QByteArray key;
    if (!derive(password, parsed.salt, parsed.iterations, &key))
        return false;
    // CRYPTO_memcmp's running time does not depend on where the keys differ. Both buffers are 32
    // bytes by the checks above.
    return CRYPTO_memcmp(key.constData(), parsed.key.constData(), kKeySize) == 0;
}

bool PasswordHash::isHash(const QString &stored)
{
    ParsedHash parsed;
    return parse(stored, &parsed);
}

bool PasswordHash::namesScheme(const QString &stored)
{
    return stored.startsWith(QLatin1String(kScheme) + QLatin1Char('$'));
}
