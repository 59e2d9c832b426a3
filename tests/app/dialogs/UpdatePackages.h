#pragma once

#include "tests/support/Patience.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// Update packages as the maker builds them: a key pair and signatures made
// with the openssl program, archives with tar, both run for real.
namespace qmtest {

// Runs the program in the folder; fails the test when it does not exit 0.
inline QByteArray runTool(const QString &folder, const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(kPatienceMs)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": "
                                     << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

// An Ed25519 key pair in a folder of its own.
class UpdateKey
{
public:
    UpdateKey(const QString &folder, const QString &name) : folder(folder), privateKey(name + QStringLiteral(".pem"))
    {
        QDir().mkpath(folder);
        runTool(folder, QStringLiteral("openssl"),
                {QStringLiteral("genpkey"), QStringLiteral("-algorithm"), QStringLiteral("ed25519"),
                 QStringLiteral("-out"), privateKey});
    }

    // The device's form of the public half: the last 32 bytes of the DER
    // public key, in base64.
    QString devicePublicKey() const
    {
        const QByteArray der = runTool(folder, QStringLiteral("openssl"),
                                       {QStringLiteral("pkey"), QStringLiteral("-in"), privateKey,
                                        QStringLiteral("-pubout"), QStringLiteral("-outform"), QStringLiteral("DER")});
        EXPECT_GE(der.size(), 32);
        return QString::fromLatin1(der.right(32).toBase64());
    }

    // Writes the detached signature of the file to signature.
    void sign(const QString &file, const QString &signature) const
    {
        runTool(folder, QStringLiteral("openssl"),
                {QStringLiteral("pkeyutl"), QStringLiteral("-sign"), QStringLiteral("-rawin"), QStringLiteral("-inkey"),
                 privateKey, QStringLiteral("-in"), file, QStringLiteral("-out"), signature});
    }

private:
    QString folder;
    QString privateKey;
};

// Writes a file, its folders made as needed.
inline void writeBytes(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(content);
}

// Changes one bit of the byte in the middle of the file, as a damaged or
// tampered copy would.
inline void changeOneByte(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << path.toStdString();
    QByteArray bytes = file.readAll();
    ASSERT_FALSE(bytes.isEmpty());
    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x01);
    ASSERT_TRUE(file.seek(0));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Packs the members of the source folder into a gzip-compressed archive;
// extra arguments go before the member list.
inline void packFolder(const QString &source, const QString &archive, const QStringList &members,
                       const QStringList &extra = {})
{
    runTool(source, QStringLiteral("tar"), QStringList({QStringLiteral("-czf"), archive}) + extra + members);
}

}  // namespace qmtest
