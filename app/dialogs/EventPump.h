#pragma once

#include <functional>

// Waiting on the GUI thread for work of other threads (frame requests,
// steps, a compaction) while the GUI stays served: events are processed
// every few milliseconds until the condition holds.
namespace EventPump {

void until(const std::function<bool()> &done);
// At most ms milliseconds; returns early once the condition holds.
void forMs(int ms, const std::function<bool()> &done);

}  // namespace EventPump
