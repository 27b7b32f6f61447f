#include "platform/MainThread.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <utility>

namespace platform {

namespace {

struct Queued {
    MainThread::Task task;
    const void* owner = nullptr;
    std::uint64_t number = 0;  // in the order queued
};

struct Queue {
    std::mutex mutex;
    std::condition_variable queued;
    std::deque<Queued> tasks;
    std::uint64_t nextNumber = 0;
};

Queue& queue() {
    static Queue q;
    return q;
}

}  // namespace

void MainThread::post(Task task) { post(std::move(task), nullptr); }

void MainThread::post(Task task, const void* owner) {
    Queue& q = queue();
    {
        std::lock_guard lock(q.mutex);
        q.tasks.push_back({std::move(task), owner, q.nextNumber++});
    }
    q.queued.notify_all();
}

std::size_t MainThread::runPending() {
    Queue& q = queue();
    std::uint64_t last = 0;
    {
        std::lock_guard lock(q.mutex);
        last = q.nextNumber;
    }
    // One task at a time off the queue itself: a task that throws leaves the
    // rest where they are, in their turn, and one that takes back queued
    // tasks (a store forgotten) takes them back from this run too.
    std::size_t ran = 0;
    for (;;) {
        Task task;
        {
            std::lock_guard lock(q.mutex);
            if (q.tasks.empty() || q.tasks.front().number >= last) break;
            task = std::move(q.tasks.front().task);
            q.tasks.pop_front();
        }
        ++ran;
        if (task) task();
    }
    return ran;
}

bool MainThread::waitForTask(std::chrono::milliseconds timeout) {
    Queue& q = queue();
    std::unique_lock lock(q.mutex);
    return q.queued.wait_for(lock, timeout, [&] { return !q.tasks.empty(); });
}

void MainThread::discardPending() {
    Queue& q = queue();
    std::deque<Queued> dropped;
    {
        std::lock_guard lock(q.mutex);
        dropped.swap(q.tasks);
    }
    // Destroyed outside the lock: a task's captures may queue or wait.
}

std::size_t MainThread::discardPending(const void* owner) {
    Queue& q = queue();
    std::deque<Queued> dropped;
    {
        std::lock_guard lock(q.mutex);
        std::deque<Queued> kept;
        for (Queued& queued : q.tasks) (queued.owner == owner ? dropped : kept).push_back(std::move(queued));
        q.tasks.swap(kept);
    }
    // Destroyed outside the lock, as above.
    return dropped.size();
}

std::size_t MainThread::pendingCount() {
    Queue& q = queue();
    std::lock_guard lock(q.mutex);
    return q.tasks.size();
}

}  // namespace platform
