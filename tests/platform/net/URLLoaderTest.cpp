// The platform's web loaders against a server of the test's own on
// 127.0.0.1: their notices come only on the main thread, and a loader closed
// after its answer arrived but before the main thread ran it tells nothing.
#include "platform/net/URLLoader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/MainThread.h"
#include "platform/display/Loader.h"
#include "platform/net/HttpTransfers.h"
#include "platform/net/URLError.h"
#include "support/LocalHttpServer.h"

namespace {

using namespace std::chrono_literals;
using platform::MainThread;
using platform::net::HttpTransfers;
using platform::net::URLLoader;
using platform::net::URLRequest;
using velmora::testing::LocalHttpServer;

// Runs the web loaders against a small HTTP server in the test's own process, and pumps the
// main-thread queue by hand, so the test decides when notices are delivered. A test starts a load,
// adds its handlers, then either pumps until one has fired or closes the loader with its answer
// still queued. The queue and the running transfers are shared by the whole process, so both are
// cleared around each test. The server is a member and therefore outlives TearDown, where the
// loaders are closed.
struct URLLoaderTest : ::testing::Test {
    void SetUp() override { MainThread::discardPending(); }
    void TearDown() override {
        // Close first, then discard: whatever the loaders have queued by then goes too and can't
        // reach the next test.
        URLLoader::closeAll();
        MainThread::discardPending();
    }
    // Runs what reaches the main thread until `done` holds; false after 10 s.
    template <typename Done>
    static bool pumpUntil(Done done) {
        auto limit = std::chrono::steady_clock::now() + 10s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            // The wait is cut into 100 ms slices so that the deadline is checked even when no task
            // comes.
            if (MainThread::waitForTask(100ms)) MainThread::runPending();
        }
        return true;
    }
    LocalHttpServer server{[](const LocalHttpServer::Request& r) {
        LocalHttpServer::Response answer;
        if (r.path == "/text") {
            answer.body = "some text";
        } else if (r.path == "/moved") {
            answer.status = 302;
            answer.headers["Location"] = "/text";
        } else if (r.path == "/to-a-file") {
            answer.status = 302;
            answer.headers["Location"] = "file:///etc/hostname";
        } else {
            // A path not named above, such as "/broken", gets a 500.
            answer.status = 500;
        }
        return answer;
    }};
};

TEST_F(URLLoaderTest, TheAnswerAndItsStatusComeOnTheMainThread) {
    auto loader = URLLoader::load(URLRequest(server.url("/text")));
    int completed = 0;
    // Adding handlers after load() has begun loses nothing, since notices run only when this
    // thread pumps the queue.
    loader->onComplete.add([&](URLLoader& l) {
        ++completed;
        EXPECT_EQ(l.data(), "some text");
        EXPECT_EQ(l.status(), 200);
    });
    EXPECT_TRUE(loader->running());
    ASSERT_TRUE(pumpUntil([&] { return completed > 0; }));
    EXPECT_FALSE(loader->running());
    EXPECT_EQ(HttpTransfers::running(), 0u);

    std::string why;
    auto failing = URLLoader::load(URLRequest(server.url("/broken")));
    failing->onComplete.add([&](URLLoader&) { ++completed; });
    failing->onError.add([&](URLLoader& l, const std::string& reason) {
        why = reason;
        EXPECT_EQ(l.status(), 500);
    });
    // An error status must end in onError alone: `completed` keeps the 1 from the first load.
    ASSERT_TRUE(pumpUntil([&] { return !why.empty(); }));
    EXPECT_EQ(why, "the server answered with status 500");
    EXPECT_EQ(completed, 1);
}

TEST_F(URLLoaderTest, ALoaderClosedAfterItsAnswerArrivedTellsNothing) {
    int told = 0;
    auto text = URLLoader::load(URLRequest(server.url("/text")));
    text->onComplete.add([&](URLLoader&) { ++told; });
    auto image = platform::display::Loader::load(URLRequest(server.url("/text")));
    image->onComplete.add([&](platform::display::Loader&) { ++told; });
    image->onError.add([&](platform::display::Loader&, const std::string&) { ++told; });
    // This waits on the server's side only. The queue isn't run here, so no handler can have fired
    // yet.
    ASSERT_TRUE(server.waitForAnswers(2, 10s));
    // Both answers are on their way to the main thread (or there already).
    auto limit = std::chrono::steady_clock::now() + 10s;
    while (MainThread::pendingCount() < 2 && std::chrono::steady_clock::now() < limit) MainThread::waitForTask(10ms);
    ASSERT_EQ(MainThread::pendingCount(), 2u);
    text->close();
    image->close();
    EXPECT_FALSE(text->running());
    EXPECT_EQ(HttpTransfers::running(), 0u);
    // The queue is run after both closes; a notice that still got through would raise `told`.
    MainThread::runPending();
    EXPECT_EQ(told, 0);
}

TEST_F(URLLoaderTest, RedirectsAreFollowedToWebAddressesOnly) {
    std::string text, why;
    auto moved = URLLoader::load(URLRequest(server.url("/moved")));
    moved->onComplete.add([&](URLLoader& l) { text = l.data(); });
    auto toFile = URLLoader::load(URLRequest(server.url("/to-a-file")));
    toFile->onComplete.add([&](URLLoader& l) { text += " and " + l.data(); });
    toFile->onError.add([&](URLLoader& l, const std::string& reason) {
        why = reason;
        EXPECT_TRUE(l.data().empty());
    });
    // Had the file address been followed to a completion, `why` would stay empty and the pump
    // would give up after 10 s.
    ASSERT_TRUE(pumpUntil([&] { return !text.empty() && !why.empty(); }));
    EXPECT_EQ(text, "some text");
    EXPECT_NE(why.find("file"), std::string::npos) << why;
}

TEST_F(URLLoaderTest, OnlyWebRequestsAreMade) {
    for (const char* url : {"ftp://127.0.0.1/a", "file:///etc/passwd", "gopher://127.0.0.1", "http:/x"})
        EXPECT_THROW(URLLoader::load(URLRequest(url)), platform::net::URLError) << url;
    // The address is good here, so it is the method that gets refused.
    EXPECT_THROW(URLLoader::load(URLRequest(server.url("/text"), "DELETE")), platform::net::URLError);
    EXPECT_EQ(HttpTransfers::running(), 0u);
    // The refusals come before anything is sent: the server saw no request.
    EXPECT_TRUE(server.requests().empty());
}

}  // namespace
