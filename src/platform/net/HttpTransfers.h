#pragma once
// The web requests in flight. Each runs on the one network thread (libcurl's
// multi interface), so the main thread never waits on the network; its end is
// handed back to the main thread (MainThread) and its completion runs there.
// Start, cancel and completions are main-thread only; a cancelled transfer's
// completion never runs, even when its answer had already arrived.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/net/URLRequest.h"

namespace platform::net {

class CurlLibrary;

struct HttpAnswer {
    bool ok = false;     // an answer came with a status below 400
    long status = 0;     // the HTTP status (0 when no answer came)
    std::string body;    // what the server sent
    std::string error;   // why it failed, when it did
};

class HttpTransfers {
public:
    using Done = std::function<void(HttpAnswer& answer)>;
    // The largest answer kept; a longer one fails.
    static constexpr std::size_t MAX_ANSWER_BYTES = 64u << 20;

    // Starts the request. Throws URLError for an address that is not http or
    // https with a host. `done` is destroyed on the main thread.
    static std::uint64_t start(const URLRequest& request, Done done);
    // The transfer stops; its completion never runs. Unknown ids are ignored.
    static void cancel(std::uint64_t id);
    // Every transfer stops (the engine ends).
    static void cancelAll();
    // Transfers whose completion has not run yet.
    static std::size_t running();

    // Lets the libcurl transfer `easy` use http and https only, redirects
    // included, on any version of the library; false when it cannot, and
    // the transfer must not start.
    static bool limitToWebProtocols(const CurlLibrary& curl, void* easy);
};

}  // namespace platform::net
