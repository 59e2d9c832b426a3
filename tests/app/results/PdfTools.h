#pragma once

// What the report and export tests share: a converter that fails, the page
// count of a PDF read by pdfinfo, and a folder standing for the USB drive.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qmtest {

// While it lives, a program of that name that exits with 1 comes first on
// PATH.
class FailingProgram
{
public:
    explicit FailingProgram(const QString &name) : path(qgetenv("PATH"))
    {
        EXPECT_TRUE(bin.isValid());
        QFile fake(bin.filePath(name));
        EXPECT_TRUE(fake.open(QIODevice::WriteOnly));
        fake.write("#!/bin/sh\nexit 1\n");
        fake.close();
        fake.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("PATH", bin.path().toLocal8Bit() + ':' + path);
    }
    ~FailingProgram() { qputenv("PATH", path); }
    FailingProgram(const FailingProgram &) = delete;
    FailingProgram &operator=(const FailingProgram &) = delete;

private:
    QTemporaryDir bin;
    const QByteArray path;
};

// The number of pages pdfinfo reads in the file; -1 when it reads none.
inline int pdfPages(const QString &pdf)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.waitForFinished(60000));
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(info.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// A folder standing for the USB drive.
struct DriveFolder {
    QString path;

    void put(const QString &name, const QByteArray &bytes) const
    {
        QFile file(path + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << file.fileName().toStdString();
        file.write(bytes);
    }

    QByteArray read(const QString &name) const
    {
        QFile file(path + QLatin1Char('/') + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The names of the files at its top, sorted.
    QStringList files() const
    {
        QStringList names = QDir(path).entryList(QDir::Files);
        names.sort();
        return names;
    }
};

}  // namespace qmtest
