#pragma once
// Records the addresses the game hands to the browser instead of opening
// them, for its life; and reads an address's query text back as a web server
// does.
#include <string>
#include <vector>

#include "platform/net/URLOpener.h"

namespace velmora::testing {

class OpenedAddresses {
public:
    OpenedAddresses() {
        previous_ = platform::net::URLOpener::setOpener([this](const std::string& url) {
            urls.push_back(url);
            return true;
        });
    }
    ~OpenedAddresses() { platform::net::URLOpener::setOpener(previous_); }
    OpenedAddresses(const OpenedAddresses&) = delete;
    OpenedAddresses& operator=(const OpenedAddresses&) = delete;

    std::vector<std::string> urls;

private:
    platform::net::URLOpener::Opener previous_;
};

// "%xx" escapes decoded into their bytes.
inline std::string percentDecode(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace velmora::testing
