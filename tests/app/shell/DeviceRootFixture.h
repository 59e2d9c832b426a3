#pragma once

#include "app/shell/CommandRunner.h"
#include "app/shell/DeviceRoot.h"
#include "tests/support/TempDir.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

// A fresh working directory with an empty device root folder "device" in it,
// and commands recorded instead of changing the machine.
class DeviceRootTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = QString::fromStdString(work.path()) + QStringLiteral("/device");
        QDir().mkpath(root);
        DeviceRoot::setRoot(root);
        CommandRunner::setRecording(true);
        CommandRunner::clearRecordedCommands();
    }

    void TearDown() override
    {
        DeviceRoot::setRoot(QStringLiteral("/"));
        CommandRunner::clearRecordedCommands();
    }

    // Writes a device file (its folders made as needed).
    void put(const QString &devicePath, const QByteArray &content) const
    {
        const QString path = root + devicePath;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        file.write(content);
    }

    // The content of a device file; a null array when it does not exist.
    QByteArray get(const QString &devicePath) const
    {
        QFile file(root + devicePath);
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray();
        const QByteArray content = file.readAll();
        return content.isNull() ? QByteArray("") : content;
    }

    bool exists(const QString &devicePath) const { return QFileInfo::exists(root + devicePath); }

    qmtest::TempDir work;
    QString root;
};
