#pragma once

#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <functional>

namespace tarvik {

// Runs a program directly (no shell unless the program is /bin/bash) and returns its standard
// output decoded as UTF-8, or `fallback` when the bytes are not valid UTF-8. Returns at end of
// output without waiting for the child to exit; the child is reaped in the background so none is
// left as a zombie. A launch path that cannot be started gives the empty text. Thread-safe.
// The child leads its own process group and is ended (SIGKILL) when the thread that started it
// ends, whatever ends it: a killed front end leaves no tool running.
QString runCommand(const QString& launchPath, const QStringList& arguments, const QString& fallback = QString());

// Observer of the children a run starts: called with the child's process id right after it was
// started (the child leads its own process group) and again with -1 once its output has ended.
// Benchmark runs use it to end exactly the processes they started when cancelled.
using ChildObserver = std::function<void(pid_t)>;
QString runCommand(const QString& launchPath, const QStringList& arguments, const QString& fallback,
                   const ChildObserver& observer);

// Ends a child started by runCommand and everything it started (its process group) with SIGTERM.
void terminateChildGroup(pid_t pid);

} // namespace tarvik
