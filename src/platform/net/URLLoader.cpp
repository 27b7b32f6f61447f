#include "platform/net/URLLoader.h"

#include "platform/net/HttpTransfers.h"

namespace platform::net {

std::shared_ptr<URLLoader> URLLoader::load(const URLRequest& request) {
    std::shared_ptr<URLLoader> loader(new URLLoader(request));
    // The transfer's completion holds the loader until it runs or is cancelled.
    loader->transfer_ = HttpTransfers::start(request, [loader](HttpAnswer& answer) { loader->finished(answer); });
    return loader;
}

void URLLoader::closeAll() { HttpTransfers::cancelAll(); }

void URLLoader::close() {
    if (!transfer_) return;
    // The transfer's completion may hold the last reference to this loader.
    auto keep = weak_from_this().lock();
    std::uint64_t transfer = transfer_;
    transfer_ = 0;
    HttpTransfers::cancel(transfer);
}

void URLLoader::finished(HttpAnswer& answer) {
    transfer_ = 0;
    status_ = answer.status;
    if (answer.ok) {
        data_ = std::move(answer.body);
        onComplete.dispatch(*this);
    } else {
        onError.dispatch(*this, answer.error);
    }
}

}  // namespace platform::net
