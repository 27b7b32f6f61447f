#pragma once
// Work that other threads hand to the main thread: a finished web request,
// an image that arrived, a store written in the background. Any thread may
// queue a task; the event loop runs the queued tasks once per frame, after the
// native events and before the frame's listeners, so they run between engine
// steps like any other listener and never during one.
#include <chrono>
#include <cstddef>
#include <functional>

namespace platform {

class MainThread {
public:
    using Task = std::function<void()>;

    // Queues a task from any thread; it runs at the next runPending().
    static void post(Task task);
    // Main thread: runs the tasks queued so far, oldest first; a task queued
    // meanwhile waits for the next call. When a task throws, the tasks after
    // it stay queued and the error goes on to the caller. Returns how many ran.
    static std::size_t runPending();
    // Blocks until a task is queued or the time runs out (tests and tools
    // that wait for a background result without a frame loop); true when
    // one is queued.
    static bool waitForTask(std::chrono::milliseconds timeout);
    // Drops every queued task unrun (a test's clean slate).
    static void discardPending();
    static std::size_t pendingCount();
};

}  // namespace platform
