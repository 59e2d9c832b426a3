#pragma once

#include <chrono>
#include <fstream>

namespace qmtest {

// The time the calling thread has spent ready to run but waiting for a CPU,
// as the kernel's scheduler statistics count it (/proc/thread-self/schedstat,
// second field); none where the kernel keeps no such count. Taken off a
// time measured around a pause, what is left is the pause itself and the
// thread's own work, however loaded the machine.
inline std::chrono::nanoseconds cpuWait()
{
    std::ifstream stats("/proc/thread-self/schedstat");
    long long running = 0;
    long long waiting = 0;
    if (!(stats >> running >> waiting))
        return std::chrono::nanoseconds(0);
    return std::chrono::nanoseconds(waiting);
}

// A clock of the calling thread that leaves out its waits for a CPU.
class OwnTime
{
public:
    OwnTime() : start(std::chrono::steady_clock::now()), waited(cpuWait()) {}

    std::chrono::nanoseconds elapsed() const
    {
        return std::chrono::steady_clock::now() - start - (cpuWait() - waited);
    }

private:
    std::chrono::steady_clock::time_point start;
    std::chrono::nanoseconds waited;
};

}  // namespace qmtest
