#pragma once

#include <QThreadPool>

#include <functional>

namespace tarvik {

// Posts `work` to the main thread's event loop (the application object's thread). Returns at once.
void postToMain(std::function<void()> work);

// Runs `work` on the shared background pool. Returns at once.
void runInBackground(std::function<void()> work);

// The shared background pool (the "global work queue").
QThreadPool& backgroundPool();

} // namespace tarvik
