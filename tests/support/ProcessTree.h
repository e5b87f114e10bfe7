#pragma once

#include <QString>

#include <sys/types.h>

#include <chrono>
#include <vector>

namespace tarvik::test {

// The state letter of /proc/<pid>/stat ('R', 'S', 'Z', ...), or '-' once the process is gone.
char processState(pid_t pid);
// The process's name as /proc/<pid>/comm gives it (at most 15 characters), empty when gone.
QString processName(pid_t pid);
// Every live process below `root` (children, their children, ...), found through /proc.
std::vector<pid_t> descendants(pid_t root);
// Whether the process has ended: gone, or a zombie waiting for whoever adopted it to reap it.
bool hasEnded(pid_t pid);
// Polls until every process in `pids` has ended or `limit` has passed; returns those still running.
std::vector<pid_t> waitUntilEnded(const std::vector<pid_t>& pids, std::chrono::milliseconds limit);

} // namespace tarvik::test
