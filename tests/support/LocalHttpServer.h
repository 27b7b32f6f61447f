#pragma once
// A small HTTP server for tests of web requests, on 127.0.0.1 only, at a
// free port. Each connection is served on a thread of its own with what the
// test's handler answers (one request per connection); requests are recorded.
// An answer may be held back for a while; destruction stops the server,
// cutting short any answer still held back.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velmora::testing {

class LocalHttpServer {
public:
    struct Request {
        std::string method;
        std::string path;
        std::map<std::string, std::string> headers;  // names in lower case
        std::string body;
    };
    struct Response {
        int status = 200;
        std::string contentType = "text/plain";
        std::string body;
        std::chrono::milliseconds delay{0};  // before the answer is sent
        std::map<std::string, std::string> headers;  // more header lines (a redirect's Location)
    };
    using Handler = std::function<Response(const Request&)>;  // called on the server's threads

    explicit LocalHttpServer(Handler handler);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // "http://127.0.0.1:<port>" + path.
    std::string url(const std::string& path) const;
    std::vector<Request> requests() const;
    // Block until that many requests have arrived, or answers have been
    // sent (or tried: a client that left gets none); false on time-out.
    bool waitForRequests(std::size_t count, std::chrono::milliseconds timeout);
    bool waitForAnswers(std::size_t count, std::chrono::milliseconds timeout);

private:
    void acceptLoop();
    void serve(int connection);

    Handler handler_;
    int listener_ = -1;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
    std::vector<Request> requests_;
    std::size_t answers_ = 0;
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};

}  // namespace velmora::testing
