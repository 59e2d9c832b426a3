/*
 * Checks how DeviceRoot maps device paths onto its root folder. setRoot stores the root without a
 * trailing slash, and path() cleans an absolute path and places it under that root, while relative
 * paths pass unchanged. Root "/" counts as the device itself, and an empty root takes
 * QM_DEVICE_ROOT, or "/" when that is unset. The root is static state, so each test puts "/" back.
 */
#include "app/shell/DeviceRoot.h"

#include "tests/support/TempDir.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

struct PathCase {
    const char *devicePath;
    const char *underRoot;  // relative to the root folder
};

TEST(DeviceRoot, DevicePathsResolveUnderAFolderRoot)
{
    DeviceRoot::setRoot(QStringLiteral("/tmp/sim/"));
    EXPECT_EQ(DeviceRoot::root(), QStringLiteral("/tmp/sim"));
    EXPECT_FALSE(DeviceRoot::isDevice());
    // Doubled slashes collapse, and "/" alone maps to the root folder itself.
    const PathCase cases[] = {
        {"/sys/class/gpio/gpio99/value", "/tmp/sim/sys/class/gpio/gpio99/value"},
        {"/root/mnt", "/tmp/sim/root/mnt"},
        {"/sys/class/power_supply/ds2786-0//capacity", "/tmp/sim/sys/class/power_supply/ds2786-0/capacity"},
        {"/", "/tmp/sim"},
        // ".." stops at the root, as it does at the device's own "/".
        {"/../../etc/passwd", "/tmp/sim/etc/passwd"},
        {"/root/../../../etc", "/tmp/sim/etc"},
        {"/..hidden", "/tmp/sim/..hidden"},
        // Relative paths name files of the working directory.
        {".//qmzelto.log", ".//qmzelto.log"},
        {"debug/debug.pgm", "debug/debug.pgm"},
    };
    for (const PathCase &c : cases)
        EXPECT_EQ(DeviceRoot::path(QLatin1String(c.devicePath)), QLatin1String(c.underRoot)) << c.devicePath;
    // Back to "/" so later tests see the device root.
    DeviceRoot::setRoot(QStringLiteral("/"));
}

TEST(DeviceRoot, TheDeviceRootLeavesPathsAsTheyAre)
{
    DeviceRoot::setRoot(QStringLiteral("/"));
    EXPECT_TRUE(DeviceRoot::isDevice());
    EXPECT_EQ(DeviceRoot::path(QStringLiteral("/sys/power/state")), QStringLiteral("/sys/power/state"));
    // Even at the device root, a leading ".." is cleaned away.
    EXPECT_EQ(DeviceRoot::path(QStringLiteral("/../sys/power/state")), QStringLiteral("/sys/power/state"));
}

TEST(DeviceRoot, AnEmptyRootTakesTheEnvironmentsRoot)
{
    qmtest::TempDir work;
    qputenv("QM_DEVICE_ROOT", "sim");
    DeviceRoot::setRoot(QString());
    // The relative "sim" resolves against the current directory, which the expectation takes to be
    // work's path.
    EXPECT_EQ(DeviceRoot::root(), QDir::cleanPath(QString::fromStdString(work.path()) + QStringLiteral("/sim")));
    qunsetenv("QM_DEVICE_ROOT");
    // With the variable unset, an empty root falls back to the device's "/".
    DeviceRoot::setRoot(QString());
    EXPECT_TRUE(DeviceRoot::isDevice());
}

}  // namespace
