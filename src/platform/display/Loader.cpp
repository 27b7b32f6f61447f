/*
 * Turns PNG bytes fetched by a URLLoader into a bitmap, joining the byte loader's two endings to
 * the Loader's own notifications, so that a failed decode and a failed request both arrive through
 * onError.
 */
#include "platform/display/Loader.h"

#include <cstdint>
#include <span>
#include <stdexcept>

#include "platform/display/BitmapData.h"
#include "platform/net/URLLoader.h"

namespace platform::display {

std::shared_ptr<Loader> Loader::load(const net::URLRequest& request) {
    std::shared_ptr<Loader> loader(new Loader());
    auto bytes = net::URLLoader::load(request);
    loader->bytes_ = bytes;
    // Both handlers capture the shared_ptr, so the Loader outlives a caller that drops the
    // returned pointer.
    bytes->onComplete.add([loader](net::URLLoader& from) {
        const std::string& data = from.data();
        try {
            loader->bitmapData_ = BitmapData::fromPNG(
                std::span(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()), from.request().url);
        } catch (const std::runtime_error& e) {
            loader->onError.dispatch(*loader, e.what());
            return;
        }
        loader->onComplete.dispatch(*loader);
    });
    bytes->onError.add([loader](net::URLLoader&, const std::string& why) { loader->onError.dispatch(*loader, why); });
    return loader;
}

void Loader::close() {
    if (auto bytes = bytes_.lock()) bytes->close();
}

}  // namespace platform::display
