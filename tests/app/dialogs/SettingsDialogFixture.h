#pragma once

#include "app/shell/Configuration.h"
#include "tests/app/shell/DeviceRootFixture.h"
#include "tests/support/LeftOpen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QByteArray>
#include <QDialog>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <functional>

// A settings dialog's world: a fresh working folder holding the device's
// "qmzelto.conf", an empty device root, debug mode off and the configuration
// started over from that file.
class SettingsDialogTest : public DeviceRootTest
{
protected:
    void SetUp() override
    {
        DeviceRootTest::SetUp();
        gDebugMode = 0;
        config().reload();
        ASSERT_TRUE(config().Save());
    }

    static Configuration &config() { return Configuration::getInstance(); }

    // Changes the stored configuration and starts over from the file, as the
    // device does at its next start.
    void store(const std::function<void(Configuration &)> &change)
    {
        change(config());
        ASSERT_TRUE(config().Save());
        config().reload();
    }

    // The configuration as the next start reads it from the file.
    Configuration &reloaded()
    {
        config().reload();
        return config();
    }

    QByteArray fileBytes() const
    {
        QFile file(config().getConfigPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// Presses a button that runs a dialog modally; whileOpen runs inside the
// modal loop with that dialog, which it must finish: one left open fails the
// test.
template <typename Modal>
void pressWithModal(QAbstractButton *button, const std::function<void(Modal *)> &whileOpen)
{
    qmtest::DialogAnswers patience;
    patience.start();
    bool ran = false;
    QTimer::singleShot(0, [&] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *modal = qobject_cast<Modal *>(widget); modal && modal->isVisible()) {
                ran = true;
                whileOpen(modal);
                return;
            }
    });
    button->click();
    EXPECT_TRUE(ran) << "no modal dialog came up";
}

// The child of the given type and object name; a test failure when missing.
template <typename T>
T *child(QWidget &parent, const char *name)
{
    T *found = parent.findChild<T *>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}
