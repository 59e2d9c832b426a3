#pragma once

#include <QString>

// Every absolute device path the program touches (sysfs, procfs, /dev files and
// the fixed folders such as the USB mount point and the database partition)
// goes through DeviceRoot::path. On the device the root is "/" and paths stay
// as they are; in tests and on the simulated device the root is a folder laid
// out like the device, so nothing reaches the host's hardware files.
//
// The root is taken from the environment variable QM_DEVICE_ROOT at first use
// ("/" when unset or empty) and can be changed with setRoot; an empty root
// given to setRoot goes back to the environment's.
class DeviceRoot
{
public:
    static QString root();
    static void setRoot(const QString &root);
    // True when the root is the real "/" of the device.
    static bool isDevice();
    // The place of an absolute device path under the root. A relative path is
    // returned unchanged: it names a file of the working directory.
    static QString path(const QString &devicePath);
};
