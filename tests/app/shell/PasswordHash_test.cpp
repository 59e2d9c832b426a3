/*
 * Checks PasswordHash against its stored form "pbkdf2-sha256$iterations$salt$key", with salt and
 * key in base64. storedForm builds such strings from known derived keys, so matches() is checked
 * against fixed values as well as against hashes from create(). Forms below the program's
 * iteration cost still name the scheme but are refused by both isHash and matches. Malformed forms
 * are refused by both as well.
 */
#include "app/shell/PasswordHash.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

namespace {

// QString::arg with an int fills %1; the two-string arg then fills %2 and %3. Example:
// storedForm(1, "salt", key) gives "pbkdf2-sha256$1$c2FsdA==$" followed by the key's bytes in
// base64.
QString storedForm(int iterations, const QByteArray &salt, const char *keyHex)
{
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()),
             QString::fromLatin1(QByteArray::fromHex(keyHex).toBase64()));
}

// PBKDF2-HMAC-SHA-256 keys for password "password", salt "salt": 1 iteration
// as published (RFC 7914 test vectors use the same function), 100,000 as
// Python's hashlib.pbkdf2_hmac gives it.
const char kKeyOf1Iteration[] = "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b";
const char kKeyOf100000Iterations[] = "0394a2ede332c9a13eb82e9b24631604c31df978b4e2f0fbd2c549944f9d79a5";

TEST(PasswordHashTest, MatchesAKnownDerivedKeyAtTheProgramsCost)
{
    const QString stored = storedForm(100000, "salt", kKeyOf100000Iterations);
    EXPECT_TRUE(PasswordHash::isHash(stored));
    EXPECT_TRUE(PasswordHash::matches(QStringLiteral("password"), stored));
    // A password differing only in case must fail.
    EXPECT_FALSE(PasswordHash::matches(QStringLiteral("Password"), stored));
    // The same key under another salt must fail, so the salt is part of the derivation.
    EXPECT_FALSE(PasswordHash::matches(QStringLiteral("password"), storedForm(100000, "salt!", kKeyOf100000Iterations)));
}

// A stored hash cheaper than the program writes is refused, even when it is
// a correct hash of the password.
TEST(PasswordHashTest, RefusesHashesBelowTheProgramsCost)
{
    const struct {
        int iterations;
        const char *password;
        const char *salt;
        const char *key;
    } weaker[] = {
        {1, "password", "salt", kKeyOf1Iteration},
        // RFC 7914, section 11: the first 32 bytes of its 64-byte result.
        {80000, "Password", "NaCl", "4ddc1f9a8753e5b38e315758593ec76038f07aaabca1c6f932638d0b67bc52f2"},
        {99999, "password", "salt", kKeyOf100000Iterations},
    };
    for (const auto &v : weaker) {
        const QString stored = storedForm(v.iterations, v.salt, v.key);
        EXPECT_FALSE(PasswordHash::isHash(stored)) << v.iterations;
        // namesScheme still accepts the prefix, so the refusal comes from the iteration count and
        // not from the format.
        EXPECT_TRUE(PasswordHash::namesScheme(stored)) << v.iterations;
        EXPECT_FALSE(PasswordHash::matches(QString::fromLatin1(v.password), stored)) << v.iterations;
    }
}

TEST(PasswordHashTest, NewHashesAreSaltedAndCheckable)
{
    // Two hashes of one password must differ, so each create() draws a fresh salt.
    const QString a = PasswordHash::create(QStringLiteral("352"));
    const QString b = PasswordHash::create(QStringLiteral("352"));
    ASSERT_TRUE(PasswordHash::isHash(a)) << a.toStdString();
    EXPECT_NE(a, b);
    // The plain password must not appear inside the stored form.
    EXPECT_FALSE(a.contains(QStringLiteral("352")));
    // New hashes are written at kIterations, the cost that isHash demands.
    EXPECT_TRUE(a.startsWith(QStringLiteral("pbkdf2-sha256$%1$").arg(PasswordHash::kIterations)));
    EXPECT_TRUE(PasswordHash::matches(QStringLiteral("352"), a));
    EXPECT_TRUE(PasswordHash::matches(QStringLiteral("352"), b));
    EXPECT_FALSE(PasswordHash::matches(QStringLiteral("35"), a));
    // An empty password matches nothing, not even a hash created from a non-empty one.
    EXPECT_FALSE(PasswordHash::matches(QString(), a));

    // Non-ASCII passwords must survive the round trip; a dropped letter must fail.
    const QString unicode = PasswordHash::create(QString::fromUtf8("pässwörd"));
    EXPECT_TRUE(PasswordHash::matches(QString::fromUtf8("pässwörd"), unicode));
    EXPECT_FALSE(PasswordHash::matches(QStringLiteral("passwrd"), unicode));
}

TEST(PasswordHashTest, MalformedStoredFormsMatchNothing)
{
    // A 32-byte key and a valid salt, so that each entry below breaks one field only.
    const QString key = QString::fromLatin1(QByteArray(32, 'k').toBase64());
    const QString salt = QString::fromLatin1(QByteArray("salt").toBase64());
    // Entries: empty, no separators, bare base64, another scheme, zero, negative, very large and
    // non-numeric counts, empty salt, 31-byte key, an extra trailing field, and a salt that is not
    // base64.
    const QString malformed[] = {
        QString(),
        QStringLiteral("352"),
        QStringLiteral("AwI/8t2h6Ts="),
        QStringLiteral("pbkdf2-sha1$100000$%1$%2").arg(salt, key),
        QStringLiteral("pbkdf2-sha256$0$%1$%2").arg(salt, key),
        QStringLiteral("pbkdf2-sha256$-5$%1$%2").arg(salt, key),
        QStringLiteral("pbkdf2-sha256$99999999$%1$%2").arg(salt, key),
        QStringLiteral("pbkdf2-sha256$x$%1$%2").arg(salt, key),
        QStringLiteral("pbkdf2-sha256$100000$$%1").arg(key),
        QStringLiteral("pbkdf2-sha256$100000$%1$%2").arg(salt, QString::fromLatin1(QByteArray(31, 'k').toBase64())),
        QStringLiteral("pbkdf2-sha256$100000$%1$%2$").arg(salt, key),
        QStringLiteral("pbkdf2-sha256$100000$!!!!$%1").arg(key),
    };
    for (const QString &stored : malformed) {
        EXPECT_FALSE(PasswordHash::isHash(stored)) << stored.toStdString();
        EXPECT_FALSE(PasswordHash::matches(QStringLiteral("352"), stored)) << stored.toStdString();
    }
}

}  // namespace
