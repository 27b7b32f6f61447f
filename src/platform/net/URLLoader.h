#pragma once
// Loads what a web address answers, as text. The request starts at once on
// the network thread; its end is told on the main thread, between frames:
// onComplete when the answer came, onError when it could not (no connection,
// an HTTP error status, an answer too large). The loader stays alive until
// then, whoever else holds it; close() stops it, and then neither notice comes.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Notification.h"
#include "platform/net/URLRequest.h"

namespace platform::net {

struct HttpAnswer;

class URLLoader : public std::enable_shared_from_this<URLLoader> {
public:
    // Throws URLError for a request that cannot be made (not http or https,
    // another method than GET or POST).
    static std::shared_ptr<URLLoader> load(const URLRequest& request);
    // Every loader still running stops, image loads included; none of them
    // tells anything afterwards (the engine that asked is going).
    static void closeAll();

    const URLRequest& request() const { return request_; }
    // The answer's body once complete.
    const std::string& data() const { return data_; }
    long status() const { return status_; }
    bool running() const { return transfer_ != 0; }
    void close();

    Notification<URLLoader&> onComplete;
    Notification<URLLoader&, const std::string&> onError;  // with the reason

    URLLoader(const URLLoader&) = delete;
    URLLoader& operator=(const URLLoader&) = delete;

private:
    explicit URLLoader(URLRequest request) : request_(std::move(request)) {}
    void finished(HttpAnswer& answer);

    URLRequest request_;
    std::string data_;
    long status_ = 0;
    std::uint64_t transfer_ = 0;
};

}  // namespace platform::net
