/*
 * Replaces rename and renameat2 in this process. Each call asks fails, which checks the installed
 * rule under the mutex and, when the rule holds, records the pair and sets errno to EIO before -1
 * is returned. Otherwise the call goes on to the next definition, found by dlsym with RTLD_NEXT
 * and looked up once per function. A FailingRenames installs its rule and clears earlier failures;
 * its end removes the rule but keeps the list.
 */
#include "tests/support/FailingRenames.h"

#include <cerrno>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>

namespace {

std::mutex guard;
qmtest::FailingRenames::Rule rule;
std::vector<std::string> failures;

// Whether the rename fails, noted when it does.
bool fails(const char *from, const char *to)
{
    const std::lock_guard<std::mutex> lock(guard);
    // With no rule installed, or a rule that declines, the rename goes through.
    if (!rule || !rule(from, to))
        return false;
    failures.push_back(std::string(from) + " -> " + to);
    errno = EIO;
    return true;
}

template <typename F>
F real(const char *name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// Defined in the program, these come before the C library's for every
// caller, the shared libraries included.
extern "C" int renameat2(int fromFolder, const char *from, int toFolder, const char *to, unsigned int flags) noexcept
{
    if (fails(from, to))
        return -1;
    static const auto call = real<int (*)(int, const char *, int, const char *, unsigned int)>("renameat2");
    return call(fromFolder, from, toFolder, to, flags);
}

extern "C" int rename(const char *from, const char *to) noexcept
{
    if (fails(from, to))
        return -1;
    static const auto call = real<int (*)(const char *, const char *)>("rename");
    return call(from, to);
}

namespace qmtest {

FailingRenames::FailingRenames(Rule failing)
{
    const std::lock_guard<std::mutex> lock(guard);
    rule = std::move(failing);
    failures.clear();
}

FailingRenames::~FailingRenames()
{
    const std::lock_guard<std::mutex> lock(guard);
    rule = nullptr;
}

std::vector<std::string> FailingRenames::failed() const
{
    const std::lock_guard<std::mutex> lock(guard);
    return failures;
}

}  // namespace qmtest
