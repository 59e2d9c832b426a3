/*
 * Keeps per-stage processor time in two static maps shared by every caller. start stamps a stage
 * and end adds the elapsed clock ticks to its running total, so repeated start/end pairs
 * accumulate until clear empties both maps.
 */
#include "engine/postal/PostalExceptions.h"

#include <sstream>

namespace postal {

std::map<std::string, std::clock_t> Timer::startTimes;
std::map<std::string, double> Timer::timeMap;

void Timer::start(const std::string &name)
{
    // A second start before end overwrites the earlier stamp.
    startTimes[name] = std::clock();
}

void Timer::end(const std::string &name)
{
    const auto started = startTimes.find(name);
    const double ticks = static_cast<double>(std::clock() - (started == startTimes.end() ? 0 : started->second));
    timeMap[name] += ticks;
}

std::string Timer::getAll()
{
    std::ostringstream out;
    for (const auto &entry : timeMap)
        out << entry.first << ' ' << entry.second * 1000 / 1000000 << '\n';
    return out.str();
}

void Timer::clear()
{
    startTimes.clear();
    timeMap.clear();
}

}  // namespace postal
