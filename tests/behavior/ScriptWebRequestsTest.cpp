// Web requests of the script API against a server of the test's own on
// 127.0.0.1: answers reach their listeners on the main thread between
// frames, a POST still running after half a second is closed, failures are
// traced, and nothing outlives the engine.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "behavior/Script.h"
#include "platform/MainThread.h"
#include "platform/display/BitmapData.h"
#include "platform/net/HttpTransfers.h"
#include "support/EngineHarness.h"
#include "support/LocalHttpServer.h"
#include "utils/TextError.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;
using platform::MainThread;
using testing::LocalHttpServer;

// A 2 x 3 image, transparent but for two pixels in ARGB: opaque red in one corner and half
// transparent blue in the opposite one. Unequal sides and a partial alpha would show swapped axes
// or a lost alpha channel.
std::vector<std::uint8_t> testImagePNG() {
    platform::display::BitmapData image(2, 3, true, 0);
    image.setPixel32(0, 0, 0xFFFF0000);
    image.setPixel32(1, 2, 0x800000FF);
    return image.encodePNG();
}

// Answers by path alone, so a test picks the server's behaviour through the address it asks for.
// The slow page takes 2 s, far beyond the half second a POST is given.
LocalHttpServer::Response answer(const LocalHttpServer::Request& request) {
    LocalHttpServer::Response r;
    if (request.path == "/greeting") {
        r.body = "hello";
    } else if (request.path == "/echo") {
        r.body = request.method + " " + request.body;
    } else if (request.path == "/slow") {
        r.body = "late";
        r.delay = 2000ms;
    } else if (request.path == "/image.png") {
        auto png = testImagePNG();
        r.contentType = "image/png";
        r.body.assign(png.begin(), png.end());
    } else {
        r.status = 404;
        r.body = "no such page";
    }
    return r;
}

// The server is declared before the engine harness, so it is destroyed after it, and requests
// still running at the engine's end have a server to talk to.
class ScriptWebRequestTest : public ::testing::Test {
protected:
    // The queue of the main thread is static, so tasks left by an earlier test are thrown away
    // first.
    void SetUp() override { MainThread::discardPending(); }

    // Frames of the engine (its clock standing still) until `done` holds,
    // each after something finished on another thread; false after 10 s.
    template <typename Done>
    bool framesUntil(Done done) {
        // The limit is real time, since the engine's clock does not move in this loop.
        auto limit = std::chrono::steady_clock::now() + 10s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            // A frame of 0 ms delivers finished answers without bringing a waiting POST closer to
            // its time limit.
            if (MainThread::waitForTask(100ms)) h.frame(0);
        }
        return true;
    }
    // Counts the line that is traced once for each failed request; the reason comes in a line of
    // its own.
    int cannotOpenLines() const {
        int n = 0;
        for (const auto& line : h.trace.texts()) n += line == "Cannot open URL.";
        return n;
    }

    LocalHttpServer server{answer};
    testing::EngineHarness h;
};

TEST_F(ScriptWebRequestTest, AGetAnswersOnTheMainThreadBetweenFrames) {
    std::vector<std::string> answers;
    std::thread::id ranOn;
    Script::visitURL(server.url("/greeting"), [&](const Value& data) {
        answers.push_back(data.toString());
        ranOn = std::this_thread::get_id();
    });
    // The answer waits for the main thread: nothing runs outside a frame.
    ASSERT_TRUE(MainThread::waitForTask(10s));
    // The answer has arrived and is queued, but waiting for a task does not run it.
    EXPECT_TRUE(answers.empty());
    ASSERT_TRUE(framesUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(answers, std::vector<std::string>{"hello"});
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].method, "GET");
    EXPECT_EQ(server.requests()[0].path, "/greeting");
    EXPECT_EQ(platform::net::HttpTransfers::running(), 0u);
}

TEST_F(ScriptWebRequestTest, WithoutAListenerTheDefaultHandlerTracesTheAnswer) {
    // Called without a listener, so the answer goes to defaultURLHandler, which is also tried
    // directly below.
    Script::visitURL(server.url("/greeting"));
    ASSERT_TRUE(framesUntil([&] { return h.trace.contains("Visited URL: hello"); }));

    h.trace.clear();
    Script::defaultURLHandler(Value("answer"));
    EXPECT_EQ(h.trace.texts(), std::vector<std::string>{"Visited URL: answer"});
}

TEST_F(ScriptWebRequestTest, APostSendsItsVariablesFormEncoded) {
    std::string answered;
    // The text mixes an escaped space with the two raw UTF-8 bytes of an accented letter. The
    // space must arrive as %20, not escaped twice, the raw bytes as %C3%A9, and the empty value
    // keeps its name.
    Script::postToURL(server.url("/echo"), "name=Ann%20B\xC3\xA9&score=12&empty=",
                      [&](const Value& data) { answered = data.toString(); });
    ASSERT_TRUE(framesUntil([&] { return !answered.empty(); }));
    const std::string body = "name=Ann%20B%C3%A9&score=12&empty=";
    EXPECT_EQ(answered, "POST " + body);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& request = requests[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.body, body);
    EXPECT_EQ(request.headers.at("content-type"), "application/x-www-form-urlencoded");

    // Without data the POST is sent empty.
    answered.clear();
    Script::postToURL(server.url("/echo"), "", [&](const Value& data) { answered = data.toString(); });
    ASSERT_TRUE(framesUntil([&] { return !answered.empty(); }));
    EXPECT_EQ(answered, "POST ");
}

TEST_F(ScriptWebRequestTest, AnImageLoadsIntoABitmapData) {
    std::shared_ptr<platform::display::BitmapData> loaded;
    Script::loadImageFromURL(server.url("/image.png"), [&](auto image) { loaded = image; });
    ASSERT_TRUE(framesUntil([&] { return loaded != nullptr; }));
    EXPECT_EQ(loaded->width(), 2);
    EXPECT_EQ(loaded->height(), 3);
    EXPECT_EQ(loaded->getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_EQ(loaded->getPixel32(1, 2), 0x800000FFu);
    // A pixel that was not set stays fully transparent.
    EXPECT_EQ(loaded->getPixel32(1, 0), 0u);
    EXPECT_EQ(cannotOpenLines(), 0);
}

TEST_F(ScriptWebRequestTest, APostRunningAfterHalfASecondCallsNoListener) {
    // The same slow page: the GET waits for it, the POST is closed at 500 ms.
    bool visited = false, posted = false;
    Script::visitURL(server.url("/slow"), [&](const Value& data) { visited = data.toString() == "late"; });
    Script::postToURL(server.url("/slow"), "a=1", [&](const Value&) { posted = true; });
    // Both requests have reached the server before the engine's clock moves, so the POST is closed
    // while it waits for its answer.
    ASSERT_TRUE(server.waitForRequests(2, 10s));
    // 30 frames of 16 ms make 480 ms, just below the limit; three more make 528 ms and pass it.
    // This is the engine's time, so the result does not depend on the machine's speed.
    h.run(480, 16);
    EXPECT_EQ(platform::net::HttpTransfers::running(), 2u);
    h.run(48, 16);
    EXPECT_EQ(platform::net::HttpTransfers::running(), 1u);

    ASSERT_TRUE(framesUntil([&] { return visited; }));
    // Wait until the server has also answered the closed POST, since only then could a late answer
    // reach the listener.
    ASSERT_TRUE(server.waitForAnswers(2, 10s));
    // Whatever the network thread still had has reached the main thread.
    Script::visitURL(server.url("/greeting"), [](const Value&) {});
    ASSERT_TRUE(framesUntil([&] { return platform::net::HttpTransfers::running() == 0; }));
    EXPECT_FALSE(posted);
    EXPECT_EQ(cannotOpenLines(), 0);  // closing is no failure
}

TEST_F(ScriptWebRequestTest, FailedRequestsAreTracedAndCallNoListener) {
    int called = 0;
    auto count = [&](const Value&) { ++called; };
    // Other schemes, an empty address, one without a scheme, one without a host and one with a
    // space in it.
    for (const char* url : {"ftp://127.0.0.1/a", "file:///etc/passwd", "javascript:alert(1)", "", "127.0.0.1/a",
                            "http://", "http://127.0.0.1/a b"}) {
        Script::visitURL(url, count);
        Script::postToURL(url, "a=1", count);
        Script::loadImageFromURL(url, [&](auto) { ++called; });
    }
    // 7 addresses times 3 calls. No frame has run, so the refusals are traced within the calls
    // themselves.
    EXPECT_EQ(cannotOpenLines(), 21);
    EXPECT_TRUE(h.trace.contains("visitURL: \"ftp://127.0.0.1/a\": \"ftp://127.0.0.1/a\" is not an http or https web address"));
    // Variables that are not name=value pairs.
    h.trace.clear();
    Script::postToURL(server.url("/echo"), "just text", count);
    EXPECT_EQ(cannotOpenLines(), 1);
    EXPECT_EQ(platform::net::HttpTransfers::running(), 0u);

    // Failures on the way: an error status, an answer that is no image.
    h.trace.clear();
    Script::visitURL(server.url("/missing"), count);
    Script::postToURL(server.url("/missing"), "a=1", count);
    Script::loadImageFromURL(server.url("/greeting"), [&](auto) { ++called; });
    // These requests do go out, so their failures arrive later and need frames.
    ASSERT_TRUE(framesUntil([&] { return cannotOpenLines() == 3; }));
    EXPECT_EQ(called, 0);
    EXPECT_TRUE(h.trace.contains("visitURL: \"" + server.url("/missing") +
                                 "\": the server answered with status 404"));
    // Only the start of the line is checked, with the call and the address; the wording of the
    // decoding error is left open.
    bool notAnImage = false;
    for (const auto& line : h.trace.texts())
        notAnImage = notAnImage || line.find("loadImageFromURL: \"" + server.url("/greeting") + "\": ") == 0;
    EXPECT_TRUE(notAnImage);
    // Just the last three requests got to the server; the refused addresses and the text without
    // pairs did not.
    EXPECT_TRUE(server.requests().size() == 3u);
}

TEST_F(ScriptWebRequestTest, AListenerErrorIsTracedAndTheFramesGoOn) {
    // The listener throws inside a frame; the error has to end in the trace and not leave the
    // frame.
    Script::visitURL(server.url("/greeting"), [](const Value&) { throw TextError("listener failed"); });
    ASSERT_TRUE(framesUntil([&] { return h.trace.contains("listener failed"); }));
    h.frame(16);
}

// Without the fixture, because the engine has to end in the middle of the test while the server
// goes on.
TEST(ScriptWebRequestEndTest, RequestsRunningAtTheEngineEndCallNoListener) {
    MainThread::discardPending();
    LocalHttpServer server{answer};
    // Declared outside the block, so a late listener would still have a living variable to write
    // to.
    bool called = false;
    {
        testing::EngineHarness h;
        Script::visitURL(server.url("/slow"), [&](const Value&) { called = true; });
        Script::loadImageFromURL(server.url("/slow"), [&](auto) { called = true; });
        ASSERT_TRUE(server.waitForRequests(2, 10s));
        EXPECT_EQ(platform::net::HttpTransfers::running(), 2u);
    }
    // The end of the engine drops both requests without waiting for their answers.
    EXPECT_EQ(platform::net::HttpTransfers::running(), 0u);
    ASSERT_TRUE(server.waitForAnswers(2, 10s));
    // Gives a late answer some time to be queued, then runs whatever is there, so a surviving
    // listener would be caught.
    MainThread::waitForTask(200ms);
    MainThread::runPending();
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace velmora
