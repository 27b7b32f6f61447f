/*
 * Answers HTTP requests from a test's handler over real loopback sockets. The constructor opens
 * the listener and starts one accepting thread, which gives each connection a thread that reads a
 * request, records it, calls the handler, waits out the delay and sends the answer. The mutex
 * guards the stop flag, the recorded requests and the answer count. One condition variable signals
 * changes to all three, so it wakes both waiting tests and delayed answers.
 */
#include "support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace velmora::testing {

namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Reads until the head is complete and the body has its announced length.
bool readRequest(int fd, LocalHttpServer::Request& request) {
    std::string in;
    char buffer[4096];
    std::size_t headEnd = std::string::npos;
    std::size_t length = 0;
    for (;;) {
        // The head is parsed once, as soon as its blank line has arrived; later rounds only wait
        // for the rest of the body.
        if (headEnd == std::string::npos) {
            headEnd = in.find("\r\n\r\n");
            if (headEnd != std::string::npos) {
                std::size_t lineEnd = in.find("\r\n");
                std::string first = in.substr(0, lineEnd);
                // The path lies between the first and last space: "GET /a HTTP/1.1" has them at 3
                // and 6, which gives "GET" and "/a". A line with fewer than two spaces is refused.
                std::size_t space1 = first.find(' '), space2 = first.rfind(' ');
                if (space1 == std::string::npos || space2 <= space1) return false;
                request.method = first.substr(0, space1);
                request.path = first.substr(space1 + 1, space2 - space1 - 1);
                std::size_t at = lineEnd + 2;
                while (at < headEnd) {
                    // Always finds an end, since the last header line ends where the blank line's
                    // "\r\n\r\n" begins.
                    std::size_t end = in.find("\r\n", at);
                    std::string line = in.substr(at, end - at);
                    std::size_t colon = line.find(':');
                    if (colon != std::string::npos) {
                        std::size_t value = line.find_first_not_of(' ', colon + 1);
                        // A header sent twice keeps its last value.
                        request.headers[lower(line.substr(0, colon))] =
                            value == std::string::npos ? "" : line.substr(value);
                    }
                    at = end + 2;
                }
                auto it = request.headers.find("content-length");
                if (it != request.headers.end()) length = std::stoul(it->second);
            }
        }
        // The 4 is the length of "\r\n\r\n". Without a content-length the body is empty, and bytes
        // beyond the announced length are ignored.
        if (headEnd != std::string::npos && in.size() >= headEnd + 4 + length) {
            request.body = in.substr(headEnd + 4, length);
            return true;
        }
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        // Zero means the client closed; a negative result is an error or the receive time-out set
        // in acceptLoop(). Either way the request counts as incomplete, and serve() closes without
        // recording it.
        if (n <= 0) return false;
        in.append(buffer, static_cast<std::size_t>(n));
    }
}

}  // namespace

LocalHttpServer::LocalHttpServer(Handler handler) : handler_(std::move(handler)) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) throw std::runtime_error("test server: no socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // this machine only
    // Port 0 lets the system pick a free port; getsockname() below reads back which one.
    address.sin_port = 0;
    socklen_t size = sizeof address;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(listener_, 16) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        close(listener_);
        throw std::runtime_error("test server: cannot listen on 127.0.0.1");
    }
    port_ = ntohs(address.sin_port);
    // Started last, once the listener and port are set, because the thread uses the listener at
    // once.
    acceptor_ = std::thread([this] { acceptLoop(); });
}

LocalHttpServer::~LocalHttpServer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    // The acceptor is joined first: it alone adds to connections_, so the loop below can walk the
    // list without the lock.
    acceptor_.join();
    for (auto& t : connections_) t.join();
    close(listener_);
}

std::string LocalHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<LocalHttpServer::Request> LocalHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

bool LocalHttpServer::waitForRequests(std::size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

bool LocalHttpServer::waitForAnswers(std::size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return answers_ >= count; });
}

void LocalHttpServer::acceptLoop() {
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
        }
        pollfd p{listener_, POLLIN, 0};
        // Waits at most 20 ms at a time, so that stopping_ is noticed soon even when no client
        // connects.
        if (poll(&p, 1, 20) <= 0) continue;
        int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        timeval limit{5, 0};
        // A silent client blocks each recv() for 5 seconds at most, so the destructor's join does
        // not hang on it.
        setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        std::lock_guard lock(mutex_);
        connections_.emplace_back([this, connection] { serve(connection); });
    }
}

void LocalHttpServer::serve(int connection) {
    Request request;
    if (readRequest(connection, request)) {
        {
            std::lock_guard lock(mutex_);
            // Recorded before the handler runs, so waitForRequests() can return while the answer
            // is still held back.
            requests_.push_back(request);
        }
        changed_.notify_all();
        Response response = handler_(request);
        std::unique_lock lock(mutex_);
        // Returns true only when the server is stopping; a zero delay goes straight on to sending.
        bool stopped = changed_.wait_for(lock, response.delay, [&] { return stopping_; });
        lock.unlock();
        if (!stopped) {
            std::string out = "HTTP/1.1 " + std::to_string(response.status) + " X\r\nContent-Type: " +
                              response.contentType + "\r\nContent-Length: " + std::to_string(response.body.size()) +
                              "\r\nConnection: close\r\n";
            for (const auto& [name, value] : response.headers) out += name + ": " + value + "\r\n";
            out += "\r\n" + response.body;
            std::size_t sent = 0;
            while (sent < out.size()) {
                // A client that left gets nothing, and no SIGPIPE either.
                ssize_t n = send(connection, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                // send() may take only part of the data, so the loop goes on from what was
                // accepted.
                sent += static_cast<std::size_t>(n);
            }
        }
        {
            // Counted even when the delay was cut short or the client had left.
            std::lock_guard relock(mutex_);
            ++answers_;
        }
        changed_.notify_all();
    }
    close(connection);
}

}  // namespace velmora::testing
