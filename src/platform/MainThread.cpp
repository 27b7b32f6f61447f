/*
 * Hands tasks from other threads to the thread that calls runPending, through one queue guarded by
 * a mutex. Tasks start in queue order and run with the lock released, so a task may itself post.
 */
#include "platform/MainThread.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

namespace platform {

namespace {

struct Queue {
    std::mutex mutex;
    std::condition_variable queued;
    std::deque<MainThread::Task> tasks;
};

Queue& queue() {
    static Queue q;
    return q;
}

}  // namespace

void MainThread::post(Task task) {
    Queue& q = queue();
    {
        std::lock_guard lock(q.mutex);
        q.tasks.push_back(std::move(task));
    }
    q.queued.notify_all();
}

std::size_t MainThread::runPending() {
    Queue& q = queue();
    std::deque<Task> batch;
    {
        std::lock_guard lock(q.mutex);
        // Taking the whole queue at once bounds this call: a task posted by a running task waits
        // for the next runPending.
        batch.swap(q.tasks);
    }
    std::size_t ran = 0;
    while (!batch.empty()) {
        Task task = std::move(batch.front());
        batch.pop_front();
        try {
            ++ran;
            if (task) task();
        } catch (...) {
            // The rest keep their turn, ahead of anything queued since.
            std::lock_guard lock(q.mutex);
            // With A, B and C taken, B throwing and D posted meanwhile, the queue becomes C, D; B
            // is not retried.
            q.tasks.insert(q.tasks.begin(), std::make_move_iterator(batch.begin()),
                           std::make_move_iterator(batch.end()));
            throw;
        }
    }
    return ran;
}

bool MainThread::waitForTask(std::chrono::milliseconds timeout) {
    Queue& q = queue();
    std::unique_lock lock(q.mutex);
    // The predicate catches tasks queued before the wait and ignores spurious wake-ups. The task
    // stays queued; false means the timeout passed with nothing there.
    return q.queued.wait_for(lock, timeout, [&] { return !q.tasks.empty(); });
}

void MainThread::discardPending() {
    Queue& q = queue();
    std::deque<Task> dropped;
    {
        std::lock_guard lock(q.mutex);
        dropped.swap(q.tasks);
    }
    // Destroyed outside the lock: a task's captures may queue or wait.
}

std::size_t MainThread::pendingCount() {
    Queue& q = queue();
    std::lock_guard lock(q.mutex);
    return q.tasks.size();
}

}  // namespace platform
