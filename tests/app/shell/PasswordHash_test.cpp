#include "app/shell/PasswordHash.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

namespace {

QString storedForm(int iterations, const QByteArray &salt, const char *keyHex)
{
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()),
             QString::fromLatin1(QByteArray::fromHex(keyHex).toBase64()));
}

// Published PBKDF2-HMAC-SHA-256 results for password "password", salt "salt".
TEST(PasswordHashTest, MatchesKnownDerivedKeys)
{
    const struct {
        int iterations;
        const char *key;
    } vectors[] = {
        {1, "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
        {2, "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43"},
        {4096, "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
    };
    for (const auto &v : vectors) {
        const QString stored = storedForm(v.iterations, "salt", v.key);
        EXPECT_TRUE(PasswordHash::isHash(stored));
        EXPECT_TRUE(PasswordHash::matches(QStringLiteral("password"), stored)) << v.iterations;
        EXPECT_FALSE(PasswordHash::matches(QStringLiteral("Password"), stored));
        EXPECT_FALSE(PasswordHash::matches(QStringLiteral("password"), storedForm(v.iterations + 1, "salt", v.key)));
    }
}

TEST(PasswordHashTest, NewHashesAreSaltedAndCheckable)
{
    const QString a = PasswordHash::create(QStringLiteral("352"));
    const QString b = PasswordHash::create(QStringLiteral("352"));
    ASSERT_TRUE(PasswordHash::isHash(a)) << a.toStdString();
    EXPECT_NE(a, b);
    EXPECT_FALSE(a.contains(QStringLiteral("352")));
    EXPECT_TRUE(a.startsWith(QStringLiteral("pbkdf2-sha256$%1$").arg(PasswordHash::kIterations)));
    EXPECT_TRUE(PasswordHash::matches(QStringLiteral("352"), a));
    EXPECT_TRUE(PasswordHash::matches(QStringLiteral("352"), b));
    EXPECT_FALSE(PasswordHash::matches(QStringLiteral("35"), a));
    EXPECT_FALSE(PasswordHash::matches(QString(), a));

    const QString unicode = PasswordHash::create(QString::fromUtf8("pässwörd"));
    EXPECT_TRUE(PasswordHash::matches(QString::fromUtf8("pässwörd"), unicode));
    EXPECT_FALSE(PasswordHash::matches(QStringLiteral("passwrd"), unicode));
}

TEST(PasswordHashTest, MalformedStoredFormsMatchNothing)
{
    const QString key = QString::fromLatin1(QByteArray(32, 'k').toBase64());
    const QString salt = QString::fromLatin1(QByteArray("salt").toBase64());
    const QString malformed[] = {
        QString(),
        QStringLiteral("352"),
        QStringLiteral("AwI/8t2h6Ts="),
        QStringLiteral("pbkdf2-sha1$1000$%1$%2").arg(salt, key),
        QStringLiteral("pbkdf2-sha256$0$%1$%2").arg(salt, key),
        QStringLiteral("pbkdf2-sha256$-5$%1$%2").arg(salt, key),
        QStringLiteral("pbkdf2-sha256$99999999$%1$%2").arg(salt, key),
        QStringLiteral("pbkdf2-sha256$x$%1$%2").arg(salt, key),
        QStringLiteral("pbkdf2-sha256$1000$$%1").arg(key),
        QStringLiteral("pbkdf2-sha256$1000$%1$%2").arg(salt, QString::fromLatin1(QByteArray(31, 'k').toBase64())),
        QStringLiteral("pbkdf2-sha256$1000$%1$%2$").arg(salt, key),
        QStringLiteral("pbkdf2-sha256$1000$!!!!$%1").arg(key),
    };
    for (const QString &stored : malformed) {
        EXPECT_FALSE(PasswordHash::isHash(stored)) << stored.toStdString();
        EXPECT_FALSE(PasswordHash::matches(QStringLiteral("352"), stored)) << stored.toStdString();
    }
}

}  // namespace
