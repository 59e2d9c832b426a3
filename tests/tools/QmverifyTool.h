#pragma once

// Where the tests find qmverify: built beside them, <build>/tools/qmverify.

#include <unistd.h>

#include <string>

inline std::string tool_path()
{
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return "qmverify";
    std::string path(self, static_cast<size_t>(n));
    path = path.substr(0, path.rfind('/'));
    path = path.substr(0, path.rfind('/'));
    return path + "/tools/qmverify";
}
