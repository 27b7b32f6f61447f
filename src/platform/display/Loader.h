#pragma once
// Loads an image (PNG) from a web address. The bytes come through a URLLoader
// on the network thread; they are decoded on the main thread, where the
// loader tells its end: onComplete with the image, or onError with the
// reason (the request failed, or the answer is not a readable PNG). The
// loader stays alive until then; close() stops it, and then neither comes.
#include <memory>
#include <string>

#include "platform/Notification.h"
#include "platform/net/URLRequest.h"

namespace platform::net {
class URLLoader;
}

namespace platform::display {

class BitmapData;

class Loader {
public:
    // Throws net::URLError for a request that cannot be made.
    static std::shared_ptr<Loader> load(const net::URLRequest& request);

    // The image once complete.
    const std::shared_ptr<BitmapData>& bitmapData() const { return bitmapData_; }
    void close();

    Notification<Loader&> onComplete;
    Notification<Loader&, const std::string&> onError;

    Loader(const Loader&) = delete;
    Loader& operator=(const Loader&) = delete;

private:
    Loader() = default;

    // Not owned: the bytes' loader holds this one until it ends.
    std::weak_ptr<net::URLLoader> bytes_;
    std::shared_ptr<BitmapData> bitmapData_;
};

}  // namespace platform::display
