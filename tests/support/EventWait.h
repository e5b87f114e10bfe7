#pragma once

#include <functional>

namespace tarvik::test {

// Runs the calling thread's event loop until `done` holds, checking it every few milliseconds;
// gives up after `limitMilliseconds` (a hang guard, not a timing assertion). Returns `done()`.
bool waitUntil(const std::function<bool()>& done, int limitMilliseconds = 60000);

} // namespace tarvik::test
