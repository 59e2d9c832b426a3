#pragma once

namespace qmtest {

// How long a test waits for what a timer, another thread or another process
// is to do at once: long enough for a loaded machine running the sanitizers
// on two cores, and spent in full only by a test that fails. A test asserts
// what happens, never how fast.
constexpr int kPatienceMs = 60000;

}  // namespace qmtest
