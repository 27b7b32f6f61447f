// A game killed while it saves must find its store again: a child process
// saves in a loop and is killed with SIGKILL at random points; after each
// kill the store on disk is the last state the child reported written, or
// the one after it, and reads back whole. VELMORA_CRASH_KILLS sets the
// number of kills (100 by default).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>

#include "platform/net/SharedObject.h"
#include "support/SaveStoreFolder.h"
#include "support/TraceRecorder.h"
#include "utils/Utils.h"

namespace velmora {
namespace {

using platform::net::SharedObject;
using testing::SaveStoreFolder;
namespace fs = std::filesystem;

// The state the child saves for a counter: every field derived from it, so
// that a store mixing two saves is caught.
ValueList listFor(std::int32_t counter, int which) {
    ValueList list;
    for (int i = 0; i < 37; ++i) list.emplace_back(counter * 100 + i * which);
    return list;
}
std::string textFor(std::int32_t counter) {
    return std::string(30000 + counter % 13, static_cast<char>('a' + counter % 26));
}

[[noreturn]] void saveForever(int ackFd) {
    SharedObject::resetStatics();
    SharedObject& store = SharedObject::getLocal("mySave");
    std::int32_t counter = Utils::loadFromSharedObject(store, "counter").toInt();
    for (;;) {
        ++counter;
        bool ok = Utils::saveToSharedObject(store, "medals", Value::list(listFor(counter, 1))) &&
                  Utils::saveToSharedObject(store, "scores", Value::list(listFor(counter, 3))) &&
                  Utils::saveToSharedObject(store, "text", Value(textFor(counter))) &&
                  Utils::saveToSharedObject(store, "counter", Value(counter));
        // Written as the game writes: on the worker thread, reported by the completion.
        bool written = false;
        Utils::flushSharedObject(store, [&](bool w) { written = w; });
        SharedObject::waitForWrites();
        SharedObject::runCompletions();
        if (!ok || !written || ::write(ackFd, &counter, sizeof counter) != sizeof counter) ::_exit(2);
    }
}

// Reads one counter from the pipe; false at the end.
bool readAck(int fd, std::int32_t& counter) {
    std::size_t got = 0;
    auto* bytes = reinterpret_cast<char*>(&counter);
    while (got < sizeof counter) {
        ssize_t n = ::read(fd, bytes + got, sizeof counter - got);
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

TEST(SharedObjectCrashTest, KilledWhileSavingLeavesTheOldOrTheNewStore) {
    SaveStoreFolder folder;
    int kills = 100;
    if (const char* n = std::getenv("VELMORA_CRASH_KILLS"); n && std::atoi(n) > 0) kills = std::atoi(n);
    std::mt19937 random(20201);
    std::int32_t written = 0;  // the last counter the child reported written
    int midFlush = 0;          // kills after which the store was a save not yet reported
    using Clock = std::chrono::steady_clock;
    Clock::duration saveTime = std::chrono::milliseconds(1);  // how long a save takes, on average

    for (int kill = 0; kill < kills; ++kill) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            saveForever(pipeFds[1]);
        }
        ::close(pipeFds[1]);
        // Let the child report 1 to 3 saves, then kill it at a random point
        // of the next: anywhere in the time a save has been taking.
        int acks = std::uniform_int_distribution<int>(1, 3)(random);
        auto last = Clock::now();
        for (int i = 0; i < acks; ++i) {
            ASSERT_TRUE(readAck(pipeFds[0], written)) << "the child stopped saving";
            auto now = Clock::now();
            if (i > 0) saveTime = (saveTime * 3 + (now - last)) / 4;
            last = now;
        }
        auto killAt = last + std::chrono::duration_cast<Clock::duration>(
                                 saveTime * std::uniform_real_distribution<double>(0, 1.2)(random));
        while (Clock::now() < killAt) {
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with " << WEXITSTATUS(status);
        std::int32_t more;
        while (readAck(pipeFds[0], more)) written = more;
        ::close(pipeFds[0]);

        // The store reads back whole, through the game's own reader.
        testing::TraceRecorder trace;
        SaveStoreFolder::restart();
        SharedObject& store = SharedObject::getLocal("mySave");
        ASSERT_TRUE(trace.lines.empty()) << "kill " << kill << ": " << trace.lines.front().text;
        std::int32_t counter = Utils::loadFromSharedObject(store, "counter").toInt();
        ASSERT_TRUE(counter == written || counter == written + 1)
            << "kill " << kill << ": store holds save " << counter << ", last reported " << written;
        if (counter != written) ++midFlush;
        Value medals = Utils::loadFromSharedObject(store, "medals");
        Value scores = Utils::loadFromSharedObject(store, "scores");
        ASSERT_TRUE(medals.isList() && scores.isList());
        ASSERT_EQ(*medals.asList(), listFor(counter, 1)) << "kill " << kill;
        ASSERT_EQ(*scores.asList(), listFor(counter, 3)) << "kill " << kill;
        ASSERT_EQ(Utils::loadFromSharedObject(store, "text").asString(), textFor(counter)) << "kill " << kill;
        ASSERT_FALSE(fs::exists(folder.file("mySave").string() + ".corrupt"));
        SaveStoreFolder::restart();
    }
    std::cout << "[ crash    ] " << kills << " kills, " << written << " saves, " << midFlush
              << " kills found a save not yet reported; a save took about "
              << std::chrono::duration_cast<std::chrono::microseconds>(saveTime).count() << " us\n";
}

}  // namespace
}  // namespace velmora
