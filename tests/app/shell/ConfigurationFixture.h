#pragma once

// The configuration is one instance per process, shared with the other
// tests of the binary: each case lays out its working directory, then its
// first config() starts the configuration over as a new start would.

#include "app/shell/Configuration.h"
#include "app/shell/DeviceRoot.h"
#include "tests/support/TempDir.h"

#include <QByteArray>
#include <QDomDocument>
#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

class ConfigurationTest : public ::testing::Test
{
protected:
    ConfigurationTest()
    {
        DeviceRoot::setRoot(QString::fromStdString(dir.path()));
        gDebugMode = 0;
        // Built here, if no earlier test has built it, so that the start a
        // case watches is its own reload only.
        Configuration::getInstance();
    }

    // A case that reads a debug bundle leaves the flag set; later tests of the
    // process read their own files.
    void TearDown() override { gDebugMode = 0; }

    Configuration &config()
    {
        Configuration &c = Configuration::getInstance();
        if (!started) {
            c.reload();
            started = true;
        }
        return c;
    }

    std::string fileText() const { return qmtest::readFile(dir.file("qmzelto.conf")); }

    void writeConfig(const std::string &sections) const
    {
        qmtest::writeFile(dir.file("qmzelto.conf"),
                          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<Configuration Version=\"0.9.0.1\">\n" + sections + "</Configuration>\n");
    }

    // The text of the first element of that name in the saved file.
    QString savedValue(const QString &key) const
    {
        QDomDocument doc;
        if (!doc.setContent(QByteArray::fromStdString(fileText())))
            return QStringLiteral("<unparsable>");
        return doc.elementsByTagName(key).at(0).toElement().text();
    }

    static mode_t fileMode(const std::string &path)
    {
        struct stat st {};
        if (stat(path.c_str(), &st) != 0)
            return 0;
        return st.st_mode & 07777;
    }

    qmtest::TempDir dir;
    bool started = false;
};
