// Work handed to the main thread: queued from any thread, run in order only
// when the main thread asks (the event loop, once per frame, before the
// frame's listeners), and kept in order when one of them fails.
#include "platform/MainThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/Application.h"
#include "platform/Window.h"
#include "platform/WindowAttributes.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"

using platform::MainThread;
using namespace std::chrono_literals;

namespace {

// The task queue is static, so it is emptied on both sides: a task left over would run in another
// test with references to locals that are gone.
struct MainThreadTest : ::testing::Test {
    void SetUp() override { MainThread::discardPending(); }
    void TearDown() override { MainThread::discardPending(); }
};

TEST_F(MainThreadTest, TasksFromOtherThreadsRunInOrderOnlyWhenTheMainThreadAsks) {
    std::vector<std::string> ran;
    std::vector<std::thread::id> threads;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i)
            MainThread::post([&, i] {
                ran.push_back("task " + std::to_string(i));
                threads.push_back(std::this_thread::get_id());
            });
    });
    // After the join all three posts are complete, so an empty list proves that posting alone runs
    // nothing.
    worker.join();
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(MainThread::waitForTask(0ms));
    EXPECT_EQ(MainThread::pendingCount(), 3u);
    // A task queued by a task waits for the next turn.
    MainThread::post([&] { MainThread::post([&] { ran.push_back("queued by a task"); }); });
    // Counts the three worker tasks and the one that posts. The task posted during this call is
    // left for the next one, so a task that keeps posting can't hold up the frame.
    EXPECT_EQ(MainThread::runPending(), 4u);
    EXPECT_EQ(ran, (std::vector<std::string>{"task 0", "task 1", "task 2"}));
    for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_EQ(MainThread::runPending(), 1u);
    EXPECT_EQ(ran.back(), "queued by a task");
    EXPECT_FALSE(MainThread::waitForTask(1ms));
}

TEST_F(MainThreadTest, AFailingTaskLeavesTheRestQueuedInOrder) {
    std::vector<int> ran;
    MainThread::post([&] { ran.push_back(1); });
    MainThread::post([] { throw std::runtime_error("task failed"); });
    MainThread::post([&] { ran.push_back(3); });
    // The first task has run and the throwing one is used up, not retried. Task 3 stays at the
    // front, ahead of the 4 posted afterwards, so the next call runs two.
    EXPECT_THROW(MainThread::runPending(), std::runtime_error);
    MainThread::post([&] { ran.push_back(4); });
    EXPECT_EQ(ran, std::vector<int>{1});
    EXPECT_EQ(MainThread::runPending(), 2u);
    EXPECT_EQ(ran, (std::vector<int>{1, 3, 4}));
}

TEST_F(MainThreadTest, TheEventLoopRunsTasksBeforeTheFrame) {
    platform::Application app("headless");
    platform::WindowAttributes attributes;
    attributes.width = 64;
    attributes.height = 48;
    auto& window = app.createWindow(attributes);
    std::vector<std::string> order;
    app.onFrame.add([&] { order.push_back("frame notice"); });
    window.stage().addEventListener("enterFrame", [&](platform::display::Event&) {
        order.push_back("enterFrame");
        // Asks the loop to end within the first frame, so each notice appears once in the list.
        app.exit(0);
    });
    // Posted and joined before exec starts, so the task is already waiting when the loop begins
    // its first turn.
    std::thread([&] { MainThread::post([&] { order.push_back("task"); }); }).join();
    EXPECT_EQ(app.exec(), 0);
    EXPECT_EQ(order, (std::vector<std::string>{"task", "frame notice", "enterFrame"}));
}

}  // namespace
